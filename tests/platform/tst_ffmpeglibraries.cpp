#include "common/Fixtures.h"
#include "common/GuiTestMain.h"

#include "platform/FfmpegLibraries.h"
#include "platform/MovieProbe.h"
#include "platform/ThumbnailCache.h"

// A machine without FFmpeg's libraries: they are loaded only when first
// needed, and when they cannot be, a clip gets no thumbnail and no probe,
// without a crash. Runs in its own process: the libraries are loaded (or
// not) once per process.
class TestFfmpegLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Nothing at start-up has tried to load the libraries.
        QVERIFY(FfmpegLibraries::setFormatFileName(QStringLiteral("libavformat-not-installed.so.59")));
    }

    void clipHasNoThumbnailAndNoProbe()
    {
        const QString clip = Fixtures::plainClip();
        QVERIFY(QFileInfo::exists(clip));
        QVERIFY(ThumbnailCache::makeThumbnail(clip, 240).isNull());
        QVERIFY(!MovieProbe::probeFile(clip));
        QVERIFY(FfmpegLibraries::errorString().contains(QStringLiteral("libavformat-not-installed")));
        QVERIFY(!FfmpegLibraries::load());
        QVERIFY(!FfmpegLibraries::setFormatFileName(QStringLiteral("libavformat.so.59"))); // tried once, for good
    }
};

RQ_GUI_TEST_MAIN(TestFfmpegLibraries)
#include "tst_ffmpeglibraries.moc"
