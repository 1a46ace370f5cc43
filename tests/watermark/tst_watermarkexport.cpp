/*
 * End-to-end watermark export tests that drive a full MainInterface and AppController with the
 * real ffmpeg and ffprobe on small generated clips. Each check decodes the first exported frame
 * and finds the watermark as the bounding box of its red pixels. They cover placement, size,
 * orientation, alpha and filters, awkward temporary paths, every output format, and items that
 * fail before ffmpeg runs. init() builds a fresh interface per test with the file dialogs and the
 * overwrite question replaced by lambdas, so no dialog blocks a batch; cleanup() tears it down.
 * Clips are cached in the fixtures folder and reused across tests and runs.
 */
#include "common/Fixtures.h"
#include "common/TestItems.h"
#include "common/TestMain.h"
#include "common/TestScreens.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/MainInterface.h"
#include "platform/PrivateTemporaryDirectory.h"
#include "platform/Settings.h"
#include "platform/SoundPlayer.h"
#include "platform/StyledText.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/ImageProcessor.h"
#include "watermark/SettingsExtensions.h"
#include "watermark/WatermarkController.h"

#include <QDir>
#include <QMainWindow>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// A clip whose left half is green and right half blue, so that its
// orientation shows, and a copy flagged as turned a quarter. `pixelShape`
// ("64/45") gives its pixels that shape; `seconds` its length.
QString clip(const QString &name, int width, int height, const QString &pixelShape = QStringLiteral("1"),
             double seconds = 1.0)
{
    // An existing file is reused as is, so a cached clip is never checked against the size, pixel
    // shape or length asked for.
    const QString path = QDir(Fixtures::directory()).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    // Each arg() fills the lowest-numbered placeholder left: %1 width, %2 height (both uses), %3
    // half the width, %4 seconds, %5 the pixel shape. The green box covers exactly the left half.
    const QString source =
        QStringLiteral("color=c=blue:s=%1x%2:d=%4:r=10,drawbox=x=0:y=0:w=%3:h=%2:color=green:t=fill,setsar=%5")
            .arg(width)
            .arg(height)
            .arg(width / 2)
            .arg(seconds)
            .arg(pixelShape);
    // A silent mono audio track is muxed in as well; "-t" trims both inputs to the same length.
    if (!Fixtures::runFfmpeg({"-f", "lavfi", "-i", source, "-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t",
                              QString::number(seconds), "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                              "yuv420p", "-c:a", "aac", path}))
        return QString();
    return path;
}

QString rotatedClip(const QString &name, int width, int height)
{
    // The plain source is kept under a "src-" name so that the flagged copy can be rebuilt from
    // it.
    return Fixtures::rotatedCopy(clip(QStringLiteral("src-") + name, width, height), name);
}

// The first frame of a video as ffmpeg decodes it.
QImage firstFrame(const QString &video)
{
    // RGB32 drops alpha so that pixels read the same whatever format the decoder returned.
    return Fixtures::firstFrame(video).convertToFormat(QImage::Format_RGB32);
}

// The rotation an output still carries (tag or side data), as ffprobe says it.
QString rotationOf(const QString &video)
{
    // The output lists the rotate tag and the rotation side data, one per line; empty means
    // neither is present.
    QProcess process;
    process.start(Fixtures::ffprobeExecutable(),
                  {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream_tags=rotate:stream_side_data=rotation",
                   "-of", "default=nw=1", video});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// An opaque red PNG (60x40 unless told) written in dir, or empty when it
// cannot be written.
QString redMark(const QString &dir, QSize size = QSize(60, 40))
{
    const QString png = QDir(dir).filePath(QStringLiteral("mark.png"));
    QImage mark(size, QImage::Format_ARGB32);
    mark.fill(QColor(255, 0, 0));
    // Empty on failure, so callers check with a single QVERIFY.
    return mark.save(png) ? png : QString();
}

bool isRed(QRgb p)
{
    // Loose thresholds, because chroma subsampling and lossy encoding blur and shift pure red.
    return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
}

// The smallest rectangle holding every pixel that passes the test.
QRect boundingBox(const QImage &frame, bool (*test)(QRgb))
{
    // Uniting with the initial null rectangle yields the other rectangle, so the first matching
    // pixel seeds the box, and no match leaves it empty.
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (test(frame.pixel(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

} // namespace

// Watermarked exports with the real ffmpeg on tiny clips, through the whole
// main window.
class TestWatermarkExport : public QObject
{
    Q_OBJECT

    QTemporaryDir out;
    std::unique_ptr<MainInterface> ui;
    AppController *app = nullptr;
    WatermarkController *watermark = nullptr;

    void queue(const QStringList &paths) { TestItems::queue(*app->inputFileArrayController, paths); }

    bool exportAll()
    {
        // The spy exists before the export starts so an early finish signal is not missed.
        QSignalSpy finished(app, &AppController::exportBatchFinished);
        app->exportVideo();
        // If the batch did not start at all there is nothing to wait for, and the caller's QVERIFY
        // fails at once.
        if (!app->isExporting())
            return false;
        return finished.wait(120000);
    }

    QString output(const QString &input) const
    {
        // Where the tests expect each item's output: the input's base name with "-wm.mov" in the
        // shared output folder.
        return QDir(out.path()).filePath(QFileInfo(input).completeBaseName() + QStringLiteral("-wm.mov"));
    }

    // Adds the image watermark, the image panel answering with png.
    void addImageWatermark(const QString &png)
    {
        // The responder returns the path in place of showing the file dialog.
        app->imagePanelResponder = [png](QFileDialog &) { return png; };
        app->addImageWatermark();
    }

    void redTextInTheTopRightCorner()
    {
        // Negative zero selects the far edges for each axis: x is counted from the right and y
        // from the top, with nothing between, so the text should sit flush in the top-right
        // corner.
        watermark->textView->setImagePos(QSizeF(-0.0, -0.0));
        app->addTextWatermark();
        watermark->setInputText(QStringLiteral("WM"));
        watermark->setCurrentColor(QColor(255, 0, 0));
        // No stroke, so only the fill colour shows up as red in the frame.
        watermark->setCurrentStrokeWidth(0);
        watermark->setCurrentTextSize(48);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A null output lets the sounds played during a batch run without an audio device.
        SoundPlayer::standard().setAudioOutput(QStringLiteral("null"));
        // The clips are built once up front, so later tests only reuse the cached files.
        QVERIFY(!clip(QStringLiteral("wide.mp4"), 480, 270).isEmpty());
        QVERIFY(!rotatedClip(QStringLiteral("turned.mp4"), 480, 270).isEmpty());
    }

    void init()
    {
        // Saved positions and the stored text field are cleared so nothing from an earlier test
        // moves or changes the watermark.
        for (const QString &key : {RQImageWatermarkPosition, RQTextWatermarkPosition, QStringLiteral("RQTextField")})
            Settings::standard().removeObject(key);
        ui = std::make_unique<MainInterface>();
        app = ui->appController;
        watermark = ui->watermarkController;
        // Any save-dialog answer lands in the temporary output folder; the per-item names are the
        // ones output() predicts.
        app->savePanelResponder = [this](QFileDialog &, const QString &) {
            return QDir(out.path()).filePath(QStringLiteral("Filename-wm.mov"));
        };
        // Every test exports into the same folder.
        app->existingOutputsResponder = [](const QStringList &) { return AppController::ExistingOutputsAnswer::Replace; };
        ui->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui->mainWindow));
    }

    void cleanup() { ui.reset(); }

    void textOnPlainAndRotatedClips()
    {
        const QString wide = clip(QStringLiteral("wide.mp4"), 480, 270);
        const QString turned = rotatedClip(QStringLiteral("turned.mp4"), 480, 270);
        queue({wide, turned});
        // The turned clip is reported upright, 270 wide, because of its rotation flag.
        QCOMPARE(app->inputFileArrayController->objectAt(1)->width(), 270); // upright
        redTextInTheTopRightCorner();
        QVERIFY(exportAll());
        for (const AppController::ExportResult &result : app->exportResults())
            QVERIFY2(result.status == AppController::ExportResult::Succeeded, qPrintable(result.error));
        // The watermark PNG written for the items is deleted once the batch ends.
        QVERIFY(!QFileInfo::exists(app->tempFileName)); // each item's PNG is gone

        const struct {
            QString input;
            QSize size;
        } cases[] = {{wide, QSize(480, 270)}, {turned, QSize(270, 480)}};
        for (const auto &c : cases) {
            const QString video = output(c.input);
            const QImage frame = firstFrame(video);
            QCOMPARE(frame.size(), c.size);
            // The rotation is applied to the pixels, so the output must carry no rotation tag or
            // side data.
            QVERIFY2(rotationOf(video).isEmpty(), qPrintable(rotationOf(video)));
            // Upright: the clip's green left half is the bottom once turned.
            const bool sideways = c.size.width() < c.size.height();
            // Turned a quarter, the green left half of the source lies along the bottom edge, so a
            // pixel near the bottom centre is sampled; otherwise one near the lower-left.
            const QRgb greenSide = sideways ? frame.pixel(c.size.width() / 2, c.size.height() - 10)
                                            : frame.pixel(10, c.size.height() - 10);
            QVERIFY(qGreen(greenSide) > 80 && qBlue(greenSide) < 80);

            // The text in the top-right corner, at a size in step with the frame.
            const double ratio = RQObject::ratioForSize(c.size.width(), c.size.height());
            // The text is rendered for the frame's own ratio, so its expected size follows the
            // output size.
            const QSizeF text = watermark->resultText(ratio).size();
            const QRect red = boundingBox(frame, isRed);
            QVERIFY2(!red.isEmpty(), qPrintable(video));
            // Flush with the right edge at the top: x = frame width - text width, y = 0.
            const QRectF expected(c.size.width() - text.width(), 0, text.width(), text.height());
            QVERIFY2(expected.adjusted(-2, -2, 2, 2).contains(QRectF(red)),
                     qPrintable(QStringLiteral("%1 red %2,%3 %4x%5")
                                    .arg(video)
                                    .arg(red.x())
                                    .arg(red.y())
                                    .arg(red.width())
                                    .arg(red.height())));
            // The red area must fill a fair share of the text's box, not just a stray pixel near
            // the corner.
            QVERIFY(red.width() > text.width() / 2 && red.height() > text.height() / 3);
            QVERIFY(red.right() >= c.size.width() - text.width() / 3);
        }
    }

    void imageWithAlphaAndAFilter()
    {
        QTemporaryDir files;
        const QString png = redMark(files.path());
        QVERIFY(!png.isEmpty());

        const QString wide = clip(QStringLiteral("wide.mp4"), 480, 270);
        const QString turned = rotatedClip(QStringLiteral("turned.mp4"), 480, 270);
        queue({wide, turned});
        // Set before the image is added, so the mark first appears already at this position.
        watermark->imageView->setImagePos(QSizeF(0.1, 0.2)); // left, 20 % up
        addImageWatermark(png);
        QCOMPARE(watermark->option(), WatermarkOptionImage);
        const QSize preview(100, 67); // 60 x 40 at 0.6 pixels per point
        QCOMPARE(watermark->imageView->imageRep().size(), preview);
        // The mark's size in frame units, used to predict its place in every output.
        const QSizeF size = watermark->imageView->imageSize();
        // Half opaque, and pixellated (a flat picture stays flat).
        watermark->setImageAlpha(0.5);
        watermark->imageProcessor->setPixellateImage(true);

        QVERIFY(exportAll());
        for (const AppController::ExportResult &result : app->exportResults())
            QVERIFY2(result.status == AppController::ExportResult::Succeeded, qPrintable(result.error));

        for (const QSize frameSize : {QSize(480, 270), QSize(270, 480)}) {
            const QString video = output(frameSize.width() == 480 ? wide : turned);
            const QImage frame = firstFrame(video);
            QCOMPARE(frame.size(), frameSize);
            QVERIFY(rotationOf(video).isEmpty());
            // Mapped: 10 % from the left, 20 % up from the bottom.
            const QPointF corner(0.1 * frameSize.width(), 0.8 * frameSize.height() - size.height());
            const QPoint centre = (corner + QPointF(size.width() / 2, size.height() / 2)).toPoint();
            const QRgb inside = frame.pixel(centre);
            // One mark width to the right of the centre lies half a mark past its right edge, on
            // the background.
            const QRgb outside = frame.pixel(centre + QPoint(int(size.width()), 0));
            // Half red over the picture: more red than the picture, yet not pure red.
            QVERIFY2(qRed(inside) > qRed(outside) + 80 && qRed(inside) < 230, qPrintable(QColor(inside).name()));
            // The edges where they belong.
            const QPoint topLeft = corner.toPoint();
            // Three pixels inside the top-left corner are tinted, while three pixels to the left
            // or above are not, which places both edges within a few pixels.
            QVERIFY(qRed(frame.pixel(topLeft + QPoint(3, 3))) > qRed(outside) + 80);
            QVERIFY(qRed(frame.pixel(topLeft + QPoint(-3, 3))) < qRed(outside) + 30);
            QVERIFY(qRed(frame.pixel(topLeft + QPoint(3, -3))) < qRed(outside) + 30);
        }

        // After the batch the preview is back: the chain's output at preview
        // size reaches the view again.
        QVERIFY(watermark->needsDisplay);
        QCOMPARE(watermark->imageProcessor->inputBitmapImageRep().size(), preview);
        QCOMPARE(watermark->imageView->imageRep().size(), preview);
        QVERIFY(watermark->imageWatermarkPanel->isVisible());
    }

    // On a screen of one or two device pixels per point, each clip's export
    // puts the image watermark where its preview showed it, at the size it
    // showed: landscape, portrait, turned a quarter, and pictures of
    // non-square pixels, which are exported at square ones.
    void markLandsWhereThePreviewShowedIt_data()
    {
        QTest::addColumn<qreal>("density");
        QTest::newRow("1 pixel per point") << 1.0;
        QTest::newRow("2 pixels per point") << 2.0;
    }

    void markLandsWhereThePreviewShowedIt()
    {
        QFETCH(qreal, density);
        QScreen *screen = TestScreens::withRatio(density);
        QVERIFY(screen);
        ui->mainWindow->setScreen(screen);
        ui->mainWindow->move(screen->geometry().topLeft() + QPoint(20, 20));
        // The view's device pixel ratio changes only once the window has moved to the new screen,
        // so the test waits for it.
        QTRY_COMPARE(watermark->imageView->devicePixelRatioF(), density);

        QTemporaryDir files;
        const QString png = redMark(files.path(), QSize(120, 80));
        QVERIFY(!png.isEmpty());
        const struct {
            QString input;
            QSize shown; // the upright picture at square pixels
        } clips[] = {
            {clip(QStringLiteral("wide.mp4"), 480, 270), QSize(480, 270)},
            {clip(QStringLiteral("tall.mp4"), 270, 480), QSize(270, 480)},
            {rotatedClip(QStringLiteral("turned.mp4"), 480, 270), QSize(270, 480)},
            {clip(QStringLiteral("pal.mp4"), 720, 576, QStringLiteral("64/45"), 0.3), QSize(1024, 576)},
            {clip(QStringLiteral("hdv.mp4"), 1440, 1080, QStringLiteral("4/3"), 0.3), QSize(1920, 1080)},
        };
        QStringList inputs;
        for (const auto &c : clips)
            inputs << c.input;
        // An empty path means a clip could not be generated.
        QVERIFY(!inputs.contains(QString()));
        queue(inputs);
        // Anchored in the lower right: 5 % from the right, 10 % up.
        watermark->imageView->setImagePos(QSizeF(-0.05, 0.1));
        addImageWatermark(png);

        // Where each preview shows it, as a rectangle of the exported frame.
        QList<QRectF> shownAt;
        QList<double> pixelsPerPoint;
        for (int i = 0; i < inputs.size(); ++i) {
            // The preview is re-laid out for each selected item. For index 0 no update is awaited,
            // as selecting it need not change the selection.
            QSignalSpy framed(app, &AppController::overlayWindowUpdated);
            app->inputFileArrayController->setSelectionIndex(i);
            if (i > 0)
                QTRY_VERIFY(!framed.isEmpty());
            // Pending layout events are processed so that frame() reflects the selected clip.
            QCoreApplication::processEvents();
            const QSizeF overlay = watermark->imageView->windowSize();
            const CustomView::Rect f = watermark->imageView->frame();
            const QSizeF frame(clips[i].shown);
            const double sx = frame.width() / overlay.width();
            const double sy = frame.height() / overlay.height();
            // frame() counts y up from the bottom, so the top edge is overlay height - y - height.
            // Both axes are then scaled from overlay points to the exported frame.
            shownAt << QRectF(f.x * sx, (overlay.height() - f.y - f.height) * sy, f.width * sx, f.height * sy);
            pixelsPerPoint << sx;
        }

        QVERIFY(exportAll());
        for (const AppController::ExportResult &result : app->exportResults())
            QVERIFY2(result.status == AppController::ExportResult::Succeeded, qPrintable(result.error));
        for (int i = 0; i < inputs.size(); ++i) {
            const QString video = output(inputs[i]);
            const QImage frame = firstFrame(video);
            QCOMPARE(frame.size(), clips[i].shown);
            const QRect red = boundingBox(frame, isRed);
            const QRectF expected = shownAt[i];
            // One preview point, in frame pixels, plus two pixels for encoding blur.
            const double tolerance = pixelsPerPoint[i] + 2.0; // a point of the preview
            const QString where = QStringLiteral("%1: red %2,%3 %4x%5, shown %6,%7 %8x%9")
                                      .arg(QFileInfo(video).fileName())
                                      .arg(red.x())
                                      .arg(red.y())
                                      .arg(red.width())
                                      .arg(red.height())
                                      .arg(expected.x())
                                      .arg(expected.y())
                                      .arg(expected.width())
                                      .arg(expected.height());
            // QRect::right() and bottom() are inclusive, so 1 is added to compare with the
            // exclusive edges of the QRectF.
            QVERIFY2(std::abs(red.left() - expected.left()) <= tolerance
                         && std::abs(red.right() + 1 - expected.right()) <= tolerance
                         && std::abs(red.top() - expected.top()) <= tolerance
                         && std::abs(red.bottom() + 1 - expected.bottom()) <= tolerance,
                     qPrintable(where));
            // One image pixel on one video pixel.
            QVERIFY2(std::abs(red.width() - 120) <= 2 && std::abs(red.height() - 80) <= 2, qPrintable(where));
        }
    }

    // However the batch ends, the chain holds the preview's image again, also
    // when the selected item cannot take a layout.
    void previewIsRestoredAfterAFailedItem()
    {
        QTemporaryDir files;
        const QString png = redMark(files.path());
        QVERIFY(!png.isEmpty());
        const QString wide = clip(QStringLiteral("wide.mp4"), 480, 270);
        // The first item is not a video, so it fails while the second is exported.
        queue({Fixtures::notAVideo(), wide});
        // The image watermark is added while a real clip is selected, so that a preview size can
        // be computed.
        app->inputFileArrayController->setSelectionIndex(1);
        addImageWatermark(png);
        const QSize preview(100, 67);
        QCOMPARE(watermark->imageView->imageRep().size(), preview);
        app->inputFileArrayController->setSelectionIndex(0); // not a movie
        // The export then starts with a selection that cannot be laid out.
        app->updateWatermarkView();

        QVERIFY(exportAll());
        QCOMPARE(app->exportResults().size(), 2);
        QCOMPARE(app->exportResults().at(0).status, AppController::ExportResult::Failed);
        QCOMPARE(app->exportResults().at(1).status, AppController::ExportResult::Succeeded);
        QVERIFY(watermark->needsDisplay);
        QCOMPARE(watermark->imageProcessor->inputBitmapImageRep().size(), preview);
        // A filter change now reaches the view at preview size.
        watermark->imageProcessor->setToneImage(true);
        // The filter change goes through the processor, whose input is back at preview size, so
        // the view gets the preview-sized result.
        QCOMPARE(watermark->imageView->imageRep().size(), preview);
    }

    void temporaryFolderWithSpecialCharacters()
    {
        QTemporaryDir root;
        // The name holds characters that ffmpeg's filter-graph syntax treats as separators or
        // escapes, plus a non-ASCII letter.
        const QString special = QDir(root.path()).filePath(QStringLiteral("tmp a:b,c;d[e]f'g=h\\i é"));
        QVERIFY(QDir().mkpath(special));
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(special));
        // Removing the private folder makes it be derived again from the TMPDIR just set.
        PrivateTemporaryDirectory::remove();
        QVERIFY(PrivateTemporaryDirectory::path().startsWith(special));

        const QString wide = clip(QStringLiteral("wide.mp4"), 480, 270);
        queue({wide});
        redTextInTheTopRightCorner();
        const bool exported = exportAll();
        // Read before TMPDIR is restored, while it still names the PNG of this batch.
        const QString png = app->tempFileName;

        // The environment is restored before any QVERIFY, so a failed check cannot leave TMPDIR
        // pointing into the special folder.
        PrivateTemporaryDirectory::remove();
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);

        QVERIFY(exported);
        QVERIFY(png.startsWith(special));
        QCOMPARE(app->exportResults().size(), 1);
        QVERIFY2(app->exportResults().first().status == AppController::ExportResult::Succeeded,
                 qPrintable(app->exportResults().first().error));
        QVERIFY(!boundingBox(firstFrame(output(wide)), isRed).isEmpty());
    }

    // Sources beyond 8-bit 4:2:0, and of odd sizes, through every format with
    // an image watermark, one batch per format: the encoder always gets a
    // plain 4:2:0 picture (never one with alpha) of a size it takes.
    void sourcesInEveryFormat_data()
    {
        QTest::addColumn<qint64>("option");
        QTest::addColumn<bool>("watermarked");
        const struct {
            qint64 option;
            const char *format;
        } options[] = {{0, "mov"}, {1, "avi"}, {2, "mp4"}, {3, "flv"}, {4, "mkv"},
                       {5, "m4v"}, {6, "mpg"}, {7, "wmv"}, {8, "webm"}};
        // Each row passes the number given to setExportOption together with its container name for
        // the row label.
        for (const auto &o : options)
            QTest::addRow("%s", o.format) << o.option << true;
        // Without a watermark too, for the encoder that takes 4:2:0 only when
        // it is told to.
        QTest::newRow("mp4, no watermark") << qint64(2) << false;
    }

    void sourcesInEveryFormat()
    {
        QFETCH(qint64, option);
        QFETCH(bool, watermarked);
        const struct {
            const char *name;
            QSize size;
            QStringList video;
        } sources[] = {
            {"hevc10.mp4", {160, 90}, {"-c:v", "libx265", "-pix_fmt", "yuv420p10le", "-x265-params", "log-level=error"}},
            {"h264-444.mp4", {160, 90}, {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p"}},
            {"prores422.mov", {160, 90}, {"-c:v", "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le"}},
            {"mjpeg422.avi", {160, 90}, {"-c:v", "mjpeg", "-pix_fmt", "yuvj422p"}},
            {"odd size.mkv", {321, 181}, {"-c:v", "mpeg4"}},
        };
        QStringList paths;
        for (const auto &source : sources) {
            // Sources beyond 8-bit 4:2:0 (10-bit, 4:4:4, 4:2:2, full-range JPEG) and an odd
            // 321x181 size.
            paths << Fixtures::makeEncodedClip(QString::fromLatin1(source.name), source.size, source.video);
            QVERIFY2(!paths.last().isEmpty(), source.name);
        }
        QTemporaryDir files;
        const QString png = redMark(files.path());
        QVERIFY(!png.isEmpty());
        queue(paths);
        QSizeF markSize;
        if (watermarked) {
            watermark->imageView->setImagePos(QSizeF(0.1, 0.2)); // left, 20 % up
            addImageWatermark(png);
            QCOMPARE(watermark->option(), WatermarkOptionImage);
            markSize = watermark->imageView->imageSize();
        }
        app->setExportOption(option);
        QVERIFY(exportAll());
        // Every item gets a result, in queue order, which is what lets index i pair a result with
        // sources[i].
        QCOMPARE(app->exportResults().size(), qsizetype(std::size(sources)));

        for (qsizetype i = 0; i < paths.size(); ++i) {
            const AppController::ExportResult &result = app->exportResults().at(i);
            const QSize size = sources[i].size;
            QVERIFY2(result.status == AppController::ExportResult::Succeeded, qPrintable(sources[i].name + (": " + result.error)));
            // The extension depends on the format, so the path is taken from the result rather
            // than from output().
            const QString video = result.outputPath;
            const double duration = Fixtures::probe(video, QStringLiteral("format=duration")).toDouble();
            QVERIFY2(duration > 0.8 && duration < 1.3, qPrintable(QString::number(duration)));

            // Odd sizes lose their last column or row where the encoder needs even ones.
            const bool evenOnly = option != 1 && option != 6 && option != 8;
            const QSize frameSize = evenOnly ? QSize(size.width() / 2 * 2, size.height() / 2 * 2) : size;
            const QImage frame = firstFrame(video);
            QCOMPARE(frame.size(), frameSize);
            const QRect red = boundingBox(frame, isRed);
            if (!watermarked) {
                QVERIFY(red.isEmpty());
                continue;
            }
            // The mark where it was placed: 10 % from the left, 20 % up.
            const QRectF expected(QPointF(0.1 * size.width(), 0.8 * size.height() - markSize.height()), markSize);
            QVERIFY2(!red.isEmpty() && expected.adjusted(-2, -2, 2, 2).contains(QRectF(red))
                         && red.width() > markSize.width() - 4 && red.height() > markSize.height() - 4,
                     qPrintable(QStringLiteral("%1: red %2,%3 %4x%5")
                                    .arg(video)
                                    .arg(red.x())
                                    .arg(red.y())
                                    .arg(red.width())
                                    .arg(red.height())));
        }
    }

    void itemsThatCannotBeWatermarkedFailBeforeFfmpeg_data()
    {
        QTest::addColumn<bool>("emptyText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty text") << true << QStringLiteral("The watermark text is empty.");
        QTest::newRow("not a movie") << false << QStringLiteral("The file has no video picture to place the watermark on.");
    }

    void itemsThatCannotBeWatermarkedFailBeforeFfmpeg()
    {
        QFETCH(bool, emptyText);
        QFETCH(QString, reason);
        // Empty text fails on a real clip; the non-video file fails even with text set.
        const QString input = emptyText ? clip(QStringLiteral("wide.mp4"), 480, 270) : Fixtures::notAVideo();
        queue({input});
        redTextInTheTopRightCorner();
        if (emptyText)
            watermark->setInputText(QString());
        // An output already there is not touched.
        const QString existing = output(input);
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        QSignalSpy messages(app, &AppController::exportMessageShown);
        // The batch still finishes and reports success of the run itself; the item's failure is in
        // its result.
        QVERIFY(exportAll());
        QCOMPARE(app->exportResults().size(), 1);
        const AppController::ExportResult result = app->exportResults().first();
        QCOMPARE(result.status, AppController::ExportResult::Failed);
        QCOMPARE(result.error, reason);
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));
        // Exactly one message is shown, and its second argument carries the reason.
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.first().at(1).toString().contains(reason));
        // The preview is marked for redraw even when the only item failed.
        QVERIFY(watermark->needsDisplay);
    }
};

RQ_TEST_MAIN_WITH(TestWatermarkExport, TestScreens::prepare())
#include "tst_watermarkexport.moc"
