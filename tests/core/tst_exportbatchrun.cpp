#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/ExportBatch.h"
#include "core/Array+Extensions.h"
#include "core/ExportChecks.h"
#include "core/ExportOptions.h"
#include "platform/FfmpegEncoders.h"
#include "platform/FileStamp.h"
#include "platform/PathExtensions.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>

#include <sys/types.h>

using Fixtures::smallClip;
using NameLimit = ExportChecks::NameLimit;

Q_DECLARE_METATYPE(NameLimit)

namespace {

// How long a wait for the batch may last on a loaded machine before it counts
// as a failure: a wait ends as soon as what it waits for holds.
constexpr int Patience = 60000;

// Limits counted in bytes (most file systems) and in UTF-16 units (FAT, exFAT).
NameLimit bytes(qsizetype max)
{
    return {max, NameLimit::Unit::Bytes};
}

NameLimit units(qsizetype max)
{
    return {max, NameLimit::Unit::Utf16Units};
}

// Two-byte letters in UTF-8, one UTF-16 unit each.
QString accents(qsizetype count)
{
    return QString(count, QChar(0xe9));
}

// A clapper board: an astral character, four bytes in UTF-8, two UTF-16 units.
QString clappers(qsizetype count)
{
    return QString::fromUtf8("\xF0\x9F\x8E\xAC").repeated(count);
}

using Job = ExportBatch::Job;
using Result = ExportBatch::Result;

// A stand-in for ffmpeg: a script whose body gets the arguments as ffmpeg
// would ($3 the input, $last the output, $here its folder).
QString standIn(const QString &dir, const QString &body)
{
    return TestFiles::script(dir, QStringLiteral("ffmpeg"),
                             QStringLiteral("for last; do :; done\nhere=$(dirname \"$0\")\n") + body);
}

// A wrapper named ffmpeg in dir that runs the program as its child, not by
// exec, as wrapper scripts and shims do; it writes its own pid to
// "wrapper-pid" beside itself.
QString wrapperOf(const QString &dir, const QString &program)
{
    return TestFiles::script(dir, QStringLiteral("ffmpeg"),
                             QStringLiteral("echo $$ > \"$(dirname \"$0\")/wrapper-pid\"\n'%1' \"$@\"\nexit $?").arg(program));
}

// A folder "real" in dir, for the program that a wrapper in dir runs.
QString realFolder(const QString &dir)
{
    const QString folder = QDir(dir).filePath(QStringLiteral("real"));
    return QDir().mkpath(folder) ? folder : QString();
}

// Kills the process when it still runs (after a failed row).
auto killedWhenLeft(qint64 pid)
{
    return qScopeGuard([pid] {
        if (TestFiles::processExists(pid))
            ::kill(pid_t(pid), SIGKILL);
    });
}

// Runs the program on each item: program -y -i <input> [extra...] <output>.
ExportBatch::CommandBuilder commandsOf(const QString &program, const QStringList &extra = {},
                                       QList<RQObjectPtr> *built = nullptr)
{
    return [=](const RQObjectPtr &item, const QString &outputPath) {
        if (built)
            *built << item;
        ExportBatch::Command command;
        command.arguments = QStringList{program, QStringLiteral("-y"), QStringLiteral("-i"), item->path()} + extra
            + QStringList{outputPath};
        return command;
    };
}

// The child processes of pid named name.
QList<qint64> childrenNamed(qint64 pid, const QString &name)
{
    QList<qint64> found;
    const QString children = TestFiles::text(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    for (const QString &child : children.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (TestFiles::text(QStringLiteral("/proc/%1/comm").arg(child)).trimmed() == name)
            found << child.toLongLong();
    }
    return found;
}

// Where the chunks of an AVI's movie list start, in file order.
QList<qsizetype> aviChunkStarts(const QByteArray &avi)
{
    QList<qsizetype> starts;
    qsizetype at = avi.indexOf("movi");
    if (at < 0)
        return starts;
    for (at += 4; at + 8 <= avi.size() && avi.mid(at, 4) != "idx1";) {
        starts << at;
        const quint32 size = qFromLittleEndian<quint32>(avi.constData() + at + 4);
        at += 8 + qsizetype(size) + qsizetype(size & 1);
    }
    return starts;
}

// Where an MP4's top-level boxes of a type start.
QList<qsizetype> mp4BoxStarts(const QByteArray &mp4, const QByteArray &type)
{
    QList<qsizetype> starts;
    for (qsizetype at = 0; at + 8 <= mp4.size();) {
        const quint32 size = qFromBigEndian<quint32>(mp4.constData() + at);
        if (mp4.mid(at + 4, 4) == type)
            starts << at;
        if (size < 8)
            break;
        at += size;
    }
    return starts;
}

// The one of starts nearest to share of size.
qsizetype nearest(const QList<qsizetype> &starts, qsizetype size, double share)
{
    const double target = double(size) * share;
    return *std::min_element(starts.cbegin(), starts.cend(), [&](qsizetype a, qsizetype b) {
        return std::abs(double(a) - target) < std::abs(double(b) - target);
    });
}

Job jobFor(const QString &input, const QString &output, bool replace = false)
{
    Job job;
    job.item = TestItems::itemFor(input);
    job.outputPath = output;
    job.replace = replace;
    return job;
}

// A 4-second mp4 in dir with its index at the front, cut at half: it states
// its whole length, and ffmpeg reads it up to the cut, says "partial file"
// and ends with exit status 0. Empty when it cannot be made.
QString cutMp4(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("cut.mp4"));
    if (!Fixtures::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                              "sine=duration=4", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                              "-c:a", "aac", "-shortest", "-movflags", "+faststart", path}))
        return QString();
    const QByteArray bytes = TestFiles::bytes(path);
    return TestFiles::write(path, bytes.left(bytes.size() / 2)) ? path : QString();
}

} // namespace

// The batch with no window, against the real ffmpeg and stand-in scripts.
class TestExportBatchRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void temporaryOutputs()
    {
        QTemporaryDir out;
        const QString output = QDir(out.path()).filePath(QStringLiteral("clip (1).final.mov"));
        QString error;
        const QString first = ExportBatch::makeTemporaryOutput(output, &error);
        const QString second = ExportBatch::makeTemporaryOutput(output, &error);
        QVERIFY2(!first.isEmpty() && !second.isEmpty(), qPrintable(error));
        QVERIFY(first != second);
        for (const QString &path : {first, second}) {
            const QString name = PathExtensions::lastPathComponent(path);
            QCOMPARE(PathExtensions::deletingLastPathComponent(path), out.path());
            QVERIFY2(name.startsWith(QLatin1String(".clip (1).final.")) && name.endsWith(QLatin1String(".mov")),
                     qPrintable(name));
            QCOMPARE(QFileInfo(path).size(), 0); // made, so that no one else takes the name
        }
        QVERIFY(!QFileInfo::exists(output));

        // A long name still makes a name the file system takes.
        const QString longName = QDir(out.path()).filePath(QString(200, QChar(0xe9)) + QStringLiteral(".mkv"));
        const QString shortened = ExportBatch::makeTemporaryOutput(longName, &error);
        QVERIFY2(!shortened.isEmpty(), qPrintable(error));
        QVERIFY(shortened.endsWith(QLatin1String(".mkv")));

        // A folder that is not there: the reason says so.
        const QString missing = QDir(out.path()).filePath(QStringLiteral("gone/x.mov"));
        QVERIFY(ExportBatch::makeTemporaryOutput(missing, &error).isEmpty());
        QCOMPARE(error, QStringLiteral("The output folder \"%1\" no longer exists.").arg(QDir(out.path()).filePath("gone")));
    }

    // The hidden name keeps as much of the output's name as the folder's
    // limit allows, never cutting a character in two.
    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<NameLimit>("limit");
        QTest::addColumn<QString>("expected"); // empty: no such name fits
        QTest::newRow("fits") << "clip.mov" << bytes(255) << ".clip.part-0000ABCD.mov";
        QTest::newRow("no extension") << "clip" << bytes(255) << ".clip.part-0000ABCD";
        QTest::newRow("60 characters kept") << QString(70, QLatin1Char('a')) + ".mp4" << bytes(255)
                                            << "." + QString(60, QLatin1Char('a')) + ".part-0000ABCD.mp4";
        QTest::newRow("cut to the limit") << "abcdef.mov" << bytes(22) << ".abc.part-0000ABCD.mov";
        QTest::newRow("two-byte letters whole") << accents(10) + ".mov" << bytes(24)
                                                << "." + accents(2) + ".part-0000ABCD.mov";
        QTest::newRow("surrogate pairs whole") << clappers(2) + ".mov" << bytes(26)
                                               << "." + clappers(1) + ".part-0000ABCD.mov";
        QTest::newRow("nothing of the name fits") << "clip.mov" << bytes(19) << "..part-0000ABCD.mov";
        QTest::newRow("not even that") << "clip.mov" << bytes(18) << "";
        // Counted in UTF-16 units: a two-byte letter is one, an astral
        // character two, and still never cut in two.
        QTest::newRow("UTF-16: two-byte letters") << accents(10) + ".mov" << units(22)
                                                  << "." + accents(3) + ".part-0000ABCD.mov";
        QTest::newRow("UTF-16: surrogate pairs whole") << clappers(2) + ".mov" << units(22)
                                                       << "." + clappers(1) + ".part-0000ABCD.mov";
        QTest::newRow("UTF-16: 60 characters kept") << accents(300) + ".mov" << units(255)
                                                    << "." + accents(60) + ".part-0000ABCD.mov";
        QTest::newRow("UTF-16: not even that") << "clip.mov" << units(18) << "";
    }

    void temporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(NameLimit, limit);
        QFETCH(QString, expected);
        QCOMPARE(ExportChecks::temporaryName(name, QStringLiteral("0000ABCD"), limit), expected);
    }

    // Most file systems count a name's bytes; FAT and exFAT, which the kernel
    // reports as taking 1530 bytes, count UTF-16 units, 255 of them.
    void fileSystemNameLimits_data()
    {
        QTest::addColumn<qint64>("type"); // statfs' f_type
        QTest::addColumn<qint64>("nameMax"); // _PC_NAME_MAX
        QTest::addColumn<NameLimit>("expected");
        QTest::newRow("ext4") << qint64(0xEF53) << qint64(255) << bytes(255);
        QTest::newRow("tmpfs") << qint64(0x01021994) << qint64(255) << bytes(255);
        QTest::newRow("vfat") << qint64(0x4d44) << qint64(1530) << units(255);
        QTest::newRow("exFAT") << qint64(0x2011BAB0) << qint64(1530) << units(255);
        QTest::newRow("FAT without long names") << qint64(0x4d44) << qint64(72) << units(12);
        QTest::newRow("FAT, no limit reported") << qint64(0x4d44) << qint64(-1) << units(255);
        QTest::newRow("1530 from an unknown type") << qint64(0) << qint64(1530) << units(255);
        QTest::newRow("FAT through FUSE") << qint64(0x65735546) << qint64(255) << bytes(255);
        QTest::newRow("nothing known") << qint64(0) << qint64(-1) << bytes(255);
    }

    void fileSystemNameLimits()
    {
        QFETCH(qint64, type);
        QFETCH(qint64, nameMax);
        QFETCH(NameLimit, expected);
        const NameLimit limit = NameLimit::forFileSystem(type, nameMax);
        QCOMPARE(limit.max, expected.max);
        QCOMPARE(limit.unit, expected.unit);
    }

    // A name's length in the limit's unit, whether it fits, and what the
    // refusal says, at the edges of 255 bytes and of 255 UTF-16 units.
    void nameLengths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<NameLimit>("limit");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("refusal"); // part of the message; empty: it fits
        const QString a255(255, QLatin1Char('a'));
        QTest::newRow("ASCII, 255 bytes") << a255 << bytes(255) << 255 << "";
        QTest::newRow("ASCII, 256 bytes") << a255 + "a" << bytes(255) << 256 << "at most 255 bytes (this one has 256)";
        QTest::newRow("é, 254 bytes") << accents(127) << bytes(255) << 254 << "";
        QTest::newRow("é, 256 bytes") << accents(128) << bytes(255) << 256 << "at most 255 bytes (this one has 256)";
        QTest::newRow("é and ASCII, 255 bytes") << accents(127) + "a" << bytes(255) << 255 << "";
        QTest::newRow("emoji, 255 bytes") << clappers(63) + "abc" << bytes(255) << 255 << "";
        QTest::newRow("emoji, 256 bytes") << clappers(64) << bytes(255) << 256 << "at most 255 bytes (this one has 256)";
        QTest::newRow("139 characters, 263 bytes") << accents(124) + "(converted).mov" << bytes(255) << 263
                                                   << "at most 255 bytes (this one has 263)";
        QTest::newRow("UTF-16: ASCII, 255 units") << a255 << units(255) << 255 << "";
        QTest::newRow("UTF-16: ASCII, 256 units") << a255 + "a" << units(255) << 256
                                                  << "at most 255 characters (this one has 256)";
        QTest::newRow("UTF-16: é, 255 units") << accents(255) << units(255) << 255 << "";
        QTest::newRow("UTF-16: é, 256 units") << accents(256) << units(255) << 256
                                              << "at most 255 characters (this one has 256)";
        QTest::newRow("UTF-16: emoji, 255 units") << clappers(127) + "a" << units(255) << 255 << "";
        QTest::newRow("UTF-16: emoji, 256 units") << clappers(128) << units(255) << 256
                                                  << "at most 255 characters (this one has 256)";
        QTest::newRow("UTF-16: 139 characters, 263 bytes") << accents(124) + "(converted).mov" << units(255) << 139 << "";
        QTest::newRow("UTF-16: 300 characters") << QString(296, QLatin1Char('n')) + ".mov" << units(255) << 300
                                                << "at most 255 characters (this one has 300)";
    }

    void nameLengths()
    {
        QFETCH(QString, name);
        QFETCH(NameLimit, limit);
        QFETCH(int, length);
        QFETCH(QString, refusal);
        QCOMPARE(limit.lengthOf(name), qsizetype(length));
        QCOMPARE(limit.fits(name), refusal.isEmpty());
        const QString path = QStringLiteral("/media/stick/") + name;
        const QString message = ExportChecks::nameTooLong(path, limit);
        if (refusal.isEmpty()) {
            QCOMPARE(message, QString());
        } else {
            QCOMPARE(message, QStringLiteral("The name of \"%1\" is too long for its folder, which takes names of %2. "
                                             "Choose a shorter name, or rename the queued file.").arg(path, refusal));
        }
    }

    void committing_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("committed");
        QTest::newRow("new name") << false << false << true;
        QTest::newRow("earlier file, replace") << true << true << true;
        QTest::newRow("a file appeared meanwhile") << true << false << false;
    }

    void committing()
    {
        QFETCH(bool, earlier);
        QFETCH(bool, replace);
        QFETCH(bool, committed);
        QTemporaryDir out;
        const QString output = QDir(out.path()).filePath(QStringLiteral("x.mov"));
        if (earlier)
            QVERIFY(TestFiles::write(output, "earlier"));
        QString error;
        const QString temporary = ExportBatch::makeTemporaryOutput(output, &error);
        QVERIFY(TestFiles::write(temporary, "new"));
        QCOMPARE(ExportBatch::commitOutput(temporary, output, replace, &error), committed);
        QCOMPARE(TestFiles::text(output), committed ? QStringLiteral("new") : QStringLiteral("earlier"));
        if (!committed)
            QVERIFY2(error.contains(QLatin1String("appeared")), qPrintable(error));
    }

    // Two items with the real ffmpeg: the reports in order, each output whole
    // under its name, nothing else left.
    void realFfmpeg()
    {
        QTemporaryDir out;
        const QString one = QDir(out.path()).filePath(QStringLiteral("one.mp4"));
        const QString two = QDir(out.path()).filePath(QStringLiteral("two.mp4"));
        ExportBatch batch({jobFor(smallClip(QStringLiteral("one.mp4")), one),
                           jobFor(smallClip(QStringLiteral("two.mp4"), 2.0), two)},
                          commandsOf(Fixtures::ffmpegExecutable(), {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}));
        QStringList events;
        connect(&batch, &ExportBatch::itemStarted, this, [&](qsizetype i) { events << QStringLiteral("start %1").arg(i); });
        connect(&batch, &ExportBatch::itemFinished, this, [&](qsizetype i) { events << QStringLiteral("end %1").arg(i); });
        connect(&batch, &ExportBatch::batchFinished, this, [&] { events << QStringLiteral("finished"); });
        QSignalSpy progress(&batch, &ExportBatch::progressChanged);
        batch.start();
        QTRY_VERIFY_WITH_TIMEOUT(!batch.isRunning(), 120000);
        QCOMPARE(events, (QStringList{"start 0", "end 0", "start 1", "end 1", "finished"}));
        for (const Result &result : batch.results())
            QVERIFY2(result.status == Result::Succeeded, qPrintable(result.error));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(TestFiles::entries(out.path()), (QStringList{"one.mp4", "two.mp4"}));
        const double duration = Fixtures::probe(two, QStringLiteral("format=duration")).toDouble();
        QVERIFY2(duration > 1.8 && duration < 2.3, qPrintable(QString::number(duration)));
    }

    // How an item's ffmpeg ends, and what the user gets: an earlier file of
    // the output's name is replaced only by a whole output.
    void endings_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("whole output") << "printf 'done' > \"$last\"" << int(Result::Succeeded) << "";
        QTest::newRow("exit 0, nothing written") << "exit 0" << int(Result::Failed) << "ffmpeg wrote no output file";
        QTest::newRow("exit 0, disk full at the end")
            << "printf 'part' > \"$last\"; echo \"Error closing file $last: No space left on device\" >&2; exit 0"
            << int(Result::Failed) << "Error closing file %1: No space left on device";
        QTest::newRow("its own reason")
            << "printf 'part' > \"$last\"; echo 'frame=1 time=00:00:00.10 bitrate=1\r[aac @ 0x1] Qavg: 1.0' >&2; "
               "echo \"$last: Permission denied\"; echo 'Conversion failed!'; exit 1"
            << int(Result::Failed) << "%1: Permission denied";
        QTest::newRow("killed") << "printf 'part' > \"$last\"; kill -9 $$" << int(Result::Failed) << "ffmpeg stopped unexpectedly.";
        QTest::newRow("silent failure") << "exit 3" << int(Result::Failed) << "ffmpeg ended with exit status 3.";
    }

    void endings()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QTemporaryDir tools;
        QTemporaryDir out;
        const QString output = QDir(out.path()).filePath(QStringLiteral("one(converted).mov"));
        QVERIFY(TestFiles::write(output, "earlier"));
        ExportBatch batch({jobFor(smallClip(QStringLiteral("one.mp4")), output, true)},
                          commandsOf(standIn(tools.path(), body)));
        QSignalSpy finished(&batch, &ExportBatch::batchFinished);
        batch.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Patience);
        const Result result = batch.results().first();
        QCOMPARE(int(result.status), status);
        QCOMPARE(result.error, QString(reason).replace(QLatin1String("%1"), output));
        QCOMPARE(TestFiles::text(output), status == Result::Succeeded ? QStringLiteral("done") : QStringLiteral("earlier"));
        QCOMPARE(TestFiles::entries(out.path()), QStringList{"one(converted).mov"});
    }

    // ffmpeg ends with exit status 0 on an input it could read only up to
    // where the file was cut off: such an item fails, with nothing under the
    // output's name. Inputs whose lengths differ for honest reasons, or that
    // hold a few damaged packets, are exported.
    void inputsReadInPart_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("making"); // its ffmpeg arguments
        // Steps, one after the other: "cut N": the first N of it kept (plus
        // 77 bytes, off any packet boundary); "chunk N" ("chunk+4 N"): an
        // AVI cut where the chunk nearest N starts (4 bytes into its
        // header); "fragment N": a fragmented MP4 cut where the fragment
        // nearest N starts; "middle": a stretch from a packet boundary to
        // inside a packet, as a recording started and stopped at any time;
        // "damage": 300 bytes overwritten in place at 1/4, 1/2 and 3/4;
        // "dent N": 30 bytes overwritten at N; "join": itself followed by a
        // copy whose timestamps start 30 s after its end; "tagless": a
        // Matroska file's per-track lengths (its "DURATION" tags) renamed
        // away; "last-frame": cut where its last video frame's data starts.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("format"); // the export's extension
        QTest::addColumn<QString>("reason"); // a pattern; empty: exported
        const auto clip = [](int seconds) {
            return QStringList{"-f", "lavfi", "-i", QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(seconds),
                               "-f", "lavfi", "-i", QStringLiteral("sine=duration=%1").arg(seconds), "-c:v", "libx264",
                               "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"};
        };
        const QStringList frontIndex{"-movflags", "+faststart"};
        const QString partial4 = QStringLiteral("^The file ends early: ffmpeg read 1\\.\\d s of 4\\.0 s \\(.*partial file\\)$");
        QTest::newRow("cut-off mp4, index at the front, to mp4") << "cut.mp4" << clip(4) + frontIndex << "cut 0.5" << "mp4" << partial4;
        QTest::newRow("cut-off mp4, index at the front, to mkv") << "cut.mp4" << clip(4) + frontIndex << "cut 0.5" << "mkv" << partial4;
        QTest::newRow("60 s mp4 cut at 98 %") << "long cut.mp4" << clip(60) + frontIndex << "cut 0.98" << "mp4"
                                               << "^The file ends early: ffmpeg read 58\\.\\d s of 60\\.0 s \\(.*partial file\\)$";
        QTest::newRow("mov cut at 95 %") << "cut.mov" << clip(10) + frontIndex << "cut 0.95" << "mp4"
                                         << "^The file ends early: ffmpeg read 9\\.\\d s of 10\\.0 s \\(.*partial file\\)$";
        QTest::newRow("cut-off mkv") << "cut.mkv" << clip(4) << "cut 0.5" << "mp4"
                                     << "^The file ends early: ffmpeg read [12]\\.\\d s of 4\\.0 s \\(\\[matroska,webm\\] File ended prematurely\\)$";
        QTest::newRow("avi cut at half")
            << "cut.avi"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10", "-f", "lavfi", "-i",
                           "sine=duration=10", "-c:v", "mpeg4", "-c:a", "libmp3lame"}
            << "cut 0.5" << "mp4"
            << "^The file ends early: ffmpeg read [45]\\.\\d s of 10\\.0 s \\(the file holds .+ bytes its AVI header states\\)$";
        // ffmpeg fails; the cut that its structure tells comes first.
        QTest::newRow("mp4 cut off before its index") << "no index.mp4" << clip(4) << "cut 0.5" << "mp4"
                                                      << "^The file ends early \\(the file holds [0-9\u00a0]+ of the "
                                                         "[0-9\u00a0]+ bytes its media data states\\): "
                                                         "\\[mov,mp4,m4a,3gp,3g2,mj2\\] moov atom not found$";
        QTest::newRow("whole") << "whole.mp4" << clip(4) << "" << "mp4" << "";
        QTest::newRow("cut-off MPEG-TS: its length is what can be read") << "cut.ts" << clip(4) << "cut 0.5" << "mp4" << "";
        QTest::newRow("MPEG-TS recordings joined, 30 s apart") << "joined.ts" << clip(10) << "join" << "mp4" << "";
        QTest::newRow("MPEG-TS recording from mid-stream to inside a packet")
            << "recording.ts" << clip(30) << "middle" << "mp4" << "";
        const QStringList subtitled{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10", "-f", "lavfi", "-i",
                                    "sine=duration=10", "-i", "%subtitle", "-map", "0", "-map", "1", "-map", "2", "-c:v",
                                    "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt"};
        QTest::newRow("mkv with a late subtitle and damaged packets")
            << "subtitled.mkv"
            << subtitled
            << "dent 0.25 dent 0.5 dent 0.75"
            << "mp4" << "";
        // Damage that costs the last 2.5 s of the picture: what is written
        // lacks them.
        QTest::newRow("mkv whose last seconds of picture are lost to damage")
            << "lost end.mkv"
            << subtitled
            << "damage"
            << "mp4" << "^The file ends early: ffmpeg read 7\\.\\d s of 10\\.0 s \\(.+\\)$";
        QTest::newRow("mkv whose last seconds of picture are lost to damage, to WMV")
            << "lost end.mkv"
            << subtitled
            << "damage"
            << "wmv" << "^The file ends early: ffmpeg read 7\\.\\d s of 10\\.0 s \\(.+\\)$";
        QTest::newRow("variable frame rate")
            << "vfr.mkv"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-vf",
                           "setpts='if(lt(N,50),N/25,2+(N-50)/10)/TB'", "-vsync", "vfr", "-c:v", "libx264",
                           "-preset", "ultrafast"}
            << "" << "mp4" << "";
        QTest::newRow("audio longer than video")
            << "long sound.mp4"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                           "sine=duration=4", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}
            << "" << "mp4" << "";
        QTest::newRow("a few frames") << "few.mp4"
                                      << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-frames:v",
                                                     "3", "-c:v", "libx264", "-preset", "ultrafast"}
                                      << "" << "mp4" << "";
        QTest::newRow("an edit list") << "edit.mp4" << QStringList{"-ss", "0.3", "-i", "%whole", "-c", "copy"} << ""
                                      << "mp4" << "";
        QTest::newRow("timestamps that start late, mp4")
            << "late.mp4" << QStringList{"-i", "%whole", "-c", "copy", "-output_ts_offset", "10"} << "" << "mp4" << "";
        QTest::newRow("timestamps that start late, MPEG-TS")
            << "late.ts" << QStringList{"-i", "%whole", "-c", "copy", "-output_ts_offset", "10"} << "" << "mkv" << "";
        QTest::newRow("damaged packets in a whole mp4") << "damaged.mp4" << clip(4) << "damage" << "mp4" << "";
        QTest::newRow("damaged packets in a whole MPEG-TS") << "damaged.ts" << clip(4) << "damage" << "mp4" << "";

        // Whole files with damaged packets, as cameras, editors and screen
        // recorders write them.
        const auto slow = [](int rate, int seconds) {
            return QStringList{"-f", "lavfi", "-i", QStringLiteral("testsrc=size=160x120:rate=%1:duration=%2").arg(rate).arg(seconds),
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
        };
        QTest::newRow("a timecode track, damaged") << "camera.mov" << clip(4) + QStringList{"-timecode", "10:00:00:00"}
                                                   << "damage" << "mp4" << "";
        QTest::newRow("one frame a second, damaged") << "time-lapse 1.mp4" << slow(1, 20) << "damage" << "mp4" << "";
        // MPEG-1 has no such frame rates: ffmpeg writes them at another, and
        // the last frame's time is not all written.
        QTest::newRow("one frame a second, damaged, to MPEG-1") << "time-lapse.mp4" << slow(1, 20) << "damage" << "mpg" << "";
        QTest::newRow("two frames a second with sound, damaged, to MPEG-1")
            << "time-lapse.mov"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=2:duration=20", "-f", "lavfi", "-i",
                           "sine=duration=20", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                           "aac"} + frontIndex
            << "damage" << "mpg" << "";
        QTest::newRow("two frames a second, damaged") << "time-lapse 2.mp4" << slow(2, 20) << "damage" << "mkv" << "";
        QTest::newRow("four frames a second, damaged") << "screen 4.mp4" << slow(4, 20) << "damage" << "mp4" << "";
        QTest::newRow("B-frames, damaged")
            << "b-frames.mp4" << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                                             "sine=duration=4", "-c:v", "libx264", "-preset", "medium", "-bf", "3",
                                             "-pix_fmt", "yuv420p", "-c:a", "aac"}
            << "damage" << "mp4" << "";
        QTest::newRow("an edit list starting the video 1 s after its sound, damaged")
            << "late video.mp4"
            << QStringList{"-itsoffset", "1", "-i", "%whole", "-i", "%whole", "-map", "0:v", "-map", "1:a", "-c", "copy"}
            << "damage" << "mp4" << "";
        QTest::newRow("a longer second sound track, damaged")
            << "two sounds.mp4"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10", "-f", "lavfi", "-i",
                           "sine=duration=10", "-f", "lavfi", "-i", "sine=frequency=220:duration=30", "-map", "0", "-map",
                           "1", "-map", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}
            << "damage" << "mp4" << "";
        QTest::newRow("fragmented mp4, damaged") << "fragments.mp4" << clip(4) + QStringList{"-movflags", "frag_keyframe+empty_moov"}
                                                 << "damage" << "mp4" << "";
        QTest::newRow("fragmented mp4 cut between two fragments")
            << "fragments cut.mp4" << clip(4) + QStringList{"-g", "25", "-movflags", "frag_keyframe+empty_moov"}
            << "fragment 0.5" << "mp4" << "";
        const QStringList wmv{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10", "-f", "lavfi", "-i",
                              "sine=duration=10", "-c:v", "wmv2", "-c:a", "wmav2"};
        const QStringList mxf{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10", "-f", "lavfi", "-i",
                              "sine=duration=10", "-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-ar", "48000"};
        QTest::newRow("wmv, damaged") << "damaged.wmv" << wmv << "damage" << "mp4" << "";
        // Damage that skips the most of a slow WebM's picture: ffmpeg says
        // only that the clusters' sizes run past their parents'.
        QTest::newRow("WebM of two frames a second whose picture is lost to damage")
            << "damaged.webm"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=2:duration=20", "-f", "lavfi", "-i",
                           "sine=duration=20", "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v",
                           "200k", "-c:a", "libopus"}
            << "damage" << "mp4" << "^The file ends early: ffmpeg read 1\\d\\.\\d s of 20\\.0 s \\(.+exceeds containing master element.+\\)$";
        QTest::newRow("mxf, damaged") << "damaged.mxf" << mxf << "damage" << "mp4" << "";

        // Cut off.
        const QStringList avi{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10", "-f", "lavfi", "-i",
                              "sine=duration=10", "-c:v", "mpeg4", "-c:a", "libmp3lame"};
        const QString aviCut = QStringLiteral("^The file ends early: ffmpeg read [45]\\.\\d s of 10\\.0 s \\(the file .+\\)$");
        QTest::newRow("avi cut where a chunk starts") << "chunk cut.avi" << avi << "chunk 0.5" << "mp4" << aviCut;
        QTest::newRow("avi cut inside a chunk's header") << "header cut.avi" << avi << "chunk+4 0.5" << "mp4" << aviCut;
        QTest::newRow("wmv cut at 90 %") << "cut.wmv" << wmv << "cut 0.9" << "mp4"
                                         << "^The file ends early: ffmpeg read [89]\\.\\d s of 10\\.0 s \\(.+\\)$";
        QTest::newRow("mxf cut at 90 %") << "cut.mxf" << mxf << "cut 0.9" << "mp4"
                                         << "^The file ends early: ffmpeg read [89]\\.\\d s of 10\\.0 s \\(.+\\)$";
        QTest::newRow("fragmented mp4 cut at 60 %")
            << "fragments cut short.mp4" << clip(10) + QStringList{"-movflags", "frag_keyframe+empty_moov"} << "cut 0.6"
            << "mp4" << "^The file ends early: ffmpeg read \\d\\.\\d s of 10\\.0 s \\(.+\\)$";
        QTest::newRow("sound cut after the video's end")
            << "long sound cut.mp4"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                           "sine=duration=12", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                           "aac"} + frontIndex
            << "cut 0.85" << "mp4" << "^The file ends early: ffmpeg read 9\\.\\d s of 12\\.0 s \\(.*partial file\\)$";
        QTest::newRow("sound first in the file, cut at half")
            << "sound first.mp4" << QStringList{"-i", "%whole", "-map", "0:a", "-map", "0:v", "-c", "copy"} + frontIndex
            << "cut 0.5" << "mp4" << partial4;
        QTest::newRow("sound first in the file and shorter, cut in the video's tail")
            << "sound first, short.mp4"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                           "sine=duration=2", "-map", "1:a", "-map", "0:v", "-c:v", "libx264", "-preset", "ultrafast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac"} + frontIndex
            << "cut 0.85" << "mp4" << "^The file ends early: ffmpeg read [23]\\.\\d s of 4\\.0 s \\(.*partial file\\)$";
        QTest::newRow("Matroska starting 10 s late, cut at half")
            << "late cut.mkv" << QStringList{"-i", "%whole", "-c", "copy", "-output_ts_offset", "10"} << "cut 0.5" << "mp4"
            << "^The file ends early: ffmpeg read [12]\\.\\d s of 4\\.0 s \\(\\[matroska,webm\\] File ended prematurely.*\\)$";
        QTest::newRow("Matroska with a damaged frame, cut: the cut is named")
            << "damaged cut.mkv" << clip(4) << "dent 0.5 cut 0.8" << "mp4"
            << "^The file ends early: ffmpeg read [23]\\.\\d s of 4\\.0 s \\(\\[matroska,webm\\] File ended prematurely\\)$";

        // Whole files whose container states one length for all its streams,
        // whose sound is shorter than its picture.
        const QStringList shortSound{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=8", "-f", "lavfi",
                                     "-i", "sine=duration=4"};
        QTest::newRow("wmv whose sound is shorter, damaged")
            << "short sound.wmv" << shortSound + QStringList{"-c:v", "wmv2", "-c:a", "wmav2"} << "damage" << "mp4" << "";
        QTest::newRow("Matroska without a length per track, sound shorter, dented")
            << "tagless.mkv"
            << shortSound + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}
            << "tagless dent 0.5" << "mp4" << "";
        // A screen recording's last frame held 5 s: ffmpeg writes it as one
        // frame's time, the sound goes on.
        QTest::newRow("a held last frame, damaged")
            << "held.mp4"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-frames:v", "107", "-vf",
                           "setpts='if(lt(N,106),N/30,8.5)/TB'", "-fps_mode", "vfr", "-c:v", "libx264", "-preset",
                           "ultrafast", "-pix_fmt", "yuv420p", "-bf", "0", "%then", "-i", "%previous", "-frames:v",
                           "106", "-c:v", "copy", "%then", "-i", "%previous", "-f", "lavfi", "-i", "sine=duration=8.5",
                           "-c:v", "copy", "-c:a", "aac"}
            << "damage" << "mp4" << "";
        // An MPEG-PS holds few timestamps: MediaInfo takes a still
        // picture's for 22 s of 24.
        QTest::newRow("a still picture with sound, damaged, to MPEG-1")
            << "still.mp4"
            << QStringList{"-f", "lavfi", "-i", "color=c=gray:size=320x240:rate=10:duration=24", "-f", "lavfi", "-i",
                           "sine=duration=24", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                           "aac"} + frontIndex
            << "damage" << "mpg" << "";
        QTest::newRow("a time-lapse with sound, to FLV")
            << "time-lapse sound.mp4"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1:duration=20", "-f", "lavfi", "-i",
                           "sine=duration=20", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                           "aac"}
            << "" << "flv" << "";

        // Cut off, of the kinds whose cut ffmpeg reads in silence or whose
        // length MediaInfo reads from where the file ends.
        QTest::newRow("sound alone, M4A cut at 60 %")
            << "cut.m4a" << QStringList{"-f", "lavfi", "-i", "sine=duration=20", "-c:a", "aac"} + frontIndex << "cut 0.6"
            << "mp4" << "^The file ends early: ffmpeg read 1\\d\\.\\d s of 20\\.0 s \\(.*partial file\\)$";
        const QStringList pictureAlone{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10"};
        const QString aviCutAt60 = QStringLiteral("^The file ends early: ffmpeg read 6\\.\\d s of 10\\.0 s \\(.+\\)$");
        QTest::newRow("raw video AVI cut at 60 %")
            << "raw.avi" << pictureAlone + QStringList{"-c:v", "rawvideo", "-pix_fmt", "yuv420p"} << "cut 0.6" << "mp4"
            << aviCutAt60;
        QTest::newRow("UtVideo AVI cut at 60 %")
            << "utvideo.avi" << pictureAlone + QStringList{"-c:v", "utvideo"} << "cut 0.6" << "mp4" << aviCutAt60;
        QTest::newRow("DNxHR MXF cut at 30 %")
            << "dnxhr.mxf"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=4", "-c:v", "dnxhd",
                           "-profile:v", "dnxhr_lb", "-pix_fmt", "yuv422p"}
            << "cut 0.3" << "mp4" << "^The file ends early: ffmpeg read [01]\\.\\d s of 4\\.0 s \\(.+\\)$";
        QTest::newRow("the application's own FLV cut at 60 %")
            << "own.flv"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=12", "-f", "lavfi", "-i",
                           "sine=duration=12", "-f", "flv", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                           "yuv420p", "-c:a", "libmp3lame", "-ar", "44100"}
            << "cut 0.6" << "mp4" << "^The file ends early: ffmpeg read [67]\\.\\d s of 12\\.\\d s \\(.+\\)$";
        // A time-lapse's lost last frame is lost time, also where ffmpeg
        // writes another frame rate (MPEG-1).
        const auto mjpeg = [](const char *rate, int seconds) -> QStringList {
            return QStringList{"-f", "lavfi", "-i", QStringLiteral("testsrc=size=160x120:rate=%1:duration=%2").arg(rate).arg(seconds),
                               "-c:v", "mjpeg", "-movflags", "+faststart"};
        };
        QTest::newRow("a frame every 2 s without its last frame")
            << "time-lapse.mov" << mjpeg("1/2", 48) << "last-frame" << "mp4"
            << "^The file ends early: ffmpeg read 46\\.\\d s of 48\\.0 s \\(.+\\)$";
        QTest::newRow("a frame every 2 s without its last frame, to MPEG-1")
            << "time-lapse.mov" << mjpeg("1/2", 48) << "last-frame" << "mpg"
            << "^The file ends early: ffmpeg read 4\\d\\.\\d s of 48\\.0 s \\(.+\\)$";
        // The sound of a time-lapse cut at 97 % ends 0.8 s early, what ASF
        // and FLV files hold of it measured by its packets.
        const QStringList timeLapse{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1:duration=20", "-f", "lavfi",
                                    "-i", "sine=duration=20", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                    "yuv420p", "-c:a", "aac", "-movflags", "+faststart"};
        const QString soundCut = QStringLiteral("^The file ends early: ffmpeg read 19\\.\\d s of 20\\.0 s \\(.*partial file\\)$");
        QTest::newRow("a frame a second with sound, cut at 97 %, to WMV")
            << "time-lapse cut.mp4" << timeLapse << "cut 0.97" << "wmv" << soundCut;
        QTest::newRow("a frame a second with sound, cut at 97 %, to FLV")
            << "time-lapse cut.mp4" << timeLapse << "cut 0.97" << "flv" << soundCut;
        // A cut ASF file's slow picture, and one written from a cut file,
        // are given no length of their own: the file's stands for them.
        QTest::newRow("a picture alone in WMV, a frame a second, cut at half")
            << "slow.wmv" << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1:duration=8", "-c:v", "wmv2"}
            << "cut 0.5" << "mp4" << "^The file ends early: ffmpeg read [345]\\.\\d s of 8\\.0 s \\(.+\\)$";
        QTest::newRow("a frame every 2 s, cut at half, to WMV")
            << "time-lapse.mov" << mjpeg("1/2", 48) << "cut 0.5" << "wmv"
            << "^The file ends early: ffmpeg read 2\\d\\.\\d s of 48\\.0 s \\(.*partial file\\)$";
        QTest::newRow("a frame a second without its last frame")
            << "time-lapse.mov" << mjpeg("1", 30) << "last-frame" << "mp4"
            << "^The file ends early: ffmpeg read 29\\.\\d s of 30\\.0 s \\(.+\\)$";
    }

    void inputsReadInPart()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, making);
        QFETCH(QString, change);
        QFETCH(QString, format);
        QFETCH(QString, reason);
        QTemporaryDir files;
        QTemporaryDir out;
        const QString input = QDir(files.path()).filePath(source);
        if (making.contains(QLatin1String("%whole"))) {
            const QString whole = Fixtures::makeClip(QStringLiteral("read-whole.mp4"), 160, 120, 4.0);
            QVERIFY(!whole.isEmpty());
            making.replaceInStrings(QStringLiteral("%whole"), whole);
        }
        if (making.contains(QLatin1String("%subtitle"))) {
            const QString cue = QDir(files.path()).filePath(QStringLiteral("late.srt"));
            QVERIFY(TestFiles::write(cue, "1\n00:00:20,000 --> 00:00:25,000\nlate\n"));
            making.replace(making.indexOf(QLatin1String("%subtitle")), cue);
        }
        QString error;
        // Commands one after the other ("%then"), each but the last writing a
        // file that the next one reads as "%previous".
        QString previous;
        for (qsizetype step = 0; !making.isEmpty(); ++step) {
            const qsizetype then = making.indexOf(QLatin1String("%then"));
            QStringList command = making.mid(0, then);
            making = then < 0 ? QStringList() : making.mid(then + 1);
            command.replaceInStrings(QStringLiteral("%previous"), previous);
            const QString written = making.isEmpty()
                ? input
                : QDir(files.path()).filePath(QStringLiteral("step %1.%2").arg(step).arg(QFileInfo(source).suffix()));
            QVERIFY2(Fixtures::runFfmpeg(command + QStringList{written}, &error), qPrintable(error));
            previous = written;
        }
        QByteArray bytes = TestFiles::bytes(input);
        // The changes, one after the other.
        const QStringList steps = change.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString &step = steps.at(i);
            const auto share = [&] { return steps.value(++i).toDouble(); };
            if (step == QLatin1String("cut")) {
                bytes.truncate(qsizetype(double(bytes.size()) * share()) + 77);
            } else if (step == QLatin1String("chunk") || step == QLatin1String("chunk+4")) {
                const QList<qsizetype> starts = aviChunkStarts(bytes);
                QVERIFY(starts.size() > 10);
                bytes.truncate(nearest(starts, bytes.size(), share()) + (step == QLatin1String("chunk+4") ? 4 : 0));
            } else if (step == QLatin1String("fragment")) {
                const QList<qsizetype> starts = mp4BoxStarts(bytes, "moof");
                QVERIFY(starts.size() > 2);
                bytes.truncate(nearest(starts, bytes.size(), share()));
            } else if (step == QLatin1String("middle")) {
                const qsizetype from = bytes.size() / 3 / 188 * 188;
                bytes = bytes.mid(from, bytes.size() / 3 + 77);
            } else if (step == QLatin1String("damage")) {
                for (const qsizetype at : {bytes.size() / 4, bytes.size() / 2, 3 * bytes.size() / 4})
                    bytes.replace(at, 300, QByteArray(300, char(0xA5)));
            } else if (step == QLatin1String("dent")) {
                bytes.replace(qsizetype(double(bytes.size()) * share()), 30, QByteArray(30, char(0xA5)));
            } else if (step == QLatin1String("tagless")) {
                QVERIFY(bytes.count("DURATION") > 0);
                bytes.replace("DURATION", "DURATIOX");
            } else if (step == QLatin1String("last-frame")) {
                QProcess probe;
                probe.start(Fixtures::ffprobeExecutable(), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                            "packet=pos", "-of", "csv=p=0", input});
                QVERIFY(probe.waitForFinished(60000));
                const QList<QByteArray> starts = probe.readAllStandardOutput().trimmed().split('\n');
                QVERIFY(starts.size() > 2);
                bytes.truncate(starts.last().trimmed().toLongLong());
            } else if (step == QLatin1String("join")) {
                const QString later = QDir(files.path()).filePath(QStringLiteral("later.ts"));
                QVERIFY(Fixtures::runFfmpeg({"-i", input, "-c", "copy", "-output_ts_offset", "40", later}, &error));
                bytes += TestFiles::bytes(later);
            } else {
                QFAIL(qPrintable(QStringLiteral("no such change: ") + step));
            }
        }
        QVERIFY(TestFiles::write(input, bytes));

        const auto row = std::find_if(ExportOptions::rows().cbegin(), ExportOptions::rows().cend(),
                                      [&](const ExportOptions::Row &row) { return row.extension == format; });
        QVERIFY(row != ExportOptions::rows().cend());
        const qint64 option = row->option;
        const QStringList arguments = ArrayExtensions::argumentsForAvailableEncoders(
                                          ArrayExtensions::argumentsFromExportOption(option), {QStringLiteral("aac")})
            + QStringList{"-vf", "format=yuv420p"};
        const QString output = QDir(out.path()).filePath(QStringLiteral("out.") + format);
        ExportBatch batch({jobFor(input, output)}, commandsOf(Fixtures::ffmpegExecutable(), arguments));
        batch.start();
        QTRY_VERIFY_WITH_TIMEOUT(!batch.isRunning(), 120000);
        const Result result = batch.results().first();
        if (reason.isEmpty()) {
            QVERIFY2(result.status == Result::Succeeded, qPrintable(result.error));
            QCOMPARE(TestFiles::entries(out.path()), QStringList{QStringLiteral("out.") + format});
            return;
        }
        QCOMPARE(result.status, Result::Failed);
        QVERIFY2(QRegularExpression(reason).match(result.error).hasMatch(), qPrintable(result.error));
        QCOMPARE(TestFiles::entries(out.path()), QStringList());
    }

    // The file exported is the file as it is when its turn comes.
    void fileChangedAfterItWasAdded_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason"); // empty: exported as the new file
        QTest::newRow("unchanged") << "" << "";
        QTest::newRow("replaced by a turned clip of another size") << "turned" << "";
        QTest::newRow("rewritten in place by a turned clip of the same size") << "same size" << "";
        QTest::newRow("replaced by text") << "text" << "The file changed after it was added and is no longer a video.";
        QTest::newRow("deleted") << "deleted" << "The file is no longer there: it was moved or deleted after it was added.";
    }

    void fileChangedAfterItWasAdded()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        QTemporaryDir tools;
        QTemporaryDir files;
        const QString input = QDir(files.path()).filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(smallClip(QStringLiteral("one.mp4")), input));
        const Job job = jobFor(input, QDir(files.path()).filePath(QStringLiteral("out.mov")));
        QCOMPARE(job.item->width(), 160);

        if (change == QLatin1String("turned")) {
            QVERIFY(QFile::remove(input));
            QVERIFY(QFile::copy(Fixtures::rotatedClip(), input)); // 320x180 turned a quarter
        } else if (change == QLatin1String("same size")) {
            // A shorter 320x180 clip turned a quarter, padded to the old size
            // by a free box at its end: only the modification time tells.
            const QByteArray turned = TestFiles::bytes(Fixtures::rotatedCopy(
                Fixtures::makeClip(QStringLiteral("short.mp4"), 320, 180, 0.2, false), QStringLiteral("short-turned.mp4")));
            const FileStamp before = job.item->fileStamp();
            const qsizetype padding = qsizetype(before.size) - turned.size();
            QVERIFY2(padding >= 8, qPrintable(QString::number(padding)));
            QByteArray box(padding, '\0');
            qToBigEndian(quint32(padding), box.data());
            box.replace(4, 4, "free");
            QTest::qWait(20); // a modification time of its own
            QVERIFY(TestFiles::write(input, turned + box));
            const FileStamp after = FileStamp::of(input);
            QVERIFY(after.isSameFileAs(before));
            QCOMPARE(after.size, before.size);
        } else if (change == QLatin1String("text")) {
            QVERIFY(TestFiles::write(input, "not a movie any more"));
        } else if (change == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(input));
        }
        QList<RQObjectPtr> built;
        ExportBatch batch({job}, commandsOf(standIn(tools.path(), QStringLiteral("printf 'done' > \"$last\"")), {}, &built));
        QSignalSpy finished(&batch, &ExportBatch::batchFinished);
        batch.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Patience);
        const Result result = batch.results().first();
        if (!reason.isEmpty()) {
            QCOMPARE(result.status, Result::Failed);
            QCOMPARE(result.error, reason);
            QVERIFY(built.isEmpty()); // ffmpeg never ran
            return;
        }
        QVERIFY2(result.status == Result::Succeeded, qPrintable(result.error));
        QCOMPARE(built.size(), 1);
        if (change.isEmpty()) {
            QCOMPARE(built.first(), job.item); // not analysed again
        } else {
            QCOMPARE(built.first()->width(), 180);
            QCOMPARE(built.first()->height(), 320);
            QCOMPARE(built.first()->rotation(), 270);
        }
    }

    // A file queued under a video's name that holds no video fails before
    // ffmpeg runs, and says so; sound alone is still converted. Through
    // export-bench, with the real ffmpeg.
    void filesWithoutVideo_data()
    {
        QTest::addColumn<QString>("made");   // the name ffmpeg writes it under (its extension picks the format)
        QTest::addColumn<QStringList>("making");
        QTest::addColumn<QString>("queued"); // the name it is queued under
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("reason"); // empty: exported, with its sound
        const QStringList picture{"-f", "lavfi", "-i", "testsrc=size=160x120", "-frames:v", "1"};
        const QStringList sound{"-f", "lavfi", "-i", "sine=duration=1"};
        QTest::newRow("PNG named .mov") << "picture.png" << picture << "picture.mov" << int(ExportOptionMov)
                                        << "The file holds no video (its format is PNG).";
        // An encoder that takes the picture would make a one-frame video of it.
        QTest::newRow("JPEG named .avi, to AVI") << "photo.jpg" << picture << "photo.avi" << int(ExportOptionAvi)
                                                 << "The file holds no video (its format is JPEG).";
        QTest::newRow("subtitles alone") << "words.mkv" << QStringList{"-i", "%subtitle"} << "words.mkv"
                                         << int(ExportOptionMp4) << "The file holds no video (its format is Matroska).";
        QTest::newRow("sound alone, mp4") << "sound.mp4" << sound + QStringList{"-c:a", "aac"} << "sound.mp4"
                                          << int(ExportOptionMov) << "";
        QTest::newRow("sound alone, PCM in mov") << "pcm.mov" << sound + QStringList{"-c:a", "pcm_s16le"} << "pcm.mov"
                                                 << int(ExportOptionMp4) << "";
    }

    void filesWithoutVideo()
    {
        QFETCH(QString, made);
        QFETCH(QStringList, making);
        QFETCH(QString, queued);
        QFETCH(int, option);
        QFETCH(QString, reason);
        QTemporaryDir files;
        QTemporaryDir out;
        QTemporaryDir kept;
        if (making.contains(QLatin1String("%subtitle"))) {
            const QString cue = QDir(files.path()).filePath(QStringLiteral("cue.srt"));
            QVERIFY(TestFiles::write(cue, "1\n00:00:00,000 --> 00:00:02,000\nwords\n"));
            making.replace(making.indexOf(QLatin1String("%subtitle")), cue);
        }
        const QString input = QDir(files.path()).filePath(queued);
        const QString written = QDir(kept.path()).filePath(made);
        QString error;
        QVERIFY2(Fixtures::runFfmpeg(making + QStringList{written}, &error), qPrintable(error));
        QVERIFY(QFile::rename(written, input));

        const QString commands = QDir(kept.path()).filePath(QStringLiteral("commands.sh"));
        QProcess bench;
        bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bench.start(QStringLiteral(EXPORT_BENCH_EXECUTABLE), {"--option", QString::number(option), "--out", out.path(),
                                                              "--commands", commands, input});
        QVERIFY(bench.waitForFinished(120000));
        QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
        const QStringList fields = QString::fromUtf8(bench.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0)
                                       .split(QLatin1Char('\t'));
        QVERIFY2(fields.size() >= 4, qPrintable(fields.join(QLatin1Char('|'))));
        if (reason.isEmpty()) {
            QVERIFY2(bench.exitCode() == 0, qPrintable(fields.join(QLatin1Char('|'))));
            QVERIFY(Fixtures::runFfmpeg({"-i", fields.at(1), "-map", "0:a", "-f", "null", "-"}));
            QCOMPARE(TestFiles::entries(out.path()), QStringList{PathExtensions::lastPathComponent(fields.at(1))});
            return;
        }
        QCOMPARE(bench.exitCode(), 1);
        QCOMPARE(fields.value(2), QStringLiteral("-1"));
        QCOMPARE(fields.value(4), reason);
        QCOMPARE(TestFiles::text(commands), QString()); // ffmpeg never ran
        QCOMPARE(TestFiles::entries(out.path()), QStringList());
    }

    void cancelAndTerminate_data()
    {
        QTest::addColumn<bool>("terminate");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("cancel") << false << false;
        QTest::newRow("terminate") << true << false;
        QTest::newRow("cancel, wrapped") << false << true;
        QTest::newRow("terminate, wrapped") << true << true;
    }

    // Cancelled or ended at once: ffmpeg is gone, the item's files with it,
    // and nothing runs after. Under a wrapper that runs it as its child,
    // ffmpeg goes too, before its unfinished output is deleted.
    void cancelAndTerminate()
    {
        QFETCH(bool, terminate);
        QFETCH(bool, wrapped);
        QTemporaryDir tools;
        QTemporaryDir out;
        const QString ffmpegFolder = wrapped ? realFolder(tools.path()) : tools.path();
        QString held = standIn(ffmpegFolder,
                               "echo $$ > \"$here/pid\"; while :; do printf 'part' >> \"$last\"; sleep 0.05; done");
        if (wrapped)
            held = wrapperOf(tools.path(), held);
        const QString png = QDir(tools.path()).filePath(QStringLiteral("mark.png"));
        QVERIFY(TestFiles::write(png, "png"));
        const QString output = QDir(out.path()).filePath(QStringLiteral("one.mov"));
        QVERIFY(TestFiles::write(output, "earlier"));
        auto builder = [&](const RQObjectPtr &item, const QString &outputPath) {
            ExportBatch::Command command = commandsOf(held)(item, outputPath);
            command.temporaryFile = png;
            return command;
        };
        ExportBatch batch({jobFor(smallClip(QStringLiteral("one.mp4")), output, true),
                           jobFor(smallClip(QStringLiteral("two.mp4")),
                                  QDir(out.path()).filePath(QStringLiteral("two.mov")))},
                          builder);
        QSignalSpy finished(&batch, &ExportBatch::batchFinished);
        batch.start();
        QTRY_VERIFY_WITH_TIMEOUT(batch.isProcessRunning(), Patience);
        const QString pidPath = QDir(ffmpegFolder).filePath(QStringLiteral("pid"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidPath).size() > 0, Patience);
        const qint64 pid = TestFiles::text(pidPath).trimmed().toLongLong();
        const auto cleanup = killedWhenLeft(pid);
        QVERIFY(TestFiles::processExists(pid));

        if (terminate) {
            batch.terminate();
            QVERIFY(!batch.isRunning());
            QVERIFY(!TestFiles::processExists(pid));
            QTest::qWait(50);
            QCOMPARE(finished.count(), 0);
            QVERIFY(batch.results().isEmpty());
        } else {
            batch.cancel();
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Patience);
            QVERIFY(!TestFiles::processExists(pid));
            QCOMPARE(batch.results().size(), 1);
            QCOMPARE(batch.results().first().status, Result::Cancelled);
        }
        QCOMPARE(TestFiles::entries(out.path()), QStringList{"one.mov"});
        QCOMPARE(TestFiles::text(output), QStringLiteral("earlier"));
        QVERIFY(!QFileInfo::exists(png));
    }

    // A file that changed after it was queued is analysed again on the
    // worker thread: start() returns before the analysis is used, and the
    // item goes on when it comes back. (fileChangedAfterItWasAdded holds the
    // reasons of other changes.)
    void changedFileAnalysedOnTheWorkerThread_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason"); // empty: exported
        QTest::newRow("unchanged: not analysed") << "" << "";
        QTest::newRow("touched") << "touched" << "";
        QTest::newRow("sound replaced by a picture") << "picture" << "The file holds no video (its format is PNG).";
    }

    void changedFileAnalysedOnTheWorkerThread()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        QTemporaryDir tools;
        QTemporaryDir files;
        QTemporaryDir out;
        const QString input = QDir(files.path()).filePath(QStringLiteral("clip.mp4"));
        QVERIFY(Fixtures::runFfmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac", input}));
        const Job job = jobFor(input, QDir(out.path()).filePath(QStringLiteral("clip.mov")));
        if (change == QLatin1String("touched")) {
            QFile file(input);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("picture")) {
            const QString picture = QDir(files.path()).filePath(QStringLiteral("picture.png"));
            QVERIFY(Fixtures::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120", "-frames:v", "1", picture}));
            QVERIFY(TestFiles::write(input, TestFiles::bytes(picture)));
        }
        QList<RQObjectPtr> built;
        ExportBatch batch({job}, commandsOf(standIn(tools.path(), QStringLiteral("printf 'done' > \"$last\"")), {}, &built));
        QSignalSpy analysing(&batch, &ExportBatch::analysing);
        QSignalSpy finished(&batch, &ExportBatch::batchFinished);
        batch.start();
        QCOMPARE(analysing.count(), change.isEmpty() ? 0 : 1);
        QCOMPARE(built.size(), change.isEmpty() ? 1 : 0);
        QVERIFY(batch.results().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Patience);
        const Result result = batch.results().first();
        QCOMPARE(result.error, reason);
        if (reason.isEmpty()) {
            QCOMPARE(result.status, Result::Succeeded);
            QCOMPARE(built.size(), 1);
            QCOMPARE(built.first() == job.item, change.isEmpty());
            QCOMPARE(TestFiles::entries(out.path()), QStringList{"clip.mov"});
        } else {
            QCOMPARE(result.status, Result::Failed);
            QVERIFY(built.isEmpty()); // ffmpeg never ran
            QCOMPARE(TestFiles::entries(out.path()), QStringList());
        }
    }

    // Cancelled, ended at once or destroyed while a changed file is analysed
    // again: no ffmpeg runs for it nor after it, and what was exported before
    // stays. Cancelled, the item ends as such; ended at once, the late
    // analysis is dropped without a word; destroyed, the batch waits for it.
    void stoppedWhileTheFileIsAnalysed_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("boxes"); // empty boxes appended to the queued file; none: touched
        QTest::newRow("cancel") << "cancel" << 0;
        QTest::newRow("terminate") << "terminate" << 0;
        // 20,000 boxes take the analysis about a tenth of a second.
        QTest::newRow("destroyed") << "destroy" << 20000;
    }

    void stoppedWhileTheFileIsAnalysed()
    {
        QFETCH(QString, stop);
        QFETCH(int, boxes);
        QTemporaryDir tools;
        QTemporaryDir files;
        QTemporaryDir out;
        const QString input = QDir(files.path()).filePath(QStringLiteral("clip.mp4"));
        QVERIFY(QFile::copy(smallClip(QStringLiteral("one.mp4")), input));
        const Job changed = jobFor(input, QDir(out.path()).filePath(QStringLiteral("clip.mov")));
        QFile file(input);
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Append));
        QVERIFY(file.write(QByteArray("\0\0\0\x08" "free", 8).repeated(boxes)) == 8 * boxes);
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        file.close();

        const QString first = smallClip(QStringLiteral("two.mp4"));
        const QString ran = QDir(tools.path()).filePath(QStringLiteral("ran"));
        QPointer<ExportBatch> batch = new ExportBatch(
            {jobFor(first, QDir(out.path()).filePath(QStringLiteral("two.mov"))), changed},
            commandsOf(standIn(tools.path(), QStringLiteral("echo \"$3\" >> \"$here/ran\"; printf 'done' > \"$last\""))));
        const auto cleanup = qScopeGuard([&batch] { delete batch; });
        QSignalSpy ended(batch, &ExportBatch::itemFinished);
        QSignalSpy finished(batch, &ExportBatch::batchFinished);
        QList<qsizetype> analysed;
        connect(batch, &ExportBatch::analysing, this, [&](qsizetype index) {
            analysed << index;
            if (stop == QLatin1String("cancel"))
                batch->cancel();
            else if (stop == QLatin1String("terminate"))
                batch->terminate();
            else
                batch->deleteLater();
        }, Qt::DirectConnection);
        batch->start();
        if (stop == QLatin1String("cancel")) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Patience);
            QCOMPARE(batch->results().size(), 2);
            QCOMPARE(batch->results().at(1).status, Result::Cancelled);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(stop == QLatin1String("terminate") ? !batch->isRunning() : batch.isNull(), Patience);
            QTest::qWait(500); // the late analysis comes, and is dropped
            QCOMPARE(finished.count(), 0);
        }
        QCOMPARE(analysed, QList<qsizetype>{1});
        QCOMPARE(ended.count(), stop == QLatin1String("cancel") ? 2 : 1);
        QCOMPARE(TestFiles::text(ran), first + QLatin1Char('\n'));
        QCOMPARE(TestFiles::entries(out.path()), QStringList{"two.mov"});
    }

    // Cancelled or ended at once while the written output is measured: the
    // item ends as cancelled (or, ended at once, with no word at all), the
    // items after it are not exported, and nothing is left in the output
    // folder, whatever the measurement would have said.
    void stoppedWhileTheOutputIsMeasured_data()
    {
        QTest::addColumn<QString>("body"); // a stand-in's, on a whole clip; empty: the real ffmpeg on a cut one
        QTest::addColumn<bool>("terminate");
        // A whole copy, with ffmpeg's words for a cut: measured, and whole.
        const QString whole = QStringLiteral("cp \"$3\" \"$last\"; "
                                             "echo '[mov,mp4,m4a,3gp,3g2,mj2 @ 0x1] stream 0, offset 0x1f4: partial file' >&2");
        QTest::newRow("cut, cancel") << "" << false;
        QTest::newRow("read whole, cancel") << whole << false;
        QTest::newRow("cut, terminate") << "" << true;
        QTest::newRow("read whole, terminate") << whole << true;
    }

    void stoppedWhileTheOutputIsMeasured()
    {
        QFETCH(QString, body);
        QFETCH(bool, terminate);
        QTemporaryDir tools;
        QTemporaryDir files;
        QTemporaryDir out;
        const QString input = body.isEmpty() ? cutMp4(files.path()) : smallClip(QStringLiteral("one.mp4"));
        QVERIFY(!input.isEmpty());
        const QString program = body.isEmpty() ? Fixtures::ffmpegExecutable() : standIn(tools.path(), body);
        ExportBatch batch({jobFor(input, QDir(out.path()).filePath(QStringLiteral("one.mp4"))),
                           jobFor(smallClip(QStringLiteral("two.mp4")), QDir(out.path()).filePath(QStringLiteral("two.mp4")))},
                          commandsOf(program, {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}));
        QSignalSpy ended(&batch, &ExportBatch::itemFinished);
        QSignalSpy finished(&batch, &ExportBatch::batchFinished);
        QList<qsizetype> analysed;
        connect(&batch, &ExportBatch::analysing, this, [&](qsizetype index) {
            analysed << index;
            if (terminate)
                batch.terminate();
            else
                batch.cancel();
        }, Qt::DirectConnection);
        batch.start();
        QTRY_VERIFY_WITH_TIMEOUT(!batch.isRunning(), 60000);
        QCOMPARE(analysed, QList<qsizetype>{0});
        if (terminate) {
            QTest::qWait(500); // the measurement's late report comes, and is dropped
            QCOMPARE(ended.count(), 0);
            QCOMPARE(finished.count(), 0);
            QVERIFY(batch.results().isEmpty());
        } else {
            QCOMPARE(finished.count(), 1);
            QCOMPARE(batch.results().size(), 1);
            QCOMPARE(batch.results().first().status, Result::Cancelled);
        }
        QCOMPARE(TestFiles::entries(out.path()), QStringList());
    }

    void encoderQuestionNeverBlocks_data()
    {
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("plain") << false;
        QTest::newRow("wrapped") << true;
    }

    // An ffmpeg that hangs when asked for its encoders holds nothing up: the
    // batch waits for it without blocking, and can be cancelled meanwhile;
    // under a wrapper, the wrapper's child goes with it.
    void encoderQuestionNeverBlocks()
    {
        QFETCH(bool, wrapped);
        QTemporaryDir tools;
        QTemporaryDir out;
        const QString ffmpegFolder = wrapped ? realFolder(tools.path()) : tools.path();
        QString hanging = standIn(ffmpegFolder, QStringLiteral("echo $$ > \"$here/pid\"; exec sleep 30"));
        if (wrapped)
            hanging = wrapperOf(tools.path(), hanging);
        ExportBatch batch({jobFor(smallClip(QStringLiteral("one.mp4")),
                                  QDir(out.path()).filePath(QStringLiteral("one.mov")))},
                          commandsOf(hanging));
        batch.setEncoderQuery(hanging);
        QSignalSpy started(&batch, &ExportBatch::itemStarted);
        QSignalSpy finished(&batch, &ExportBatch::batchFinished);
        QElapsedTimer timer;
        timer.start();
        batch.start();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(batch.isRunning());
        QCOMPARE(started.count(), 0);
        const QString pidPath = QDir(ffmpegFolder).filePath(QStringLiteral("pid"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidPath).size() > 0, Patience);
        const qint64 pid = TestFiles::text(pidPath).trimmed().toLongLong();
        const auto cleanup = killedWhenLeft(pid);
        batch.cancel();
        QVERIFY(!TestFiles::processExists(pid)); // the question's ffmpeg is gone with it
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Patience);
        QCOMPARE(started.count(), 0);
        QVERIFY(batch.results().isEmpty());
    }

    // An ffmpeg that fails to list its encoders gives no list, and is asked
    // again next time rather than remembered as having none.
    void unreadableEncoderListIsNoList()
    {
        QTemporaryDir tools;
        const QString failing = standIn(tools.path(), QStringLiteral("echo asked >> \"$here/asks\"\n"
                                                                     "printf ' ------\\n A..... libfaac  AAC\\n'; exit 1"));
        QCOMPARE(Fixtures::encodersAnswered(failing), QSet<QString>());
        QCOMPARE(Fixtures::encodersAnswered(failing), QSet<QString>());
        FfmpegEncoders::forgetAnswers();
        QCOMPARE(Fixtures::encodersAnswered(failing), QSet<QString>());
        QCOMPARE(TestFiles::text(QDir(tools.path()).filePath(QStringLiteral("asks"))),
                 QStringLiteral("asked\nasked\nasked\n"));
    }

    // A wrapped ffmpeg that gives no encoder list in time is given up on:
    // no list, and nothing the wrapper started is left running.
    void encoderQuestionGivenUpOn()
    {
        QTemporaryDir tools;
        const QString real = realFolder(tools.path());
        const QString wrapper = wrapperOf(tools.path(), standIn(real, QStringLiteral("echo $$ > \"$here/pid\"; exec sleep 300")));
        std::optional<QSet<QString>> answered;
        QObject context;
        FfmpegEncoders::askEncoders(wrapper, &context, [&answered](const QSet<QString> &names) { answered = names; });
        const QString pidPath = QDir(real).filePath(QStringLiteral("pid"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidPath).size() > 0, 30000);
        const qint64 pid = TestFiles::text(pidPath).trimmed().toLongLong();
        const auto cleanup = killedWhenLeft(pid);
        const qint64 group = TestFiles::text(QDir(tools.path()).filePath(QStringLiteral("wrapper-pid"))).trimmed().toLongLong();
        QVERIFY(TestFiles::processExists(pid));
        QVERIFY(QTest::qWaitFor([&answered] { return answered.has_value(); }, 120000));
        QCOMPARE(*answered, QSet<QString>());
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::processGroupMembers(group).isEmpty(), 30000);
        QVERIFY(!TestFiles::processExists(pid));
    }

    // Ended by a signal while ffmpeg is still asked for its encoders,
    // export-bench leaves no ffmpeg behind, nor what a wrapper around it
    // started. Killed, it cleans nothing up, yet the question's ffmpeg goes
    // with it.
    void signalWhileAskingForEncoders_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGTERM, wrapped") << int(SIGTERM) << true;
        QTest::newRow("SIGKILL") << int(SIGKILL) << false;
    }

    void signalWhileAskingForEncoders()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, wrapped);
        QTemporaryDir tools;
        QTemporaryDir out;
        QTemporaryDir cache; // no list kept from an earlier run
        const QString ffmpegFolder = wrapped ? realFolder(tools.path()) : tools.path();
        const QString hanging = standIn(ffmpegFolder, QStringLiteral("case \"$*\" in *-encoders*) echo $$ > \"$here/pid\"; exec sleep 300;; esac\n"
                                                                     "exec '%1' \"$@\"").arg(Fixtures::ffmpegExecutable()));
        if (wrapped)
            wrapperOf(tools.path(), hanging);
        QProcess bench;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        bench.setProcessEnvironment(environment);
        bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bench.start(QStringLiteral(EXPORT_BENCH_EXECUTABLE),
                    {"--option", "0", "--out", out.path(), smallClip(QStringLiteral("one.mp4"))});
        QVERIFY(bench.waitForStarted());
        const QString pidPath = QDir(ffmpegFolder).filePath(QStringLiteral("pid"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidPath).size() > 0, 30000);
        const qint64 pid = TestFiles::text(pidPath).trimmed().toLongLong();
        const auto cleanup = killedWhenLeft(pid);
        // Once export-bench catches the signal, as it does from its start
        // on, it stops the question itself; before, the kernel ends the
        // question with it.
        const auto catchesSigterm = [&bench] {
            const QString status = TestFiles::text(QStringLiteral("/proc/%1/status").arg(bench.processId()));
            const qsizetype at = status.indexOf(QLatin1String("SigCgt:"));
            return at >= 0 && (status.mid(at + 7, 17).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(catchesSigterm(), 30000);
        ::kill(pid_t(bench.processId()), signalNumber);
        QVERIFY(bench.waitForFinished(30000));
        if (signalNumber == SIGKILL) {
            QCOMPARE(bench.exitStatus(), QProcess::CrashExit);
            QTRY_VERIFY_WITH_TIMEOUT(!TestFiles::processExists(pid), 30000);
        } else {
            QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
            QCOMPARE(bench.exitCode(), 128 + signalNumber);
            QVERIFY(!TestFiles::processExists(pid));
        }
        if (wrapped) {
            const qint64 group = TestFiles::text(QDir(tools.path()).filePath(QStringLiteral("wrapper-pid"))).trimmed().toLongLong();
            QCOMPARE(TestFiles::processGroupMembers(group), QList<qint64>());
        }
        QCOMPARE(TestFiles::entries(out.path()), QStringList());
    }

    // A name longer than the folder takes is refused before anything runs.
    // The folder (in the temporary folder: ext4 or tmpfs) counts bytes.
    void namesTooLong_data()
    {
        QTest::addColumn<QString>("stem"); // the input's name without extension
        QTest::addColumn<int>("bytes"); // those of the output's name
        QTest::newRow("ASCII") << QString(246, QLatin1Char('n')) << 261;
        QTest::newRow("139 characters in 263 bytes") << accents(124) << 263;
    }

    void namesTooLong()
    {
        QFETCH(QString, stem);
        QFETCH(int, bytes);
        QTemporaryDir tools;
        QTemporaryDir files;
        QTemporaryDir out;
        const QString input = QDir(files.path()).filePath(stem + QStringLiteral(".mp4"));
        QVERIFY(QFile::copy(smallClip(QStringLiteral("one.mp4")), input));
        const QString output = QDir(out.path()).filePath(stem + QStringLiteral("(converted).mov"));
        const QString expected = QStringLiteral("The name of \"%1\" is too long for its folder, which takes names of at "
                                                "most 255 bytes (this one has %2). Choose a shorter name, or rename "
                                                "the queued file.").arg(output, QString::number(bytes));
        QCOMPARE(ExportChecks::nameTooLong(output), expected);
        QCOMPARE(ExportChecks::nameTooLong(QDir(out.path()).filePath(QString(255, QLatin1Char('n')))), QString());

        // The batch fails such an item at once.
        const QString ran = QDir(tools.path()).filePath(QStringLiteral("ran"));
        ExportBatch batch({jobFor(input, output)},
                          commandsOf(standIn(tools.path(), QStringLiteral("touch \"$here/ran\"; printf x > \"$last\""))));
        batch.start();
        QTRY_VERIFY_WITH_TIMEOUT(!batch.isRunning(), Patience);
        QCOMPARE(batch.results().first().status, Result::Failed);
        QCOMPARE(batch.results().first().error, expected);
        QVERIFY(!QFileInfo::exists(ran));

        // The export does not start, and says which file.
        QProcess bench;
        bench.start(QStringLiteral(EXPORT_BENCH_EXECUTABLE), {"--option", "0", "--out", out.path(), input});
        QVERIFY(bench.waitForFinished(60000));
        QCOMPARE(bench.exitCode(), 2);
        QVERIFY2(QString::fromUtf8(bench.readAllStandardError()).contains(expected), qPrintable(expected));
        QCOMPARE(TestFiles::entries(out.path()), QStringList());
    }

    // Why no output can be written in a folder. Qt shows bytes that are not
    // UTF-8 in a name as U+FFFD, and such a folder is refused as such, not
    // called missing; one named with U+FFFD itself is a folder like any.
    void outputFolderProblems_data()
    {
        QTest::addColumn<QByteArray>("made"); // folders made first, in bytes; empty: none
        QTest::addColumn<QString>("folder"); // as Qt shows it
        QTest::addColumn<QString>("expected"); // "@" stands for the folder they are in
        const QString notUtf8 = QStringLiteral("The name of the folder \"%1\" is not valid UTF-8, so it cannot be "
                                               "handed to ffmpeg. Rename it, or choose another folder.");
        const QString missing = QStringLiteral("The folder \"%1\" does not exist.");
        QTest::newRow("folder") << QByteArray("out") << "out" << "";
        QTest::newRow("missing") << QByteArray() << "missing" << missing.arg("@/missing");
        QTest::newRow("not valid UTF-8") << QByteArray("out-\xff") << "out-\uFFFD" << notUtf8.arg("@/out-\uFFFD");
        QTest::newRow("in a folder not valid UTF-8") << QByteArray("x-\xff/out") << "x-\uFFFD/out"
                                                     << notUtf8.arg("@/x-\uFFFD");
        QTest::newRow("missing, in a folder not valid UTF-8") << QByteArray("x-\xff") << "x-\uFFFD/gone"
                                                              << notUtf8.arg("@/x-\uFFFD");
        QTest::newRow("named with U+FFFD") << QByteArray("out-\xef\xbf\xbd") << "out-\uFFFD" << "";
        QTest::newRow("missing, named with U+FFFD") << QByteArray("other-\xff") << "out-\uFFFD"
                                                    << missing.arg("@/out-\uFFFD");
    }

    void outputFolderProblems()
    {
        QFETCH(QByteArray, made);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const auto removeMade = qScopeGuard([&root] { TestFiles::removeAll(root.path()); });
        QVERIFY(made.isEmpty() || TestFiles::makeFolders(root.path(), made));
        QCOMPARE(ExportChecks::outputFolderProblem(QDir(root.path()).filePath(folder)),
                 QString(expected).replace(QLatin1Char('@'), root.path()));
    }

    // A file where the output folder should be is called a file, not a
    // missing folder: by the check before the export (export-bench does not
    // start), and by the batch when it finds it there.
    void outputFolderThatIsAFile_data()
    {
        QTest::addColumn<QString>("folder"); // in a folder holding the file "file" and a link "link" to it
        QTest::addColumn<QString>("problem"); // "@" stands for the folder they are in
        QTest::addColumn<QString>("batch");
        QTest::newRow("a file") << "file" << "\"@/file\" is a file, not a folder. Choose a folder."
                                << "The output folder \"@/file\" is now a file, not a folder.";
        QTest::newRow("a link to a file") << "link" << "\"@/link\" is a file, not a folder. Choose a folder."
                                          << "The output folder \"@/link\" is now a file, not a folder.";
        QTest::newRow("in a file") << "file/sub"
                                   << "The folder \"@/file/sub\" does not exist: \"@/file\" is a file, not a folder."
                                   << "The output folder \"@/file/sub\" no longer exists.";
    }

    void outputFolderThatIsAFile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        QFETCH(QString, batch);
        QTemporaryDir root;
        const QString file = QDir(root.path()).filePath(QStringLiteral("file"));
        QVERIFY(TestFiles::write(file, "keep"));
        QVERIFY(QFile::link(file, QDir(root.path()).filePath(QStringLiteral("link"))));
        const QString path = QDir(root.path()).filePath(folder);
        problem.replace(QLatin1Char('@'), root.path());
        QCOMPARE(ExportChecks::outputFolderProblem(path), problem);
        QString error;
        QVERIFY(ExportBatch::makeTemporaryOutput(QDir(path).filePath(QStringLiteral("x.mov")), &error).isEmpty());
        QCOMPARE(error, batch.replace(QLatin1Char('@'), root.path()));

        QProcess bench;
        bench.start(QStringLiteral(EXPORT_BENCH_EXECUTABLE),
                    {"--option", "0", "--out", path, smallClip(QStringLiteral("one.mp4"))});
        QVERIFY(bench.waitForFinished(60000));
        QCOMPARE(bench.exitCode(), 2);
        const QString printed = QString::fromUtf8(bench.readAllStandardError());
        QVERIFY2(printed.contains(problem), qPrintable(printed));
        QCOMPARE(TestFiles::text(file), QStringLiteral("keep"));
        QCOMPARE(TestFiles::entries(root.path()), (QStringList{"file", "link"}));
    }

    // A batch that does not start leaves nothing behind in the temporary
    // folder, export-bench's settings included, and says why.
    void benchRefusals_data()
    {
        QTest::addColumn<QByteArray>("out"); // --out, in bytes, in a fresh folder (made); empty: none given
        QTest::addColumn<QStringList>("arguments"); // more of them
        QTest::addColumn<QString>("says"); // "@" stands for the fresh folder
        QTest::newRow("folder not valid UTF-8")
            << QByteArray("out-\xff") << QStringList()
            << "The name of the folder \"@/out-\uFFFD\" is not valid UTF-8, so it cannot be handed to ffmpeg. "
               "Rename it, or choose another folder.";
        QTest::newRow("unusable watermark image") << QByteArray("out") << QStringList{"--image", "@/none.png"}
                                                  << "the image @/none.png cannot be used as a watermark";
        QTest::newRow("bad arguments") << QByteArray() << QStringList{"--none"} << "usage: export-bench";
    }

    void benchRefusals()
    {
        QFETCH(QByteArray, out);
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        QTemporaryDir root;
        const auto removeMade = qScopeGuard([&root] { TestFiles::removeAll(root.path()); });
        QTemporaryDir tools;
        QTemporaryDir temporary;
        QTemporaryDir runtime; // Qt's own, kept out of the temporary folder
        QStringList command{QStringLiteral(EXPORT_BENCH_EXECUTABLE), "--option", "0"};
        for (const QString &argument : std::as_const(arguments))
            command << QString(argument).replace(QLatin1Char('@'), root.path());
        command << smallClip(QStringLiteral("one.mp4"));
        // A name that is not UTF-8 cannot pass through QProcess: a script
        // holds its bytes.
        QByteArray script = "#!/bin/sh\nexec \"$@\"";
        if (!out.isEmpty()) {
            QVERIFY(TestFiles::makeFolders(root.path(), out));
            script += " --out '" + QFile::encodeName(root.path()) + '/' + out + '\'';
        }
        const QString wrapper = QDir(tools.path()).filePath(QStringLiteral("run"));
        QVERIFY(TestFiles::write(wrapper, script + '\n'));
        QVERIFY(QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFile::ExeOwner));

        QProcess bench;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        bench.setProcessEnvironment(environment);
        bench.start(wrapper, command);
        QVERIFY(bench.waitForFinished(60000));
        QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
        QCOMPARE(bench.exitCode(), 2);
        const QString printed = QString::fromUtf8(bench.readAllStandardError());
        const QString expected = QString(says).replace(QLatin1Char('@'), root.path());
        QVERIFY2(printed.contains(expected), qPrintable(printed));
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void outputFolderRemovedDuringTheBatch_data()
    {
        QTest::addColumn<QString>("after");    // what the stand-in does once it has written
        QTest::addColumn<QString>("reason");   // of each item; %1 the folder
        QTest::newRow("removed") << "rm -r \"$(dirname \"$last\")\"" << "The output folder \"%1\" no longer exists.";
        QTest::newRow("replaced by a file") << "rm -r \"$(dirname \"$last\")\"; printf x > \"$(dirname \"$last\")\""
                                            << "The output folder \"%1\" is now a file, not a folder.";
        QTest::newRow("removed and made again")
            << "rm -r \"$(dirname \"$last\")\"; mkdir \"$(dirname \"$last\")\""
            << "The output folder \"%1\" was removed during the export.";
    }

    // The output folder removed while ffmpeg writes: the item, and the one
    // after, say so.
    void outputFolderRemovedDuringTheBatch()
    {
        QFETCH(QString, after);
        QFETCH(QString, reason);
        QTemporaryDir tools;
        QTemporaryDir root;
        const QString folder = QDir(root.path()).filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        ExportBatch batch({jobFor(smallClip(QStringLiteral("one.mp4")), QDir(folder).filePath(QStringLiteral("one.mov"))),
                           jobFor(smallClip(QStringLiteral("two.mp4")), QDir(folder).filePath(QStringLiteral("two.mov")))},
                          commandsOf(standIn(tools.path(), QStringLiteral("printf x > \"$last\"; ") + after)));
        batch.start();
        QTRY_VERIFY_WITH_TIMEOUT(!batch.isRunning(), Patience);
        QCOMPARE(batch.results().size(), 2);
        for (const Result &result : batch.results()) {
            QCOMPARE(result.status, Result::Failed);
            QCOMPARE(result.error, reason.arg(folder));
        }
    }

    // The list asked for early (when the format is chosen) and again by the
    // batch is asked of ffmpeg once: the second ask waits for the first.
    void encoderAsksShareOneQuestion()
    {
        QTemporaryDir tools;
        const QString counted = standIn(tools.path(),
                                        QStringLiteral("echo asked >> \"$here/asks\"\nsleep 0.3\n"
                                                       "printf ' ------\\n A..... aac  AAC\\n'"));
        QSet<QString> first;
        QSet<QString> second;
        QObject context;
        FfmpegEncoders::askEncoders(counted, &context, [&first](const QSet<QString> &names) { first = names; });
        FfmpegEncoders::askEncoders(counted, &context, [&second](const QSet<QString> &names) { second = names; });
        QTRY_VERIFY_WITH_TIMEOUT(!second.isEmpty(), Patience);
        QCOMPARE(first, (QSet<QString>{QStringLiteral("aac")}));
        QCOMPARE(second, first);
        QCOMPARE(TestFiles::text(QDir(tools.path()).filePath(QStringLiteral("asks"))), QStringLiteral("asked\n"));
    }

    // A later run takes the list kept on disk without asking ffmpeg, until
    // the executable changes.
    void encoderListKeptUntilTheExecutableChanges()
    {
        QTemporaryDir tools;
        const QString asks = QDir(tools.path()).filePath(QStringLiteral("asks"));
        const auto offering = [&tools](const QString &encoder) {
            return standIn(tools.path(), QStringLiteral("echo asked >> \"$here/asks\"\n"
                                                        "printf ' ------\\n A..... %1  Encoder\\n'")
                                             .arg(encoder));
        };
        const QString counted = offering(QStringLiteral("aac"));
        QCOMPARE(Fixtures::encodersAnswered(counted), (QSet<QString>{QStringLiteral("aac")}));

        FfmpegEncoders::forgetAnswers();
        QSet<QString> again;
        QObject context;
        FfmpegEncoders::askEncoders(counted, &context, [&again](const QSet<QString> &names) { again = names; });
        QCOMPARE(again, (QSet<QString>{QStringLiteral("aac")}));
        QCOMPARE(TestFiles::text(asks), QStringLiteral("asked\n"));

        QTest::qWait(20); // a modification time of its own
        QCOMPARE(offering(QStringLiteral("libfaac")), counted);
        FfmpegEncoders::forgetAnswers();
        QCOMPARE(Fixtures::encodersAnswered(counted), (QSet<QString>{QStringLiteral("libfaac")}));
        QCOMPARE(TestFiles::text(asks), QStringLiteral("asked\nasked\n"));

        // Rewritten in place to the same size: only its time tells.
        const FileStamp before = FileStamp::of(counted);
        QTest::qWait(20);
        QCOMPARE(offering(QStringLiteral("libopus")), counted);
        const FileStamp after = FileStamp::of(counted);
        QVERIFY(after.isSameFileAs(before));
        QCOMPARE(after.size, before.size);
        FfmpegEncoders::forgetAnswers();
        QCOMPARE(Fixtures::encodersAnswered(counted), (QSet<QString>{QStringLiteral("libopus")}));
        QCOMPARE(TestFiles::text(asks), QStringLiteral("asked\nasked\nasked\n"));
    }

    // A signal to export-bench mid-export ends it as quitting does: ffmpeg
    // stopped, nothing under the output's name, no watermark image left;
    // under a wrapper that runs it as its child, the real ffmpeg is gone by
    // the time export-bench has exited. A SIGKILL cleans nothing up, yet
    // ffmpeg goes with it.
    void signalsEndTheExport_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGKILL") << int(SIGKILL) << false;
        QTest::newRow("SIGTERM, wrapped") << int(SIGTERM) << true;
    }

    void signalsEndTheExport()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, wrapped);
        const QString longClip = Fixtures::makeClip(QStringLiteral("long.mp4"), 640, 360, 20.0);
        QVERIFY(!longClip.isEmpty());
        QTemporaryDir out;
        QTemporaryDir temporary;
        QTemporaryDir runtime; // Qt's own, kept out of the temporary folder
        QTemporaryDir tools;
        QProcess bench;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        if (wrapped) {
            QVERIFY(!wrapperOf(tools.path(), Fixtures::ffmpegExecutable()).isEmpty());
            environment.insert(QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        }
        bench.setProcessEnvironment(environment);
        bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bench.start(QStringLiteral(EXPORT_BENCH_EXECUTABLE),
                    {"--option", "2", "--out", out.path(), "--text", "WM", longClip});
        QVERIFY(bench.waitForStarted());
        // Under way: its unfinished output is there, under a hidden name
        // (and the encoder list's ffmpeg is gone).
        QTRY_VERIFY_WITH_TIMEOUT(!TestFiles::entries(out.path()).isEmpty(), 60000);
        QList<qint64> ffmpeg;
        QTRY_VERIFY_WITH_TIMEOUT(!(ffmpeg = childrenNamed(bench.processId(), QStringLiteral("ffmpeg"))).isEmpty(), 30000);
        const qint64 group = ffmpeg.first();
        if (wrapped) // the real one, the wrapper's child
            QTRY_VERIFY_WITH_TIMEOUT(!(ffmpeg = childrenNamed(group, QStringLiteral("ffmpeg"))).isEmpty(), 30000);
        const auto cleanup = killedWhenLeft(ffmpeg.first());
        ::kill(pid_t(bench.processId()), signalNumber);
        QVERIFY(bench.waitForFinished(30000));
        if (signalNumber == SIGKILL) {
            QCOMPARE(bench.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
            QCOMPARE(bench.exitCode(), 128 + signalNumber);
            QVERIFY(!TestFiles::processExists(ffmpeg.first()));
            QCOMPARE(TestFiles::processGroupMembers(group), QList<qint64>());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!TestFiles::processExists(ffmpeg.first()), 10000);
        QVERIFY(!QFileInfo::exists(QDir(out.path()).filePath(QStringLiteral("long(watermarked).mp4"))));
        if (signalNumber != SIGKILL) {
            QCOMPARE(TestFiles::entries(out.path()), QStringList());
            // The watermark image and its private folder are gone.
            QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
    }

    // An output there already is kept without --replace, and the skipped
    // item makes export-bench exit with 1.
    void benchSkipsAnExistingOutput()
    {
        QTemporaryDir out;
        const QString output = QDir(out.path()).filePath(QStringLiteral("one(converted).mp4"));
        QVERIFY(TestFiles::write(output, "earlier"));
        QProcess bench;
        bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bench.start(QStringLiteral(EXPORT_BENCH_EXECUTABLE),
                    {"--option", "2", "--out", out.path(), smallClip(QStringLiteral("one.mp4"))});
        QVERIFY(bench.waitForFinished(60000));
        QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
        const QByteArray printed = bench.readAllStandardOutput();
        QVERIFY2(printed.contains("\tskipped\t"), printed.constData());
        QCOMPARE(bench.exitCode(), 1);
        QCOMPARE(TestFiles::text(output), QStringLiteral("earlier"));
        QCOMPARE(TestFiles::entries(out.path()), QStringList{"one(converted).mp4"});
    }

    // Started under nohup (SIGHUP ignored), export-bench does not end on a
    // SIGHUP: the export goes on to its file.
    void ignoredSignalStaysIgnored()
    {
        const QString longClip = Fixtures::makeClip(QStringLiteral("long.mp4"), 640, 360, 20.0);
        QVERIFY(!longClip.isEmpty());
        QTemporaryDir out;
        QProcess bench;
        bench.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
        bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bench.start(QStringLiteral(EXPORT_BENCH_EXECUTABLE), {"--option", "2", "--out", out.path(), longClip});
        QVERIFY(bench.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!TestFiles::entries(out.path()).isEmpty(), 60000);
        ::kill(pid_t(bench.processId()), SIGHUP);
        QVERIFY(bench.waitForFinished(120000));
        QCOMPARE(bench.exitStatus(), QProcess::NormalExit);
        QCOMPARE(bench.exitCode(), 0);
        QVERIFY(QFileInfo(QDir(out.path()).filePath(QStringLiteral("long(converted).mp4"))).size() > 0);
    }
};

RQ_TEST_MAIN(TestExportBatchRun)
#include "tst_exportbatchrun.moc"
