/*
 * Runs AppController's batch export end to end inside a Harness. The Harness builds the export
 * interface, answers the save panel and the existing-outputs question through responders, and
 * counts the finished signals, messages and sounds. Real ffmpeg runs on small fixture clips. Shell
 * scripts set as ffmpegPath hold, fail or copy, so progress, cancelling, failures and quitting can
 * be checked at a chosen moment. Results are read from exportResults(), and the output folder's
 * listing is compared exactly, so any leftover hidden or partial file fails the test.
 */
#include "common/Fixtures.h"
#include "common/MessageLines.h"
#include "common/TestFiles.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/ExportBatch.h"
#include "core/ExportConstants.h"
#include "core/ExportInterface.h"
#include "core/ExportOptionButton.h"
#include "core/String+Extensions.h"
#include "core/TaskWrapper.h"
#include "mediainfo/InspectorController.h"
#include "platform/MessageSheet.h"
#include "platform/PathExtensions.h"
#include "platform/Settings.h"
#include "platform/SoundPlayer.h"
#include "watermark/WatermarkController.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>

using Fixtures::smallClip;

namespace {

class TestInspector : public InspectorController
{
public:
    // Replaces the inspector's metadata directly, so the export reads exactly these tags.
    void setTags(const QMap<QString, QString> &tags) { m_metaDataDict = tags; }
};

class TestWatermark : public WatermarkController
{
public:
    // Sets the watermark option without going through the watermark's own interface.
    void setOption(WatermarkOption option) { m_option = option; }
};

// Stands in for the watermark group: writes a PNG for each item, or fails
// the items named in failFor before ffmpeg starts.
class TestController : public AppController
{
public:
    QStringList pngs;
    QStringList failFor;

    // Writes a small file at a new temporary path for every item, including one that fails, and
    // records it in pngs so tests can check that each is removed. An item in failFor gets the
    // failure text and no arguments. Every other item gets the pass-through video filter "null"
    // and the output path.
    QStringList watermarkArgumentsForItem(const RQObjectPtr &item, QString *failure) override
    {
        // Stored in tempFileName, the path quittingStopsTheBatch reads for the running item.
        tempFileName = StringExtensions::tempFilePath();
        QFile png(tempFileName);
        png.open(QIODevice::WriteOnly);
        png.write("png");
        png.close();
        pngs << tempFileName;
        if (failFor.contains(item->path())) {
            *failure = QStringLiteral("could not render");
            return {};
        }
        return {QStringLiteral("-vf"), QStringLiteral("null"), outputFilePath};
    }
};

// A stand-in for ffmpeg that writes a partial output, reports half a second
// done, and then waits until the test lets it go (release()) or it is
// stopped. It leaves its process id in <input's name>.pid beside itself.
QString fakeFfmpeg(const QString &dir)
{
    // The script is written once per folder and reused by later exports that use the same folder.
    const QString path = QDir(dir).filePath(QStringLiteral("fake-ffmpeg"));
    if (QFileInfo::exists(path))
        return path;
    // Arguments arrive as -y -i <input> ... <output>, so $3 is the input and the loop leaves the
    // last argument in $last. The files it leaves are named from the input's base name, which lets
    // a test hold or check each item apart. A call whose first argument is -hide_banner ends at
    // once with success and writes nothing.
    return TestFiles::script(dir, QStringLiteral("fake-ffmpeg"),
                             QStringLiteral("[ \"$1\" = \"-hide_banner\" ] && exit 0\n"
                                            "here=$(dirname \"$0\"); in=$(basename \"$3\")\n"
                                            "for last; do :; done\n"
                                            "echo $$ > \"$here/$in.pid\"\n"
                                            "printf 'partial' > \"$last\"\n"
                                            "printf 'frame=1 fps=0 q=0 size=1kB time=00:00:00.50 bitrate=1.0kbits/s\\r' >&2\n"
                                            "while [ ! -e \"$here/$in.go\" ]; do sleep 0.02; done\n"
                                            "printf 'done' > \"$last\""));
}

// Lets the stand-in go on with the item of that input's name.
void release(const QString &toolsDir, const QString &inputName)
{
    // The empty <input>.go file is what the script's polling loop waits for before it writes
    // "done".
    QFile(QDir(toolsDir).filePath(inputName + QStringLiteral(".go"))).open(QIODevice::WriteOnly);
}

QString pidFile(const QString &toolsDir, const QString &inputName)
{
    return QDir(toolsDir).filePath(inputName + QStringLiteral(".pid"));
}

// Whether the process whose id the stand-in wrote to pidFile is running.
bool processExists(const QString &pidFile)
{
    // A missing pid file reads as empty, which gives 0, and TestFiles::processExists treats 0 as
    // not running.
    return TestFiles::processExists(TestFiles::text(pidFile).trimmed().toLongLong());
}

// One export setup per test: a window, a controller wired to the test inspector and watermark, a
// temporary output folder, and signal spies. Members are built in declaration order, so the spies
// already exist when the constructor builds the interface.
struct Harness
{
    QMainWindow window;
    TestController controller;
    TestInspector inspector;
    TestWatermark watermark;
    QTemporaryDir out;
    QStringList proposals;
    // One entry per save panel shown: whether it held the savePanelMessage label.
    QList<bool> messageShown;
    QString answerName; // empty: the proposed name
    AppController::ExistingOutputsAnswer existingAnswer = AppController::ExistingOutputsAnswer::Replace;
    // Each list of existing outputs the controller asked about, in order.
    QList<QStringList> existingAsked;
    QSignalSpy finished{&controller, &AppController::exportBatchFinished};
    QSignalSpy messages{&controller, &AppController::exportMessageShown};
    // SoundPlayer::standard() is shared by the whole process, but this spy counts only the sounds
    // played while this Harness exists.
    QSignalSpy sounds{&SoundPlayer::standard(), &SoundPlayer::soundPlayed};

    Harness()
    {
        ExportInterface::build(&controller, &window);
        controller.parentWindow = &window;
        controller.inspectorController = &inspector;
        controller.watermarkController = &watermark;
        // Records each proposed name and answers with a path in out made of the chosen name plus
        // ".ext". The controller puts its own extension in place of that one, so "one(converted)"
        // ends up as one(converted).mov.
        controller.savePanelResponder = [this](QFileDialog &panel, const QString &proposed) {
            proposals << proposed;
            messageShown << (panel.findChild<QLabel *>(QStringLiteral("savePanelMessage")) != nullptr);
            return QDir(out.path()).filePath((answerName.isEmpty() ? proposed : answerName) + QStringLiteral(".ext"));
        };
        // Answers the existing-outputs question without showing it, with existingAnswer, which is
        // Replace unless a test changes it.
        controller.existingOutputsResponder = [this](const QStringList &existing) {
            existingAsked << existing;
            return existingAnswer;
        };
        window.show();
    }

    void queue(const QStringList &paths) { TestItems::queue(*controller.inputFileArrayController, paths); }

    // Exports the clips with the stand-in ffmpeg (made in toolsDir), which
    // holds each item until it is released.
    void exportHeld(const QString &toolsDir, const QStringList &paths)
    {
        // Sets the script as ffmpeg for this controller only, then queues and starts the export.
        controller.ffmpegPath = fakeFfmpeg(toolsDir);
        queue(paths);
        controller.exportVideo();
    }

    QString output(const QString &name) const { return QDir(out.path()).filePath(name); }

    // The end-of-batch message is found among the window's children by its object name
    // "exportMessage"; null when none is there.
    QMessageBox *visibleMessage() const { return window.findChild<QMessageBox *>(QStringLiteral("exportMessage")); }
};

} // namespace

// The batch export driver end to end, with the real ffmpeg on tiny clips
// (and a stand-in ffmpeg where a process must be held still).
class TestExportBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sounds go to the audio output named "null"; tests count them through soundPlayed.
        SoundPlayer::standard().setAudioOutput(QStringLiteral("null"));
        // Stops the whole run early when the fixture clip cannot be made.
        QVERIFY(!smallClip(QStringLiteral("one.mp4")).isEmpty());
    }

    void everyFormatExports_data()
    {
        QTest::addColumn<qint64>("option");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QSize>("size");  // the source's
        QTest::addColumn<QSize>("output"); // the output's: even where the encoder needs it
        // evenOnly marks formats whose encoder needs even dimensions. There a 321x181 source comes
        // out as 320x180, while avi, mpg and webm keep 321x181.
        const struct {
            qint64 option;
            const char *extension;
            const char *container;
            bool evenOnly;
        } formats[] = {{0, "mov", "mov,mp4", true}, {1, "avi", "avi", false},   {2, "mp4", "mov,mp4", true},
                       {3, "flv", "flv", true},     {4, "mkv", "matroska", true}, {5, "m4v", "mov,mp4", true},
                       {6, "mpg", "mpeg", false},   {7, "wmv", "asf", true},     {8, "webm", "webm", false}};
        for (const auto &f : formats) {
            // Each format runs twice: once on the 160x90 fixture and once on an odd-sized clip.
            QTest::addRow("%s", f.extension) << f.option << f.extension << f.container << QSize(160, 90) << QSize(160, 90);
            QTest::addRow("%s, 321x181", f.extension) << f.option << f.extension << f.container << QSize(321, 181)
                                                      << (f.evenOnly ? QSize(320, 180) : QSize(321, 181));
        }
    }

    void everyFormatExports()
    {
        QFETCH(qint64, option);
        QFETCH(QString, extension);
        QFETCH(QString, container);
        QFETCH(QSize, size);
        QFETCH(QSize, output);
        Harness h;
        // Only the odd size needs a clip of its own, encoded here as mpeg4 in mkv.
        const QString source = size == QSize(160, 90) ? smallClip(QStringLiteral("one.mp4"))
                                                      : Fixtures::makeEncodedClip(QStringLiteral("one odd.mkv"), size,
                                                                                  {"-c:v", "mpeg4"});
        QVERIFY(!source.isEmpty());
        h.queue({source});
        h.controller.setExportOption(option);
        h.controller.exportVideo();
        QVERIFY(h.controller.isExporting());
        // Up to 60 s for real ffmpeg to finish the single item.
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);

        // The output name is the source's base name, then "(converted)", then the format's
        // extension, in the folder the panel answered.
        const QString path = h.output(PathExtensions::baseName(source) + QStringLiteral("(converted).") + extension);
        QCOMPARE(h.controller.exportResults().size(), 1);
        const auto &result = h.controller.exportResults().first();
        QVERIFY2(result.status == AppController::ExportResult::Succeeded, qPrintable(result.error));
        QCOMPARE(result.outputPath, path);
        // ffprobe reads back the output's width and height.
        QCOMPARE(QSize(Fixtures::probe(path, QStringLiteral("width")).toInt(), Fixtures::probe(path, QStringLiteral("height")).toInt()),
                 output);
        QVERIFY(!result.arguments.contains(QStringLiteral("libfaac"))); // this ffmpeg has none
        // The container ffprobe names has to contain the expected one, for example "mov,mp4" for
        // mov, mp4 and m4v.
        QVERIFY(Fixtures::probe(path, QStringLiteral("format=format_name")).contains(container));
        const double duration = Fixtures::probe(path, QStringLiteral("format=duration")).toDouble();
        // The source is a one-second clip; the range from 0.8 s to 1.3 s allows for each
        // container's rounding of the duration.
        QVERIFY2(duration > 0.8 && duration < 1.3, qPrintable(QString::number(duration)));
        // A clean one-item batch plays one sound and shows no message.
        QCOMPARE(h.sounds.count(), 1);
        QCOMPARE(h.messages.count(), 0);
    }

    void argumentsAndMetadata()
    {
        Harness h;
        h.queue({smallClip(QStringLiteral("one.mp4"))});
        // Quotes, a colon, a semicolon and "$(...)" have to reach ffmpeg as plain argument text,
        // with nothing expanded by a shell.
        h.inspector.setTags({{RQMetadataAuthor, QStringLiteral("Ann Lee")},
                             {RQMetadataTitle, QStringLiteral("Trip: \"day 1\"")},
                             {RQMetadataComments, QString::fromUtf8("caf\xc3\xa9; $(rm -rf x)")}});
        // Option 2 is mp4, whose encoder arguments are listed below.
        h.controller.setExportOption(2);
        h.controller.exportVideo();
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);

        const QString output = h.output(QStringLiteral("one(converted).mp4"));
        QStringList expected{h.controller.ffmpegPath, "-y", "-i", smallClip(QStringLiteral("one.mp4"))};
        expected << QStringList{"-vcodec", "libx264", "-vprofile", "high", "-preset", "slow", "-crf", "18",
                                "-threads", "0", "-acodec", "aac", "-ab", "128k", "-ar", "44100", "-strict",
                                "experimental"};
        // The author goes out twice, as author and as artist. The metadata comes after the codec
        // arguments and before the video filter and the output path.
        expected << "-metadata" << "author=Ann Lee" << "-metadata" << "artist=Ann Lee"
                 << "-metadata" << "title=Trip: \"day 1\"" << "-metadata"
                 << QString::fromUtf8("comment=caf\xc3\xa9; $(rm -rf x)") << "-vf" << "format=yuv420p";
        QStringList arguments = h.controller.exportResults().first().arguments;
        // ffmpeg writes a hidden file beside the output, which then takes its name.
        const QString written = arguments.takeLast();
        QCOMPARE(PathExtensions::deletingLastPathComponent(written), h.out.path());
        // The hidden file sits in the output folder, starts with a dot and the output's name, and
        // ends with ".mp4".
        QVERIFY2(PathExtensions::lastPathComponent(written).startsWith(QLatin1String(".one(converted).")) && written.endsWith(QLatin1String(".mp4")),
                 qPrintable(written));
        QCOMPARE(arguments, expected);
        // Read back from the finished file, the tags are exactly as given, with nothing expanded.
        QCOMPARE(Fixtures::probe(output, QStringLiteral("format_tags=artist")), QStringLiteral("Ann Lee"));
        QCOMPARE(Fixtures::probe(output, QStringLiteral("format_tags=title")), QStringLiteral("Trip: \"day 1\""));
        QCOMPARE(Fixtures::probe(output, QStringLiteral("format_tags=comment")),
                 QString::fromUtf8("caf\xc3\xa9; $(rm -rf x)"));
    }

    // The eight tags of the editor, remembered from an earlier run, reach
    // every format that can carry them, read back with ffprobe. Author is
    // written as both author and artist; formats keep what they can.
    void tagsReachEveryFormat_data()
    {
        QTest::addColumn<qint64>("option");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("kept"); // tag names read back; "" : none

        const QStringList all{"author", "artist", "copyright", "title", "description", "album", "track", "genre",
                              "comment"};
        // The author tag is left out of the MPEG-4 rows.
        QStringList noAuthor = all;
        noAuthor.removeOne("author"); // MPEG-4 keeps the author as the artist
        QTest::newRow("mov") << qint64(0) << "mov" << all;
        // AVI: no description; the album is its product field.
        QTest::newRow("avi") << qint64(1) << "avi"
                             << QStringList{"artist", "copyright", "title", "product", "track", "genre", "comment"};
        QTest::newRow("mp4") << qint64(2) << "mp4" << noAuthor;
        QTest::newRow("flv") << qint64(3) << "flv" << all;
        QTest::newRow("mkv") << qint64(4) << "mkv" << all;
        QTest::newRow("m4v") << qint64(5) << "m4v" << noAuthor;
        QTest::newRow("mpg") << qint64(6) << "mpg" << QStringList{};
        // Windows Media has one description field: the description takes it.
        QTest::newRow("wmv") << qint64(7) << "wmv"
                             << QStringList{"artist", "copyright", "title", "album", "track", "genre", "comment"};
        QTest::newRow("webm") << qint64(8) << "webm" << all;
    }

    void tagsReachEveryFormat()
    {
        QFETCH(qint64, option);
        QFETCH(QString, extension);
        QFETCH(QStringList, kept);

        const QMap<QString, QString> typed{{RQMetadataAuthor, QStringLiteral("Ann Lee")},
                                           {RQMetadataCopyright, QString::fromUtf8("\xc2\xa9 2024 Ann Lee")},
                                           {RQMetadataTitle, QStringLiteral("Trip: \"day 1\"")},
                                           {RQMetadataDescription, QStringLiteral("Sea, sun = fun")},
                                           {RQMetadataAlbum, QStringLiteral("Holidays [2024]")},
                                           {RQMetadataTrack, QStringLiteral("3/12")},
                                           {RQMetadataGenre, QStringLiteral("Drama")},
                                           {RQMetadataComments, QString::fromUtf8("caf\xc3\xa9; $(x)")}};
        // Confirmed in an earlier run: in effect from the start of this one.
        QVariantMap stored;
        // Stored as a QVariantMap under RQMetadata in the private settings before the Harness is
        // built.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            stored.insert(it.key(), it.value());
        Settings::standard().setObject(stored, RQMetadata);
        // Removed when the test ends, passed or failed, so later tests start without tags.
        const auto forget = qScopeGuard([] { Settings::standard().removeObject(RQMetadata); });

        Harness h;
        // The inspector built by the Harness already holds the stored tags before anything is
        // exported.
        QCOMPARE(h.inspector.metaDataDict(), typed);
        h.queue({smallClip(QStringLiteral("one.mp4"))});
        h.controller.setExportOption(option);
        h.controller.exportVideo();
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);
        const auto &result = h.controller.exportResults().first();
        QVERIFY2(result.status == AppController::ExportResult::Succeeded, qPrintable(result.error));

        const QMap<QString, QString> expectedValue{
            {"author", typed.value(RQMetadataAuthor)},   {"artist", typed.value(RQMetadataAuthor)},
            {"copyright", typed.value(RQMetadataCopyright)}, {"title", typed.value(RQMetadataTitle)},
            {"description", typed.value(RQMetadataDescription)}, {"album", typed.value(RQMetadataAlbum)},
            {"product", typed.value(RQMetadataAlbum)},   {"track", typed.value(RQMetadataTrack)},
            {"genre", typed.value(RQMetadataGenre)},     {"comment", typed.value(RQMetadataComments)}};
        QMap<QString, QString> expected;
        // Each kept name takes its value from expectedValue; for example, avi's "product" gets the
        // album and "artist" gets the author.
        for (const QString &name : kept)
            expected.insert(name, expectedValue.value(name));
        // In wmv the comment tag holds the description's value instead of the comments' value.
        if (extension == QLatin1String("wmv"))
            expected.insert("comment", typed.value(RQMetadataDescription));

        // What the container says of itself and of its writer is no tag of ours.
        QMap<QString, QString> tags = Fixtures::formatTags(result.outputPath);
        // Tags the container writes about itself are removed before comparing.
        for (const char *own : {"major_brand", "minor_version", "compatible_brands", "encoder", "software"})
            tags.remove(QLatin1String(own));
        QCOMPARE(tags, expected);
    }

    void savePanelProposals()
    {
        Harness h;
        h.queue({smallClip(QStringLiteral("one.mp4"))});
        QString title;
        bool hasAccessory = false;
        // This responder refuses the panel by returning an empty path, after recording the panel's
        // title, whether it holds an ExportOptionButton, and whether it shows the message label.
        h.controller.savePanelResponder = [&](QFileDialog &panel, const QString &proposed) {
            h.proposals << proposed;
            title = panel.windowTitle();
            hasAccessory = panel.findChild<ExportOptionButton *>() != nullptr;
            h.messageShown << (panel.findChild<QLabel *>(QStringLiteral("savePanelMessage")) != nullptr);
            return QString(); // not confirmed
        };
        h.controller.exportVideo();
        // A single item proposes its own base name followed by "(converted)", and the panel shows
        // no message label.
        QCOMPARE(h.proposals, QStringList{"one(converted)"});
        QCOMPARE(h.messageShown, QList<bool>{false});
        QCOMPARE(title, SAVE_PANEL_TITLE);
        QVERIFY(hasAccessory);
        QVERIFY(!h.controller.isExporting());
        // The accessory view is back where it lives between exports.
        QCOMPARE(h.controller.exportView->parentWidget(), &h.window);
        QVERIFY(!h.controller.exportView->isVisible());

        h.watermark.setOption(WatermarkOptionText);
        h.controller.exportVideo();
        // With a text watermark the proposal ends in "(watermarked)" instead.
        QCOMPARE(h.proposals.last(), QStringLiteral("one(watermarked)"));

        h.watermark.setOption(WatermarkOptionNone);
        h.queue({smallClip(QStringLiteral("one.mp4")), smallClip(QStringLiteral("two.mp4"))});
        h.controller.exportVideo();
        // With two items the proposal is "Filename(converted)", and the panel now shows the
        // message label.
        QCOMPARE(h.proposals.last(), QStringLiteral("Filename(converted)"));
        QCOMPARE(h.messageShown.last(), true);
        QVERIFY(!h.controller.isExporting());
    }

    void batchOfSeveral()
    {
        Harness h;
        h.queue({smallClip(QStringLiteral("one.mp4")), smallClip(QStringLiteral("two.mp4"))});
        // The answer "Filename-small" works as a pattern: "Filename" is replaced by each item's
        // base name, which gives one-small.mov and two-small.mov. The ".final" extension is
        // dropped.
        h.controller.savePanelResponder = [&](QFileDialog &, const QString &) {
            return h.output(QStringLiteral("Filename-small.final"));
        };
        QList<quint64> indexes;
        // Records every change of the export index, to check their order.
        QObject::connect(&h.controller, &AppController::currentExportIndexChanged, &h.controller,
                         [&](quint64 index) { indexes << index; });
        h.controller.exportVideo();
        QCOMPARE(h.controller.outputFilename, QStringLiteral("Filename-small"));
        QCOMPARE(h.controller.outputFileDir, h.out.path());
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);
        QVERIFY(QFileInfo::exists(h.output(QStringLiteral("one-small.mov"))));
        QVERIFY(QFileInfo::exists(h.output(QStringLiteral("two-small.mov"))));
        // The recorded changes are 2, then 3, then 1, which is the resting value checked just
        // after.
        QCOMPARE(indexes, (QList<quint64>{2, 3, 1}));
        QCOMPARE(h.controller.currentFileIndex, 0u);
        QCOMPARE(h.controller.currentExportIndex(), 1u);
        QVERIFY(!h.controller.progressSheet->isVisible());
        // No task runs and no ExportBatch object remains once the batch has ended.
        QVERIFY(!h.controller.taskRunning && !h.controller.exportBatch());
        QCOMPARE(h.sounds.count(), 1);
        // The one sound played is the completion sound.
        QCOMPARE(h.sounds.first().first().toString(), COMPLETE_SOUND);
    }

    void failedItemIsReported()
    {
        Harness h;
        const QString bad = Fixtures::notAVideo();
        h.queue({smallClip(QStringLiteral("one.mp4")), bad, smallClip(QStringLiteral("two.mp4"))});
        // An older file in the failed item's place that ffmpeg never opens stays.
        QFile old(h.output(QStringLiteral("not-a-video(x).mov")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older");
        old.close();
        // With "Filename(x)" as the pattern, the failed item's output would be not-a-video(x).mov,
        // the name of the older file.
        h.answerName = QStringLiteral("Filename(x)");
        h.controller.exportVideo();
        // Exactly that older file is asked about, once, before anything runs; the Harness answers
        // Replace.
        QCOMPARE(h.existingAsked, QList<QStringList>{{old.fileName()}});
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);

        const auto &results = h.controller.exportResults();
        QCOMPARE(results.size(), 3);
        QCOMPARE(results.at(0).status, AppController::ExportResult::Succeeded);
        QCOMPARE(results.at(1).status, AppController::ExportResult::Failed);
        QCOMPARE(results.at(2).status, AppController::ExportResult::Succeeded);
        // The error holds ffmpeg's own reason for rejecting the input.
        QVERIFY2(results.at(1).error.contains(QLatin1String("Invalid data")), qPrintable(results.at(1).error));
        QVERIFY(QFileInfo::exists(h.output(QStringLiteral("two(x).mov"))));
        // Although the answer was Replace, the older file keeps its bytes, because the item
        // failed.
        QCOMPARE(TestFiles::text(old.fileName()), QStringLiteral("older"));

        QCOMPARE(h.messages.count(), 1);
        // The main text counts the failures against the batch, as in "1 of 3". The informative
        // text names the failed input followed by ": ".
        QVERIFY(h.messages.first().at(0).toString().contains(QLatin1String("1 of 3")));
        QVERIFY(h.messages.first().at(1).toString().contains(QLatin1String("not-a-video.mp4: ")));
        QVERIFY(h.visibleMessage() && h.visibleMessage()->isVisible());
        // A batch with a failure plays no sound.
        QCOMPARE(h.sounds.count(), 0);
    }

    // A failed item leaves no file of its own, and an earlier file of the
    // output's name exactly as it was, whether ffmpeg opened the output or not.
    void failedItemKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::addColumn<bool>("ffmpegWrites"); // a stand-in that writes part of the output, then fails
        QTest::newRow("no earlier file") << false << true;
        QTest::newRow("earlier file, ffmpeg never opens the output") << true << false;
        QTest::newRow("earlier file, overwritten then failed") << true << true;
    }

    void failedItemKeepsTheEarlierFile()
    {
        QFETCH(bool, earlierFile);
        QFETCH(bool, ffmpegWrites);
        QTemporaryDir tools;
        // This script writes "partial" to the output path it was given, then prints a disk-full
        // line on stderr and exits with code 1.
        const QString failing = TestFiles::script(tools.path(), QStringLiteral("failing-ffmpeg"),
                                                  QStringLiteral("[ \"$1\" = \"-hide_banner\" ] && exit 0\n"
                                                                 "for last; do :; done\nprintf 'partial' > \"$last\"\n"
                                                                 "echo 'Error while encoding: disk full' >&2\nexit 1"));

        Harness h;
        // Without the script, real ffmpeg gets a file that is not a video and fails before it
        // opens the output.
        const QString input = ffmpegWrites ? smallClip(QStringLiteral("one.mp4")) : Fixtures::notAVideo();
        const QString output = h.output(PathExtensions::baseName(input) + QStringLiteral("(converted).mov"));
        if (earlierFile) {
            QFile earlier(output);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        if (ffmpegWrites)
            h.controller.ffmpegPath = failing;
        h.existingAnswer = AppController::ExistingOutputsAnswer::Replace;
        h.queue({input});
        h.controller.exportVideo();
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);

        const auto &result = h.controller.exportResults().first();
        QCOMPARE(result.status, AppController::ExportResult::Failed);
        QVERIFY2(result.error.contains(ffmpegWrites ? QLatin1String("Error while encoding: disk full")
                                                    : QLatin1String("Invalid data found")),
                 qPrintable(result.error));
        // The script and real ffmpeg both exit with code 1 here.
        QCOMPARE(result.exitCode, 1);
        if (earlierFile) {
            QCOMPARE(TestFiles::text(output), QStringLiteral("earlier"));
            // Only the earlier file is listed: no hidden or partial file is left beside it.
            QCOMPARE(TestFiles::entries(h.out.path()), QStringList{PathExtensions::lastPathComponent(output)});
        } else {
            QCOMPARE(TestFiles::entries(h.out.path()), QStringList());
        }
    }

    // The message at the end of a batch shows every reason whole, at the
    // width it is shown at: within the message, a number on the line of its
    // unit, a word broken only where it is wider than a line.
    void endOfBatchMessageShowsReasonsWhole_data()
    {
        QTest::addColumn<QStringList>("names"); // the failing files
        QTest::addColumn<QString>("reason");    // ffmpeg's line for each
        const QString longFolder = QStringLiteral("2023-07-14_Holiday_at_the_lake_with_everyone_from_the_village_"
                                                  "the_neighbours_the_children_and_the_dog_filmed_from_the_boat_"
                                                  "and_from_the_pier");
        QString longName = QStringLiteral("Holiday_at_the_lake_with_everyone_from_the_village_the_neighbours_"
                                          "the_children_and_the_dog_filmed_from_the_boat_and_from_the_pier_at_"
                                          "sunset_and_again_the_next_morning_");
        // Padding with 'x' makes the name 196 characters before ".mp4", 200 in all.
        longName += QString(196 - longName.size(), QLatin1Char('x')) + QStringLiteral(".mp4");
        // Names of one more character each move the reason along the line.
        QTest::newRow("numbers with units at the ends of lines")
            << QStringList{"clip.mp4", "clip-1.mp4", "clip-12.mp4", "clip-123.mp4", "clip-1234.mp4", "clip-12345.mp4"}
            << QStringLiteral("Error: the file ends early: ffmpeg read 1.9 s of 4.0 s, 12 MB of 25 MB, "
                              "the last 255 bytes cut off at 3.9 s");
        QTest::newRow("a long path")
            << QStringList{"clip.mp4"}
            << QStringLiteral("Error opening output file /home/someone/Videos/Holiday clips/exported versions/%1/"
                              "clip(converted).mov: No space left on device").arg(longFolder);
        QTest::newRow("a name of 200 characters without spaces")
            << QStringList{longName} << QStringLiteral("Invalid data found when processing input");
    }

    void endOfBatchMessageShowsReasonsWhole()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, reason);
        QTemporaryDir tools;
        QTemporaryDir inputs;
        // The reason is kept in a file that the script prints to stderr, so the reason's text
        // reaches stderr without passing through the shell's quoting.
        QVERIFY(TestFiles::write(QDir(tools.path()).filePath(QStringLiteral("reason")), reason.toUtf8() + '\n'));
        const QString failing = TestFiles::script(tools.path(), QStringLiteral("failing-ffmpeg"),
                                                  QStringLiteral("[ \"$1\" = \"-hide_banner\" ] && exit 0\n"
                                                                 "cat \"$(dirname \"$0\")/reason\" >&2\nexit 1"));
        QStringList paths;
        for (const QString &name : std::as_const(names)) {
            paths << QDir(inputs.path()).filePath(name);
            // Each name is a copy of the same small clip, so only the names differ between the
            // files.
            QVERIFY(QFile::copy(smallClip(QStringLiteral("one.mp4")), paths.last()));
        }

        Harness h;
        h.controller.ffmpegPath = failing;
        h.queue(paths);
        h.controller.exportVideo();
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);
        for (const auto &result : h.controller.exportResults())
            QCOMPARE(result.error, reason);

        QMessageBox *box = h.visibleMessage();
        QVERIFY(box && box->isVisible());
        // The box's main text is the first argument of the last exportMessageShown; the second
        // argument is the text looked for in the box's widgets.
        QCOMPARE(box->text(), h.messages.last().at(0).toString());
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        // The listing shows the message's informative text.
        const MessageLines::Shown shown = MessageLines::informativeText(box, h.messages.last().at(1).toString());
        QVERIFY(shown.found);
        const QStringList outside = MessageLines::linesOutside(shown);
        // Every line has to lie inside what the box shows or can scroll to.
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        const QStringList misplaced = MessageLines::misplacedBreaks(shown);
        // Every break has to fall where a break belongs.
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QLatin1Char('\n'))));
    }

    // Each item's progress is measured against its own length.
    void laterItemsMeasureTheirOwnLength()
    {
        QTemporaryDir tools;
        Harness h;
        h.exportHeld(tools.path(),
                     {smallClip(QStringLiteral("one.mp4"), 1.0), smallClip(QStringLiteral("two-seconds.mp4"), 2.0)});
        // The stand-in reports 0.5 s: half of the first item...
        QTRY_COMPARE(h.controller.progressIndicator->value(), 500);
        release(tools.path(), QStringLiteral("one.mp4"));
        // Waits until the second item's process is running before its progress is read.
        QTRY_VERIFY(processExists(pidFile(tools.path(), QStringLiteral("two-seconds.mp4"))));
        // ...and a quarter of the second.
        QTRY_COMPARE(h.controller.progressIndicator->value(), 250);
        // progressValue gives the same fraction as the bar, without the bar's scale.
        QCOMPARE(h.controller.progressValue(), 0.25);
        release(tools.path(), QStringLiteral("two-seconds.mp4"));
        QTRY_COMPARE(h.finished.count(), 1);
    }

    // Outputs that exist already are asked about once, before anything runs.
    void existingOutputsAreAskedAbout_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("earlierAfter"); // what the earlier file holds afterwards; "video": replaced
        QTest::addColumn<int>("results");
        QTest::newRow("replace") << "Replace" << "video" << 2;
        QTest::newRow("skip") << "Skip" << "earlier" << 2;
        QTest::newRow("cancel") << "Cancel" << "earlier" << 0;
    }

    void existingOutputsAreAskedAbout()
    {
        QFETCH(QString, button);
        QFETCH(QString, earlierAfter);
        QFETCH(int, results);
        Harness h;
        // With no responder, the controller shows its own question box, which the test then
        // answers by clicking.
        h.controller.existingOutputsResponder = nullptr; // the question itself
        h.queue({smallClip(QStringLiteral("one.mp4")), smallClip(QStringLiteral("two.mp4"))});
        const QString earlier = h.output(QStringLiteral("one(converted).mov"));
        {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        h.controller.exportVideo();
        QMessageBox *question = h.controller.existingOutputsAlert();
        QVERIFY(question && question->isVisible());
        QVERIFY(!h.controller.isExporting()); // nothing runs while it is asked
        QCOMPARE(question->text(), QStringLiteral("\"one(converted).mov\" already exists."));
        QPushButton *answer = nullptr;
        // Picks the question's button whose text matches the row's answer.
        for (QAbstractButton *b : question->buttons()) {
            if (b->text() == button)
                answer = qobject_cast<QPushButton *>(b);
        }
        QVERIFY(answer);
        answer->click();
        // Cancel starts no batch, so there is no finished signal to wait for.
        if (results > 0)
            QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);
        QCOMPARE(h.controller.exportResults().size(), results);
        QVERIFY(!h.controller.isExporting());

        // "video" means the earlier file was replaced by a real mov export, which ffprobe
        // confirms.
        if (earlierAfter == QLatin1String("video"))
            QVERIFY(Fixtures::probe(earlier, QStringLiteral("format=format_name")).contains(QLatin1String("mov")));
        else
            QCOMPARE(TestFiles::text(earlier), earlierAfter);
        // Skip leaves the first item with a Skipped result and still exports the second.
        if (button == QLatin1String("Skip")) {
            QCOMPARE(h.controller.exportResults().first().status, AppController::ExportResult::Skipped);
            QCOMPARE(h.controller.exportResults().last().status, AppController::ExportResult::Succeeded);
            // Listed with the results.
            QCOMPARE(h.messages.count(), 1);
            QVERIFY(h.messages.first().at(0).toString().contains(QLatin1String("1 of 2 files was skipped")));
            QVERIFY(h.messages.first().at(1).toString().contains(QLatin1String("one(converted).mov")));
        }
        // After an export both outputs are listed; after Cancel only the earlier file is.
        if (results > 0)
            QCOMPARE(TestFiles::entries(h.out.path()), (QStringList{"one(converted).mov", "two(converted).mov"}));
        else
            QCOMPARE(TestFiles::entries(h.out.path()), QStringList{"one(converted).mov"});
    }

    // Export waits for nothing half-added: while files are still being added
    // it says so and starts nothing.
    void exportWhileAddingFiles()
    {
        Harness h;
        h.queue({smallClip(QStringLiteral("one.mp4"))});
        // Starts adding two.mp4; isAddingFiles is true while exportVideo is called.
        h.controller.addImagesFromDirectory(smallClip(QStringLiteral("two.mp4")));
        QVERIFY(h.controller.isAddingFiles());
        h.controller.exportVideo();
        // Refused before the save panel, so no name was proposed.
        QCOMPARE(h.proposals.size(), 0);
        QVERIFY(!h.controller.isExporting());
        QCOMPARE(h.messages.count(), 1);
        QCOMPARE(h.messages.first().at(0).toString(), QStringLiteral("Files are still being added to the queue."));
        // Waits for the adding to end before the Harness goes out of scope.
        QTRY_VERIFY(!h.controller.isAddingFiles());
    }

    void watermarkPngsAndFailuresBeforeStart()
    {
        Harness h;
        const QString one = smallClip(QStringLiteral("one.mp4"));
        const QString two = smallClip(QStringLiteral("two.mp4"));
        const QString three = smallClip(QStringLiteral("three.mp4"));
        h.queue({one, two, three});
        h.watermark.setOption(WatermarkOptionText);
        // Cleared here so that the check at the end can see the batch set it again.
        h.watermark.needsDisplay = false;
        // The second item fails in watermarkArgumentsForItem, before ffmpeg starts for it.
        h.controller.failFor = QStringList{two};
        h.controller.exportVideo();
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 60000);
        const auto &results = h.controller.exportResults();
        QCOMPARE(results.size(), 3);
        QCOMPARE(results.at(1).status, AppController::ExportResult::Failed);
        QCOMPARE(results.at(1).error, QStringLiteral("could not render"));
        QCOMPARE(results.at(2).status, AppController::ExportResult::Succeeded);
        QVERIFY(QFileInfo::exists(h.output(QStringLiteral("three(watermarked).mov"))));
        QVERIFY(!QFileInfo::exists(h.output(QStringLiteral("two(watermarked).mov"))));
        // A file was written for each of the three items, the failed one included, and none is
        // left afterwards.
        QCOMPARE(h.controller.pngs.size(), 3);
        for (const QString &png : std::as_const(h.controller.pngs))
            QVERIFY2(!QFileInfo::exists(png), qPrintable(png));
        QVERIFY(h.watermark.needsDisplay);
        // One message reports the failed item.
        QCOMPARE(h.messages.count(), 1);
    }

    void refusedBeforeStarting_data()
    {
        QTest::addColumn<QString>("answer");   // the name confirmed in the panel, in the input's folder when "@in"
        QTest::addColumn<int>("queueCount");
        QTest::addColumn<QString>("mentions");
        QTest::addColumn<QByteArray>("folder"); // made in the output folder first, in bytes; empty: none
        // "@in/one" answers one.mp4 in the input's own folder; with mp4 chosen, that path is the
        // input itself.
        QTest::newRow("would overwrite the input") << "@in/one" << 1 << "would replace the queued video" << QByteArray();
        QTest::newRow("one name for all") << "same" << 2 << "does not contain" << QByteArray();
        QTest::newRow("missing folder") << "missing/Filename" << 2 << "does not exist" << QByteArray();
        // Shown by the panel with U+FFFD for the byte that is not UTF-8.
        QTest::newRow("folder not valid UTF-8") << "out-\uFFFD/Filename" << 2
                                                << "out-\uFFFD\" is not valid UTF-8" << QByteArray("out-\xff");
    }

    void refusedBeforeStarting()
    {
        QFETCH(QString, answer);
        QFETCH(int, queueCount);
        QFETCH(QString, mentions);
        QFETCH(QByteArray, folder);
        Harness h;
        // Runs when the test ends, passed or failed, and removes the output folder together with
        // any folder made in it.
        const auto removeMade = qScopeGuard([&h] { TestFiles::removeAll(h.out.path()); });
        // The folder is made from raw bytes, so its name need not be UTF-8.
        QVERIFY(folder.isEmpty() || TestFiles::makeFolders(h.out.path(), folder));
        const QString one = smallClip(QStringLiteral("one.mp4"));
        const QByteArray before = TestFiles::bytes(one);
        QStringList queue{one, smallClip(QStringLiteral("two.mp4"))};
        // Rows with a queue count of 1 queue only one.mp4.
        h.queue(queue.mid(0, queueCount));
        h.controller.setExportOption(2); // mp4: one.mp4 in its own folder is the input itself
        h.controller.savePanelResponder = [&](QFileDialog &, const QString &) {
            // "@in/" answers go to the input's folder with ".mp4" added; any other answer goes
            // into the output folder.
            if (answer.startsWith(QLatin1String("@in/")))
                return QFileInfo(one).absoluteDir().filePath(answer.mid(4) + QStringLiteral(".mp4"));
            return h.output(answer);
        };
        h.controller.exportVideo();
        QVERIFY(!h.controller.isExporting());
        QCOMPARE(h.messages.count(), 1);
        QCOMPARE(h.messages.first().at(0).toString(), QStringLiteral("The export did not start."));
        QVERIFY2(h.messages.first().at(1).toString().contains(mentions), qPrintable(h.messages.first().at(1).toString()));
        QVERIFY(!h.controller.progressSheet->isVisible());
        // The input's bytes are exactly as they were before the attempt.
        QCOMPARE(TestFiles::bytes(one), before);
        // Nothing written, not even a hidden unfinished file.
        QCOMPARE(TestFiles::entries(h.out.path()), QStringList());
    }

    void missingFfmpeg()
    {
        Harness h;
        h.queue({smallClip(QStringLiteral("one.mp4"))});
        // An empty ffmpegPath is refused before the save panel is shown.
        h.controller.ffmpegPath = QString();
        h.controller.exportVideo();
        QCOMPARE(h.proposals.size(), 0);
        QVERIFY(!h.controller.isExporting());
        QCOMPARE(h.messages.count(), 1);
        QCOMPARE(h.messages.first().at(0).toString(), QStringLiteral("ffmpeg could not be found."));
        QVERIFY(h.visibleMessage()->isVisible());
    }

    void nothingToExport()
    {
        Harness h;
        h.controller.exportVideo();
        QCOMPARE(h.proposals.size(), 0);
        QCOMPARE(h.messages.count(), 0);
        h.controller.cancelExport(); // no process: nothing happens
        // No cancel question is shown when nothing is exporting.
        QVERIFY(!h.controller.cancelAlert());
    }

    void progressAndCancelWithRealFfmpeg()
    {
        Harness h;
        // A 20-second 640x360 clip keeps real ffmpeg busy long enough to cancel it in the middle
        // of the item.
        const QString longClip = Fixtures::makeClip(QStringLiteral("long.mp4"), 640, 360, 20.0);
        h.queue({longClip, smallClip(QStringLiteral("one.mp4"))});
        // The text watermark makes the controller write a PNG for the item, which has to be
        // removed after cancelling.
        h.watermark.setOption(WatermarkOptionText);
        h.controller.setExportOption(2);
        h.controller.exportVideo();
        QVERIFY(h.controller.progressSheet->isVisible());
        // The bar moves once ffmpeg reports its time.
        QTRY_VERIFY_WITH_TIMEOUT(h.controller.progressValue() > 0.0, 30000);
        QVERIFY(h.controller.progressIndicator->value() > 0);
        // ffmpeg writes a hidden file; nothing has the output's name yet.
        const QStringList written = TestFiles::entries(h.out.path());
        QCOMPARE(written.size(), 1);
        // The one file is the hidden working file, named from the output with a leading dot.
        QVERIFY2(written.first().startsWith(QLatin1String(".long(watermarked).")), qPrintable(written.first()));

        h.controller.cancelExport();
        // The progress sheet is hidden while the question is asked.
        QVERIFY(!h.controller.progressSheet->isVisible());
        QMessageBox *alert = h.controller.cancelAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("Are you sure?"));
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("The file being exported will be discarded and the remaining files will not be exported. "
                                "Files already exported, and any file of the same name from before, are kept."));
        QCOMPARE(alert->buttons().size(), 2);
        QCOMPARE(alert->buttons().first()->text(), QStringLiteral("Yes"));
        // "Yes" is the first of the question's two buttons.
        alert->buttons().first()->click();

        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 10000);
        // Cancelling removes the hidden working file, which leaves the output folder empty.
        QCOMPARE(TestFiles::entries(h.out.path()), QStringList());
        // The first item's watermark PNG is gone as well.
        QVERIFY(!QFileInfo::exists(h.controller.pngs.first()));
        // The rest of the batch is not exported after a confirmed cancel.
        QCOMPARE(h.controller.exportResults().size(), 1);
        QCOMPARE(h.controller.exportResults().first().status, AppController::ExportResult::Cancelled);
        QVERIFY(!QFileInfo::exists(h.output(QStringLiteral("one(watermarked).mp4"))));
        QCOMPARE(h.sounds.count(), 0);
        // isCancelled is false again once the batch has ended.
        QVERIFY(!h.controller.isCancelled);
        QVERIFY(!h.controller.progressSheet->isVisible());
        QCOMPARE(h.messages.count(), 0);

        // The next batch starts again from the first item and plays its sound.
        h.queue({smallClip(QStringLiteral("one.mp4"))});
        h.controller.exportVideo();
        // finished reaches 2 across both batches, because the spy lasts as long as the Harness.
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 2, 30000);
        QCOMPARE(h.sounds.count(), 1);
    }

    // "Yes" to the cancel question while the written file is measured: the
    // file is discarded, as the question says, and the batch ends without
    // the rest, a message or a sound.
    void cancelConfirmedWhileTheWrittenFileIsMeasured()
    {
        QTemporaryDir tools;
        Harness h;
        // A whole copy, with ffmpeg's words for a cut: it is measured.
        h.controller.ffmpegPath = TestFiles::script(
            tools.path(), QStringLiteral("ffmpeg"),
            QStringLiteral("[ \"$1\" = \"-hide_banner\" ] && exit 0\nfor last; do :; done\ncp \"$3\" \"$last\"\n"
                           "echo '[mov,mp4,m4a,3gp,3g2,mj2 @ 0x1] stream 0, offset 0x1f4: partial file' >&2"));
        h.queue({smallClip(QStringLiteral("one.mp4")), smallClip(QStringLiteral("two.mp4"))});
        h.controller.exportVideo();
        QVERIFY(h.controller.exportBatch());
        int measured = 0;
        // The direct connection makes the cancel and the "Yes" happen inside the analysing signal,
        // while the written file is being measured.
        connect(h.controller.exportBatch(), &ExportBatch::analysing, this, [&] {
            ++measured;
            h.controller.cancelExport();
            QMessageBox *alert = h.controller.cancelAlert();
            QVERIFY(alert);
            alert->buttons().first()->click(); // "Yes"
        }, Qt::DirectConnection);
        QTRY_COMPARE_WITH_TIMEOUT(h.finished.count(), 1, 30000);
        // Only the first item was measured; the cancel kept the second from running.
        QCOMPARE(measured, 1);
        QCOMPARE(h.controller.exportResults().size(), 1);
        QCOMPARE(h.controller.exportResults().first().status, AppController::ExportResult::Cancelled);
        QCOMPARE(TestFiles::entries(h.out.path()), QStringList());
        QCOMPARE(h.messages.count(), 0);
        QCOMPARE(h.sounds.count(), 0);
    }

    void cancelAnsweredNo()
    {
        QTemporaryDir tools;
        Harness h;
        h.exportHeld(tools.path(), {smallClip(QStringLiteral("one.mp4"))});
        QTRY_VERIFY(h.controller.taskRunning);
        // The stand-in reports 0.5 s of a 1-second item.
        QTRY_COMPARE(h.controller.progressIndicator->value(), 500);
        h.controller.cancelExport();
        QMessageBox *alert = h.controller.cancelAlert();
        QVERIFY(alert);
        // The second button is "No"; after it the progress sheet shows again and the process keeps
        // running.
        alert->buttons().at(1)->click(); // "No"
        QTRY_VERIFY(h.controller.progressSheet->isVisible());
        QVERIFY(h.controller.taskRunning);
        release(tools.path(), QStringLiteral("one.mp4"));
        QTRY_COMPARE(h.finished.count(), 1);
        // The script wrote "done" over "partial", so the item finished whole.
        QCOMPARE(TestFiles::text(h.output(QStringLiteral("one(converted).mov"))), QStringLiteral("done"));
        QCOMPARE(h.sounds.count(), 1);
    }

    void answerAfterTheBatchEnded()
    {
        QTemporaryDir tools;
        Harness h;
        h.exportHeld(tools.path(), {smallClip(QStringLiteral("one.mp4"))});
        QTRY_VERIFY(h.controller.taskRunning);
        h.controller.cancelExport();
        QPointer<QMessageBox> alert = h.controller.cancelAlert();
        QVERIFY(alert);
        // The item ends while the question is on screen, and so does the batch.
        release(tools.path(), QStringLiteral("one.mp4"));
        QTRY_COMPARE(h.finished.count(), 1);
        // The question closes or is deleted once the batch ends; the QPointer becomes null if it
        // is deleted.
        QTRY_VERIFY(!alert || !alert->isVisible());
        QCOMPARE(h.sounds.count(), 1);
        // A late "Yes" for that batch changes nothing.
        h.controller.alertDidEnd(MessageSheet::AlertFirstButtonReturn, 1);
        QCOMPARE(TestFiles::text(h.output(QStringLiteral("one(converted).mov"))), QStringLiteral("done"));
        QVERIFY(!h.controller.isCancelled);
        QVERIFY(!h.controller.progressSheet->isVisible());
        QVERIFY(!h.controller.isExporting());
        QCOMPARE(h.controller.exportResults().size(), 1);
        // Nothing runs again: still one result and one finished signal.
        QCOMPARE(h.finished.count(), 1);
    }

    void yesActsOnTheItemThatRunsNow()
    {
        QTemporaryDir tools;
        Harness h;
        h.exportHeld(tools.path(),
                     {smallClip(QStringLiteral("one.mp4")), smallClip(QStringLiteral("two.mp4")),
                      smallClip(QStringLiteral("three.mp4"))});
        QTRY_VERIFY(h.controller.taskRunning);
        h.controller.cancelExport();
        QVERIFY(h.controller.cancelAlert());
        // The first item ends while the question shows; the second starts.
        release(tools.path(), QStringLiteral("one.mp4"));
        // The first item's result is in. The test then waits for the second item's pid file and a
        // running task, so the "Yes" lands while the second item runs.
        QTRY_COMPARE(h.controller.exportResults().size(), 1);
        QTRY_VERIFY(QFileInfo::exists(pidFile(tools.path(), QStringLiteral("two.mp4"))));
        QTRY_VERIFY(h.controller.taskRunning);
        h.controller.cancelAlert()->buttons().first()->click();
        QTRY_COMPARE(h.finished.count(), 1);
        QCOMPARE(TestFiles::text(h.output(QStringLiteral("one(converted).mov"))), QStringLiteral("done"));
        QVERIFY(!QFileInfo::exists(h.output(QStringLiteral("two(converted).mov"))));
        // The second item's process was stopped, and the third item never started.
        QVERIFY(!processExists(pidFile(tools.path(), QStringLiteral("two.mp4"))));
        QVERIFY(!QFileInfo::exists(h.output(QStringLiteral("three(converted).mov"))));
        QCOMPARE(TestFiles::entries(h.out.path()), QStringList{"one(converted).mov"});
        // Cancelling in the middle of a batch plays no sound.
        QCOMPARE(h.sounds.count(), 0);
    }

    void queueChangesDuringTheBatch()
    {
        QTemporaryDir tools;
        Harness h;
        h.exportHeld(tools.path(), {smallClip(QStringLiteral("one.mp4")), smallClip(QStringLiteral("two.mp4"))});
        QTRY_VERIFY(h.controller.taskRunning);
        // Emptied and refilled while the first item runs.
        h.controller.inputFileArrayController->removeObjectsAtIndexes({0, 1});
        // Output fed straight to the batch: 0.8 s of the 1-second item gives a progressValue of
        // 0.8.
        h.controller.exportBatch()->appendOutput(QStringLiteral("frame=2 time=00:00:00.80 bitrate=1\r"));
        QCOMPARE(h.controller.progressValue(), 0.8);
        h.queue({smallClip(QStringLiteral("three.mp4"))});
        release(tools.path(), QStringLiteral("one.mp4"));
        release(tools.path(), QStringLiteral("two.mp4"));
        QTRY_COMPARE(h.finished.count(), 1);
        // Two results: the batch exports the two items it started with, and three.mp4, queued
        // afterwards, is not exported.
        QCOMPARE(h.controller.exportResults().size(), 2);
        QCOMPARE(TestFiles::text(h.output(QStringLiteral("two(converted).mov"))), QStringLiteral("done"));
        QVERIFY(!QFileInfo::exists(h.output(QStringLiteral("three(converted).mov"))));
    }

    void oneBatchAtATime()
    {
        QTemporaryDir tools;
        Harness h;
        h.exportHeld(tools.path(), {smallClip(QStringLiteral("one.mp4"))});
        QTRY_VERIFY(h.controller.taskRunning);
        // A second exportVideo while a batch runs shows no save panel, so proposals keeps only the
        // first one.
        h.controller.exportVideo();
        QCOMPARE(h.proposals.size(), 1);
        release(tools.path(), QStringLiteral("one.mp4"));
        QTRY_COMPARE(h.finished.count(), 1);
    }

    void quittingStopsTheBatch()
    {
        QTemporaryDir tools;
        const QString pid = pidFile(tools.path(), QStringLiteral("one.mp4"));
        {
            Harness h;
            h.watermark.setOption(WatermarkOptionText);
            h.exportHeld(tools.path(), {smallClip(QStringLiteral("one.mp4"))});
            QTRY_VERIFY(QFileInfo::exists(pid));
            QTRY_VERIFY(h.controller.taskRunning);
            // The watermark PNG of the running item, which must be gone after terminateExport.
            const QString png = h.controller.tempFileName;
            QVERIFY(QFileInfo::exists(png));
            // terminateExport has finished its work when it returns, so the checks follow without
            // waiting.
            h.controller.terminateExport();
            QVERIFY(!h.controller.isExporting());
            QVERIFY(!processExists(pid));
            QCOMPARE(TestFiles::entries(h.out.path()), QStringList()); // nothing unfinished is left
            QVERIFY(!QFileInfo::exists(png));
            QVERIFY(!h.controller.progressSheet->isVisible());
            QCOMPARE(h.sounds.count(), 0);
        }
        // The pid file is removed so the second part waits for its own process's id and not the
        // first one's.
        QFile::remove(pid);
        // The controller going away mid-batch stops ffmpeg as well.
        {
            Harness h;
            h.exportHeld(tools.path(), {smallClip(QStringLiteral("one.mp4"))});
            QTRY_VERIFY(h.controller.taskRunning);
            QTRY_VERIFY(processExists(pid));
        }
        // Destroying the Harness, controller included, ended the process.
        QVERIFY(!processExists(pid));
    }
};

RQ_TEST_MAIN(TestExportBatch)
#include "tst_exportbatch.moc"
