#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// A small borderless window that wraps one view in a rounded body with an
// arrow on the middle of its bottom edge, pointing down at a spot on screen
// (a value callout over a slider). It never takes the focus or the mouse.
//
// The window is the wrapped view's size plus the margin on every side, plus
// the arrow's height below the body.
class CalloutWindow : public QWidget
{
    Q_OBJECT

public:
    // Wraps view (which becomes the window's child) for the screen point
    // (0, 0), the body above the point.
    explicit CalloutWindow(QWidget *view);

    QWidget *view() const { return m_view; }

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBorderColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }
    void setViewMargin(qreal margin);
    qreal viewMargin() const { return m_viewMargin; }
    void setBorderWidth(qreal width);
    qreal borderWidth() const { return m_borderWidth; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setHasArrow(bool hasArrow);
    bool hasArrow() const { return m_hasArrow; }
    // Whether the body's corner keeps its rounding where the arrow meets it
    // (only matters for an arrow at a corner).
    void setDrawsRoundCornerBesideArrow(bool draws);
    bool drawsRoundCornerBesideArrow() const { return m_drawsRoundCornerBesideArrow; }
    void setArrowBaseWidth(qreal width);
    qreal arrowBaseWidth() const { return m_arrowBaseWidth; }
    void setArrowHeight(qreal height);
    qreal arrowHeight() const { return m_arrowHeight; }

    // The outline of the body and the arrow, in the window's coordinates.
    QPainterPath outline() const;

    // Shows the window in front of the others without activating it.
    void orderFront();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    QWidget *m_view;
    QColor m_backgroundColor = Qt::white;
    QColor m_borderColor = Qt::gray;
    qreal m_viewMargin = 4.0;
    qreal m_borderWidth = 1.0;
    qreal m_cornerRadius = 4.0;
    bool m_hasArrow = true;
    bool m_drawsRoundCornerBesideArrow = true;
    qreal m_arrowBaseWidth = 12.0;
    qreal m_arrowHeight = 6.0;
};
