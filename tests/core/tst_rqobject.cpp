#include "common/Fixtures.h"
#include "common/GuiTestMain.h"

#include "core/RQObject.h"
#include "core/SOFileSizeFormatter.h"
#include "core/TimeString.h"
#include "mediainfo/MediaInfoWrapper.h"

#include <QDir>
#include <QFile>

#include <cmath>

using Ends = QMap<int, double>;

class TestRQObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("just under 1 MB") << 1048575.0 << false << "1024 KB";
        QTest::newRow("tie to even down") << 1152.0 << false << "1.12 KB";   // 1.125
        QTest::newRow("tie to even up") << 1408.0 << false << "1.38 KB";     // 1.375
        QTest::newRow("no grouping") << 1000.0 * 1024 * 1024 << false << "1000 MB";
        QTest::newRow("Y and beyond") << std::pow(1024.0, 9) << false << "1024 YB";
        QTest::newRow("decimal 1000") << 1000.0 << true << "1 KB";
        QTest::newRow("decimal 999999") << 999999.0 << true << "1000 KB";
    }

    void fileSizeText()
    {
        QFETCH(double, bytes);
        QFETCH(bool, baseTen);
        QFETCH(QString, text);
        SOFileSizeFormatter formatter;
        formatter.setLocale(QLocale::c());
        formatter.setMaximumFractionDigits(2);
        formatter.setUseBaseTenUnits(baseTen);
        QCOMPARE(formatter.stringFromNumber(bytes), text);
    }

    void fileSizeTextInAnotherLocale()
    {
        SOFileSizeFormatter formatter;
        formatter.setLocale(QLocale(QLocale::German, QLocale::Germany));
        formatter.setMaximumFractionDigits(2);
        QCOMPARE(formatter.stringFromNumber(1572864.0), QStringLiteral("1,5 MB"));
        QCOMPARE(formatter.stringFromNumber(1000.0 * 1024), QStringLiteral("1000 KB"));
    }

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

    void timeText_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("scale");
        QTest::addColumn<QString>("text");
        QTest::newRow("59.9 s") << qint64(59900) << qint64(1000) << "00:00:59";
        QTest::newRow("25 h") << qint64(25 * 3600) << qint64(1) << "01:00:00";
        QTest::newRow("1:02:03") << qint64(3723 * 600) << qint64(600) << "01:02:03";
        QTest::newRow("scale 0") << qint64(500) << qint64(0) << "00:00:00";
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
        QCOMPARE(timeStringFromMovieTime(std::optional<MovieTime>()), QStringLiteral("00:00:00"));
    }

    void populateFromRealFiles()
    {
        MediaInfoWrapper mediaInfo;

        RQObject plain;
        plain.populateDataWithPath(Fixtures::plainClip(), mediaInfo);
        QCOMPARE(plain.width(), 320);
        QCOMPARE(plain.height(), 180);
        QCOMPARE(plain.rotation(), 0);
        QCOMPARE(plain.ratio(), 0.4);
        QVERIFY(plain.duration());
        QCOMPARE(plain.duration()->timeScale, 1000);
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
        QCOMPARE(rotated.ratio(), 320.0 / 450.0);
        QCOMPARE(rotated.dimensionAttribute(), QStringLiteral("180 x 320"));

        RQObject videoOnly;
        videoOnly.populateDataWithPath(Fixtures::videoOnlyClip(), mediaInfo);
        QCOMPARE(videoOnly.width(), 320);
        QVERIFY(videoOnly.duration());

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
        const QString pal = Fixtures::makeAnamorphicClip(QStringLiteral("pal-wide.mp4"), 720, 576, "64/45", 0.2);
        QTest::newRow("PAL 16:9") << pal << QSize(720, 576) << QSize(1024, 576);
        QTest::newRow("HDV") << Fixtures::makeAnamorphicClip(QStringLiteral("hdv.mp4"), 1440, 1080, "4/3", 0.2)
                             << QSize(1440, 1080) << QSize(1920, 1080);
        QTest::newRow("tall pixels") << Fixtures::makeAnamorphicClip(QStringLiteral("tall.mp4"), 640, 360, "3/4", 0.2)
                                     << QSize(640, 360) << QSize(640, 480);
        QTest::newRow("PAL 16:9 turned a quarter")
            << Fixtures::rotatedCopy(pal, QStringLiteral("pal-wide-turned.mp4")) << QSize(576, 720) << QSize(576, 1024);
        QTest::newRow("square pixels") << Fixtures::plainClip() << QSize(320, 180) << QSize(320, 180);
    }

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
        QTest::newRow("wide, to an even width") << QSize(720, 576) << 1.422 << QSize(1024, 576);
        QTest::newRow("tall, to an even height") << QSize(640, 360) << 0.75 << QSize(640, 480);
        QTest::newRow("less than a pixel wider") << QSize(720, 576) << 1.0005 << QSize(720, 576);
        QTest::newRow("not a number") << QSize(720, 576) << std::nan("") << QSize(720, 576);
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

    void pixelShapeText_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<double>("expected");
        QTest::newRow("from the pixel shape") << "1.422" << "1.778" << 1.422;
        QTest::newRow("from the display aspect") << "" << "1.778" << 1.778 * 576 / 720;
        QTest::newRow("neither") << "" << "" << 1.0;
        QTest::newRow("nonsense") << "abc" << "0" << 1.0;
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
    // word, by its index in the file: the length that a cut copy still
    // states, and none for a container whose length is only measured.
    void statedLengths_data()
    {
        using Lengths = StreamLengths;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("making"); // from a 4 s clip with sound ("%clip")
        QTest::addColumn<double>("kept");       // the share of the file kept
        QTest::addColumn<Lengths>("lengths");
        const Lengths both{{0, {StreamKind::Video, 4.0}}, {1, {StreamKind::Audio, 4.0}}};
        const QStringList copy{"-i", "%clip", "-c", "copy"};
        const QStringList front{"-movflags", "+faststart"};
        QTest::newRow("mp4") << "stated.mp4" << copy << 1.0 << both;
        QTest::newRow("mp4 cut at half, index at the front") << "stated-cut.mp4" << copy + front << 0.5 << both;
        QTest::newRow("mp4 with its sound first, cut at half")
            << "stated-sound-first.mp4" << QStringList{"-i", "%clip", "-map", "0:a", "-map", "0:v", "-c", "copy"} + front
            << 0.5 << Lengths{{0, {StreamKind::Audio, 4.0}}, {1, {StreamKind::Video, 4.0}}};
        QTest::newRow("QuickTime cut at 95 %") << "stated-cut.mov" << copy + front << 0.95 << both;
        // A camera's timecode (10:00:00:00) is no delay.
        QTest::newRow("QuickTime with a timecode track")
            << "stated-timecode.mov" << copy + QStringList{"-timecode", "10:00:00:00"} << 1.0 << both;
        QTest::newRow("an edit list starting the video 1 s after its sound")
            << "stated-video-late.mp4"
            << QStringList{"-itsoffset", "1", "-i", "%clip", "-i", "%clip", "-map", "0:v", "-map", "1:a", "-c", "copy"} << 1.0
            << both;
        QTest::newRow("an edit list leaving out the first 0.3 s")
            << "stated-trimmed.mp4" << QStringList{"-ss", "0.3", "-i", "%clip", "-c", "copy"} << 1.0
            << Lengths{{0, {StreamKind::Video, 3.7}}, {1, {StreamKind::Audio, 3.7}}};
        QTest::newRow("timestamps 10 s late in mp4") << "stated-late.mp4" << copy + QStringList{"-output_ts_offset", "10"}
                                                     << 1.0 << both;
        QTest::newRow("fragmented mp4 cut at 60 %")
            << "stated-fragments.mp4" << copy + QStringList{"-movflags", "frag_keyframe+empty_moov"} << 0.6 << both;
        QTest::newRow("Matroska cut at 95 %") << "stated-cut.mkv" << copy << 0.95 << both;
        QTest::newRow("timestamps 10 s late in Matroska, cut at half")
            << "stated-late.mkv" << copy + QStringList{"-output_ts_offset", "10"} << 0.5 << both;
        QTest::newRow("a late subtitle in Matroska")
            << "stated-subtitle.mkv"
            << QStringList{"-i", "%clip", "-i", "%subtitle", "-map", "0", "-map", "1", "-c", "copy", "-c:s", "srt"} << 1.0
            << both;
        QTest::newRow("AVI cut at half") << "stated-cut.avi" << QStringList{"-i", "%clip", "-c:v", "mpeg4", "-c:a", "libmp3lame"}
                                         << 0.5 << both;
        QTest::newRow("ASF cut at 90 %") << "stated-cut.wmv" << QStringList{"-i", "%clip", "-c:v", "wmv2", "-c:a", "wmav2"}
                                         << 0.9 << both;
        QTest::newRow("MXF cut at 90 %")
            << "stated-cut.mxf" << QStringList{"-i", "%clip", "-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-ar", "48000"} << 0.9
            << both;
        QTest::newRow("MPEG-TS") << "measured.ts" << copy << 1.0 << Lengths{};
        QTest::newRow("MPEG-PS") << "measured.mpg" << QStringList{"-i", "%clip", "-c:v", "mpeg2video", "-c:a", "mp2"} << 1.0
                                 << Lengths{};
    }

    void statedLengths()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, making);
        QFETCH(double, kept);
        QFETCH(StreamLengths, lengths);
        const QString clip = Fixtures::makeClip(QStringLiteral("stated-source.mp4"), 160, 120, 4.0);
        QVERIFY(!clip.isEmpty());
        const QString subtitle = QDir(Fixtures::directory()).filePath(QStringLiteral("late.srt"));
        QFile cue(subtitle);
        QVERIFY(cue.open(QIODevice::WriteOnly));
        cue.write("1\n00:00:20,000 --> 00:00:25,000\nlate\n");
        cue.close();
        making.replaceInStrings(QStringLiteral("%clip"), clip);
        making.replaceInStrings(QStringLiteral("%subtitle"), subtitle);
        const QString path = QDir(Fixtures::directory()).filePath(name);
        QVERIFY(Fixtures::runFfmpeg(making + QStringList{path}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(qint64(double(file.size()) * kept)));
        file.close();

        MediaInfoWrapper mediaInfo;
        RQObject item;
        item.populateDataWithPath(path, mediaInfo);
        QVERIFY(item.isMovie());
        const StreamLengths stated = item.statedLengths().streams;
        QCOMPARE(stated.keys(), lengths.keys());
        for (const int stream : lengths.keys()) {
            QVERIFY(stated.value(stream).kind == lengths.value(stream).kind);
            // Within the few hundredths by which muxers pad a stream.
            QVERIFY2(std::abs(stated.value(stream).seconds - lengths.value(stream).seconds) < 0.1,
                     qPrintable(QString::number(stated.value(stream).seconds)));
        }
    }

    void nameWithoutExtension()
    {
        MediaInfoWrapper mediaInfo;
        RQObject item;
        item.populateDataWithPath(QStringLiteral("/nonexistent/README"), mediaInfo);
        QCOMPARE(item.format(), QString());
        QCOMPARE(item.pathExtension(), QString());
    }
};

RQ_GUI_TEST_MAIN(TestRQObject)
#include "tst_rqobject.moc"
