#include "core/BorderlessWindow.h"

BorderlessWindow::BorderlessWindow(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // It takes the keyboard when the user works on a watermark in it, not by
    // Tab: it has no control of its own to show the focus on.
    setFocusPolicy(Qt::ClickFocus);
    if (isWindow())
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
}

void BorderlessWindow::makeKeyAndOrderFront()
{
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}
