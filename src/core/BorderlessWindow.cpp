#include "core/BorderlessWindow.h"

BorderlessWindow::BorderlessWindow(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    if (isWindow())
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
}

void BorderlessWindow::makeKeyAndOrderFront()
{
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}
