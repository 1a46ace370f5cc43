/*
 * Builds the light callout: a fixed-size, centred label inside a CalloutWindow with an arrow and
 * rounded corners. The size, colours and offset come from an Appearance, so subclasses can pass
 * their own. The static calls go to SharedToolTip<RQToolTip>, which holds the one instance.
 * setStringAtPoint turns the window-relative point into a global one and places the window at that
 * point plus the offset, so the label must be built before the first call.
 */
#include "player/RQToolTip.h"

#include "platform/CalloutWindow.h"
#include "player/SharedToolTip.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

RQToolTip::Appearance RQToolTip::lightAppearance()
{
    // The callout's corner sits 32 left of and 45 above the point.
    return Appearance{QSize(45, 15), Qt::black, Qt::white, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.8f), QPoint(-32, -45)};
}

RQToolTip::RQToolTip()
{
    build(lightAppearance());
}

RQToolTip::RQToolTip(const Appearance &appearance)
{
    build(appearance);
}

RQToolTip::~RQToolTip()
{
    // After the application has gone (a callout left at exit) the window
    // can no longer be destroyed safely: the process is ending anyway.
    if (QCoreApplication::instance())
        delete window.data();
}

void RQToolTip::build(const Appearance &appearance)
{
    m_offset = appearance.offset;

    textField = new QLabel;
    textField->setObjectName(QStringLiteral("calloutText"));
    textField->setGeometry(QRect(QPoint(0, 0), appearance.labelSize));
    textField->setFixedSize(appearance.labelSize);
    textField->setTextInteractionFlags(Qt::NoTextInteraction);
    textField->setFrameShape(QFrame::NoFrame);
    textField->setAutoFillBackground(false);
    textField->setAttribute(Qt::WA_TranslucentBackground);
    textField->setAlignment(Qt::AlignCenter);
    // Uses the tooltip font with the application's point size; pointSizeF is not positive when a
    // font is sized in pixels, and the tooltip size then stays.
    QFont font = QApplication::font("QTipLabel");
    const QFont system = QApplication::font();
    if (system.pointSizeF() > 0)
        font.setPointSizeF(system.pointSizeF());
    textField->setFont(font);
    QPalette palette = textField->palette();
    palette.setColor(QPalette::WindowText, appearance.textColor);
    textField->setPalette(palette);

    // The label is fully set up before the window takes it.
    window = new CalloutWindow(textField);
    window->setBackgroundColor(appearance.bodyColor);
    window->setBorderColor(appearance.borderColor);
    window->setViewMargin(10.0);
    window->setBorderWidth(1.0);
    window->setCornerRadius(3.0);
    window->setHasArrow(true);
    window->setDrawsRoundCornerBesideArrow(false);
    window->setArrowBaseWidth(10.0);
    window->setArrowHeight(5.0);
}

void RQToolTip::setStringAtPoint(const QString &text, const QPoint &point, QWidget *view)
{
    // Once the window has gone, the QPointer is null and nothing is shown.
    if (!window)
        return;
    QPoint onScreen = point;
    // Without a view, or a view without a window, the point is used as a screen point.
    if (view && view->window())
        onScreen = view->window()->mapToGlobal(point);
    textField->setText(text);
    window->move(onScreen + m_offset);
    window->orderFront();
}

void RQToolTip::setString(const QString &text, const QPoint &point, QWidget *view)
{
    SharedToolTip<RQToolTip>::setString(text, point, view);
}

void RQToolTip::releaseClass()
{
    SharedToolTip<RQToolTip>::release();
}

RQToolTip *RQToolTip::sharedToolTip()
{
    return SharedToolTip<RQToolTip>::get();
}
