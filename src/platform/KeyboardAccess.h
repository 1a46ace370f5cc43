#pragma once

class QAbstractButton;
class QWidget;

// What makes the windows usable from the keyboard alone: buttons that Tab
// reaches and Space or Return presses, panels that Escape closes, and
// panels that take the keyboard when the user asks for them.
namespace KeyboardAccess {

// Tab reaches the button (a click does not take the focus from where it
// is); Space, Return and Enter press it.
void makeKeyboardButton(QAbstractButton *button);

// Escape closes the panel, whichever of its controls has the focus, and
// gives the keyboard back to the window that owns the panel.
void closeWithEscape(QWidget *panel);

// Shows the panel in front and gives it the keyboard: its window becomes
// active and its focused control (else its first one that Tab reaches)
// takes the focus, shown as keyboard focus.
void activatePanel(QWidget *panel);

// Shows the window's focus from the start, as after a Tab: for a sheet
// whose one button has the focus when it opens.
void showFocusAtOnce(QWidget *window);

} // namespace KeyboardAccess
