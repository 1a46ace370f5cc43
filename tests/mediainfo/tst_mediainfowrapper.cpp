/*
 * Opens real clips made by the Fixtures helpers with MediaInfoWrapper and checks the field values
 * it reports. open returns 1 on success and 0 on failure, and close may be called again safely.
 * The per-stream getters take a stream index and a field name and return an optional string. An
 * absent stream or unknown field gives an empty string, while an empty optional is kept for values
 * that fail the static asciiOnly rule.
 */
#include "common/Fixtures.h"
#include "common/GuiTestMain.h"

#include "mediainfo/MediaInfoWrapper.h"

class TestMediaInfoWrapper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsOfARealFile()
    {
        MediaInfoWrapper wrapper;
        QCOMPARE(wrapper.open(Fixtures::videoOnlyClip()), 1);
        // The video-only fixture is 320 pixels wide and AVC-encoded.
        QCOMPARE(wrapper.getVideoInfo(0, "Width"), std::optional<QString>("320"));
        QCOMPARE(wrapper.getVideoInfo(0, "Format"), std::optional<QString>("AVC"));
        // No audio stream, no second video stream, an unknown field: the empty text.
        QCOMPARE(wrapper.getAudioInfo(0, "Format"), std::optional<QString>(""));
        QCOMPARE(wrapper.getVideoInfo(1, "Width"), std::optional<QString>(""));
        QCOMPARE(wrapper.getVideoInfo(0, "NoSuchField"), std::optional<QString>(""));
        wrapper.close();
    }

    void rotationOfTheRotatedCopy()
    {
        MediaInfoWrapper wrapper;
        QCOMPARE(wrapper.open(Fixtures::rotatedClip()), 1);
        const auto rotation = wrapper.getVideoInfo(0, "Rotation");
        QVERIFY(rotation);
        // The prefix check accepts either turn, and any trailing digits such as "270.000".
        QVERIFY2(rotation->startsWith("270") || rotation->startsWith("90"), qPrintable(*rotation));
        wrapper.close();
    }

    void missingFileAndCloseTwice()
    {
        MediaInfoWrapper wrapper;
        // A path that does not exist makes open return 0.
        QCOMPARE(wrapper.open("/nonexistent/file.mov"), 0);
        wrapper.close();
        // Closing an already closed wrapper must be harmless, as must opening an empty path
        // afterwards.
        wrapper.close();
        QCOMPARE(wrapper.open(QString()), 0);
    }

    void asciiRule()
    {
        QCOMPARE(MediaInfoWrapper::asciiOnly("plain"), std::optional<QString>("plain"));
        QCOMPARE(MediaInfoWrapper::asciiOnly(""), std::optional<QString>(""));
        // A non-ASCII character gives no value at all, while the empty string still passes the
        // rule unchanged.
        QVERIFY(!MediaInfoWrapper::asciiOnly("caf\xc3\xa9"));
    }

    void nonAsciiFieldGivesNoText()
    {
        // A title tag with an accent comes back as no text at all.
        const QString path = QDir(Fixtures::directory()).filePath("titled.mp4");
        // Copies the video-only clip's streams without re-encoding and adds a title tag that
        // contains a non-ASCII letter.
        QVERIFY(Fixtures::runFfmpeg({"-i", Fixtures::videoOnlyClip(), "-c", "copy", "-metadata", "title=Café", path}));
        MediaInfoWrapper wrapper;
        QCOMPARE(wrapper.open(path), 1);
        QVERIFY(!wrapper.getGeneralInfo(0, "Title"));
        wrapper.close();
    }

    void twoWrappersAnswerEachForItsOwnFile()
    {
        MediaInfoWrapper a, b;
        QCOMPARE(a.open(Fixtures::plainClip()), 1);
        QCOMPARE(b.open(Fixtures::makeClip("small.mp4", 160, 90, 1.0)), 1);
        QCOMPARE(a.getVideoInfo(0, "Width"), std::optional<QString>("320"));
        QCOMPARE(b.getVideoInfo(0, "Width"), std::optional<QString>("160"));
        // Opening a second file in b leaves a answering for its own clip, including the plain
        // clip's 44100 Hz audio.
        QCOMPARE(a.getAudioInfo(0, "SamplingRate"), std::optional<QString>("44100"));
        a.close();
        b.close();
    }
};

RQ_GUI_TEST_MAIN(TestMediaInfoWrapper)
#include "tst_mediainfowrapper.moc"
