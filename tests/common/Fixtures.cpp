/*
 * Builds media fixtures for the tests with the ffmpeg command line and its lavfi test sources, and
 * inspects results with ffprobe. Each maker derives a path in the shared folder from directory()
 * and returns an existing file of that name at once. Otherwise it goes through runFfmpeg, mostly
 * by way of madeFixture, which appends the output path and logs failures. The probing helpers
 * parse ffprobe's text or JSON output, and encodersAnswered waits in the event loop for an
 * asynchronous answer.
 */
#include "common/Fixtures.h"

#include "platform/FfmpegEncoders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace Fixtures {

QString ffmpegExecutable()
{
    // FFMPEG_EXECUTABLE is a build-time text; when it is empty or not executable the search falls
    // back to PATH, which gives an empty text when nothing is found.
    const QString configured = QStringLiteral(FFMPEG_EXECUTABLE);
    if (!configured.isEmpty() && QFileInfo(configured).isExecutable())
        return configured;
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString ffprobeExecutable()
{
    // An ffprobe in the same folder as the chosen ffmpeg is preferred over one found on PATH.
    const QString beside = QFileInfo(ffmpegExecutable()).dir().filePath(QStringLiteral("ffprobe"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

QString directory()
{
    // The folder is made on the first call and kept in a function-local static, so all fixtures of
    // the process share it. QTemporaryDir deletes it with its contents during static destruction
    // at exit, and a folder that cannot be made ends the process through qFatal.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vwm-fixtures-XXXXXX"));
        if (!dir->isValid())
            qFatal("cannot create the fixture folder");
    }
    return dir->path();
}

bool runFfmpeg(const QStringList &arguments, QString *errorOutput)
{
    QProcess process;
    // Merged channels put ffmpeg's stderr, where its error messages go, into the text read back
    // below; the null device gives it an empty standard input instead of the test's.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(ffmpegExecutable(),
                  QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-y")}
                      + arguments);
    // After two minutes without exit the process is killed and the call fails with a fixed message
    // instead of ffmpeg's output.
    if (!process.waitForFinished(120000)) {
        process.kill();
        if (errorOutput)
            *errorOutput = QStringLiteral("ffmpeg did not finish");
        return false;
    }
    if (errorOutput)
        *errorOutput = QString::fromUtf8(process.readAll());
    // A crash counts as failure even when the exit code reads 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs ffmpeg with arguments (the output path appended) and returns path, or
// an empty text with a warning naming the fixture when ffmpeg fails.
static QString madeFixture(const QString &name, const QString &path, QStringList arguments)
{
    arguments << path;
    QString error;
    if (!runFfmpeg(arguments, &error)) {
        qWarning("fixture %s failed: %s", qPrintable(name), qPrintable(error));
        return QString();
    }
    return path;
}

namespace {

QString makeClipWith(const QString &name, int width, int height, double seconds, bool withAudio, const QString &dir,
                     const QString &videoFilter)
{
    // An empty dir means the shared fixture folder; an existing file of that name is returned as
    // is, whatever size or length it was made with.
    const QString path = QDir(dir.isEmpty() ? directory() : dir).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    const QString length = QString::number(seconds);
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, length)};
    if (withAudio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length);
    if (!videoFilter.isEmpty())
        args << QStringLiteral("-vf") << videoFilter;
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("ultrafast")
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (withAudio)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-shortest");
    return madeFixture(name, path, args);
}

} // namespace

QString makeClip(const QString &name, int width, int height, double seconds, bool withAudio, const QString &dir)
{
    return makeClipWith(name, width, height, seconds, withAudio, dir, QString());
}

QString smallClip(const QString &name, double seconds)
{
    return makeClip(name, 160, 90, seconds);
}

QString makeAnamorphicClip(const QString &name, int width, int height, const QString &pixelShape, double seconds)
{
    return makeClipWith(name, width, height, seconds, false, QString(), QStringLiteral("setsar=") + pixelShape);
}

QString makeEncodedClip(const QString &name, QSize size, const QStringList &videoArguments)
{
    const QString path = QDir(directory()).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     // (in RGB: a 4:2:0 source would lose an odd size's last column and row)
                     QStringLiteral("color=c=blue:size=%1x%2:rate=10:duration=1,format=rgb24").arg(size.width()).arg(size.height()),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=44100:duration=1")};
    // The caller's video arguments go after both inputs; an .mp4 name takes AAC sound, any other
    // name 16-bit PCM.
    args << videoArguments << QStringLiteral("-c:a")
         << (name.endsWith(QLatin1String(".mp4")) ? QStringLiteral("aac") : QStringLiteral("pcm_s16le"))
         << QStringLiteral("-shortest");
    return madeFixture(name, path, args);
}

QString numberedClip(const QString &name, const QString &rate, bool withAudio, double soundSeconds)
{
    const QString path = QDir(directory()).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("nullsrc=s=64x36:r=%1:d=2,geq=lum=16+3*N:cb=128:cr=128,format=yuv420p").arg(rate)};
    if (withAudio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(soundSeconds);
    if (name.endsWith(QLatin1String(".avi")))
        args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-q:v") << QStringLiteral("1")
             << QStringLiteral("-c:a") << QStringLiteral("libmp3lame");
    else
        args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
             << QStringLiteral("ultrafast") << QStringLiteral("-qp") << QStringLiteral("0") << QStringLiteral("-c:a")
             << QStringLiteral("aac");
    // Only sound no longer than the picture is cut to it; with soundSeconds 3 no -shortest is
    // added and the file runs a second past the last frame.
    if (withAudio && soundSeconds <= 2.0)
        args << QStringLiteral("-shortest");
    return madeFixture(name, path, args);
}

QString plainClip()
{
    return makeClip(QStringLiteral("plain.mp4"), 320, 180, 2.0, true);
}

QString rotatedClip()
{
    return rotatedCopy(plainClip(), QStringLiteral("rotated.mp4"));
}

QString rotatedCopy(const QString &source, const QString &name)
{
    const QString path = QDir(directory()).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    // An existing copy is returned even when source is empty; otherwise an empty source makes no
    // file.
    if (source.isEmpty())
        return QString();
    // Stream copy keeps the encoded frames and only adds the rotate tag to the video stream.
    if (!runFfmpeg({QStringLiteral("-i"), source, QStringLiteral("-c"), QStringLiteral("copy"),
                    QStringLiteral("-metadata:s:v"), QStringLiteral("rotate=90"), path}))
        return QString();
    return path;
}

QString videoOnlyClip()
{
    return makeClip(QStringLiteral("video-only.mp4"), 320, 180, 2.0, false);
}

QString notAVideo()
{
    const QString path = QDir(directory()).filePath(QStringLiteral("not-a-video.mp4"));
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("This is plain text, not a movie.\n");
    }
    return path;
}

QString probe(const QString &path, const QString &entry)
{
    QProcess process;
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    // Format and tag entries are passed as written; any other entry is a field of the first video
    // stream, so probe(path, "width") asks for stream=width.
    if (entry.contains(QStringLiteral("format=")) || entry.startsWith(QStringLiteral("stream_tags=")) || entry.startsWith(QStringLiteral("format_tags=")))
        args << QStringLiteral("-show_entries") << entry;
    else
        args << QStringLiteral("-select_streams") << QStringLiteral("v:0") << QStringLiteral("-show_entries")
             << QStringLiteral("stream=") + entry;
    // Without wrappers and keys ffprobe prints bare values, one per line, returned trimmed; a
    // failed or timed-out run gives whatever was printed.
    args << QStringLiteral("-of") << QStringLiteral("default=noprint_wrappers=1:nokey=1") << path;
    process.start(ffprobeExecutable(), args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QMap<QString, QString> formatTags(const QString &path)
{
    QProcess process;
    process.start(ffprobeExecutable(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                         QStringLiteral("format_tags"), QStringLiteral("-of"), QStringLiteral("json"), path});
    process.waitForFinished(60000);
    const QJsonObject tags =
        QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("format")).toObject()
            .value(QStringLiteral("tags")).toObject();
    QMap<QString, QString> result;
    for (auto it = tags.begin(); it != tags.end(); ++it)
        result.insert(it.key().toLower(), it.value().toString());
    return result;
}

QImage firstFrame(const QString &video)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("frame.png"));
    if (!dir.isValid() || !runFfmpeg({QStringLiteral("-i"), video, QStringLiteral("-frames:v"), QStringLiteral("1"), png}))
        return QImage();
    // The image is loaded here, before dir goes out of scope and removes the PNG with it.
    return QImage(png);
}

QSet<QString> encodersAnswered(const QString &ffmpegPath)
{
    std::optional<QSet<QString>> answered;
    QObject context;
    // The callback writes into answered by reference, so the wait below is what lets its result
    // reach this function.
    FfmpegEncoders::askEncoders(ffmpegPath, &context, [&answered](const QSet<QString> &names) { answered = names; });
    // A question that never ends fails the test rather than reading as "no
    // encoders".
    if (!QTest::qWaitFor([&answered] { return answered.has_value(); }, 15000))
        QTest::qFail("ffmpeg's encoder list gave no answer", __FILE__, __LINE__);
    // After a time-out qFail records the failure but does not leave the function, so an empty set
    // is returned.
    return answered.value_or(QSet<QString>());
}

} // namespace Fixtures
