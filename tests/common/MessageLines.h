#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QMessageBox;

// How a message shows a text beside its main text (its informative text, or
// a listing of its own) on the screen, read from the text's own layout,
// whichever widget shows it.
namespace MessageLines {

struct Line
{
    QString text;    // as shown (no-break spaces as they are)
    QRectF rect;     // the line's text, in the message's coordinates
    int start = 0;   // where the line starts in its paragraph
};

struct Shown
{
    bool found = false;         // a visible widget shows the whole text
    QList<QList<Line>> paragraphs; // the lines of each paragraph, in order
    QStringList paragraphTexts;    // each paragraph's text as shown
    QRectF visible;             // the part of the message the text is seen in
    QRectF reachable;           // that part and what a scroll bar brings into it
    QFont font;
};

// Paints the message (which lays its text out at the width it is shown at)
// and reads the lines of the text.
Shown informativeText(QMessageBox *box, const QString &text);

// Every line break inside a paragraph that is no place for one: between a
// number and its unit, or inside a word (a path's part ending at its '/')
// that would fit a line of its own. Each is described, with the lines.
QStringList misplacedBreaks(const Shown &shown);

// Every line that is not wholly inside the visible part or cannot be
// scrolled into it, described.
QStringList linesOutside(const Shown &shown);

} // namespace MessageLines
