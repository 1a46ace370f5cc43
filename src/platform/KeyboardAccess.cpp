/*
 * Gives buttons and panels their keyboard behaviour through Qt's own mechanisms.
 * makeKeyboardButton adds an event filter parented to the button, so it lives and dies with it;
 * closeWithEscape adds a window-wide Escape shortcut owned by the panel. activatePanel brings the
 * window forward, picks a control to focus, and ends with showFocusAtOnce so the focus is drawn at
 * once.
 */
#include "platform/KeyboardAccess.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace KeyboardAccess {

namespace {

// Presses a focused button on Return and Enter, as Space does already.
class ReturnPressesButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Keypad Enter carries Qt::KeypadModifier, so that flag alone still counts as no modifier.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The cast holds only because makeKeyboardButton installs this filter on buttons alone.
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!key->isAutoRepeat() && button->isEnabled())
            button->animateClick();
        // Repeats and presses on a disabled button are still consumed, so they do not reach the
        // window.
        return true;
    }
};

} // namespace

void makeKeyboardButton(QAbstractButton *button)
{
    if (!button)
        return;
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(new ReturnPressesButton(button));
}

void closeWithEscape(QWidget *panel)
{
    if (!panel)
        return;
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), panel);
    // Window context lets Escape fire whichever control of the panel's window has the focus.
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, panel, [panel] {
        // A close refused by the panel's closeEvent keeps the keyboard where it is.
        if (!panel->close())
            return;
        // The keyboard goes back to the window the panel belongs to.
        if (QWidget *owner = panel->parentWidget(); owner && owner->window()->isVisible())
            owner->window()->activateWindow();
    });
}

void activatePanel(QWidget *panel)
{
    if (!panel)
        return;
    QWidget *window = panel->window();
    window->show();
    window->raise();
    window->activateWindow();
    QWidget *focus = window->focusWidget();
    if (!focus || !focus->isVisible() || !focus->isEnabled()) {
        focus = nullptr;
        // Walks the focus chain once round, taking only Tab-reachable controls of this same
        // window.
        for (QWidget *next = window->nextInFocusChain(); next && next != window; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()
                && next->window() == window) {
                focus = next;
                break;
            }
        }
    }
    if (focus)
        focus->setFocus(Qt::TabFocusReason);
    showFocusAtOnce(window);
}

void showFocusAtOnce(QWidget *window)
{
    if (!window)
        return;
    // This attribute makes styles draw the focus frame; the update repaints the focused control
    // with it.
    window->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget *focus = window->window()->focusWidget())
        focus->update();
}

} // namespace KeyboardAccess
