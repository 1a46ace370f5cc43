/*
 * Tests InfoTemplate's bundled HTML tables (general, video, audio), its field-name lists and the
 * fill that puts values into each "%@" place. Each test fills a template, turns the HTML into
 * styled text through MediaInfoModel::styledTextFromHTML, and reads it back with readTable into a
 * title, row labels and row values. The values are optional strings. Escaping of markup, values
 * holding "%@", missing or too few values (shown as "(null)"), non-ASCII text and the general
 * values of an RQObject or of no item are each checked this way.
 */
#include "common/GuiTestMain.h"

#include "core/RQObject.h"
#include "mediainfo/InfoTemplate.h"
#include "mediainfo/MediaInfoModel.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using Values = InfoTemplate::Values;

namespace {

// What the reader shows: the title cell and the label and value of each row
// of the first table in the styled text.
struct Table {
    QString title;
    QStringList labels;
    QStringList values;
};

// Selects from the cell's first to last cursor position and returns that text. A cell beyond the
// table gives "<no cell>", so a wrong shape fails the comparison instead of reading garbage.
QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    if (!cell.isValid())
        return QStringLiteral("<no cell>");
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// The fragment is pasted into a fresh document because only a document has a root frame whose
// child frames include the tables.
Table readTable(const QTextDocumentFragment &styled)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(styled);
    Table result;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        // Row 0 holds only the title. Each later row has the label in column 0 and the value in
        // column 1, so the video template's six rows give one title and five label/value pairs.
        result.title = cellText(table, 0, 0);
        for (int row = 1; row < table->rows(); ++row) {
            result.labels << cellText(table, row, 0);
            result.values << cellText(table, row, 1);
        }
        // Only the first table found is read; later tables are ignored.
        break;
    }
    return result;
}

} // namespace

class TestInfoTemplate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bundledTemplates_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("general") << InfoTemplate::general() << "General"
                                 << QStringList{"Name:", "Size:", "Duration:", "Dimension:"};
        QTest::newRow("video") << InfoTemplate::video() << "Video"
                               << QStringList{"Format:", "Aspect Ratio:", "Bit Rate:", "Frame Rate:", "Language:"};
        QTest::newRow("audio") << InfoTemplate::audio() << "Audio"
                               << QStringList{"Format:", "Channels:", "Bit Rate:", "Sampling Rate:", "Language:"};
    }

    void bundledTemplates()
    {
        QFETCH(QString, html);
        QFETCH(QString, title);
        QFETCH(QStringList, labels);
        // The template must be a single table of width 330 with nothing before or after it.
        QVERIFY2(html.startsWith("<table width='330'") && html.endsWith("</table>"), qPrintable(html));
        // Each "%@" is one place to fill, so the count must equal the label count, e.g. four for
        // general and five for video.
        QCOMPARE(html.count("%@"), labels.size());

        Values values;
        // Distinct values "v1", "v2", … make any value landing in the wrong row show up in the
        // comparison.
        for (qsizetype i = 0; i < labels.size(); ++i)
            values << QStringLiteral("v%1").arg(i + 1);
        const Table table = readTable(MediaInfoModel::styledTextFromHTML(InfoTemplate::fill(html, values)));
        QCOMPARE(table.title, title);
        QCOMPARE(table.labels, labels);
        QStringList expected;
        // All values are set here, so each optional can be unwrapped directly.
        for (const auto &v : values)
            expected << *v;
        QCOMPARE(table.values, expected);
    }

    void fieldNames()
    {
        // The order follows the rows of the video and audio templates: the n-th field fills the
        // n-th place.
        QCOMPARE(InfoTemplate::videoFields(), (QStringList{"Format", "DisplayAspectRatio/String", "BitRate/String",
                                                            "FrameRate/String", "Language/String"}));
        QCOMPARE(InfoTemplate::audioFields(), (QStringList{"Format", "Channel(s)/String", "BitRate/String",
                                                            "SamplingRate/String", "Language/String"}));
    }

    // Each value lands in its own row, as written, whatever it holds.
    void fill_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("plain values") << Values{"AVC", "16:9", "89.7 kb/s", "25.000 FPS", "English"}
                                      << QStringList{"AVC", "16:9", "89.7 kb/s", "25.000 FPS", "English"};
        QTest::newRow("markup is escaped")
            << Values{"Tom & Jerry <final>.mov", "<b>bold</b>", "a&amp;b", "\"quoted\" 'single'", "<!-- x -->"}
            << QStringList{"Tom & Jerry <final>.mov", "<b>bold</b>", "a&amp;b", "\"quoted\" 'single'", "<!-- x -->"};
        // Values are not scanned again after they are inserted, so "%@", "%1" or "%%" inside a
        // value stays literal and does not take a later value.
        QTest::newRow("places inside values are kept")
            << Values{"%@", "100%@%@", "%2", "%1 %n %s %%", "last"}
            << QStringList{"%@", "100%@%@", "%2", "%1 %n %s %%", "last"};
        // A missing value (nullopt) shows as "(null)", while an empty string shows as an empty
        // cell.
        QTest::newRow("missing and empty")
            << Values{std::nullopt, "", "x", std::nullopt, ""}
            << QStringList{"(null)", "", "x", "(null)", ""};
        // With two values for five places, the last three places are treated as missing.
        QTest::newRow("too few values") << Values{"one", "two"}
                                        << QStringList{"one", "two", "(null)", "(null)", "(null)"};
        QTest::newRow("non-ASCII letters") << Values{"Café", "日本語", "", "", ""}
                                           << QStringList{"Café", "日本語", "", "", ""};
    }

    void fill()
    {
        QFETCH(Values, values);
        QFETCH(QStringList, shown);
        const QString html = InfoTemplate::fill(InfoTemplate::video(), values);
        const Table table = readTable(MediaInfoModel::styledTextFromHTML(html));
        QCOMPARE(table.title, QStringLiteral("Video"));
        QCOMPARE(table.values, shown);
        // The template's own structure survives any value.
        QCOMPARE(html.count("<tr>"), 6);
        QCOMPARE(html.count("</table>"), 1);
    }

    void generalValuesOfAnItem()
    {
        RQObject item;
        // The & and <…> in the name check that generalValues' output is escaped as well.
        item.setFilename("Tom & Jerry <final>.mov");
        item.setSizeAttribute("1.2 MB");
        item.setDurationAttribute("00:00:02");
        item.setDimensionAttribute("320 x 180");
        Table table = readTable(MediaInfoModel::styledTextFromHTML(
            InfoTemplate::fill(InfoTemplate::general(), InfoTemplate::generalValues(&item))));
        QCOMPARE(table.values, (QStringList{"Tom & Jerry <final>.mov", "1.2 MB", "00:00:02", "320 x 180"}));

        // Without an item every value is missing.
        table = readTable(MediaInfoModel::styledTextFromHTML(
            InfoTemplate::fill(InfoTemplate::general(), InfoTemplate::generalValues(nullptr))));
        // With no item, all four general rows show "(null)".
        QCOMPARE(table.values, QStringList(4, "(null)"));
    }
};

RQ_GUI_TEST_MAIN(TestInfoTemplate)
#include "tst_infotemplate.moc"
