/*
 * Finds the visible widget inside a message box whose text document holds exactly the given text.
 * It records each laid-out line of that text with its rectangle in the box's coordinates, together
 * with the part of the box the text is seen in and the part a scroll bar can bring into view.
 * misplacedBreaks and linesOutside read only that Shown record: the first looks at where line
 * breaks fall inside a paragraph, the second checks every line's corners against the reachable
 * part. informativeText must run first; a Shown whose found is false has no paragraphs, so both
 * checks then return empty lists.
 */
#include "common/MessageLines.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace MessageLines {

Shown informativeText(QMessageBox *box, const QString &text)
{
    Shown shown;
    (void)box->grab();
    for (QWidget *widget : box->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        // Only the first visible widget whose document matches is used; any later match is never
        // looked at.
        const QTextDocument *document = widget->findChild<QTextDocument *>();
        // toPlainText() gives no-break spaces as spaces.
        if (!document || document->toPlainText() != text)
            continue;
        // Where the text's top left is drawn, and the part it is seen in.
        QPointF origin;
        // In a scroll area the text moves inside the viewport. visible is the viewport clipped to
        // the box, and reachable stretches it up by what has been scrolled off and down by what is
        // left to scroll. For example, a viewport from y 50 to 150 with value 30 and maximum 100
        // gives reachable from 20 to 220. origin shifts the document up and left by both scroll
        // offsets.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
            const QPoint viewport = area->viewport()->mapTo(box, QPoint(0, 0));
            const QScrollBar *bar = area->verticalScrollBar();
            shown.visible = QRectF(viewport, area->viewport()->size()) & QRectF(box->rect());
            shown.reachable = shown.visible.adjusted(0, -bar->value(), 0, bar->maximum() - bar->value());
            origin = QPointF(viewport) - QPointF(area->horizontalScrollBar()->value(), bar->value());
        } else {
            // Outside a scroll area the text starts at the widget's contents rectangle and cannot
            // scroll, so reachable is the same as visible.
            const QRect contents = widget->contentsRect();
            origin = widget->mapTo(box, contents.topLeft());
            shown.visible = QRectF(origin, contents.size()) & QRectF(box->rect());
            shown.reachable = shown.visible;
        }
        shown.font = document->defaultFont();
        // Line rectangles are relative to their block's layout, so each one is moved by the
        // layout's position and then by origin to land in box coordinates.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QList<Line> lines;
            const QTextLayout *layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // start is the line's offset in its block's text; misplacedBreaks reads the
                // characters on each side of that offset.
                lines << Line{block.text().mid(line.textStart(), line.textLength()),
                              line.naturalTextRect().translated(origin + layout->position()), line.textStart()};
            }
            // paragraphs and paragraphTexts are appended together, so index p of one always
            // belongs to index p of the other.
            shown.paragraphs << lines;
            shown.paragraphTexts << block.text();
        }
        shown.found = true;
        return shown;
    }
    return shown;
}

QStringList misplacedBreaks(const Shown &shown)
{
    // A break is reported as splitting a number from its unit when a line ends in a digit (spaces
    // or no-break spaces may follow) and the next line starts with one of these units. For
    // example, a line ending "of 12" followed by one starting "MB of 25" is reported.
    static const QRegularExpression endsInNumber(QStringLiteral("\\d[\\s\\x{00A0}]*$"));
    static const QRegularExpression startsWithUnit(
        QStringLiteral("^[\\s\\x{00A0}]*(s|ms|MB|kB|GB|bytes?|fps|kb/s)\\b"));
    const QFontMetricsF metrics(shown.font);
    QStringList misplaced;
    for (qsizetype p = 0; p < shown.paragraphs.size(); ++p) {
        const QList<Line> &lines = shown.paragraphs.at(p);
        const QString &text = shown.paragraphTexts.at(p);
        // Counting from the second line, each i stands for the break between line i-1 and line i;
        // a one-line paragraph has none.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString pair = QStringLiteral("\"%1\" | \"%2\"").arg(lines.at(i - 1).text, lines.at(i).text);
            if (endsInNumber.match(lines.at(i - 1).text).hasMatch()
                && startsWithUnit.match(lines.at(i).text).hasMatch())
                misplaced << QStringLiteral("number and unit apart: ") + pair;
            const qsizetype at = lines.at(i).start;
            const QChar before = text.at(at - 1);
            // A break after a space or a '/', or one just before a space, is a proper place; after
            // a '/' is where a path may break.
            if (before.isSpace() || before == QLatin1Char('/') || text.at(at).isSpace())
                continue;
            // Inside a word: the word (up to a '/' of a path) must be wider than a line.
            qsizetype start = at;
            // Walks back and then forward to the nearest space or '/'. A '/' that ends the word is
            // kept with it, so a break inside "longpart" of "a/longpart/b" measures "longpart/".
            while (start > 0 && !text.at(start - 1).isSpace() && text.at(start - 1) != QLatin1Char('/'))
                --start;
            qsizetype end = at;
            while (end < text.size() && !text.at(end).isSpace() && text.at(end) != QLatin1Char('/'))
                ++end;
            if (end < text.size() && text.at(end) == QLatin1Char('/'))
                ++end;
            const QString word = text.mid(start, end - start);
            // The word is measured in the document's default font. A word no wider than the
            // visible part could have gone to a line of its own, so breaking it is reported; a
            // wider word has to break somewhere.
            if (metrics.horizontalAdvance(word) <= shown.visible.width())
                misplaced << QStringLiteral("inside \"%1\", which fits a line: ").arg(word) + pair;
        }
    }
    return misplaced;
}

QStringList linesOutside(const Shown &shown)
{
    // Text is placed at fractions of a pixel.
    const QRectF room = shown.reachable.adjusted(-0.5, -0.5, 0.5, 0.5);
    QStringList outside;
    for (const QList<Line> &lines : shown.paragraphs) {
        for (const Line &line : lines) {
            // By its corners: an empty line's rectangle has no width.
            if (!room.contains(line.rect.topLeft()) || !room.contains(line.rect.bottomRight()))
                outside << QStringLiteral("\"%1\" at (%2, %3)-(%4, %5), seen (%6, %7)-(%8, %9)")
                               .arg(line.text)
                               .arg(line.rect.left()).arg(line.rect.top())
                               .arg(line.rect.right()).arg(line.rect.bottom())
                               .arg(room.left()).arg(room.top()).arg(room.right()).arg(room.bottom());
        }
    }
    return outside;
}

} // namespace MessageLines
