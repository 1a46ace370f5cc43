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

// Opens a message like open() whose informative text lists files and what
// became of them (full paths, ffmpeg's own lines) and is shown whole, by a
// listing of its own under the message's text (the message's
// informativeText() stays empty): lines as wide as a reader takes in at
// once, though never wider than half the screen; wrapped between words and
// after path separators, and inside a name only where the name alone is
// wider than a line; a number kept on the line of its unit; a listing taller
// than half the screen scrolls. The text stays selectable, and a copy of it
// holds the characters as given. Thousands of lines open at once.
QMessageBox *openListing(QWidget *parent, const QString &objectName, QMessageBox::Icon icon, const QString &text,
                         const QString &informativeText);

// The text as a listing shows it: a number and the unit after it ("4.0 s",
// "12 MB", "255 bytes") joined by a no-break space; everything else as it
// is, character for character.
QString withUnitsKept(const QString &text);

} // namespace MessageSheet
