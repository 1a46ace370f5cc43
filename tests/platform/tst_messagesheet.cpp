/*
 * Qt Test cases for MessageSheet's listing message box, a warning whose informative text is shown
 * in a QTextEdit under the main text. A QMainWindow member, shown once in initTestCase, is the
 * parent of every box, and openListing opens a box and waits until it is exposed. The cases check
 * how numbers keep their units, that copying returns the text as given, how the listing sizes and
 * scrolls, and where it sits against the text, icon and OK button, also after a style change.
 * MessageLines helpers find the lines as laid out, so a test can tell which lie outside the
 * visible area.
 */
#include "common/MessageLines.h"
#include "common/OffscreenMessages.h"
#include "common/TestMain.h"

#include "platform/MessageSheet.h"

#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QAbstractButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>

class TestMessageSheet : public QObject
{
    Q_OBJECT

    QMainWindow window;

    // The title, icon and main text are fixed; only the listing varies. Returns nullptr if the box
    // is never exposed, so callers fail on QVERIFY(box) instead of working with a box that is not
    // on screen.
    QMessageBox *openListing(const QString &informativeText)
    {
        QMessageBox *box = MessageSheet::openListing(&window, QStringLiteral("message"), QMessageBox::Warning,
                                                     QStringLiteral("2 of 3 files could not be exported."),
                                                     informativeText);
        return QTest::qWaitForWindowExposed(box) ? box : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Quietens the offscreen platform's warnings about unsupported requests, then shows the
        // parent window that every box is opened against.
        OffscreenMessages::silenceUnsupportedRequests();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // '~' stands for a no-break space in "shown".
    void withUnitsKept_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // A unit after a number gets a no-break space, so wrapping cannot part 1.9 from its s.
        QTest::newRow("seconds") << "ffmpeg read 1.9 s of 4.0 s." << "ffmpeg read 1.9~s of 4.0~s.";
        QTest::newRow("a unit at the end") << "ends at 4 s" << "ends at 4~s";
        QTest::newRow("sizes") << "12 MB of 25 MB, 3 KiB, 12 MB/s" << "12~MB of 25~MB, 3~KiB, 12~MB/s";
        QTest::newRow("bytes") << "at most 255 bytes (this one has 300), 1 byte"
                               << "at most 255~bytes (this one has 300), 1~byte";
        QTest::newRow("rates and frequencies") << "25 fps, 48000 Hz, 128 kb/s, -3 dB, 50 %"
                                               << "25~fps, 48000~Hz, 128~kb/s, -3~dB, 50~%";
        QTest::newRow("decimal comma") << "1,5 s" << "1,5~s";
        // From here on the text must come out unchanged. Either no unit follows the number, or the
        // word only begins like a unit (even with a non-ASCII letter next), or the number is part
        // of a name, or the gap is two spaces, or the slash leads into a path rather than a rate
        // such as MB/s.
        QTest::newRow("a count is no unit") << "1 of 3 files" << "1 of 3 files";
        QTest::newRow("a word that starts like a unit") << "3 sets, 4 mice, 2 Bees" << "3 sets, 4 mice, 2 Bees";
        QTest::newRow("... with a letter that is not ASCII") << "Take 4 série.mp4" << "Take 4 série.mp4";
        QTest::newRow("a number inside a name") << "clip2 s.mp4, v1.9 s" << "clip2 s.mp4, v1.9 s";
        QTest::newRow("two spaces") << "4.0  s" << "4.0  s";
        QTest::newRow("a path after the number") << "4 s/clip.mp4" << "4 s/clip.mp4";
    }

    void withUnitsKept()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // '~' is swapped for U+00A0 only in the expectation; the input text holds none.
        QCOMPARE(MessageSheet::withUnitsKept(text), shown.replace(QLatin1Char('~'), QChar(QChar::Nbsp)));
    }

    // The listing shows text, never markup, and what is copied from it is
    // the text as given, whatever it shows in its place: a space where it
    // shows a no-break space, a line break as the text writes it.
    void copiesHoldTheTextAsGiven_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shownStart"); // the start of what is shown
        QTest::addColumn<QString>("from");       // a part is selected from here...
        QTest::addColumn<QString>("to");         // ...to the end of this
        // Markup must show literally as text. The U+00A0 already in the given name must copy back
        // as U+00A0, while the ones shown after numbers copy as plain spaces.
        QTest::newRow("markup, units and a no-break space")
            << QStringLiteral("<b>Tom & Jerry</b> \"cut\".mp4: ffmpeg read 1.9 s of 4.0 s\n"
                              "'odd'\u00A0name.mp4: Error writing 12 MB")
            << QStringLiteral("<b>Tom & Jerry</b> \"cut\".mp4: ") << QStringLiteral("4.0") << QStringLiteral("name");
        // CR LF inside names shows as a single line break (shownStart has only \n) but must copy
        // back as CR LF.
        QTest::newRow("names holding CR LF")
            << QStringLiteral("holiday\r\nclip.mp4: No space left on device\nsecond\r\n\r\nname.mp4: Error writing 12 MB\n"
                              "last.mp4: ffmpeg read 1.9 s of 4.0 s")
            << QStringLiteral("holiday\nclip.mp4: ") << QStringLiteral("clip") << QStringLiteral("writing");
    }

    void copiesHoldTheTextAsGiven()
    {
        QFETCH(QString, given);
        QFETCH(QString, shownStart);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QMessageBox *box = openListing(given);
        QVERIFY(box);
        auto *listing = box->findChild<QTextEdit *>();
        QVERIFY(listing && listing->isVisible());
        QVERIFY(listing->toPlainText().startsWith(shownStart));
        QClipboard *clipboard = QGuiApplication::clipboard();

        // Whole selection first: the clipboard must equal the given text exactly.
        listing->selectAll();
        listing->copy();
        QCOMPARE(clipboard->text(), given);

        // Then a part, from the start of `from` through the end of `to`, both found in the shown
        // document; its copy must equal the same span of the given text.
        const QTextCursor start = listing->document()->find(from);
        const QTextCursor end = listing->document()->find(to);
        QVERIFY(!start.isNull() && !end.isNull());
        QTextCursor part = listing->textCursor();
        part.setPosition(start.selectionStart());
        part.setPosition(end.selectionEnd(), QTextCursor::KeepAnchor);
        listing->setTextCursor(part);
        listing->copy();
        // The span in the given text runs from the first `from` to the end of the first `to`; in
        // the first row that is 4.0, a space, s, the line break, 'odd', U+00A0 and name.
        const qsizetype at = given.indexOf(from);
        QCOMPARE(clipboard->text(), given.mid(at, given.indexOf(to) + to.size() - at));
        box->close();
    }

    // A listing that fits the room for it is shown whole, without a scroll
    // bar: every line is seen at once.
    void shortListingShowsWhole_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::newRow("one line") << QStringLiteral("clip.mp4: Invalid data found when processing input");
        // Long wrapped lines, an empty line and a 200-character name, still meant to fit without
        // scrolling.
        QTest::newRow("reasons of a few lines each")
            << QStringLiteral("clip.mp4: Error: the file ends early: ffmpeg read 1.9 s of 4.0 s, 12 MB of 25 MB, "
                              "the last 255 bytes cut off at 3.9 s\n"
                              "clip-1.mp4: Error opening output file /home/someone/Videos/Holiday clips/exported "
                              "versions/clip-1(converted).mov: No space left on device\n%1.mp4: Invalid data found "
                              "when processing input\n\nSkipped, because a file of that name exists:\n"
                              "clip(converted).mov").arg(QString(196, QLatin1Char('a')));
    }

    void shortListingShowsWhole()
    {
        QFETCH(QString, listing);
        QMessageBox *box = openListing(listing);
        QVERIFY(box);
        auto *edit = box->findChild<QTextEdit *>();
        QVERIFY(edit);
        // No vertical scroll bar means the edit was made tall enough for all of its content.
        QVERIFY(!edit->verticalScrollBar()->isVisible());
        MessageLines::Shown shown = MessageLines::informativeText(box, listing);
        QVERIFY(shown.found);
        shown.reachable = shown.visible; // seen without scrolling
        // Lines reported here lie outside the reachable area; their text is printed on failure.
        const QStringList outside = MessageLines::linesOutside(shown);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        box->close();
    }

    // A listing taller than the room for it scrolls: the message stays on
    // the screen and its last line can be read.
    void longListingScrolls()
    {
        QStringList lines;
        // 200 lines, meant to be taller than the room for the listing, so it has to scroll.
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("clip %1.mp4: Invalid data found when processing input").arg(i);
        QMessageBox *box = openListing(lines.join(QLatin1Char('\n')));
        QVERIFY(box);
        // The box itself must fit the screen's available height, with the surplus taken up by the
        // listing's scroll bar.
        QVERIFY2(box->height() <= box->screen()->availableGeometry().height(),
                 qPrintable(QStringLiteral("%1 px high").arg(box->height())));
        auto *listing = box->findChild<QTextEdit *>();
        QVERIFY(listing);
        // Scrolled to the end before measuring, so the last line should now be in view.
        listing->verticalScrollBar()->setValue(listing->verticalScrollBar()->maximum());
        const MessageLines::Shown shown = MessageLines::informativeText(box, lines.join(QLatin1Char('\n')));
        QVERIFY(shown.found);
        QCOMPARE(shown.paragraphTexts.last(), lines.last());
        const MessageLines::Line last = shown.paragraphs.last().last();
        // Half a pixel of slack on each side allows for line rectangles with fractional edges.
        QVERIFY(shown.visible.adjusted(-0.5, -0.5, 0.5, 0.5).contains(last.rect));
        box->close();
    }

    // The listing stands under the message's text, in its column (clear of
    // the icon's), and above the buttons; also once a change of style has
    // laid the message out anew.
    void listingSitsUnderTheText_data()
    {
        QTest::addColumn<bool>("restyled");
        QTest::newRow("as opened") << false;
        QTest::newRow("restyled") << true;
    }

    void listingSitsUnderTheText()
    {
        QFETCH(bool, restyled);
        QMessageBox *box = openListing(QStringLiteral("clip.mp4: Invalid data found when processing input\n"
                                                      "clip-1.mp4: No space left on device"));
        QVERIFY(box);
        if (restyled) {
            // The style is parented to the box so it is deleted with it; setting it makes the box
            // lay itself out again.
            QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
            QVERIFY(style);
            style->setParent(box);
            box->setStyle(style);
        }
        const auto *listing = box->findChild<QTextEdit *>();
        QVERIFY(listing && listing->isVisible());
        const auto inBox = [box](const QWidget *widget) { return QRect(widget->mapTo(box, QPoint()), widget->size()); };
        const QLabel *text = nullptr;
        const QLabel *icon = nullptr;
        // The main text label is the visible one showing box->text(); the icon label is the
        // visible one holding a pixmap.
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == box->text())
                text = label;
            else if (label->isVisible() && !label->pixmap().isNull())
                icon = label;
        }
        QVERIFY(text && icon);
        const QAbstractButton *ok = box->button(QMessageBox::Ok);
        QVERIFY(ok);
        const QRect listed = inBox(listing);
        // The listing must start at or below the text's bottom and end above OK, be left-aligned
        // with the text and lie right of the icon; on failure all the coordinates are printed.
        QVERIFY2(listed.top() >= inBox(text).bottom() && listed.bottom() < inBox(ok).top()
                     && listed.left() == inBox(text).left() && listed.left() > inBox(icon).right(),
                 qPrintable(QStringLiteral("listing %1,%2 %3x%4; text at %5,%6; icon's right %7; OK's top %8")
                                .arg(listed.x()).arg(listed.y()).arg(listed.width()).arg(listed.height())
                                .arg(inBox(text).x()).arg(inBox(text).y()).arg(inBox(icon).right())
                                .arg(inBox(ok).top())));
        box->close();
    }

    // A change of style lays the message out anew: the listing keeps the
    // label's place.
    void restyledMessageShowsTheListing()
    {
        // A 200-character name makes one long line.
        const QString name = QString(196, QLatin1Char('a')) + QStringLiteral(".mp4");
        const QString listing = name + QStringLiteral(": Invalid data found when processing input");
        QMessageBox *box = openListing(listing);
        QVERIFY(box);
        QStyle *style = QStyleFactory::create(QStringLiteral("Windows"));
        QVERIFY(style);
        style->setParent(box);
        box->setStyle(style);
        QVERIFY(box->findChild<QTextEdit *>()->isVisible());
        // Shown once: by the listing, never by a label beside it.
        for (const QLabel *label : box->findChildren<QLabel *>())
            QVERIFY(!label->isVisible() || label->text() != listing);
        const MessageLines::Shown shown = MessageLines::informativeText(box, listing);
        QVERIFY(shown.found);
        // Every listing line must still be within reach after the new layout.
        const QStringList outside = MessageLines::linesOutside(shown);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        box->close();
    }
};

RQ_TEST_MAIN(TestMessageSheet)
#include "tst_messagesheet.moc"
