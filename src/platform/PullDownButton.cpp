/*
 * Keeps the combo box's current entry from changing except by a choice in the open list.
 * Navigation and printable keys open the pop-up instead, wheel events are ignored, and a filter on
 * the list view turns Space into Return.
 */
#include "platform/PullDownButton.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QWheelEvent>

PullDownButton::PullDownButton(QWidget *parent)
    : QComboBox(parent)
{
    // Filtering the pop-up's list view lets eventFilter see Space before the view handles it.
    view()->installEventFilter(this);
}

void PullDownButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        showPopup();
        event->accept();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Key combinations with Ctrl or Alt go to the base class, so shortcuts still reach it.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        showPopup();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void PullDownButton::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent widget, so a surrounding scroll area still
    // scrolls.
    event->ignore();
}

bool PullDownButton::eventFilter(QObject *watched, QEvent *event)
{
    // Space in the open list chooses the entry, as Return does.
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Space is turned into Return; Space with modifiers goes to the view
        // unchanged.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(view(), &choose);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
