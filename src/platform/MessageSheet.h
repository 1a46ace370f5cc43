#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace MessageSheet {

// The answer to a question with two buttons: which button was chosen.
enum AlertReturn : int { AlertFirstButtonReturn = 1000, AlertSecondButtonReturn = 1001 };

// A message modal to the parent's window, not yet shown and without
// buttons (for a question, which adds its own); it deletes itself when
// closed. Both texts are plain text.
QMessageBox *create(QWidget *parent, const QString &objectName, QMessageBox::Icon icon, const QString &text,
                    const QString &informativeText);

// Opens a message with an OK button, modal to the parent's window, and
// returns it; it deletes itself when closed. Both texts are plain text, so
// file names are shown as they are and never read as markup.
QMessageBox *open(QWidget *parent, const QString &objectName, QMessageBox::Icon icon, const QString &text,
                  const QString &informativeText);

} // namespace MessageSheet
