// Times the rendering of a watermark for one exported item: the text
// watermark for a 3840x2160 item (text, PNG included), and the image
// watermark at export size, beside ffmpeg's own start-up time measured in
// the same run (the cost every item pays anyway).
//
//   watermark-bench [--runs N] [--ffmpeg PATH]

#include "core/AppDelegate.h"
#include "core/BorderlessWindow.h"
#include "core/RQObject.h"
#include "platform/ProcessLocale.h"
#include "platform/Settings.h"
#include "platform/StyledText.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/ImageProcessor.h"
#include "watermark/StyledTextExtensions.h"
#include "watermark/WatermarkController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The stream is flushed after every row, so each result appears while later measurements still
// run.
QTextStream out(stdout);

// Each run is timed on its own, the times are sorted, and the element at index size/2 is returned.
// With 9 runs that is index 4, the true median; with 4 runs it is index 2, the upper middle value.
// main keeps runs at one or more, so times is never empty.
double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Rows line up in columns: the label is padded to 58 characters and the time is right-aligned in 8
// with one decimal.
void row(const QString &what, double ms, const QString &reference)
{
    out << what.leftJustified(58) << QString::number(ms, 'f', 1).rightJustified(8) << " ms   " << reference << '\n';
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is chosen only when the caller has not set one. It has to be set
    // before the QApplication is built, and it lets the bench run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    ProcessLocale::prepareAfterApplication();

    int runs = 9;
    QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Arguments are read in pairs, so a trailing flag with no value is ignored. A --runs value
    // that is below 1 or not a number (toInt gives 0) becomes 1.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--ffmpeg"))
            ffmpeg = args.at(i + 1);
    }

    QTemporaryDir settingsDir;
    // Settings are kept in a temporary file that is in place before AppDelegate::initialize runs,
    // so the user's own settings are neither read nor changed.
    Settings::standard().useFile(QDir(settingsDir.path()).filePath(QStringLiteral("settings.ini")));
    AppDelegate::initialize();

    // An 800x450 widget with a borderless overlay covering it hosts the image and text views. The
    // controller's processor and views are assigned before awakeFromNib is called.
    QWidget preview;
    preview.resize(800, 450);
    auto *overlay = new BorderlessWindow(&preview);
    overlay->setGeometry(0, 0, 800, 450);
    WatermarkController watermark;
    ImageProcessor processor;
    watermark.imageProcessor = &processor;
    watermark.imageView = new CustomImageView(overlay);
    watermark.textView = new CustomTextView(overlay);
    watermark.awakeFromNib();

    const double ratio = RQObject::ratioForSize(3840, 2160); // 4.8
    out << "watermark rendering for one exported item, median of " << runs << " runs\n";

    // ffmpeg's start-up: what each item costs before any work.
    double startup = 0;
    // When ffmpeg is neither found nor given, startup stays 0 and the rows name a fixed 50 ms
    // reference instead.
    if (!ffmpeg.isEmpty()) {
        startup = medianMs(runs, [&ffmpeg] {
            QProcess process;
            process.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-version")});
            // The measured time covers starting the process, its run and its exit, with each run
            // capped at 30 s.
            process.waitForFinished(30000);
        });
        row(QStringLiteral("ffmpeg start-up (-version)"), startup, QStringLiteral("(the reference below)"));
    }
    const QString reference = startup > 0 ? QStringLiteral("reference: under %1 ms (ffmpeg start-up)")
                                                .arg(QString::number(startup, 'f', 1))
                                          : QStringLiteral("reference: under 50 ms");

    watermark.setInitialTextView();
    watermark.setInputText(QStringLiteral("\u00a9 2024 Example Studio \u2014 All Rights Reserved"));
    // Each size gets three rows. The stroke is reset to 0 at the top of the loop because the
    // previous size left it at 3.
    for (const qint64 size : {24, 72}) {
        watermark.setCurrentTextSize(size);
        watermark.setCurrentStrokeWidth(0);
        // The text and its pixel size are computed outside the timed work, so the render-only row
        // times just the image.
        const StyledText text = watermark.resultText(ratio);
        const QSizeF pixels = text.size();
        const QString label = QStringLiteral("text %1 pt on 3840x2160 (%2x%3 px)")
                                  .arg(size)
                                  .arg(int(pixels.width()))
                                  .arg(int(pixels.height()));
        row(label + QStringLiteral(", render only"),
            medianMs(runs, [&] { StyledTextExtensions::CGImageWithSize(text, pixels); }), reference);
        row(label + QStringLiteral(", render + PNG"), medianMs(runs, [&] {
                // The returned file is removed inside the timed work, so deleting it counts as
                // well and no files pile up across runs.
                QFile::remove(watermark.retrieveFinalText(ratio));
            }),
            reference);
        watermark.setCurrentStrokeWidth(3);
        row(label + QStringLiteral(", outlined, render + PNG"), medianMs(runs, [&] {
                QFile::remove(watermark.retrieveFinalText(ratio));
            }),
            reference);
    }

    // An image watermark: a 1200x600 logo laid out for a 3840x2160 item.
    QTemporaryDir files;
    const QString logo = files.filePath(QStringLiteral("logo.png"));
    {
        // The pattern varies colour and alpha from pixel to pixel, so the logo is not a uniform
        // image.
        QImage image(1200, 600, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, (x * y) % 255));
        image.save(logo);
    }
    watermark.imageView->setOriginalImageSize(QSizeF(1200, 600));
    // The image rows appear only when setInitialImageView succeeds. Otherwise the bench ends after
    // the text rows.
    if (watermark.setInitialImageView(logo, ratio)) {
        watermark.needsDisplay = false;
        row(QStringLiteral("image 1200x600 at defaults, render + PNG"), medianMs(runs, [&] {
                QFile::remove(watermark.retrieveFinalImage(logo));
            }),
            reference);
        // The processor is the same object the controller holds as imageProcessor, so the next
        // row's retrieveFinalImage includes these steps.
        processor.setSharpensImage(true);
        processor.setToneImage(true);
        row(QStringLiteral("image 1200x600, sharpen + colour + sepia, render + PNG"), medianMs(runs, [&] {
                QFile::remove(watermark.retrieveFinalImage(logo));
            }),
            reference);
    }
    // The bench exits with 0 whatever the times are; the rows only report them against the
    // reference.
    return 0;
}
