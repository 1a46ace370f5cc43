/*
 * Tests the image watermark through Qt Test, from WatermarkController's static layout arithmetic
 * up to a live controller that drives a CustomImageView, a CustomTextView and an ImageProcessor on
 * an overlay window. init builds a fresh overlay host, views, processor and controller for every
 * test, wires them together and calls awakeFromNib. cleanup tears them down in reverse order. Most
 * tests write a source image into the temporary directory and lay it out for a video ratio with
 * layOut. They then inspect the preview frame, or set needsDisplay to false and call
 * retrieveFinalImage to read back the exported PNG. The remaining tests cover resizing, Restore
 * Defaults, screen densities, slider callouts and export refusals.
 */
#include "common/OverlayHost.h"
#include "common/TestImages.h"
#include "common/TestMain.h"
#include "common/TestScreens.h"

#include "core/BorderlessWindow.h"
#include "platform/RecipeFilter.h"
#include "platform/Settings.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/ImageProcessor.h"
#include "watermark/ImageWatermarkPanel.h"
#include "watermark/SettingsExtensions.h"
#include "watermark/TextWatermarkPanel.h"
#include "watermark/WatermarkController.h"
#include "player/RQToolTip.h"

#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Layout = WatermarkController::ImageLayout;

// A picture with a red left half and a blue right half over a clear border.
QImage twoColours(int w, int h)
{
    // ARGB32 with a transparent fill leaves a one-pixel clear border, which the export tests
    // sample at (0, 0). For w = 400, columns 1 to 199 are red and columns 200 to 398 are blue.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            image.setPixelColor(x, y, x < w / 2 ? QColor(220, 30, 30) : QColor(30, 30, 220));
    return image;
}

// The colours of the four quarters of fourCorners(): top left, top right,
// bottom left, bottom right.
const QColor kCornerColours[] = {QColor(220, 30, 30), QColor(30, 180, 30), QColor(30, 30, 220), QColor(230, 200, 20)};

// A picture whose four quarters have the four corner colours.
QImage fourCorners(int w, int h)
{
    // The colour index is a row base (0 for the top half, 2 for the bottom half) plus the column
    // (0 for left, 1 for right). For 400x200, pixel (300, 150) has index 2 + 1 = 3, the
    // bottom-right colour.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, kCornerColours[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)]);
    return image;
}

// If the file is missing or cannot be decoded, this yields a null QImage, so callers' size and
// pixel checks fail rather than crash.
QImage readPng(const QString &path)
{
    QImageReader reader(path);
    return reader.read();
}

} // namespace

class TestImageWatermark : public QObject
{
    Q_OBJECT

    QTemporaryDir files;
    // host owns the overlay window. The views below are parented to that overlay, so resetting
    // host destroys them, and their QPointers then read null.
    std::unique_ptr<OverlayHost> host;
    QPointer<BorderlessWindow> overlay;
    std::unique_ptr<ImageProcessor> processor;
    std::unique_ptr<WatermarkController> controller;
    QPointer<CustomImageView> imageView;
    QPointer<CustomTextView> textView;

    // Each name is written at most once per test, because an existing file is reused as it is; a
    // second call with the same name but a different size returns the first picture. The
    // exportSizes and density tests therefore put the width into the name.
    QString imageFile(const QString &name, int w, int h)
    {
        const QString path = files.filePath(name);
        if (!QFile::exists(path))
            twoColours(w, h).save(path);
        return path;
    }

    // The image chosen as the watermark, laid out for `ratio`.
    bool layOut(const QString &path, double ratio)
    {
        // The view is given the file's header size before the controller lays out the file. The
        // result is the controller's: false when it refuses the ratio or the file.
        imageView->setOriginalImageSize(QSizeF(QImageReader(path).size()));
        return controller->setInitialImageView(path, ratio);
    }

private Q_SLOTS:
    // The stored image position is removed first, so no position saved by an earlier test leaks
    // into this one's layout.
    void init()
    {
        Settings::standard().removeObject(RQImageWatermarkPosition);
        host = std::make_unique<OverlayHost>();
        overlay = host->overlay;
        imageView = new CustomImageView(overlay);
        textView = new CustomTextView(overlay);
        processor = std::make_unique<ImageProcessor>();
        controller = std::make_unique<WatermarkController>();
        // The outlets are assigned before awakeFromNib, so it can use the views and the processor.
        controller->imageView = imageView;
        controller->textView = textView;
        controller->imageProcessor = processor.get();
        controller->awakeFromNib();
    }

    // The controller goes first because it holds the processor as a raw pointer. The host goes
    // last, and with it the overlay and both views.
    void cleanup()
    {
        controller.reset();
        processor.reset();
        host.reset();
    }

    // The expected rows follow one rule: a layout that fits in the window stays at original /
    // ratio, and one that does not is scaled to 90 % of the limiting side. For 4000x1000 at ratio
    // 1, min(800/4000, 450/1000) = 0.2, so adjust is 0.18 and the screen size is 720x180. For
    // 100x900, the limit is 0.5, adjust is 0.45 and the screen size is 45x405.
    void layoutTable_data()
    {
        QTest::addColumn<QSizeF>("original");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<bool>("laidOut");
        QTest::addColumn<double>("adjust");
        QTest::addColumn<QSizeF>("screen");
        const QSizeF preview(800, 450);
        // 400 / 2.4 = 166.67 rounds to 167 and 200 / 2.4 = 83.33 rounds to 83; both fit in
        // 800x450, so adjust stays 1.
        QTest::newRow("fits: 400x200 at 2.4") << QSizeF(400, 200) << 2.4 << preview << true << 1.0 << QSizeF(167, 83);
        QTest::newRow("shrinks: 4000x1000 at 1") << QSizeF(4000, 1000) << 1.0 << preview << true << 0.18
                                                 << QSizeF(720, 180);
        QTest::newRow("exactly the window is not shrunk")
            << QSizeF(1600, 900) << 2.0 << preview << true << 1.0 << QSizeF(800, 450);
        QTest::newRow("taller than the window") << QSizeF(100, 900) << 1.0 << preview << true << 0.45
                                                << QSizeF(45, 405);
        // 5 / 2 = 2.5 rounds to 3 and 3 / 2 = 1.5 rounds to 2, so halves round away from zero.
        QTest::newRow("halves away from zero") << QSizeF(5, 3) << 2.0 << preview << true << 1.0 << QSizeF(3, 2);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("ratio 0 (not a movie)") << QSizeF(400, 200) << 0.0 << preview << false << 0.0 << QSizeF();
        QTest::newRow("ratio NaN") << QSizeF(400, 200) << nan << preview << false << 0.0 << QSizeF();
        QTest::newRow("ratio infinite") << QSizeF(400, 200) << inf << preview << false << 0.0 << QSizeF();
        QTest::newRow("negative ratio") << QSizeF(400, 200) << -1.0 << preview << false << 0.0 << QSizeF();
        QTest::newRow("no image size") << QSizeF(0, 0) << 1.0 << preview << false << 0.0 << QSizeF();
        QTest::newRow("overlay without area") << QSizeF(400, 200) << 1.0 << QSizeF(0, 0) << false << 0.0 << QSizeF();
        // 1 / 5 = 0.2 rounds to 0, and a layout with no width is refused just like the invalid
        // ratios and areas above.
        QTest::newRow("rounds to nothing") << QSizeF(1, 1) << 5.0 << preview << false << 0.0 << QSizeF();
    }

    void layoutTable()
    {
        QFETCH(QSizeF, original);
        QFETCH(double, ratio);
        QFETCH(QSizeF, window);
        QFETCH(bool, laidOut);
        QFETCH(double, adjust);
        QFETCH(QSizeF, screen);
        const std::optional<Layout> layout = WatermarkController::imageLayout(original, ratio, window);
        QCOMPARE(layout.has_value(), laidOut);
        if (!layout)
            return;
        // A tolerance is used because a product such as 0.9 × 0.2 need not equal the literal 0.18
        // exactly in binary.
        QVERIFY(std::abs(layout->adjustRatio - adjust) < 1e-12);
        QCOMPARE(QSizeF(layout->screenWidth, layout->screenHeight), screen);
    }

    void exportPreScaleIsOnePixelLess()
    {
        // When shrunk, the export is pre-scaled to one pixel less on each side than the screen
        // size in layoutTable: 720x180 becomes 719x179, and 45x405 becomes 44x404.
        QCOMPARE(WatermarkController::exportPreScaleSize(QSizeF(4000, 1000), 0.18), QSizeF(719, 179));
        QCOMPARE(WatermarkController::exportPreScaleSize(QSizeF(100, 900), 0.45), QSizeF(44, 404));
    }

    void layoutOverThePreview()
    {
        imageView->setImagePos(QSizeF(-0.0, 0.1)); // right edge, 10 % up
        QVERIFY(layOut(imageFile("a.png", 400, 200), 2.4));
        QCOMPARE(controller->option(), WatermarkOptionImage);
        QCOMPARE(controller->adjustRatio, 1.0);
        QCOMPARE(controller->screenWidth, 167.0);
        QCOMPARE(controller->screenHeight, 83.0);
        QCOMPARE(imageView->ratio(), 2.4);
        // The chain's output is in the view at the laid-out size.
        QCOMPARE(imageView->imageRep().size(), QSize(167, 83));
        // x = 800 − 167 = 633 puts the frame flush with the right edge. y = 45 is 10 % of 450,
        // measured from the bottom, which shows that frame y counts upward.
        QCOMPARE(imageView->frame(), (CustomView::Rect{800 - 167, 45, 167, 83}));
        // The recorded image size is in video pixels, the frame times the ratio: 167 × 2.4 = 400.8
        // by 83 × 2.4 = 199.2.
        QCOMPARE(imageView->imageSize(), QSizeF(167 * 2.4, 83 * 2.4));
        // The chain is fed the laid-out 167x83 picture, not the file's 400x200.
        QCOMPARE(processor->inputBitmapImageRep().size(), QSize(167, 83));
    }

    void refusedLayoutKeepsThePreviousState_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("undecodable");
        QTest::newRow("ratio 0") << 0.0 << false;
        QTest::newRow("ratio NaN") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("file no longer decodes") << 1.0 << true;
    }

    void refusedLayoutKeepsThePreviousState()
    {
        QFETCH(double, ratio);
        QFETCH(bool, undecodable);
        // Text is made the current kind first, so that the second half of the test can show that a
        // refusal leaves it in place.
        controller->setInitialTextView();
        QVERIFY(layOut(imageFile("a.png", 400, 200), 2.4));
        const CustomView::Rect frame = imageView->frame();
        const QImage shown = imageView->imageRep();
        QString path = imageFile("a.png", 400, 200);
        if (undecodable) {
            path = files.filePath("broken.png");
            QFile broken(path);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            // The file begins with the standard PNG signature, but the remaining bytes are not a
            // PNG stream, so it looks like a PNG and still fails to decode.
            broken.write("\x89PNG\r\n\x1a\nnot really");
        }
        // setInitialImageView is called directly, not through layOut, so the view keeps the
        // original size from the successful layout.
        QVERIFY(!controller->setInitialImageView(path, ratio));
        QCOMPARE(controller->option(), WatermarkOptionImage);
        QCOMPARE(controller->adjustRatio, 1.0);
        QCOMPARE(imageView->ratio(), 2.4);
        QCOMPARE(imageView->frame(), frame);
        // An equal cacheKey means the very same QImage is still shown, not a re-rendered copy of
        // it.
        QCOMPARE(imageView->imageRep().cacheKey(), shown.cacheKey());

        // Refused before any image was laid out: the text stays the kind.
        controller->setInitialTextView();
        QVERIFY(!controller->setInitialImageView(path, ratio));
        QCOMPARE(controller->option(), WatermarkOptionText);
    }

    void exportSizes_data()
    {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("png");
        QTest::newRow("fits: the whole file") << QSize(400, 200) << 2.4 << QSize(400, 200);
        // A shrunk layout exports at exportPreScaleSize (719x179), not at the file's 4000x1000.
        QTest::newRow("shrunk: one pixel less") << QSize(4000, 1000) << 1.0 << QSize(719, 179);
    }

    void exportSizes()
    {
        QFETCH(QSize, original);
        QFETCH(double, ratio);
        QFETCH(QSize, png);
        const QString file = imageFile(QStringLiteral("e%1.png").arg(original.width()), original.width(),
                                       original.height());
        QVERIFY(layOut(file, ratio));
        const QImage preview = imageView->imageRep();
        // Each export in this suite is made with needsDisplay false, and the check at the end
        // shows the preview's picture is then left as it was.
        controller->needsDisplay = false;
        // The return value is the path of the written PNG, or empty on failure. Each test removes
        // the file after reading it.
        const QString path = controller->retrieveFinalImage(file);
        QVERIFY(!path.isEmpty());
        const QImage exported = readPng(path);
        QFile::remove(path);
        QCOMPARE(exported.size(), png);
        // The preview keeps its picture while needsDisplay is false.
        QCOMPARE(imageView->imageRep().cacheKey(), preview.cacheKey());
    }

    // At adjust 1 with every filter at its default, the export must equal the source pixel for
    // pixel, the clear border included.
    void exportAtDefaultsIsTheFileItself()
    {
        const QString file = imageFile("a.png", 400, 200);
        QVERIFY(layOut(file, 2.4));
        controller->needsDisplay = false;
        const QString path = controller->retrieveFinalImage(file);
        const QImage exported = readPng(path).convertToFormat(QImage::Format_ARGB32);
        QFile::remove(path);
        QCOMPARE(exported, twoColours(400, 200));
    }

    void exportCarriesOpacityAndFilters()
    {
        const QString file = imageFile("a.png", 400, 200);
        QVERIFY(layOut(file, 2.4));
        controller->needsDisplay = false;

        controller->setImageAlpha(0.5);
        QCOMPARE(imageView->alpha(), 0.5);
        QString path = controller->retrieveFinalImage(file);
        QImage exported = readPng(path).convertToFormat(QImage::Format_ARGB32);
        QFile::remove(path);
        // An alpha of 0.5 gives 0.5 × 255 = 127.5 in the red interior, so 128 ± 1 allows for
        // either rounding. The transparent border must stay at 0.
        QVERIFY(std::abs(qAlpha(exported.pixel(100, 100)) - 128) <= 1);
        QCOMPARE(qAlpha(exported.pixel(0, 0)), 0);

        // No saturation: grey.
        controller->setImageAlpha(1.0);
        // The exported PNG is checked again with the filter's saturation set to 0; its red, green
        // and blue channels must then agree within 1.
        processor->colorControlsFilter()->setValue(QStringLiteral("inputSaturation"), 0.0);
        path = controller->retrieveFinalImage(file);
        exported = readPng(path).convertToFormat(QImage::Format_ARGB32);
        QFile::remove(path);
        const QRgb grey = exported.pixel(100, 100);
        QVERIFY(std::abs(qRed(grey) - qGreen(grey)) <= 1 && std::abs(qGreen(grey) - qBlue(grey)) <= 1);
    }

    // The exported mark looks like the preview's: as many pixellation blocks
    // across, though it has 2.4 times the pixels.
    void exportKeepsThePreviewsBlocks()
    {
        const QString file = files.filePath(QStringLiteral("pattern.png"));
        QVERIFY(TestImages::patterned(400, 200).save(file));
        QVERIFY(layOut(file, 2.4));
        // Pixellation is switched on after the layout, and the preview read just below already
        // shows its blocks.
        processor->setPixellateImage(true);
        const QImage preview = imageView->imageRep();
        controller->needsDisplay = false;
        const QString path = controller->retrieveFinalImage(file);
        const QImage exported = readPng(path);
        QFile::remove(path);
        QCOMPARE(exported.size(), QSize(400, 200));
        // The lambda counts blocks along the middle row as one plus the number of places where a
        // pixel differs from its left neighbour.
        const auto blocksAcross = [](const QImage &image) {
            const QImage row = image.convertToFormat(QImage::Format_ARGB32).copy(0, image.height() / 2, image.width(), 1);
            int blocks = 1;
            for (int x = 1; x < row.width(); ++x)
                blocks += row.pixel(x, 0) != row.pixel(x - 1, 0);
            return blocks;
        };
        const int shown = blocksAcross(preview);
        // More than 15 blocks makes the comparison meaningful; a preview with only one or two
        // colour runs would match almost any export.
        QVERIFY(shown > 15);
        QVERIFY2(std::abs(blocksAcross(exported) - shown) <= 1,
                 qPrintable(QStringLiteral("%1 blocks shown, %2 exported").arg(shown).arg(blocksAcross(exported))));
    }

    void resizeSetsTheScaleFactor()
    {
        const QString file = imageFile("a.png", 400, 200);
        QVERIFY(layOut(file, 2.4));
        QSignalSpy outputs(processor.get(), &ImageProcessor::outputCIImageChanged);

        // The user drags a corner until the view is about half as wide.
        const double sf = 0.50375;
        CustomView::Rect half = imageView->frame();
        // With ratio 2.4, a width of 0.50375 × 400 / 2.4 ≈ 83.96 points gives 83.96 × 2.4 / 400 =
        // 0.50375 as the scale factor, that is, frame width in video pixels over the original
        // width.
        half.width = sf * 400.0 / 2.4;
        half.height = half.width / 2.0;
        imageView->setCurrentRect(half);
        controller->watermarkDidResize(imageView);
        QVERIFY(std::abs(processor->scaleFactor() - sf) < 1e-12);
        // A resize must produce exactly one new output from the chain.
        QCOMPARE(outputs.count(), 1);
        // The chain's re-sampled output replaces the stretched picture.
        QCOMPARE(imageView->imageRep().width(), int(std::lround(167 * sf)));

        // Exported at the new scale, the fractional size truncated.
        controller->needsDisplay = false;
        QString path = controller->retrieveFinalImage(file);
        // 400 × 0.50375 = 201.5 and 200 × 0.50375 = 100.75, which are truncated, not rounded, to
        // 201x100.
        QCOMPARE(readPng(path).size(), QSize(201, 100)); // 201.5 x 100.75
        QFile::remove(path);
        // needsDisplay is set back to true so that the next layout updates the preview again.
        controller->needsDisplay = true;

        // A video with twice the ratio: half the size on screen, the same export.
        QVERIFY(layOut(file, 4.8));
        // At ratio 4.8, 400 / 4.8 = 83.33 rounds to 83. The scale factor is kept, so the export is
        // again 201x100.
        QCOMPARE(controller->screenWidth, 83.0);
        QVERIFY(std::abs(processor->scaleFactor() - sf) < 1e-12);
        controller->needsDisplay = false;
        path = controller->retrieveFinalImage(file);
        QCOMPARE(readPng(path).size(), QSize(201, 100));
        QFile::remove(path);
        controller->needsDisplay = true;

        // A second file starts at the first one's factor.
        QVERIFY(layOut(imageFile("b.png", 200, 100), 1.0));
        // The factor belongs to the processor and is not reset by a new layout, so b.png starts at
        // 0.50375.
        QVERIFY(std::abs(processor->scaleFactor() - sf) < 1e-12);
    }

    void resizeWhileTextIsActiveChangesNothing()
    {
        QVERIFY(layOut(imageFile("a.png", 400, 200), 2.4));
        controller->setInitialTextView();
        CustomView::Rect half = imageView->frame();
        half.width /= 2;
        imageView->setCurrentRect(half);
        controller->watermarkDidResize(imageView);
        // While text is the current kind, an image-view resize leaves the scale factor at 1.0.
        QCOMPARE(processor->scaleFactor(), 1.0);
    }

    void resizeSignalReachesTheController()
    {
        QVERIFY(layOut(imageFile("a.png", 400, 200), 1.0));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // Drag the top-right handle to the left, y downward in the widget.
        const QRect onScreen = imageView->geometry();
        // The press lands 3 pixels inside the top-right corner, which the test treats as a resize
        // handle. The drag then moves it 100 pixels left, converted from overlay to imageView
        // coordinates.
        const QPoint handle = onScreen.topRight() + QPoint(-3, 3);
        QTest::mousePress(imageView, Qt::LeftButton, {}, imageView->mapFrom(overlay, handle));
        // The move event is built by hand with LeftButton in its buttons, so the view sees a drag
        // with the button held.
        QMouseEvent move(QEvent::MouseMove, QPointF(imageView->mapFrom(overlay, handle - QPoint(100, 0))),
                         imageView->mapToGlobal(QPointF(imageView->mapFrom(overlay, handle - QPoint(100, 0)))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(imageView, &move);
        QTest::mouseRelease(imageView, Qt::LeftButton, {}, imageView->mapFrom(overlay, handle - QPoint(100, 0)));
        QVERIFY(processor->scaleFactor() < 1.0);
        // At ratio 1 the frame is in video pixels already, so the scale factor is the current
        // width over the original 400.
        QVERIFY(std::abs(processor->scaleFactor() - imageView->currentRect().width / 400.0) < 1e-9);
    }

    void restoreDefaultsKeepsTheScaleAndThePlace()
    {
        ImageWatermarkPanel panel(controller.get(), processor.get());
        // Building the panel hands its opacity slider to the controller as alphaSlider.
        QCOMPARE(controller->alphaSlider.data(), panel.alphaSlider());
        imageView->setImagePos(QSizeF(0.25, -0.5));
        QVERIFY(layOut(imageFile("a.png", 400, 200), 1.0));
        processor->setScaleFactor(0.5);
        panel.alphaSlider()->setValue(30);
        // Slider position 30 maps to an alpha of 0.3.
        QCOMPARE(imageView->alpha(), 0.3);
        panel.sepiaSwitch()->setChecked(true);
        QVERIFY(processor->toneImage());
        panel.parameterSlider(QStringLiteral("CIColorControls/inputSaturation"))->setValue(0);
        QCOMPARE(processor->colorControlsFilter()->value(QStringLiteral("inputSaturation")).toDouble(), 0.0);

        // Restore Defaults must reset opacity, sepia tone and the colour controls, but keep the
        // scale factor and the position set just before.
        QTest::mouseClick(panel.restoreButton(), Qt::LeftButton);

        QCOMPARE(panel.alphaSlider()->value(), 100);
        QCOMPARE(imageView->alpha(), 1.0);
        QVERIFY(!processor->toneImage());
        QVERIFY(!panel.sepiaSwitch()->isChecked());
        QCOMPARE(processor->colorControlsFilter()->value(QStringLiteral("inputSaturation")).toDouble(), 1.0);
        // The expected position comes from sliderPosition, so the test does not depend on how the
        // slider scales 1.0 in the range 0 to 2.
        QCOMPARE(panel.parameterSlider(QStringLiteral("CIColorControls/inputSaturation"))->value(),
                 ImageWatermarkPanel::sliderPosition(1.0, 0.0, 2.0));
        QCOMPARE(processor->scaleFactor(), 0.5);
        QCOMPARE(imageView->imagePos(), QSizeF(0.25, -0.5));
    }

    // One rule for sizes: the watermark's geometry is in points on every
    // screen, and the PNG is made in video pixels; device pixels only make
    // the preview's picture sharp.
    void sizesAgreeAtEveryDensity_data()
    {
        QTest::addColumn<qreal>("density");
        QTest::addColumn<QString>("kind");
        // There are three densities times three kinds, which makes nine rows named like "fits at
        // 1.5".
        for (const qreal density : {1.0, 1.5, 2.0})
            for (const char *kind : {"fits", "shrunk", "text"})
                QTest::addRow("%s at %g", kind, density) << density << QString::fromLatin1(kind);
    }

    void sizesAgreeAtEveryDensity()
    {
        QFETCH(qreal, density);
        QFETCH(QString, kind);
        QScreen *screen = TestScreens::withRatio(density);
        QVERIFY(screen);
        // Moving the host to a screen of the given density must change the views' device pixel
        // ratio, which is checked at once.
        host->setScreen(screen);
        QCOMPARE(imageView->devicePixelRatioF(), density);

        // A 1920x1080 item, the mark anchored in the top-right corner.
        const double ratio = 2.4;
        const QSizeF video(1920, 1080);
        CustomView *view = nullptr;
        QString png;
        QSize expected; // the PNG, the same at every density
        QSizeF laidOut; // the preview's frame, in points
        int previewPixels = 0; // across the preview's picture of an image
        if (kind == QLatin1String("text")) {
            textView->setImagePos(QSizeF(-0.0, -0.0));
            controller->setInitialTextView();
            controller->setCurrentTextSize(30);
            view = textView;
            // For text, the frame should match resultText() in points, while the PNG is
            // resultText(ratio) with its size truncated to whole pixels.
            laidOut = controller->resultText().size();
            const QSizeF text = controller->resultText(ratio).size();
            expected = QSize(int(text.width()), int(text.height()));
            png = controller->retrieveFinalText(ratio);
        } else {
            imageView->setImagePos(QSizeF(-0.0, -0.0));
            const bool fits = kind == QLatin1String("fits");
            const QSize original = fits ? QSize(400, 200) : QSize(4000, 1000);
            const QString file = imageFile(QStringLiteral("d%1.png").arg(original.width()), original.width(),
                                           original.height());
            QVERIFY(layOut(file, ratio));
            view = imageView;
            laidOut = QSizeF(controller->screenWidth, controller->screenHeight);
            // Only the 400x200 file fits the preview at 2.4 and keeps adjust at 1; the 4000x1000
            // file is shrunk.
            QCOMPARE(controller->adjustRatio == 1.0, fits);
            previewPixels = imageView->imageRep().width();
            const QSizeF recorded = imageView->imageSize();
            QVERIFY(std::abs(recorded.width() - imageView->frame().width * ratio) < 1e-9);
            // A fitting image exports at its full file size, and a shrunk one at the pre-scale
            // size for its adjust, whatever the density.
            expected = fits ? original : WatermarkController::exportPreScaleSize(original, controller->adjustRatio).toSize();
            controller->needsDisplay = false;
            png = controller->retrieveFinalImage(file);
            controller->needsDisplay = true;
        }
        QVERIFY(!png.isEmpty());
        const QImage written = readPng(png);
        QFile::remove(png);

        // The frame in points, the recorded size and the PNG agree.
        const CustomView::Rect frame = view->frame();
        // The frame may differ from the laid-out points by half a point at most, which allows for
        // rounding at fractional densities such as 1.5.
        QVERIFY2(std::abs(frame.width - laidOut.width()) <= 0.5 && std::abs(frame.height - laidOut.height()) <= 0.5,
                 qPrintable(QStringLiteral("frame %1x%2").arg(frame.width).arg(frame.height)));
        QCOMPARE(written.size(), expected);
        QVERIFY(std::abs(view->imageSize().width() - written.width()) < 1.0);
        QVERIFY(std::abs(view->imageSize().height() - written.height()) < 1.0);
        // Frame times ratio may be off the PNG by up to one ratio's worth of pixels, since each
        // side was rounded to whole points before it was multiplied.
        QVERIFY(std::abs(frame.width * ratio - written.width()) <= ratio);
        QVERIFY(std::abs(frame.height * ratio - written.height()) <= ratio);

        // Flush with the overlay's top-right corner in the preview, and with
        // the frame's in the export.
        QCOMPARE(frame.x + frame.width, 800.0);
        // The (-0.0, -0.0) position puts the frame's top-right corner at the overlay's (800, 450),
        // with y counting upward.
        QCOMPARE(frame.y + frame.height, 450.0);
        // With the flag set to true, the expected position in the video is x = video width − image
        // width and y = 0. For the fitting image that is 1920 − 400.8 = 1519.2.
        const QPointF at = controller->calculateWatermarkPosition(view->imageSize(), video, true);
        QCOMPARE(at, QPointF(video.width() - view->imageSize().width(), 0.0));

        // The preview's picture of an image has the screen's pixels: sharp.
        if (previewPixels)
            QVERIFY(std::abs(previewPixels - laidOut.width() * density) <= 1.0);
    }

    // The PNG shows the whole image on a screen of two device pixels per
    // point as on one of one, each corner where it belongs: the export draws
    // in video pixels, whatever the screen.
    void exportShowsTheWholeImageAtEveryDensity_data()
    {
        QTest::addColumn<QSize>("original");
        QTest::newRow("shrunk for the preview") << QSize(4000, 1000);
        QTest::newRow("fits the preview") << QSize(400, 200);
    }

    void exportShowsTheWholeImageAtEveryDensity()
    {
        QFETCH(QSize, original);
        const QString file = files.filePath(QStringLiteral("corners%1.png").arg(original.width()));
        QVERIFY(fourCorners(original.width(), original.height()).save(file));

        QList<QImage> written;
        // Each pass lays the same file out again on a screen of the next density, without layOut,
        // then exports and keeps the decoded PNG.
        for (const qreal density : {1.0, 2.0}) {
            QScreen *screen = TestScreens::withRatio(density);
            QVERIFY(screen);
            host->setScreen(screen);
            QCOMPARE(imageView->devicePixelRatioF(), density);
            imageView->setOriginalImageSize(QSizeF(original));
            QVERIFY(controller->setInitialImageView(file, 2.4));
            controller->needsDisplay = false;
            const QString png = controller->retrieveFinalImage(file);
            controller->needsDisplay = true;
            QVERIFY(!png.isEmpty());
            written << readPng(png);
            QFile::remove(png);
            QVERIFY(!written.last().isNull());
        }
        // The PNG's size must not depend on the density.
        QCOMPARE(written[1].size(), written[0].size());

        // A tenth of the way in from each corner, the corner's colour, in
        // both PNGs alike.
        const QSize size = written[0].size();
        // The sample points are in the order of kCornerColours: top left, top right, bottom left,
        // bottom right. For 400x200 they are (40, 20), (360, 20), (40, 180) and (360, 180).
        const QPoint points[] = {{size.width() / 10, size.height() / 10},
                                 {size.width() * 9 / 10, size.height() / 10},
                                 {size.width() / 10, size.height() * 9 / 10},
                                 {size.width() * 9 / 10, size.height() * 9 / 10}};
        // Each channel may differ by up to 8, which leaves room for resampling at the block edges.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
                   && std::abs(a.blue() - b.blue()) <= 8 && std::abs(a.alpha() - b.alpha()) <= 8;
        };
        for (int corner = 0; corner < 4; ++corner) {
            const QColor atOne = written[0].pixelColor(points[corner]);
            const QColor atTwo = written[1].pixelColor(points[corner]);
            // The PNG made at density 1 must match the source's corner colours, and the one made
            // at density 2 must match the PNG made at density 1.
            QVERIFY2(near(atOne, kCornerColours[corner]),
                     qPrintable(QStringLiteral("corner %1 at 1: %2").arg(corner).arg(atOne.name(QColor::HexArgb))));
            QVERIFY2(near(atTwo, atOne),
                     qPrintable(QStringLiteral("corner %1 at 2: %2, at 1: %3")
                                    .arg(corner)
                                    .arg(atTwo.name(QColor::HexArgb), atOne.name(QColor::HexArgb))));
        }
    }

    // Restore Defaults shows full opacity at once, also when the filters were
    // at their defaults already (the chain then hands back the same picture).
    void restoreDefaultsRepaints()
    {
        ImageWatermarkPanel panel(controller.get(), processor.get());
        QVERIFY(layOut(imageFile("a.png", 400, 200), 1.0));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        panel.alphaSlider()->setValue(30);
        int paints = 0;
        struct PaintCounter : QObject {
            int *count;
            explicit PaintCounter(int *c) : count(c) {}
            // The filter only counts paint events. It returns false, so every event still reaches
            // the view.
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter(&paints);
        // The wait lets the paints caused by the slider change finish before the filter is
        // installed, so any paint it counts comes from the restore.
        QTest::qWait(50); // every paint of the slider's change done
        imageView->installEventFilter(&counter);
        QTest::mouseClick(panel.restoreButton(), Qt::LeftButton);
        QCOMPARE(imageView->alpha(), 1.0);
        // QTRY_VERIFY keeps processing events until a paint arrives or its timeout ends.
        QTRY_VERIFY(paints > 0);
    }

    // The panels' sliders show their value in the light callout while the
    // mouse is down on them, in the control's own units.
    void panelSlidersShowTheirValue_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("opacity") << "alphaSlider" << 30 << "0.30";
        // The rows show a linear 0 to 1000 scale: position 750 on saturation's 0 to 2 shows 1.50,
        // and 250 on brightness's −1 to 1 shows −0.50.
        QTest::newRow("saturation, 0 to 2") << "CIColorControls/inputSaturation" << 750 << "1.50";
        QTest::newRow("brightness, -1 to 1") << "CIColorControls/inputBrightness" << 250 << "-0.50";
        QTest::newRow("text opacity") << "textAlphaSlider" << 45 << "0.45";
    }

    void panelSlidersShowTheirValue()
    {
        QFETCH(QString, slider);
        QFETCH(int, position);
        QFETCH(QString, text);
        ImageWatermarkPanel imagePanel(controller.get(), processor.get());
        TextWatermarkPanel textPanel(controller.get());
        // Both panels are built, but only the one that owns the named slider is shown.
        QWidget *panel = slider == QLatin1String("textAlphaSlider") ? static_cast<QWidget *>(&textPanel) : &imagePanel;
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // Each slider is found by its object name, such as "alphaSlider" or a filter key.
        auto *control = panel->findChild<QSlider *>(slider);
        QVERIFY(control);
        control->setValue(position);
        QStyleOptionSlider option;
        option.initFrom(control);
        option.orientation = control->orientation();
        option.minimum = control->minimum();
        option.maximum = control->maximum();
        option.sliderPosition = control->sliderPosition();
        option.sliderValue = control->value();
        // The handle rectangle comes from the style, so the press lands on the knob at its current
        // position and not on the groove.
        const QPoint knob =
            control->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, control).center();
        QTest::mousePress(control, Qt::LeftButton, {}, knob);
        RQToolTip *callout = RQToolTip::sharedToolTip();
        QVERIFY(callout);
        // While the button is down, the shared callout exists and shows the value with two
        // decimals.
        QCOMPARE(callout->textField->text(), text);
        QTest::mouseRelease(control, Qt::LeftButton, {}, knob);
        // After the release, sharedToolTip must return null, meaning the callout is gone.
        QVERIFY(!RQToolTip::sharedToolTip());
    }

    void exportRefusals()
    {
        QString failure;
        // Never laid out.
        QVERIFY(controller->retrieveFinalImage(imageFile("a.png", 400, 200), &failure).isEmpty());
        QVERIFY(!failure.isEmpty());
        // The file went away after it was laid out.
        const QString moved = files.filePath("moved.png");
        QVERIFY(QFile::copy(imageFile("a.png", 400, 200), moved));
        QVERIFY(layOut(moved, 1.0));
        QVERIFY(QFile::remove(moved));
        failure.clear();
        QVERIFY(controller->retrieveFinalImage(moved, &failure).isEmpty());
        // A laid-out file that was deleted afterwards is refused, and the message names it.
        QVERIFY(failure.contains(QStringLiteral("moved.png")));
    }
};

// The suite's entry point is the project macro, given TestTestScreens::prepare() as its extra
// argument.
RQ_TEST_MAIN_WITH(TestImageWatermark, TestScreens::prepare())
#include "tst_imagewatermark.moc"
