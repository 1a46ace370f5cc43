#pragma once

#include <QImage>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

// Fixture media made at test time with the real ffmpeg (ffmpeg -f lavfi).
// Files are made once per test process, in a temporary folder removed at exit.
namespace Fixtures {

QString ffmpegExecutable();
QString ffprobeExecutable();

// The folder the fixtures live in (created on first use).
QString directory();

// Runs ffmpeg with the arguments (after "-hide_banner -loglevel error -y");
// fails the calling test's QVERIFY when it does not exit with 0.
bool runFfmpeg(const QStringList &arguments, QString *errorOutput = nullptr);

// A 2-second 320x180 H.264/AAC clip.
QString plainClip();
// The plain clip copied with a rotation flag of 90 (-c copy -metadata:s:v rotate=90).
QString rotatedClip();
// The clip at source copied the same way, to name in the fixture folder;
// empty when it cannot be made.
QString rotatedCopy(const QString &source, const QString &name);
// A 2-second 320x180 H.264 clip without audio.
QString videoOnlyClip();
// A file with a video extension that holds text.
QString notAVideo();

// A clip with the given size, length and name (H.264/AAC, mp4 unless the
// name says otherwise), made in the fixture folder or in dir when given.
QString makeClip(const QString &name, int width, int height, double seconds, bool withAudio = true,
                 const QString &dir = QString());

// A 160x90 H.264/AAC clip of the given length, by makeClip(): the small
// input of the export's tests.
QString smallClip(const QString &name, double seconds = 1.0);

// A clip like makeClip() without audio whose pixels have the given shape
// (width:height of one pixel, "64/45"), so that players show it wider or
// taller than it is stored.
QString makeAnamorphicClip(const QString &name, int width, int height, const QString &pixelShape,
                           double seconds = 1.0);

// A 1-second clip at 10 frames a second with sound, its plain blue picture encoded with
// the given arguments (as cameras, phones and editors write them: "-c:v",
// "libx265", "-pix_fmt", "yuv420p10le", ...), made in the fixture folder.
QString makeEncodedClip(const QString &name, QSize size, const QStringList &videoArguments);

// A 2-second 64x36 clip whose frames are flat greys that count the frames:
// frame N has luma 16 + 3N (see TestMovies::shownFrame). rate is ffmpeg's
// frame rate text ("25", "30000/1001"); the name's extension picks the
// container, an ".avi" taking MPEG-4 video and MP3 sound, any other name
// lossless H.264 and AAC sound. The sound lasts soundSeconds; one longer
// than the picture goes on after its last frame.
QString numberedClip(const QString &name, const QString &rate, bool withAudio, double soundSeconds = 2.0);

// ffprobe's answer for one entry of the first video stream ("width", "height", ...),
// or of the format ("format=duration") when entry contains "format=".
QString probe(const QString &path, const QString &entry);

// The container's tags as ffprobe reads them, keyed in lower case.
QMap<QString, QString> formatTags(const QString &path);

// The first frame of a video as ffmpeg decodes it (turned upright), or a null
// image.
QImage firstFrame(const QString &video);

// The encoders that FfmpegEncoders::askEncoders() hands over for the
// executable, waited for in the event loop (up to 15 s: a time-out fails the
// running test).
QSet<QString> encodersAnswered(const QString &ffmpegPath);

} // namespace Fixtures
