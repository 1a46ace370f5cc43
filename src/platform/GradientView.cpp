/*
 * Paints a box that fills the widget: a vertical gradient or a solid fill, then one-pixel inset
 * and border rows along the two horizontal edges. Each setter stores its value and schedules a
 * repaint. applyTheme sets every look property through those setters and forces the gradient on.
 * paintEvent and outside callers both draw through drawBox, which places the "top" settings on an
 * on-screen edge according to isFlipped().
 */
#include "platform/GradientView.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

GradientView::GradientView(QWidget *parent)
    : QWidget(parent)
{
}

// Each generated setter assigns and then calls update(), so every property change schedules a
// repaint; Qt merges the several requests from applyTheme into one paint.
#define GRADIENT_VIEW_SETTER(Name, member, Type)                                                                       \
    void GradientView::Name(Type value)                                                                                \
    {                                                                                                                  \
        member = value;                                                                                                \
        update();                                                                                                      \
    }

GRADIENT_VIEW_SETTER(setHasGradient, m_hasGradient, bool)
GRADIENT_VIEW_SETTER(setHasFillColor, m_hasFillColor, bool)
GRADIENT_VIEW_SETTER(setHasTopBorder, m_hasTopBorder, bool)
GRADIENT_VIEW_SETTER(setHasBottomBorder, m_hasBottomBorder, bool)
GRADIENT_VIEW_SETTER(setTopInsetAlpha, m_topInsetAlpha, float)
GRADIENT_VIEW_SETTER(setBottomInsetAlpha, m_bottomInsetAlpha, float)
GRADIENT_VIEW_SETTER(setFillColor, m_fillColor, const QColor &)
GRADIENT_VIEW_SETTER(setFillStartingColor, m_fillStartingColor, const QColor &)
GRADIENT_VIEW_SETTER(setFillEndingColor, m_fillEndingColor, const QColor &)
GRADIENT_VIEW_SETTER(setTopBorderColor, m_topBorderColor, const QColor &)
GRADIENT_VIEW_SETTER(setBottomBorderColor, m_bottomBorderColor, const QColor &)

#undef GRADIENT_VIEW_SETTER

void GradientView::applyTheme(const Theme &theme)
{
    // The gradient is turned on and the solid fill off because drawBox prefers the gradient and
    // would otherwise not show the theme's colours.
    setHasGradient(true);
    setHasFillColor(false);
    setHasTopBorder(theme.hasTopBorder);
    setHasBottomBorder(theme.hasBottomBorder);
    setTopInsetAlpha(theme.topInsetAlpha);
    setBottomInsetAlpha(theme.bottomInsetAlpha);
    setFillStartingColor(theme.fillStartingColor);
    setFillEndingColor(theme.fillEndingColor);
    setTopBorderColor(theme.topBorderColor);
    setBottomBorderColor(theme.bottomBorderColor);
}

void GradientView::drawBox(QPainter &painter) const
{
    const QRectF bounds = rect();
    if (bounds.isEmpty())
        return;
    painter.save();
    // Antialiasing is off so each one-pixel row covers whole device pixels instead of blending
    // into its neighbours; save/restore return the caller's painter to its prior state.
    painter.setRenderHint(QPainter::Antialiasing, false);

    // On screen: the edge that holds the "top" settings, and the other one.
    const bool flipped = isFlipped();
    // A line is one device pixel thick: at a device pixel ratio of 2, pixel is 0.5 logical units;
    // a missing device or a ratio below 1 counts as 1.
    const qreal dpr = painter.device() ? std::max<qreal>(1.0, painter.device()->devicePixelRatioF()) : 1.0;
    const qreal pixel = 1.0 / dpr;
    const qreal upper = bounds.top();
    // lower is the last row inside the box: a 20-unit-high widget at ratio 1 gives a QRectF bottom
    // of 20, so lower is 19.
    const qreal lower = bounds.bottom() - pixel;
    // When flipped, minEdge is the upper row and inward steps down; when unflipped, minEdge is the
    // lower row and inward steps up.
    const qreal minEdge = flipped ? upper : lower;      // row of the smallest y
    const qreal maxEdge = flipped ? lower : upper;      // row of the largest y
    const qreal inward = flipped ? pixel : -pixel;      // from minEdge into the box

    if (m_hasGradient) {
        // The gradient runs from the minEdge side to the other side, so the starting colour sits
        // at the "top" edge in both orientations.
        const QPointF start(0, flipped ? bounds.top() : bounds.bottom());
        const QPointF end(0, flipped ? bounds.bottom() : bounds.top());
        QLinearGradient gradient(start, end);
        gradient.setColorAt(0.0, m_fillStartingColor);
        gradient.setColorAt(1.0, m_fillEndingColor);
        painter.fillRect(bounds, gradient);
    } else if (m_hasFillColor) {
        painter.fillRect(bounds, m_fillColor);
    }

    auto row = [&](qreal y, const QColor &color) {
        painter.fillRect(QRectF(bounds.left(), y, bounds.width(), pixel), color);
    };
    // Inset lines are white at the alpha clamped to [0, 1]; the default alpha of 0 makes them
    // invisible.
    auto white = [](float alpha) { return QColor::fromRgbF(1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 1.0f)); };

    // The inset lines first, so a border line on a one-pixel box wins.
    row(m_hasTopBorder ? minEdge + inward : minEdge, white(m_topInsetAlpha));
    // With a border, each inset row moves one pixel inward to sit beside the border; without one,
    // it lies on the edge row itself.
    row(m_hasBottomBorder ? maxEdge - inward : maxEdge, white(m_bottomInsetAlpha));
    if (m_hasTopBorder)
        row(minEdge, m_topBorderColor);
    if (m_hasBottomBorder)
        row(maxEdge, m_bottomBorderColor);
    painter.restore();
}

void GradientView::paintEvent(QPaintEvent *)
{
    // paintEvent paints onto the widget through the same drawBox that outside callers use.
    QPainter painter(this);
    drawBox(painter);
}
