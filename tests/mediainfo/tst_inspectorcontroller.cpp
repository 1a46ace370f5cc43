/*
 * Tests InspectorController: panel opening and closing, tab bar and tab view sync, the progress
 * indicator, the metadata editor, and the background analysis that fills the video and audio
 * tables. retrieveInfo opens the panel, fills the General table at once, starts the indicator,
 * pre-fills the editor from the tags stored under RQMetadata and queues an InfoLoadOperation on
 * c.queue. The analysisWillStart hook lets a test hold an operation on its worker thread, so that
 * cancelling, superseding, closing and teardown can be checked. init removes the stored tags, so
 * each test starts with none.
 */
#include "common/Fixtures.h"
#include "common/OffscreenMessages.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/RQObject.h"
#include "mediainfo/InfoLoadOperation.h"
#include "mediainfo/InfoTableView.h"
#include "mediainfo/InspectorController.h"
#include "mediainfo/InspectorPanel.h"
#include "mediainfo/MediaInfoModel.h"
#include "platform/Settings.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QThreadPool>

#include <atomic>

using Tags = QMap<QString, QString>;
using TestItems::itemFor;

namespace {

// The value column of a styled table, row by row.
QStringList values(const QTextDocumentFragment &styled)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(styled);
    QStringList result;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            for (int row = 1; row < table->rows(); ++row) {
                const QTextTableCell cell = table->cellAt(row, 1);
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                result << cursor.selectedText();
            }
            break;
        }
    }
    return result;
}

// The indicator counts as running when it is shown and in busy mode (maximum 0). Tests wait with
// QTRY_VERIFY until it stops to know an analysis has ended.
bool indicatorRuns(const InspectorController &c)
{
    return !c.progressIndicator->isHidden() && c.progressIndicator->maximum() == 0;
}

QVariantMap storedTags()
{
    return Settings::standard().dictionaryForKey(RQMetadata);
}

// Converts the expected tags to QVariantMap so they can be compared with what Settings stores.
QVariantMap asVariantMap(const Tags &tags)
{
    QVariantMap map;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

class TestInspectorController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { OffscreenMessages::silenceUnsupportedRequests(); }

    void init()
    {
        Settings::standard().removeObject(RQMetadata);
    }

    // ---- panel ----

    void panelStartsClosedAndFollowsItsCloses()
    {
        InspectorController c;
        // With no parent, the panel is built closed and hidden as a Tool window, with no tags
        // loaded.
        c.loadPanel(nullptr);
        QVERIFY(c.isClosed());
        QVERIFY(c.inspectorPanel->isHidden());
        QVERIFY(c.inspectorPanel->windowFlags() & Qt::Tool);
        QVERIFY(c.progressIndicator->isHidden());
        QVERIFY(c.metaDataDict().isEmpty());

        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        QVERIFY(!c.isClosed());
        QVERIFY(c.inspectorPanel->isVisible());
        // Waiting for the analysis to end keeps it from overlapping the next request.
        QTRY_VERIFY(!indicatorRuns(c));

        // The close button, cancel and confirm each close it.
        c.inspectorPanel->close();
        QVERIFY(c.isClosed());
        QVERIFY(!c.inspectorPanel->isVisible());

        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        QVERIFY(!c.isClosed());
        c.cancelEditingMetadata();
        QVERIFY(c.isClosed() && !c.inspectorPanel->isVisible());

        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        // Confirming closes the panel just as cancelling and the close button do.
        c.finishEditingMetadata();
        QVERIFY(c.isClosed() && !c.inspectorPanel->isVisible());
        QTRY_VERIFY(!indicatorRuns(c));
    }

    void tabFollowsTheBar()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        QCOMPARE(c.inspectorBar->count(), 2);
        QCOMPARE(c.tabView->count(), 2);
        QCOMPARE(c.tabView->currentIndex(), 0);
        // Choosing a segment switches the tab.
        c.inspectorBar->setCurrentIndex(1);
        QCOMPARE(c.tabView->currentIndex(), 1);
        c.inspectorBar->setCurrentIndex(0);
        QCOMPARE(c.tabView->currentIndex(), 0);
        // switchViewMode on its own brings the tab back to the bar's segment.
        c.tabView->setCurrentIndex(1);
        // switchViewMode takes the index from the bar, not from the tab view, so an out-of-step
        // tab is pulled back.
        c.switchViewMode();
        QCOMPARE(c.tabView->currentIndex(), 0);
    }

    void progressIndicator()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        c.showProgressIndicator(true);
        QVERIFY(indicatorRuns(c));
        // loadFinished hides the indicator and leaves it determinate (maximum non-zero).
        c.loadFinished();
        QVERIFY(c.progressIndicator->isHidden());
        QVERIFY(c.progressIndicator->maximum() != 0);
    }

    // ---- metadata editor ----

    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        // Only spaces and tabs at the ends are trimmed; runs inside the text stay.
        QTest::newRow("spaces and tabs around two words") << " \t Two words\t  " << "Two words";
        QTest::newRow("only spaces and tabs") << " \t\t  " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("inner runs stay") << "a \t  b" << "a \t  b";
        // Unicode space separators such as no-break, em and ideographic spaces count as spaces and
        // are trimmed.
        QTest::newRow("no-break and em spaces") << QString::fromUtf8("\u00a0\u2003Tag\u3000\u00a0") << "Tag";
        // Line breaks and the zero-width space are not spaces, so text with them at the ends is
        // left whole.
        QTest::newRow("line breaks are not trimmed") << "\n Tag \r\n" << "\n Tag \r\n";
        QTest::newRow("zero-width space is not a space") << QString::fromUtf8("\u200bTag") << QString::fromUtf8("\u200bTag");
        QTest::newRow("non-ASCII letters") << QString::fromUtf8(" Zoë Ünal ") << QString::fromUtf8("Zoë Ünal");
    }

    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(InspectorController::trimmedMetadataText(text), trimmed);
    }

    void confirmStoresTheTrimmedNonEmptyFields()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        // The eight fields are filled in metadataFields order; from the expected tags, indices 0,
        // 2, 3, 5 and 7 are author, title, description, track and comments.
        QCOMPARE(c.metadataFields().size(), 8);
        const QStringList typed{" Ann Author ", "\t", "Title\t", "A description", "", "7", "  ", "Said: \"hi\" & more"};
        for (int i = 0; i < 8; ++i)
            c.metadataFields().at(i)->setText(typed.at(i));

        // With nothing stored, the pre-fill from retrieveInfo leaves the typed text as it is.
        c.retrieveInfo(nullptr);
        QTRY_VERIFY(!indicatorRuns(c));
        c.finishEditingMetadata();

        // Fields that are empty or whitespace only after trimming get no key at all, not an empty
        // value.
        const Tags expected{{RQMetadataAuthor, "Ann Author"},
                            {RQMetadataTitle, "Title"},
                            {RQMetadataDescription, "A description"},
                            {RQMetadataTrack, "7"},
                            {RQMetadataComments, "Said: \"hi\" & more"}};
        QCOMPARE(c.metaDataDict(), expected);
        QCOMPARE(storedTags(), asVariantMap(expected));
        QVERIFY(c.isClosed());
        // The fields keep what was typed.
        QCOMPARE(c.authorField->text(), " Ann Author ");
    }

    void confirmingEmptyFieldsStoresAnEmptyDictionary()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        c.titleField->setText("Old");
        c.finishEditingMetadata();
        QCOMPARE(c.metaDataDict().size(), 1);

        c.titleField->clear();
        c.finishEditingMetadata();
        QVERIFY(c.metaDataDict().isEmpty());
        // Confirming with every field empty still writes a value: an empty dictionary, not a
        // removed key.
        QVERIFY(Settings::standard().hasStoredValue(RQMetadata));
        QVERIFY(Settings::standard().objectForKey(RQMetadata).isValid());
        QVERIFY(storedTags().isEmpty());
        QVERIFY(c.isClosed());
    }

    void clearedFieldIsRemovedAndNotRefilled()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        c.authorField->setText("Ann");
        c.genreField->setText("Drama");
        c.finishEditingMetadata();
        c.genreField->clear();
        // Confirming after clearing a field drops its key from both the dictionary and Settings.
        c.finishEditingMetadata();
        QCOMPARE(c.metaDataDict(), (Tags{{RQMetadataAuthor, "Ann"}}));
        QCOMPARE(storedTags(), asVariantMap(Tags{{RQMetadataAuthor, "Ann"}}));

        // The pre-fill leaves the field whose key is gone as it shows.
        c.genreField->setText("typed");
        c.authorField->setText("typed");
        // The pre-fill sets only fields whose key is stored. Author is reset to "Ann", while
        // genre, whose key is gone, keeps what it shows.
        c.fillMetadataFields();
        QCOMPARE(c.genreField->text(), "typed");
        QCOMPARE(c.authorField->text(), "Ann");
    }

    void cancelAndCloseStoreNothing_data()
    {
        QTest::addColumn<bool>("useCancelButton");
        QTest::newRow("cancel button") << true;
        QTest::newRow("close button") << false;
    }

    void cancelAndCloseStoreNothing()
    {
        QFETCH(bool, useCancelButton);
        InspectorController c;
        c.loadPanel(nullptr);
        c.authorField->setText("Ann");
        c.finishEditingMetadata();

        c.retrieveInfo(nullptr);
        QTRY_VERIFY(!indicatorRuns(c));
        // Typed as the user types.
        c.authorField->clear();
        QTest::keyClicks(c.authorField, "Bob");
        QTest::keyClicks(c.albumField, "Album");
        if (useCancelButton)
            c.inspectorPanel->cancelButton->click();
        else
            c.inspectorPanel->close();
        QVERIFY(c.isClosed());
        // Cancel and close keep the tags as last confirmed and do not reset the typed fields.
        QCOMPARE(c.metaDataDict(), (Tags{{RQMetadataAuthor, "Ann"}}));
        QCOMPARE(storedTags(), asVariantMap(Tags{{RQMetadataAuthor, "Ann"}}));
        QCOMPARE(c.authorField->text(), "Bob");

        // Shown again: stored keys are reset, the others stay as typed.
        c.retrieveInfo(nullptr);
        QTRY_VERIFY(!indicatorRuns(c));
        QCOMPARE(c.authorField->text(), "Ann");
        QCOMPARE(c.albumField->text(), "Album");
    }

    void confirmButtonAndReturnConfirm()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        c.trackField->setText("3");
        // The confirm button and Return in a field both confirm, each replacing the tags with the
        // fields' current trimmed text.
        c.inspectorPanel->confirmButton->click();
        QCOMPARE(c.metaDataDict(), (Tags{{RQMetadataTrack, "3"}}));
        c.trackField->setText("4");
        QTest::keyClick(c.trackField, Qt::Key_Return);
        QCOMPARE(c.metaDataDict(), (Tags{{RQMetadataTrack, "4"}}));
    }

    // What the editor shows at the start of a run is what the export writes:
    // the remembered tags are in effect as if confirmed.
    void aNewRunStartsWithTheStoredTags()
    {
        // Mixed stored content: "  " trims to nothing and is dropped, the number 42 is not text
        // and is skipped, the unknown key is ignored, and " Jazz\t" is trimmed only in the tags.
        Settings::standard().setObject(QVariantMap{{RQMetadataAuthor, "Remembered"},
                                                   {RQMetadataGenre, " Jazz\t"},
                                                   {RQMetadataTitle, "  "},
                                                   {RQMetadataAlbum, QVariant(42)},
                                                   {"RQSomethingElse", "x"}},
                                       RQMetadata);
        InspectorController c;
        // The constructor loads the stored tags before any panel exists.
        QCOMPARE(c.metaDataDict(), (Tags{{RQMetadataAuthor, "Remembered"}, {RQMetadataGenre, "Jazz"}}));
        c.loadPanel(nullptr);
        QCOMPARE(c.authorField->text(), "Remembered");
        // The field shows the stored text untrimmed, while the tags hold "Jazz".
        QCOMPARE(c.genreField->text(), " Jazz\t");
        QCOMPARE(c.albumField->text(), "");

        c.copyrightField->setText("typed");
        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        QTRY_VERIFY(!indicatorRuns(c));
        QCOMPARE(c.authorField->text(), "Remembered");
        QCOMPARE(c.copyrightField->text(), "typed");
        // A retrieveInfo pre-fill changes fields only, never the tags in effect.
        QCOMPARE(c.metaDataDict(), (Tags{{RQMetadataAuthor, "Remembered"}, {RQMetadataGenre, "Jazz"}}));
    }

    // A selection change pre-fills the fields again, but never one that the
    // user has edited and not yet confirmed.
    void typingSurvivesASelectionChange()
    {
        Settings::standard().setObject(
            asVariantMap(Tags{{RQMetadataAuthor, "Ann"}, {RQMetadataGenre, "Jazz"}, {RQMetadataComments, "Kept"}}),
            RQMetadata);
        InspectorController c;
        c.loadPanel(nullptr);
        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        QTRY_VERIFY(!indicatorRuns(c));

        // Added to a stored value, a stored value cleared, a new one typed.
        c.authorField->end(false);
        QTest::keyClicks(c.authorField, "e");
        c.genreField->selectAll();
        // Clearing a stored value is an edit too, so the pre-fill must not bring "Jazz" back.
        QTest::keyClick(c.genreField, Qt::Key_Backspace);
        QTest::keyClicks(c.titleField, "Trip");
        c.retrieveInfo(itemFor(Fixtures::videoOnlyClip()));
        QTRY_VERIFY(!indicatorRuns(c));
        QCOMPARE(c.authorField->text(), "Anne");
        QCOMPARE(c.genreField->text(), "");
        QCOMPARE(c.titleField->text(), "Trip");
        // Comments was not edited, so the pre-fill may set it again from its stored value.
        QCOMPARE(c.commentsField->text(), "Kept");
        // Unconfirmed edits leave the tags in effect unchanged.
        QCOMPARE(c.metaDataDict(),
                 (Tags{{RQMetadataAuthor, "Ann"}, {RQMetadataGenre, "Jazz"}, {RQMetadataComments, "Kept"}}));

        c.finishEditingMetadata();
        // On confirm, genre is now empty and drops out, the edited author and the new title are
        // taken, and comments stays.
        const Tags confirmed{{RQMetadataAuthor, "Anne"}, {RQMetadataTitle, "Trip"}, {RQMetadataComments, "Kept"}};
        QCOMPARE(c.metaDataDict(), confirmed);
        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        QTRY_VERIFY(!indicatorRuns(c));
        // After confirming, the edits are what is stored, so a new selection's pre-fill shows them
        // unchanged.
        QCOMPARE(c.authorField->text(), "Anne");
        QCOMPARE(c.genreField->text(), "");
        QCOMPARE(c.metaDataDict(), confirmed);
    }

    void storedValuesOfTheWrongKindAreSkipped()
    {
        // A stored 42.5 is not text, so the author key is skipped while title still pre-fills.
        QVariantMap stored{{RQMetadataAuthor, QVariant(42.5)}, {RQMetadataTitle, "Ok"}, {"RQSomethingElse", "x"}};
        Settings::standard().setObject(stored, RQMetadata);
        InspectorController c;
        c.loadPanel(nullptr);
        c.authorField->setText("typed");
        c.fillMetadataFields();
        QCOMPARE(c.authorField->text(), "typed");
        QCOMPARE(c.titleField->text(), "Ok");

        // When the stored value is not a dictionary at all, the pre-fill changes nothing.
        Settings::standard().setObject("not a dictionary", RQMetadata);
        c.fillMetadataFields();
        QCOMPARE(c.titleField->text(), "Ok");
    }

    // ---- analysis and tables ----

    void tablesOfARealFile()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        // The name holds &, <…> and "%@" to check escaping and that a place marker inside a value
        // is not filled.
        const RQObjectPtr item = itemFor(Fixtures::makeClip("Tom & Jerry <final> 100%@.mp4", 160, 90, 1.0));
        QVERIFY(!item->path().isEmpty());
        c.retrieveInfo(item);
        // The General table shows at once.
        QCOMPARE(values(c.model->general()),
                 (QStringList{"Tom & Jerry <final> 100%@.mp4", item->sizeAttribute(), "00:00:01", "160 x 90"}));
        QVERIFY(indicatorRuns(c));
        QTRY_VERIFY(!indicatorRuns(c));

        // Each field in its own row: format, aspect ratio, bit rate, frame rate, language.
        const QStringList video = values(c.model->video());
        QCOMPARE(video.size(), 5);
        QCOMPARE(video.at(0), "AVC");
        // A 160 by 90 frame gives the aspect ratio 16:9.
        QCOMPARE(video.at(1), "16:9");
        QVERIFY2(video.at(2).endsWith("b/s"), qPrintable(video.at(2)));
        QVERIFY2(video.at(3).endsWith("FPS"), qPrintable(video.at(3)));
        // This clip has no language, which shows as an empty value, not "(null)".
        QCOMPARE(video.at(4), "");
        // Format, channels, bit rate, sampling rate, language.
        const QStringList audio = values(c.model->audio());
        QCOMPARE(audio.size(), 5);
        QCOMPARE(audio.at(0), "AAC");
        QVERIFY2(audio.at(1).contains("channel"), qPrintable(audio.at(1)));
        QVERIFY2(audio.at(2).endsWith("b/s"), qPrintable(audio.at(2)));
        QCOMPARE(audio.at(3), "44.1 kHz");
        QCOMPARE(audio.at(4), "");
        QVERIFY(!c.model->general().toPlainText().contains("(null)"));

        // The panel shows the three tables.
        QVERIFY(c.inspectorPanel->generalView->plainText().contains("Tom & Jerry <final> 100%@.mp4"));
        QVERIFY(c.inspectorPanel->videoView->plainText().contains("AVC"));
        QVERIFY(c.inspectorPanel->audioView->plainText().contains("AAC"));
    }

    void videoOnlyFileShowsAnEmptyAudioTable()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        c.retrieveInfo(itemFor(Fixtures::videoOnlyClip()));
        QTRY_VERIFY(!indicatorRuns(c));
        // With no audio stream, all five values are empty but the title and labels stay.
        QCOMPARE(values(c.model->audio()), QStringList(5, QString()));
        const QString audio = c.model->audio().toPlainText();
        for (const char *label : {"Audio", "Format:", "Channels:", "Bit Rate:", "Sampling Rate:", "Language:"})
            QVERIFY2(audio.contains(label), label);
        QCOMPARE(values(c.model->video()).value(0), "AVC");
    }

    // A file that cannot be analysed shows no other file's details.
    void failedOpenEmptiesTheTables_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("deleted after queueing") << QDir(Fixtures::directory()).filePath("gone.mov");
        QTest::newRow("not a video") << Fixtures::notAVideo();
    }

    void failedOpenEmptiesTheTables()
    {
        QFETCH(QString, path);
        InspectorController c;
        c.loadPanel(nullptr);
        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        QTRY_VERIFY(!indicatorRuns(c));
        QCOMPARE(values(c.model->video()).value(0), "AVC");
        QCOMPARE(values(c.model->audio()).value(0), "AAC");

        c.retrieveInfo(itemFor(path));
        // The General table shows the file name even when the analysis then fails.
        QCOMPARE(values(c.model->general()).value(0), QFileInfo(path).fileName());
        QTRY_VERIFY(!indicatorRuns(c));
        // The earlier clip's AVC and AAC values are cleared, not left over.
        QCOMPARE(values(c.model->video()), QStringList(5, QString()));
        QCOMPARE(values(c.model->audio()), QStringList(5, QString()));
        QVERIFY(c.model->video().toPlainText().contains("Aspect Ratio:"));
        QVERIFY(c.model->audio().toPlainText().contains("Sampling Rate:"));
    }

    void noItemOrNoPathOpensNothing()
    {
        Settings::standard().setObject(asVariantMap(Tags{{RQMetadataAlbum, "Stored"}}), RQMetadata);
        InspectorController c;
        c.loadPanel(nullptr);
        c.retrieveInfo(nullptr);
        // With no item, each general value is missing and shows "(null)".
        QCOMPARE(values(c.model->general()), QStringList(4, "(null)"));
        QTRY_VERIFY(!indicatorRuns(c));
        QCOMPARE(c.albumField->text(), "Stored"); // the pre-fill still happens
        QCOMPARE(values(c.model->video()), QStringList(5, QString()));
        QCOMPARE(values(c.model->audio()), QStringList(5, QString()));

        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        QTRY_VERIFY(!indicatorRuns(c));
        c.albumField->setText("typed");
        // An item with no path still pre-fills, resetting album to "Stored", and empties the
        // analysis tables.
        c.retrieveInfo(std::make_shared<RQObject>());
        QTRY_VERIFY(!indicatorRuns(c));
        QCOMPARE(c.albumField->text(), "Stored");
        QCOMPARE(values(c.model->video()), QStringList(5, QString()));
    }

    // The first of two requests made before it starts is cancelled: it
    // neither pre-fills nor sets tables nor reports its end.
    void secondRequestCancelsTheFirst()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        const QString first = Fixtures::makeClip("first.mp4", 160, 90, 1.0);
        const RQObjectPtr second = std::make_shared<RQObject>(); // no path: nothing to open
        std::atomic<int> started{0};
        // The hook runs on the worker thread before the analysis, hence the atomic counter. The
        // first request spins until retrieveInfo for the second cancels it.
        c.analysisWillStart = [&](const InfoLoadOperation &op) {
            ++started;
            // Held back until a newer request supersedes it.
            if (op.filename() == first) {
                while (!op.isCancelled())
                    QThread::yieldCurrentThread();
            }
        };
        c.retrieveInfo(itemFor(first));
        c.retrieveInfo(second);
        QTRY_VERIFY(!indicatorRuns(c));
        // Delivers any hand-offs the worker posted to this thread before the tables are read.
        QCoreApplication::sendPostedEvents();
        // Only the second request's tables: it had nothing to analyse.
        QCOMPARE(values(c.model->video()), QStringList(5, QString()));
        QCOMPARE(values(c.model->audio()), QStringList(5, QString()));
        // A pathless item gives an empty name rather than "(null)", unlike no item at all.
        QCOMPARE(values(c.model->general()).value(0), "");
        // The first operation may be cancelled before it ever starts, so fewer than two starts are
        // allowed.
        QVERIFY(started <= 2);
    }

    // A cancelled operation that comes to run does nothing at all.
    void cancelledOperationDoesNothing_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled") << true;
        QTest::newRow("not cancelled") << false;
    }

    void cancelledOperationDoesNothing()
    {
        QFETCH(bool, cancelled);
        Settings::standard().setObject(asVariantMap(Tags{{RQMetadataAuthor, "Stored"}}), RQMetadata);
        InspectorController c;
        c.loadPanel(nullptr);
        c.retrieveInfo(nullptr);
        // Lets the nullptr request end and apply its hand-offs first, so only the manual run below
        // can change anything.
        c.queue->waitForDone();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!indicatorRuns(c));
        c.authorField->setText("typed");
        // Starts the indicator again as if a request were still pending.
        c.showProgressIndicator(true);

        // Run on this thread as the analysis queued last.
        InfoLoadOperation operation(&c, Fixtures::plainClip(), c.lastAnalysis());
        operation.setAutoDelete(false);
        if (cancelled)
            operation.cancel();
        operation.run();
        QCoreApplication::sendPostedEvents();
        // Cancelled: no table, no pre-fill, and the indicator keeps running. Not cancelled: AVC is
        // shown, author is reset to "Stored" and the indicator stops.
        QCOMPARE(values(c.model->video()).value(0), cancelled ? "" : "AVC");
        QCOMPARE(c.authorField->text(), cancelled ? "typed" : "Stored");
        QCOMPARE(indicatorRuns(c), cancelled);
    }

    // An analysis that ended before a newer request has its hand-offs still
    // queued: they do nothing, and the new indicator keeps running.
    void supersededAnalysisAppliesNothing()
    {
        Settings::standard().setObject(asVariantMap(Tags{{RQMetadataAuthor, "Stored"}}), RQMetadata);
        InspectorController c;
        c.loadPanel(nullptr);
        const QString wide = Fixtures::makeClip("wide.mp4", 160, 90, 1.0);
        const QString square = Fixtures::makeClip("four-three.mp4", 120, 90, 1.0, false);
        QSemaphore gate;
        c.analysisWillStart = [&](const InfoLoadOperation &op) {
            // Holds the second analysis (for up to 20 s) so the first one's stale hand-offs are
            // delivered while it is pending.
            if (op.filename() == square)
                gate.tryAcquire(1, 20000);
        };

        c.retrieveInfo(itemFor(wide));
        c.queue->waitForDone(); // ended; its hand-offs wait for this thread
        c.authorField->setText("typed");
        c.retrieveInfo(itemFor(square));
        // Delivers the wide clip's queued hand-offs while the square one is newer; none of them
        // may set a table, pre-fill or stop the indicator.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(indicatorRuns(c));
        QVERIFY(c.model->video().isEmpty());
        QCOMPARE(c.authorField->text(), "typed");
        QCOMPARE(values(c.model->general()).value(0), "four-three.mp4");

        // Freed, the newer analysis applies its table, pre-fill and end.
        gate.release();
        QTRY_VERIFY(!indicatorRuns(c));
        QCOMPARE(values(c.model->video()).value(1), "4:3");
        QCOMPARE(values(c.model->audio()), QStringList(5, QString()));
        QCOMPARE(c.authorField->text(), "Stored");
    }

    void closingThePanelWhileAnalysingStillSetsTheTables()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        QSemaphore gate;
        // Holds the analysis until after the panel has been closed.
        c.analysisWillStart = [&](const InfoLoadOperation &) { gate.tryAcquire(1, 20000); };
        c.retrieveInfo(itemFor(Fixtures::plainClip()));
        c.inspectorPanel->close();
        QVERIFY(c.isClosed());
        gate.release();
        // Results still reach the model and the indicator hides, but the panel is not reopened.
        QTRY_VERIFY(!c.model->video().isEmpty());
        QTRY_VERIFY(c.progressIndicator->isHidden());
        QVERIFY(c.isClosed());
        QVERIFY(!c.inspectorPanel->isVisible());
    }

    void teardownWaitsForTheRunningAnalysis()
    {
        // Built on the heap so it can be deleted while its analysis is running.
        auto *c = new InspectorController;
        c->loadPanel(nullptr);
        std::atomic<bool> entered{false};
        std::atomic<bool> finished{false};
        c->analysisWillStart = [&](const InfoLoadOperation &op) {
            entered = true;
            // The spin ends only when the operation is cancelled, so deleting the controller must
            // cancel it.
            while (!op.isCancelled())
                QThread::yieldCurrentThread();
            // Still busy for a moment after the teardown has begun.
            QThread::msleep(50);
            finished = true;
        };
        c->retrieveInfo(itemFor(Fixtures::plainClip()));
        QTRY_VERIFY(entered);
        delete c;
        // The destructor waited for the operation to finish before returning.
        QVERIFY(finished);
        // Hand-offs queued for the controller are dropped with it.
        QCoreApplication::processEvents();
    }

    void manySelectionsInARow()
    {
        InspectorController c;
        c.loadPanel(nullptr);
        const QList<RQObjectPtr> items{itemFor(Fixtures::plainClip()), itemFor(Fixtures::videoOnlyClip()),
                                       itemFor(Fixtures::notAVideo()), itemFor(Fixtures::rotatedClip())};
        // Twenty requests in a row, each superseding the one before; only the last item's results
        // may show.
        for (int round = 0; round < 5; ++round) {
            for (const RQObjectPtr &item : items)
                c.retrieveInfo(item);
        }
        QTRY_VERIFY(!indicatorRuns(c));
        // The last item queued (rotated.mp4) fills all three tables.
        QCOMPARE(values(c.model->general()).value(0), "rotated.mp4");
        QCOMPARE(values(c.model->video()).value(0), "AVC");
        QCOMPARE(values(c.model->audio()).value(0), "AAC");
    }
};

RQ_TEST_MAIN(TestInspectorController)
#include "tst_inspectorcontroller.moc"
