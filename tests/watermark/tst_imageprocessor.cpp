/*
 * Tests for ImageProcessor, which builds an ImageRecipe chain over an input bitmap. In
 * input-to-output order, the stages are Lanczos scale, unsharp mask, colour controls, pixellate
 * and sepia tone, each turned on or off by its own switch. The tests check defaults and the number
 * of outputCIImageChanged announcements each setter or filter parameter causes. They also walk the
 * chain from output back to input to check stage order and links, and check output and pixel sizes
 * for various scale factors. Further tests cover pixel-exact identity, parameter propagation,
 * setAllDefaults, unusable parameter values, and lengths that count in points at a device pixel
 * ratio of 2.
 */
#include "common/GuiTestMain.h"
#include "common/TestImages.h"

#include "platform/ImageRecipe.h"
#include "platform/RecipeFilter.h"
#include "watermark/ImageProcessor.h"

#include <QSignalSpy>

#include <functional>
#include <limits>
#include <map>

using Op = ImageRecipe::Operation;
using TestImages::patterned;

namespace {

// A quiet NaN never compares equal to itself, so setting it as a scale factor twice counts as two
// changes.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The operations from the output back to the input bitmap.
QList<Op> operations(ImageRecipe recipe)
{
    QList<Op> list;
    // The recipe is taken by value, so this loop steps a local copy through input() until it
    // reaches the null recipe past the bitmap leaf; the list therefore starts with the output's
    // operation and ends with Op::Bitmap.
    for (; !recipe.isNull(); recipe = recipe.input())
        list << recipe.operation();
    return list;
}

// Switches by letter: s scale, u unsharp, c colour, p pixellate, t sepia tone.
void setSwitches(ImageProcessor &processor, const QString &on)
{
    // Every switch is set explicitly, so a letter that is missing turns that stage off; "sc"
    // reproduces the defaults checked in startsWithoutInputOrChain.
    processor.setScalesImage(on.contains('s'));
    processor.setSharpensImage(on.contains('u'));
    processor.setColorControlImage(on.contains('c'));
    processor.setPixellateImage(on.contains('p'));
    processor.setToneImage(on.contains('t'));
}

} // namespace

class TestImageProcessor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithoutInputOrChain()
    {
        ImageProcessor processor;
        // With no input bitmap, the output recipe, the image and the bitmap are all null, and both
        // pixel counts are 0.
        QVERIFY(processor.outputCIImage().isNull());
        QVERIFY(processor.outputImage().isNull());
        QVERIFY(processor.outputBitmapImageRep().isNull());
        QVERIFY(processor.inputBitmapImageRep().isNull());
        QCOMPARE(processor.finalFilter(), nullptr);
        QCOMPARE(processor.outputPixelsWide(), 0);
        QCOMPARE(processor.outputPixelsHigh(), 0);
        // Only scaling and colour controls are on by default.
        QVERIFY(processor.scalesImage());
        QVERIFY(!processor.sharpensImage());
        QVERIFY(processor.colorControlImage());
        QVERIFY(!processor.pixellateImage());
        QVERIFY(!processor.toneImage());
        QCOMPARE(processor.scaleFactor(), 1.0);

        // Each filter at its defaults.
        QCOMPARE(processor.unsharpMaskFilter()->value("inputRadius").toDouble(), 2.5);
        QCOMPARE(processor.unsharpMaskFilter()->value("inputIntensity").toDouble(), 0.5);
        QCOMPARE(processor.colorControlsFilter()->value("inputSaturation").toDouble(), 1.0);
        QCOMPARE(processor.colorControlsFilter()->value("inputBrightness").toDouble(), 0.0);
        QCOMPARE(processor.colorControlsFilter()->value("inputContrast").toDouble(), 1.0);
        QCOMPARE(processor.pixellateFilter()->value("inputScale").toDouble(), 8.0);
        // The pixellate centre defaults to (150, 150) regardless of any input.
        QCOMPARE(processor.pixellateFilter()->value("inputCenter").toPointF(), QPointF(150, 150));
        QCOMPARE(processor.sepiaToneFilter()->value("inputIntensity").toDouble(), 1.0);
        QCOMPARE(processor.colorControlsFilter()->name(), QStringLiteral("CIColorControls"));
        QCOMPARE(processor.colorControlsFilter()->inputKeys(),
                 QStringList({"inputSaturation", "inputBrightness", "inputContrast"}));
        // An unknown filter name gives nullptr rather than an empty filter.
        QCOMPARE(RecipeFilter::filterWithName("CINoSuchFilter"), nullptr);
    }

    // How many times the output is announced as changed, for each event, on
    // a processor that holds an input with the default switches unless the
    // set-up says otherwise.
    void changeAnnouncements_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("announcements");
        const QString defaults = QStringLiteral("sc");
        QTest::newRow("same bitmap again") << defaults << "same bitmap" << 0;
        // QImage(input) shares the same pixel data, which counts as the same bitmap; input.copy()
        // below has equal pixels but is a separate bitmap, and it does announce.
        QTest::newRow("a copy of the same bitmap") << defaults << "copied bitmap" << 0;
        QTest::newRow("another bitmap with equal pixels") << defaults << "equal bitmap" << 1;
        QTest::newRow("no bitmap") << defaults << "null bitmap" << 1;
        // Setting a switch or factor to the value it already has announces nothing.
        QTest::newRow("scale to its value") << defaults << "scale on" << 0;
        QTest::newRow("scale off") << defaults << "scale off" << 1;
        QTest::newRow("sharpen on") << defaults << "sharpen on" << 1;
        QTest::newRow("sharpen to its value") << defaults << "sharpen off" << 0;
        QTest::newRow("colour off") << defaults << "colour off" << 1;
        QTest::newRow("pixellate on") << defaults << "pixellate on" << 1;
        QTest::newRow("sepia on") << defaults << "sepia on" << 1;
        QTest::newRow("factor to its value") << defaults << "factor 1" << 0;
        QTest::newRow("new factor") << defaults << "factor 0.5" << 1;
        // The factor announces a change even when scaling is off.
        QTest::newRow("new factor, scale off") << "c" << "factor 0.5" << 1;
        QTest::newRow("NaN factor twice") << defaults << "factor NaN twice" << 2;
        // Setting the radius to its own default value still announces once, even with the unsharp
        // stage switched off; filter parameters do not compare old and new values.
        QTest::newRow("radius, stage off, same value") << defaults << "radius 2.5" << 1;
        QTest::newRow("unsharp intensity") << defaults << "unsharp intensity" << 1;
        QTest::newRow("saturation") << defaults << "saturation" << 1;
        QTest::newRow("brightness") << defaults << "brightness" << 1;
        QTest::newRow("contrast, stage off") << "s" << "contrast" << 1;
        QTest::newRow("pixellate scale") << defaults << "pixellate scale" << 1;
        // The pixellate centre and keys that a filter does not know change nothing that is
        // watched.
        QTest::newRow("pixellate centre is not watched") << defaults << "pixellate center" << 0;
        QTest::newRow("sepia intensity") << defaults << "sepia intensity" << 1;
        QTest::newRow("unknown key") << defaults << "unknown key" << 0;
        // Seven watched parameters reset; the three switches were already off.
        QTest::newRow("all defaults") << defaults << "all defaults" << 7;
        // Three optional switches were on, so turning them off adds 3 to the 7 parameter resets,
        // making 10.
        QTest::newRow("all defaults, three switches on") << "sucpt" << "all defaults" << 10;
        QTest::newRow("all defaults, nothing on") << "" << "all defaults" << 7;
    }

    void changeAnnouncements()
    {
        QFETCH(QString, switches);
        QFETCH(QString, event);
        QFETCH(int, announcements);
        ImageProcessor processor;
        const QImage input = patterned(12, 8);
        // The input and switches are set before the spy exists, so only the chosen event is
        // counted.
        processor.setInputImage(input);
        setSwitches(processor, switches);
        const std::map<QString, std::function<void()>> events = {
            {"same bitmap", [&] { processor.setInputBitmapImageRep(processor.inputBitmapImageRep()); }},
            {"copied bitmap", [&] { processor.setInputImage(QImage(input)); }},
            {"equal bitmap", [&] { processor.setInputImage(input.copy()); }},
            {"null bitmap", [&] { processor.setInputImage(QImage()); }},
            {"scale on", [&] { processor.setScalesImage(true); }},
            {"scale off", [&] { processor.setScalesImage(false); }},
            {"sharpen on", [&] { processor.setSharpensImage(true); }},
            {"sharpen off", [&] { processor.setSharpensImage(false); }},
            {"colour off", [&] { processor.setColorControlImage(false); }},
            {"pixellate on", [&] { processor.setPixellateImage(true); }},
            {"sepia on", [&] { processor.setToneImage(true); }},
            {"factor 1", [&] { processor.setScaleFactor(1.0); }},
            {"factor 0.5", [&] { processor.setScaleFactor(0.5); }},
            {"factor NaN twice", [&] { processor.setScaleFactor(notANumber), processor.setScaleFactor(notANumber); }},
            {"radius 2.5", [&] { processor.unsharpMaskFilter()->setValue("inputRadius", 2.5); }},
            {"unsharp intensity", [&] { processor.unsharpMaskFilter()->setValue("inputIntensity", 0.9); }},
            {"saturation", [&] { processor.colorControlsFilter()->setValue("inputSaturation", 0.2); }},
            {"brightness", [&] { processor.colorControlsFilter()->setValue("inputBrightness", 0.2); }},
            {"contrast", [&] { processor.colorControlsFilter()->setValue("inputContrast", 2.0); }},
            {"pixellate scale", [&] { processor.pixellateFilter()->setValue("inputScale", 3.0); }},
            {"pixellate center", [&] { processor.pixellateFilter()->setValue("inputCenter", QPointF(1, 2)); }},
            {"sepia intensity", [&] { processor.sepiaToneFilter()->setValue("inputIntensity", 0.3); }},
            {"unknown key", [&] { processor.sepiaToneFilter()->setValue("inputRadius", 0.3); }},
            {"all defaults", [&] { processor.setAllDefaults(); }},
        };
        // A row naming an event missing from the map fails here instead of throwing from at().
        QVERIFY(events.count(event));
        // Each test row builds and runs its own processor, so counts never carry over from one row
        // to the next.
        QSignalSpy spy(&processor, &ImageProcessor::outputCIImageChanged);
        events.at(event)();
        QCOMPARE(spy.count(), announcements);
    }

    void rebuildWithoutInputAnnouncesAndStaysEmpty()
    {
        ImageProcessor processor;
        QSignalSpy spy(&processor, &ImageProcessor::outputCIImageChanged);
        QSignalSpy sharpened(&processor, &ImageProcessor::sharpensImageChanged);
        // With no input, turning sharpening on still announces once, but the output stays null.
        processor.setSharpensImage(true);
        // There is no input now and none was held, so nothing is announced.
        processor.setInputImage(QImage()); // no input, and none held: nothing new
        QCOMPARE(spy.count(), 1);
        QCOMPARE(sharpened.count(), 1);
        // The signal carries the new switch value.
        QCOMPARE(sharpened.first().first().toBool(), true);
        QVERIFY(processor.outputCIImage().isNull());
        QVERIFY(processor.outputImage().isNull());
        QVERIFY(processor.outputBitmapImageRep().isNull());
    }

    void stagesInOrderAndLinked_data()
    {
        QTest::addColumn<QString>("switches");
        // Each chain ends at Op::Bitmap, the leaf for the input.
        QTest::addColumn<QList<Op>>("chain"); // from the output back to the input
        QTest::addColumn<QString>("tail");
        QTest::newRow("defaults") << "sc" << QList<Op>{Op::ColorControls, Op::LanczosScale, Op::Bitmap}
                                  << "CIColorControls";
        QTest::newRow("all on") << "sucpt"
                                << QList<Op>{Op::SepiaTone, Op::Pixellate, Op::ColorControls, Op::UnsharpMask,
                                             Op::LanczosScale, Op::Bitmap}
                                << "CISepiaTone";
        QTest::newRow("only sepia") << "t" << QList<Op>{Op::SepiaTone, Op::Bitmap} << "CISepiaTone";
        QTest::newRow("sharpen and pixellate") << "up" << QList<Op>{Op::Pixellate, Op::UnsharpMask, Op::Bitmap}
                                               << "CIPixellate";
        QTest::newRow("only scale") << "s" << QList<Op>{Op::LanczosScale, Op::Bitmap} << "CILanczosScaleTransform";
        // With every stage off, the output is the input recipe itself and there is no final
        // filter, so the expected tail name is empty.
        QTest::newRow("all off") << "" << QList<Op>{Op::Bitmap} << "";
    }

    void stagesInOrderAndLinked()
    {
        QFETCH(QString, switches);
        QFETCH(QList<Op>, chain);
        QFETCH(QString, tail);
        ImageProcessor processor;
        processor.setInputImage(patterned(10, 6));
        // Reach the switches from the other extreme, so every stage was linked once.
        setSwitches(processor, "sucpt");
        setSwitches(processor, "");
        setSwitches(processor, switches);

        const ImageRecipe output = processor.outputCIImage();
        QCOMPARE(operations(output), chain);
        ImageRecipe first = output;
        while (!first.input().isNull())
            first = first.input();
        // The walk must reach the very recipe the processor holds for its input, showing that the
        // stages link to one another rather than to copies.
        QVERIFY(first == processor.inputCIImage());
        // finalFilter is null when every stage is off, and the expected name is then empty.
        QCOMPARE(processor.finalFilter() ? processor.finalFilter()->name() : QString(), tail);
        if (switches.isEmpty())
            QVERIFY(output == processor.inputCIImage());
        if (switches == "t")
            QVERIFY(processor.sepiaToneFilter()->inputImage() == processor.inputCIImage());
        // The default factor of 1.0 keeps the 10 by 6 size.
        QCOMPARE(processor.outputImage().size(), QSize(10, 6));
    }

    void outputSizes_data()
    {
        QTest::addColumn<QSize>("input");
        QTest::addColumn<bool>("scales");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QSize>("output");
        QTest::addColumn<QSize>("outputPixels");
        QTest::newRow("half") << QSize(400, 300) << true << 0.5 << QSize(200, 150) << QSize(200, 150);
        // 100 × 0.3333 = 33.33 and 40 × 0.3333 = 13.33, which give 33 and 13.
        QTest::newRow("a third") << QSize(100, 40) << true << 0.3333 << QSize(33, 13) << QSize(33, 13);
        QTest::newRow("default") << QSize(37, 21) << true << 1.0 << QSize(37, 21) << QSize(37, 21);
        // 7 × 2.5 = 17.5: the rendered image has 18 rows, while outputPixelsHigh reports 17.
        QTest::newRow("enlarge") << QSize(10, 7) << true << 2.5 << QSize(25, 18) << QSize(25, 17);
        // With scaling off, the image keeps the input size, but the reported pixel counts still
        // apply the factor: 40 × 0.5 = 20 and 30 × 0.5 = 15.
        QTest::newRow("scale off follows no factor") << QSize(40, 30) << false << 0.5 << QSize(40, 30)
                                                     << QSize(20, 15);
        // A factor of zero, a negative factor or NaN gives a null image and pixel counts of 0.
        QTest::newRow("zero") << QSize(40, 30) << true << 0.0 << QSize() << QSize(0, 0);
        QTest::newRow("negative") << QSize(40, 30) << true << -2.0 << QSize() << QSize(0, 0);
        QTest::newRow("NaN") << QSize(40, 30) << true << notANumber << QSize() << QSize(0, 0);
        QTest::newRow("NaN, scale off") << QSize(40, 30) << false << notANumber << QSize(40, 30) << QSize(0, 0);
        // 40 × 1e6 = 40,000,000 is reported as the pixel count, but no image of that size is
        // produced.
        QTest::newRow("beyond memory") << QSize(40, 30) << true << 1e6 << QSize() << QSize(40000000, 30000000);
    }

    void outputSizes()
    {
        QFETCH(QSize, input);
        QFETCH(bool, scales);
        QFETCH(double, factor);
        QFETCH(QSize, output);
        QFETCH(QSize, outputPixels);
        ImageProcessor processor;
        processor.setInputImage(patterned(input.width(), input.height()));
        processor.setScalesImage(scales);
        processor.setScaleFactor(factor);
        const QImage image = processor.outputImage();
        // An empty expected size means the image must be null.
        QCOMPARE(image.isNull(), output.isEmpty());
        if (!output.isEmpty()) {
            QCOMPARE(image.size(), output);
            // The recipe's extent begins at the origin and matches the output size.
            QCOMPARE(processor.outputCIImage().extent(), QRect(QPoint(0, 0), output));
            QCOMPARE(processor.outputBitmapImageRep().size(), output);
        } else {
            QVERIFY(processor.outputBitmapImageRep().isNull());
        }
        QCOMPARE(QSize(processor.outputPixelsWide(), processor.outputPixelsHigh()), outputPixels);
    }

    // Stages that change nothing give back the input's exact pixels.
    void identityPixels_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<int>("format");
        // The format is stored as int in the column and converted back to QImage::Format in the
        // test.
        QTest::newRow("defaults") << "sc" << int(QImage::Format_ARGB32);
        QTest::newRow("defaults, premultiplied input") << "sc" << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("defaults, opaque input") << "sc" << int(QImage::Format_RGB32);
        QTest::newRow("all off") << "" << int(QImage::Format_ARGB32);
        // The values set in identityPixels make sepia, pixellate and unsharp do nothing; colour
        // controls at their defaults (saturation 1, brightness 0, contrast 1) change nothing
        // either.
        QTest::newRow("sepia at 0, pixellate at 1, unsharp at 0") << "sucpt" << int(QImage::Format_ARGB32);
    }

    void identityPixels()
    {
        QFETCH(QString, switches);
        QFETCH(int, format);
        ImageProcessor processor;
        // These are set before the input arrives, so the first build already uses them.
        processor.sepiaToneFilter()->setValue("inputIntensity", 0.0);
        processor.pixellateFilter()->setValue("inputScale", 1.0);
        processor.unsharpMaskFilter()->setValue("inputIntensity", 0.0);
        const QImage input = patterned(21, 13, QImage::Format(format));
        processor.setInputImage(input);
        setSwitches(processor, switches);
        // Output is always premultiplied ARGB32, so the input is converted the same way before
        // comparing; an RGB32 input becomes opaque premultiplied pixels.
        const QImage expected = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(processor.outputBitmapImageRep(), expected);
        QCOMPARE(processor.outputImage(), expected);
        QCOMPARE(processor.outputImage().format(), QImage::Format_ARGB32_Premultiplied);
    }

    // A parameter change reaches the output through the rebuild; a recipe
    // taken before keeps the parameters it was made with.
    void parameterChangesReachTheOutput()
    {
        ImageProcessor processor;
        const QImage input = patterned(9, 9);
        const QImage unchanged = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        processor.setInputImage(input);
        processor.setToneImage(true);
        // With sepia intensity at 0, the output still equals the input, which is what `before`
        // records.
        processor.sepiaToneFilter()->setValue("inputIntensity", 0.0);
        const ImageRecipe before = processor.outputCIImage();

        processor.colorControlsFilter()->setValue("inputSaturation", 0.0);
        const QImage grey = processor.outputBitmapImageRep();
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const QRgb p = grey.pixel(x, y);
                // Saturation 0 makes every pixel grey, with the channels allowed to differ by one
                // from rounding, while alpha passes through unchanged.
                QVERIFY(qAbs(qRed(p) - qGreen(p)) <= 1 && qAbs(qGreen(p) - qBlue(p)) <= 1);
                QCOMPARE(qAlpha(p), qAlpha(input.pixel(x, y)));
            }
        QVERIFY(grey != unchanged);
        // The recipe taken before the change still renders with saturation 1 and sepia intensity
        // 0.
        QCOMPARE(before.render(), unchanged);

        // Sepia after grey: the stages run in order, not just the last.
        processor.sepiaToneFilter()->setValue("inputIntensity", 1.0);
        const QRgb toned = processor.outputBitmapImageRep().pixel(4, 4);
        // Sepia applied to grey gives red above green above blue, which shows that colour controls
        // ran first and sepia second.
        QVERIFY(qRed(toned) > qGreen(toned) && qGreen(toned) > qBlue(toned));

        processor.setAllDefaults();
        // setAllDefaults turns sepia off and resets saturation, and the factor was never changed
        // from 1, so the output returns to the input's pixels.
        QCOMPARE(processor.outputBitmapImageRep(), unchanged);
    }

    void allDefaultsResetsFiltersNotScale()
    {
        ImageProcessor processor;
        processor.setInputImage(patterned(40, 20));
        processor.setScaleFactor(0.5);
        processor.setColorControlImage(false);
        // setSwitches turns scaling and colour controls off too, so the
        // setColorControlImage(false) before it changes nothing here.
        setSwitches(processor, "up"); // scale off too
        processor.unsharpMaskFilter()->setValue("inputRadius", 9.0);
        processor.colorControlsFilter()->setValue("inputContrast", 3.0);
        processor.pixellateFilter()->setValue("inputScale", 2.0);
        processor.pixellateFilter()->setValue("inputCenter", QPointF(3, 4));
        processor.sepiaToneFilter()->setValue("inputIntensity", 0.1);
        QSignalSpy sharpened(&processor, &ImageProcessor::sharpensImageChanged);

        processor.setAllDefaults();
        QVERIFY(!processor.sharpensImage() && !processor.pixellateImage() && !processor.toneImage());
        // Only sharpening was both on and reset, so its signal fires once; pixellate and tone have
        // their own switches.
        QCOMPARE(sharpened.count(), 1);
        QVERIFY(!processor.scalesImage());
        QVERIFY(!processor.colorControlImage());
        // The scale switch, the colour switch and the factor are all left as they were.
        QCOMPARE(processor.scaleFactor(), 0.5);
        QCOMPARE(processor.unsharpMaskFilter()->value("inputRadius").toDouble(), 2.5);
        QCOMPARE(processor.colorControlsFilter()->value("inputContrast").toDouble(), 1.0);
        QCOMPARE(processor.pixellateFilter()->value("inputScale").toDouble(), 8.0);
        QCOMPARE(processor.pixellateFilter()->value("inputCenter").toPointF(), QPointF(150, 150));
        QCOMPARE(processor.sepiaToneFilter()->value("inputIntensity").toDouble(), 1.0);
        // Scaling is off, so the 0.5 factor does not shrink the 40 by 20 output.
        QCOMPARE(processor.outputImage().size(), QSize(40, 20));
    }

    // Values a control might hand over that are not numbers render as the
    // filter's default instead of failing.
    void unusableParametersRenderAsDefaults()
    {
        ImageProcessor processor;
        processor.setInputImage(patterned(30, 20));
        setSwitches(processor, "sucpt");
        // A string radius, a NaN saturation and a number in place of the centre point are all
        // stored as given.
        processor.unsharpMaskFilter()->setValue("inputRadius", QStringLiteral("wide"));
        processor.colorControlsFilter()->setValue("inputSaturation", notANumber);
        processor.pixellateFilter()->setValue("inputCenter", 5.0);
        QVERIFY(std::isnan(processor.unsharpMaskFilter()->value("inputRadius").toDouble()));
        const QImage output = processor.outputImage();
        QCOMPARE(output.size(), QSize(30, 20));

        ImageProcessor reference;
        reference.setInputImage(patterned(30, 20));
        setSwitches(reference, "sucpt");
        // The output must equal that of a processor with the same switches and untouched defaults.
        QCOMPARE(output, reference.outputImage());
    }

    // Lengths count in points of the picture: on a bitmap of two pixels per
    // point the blocks and the blur cover twice as many pixels, so the mark
    // looks the same at any density (the preview's screen, the export's video).
    void lengthsCountInPoints_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::newRow("pixellation") << "p" << "inputScale" << 3.0;
        QTest::newRow("sharpening") << "u" << "inputRadius" << 1.5;
        QTest::newRow("both, after a scale") << "sup" << "inputScale" << 2.5;
    }

    void lengthsCountInPoints()
    {
        QFETCH(QString, switches);
        QFETCH(QString, key);
        QFETCH(double, value);
        const auto filterOf = [&key](ImageProcessor &processor) {
            return key == QLatin1String("inputRadius") ? processor.unsharpMaskFilter() : processor.pixellateFilter();
        };
        QImage dense = patterned(36, 24, QImage::Format_ARGB32_Premultiplied);
        // Two pixels per point: the 36 by 24 pixels cover 18 by 12 points.
        dense.setDevicePixelRatio(2.0);
        ImageProcessor twice;
        setSwitches(twice, switches);
        twice.setScaleFactor(0.75);
        // The centre in points; the processor at one pixel per point below gets (10, 8), the same
        // spot in pixels.
        twice.pixellateFilter()->setValue("inputCenter", QPointF(5, 4));
        filterOf(twice)->setValue(key, value);
        // The input is set last, after every parameter.
        twice.setInputImage(dense);

        // The same pixels at one pixel per point, with every length doubled.
        ImageProcessor once;
        setSwitches(once, switches);
        once.setScaleFactor(0.75);
        once.pixellateFilter()->setValue("inputCenter", QPointF(10, 8));
        // Both defaults are doubled first; the next line then overrides the key under test with
        // twice its value.
        once.unsharpMaskFilter()->setValue("inputRadius", 2 * once.unsharpMaskFilter()->value("inputRadius").toDouble());
        once.pixellateFilter()->setValue("inputScale", 2 * once.pixellateFilter()->value("inputScale").toDouble());
        filterOf(once)->setValue(key, 2 * value);
        once.setInputImage(patterned(36, 24, QImage::Format_ARGB32_Premultiplied));

        QImage output = twice.outputImage();
        // The output keeps the input's density, and its size in points is half its size in pixels.
        QCOMPARE(output.devicePixelRatio(), 2.0);
        QCOMPARE(twice.outputBitmapImageRep().deviceIndependentSize(), QSizeF(output.size()) / 2.0);
        // With the ratio set to 1 on both sides, only the pixels are left to compare.
        output.setDevicePixelRatio(1.0);
        QCOMPARE(output, once.outputImage());
    }
};

RQ_GUI_TEST_MAIN(TestImageProcessor)
#include "tst_imageprocessor.moc"
