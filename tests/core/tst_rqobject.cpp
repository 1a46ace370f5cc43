/*
 * Tests the media item model RQObject and its helpers: file-size text from SOFileSizeFormatter,
 * time text from movie times, pixel-shape and display-size arithmetic, and the reading of real
 * files through MediaInfoWrapper. Most tests are data driven: a _data slot lists the rows and the
 * matching slot fetches and checks each one. The stated-length tests build their inputs with
 * ffmpeg through fixture(), which may also patch bytes and truncate files. lengthsDiffer then
 * reports any mismatch with a tolerance of 0.1 s.
 */
#include "common/Fixtures.h"
#include "common/GuiTestMain.h"

#include "core/RQObject.h"
#include "core/SOFileSizeFormatter.h"
#include "core/TimeString.h"
#include "mediainfo/MediaInfoWrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

using Ends = QMap<int, double>;

class TestRQObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sizes below 1024 stay in bytes, and each unit above is 1024 times the one before, or 1000 in
    // base-ten mode. The value is shown with at most two fraction digits, and trailing zeros are
    // dropped.
    void fileSizeText_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<bool>("baseTen");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << false << "0 B";
        QTest::newRow("512") << 512.0 << false << "512 B";
        QTest::newRow("1023") << 1023.0 << false << "1023 B";
        QTest::newRow("1024") << 1024.0 << false << "1 KB";
        QTest::newRow("1.5 MB") << 1572864.0 << false << "1.5 MB";
        // 1048575 bytes is 1023.999 KB. The unit is picked before rounding, so it rounds to "1024
        // KB" rather than moving up to MB.
        QTest::newRow("just under 1 MB") << 1048575.0 << false << "1024 KB";
        // 1152 / 1024 = 1.125 and 1408 / 1024 = 1.375. Halfway cases round to the even last digit,
        // giving 1.12 and 1.38.
        QTest::newRow("tie to even down") << 1152.0 << false << "1.12 KB";   // 1.125
        QTest::newRow("tie to even up") << 1408.0 << false << "1.38 KB";     // 1.375
        // 1000 MB is written without a thousands separator.
        QTest::newRow("no grouping") << 1000.0 * 1024 * 1024 << false << "1000 MB";
        // 1024^9 bytes is past the largest unit, YB = 1024^8, so the count keeps growing in YB:
        // 1024 YB.
        QTest::newRow("Y and beyond") << std::pow(1024.0, 9) << false << "1024 YB";
        QTest::newRow("decimal 1000") << 1000.0 << true << "1 KB";
        // In base ten, 999999 bytes is 999.999 KB, which rounds to "1000 KB" in the same unit.
        QTest::newRow("decimal 999999") << 999999.0 << true << "1000 KB";
    }

    void fileSizeText()
    {
        QFETCH(double, bytes);
        QFETCH(bool, baseTen);
        QFETCH(QString, text);
        SOFileSizeFormatter formatter;
        // The C locale fixes the decimal point and unit text, so the expected strings do not
        // depend on the machine's locale.
        formatter.setLocale(QLocale::c());
        formatter.setMaximumFractionDigits(2);
        formatter.setUseBaseTenUnits(baseTen);
        QCOMPARE(formatter.stringFromNumber(bytes), text);
    }

    void fileSizeTextInAnotherLocale()
    {
        SOFileSizeFormatter formatter;
        // The German locale gives a decimal comma; 1000 * 1024 = 1024000 bytes is still shown as
        // "1000 KB" without grouping.
        formatter.setLocale(QLocale(QLocale::German, QLocale::Germany));
        formatter.setMaximumFractionDigits(2);
        QCOMPARE(formatter.stringFromNumber(1572864.0), QStringLiteral("1,5 MB"));
        QCOMPARE(formatter.stringFromNumber(1000.0 * 1024), QStringLiteral("1000 KB"));
    }

    // Each expected ratio is the larger of width / 800 and height / 450. For example, 720x576
    // gives max(0.9, 1.28) = 1.28, and 1080x1920 gives 1920 / 450. A size of 0x0 gives 0.
    void ratio_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<double>("ratio");
        QTest::newRow("1920x1080 height branch") << qint64(1920) << qint64(1080) << 2.4;
        QTest::newRow("1920x800 width branch") << qint64(1920) << qint64(800) << 2.4;
        QTest::newRow("720x576") << qint64(720) << qint64(576) << 1.28;
        QTest::newRow("1080x1920 portrait") << qint64(1080) << qint64(1920) << 1920.0 / 450.0;
        QTest::newRow("0x0") << qint64(0) << qint64(0) << 0.0;
    }

    void ratio()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(double, ratio);
        QCOMPARE(RQObject::ratioForSize(width, height), ratio);
    }

    // leadingInteger skips leading blanks, takes an optional sign and the digits that follow, and
    // stops at anything else: "  -90.5" gives -90. Text without digits gives 0.
    void rotationText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("90.000") << "90.000" << qint64(90);
        QTest::newRow("270.000") << "270.000" << qint64(270);
        QTest::newRow("blanks and sign") << "  -90.5" << qint64(-90);
        QTest::newRow("plus") << "+180" << qint64(180);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("not numeric") << "abc" << qint64(0);
        QTest::newRow("sign only") << "-" << qint64(0);
    }

    void rotationText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(RQObject::leadingInteger(text), value);
    }

    // Times are value / scale seconds, shown as hh:mm:ss with the fraction dropped: 59900 / 1000 =
    // 59.9 gives 00:00:59.
    void timeText_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("scale");
        QTest::addColumn<QString>("text");
        QTest::newRow("59.9 s") << qint64(59900) << qint64(1000) << "00:00:59";
        // 25 hours shows as 01:00:00, so the hours wrap every 24.
        QTest::newRow("25 h") << qint64(25 * 3600) << qint64(1) << "01:00:00";
        QTest::newRow("1:02:03") << qint64(3723 * 600) << qint64(600) << "01:02:03";
        // A scale of 0 gives 00:00:00, with no division by zero.
        QTest::newRow("scale 0") << qint64(500) << qint64(0) << "00:00:00";
        // 30 days at scale 90000 is about 2.3e11, beyond 32 bits. The whole days still drop out,
        // leaving 5 s.
        QTest::newRow("30 days at 90000, no wrap") << qint64(30LL * 86400 * 90000 + 5 * 90000) << qint64(90000)
                                                   << "00:00:05";
    }

    void timeText()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, scale);
        QFETCH(QString, text);
        QCOMPARE(timeStringFromMovieTime(MovieTime{value, scale, MovieTime::None}), text);
    }

    void timeTextWithoutDuration()
    {
        // A missing duration also reads as zero time.
        QCOMPARE(timeStringFromMovieTime(std::optional<MovieTime>()), QStringLiteral("00:00:00"));
    }

    // Real clips from Fixtures are read through one shared MediaInfoWrapper. The checks cover
    // size, rotation, duration, format and the display strings, plus the fallbacks for a file that
    // is not a video and for a path that does not exist.
    void populateFromRealFiles()
    {
        MediaInfoWrapper mediaInfo;

        RQObject plain;
        plain.populateDataWithPath(Fixtures::plainClip(), mediaInfo);
        QCOMPARE(plain.width(), 320);
        QCOMPARE(plain.height(), 180);
        QCOMPARE(plain.rotation(), 0);
        // 320x180 gives max(320 / 800, 180 / 450) = 0.4.
        QCOMPARE(plain.ratio(), 0.4);
        QVERIFY(plain.duration());
        QCOMPARE(plain.duration()->timeScale, 1000);
        // The measured length may differ from 2 s by up to 100 ms at scale 1000.
        QVERIFY(qAbs(plain.duration()->timeValue - 2000) <= 100);
        QCOMPARE(plain.durationAttribute(), QStringLiteral("00:00:02"));
        QCOMPARE(plain.dimensionAttribute(), QStringLiteral("320 x 180"));
        QCOMPARE(plain.format(), QStringLiteral("mp4"));
        QCOMPARE(plain.imageTitle(), QStringLiteral("plain.mp4"));
        QCOMPARE(plain.filename(), QStringLiteral("plain.mp4"));
        QVERIFY(plain.sizeAttribute().endsWith(QStringLiteral(" KB")));

        // The rotated copy: upright size, rotation read.
        RQObject rotated;
        rotated.populateDataWithPath(Fixtures::rotatedClip(), mediaInfo);
        QCOMPARE(rotated.width(), 180);
        QCOMPARE(rotated.height(), 320);
        QVERIFY(rotated.rotation() == 90 || rotated.rotation() == 270);
        // The rotated clip's width and height come back swapped to upright, so its ratio uses the
        // height: 320 / 450.
        QCOMPARE(rotated.ratio(), 320.0 / 450.0);
        QCOMPARE(rotated.dimensionAttribute(), QStringLiteral("180 x 320"));

        RQObject videoOnly;
        videoOnly.populateDataWithPath(Fixtures::videoOnlyClip(), mediaInfo);
        QCOMPARE(videoOnly.width(), 320);
        QVERIFY(videoOnly.duration());

        // A file that is not a video gets no duration, a zero size and a ratio of 0. Its text
        // fields fall back to "0 x 0" and 00:00:00.
        RQObject text;
        text.populateDataWithPath(Fixtures::notAVideo(), mediaInfo);
        QVERIFY(!text.duration());
        QCOMPARE(text.width(), 0);
        QCOMPARE(text.ratio(), 0.0);
        QCOMPARE(text.dimensionAttribute(), QStringLiteral("0 x 0"));
        QCOMPARE(text.durationAttribute(), QStringLiteral("00:00:00"));

        RQObject missing;
        missing.populateDataWithPath(QDir(Fixtures::directory()).filePath("missing.MOV"), mediaInfo);
        QCOMPARE(missing.sizeAttribute(), QStringLiteral("0 B"));
        // The format keeps the extension's case, "MOV", while pathExtension lowercases it, and a
        // missing file's size reads "0 B".
        QCOMPARE(missing.format(), QStringLiteral("MOV"));
        QCOMPARE(missing.pathExtension(), QStringLiteral("mov"));
        QVERIFY(!missing.duration());
    }

    // Players show a picture of non-square pixels stretched to square ones;
    // so do the preview's framing, the item's ratio and a watermarked export.
    void nonSquarePixels_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QSize>("stored"); // upright
        QTest::addColumn<QSize>("display");
        // A sample aspect of 64/45 on 720x576 stretches the width: 720 * 64 / 45 = 1024. The
        // stored size stays 720x576.
        const QString pal = Fixtures::makeAnamorphicClip(QStringLiteral("pal-wide.mp4"), 720, 576, "64/45", 0.2);
        QTest::newRow("PAL 16:9") << pal << QSize(720, 576) << QSize(1024, 576);
        // 1440 * 4 / 3 = 1920. A shape of 3/4 stretches the height instead: 360 / 0.75 = 480.
        QTest::newRow("HDV") << Fixtures::makeAnamorphicClip(QStringLiteral("hdv.mp4"), 1440, 1080, "4/3", 0.2)
                             << QSize(1440, 1080) << QSize(1920, 1080);
        QTest::newRow("tall pixels") << Fixtures::makeAnamorphicClip(QStringLiteral("tall.mp4"), 640, 360, "3/4", 0.2)
                                     << QSize(640, 360) << QSize(640, 480);
        // The rotated copy swaps both the stored and the display sizes.
        QTest::newRow("PAL 16:9 turned a quarter")
            << Fixtures::rotatedCopy(pal, QStringLiteral("pal-wide-turned.mp4")) << QSize(576, 720) << QSize(576, 1024);
        QTest::newRow("square pixels") << Fixtures::plainClip() << QSize(320, 180) << QSize(320, 180);
    }

    // The dimension text shows the stored size, while the ratio is taken from the display size.
    void nonSquarePixels()
    {
        QFETCH(QString, clip);
        QFETCH(QSize, stored);
        QFETCH(QSize, display);
        QVERIFY(!clip.isEmpty());
        MediaInfoWrapper mediaInfo;
        RQObject item;
        item.populateDataWithPath(clip, mediaInfo);
        QCOMPARE(QSize(int(item.width()), int(item.height())), stored);
        QCOMPARE(item.dimensionAttribute(), QStringLiteral("%1 x %2").arg(stored.width()).arg(stored.height()));
        QCOMPARE(QSize(int(item.displayWidth()), int(item.displayHeight())), display);
        QCOMPARE(item.ratio(), RQObject::ratioForSize(display.width(), display.height()));
    }

    void displaySizes_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<double>("shape");
        QTest::addColumn<QSize>("display");
        QTest::newRow("square") << QSize(321, 181) << 1.0 << QSize(321, 181);
        // 720 * 1.422 = 1023.84, which rounds to the even width 1024. A shape below 1 grows the
        // height: 360 / 0.75 = 480.
        QTest::newRow("wide, to an even width") << QSize(720, 576) << 1.422 << QSize(1024, 576);
        QTest::newRow("tall, to an even height") << QSize(640, 360) << 0.75 << QSize(640, 480);
        // 720 * 1.0005 = 720.36 changes less than a pixel, so the size stays 720x576. A NaN shape
        // also leaves it unchanged.
        QTest::newRow("less than a pixel wider") << QSize(720, 576) << 1.0005 << QSize(720, 576);
        QTest::newRow("not a number") << QSize(720, 576) << std::nan("") << QSize(720, 576);
        // A zero size stays zero whatever the shape.
        QTest::newRow("no picture") << QSize(0, 0) << 1.422 << QSize(0, 0);
    }

    void displaySizes()
    {
        QFETCH(QSize, stored);
        QFETCH(double, shape);
        QFETCH(QSize, display);
        const auto [width, height] = RQObject::displaySize(stored.width(), stored.height(), shape);
        QCOMPARE(QSize(int(width), int(height)), display);
    }

    // The pixel shape text wins when it parses. Otherwise the shape comes from the display aspect
    // times height / width of 720x576. If neither gives a usable value, it is 1.0.
    void pixelShapeText_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<double>("expected");
        QTest::newRow("from the pixel shape") << "1.422" << "1.778" << 1.422;
        // 1.778 * 576 / 720 is about 1.422, the same shape as the first row.
        QTest::newRow("from the display aspect") << "" << "1.778" << 1.778 * 576 / 720;
        QTest::newRow("neither") << "" << "" << 1.0;
        QTest::newRow("nonsense") << "abc" << "0" << 1.0;
        // A shape of 1000 is outside the accepted range, so it falls back to 1.0, as do unparsable
        // text and a zero aspect.
        QTest::newRow("out of reach") << "1000" << "" << 1.0;
    }

    void pixelShapeText()
    {
        QFETCH(QString, shape);
        QFETCH(QString, aspect);
        QFETCH(double, expected);
        QCOMPARE(RQObject::pixelAspectRatioFromText(shape, aspect, 720, 576), expected);
    }

    void nonAsciiPathOpens()
    {
        const QString odd = QDir(Fixtures::directory()).filePath(QStringLiteral("é vidéo, [1] 'x'.mp4"));
        // The old copy is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(odd);
        QVERIFY(QFile::copy(Fixtures::plainClip(), odd));
        MediaInfoWrapper mediaInfo;
        RQObject item;
        item.populateDataWithPath(odd, mediaInfo);
        QCOMPARE(item.width(), 320);
        QVERIFY(item.duration());
        QCOMPARE(item.imageTitle(), QStringLiteral("é vidéo, [1] 'x'.mp4"));
    }

    // How long each video and audio stream lasts by its container's own
    // word, by its index in the file, and the whole file where the
    // container states only that: the length that a cut copy still states,
    // and none for a container whose length is only measured. A file of
    // sound alone states its length too.
    void statedLengths_data()
    {
        using Lengths = StreamLengths;
        // Each row builds a file with ffmpeg, then checks the per-stream lengths its container
        // states. It also checks the whole-file length (0 for none), whether it counts as a movie,
        // and whether a cut copy is reported as truncated.
        QTest::addColumn<QString>("name");
        // ffmpeg's arguments, from a 4 s 25 fps clip with sound ("%clip"),
        // or the clip whose last frame is held 5 s ("%held")
        QTest::addColumn<QStringList>("making");
        QTest::addColumn<QString>("patch");     // a change to the bytes written (see fixture())
        QTest::addColumn<double>("kept");       // the share of the file kept
        QTest::addColumn<Lengths>("lengths");
        QTest::addColumn<double>("wholeFile");  // 0: none
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("cutTold");      // the structure names the cut (not looked at when false)
        // Lengths are keyed by stream index, and each entry carries the stream kind and its
        // seconds.
        const Lengths both{{0, {StreamKind::Video, 4.0}}, {1, {StreamKind::Audio, 4.0}}};
        const QStringList copy{"-i", "%clip", "-c", "copy"};
        // faststart moves the mp4 index to the front, so a copy cut at half still holds the
        // lengths it states.
        const QStringList front{"-movflags", "+faststart"};
        const QStringList sound{"-f", "lavfi", "-i", "sine=duration=4", "-c:a"};
        const QStringList asf{"-i", "%clip", "-c:v", "wmv2", "-c:a", "wmav2"};
        const QStringList avi{"-i", "%clip", "-c:v", "mpeg4", "-c:a", "libmp3lame"};
        // The uncut mp4 has both streams at 4 s and no whole-file length.
        QTest::newRow("mp4") << "stated.mp4" << copy << "" << 1.0 << both << 0.0 << true << false;
        QTest::newRow("mp4 cut at half, index at the front")
            << "stated-cut.mp4" << copy + front << "" << 0.5 << both << 0.0 << true << true;
        QTest::newRow("mp4 with its sound first, cut at half")
            << "stated-sound-first.mp4" << QStringList{"-i", "%clip", "-map", "0:a", "-map", "0:v", "-c", "copy"} + front
            << "" << 0.5 << Lengths{{0, {StreamKind::Audio, 4.0}}, {1, {StreamKind::Video, 4.0}}} << 0.0 << true << true;
        QTest::newRow("QuickTime cut at 95 %") << "stated-cut.mov" << copy + front << "" << 0.95 << both << 0.0 << true << true;
        // A camera's timecode (10:00:00:00) is no delay.
        QTest::newRow("QuickTime with a timecode track")
            << "stated-timecode.mov" << copy + QStringList{"-timecode", "10:00:00:00"} << "" << 1.0 << both << 0.0 << true
            << false;
        QTest::newRow("an edit list starting the video 1 s after its sound")
            << "stated-video-late.mp4"
            << QStringList{"-itsoffset", "1", "-i", "%clip", "-i", "%clip", "-map", "0:v", "-map", "1:a", "-c", "copy"} << ""
            << 1.0 << both << 0.0 << true << false;
        QTest::newRow("an edit list leaving out the first 0.3 s")
            << "stated-trimmed.mp4" << QStringList{"-ss", "0.3", "-i", "%clip", "-c", "copy"} << "" << 1.0
            << Lengths{{0, {StreamKind::Video, 3.7}}, {1, {StreamKind::Audio, 3.7}}} << 0.0 << true << false;
        QTest::newRow("timestamps 10 s late in mp4") << "stated-late.mp4" << copy + QStringList{"-output_ts_offset", "10"}
                                                     << "" << 1.0 << both << 0.0 << true << false;
        QTest::newRow("fragmented mp4 cut at 60 %")
            << "stated-fragments.mp4" << copy + QStringList{"-movflags", "frag_keyframe+empty_moov"} << "" << 0.6 << both
            << 0.0 << true << true;
        // The last frame lasts 5 s longer than the others; a copy shows it
        // for a frame's time (1/30 s): the video lasts 3.53 s of 8.5.
        const Lengths held{{0, {StreamKind::Video, 3.53}}, {1, {StreamKind::Audio, 8.5}}};
        QTest::newRow("mp4 with its last frame held") << "stated-held.mp4" << QStringList{"-i", "%held", "-c", "copy"} << ""
                                                      << 1.0 << held << 0.0 << true << false;
        QTest::newRow("QuickTime with its last frame held, cut at 90 %")
            << "stated-held.mov" << QStringList{"-i", "%held", "-c", "copy"} + front << "" << 0.9 << held << 0.0 << true
            << true;
        QTest::newRow("an edit list leaving out the first 0.3 s of a held last frame")
            << "stated-held-trimmed.mp4" << QStringList{"-ss", "0.3", "-i", "%held", "-c", "copy"} << "" << 1.0
            << Lengths{{0, {StreamKind::Video, 3.23}}, {1, {StreamKind::Audio, 8.2}}} << 0.0 << true << false;
        QTest::newRow("an edit list starting a held last frame's video 1 s late")
            << "stated-held-late.mp4"
            << QStringList{"-itsoffset", "1", "-i", "%held", "-i", "%held", "-map", "0:v", "-map", "1:a", "-c", "copy"} << ""
            << 1.0 << held << 0.0 << true << false;
        QTest::newRow("M4A sound alone") << "stated-sound.m4a" << sound + QStringList{"aac"} << "" << 1.0
                                         << Lengths{{0, {StreamKind::Audio, 4.0}}} << 0.0 << false << false;
        QTest::newRow("M4A sound alone cut at 60 %")
            << "stated-sound-cut.m4a" << sound + QStringList{"aac"} + front << "" << 0.6
            << Lengths{{0, {StreamKind::Audio, 4.0}}} << 0.0 << false << true;
        QTest::newRow("Matroska cut at 95 %") << "stated-cut.mkv" << copy << "" << 0.95 << both << 0.0 << true << true;
        QTest::newRow("timestamps 10 s late in Matroska, cut at half")
            << "stated-late.mkv" << copy + QStringList{"-output_ts_offset", "10"} << "" << 0.5 << both << 0.0 << true << true;
        QTest::newRow("a late subtitle in Matroska")
            << "stated-subtitle.mkv"
            << QStringList{"-i", "%clip", "-i", "%subtitle", "-map", "0", "-map", "1", "-c", "copy", "-c:s", "srt"} << ""
            << 1.0 << both << 0.0 << true << false;
        // Without a length of its own, each track is given the segment's.
        QTest::newRow("Matroska without lengths per track, cut at 95 %")
            << "stated-untagged.mkv" << copy << "untag" << 0.95 << Lengths{} << 4.02 << true << true;
        // With the per-track tags renamed, only the segment's length is left, and it is reported
        // as the whole file's.
        QTest::newRow("Matroska of sound alone without a length per track")
            << "stated-untagged-sound.mka" << sound + QStringList{"libvorbis"} << "untag" << 1.0 << Lengths{} << 4.0 << false
            << false;
        // The segment's length may be that of a stream the export leaves out.
        QTest::newRow("Matroska without lengths per track, with a subtitle")
            << "stated-untagged-subtitle.mkv"
            << QStringList{"-i", "%clip", "-i", "%subtitle", "-map", "0", "-map", "1", "-c", "copy", "-c:s", "srt"} << "untag"
            << 1.0 << Lengths{} << 0.0 << true << false;
        QTest::newRow("Matroska without lengths per track, with two sounds")
            << "stated-untagged-sounds.mkv" << QStringList{"-i", "%clip", "-map", "0", "-map", "0:a", "-c", "copy"} << "untag"
            << 1.0 << Lengths{} << 0.0 << true << false;
        const QStringList webm{"-i", "%clip", "-c:v", "libvpx", "-deadline", "realtime", "-c:a", "libopus"};
        QTest::newRow("WebM") << "stated.webm" << webm << "" << 1.0 << both << 0.0 << true << false;
        QTest::newRow("WebM cut at 90 %") << "stated-cut.webm" << webm << "" << 0.9 << both << 0.0 << true << true;
        QTest::newRow("AVI cut at half") << "stated-cut.avi" << avi << "" << 0.5 << both << 0.0 << true << true;
        // The index of an AVI's first RIFF part (each 1 GB) lists that
        // part's frames only; the stream header counts them all.
        QTest::newRow("AVI whose index lists half of its frames")
            << "stated-half-index.avi" << avi << "half index" << 1.0 << both << 0.0 << true << false;
        QTest::newRow("raw video in AVI cut at 60 %")
            << "stated-raw.avi" << QStringList{"-i", "%clip", "-an", "-c:v", "rawvideo", "-pix_fmt", "yuv420p"} << "" << 0.6
            << Lengths{{0, {StreamKind::Video, 4.0}}} << 0.0 << true << true;
        QTest::newRow("UtVideo in AVI with PCM sound")
            << "stated-utvideo.avi" << QStringList{"-i", "%clip", "-c:v", "utvideo", "-c:a", "pcm_s16le"} << "" << 1.0 << both
            << 0.0 << true << false;
        // ASF gives each stream the file's length.
        QTest::newRow("ASF cut at 90 %") << "stated-cut.wmv" << asf << "" << 0.9 << Lengths{} << 4.05 << true << true;
        QTest::newRow("ASF with 4 s of sound in 8 s")
            << "stated-long-video.wmv"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=8", "-i", "%clip", "-map", "0:v",
                           "-map", "1:a", "-c:v", "wmv2", "-c:a", "wmav2"}
            << "" << 1.0 << Lengths{} << 8.05 << true << false;
        // A cut ASF file's picture of a few frames a second is given no
        // length (nor rate) of its own.
        QTest::newRow("ASF of a 1 fps picture alone, cut at half")
            << "stated-slow.wmv" << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1:duration=8", "-c:v", "wmv2"}
            << "" << 0.5 << Lengths{} << 8.0 << true << true;
        QTest::newRow("ASF of sound alone") << "stated-sound.wma" << sound + QStringList{"wmav2"} << "" << 1.0 << Lengths{}
                                            << 4.04 << false << false;
        const QStringList mxf{"-i", "%clip", "-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-ar", "48000"};
        QTest::newRow("MXF") << "stated.mxf" << mxf << "" << 1.0 << both << 0.0 << true << false;
        QTest::newRow("MXF cut at 90 %") << "stated-cut.mxf" << mxf << "" << 0.9 << both << 0.0 << true << true;
        // A file's only stream has no StreamOrder.
        QTest::newRow("MXF of one DNxHR picture, cut at 30 %")
            << "stated-dnxhr.mxf"
            << QStringList{"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=4", "-c:v", "dnxhd", "-profile:v",
                           "dnxhr_lb", "-pix_fmt", "yuv422p"}
            << "" << 0.3 << Lengths{{0, {StreamKind::Video, 4.0}}} << 0.0 << true << true;
        // The analysis measures an FLV's streams, as long as a cut copy
        // is; its script data states how long it was written.
        QTest::newRow("FLV") << "stated.flv" << copy << "" << 1.0 << Lengths{} << 4.05 << true << false;
        QTest::newRow("FLV cut at 60 %") << "stated-cut.flv" << copy << "" << 0.6 << Lengths{} << 4.05 << true << true;
        QTest::newRow("MPEG-TS") << "measured.ts" << copy << "" << 1.0 << Lengths{} << 0.0 << true << false;
        QTest::newRow("MPEG-TS cut at half") << "measured-cut.ts" << copy << "" << 0.5 << Lengths{} << 0.0 << true << false;
        const QStringList ps{"-i", "%clip", "-c:v", "mpeg2video", "-c:a", "mp2"};
        QTest::newRow("MPEG-PS") << "measured.mpg" << ps << "" << 1.0 << Lengths{} << 0.0 << true << false;
        QTest::newRow("MPEG-PS cut at half") << "measured-cut.mpg" << ps << "" << 0.5 << Lengths{} << 0.0 << true << false;
        QTest::newRow("MP3 sound alone") << "measured.mp3" << sound + QStringList{"libmp3lame"} << "" << 1.0 << Lengths{}
                                         << 0.0 << false << false;
    }

    // Builds the row's file, reads it into an RQObject, and compares its stated lengths and
    // truncation text with the row.
    void statedLengths()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, making);
        QFETCH(QString, patch);
        QFETCH(double, kept);
        QFETCH(StreamLengths, lengths);
        QFETCH(double, wholeFile);
        QFETCH(bool, picture);
        QFETCH(bool, cutTold);
        // An empty path means ffmpeg or the file write failed; the test stops there.
        const QString path = fixture(name, making, patch, kept);
        QVERIFY(!path.isEmpty());

        MediaInfoWrapper mediaInfo;
        RQObject item;
        item.populateDataWithPath(path, mediaInfo);
        QCOMPARE(item.isMovie(), picture);
        const StatedLengths stated = item.statedLengths();
        const QString differences = lengthsDiffer(stated.streams, lengths);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
        // The whole-file length must match within 0.1 s, and an expected 0 must be exactly 0.
        QVERIFY2(std::abs(stated.wholeFile - wholeFile) < 0.1, qPrintable(QString::number(stated.wholeFile)));
        if (wholeFile == 0.0)
            QCOMPARE(stated.wholeFile, 0.0);
        // The time of a frame of the 25 fps video, that the whole file's
        // length may lack (unknown for the 1 fps picture without a length).
        QCOMPARE(stated.wholeFileFrame, wholeFile > 0 && picture && making.contains(QStringLiteral("%clip")) ? 0.04 : 0.0);
        // An uncut file must report no truncation. A cut one must report it only when the row says
        // its structure reveals the cut, and otherwise it is not checked.
        if (kept == 1.0)
            QCOMPARE(item.truncation(), QString());
        else if (cutTold)
            QVERIFY(!item.truncation().isEmpty());
    }

    // What a written file's streams last, in the analysis' order: a length
    // given for the whole file stands for each stream without one of its
    // own (it is never shorter), where a held last frame does not count.
    void writtenLengths_data()
    {
        using Lengths = StreamLengths;
        // Same building as statedLengths, but every file is kept whole and read straight from
        // MediaInfoWrapper.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("making");
        QTest::addColumn<QString>("patch");
        QTest::addColumn<Lengths>("lengths");
        QTest::newRow("ASF") << "written.wmv" << QStringList{"-i", "%clip", "-c:v", "wmv2", "-c:a", "wmav2"} << ""
                             << Lengths{{0, {StreamKind::Video, 4.05}}, {1, {StreamKind::Audio, 4.05}}};
        QTest::newRow("ASF of a 1 fps picture alone")
            << "written-slow.wmv" << QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1:duration=8", "-c:v", "wmv2"}
            << "" << Lengths{{0, {StreamKind::Video, 8.0}}};
        // Without per-track tags, each stream gets its own measured length: 4.04 s of video and
        // 4.02 s of sound.
        QTest::newRow("Matroska without lengths per track")
            << "written-untagged.mkv" << QStringList{"-i", "%clip", "-c", "copy"} << "untag"
            << Lengths{{0, {StreamKind::Video, 4.04}}, {1, {StreamKind::Audio, 4.02}}};
        // The sound is muxed first, yet the expected key 0 is the video stream, because the keys
        // follow the analysis' order.
        QTest::newRow("sound first") << "written-sound-first.mp4"
                                     << QStringList{"-i", "%clip", "-map", "0:a", "-map", "0:v", "-c", "copy"} << ""
                                     << Lengths{{0, {StreamKind::Video, 4.0}}, {1, {StreamKind::Audio, 4.0}}};
        QTest::newRow("raw video in AVI") << "written-raw.avi"
                                          << QStringList{"-i", "%clip", "-an", "-c:v", "rawvideo", "-pix_fmt", "yuv420p"}
                                          << "" << Lengths{{0, {StreamKind::Video, 4.0}}};
        QTest::newRow("mp4 with its last frame held")
            << "written-held.mp4" << QStringList{"-i", "%held", "-c", "copy"} << ""
            << Lengths{{0, {StreamKind::Video, 3.53}}, {1, {StreamKind::Audio, 8.5}}};
    }

    // Opens the file directly; open must return 1 before the stream lengths are read in order.
    void writtenLengths()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, making);
        QFETCH(QString, patch);
        QFETCH(StreamLengths, lengths);
        const QString path = fixture(name, making, patch, 1.0);
        QVERIFY(!path.isEmpty());
        MediaInfoWrapper mediaInfo;
        QCOMPARE(mediaInfo.open(path), 1);
        const StreamLengths written = RQObject::streamLengthsIn(mediaInfo, RQObject::StreamKeys::InOrder);
        const QString differences = lengthsDiffer(written, lengths);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    }

    // A name without a dot has no format and no extension, even though the file does not exist.
    void nameWithoutExtension()
    {
        MediaInfoWrapper mediaInfo;
        RQObject item;
        item.populateDataWithPath(QStringLiteral("/nonexistent/README"), mediaInfo);
        QCOMPARE(item.format(), QString());
        QCOMPARE(item.pathExtension(), QString());
    }

private:
    // How the lengths differ from those expected (streams, their kinds, and
    // seconds beyond the few hundredths by which muxers pad a stream);
    // empty when they do not.
    static QString lengthsDiffer(const StreamLengths &lengths, const StreamLengths &expected)
    {
        // Lists the streams as "key: kind seconds s" for the failure message.
        const auto text = [](const StreamLengths &of) {
            QStringList streams;
            for (auto stream = of.cbegin(); stream != of.cend(); ++stream) {
                streams << QStringLiteral("%1: %2 %3 s")
                               .arg(stream.key())
                               .arg(stream->kind == StreamKind::Video ? "video" : "audio")
                               .arg(stream->seconds);
            }
            return streams.join(QStringLiteral(", "));
        };
        // The keys must match exactly before any length is compared, and the loop stops at the
        // first stream that differs in kind or by 0.1 s or more.
        bool same = lengths.keys() == expected.keys();
        for (auto stream = expected.cbegin(); same && stream != expected.cend(); ++stream) {
            const StreamLength found = lengths.value(stream.key());
            same = found.kind == stream->kind && std::abs(found.seconds - stream->seconds) < 0.1;
        }
        return same ? QString() : QStringLiteral("{%1}, not {%2}").arg(text(lengths), text(expected));
    }

    // A file made by ffmpeg from the arguments ("%clip": a 4 s 160x120
    // clip at 25 fps with sound; "%held": heldFrameClip(); "%subtitle": a
    // subtitle at 20 s), its bytes changed by patch ("untag": Matroska's
    // per-track DURATION tags renamed, so that it states none; "half
    // index": an AVI's index listing only the first half of its video
    // frames) and cut to the share kept. Empty when it cannot be made.
    static QString fixture(const QString &name, QStringList making, const QString &patch, double kept)
    {
        // The source clip is made once under a fixed name. The subtitle file is rewritten on every
        // call, and a failure of either returns empty.
        const QString clip = Fixtures::makeClip(QStringLiteral("stated-source.mp4"), 160, 120, 4.0);
        const QString held = making.contains(QStringLiteral("%held")) ? heldFrameClip() : QString();
        const QString subtitle = QDir(Fixtures::directory()).filePath(QStringLiteral("late.srt"));
        QFile cue(subtitle);
        if (clip.isEmpty() || !cue.open(QIODevice::WriteOnly))
            return QString();
        // A single subtitle cue from 20 to 25 s, far past the 4 s clip.
        cue.write("1\n00:00:20,000 --> 00:00:25,000\nlate\n");
        cue.close();
        // Placeholders are replaced in every argument. When %held is not used, held stays empty,
        // which affects no argument.
        making.replaceInStrings(QStringLiteral("%clip"), clip);
        making.replaceInStrings(QStringLiteral("%held"), held);
        making.replaceInStrings(QStringLiteral("%subtitle"), subtitle);
        const QString path = QDir(Fixtures::directory()).filePath(name);
        // The output path is appended as ffmpeg's last argument.
        if (!Fixtures::runFfmpeg(making + QStringList{path}))
            return QString();
        QFile file(path);
        // The file is read whole, patched and truncated in memory, then written back over itself.
        if (!file.open(QIODevice::ReadWrite))
            return QString();
        QByteArray bytes = file.readAll();
        if (patch == QLatin1String("untag"))
            bytes.replace("DURATION", "DURATIOX");
        else if (patch == QLatin1String("half index"))
            bytes = withHalfIndex(bytes);
        // The size kept is the share rounded down: 0.5 of 100001 bytes keeps 50000.
        bytes.truncate(qsizetype(double(bytes.size()) * kept));
        // resize drops the old tail beyond the shortened bytes. Any short write or failed seek
        // returns empty.
        if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.resize(bytes.size()))
            return QString();
        return path;
    }

    // A 30 fps mp4 whose 106th and last frame lasts 5 s (the video states
    // 8.5 s, 3.53 s of it frames at their rate), with 8.5 s of sound.
    static QString heldFrameClip()
    {
        // The clip is made once and reused while its file exists.
        const QDir dir(Fixtures::directory());
        const QString path = dir.filePath(QStringLiteral("held-last-frame.mp4"));
        if (QFileInfo::exists(path))
            return path;
        const QString frames = dir.filePath(QStringLiteral("held-107.mp4"));
        const QString video = dir.filePath(QStringLiteral("held-video.mp4"));
        // The 107th frame only sets when the 106th ends: 8.5 s, 5 s after the 106th starts at 105
        // / 30 = 3.5 s. The second run keeps the first 106 frames, and the third adds 8.5 s of
        // sine sound with the video copied.
        const bool made =
            Fixtures::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-frames:v", "107", "-vf",
                                 "setpts='if(lt(N,106),N/30,8.5)/TB'", "-fps_mode", "vfr", "-c:v", "libx264", "-preset",
                                 "ultrafast", "-pix_fmt", "yuv420p", "-bf", "0", frames})
            && Fixtures::runFfmpeg({"-i", frames, "-frames:v", "106", "-c:v", "copy", video})
            && Fixtures::runFfmpeg({"-i", video, "-f", "lavfi", "-i", "sine=duration=8.5", "-c:v", "copy", "-c:a", "aac", path});
        // If any ffmpeg run fails, the path is empty.
        return made ? path : QString();
    }

    // The AVI with the video entries of its index ("idx1", the file's last
    // chunk) after the first half left out, and its RIFF size told so.
    static QByteArray withHalfIndex(const QByteArray &avi)
    {
        // The last "idx1" is taken as the index. A position before 12 would fall inside the RIFF
        // header, so the input comes back unchanged.
        const qsizetype at = avi.lastIndexOf("idx1");
        if (at < 12)
            return avi;
        // The chunk size is read from the 4 bytes after "idx1", and end is clamped to the data so
        // that a size running past the end reads no further.
        const qsizetype end = std::min<qsizetype>(avi.size(), at + 8 + qFromLittleEndian<quint32>(avi.constData() + at + 4));
        // An AVI index entry is 16 bytes and starts with the chunk id. An id ending in "dc" or
        // "db" marks a video frame.
        const auto isVideo = [](QByteArrayView entry) { return entry.sliced(2, 2) == "dc" || entry.sliced(2, 2) == "db"; };
        qsizetype videoEntries = 0;
        // The first pass only counts video entries, so the second knows where half falls.
        for (qsizetype entry = at + 8; entry + 16 <= end; entry += 16)
            videoEntries += isVideo(QByteArrayView(avi).sliced(entry, 16)) ? 1 : 0;
        QByteArray index;
        qsizetype seen = 0;
        for (qsizetype entry = at + 8; entry + 16 <= end; entry += 16) {
            const QByteArrayView bytes = QByteArrayView(avi).sliced(entry, 16);
            // Every non-video entry is kept, but only the first half of the video entries: with
            // 105 of them, 52 are kept.
            if (!isVideo(bytes) || ++seen <= videoEntries / 2)
                index += bytes;
        }
        // Everything from the old index on is replaced by the new index, with its size in a fresh
        // chunk header.
        QByteArray out = avi.left(at) + "idx1" + littleEndian32(quint32(index.size())) + index;
        const QByteArray riffSize = littleEndian32(quint32(out.size() - 8));
        // The RIFF size at offset 4 counts every byte after its first 8.
        out.replace(4, 4, riffSize);
        return out;
    }

    // Four bytes of value, least significant first, as the AVI headers store it.
    static QByteArray littleEndian32(quint32 value)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }
};

RQ_GUI_TEST_MAIN(TestRQObject)
#include "tst_rqobject.moc"
