// Times the image watermark's filters and the whole chain on a large image,
// beside ImageMagick's convert doing the same operations on the same image in
// the same run, and shows how far the two pictures differ.
//
//   filterchain-bench [--size WxH] [--runs N] [--convert PATH]
//
// Our figures are the rendering alone (the image is in memory). For convert,
// "ops" is its total time minus the time it takes to read the same file and
// drop it (start-up and decoding), so both columns count the work itself.

#include "platform/ImageFilters.h"
#include "platform/LanczosScale.h"
#include "watermark/ImageProcessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The chain's settings for the run.
constexpr double scaleFactor = 0.75;
constexpr double unsharpRadius = 2.5;
constexpr double unsharpIntensity = 0.5;
constexpr double saturation = 1.3;
constexpr double brightness = 0.05;
constexpr double contrast = 1.2;
// With the default 4000x3000 picture, 10 divides both sizes exactly, and so does the scaled
// 3000x2250 picture that the chain pixellates.
constexpr double pixellateScale = 10.0; // divides both sizes, as convert's -scale needs
constexpr double sepiaIntensity = 0.6;

QTextStream out(stdout);

// A photo-like opaque test picture: smooth gradients, rings and fine detail.
QImage testImage(int width, int height)
{
    // Every pixel is written with qRgb, which sets alpha to 255, so the picture is fully opaque
    // and its later premultiplied copy keeps the same colour values.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Rings are centred a third of the way down. The squared distance divided by 900
            // alternates odd and even in bands: at distance 30, 900/900 = 1 is odd, so 60 is added
            // to red and 30 to blue. The (x ^ y) & 31 term adds fine detail to green.
            const int dx = x - width / 2, dy = y - height / 3;
            const int ring = ((dx * dx + dy * dy) / 900) % 2 ? 60 : 0;
            line[x] = qRgb((x * 255 / width + ring) % 256, (y * 255 / height + ((x ^ y) & 31)) % 256,
                           ((x + y) * 255 / (width + height) + ring / 2) % 256);
        }
    }
    return image;
}

// The median of `runs` timed runs, after one untimed run (threads started,
// memory mapped).
double medianMs(int runs, const std::function<void()> &work)
{
    // This first run's result and time are discarded.
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // For 5 runs this is index 2. For an even count it is the upper of the two middle times. main
    // keeps runs at 1 or more, so the vector is never empty.
    return times[times.size() / 2];
}

QString matrixText(const char *shape, const std::vector<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v, 'g', 8);
    // The shape prefix comes first, then each value with up to 8 significant digits, e.g. "3x3:
    // 0.6358 ...".
    return QString::fromLatin1(shape) + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
}

// Saturation, then contrast, then brightness, as one affine colour matrix
// (3 rows; columns R G B K A offset).
QString colourControlsMatrix()
{
    const double luma[3] = {0.2125, 0.7154, 0.0721};
    // Contrast scales around 0.5, c*(v - 0.5) + 0.5, and brightness is added after it unscaled. At
    // 1.2 and 0.05 that is 0.5*(-0.2) + 0.05 = -0.05.
    const double offset = 0.5 * (1 - contrast) + brightness;
    std::vector<double> m;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m.push_back(contrast * ((1 - saturation) * luma[col] + (row == col ? saturation : 0)));
        // The K and alpha columns stay 0 and the offset comes last, giving six values per row and
        // 18 in all, as "6x3:" states.
        m.insert(m.end(), {0, 0, offset});
    }
    return matrixText("6x3:", m);
}

QString sepiaMatrix()
{
    const double sepia[3][3] = {{0.393, 0.769, 0.189}, {0.349, 0.686, 0.168}, {0.272, 0.534, 0.131}};
    std::vector<double> m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m.push_back((1 - sepiaIntensity) * (row == col) + sepiaIntensity * sepia[row][col]);
    return matrixText("3x3:", m);
}

QStringList convertArguments(const QString &operation)
{
    // With the settings above these are "75%", "10%" and "1000%".
    const QString percent = QString::number(scaleFactor * 100) + QLatin1Char('%');
    const QString down = QString::number(100.0 / pixellateScale) + QLatin1Char('%');
    const QString up = QString::number(100.0 * pixellateScale) + QLatin1Char('%');
    const QStringList lanczos = {"-filter", "Lanczos", "-resize", percent};
    // This formats to "0x2.5+0.5+0": radius 0, sigma 2.5, amount 0.5, threshold 0.
    const QStringList unsharp = {"-unsharp", QStringLiteral("0x%1+%2+0").arg(unsharpRadius).arg(unsharpIntensity)};
    const QStringList colour = {"-color-matrix", colourControlsMatrix()};
    // Block averages, then each block blown back up.
    const QStringList pixellate = {"-scale", down, "-scale", up};
    const QStringList sepia = {"-color-matrix", sepiaMatrix()};
    if (operation == "lanczos")
        return lanczos;
    if (operation == "unsharp")
        return unsharp;
    if (operation == "colour")
        return colour;
    if (operation == "pixellate")
        return pixellate;
    if (operation == "sepia")
        return sepia;
    // The stages are concatenated in the same order as the table rows. An unknown name gives no
    // operations, so convert only reads and writes.
    if (operation == "chain")
        return lanczos + unsharp + colour + pixellate + sepia;
    return {};
}

bool runConvert(const QString &convert, const QStringList &arguments)
{
    QProcess process;
    // convert's error output goes straight to this process's stderr.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(convert, arguments);
    // A timeout of -1 waits without limit. A program that cannot start makes waitForFinished
    // return false and counts as a failure.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        out << "convert failed: " << arguments.join(' ') << Qt::endl;
        return false;
    }
    return true;
}

// Mean absolute difference per channel, in 8-bit steps, over the common area.
double meanDifference(const QImage &a, const QImage &b)
{
    // Converting to RGB32 drops alpha, so only the three colour channels are compared.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Only the overlapping area is compared, so pictures whose sizes differ slightly after
    // resizing can still be compared.
    const int w = std::min(x.width(), y.width()), h = std::min(x.height(), y.height());
    double sum = 0;
    for (int row = 0; row < h; ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < w; ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * w * h);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QSize size(4000, 3000);
    int runs = 5;
    QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    const QStringList args = app.arguments();
    // Arguments are read in pairs. A flag without a value is ignored, and an unknown flag is
    // skipped together with the argument after it.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--size") {
            const QStringList wh = args[i + 1].split('x');
            // A size without exactly one 'x' keeps the default. Parts that are not numbers become
            // 0, which the empty-size check below rejects.
            if (wh.size() == 2)
                size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (args[i] == "--runs") {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == "--convert") {
            convert = args[i + 1];
        }
    }
    if (size.isEmpty()) {
        out << "bad --size" << Qt::endl;
        return 2;
    }

    QTemporaryDir dir;
    const QImage image = testImage(size.width(), size.height());
    // Every convert run reads this same file, the baseline read included.
    const QString input = dir.filePath("input.ppm");
    if (!image.save(input, "PPM")) {
        out << "cannot write " << input << Qt::endl;
        return 1;
    }

    struct Row
    {
        QString name;
        QString operation;
        std::function<QImage()> ours;
    };
    // Since the picture is opaque, premultiplying leaves its colours unchanged. Every row and the
    // chain work on this one copy.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ImageProcessor processor;
    processor.setInputImage(premultiplied);
    processor.setScaleFactor(scaleFactor);
    processor.setSharpensImage(true);
    processor.setPixellateImage(true);
    processor.setToneImage(true);
    processor.unsharpMaskFilter()->setValue("inputRadius", unsharpRadius);
    processor.unsharpMaskFilter()->setValue("inputIntensity", unsharpIntensity);
    processor.colorControlsFilter()->setValue("inputSaturation", saturation);
    processor.colorControlsFilter()->setValue("inputBrightness", brightness);
    processor.colorControlsFilter()->setValue("inputContrast", contrast);
    processor.pixellateFilter()->setValue("inputScale", pixellateScale);
    // Blocks from the top-left corner, as convert's -scale makes them (the
    // centre is counted from the bottom edge of the scaled picture).
    processor.pixellateFilter()->setValue("inputCenter", QPointF(0, std::round(size.height() * scaleFactor)));
    processor.sepiaToneFilter()->setValue("inputIntensity", sepiaIntensity);

    // Each row's name links our function to convertArguments. The lone pixellate row uses the
    // unscaled height as its centre, because it works on the unscaled picture.
    const std::vector<Row> rows = {
        {"Lanczos scale x0.75", "lanczos", [&] { return LanczosScale::scale(premultiplied, scaleFactor); }},
        {"unsharp mask 2.5/0.5", "unsharp",
         [&] { return ImageFilters::unsharpMask(premultiplied, unsharpRadius, unsharpIntensity); }},
        {"colour controls", "colour",
         [&] { return ImageFilters::colorControls(premultiplied, saturation, brightness, contrast); }},
        {"pixellate 10", "pixellate",
         [&] { return ImageFilters::pixellate(premultiplied, pixellateScale, QPointF(0, size.height())); }},
        {"sepia 0.6", "sepia", [&] { return ImageFilters::sepiaTone(premultiplied, sepiaIntensity); }},
        {"full chain (5 stages)", "chain", [&] { return processor.outputImage(); }},
    };

    out << "Image filters, " << size.width() << "x" << size.height() << ", median of " << runs << " runs after one, "
        << QThreadPool::globalInstance()->maxThreadCount() << " threads" << Qt::endl;
    const bool haveConvert = !convert.isEmpty();
    double readMs = 0;
    if (haveConvert) {
        // The baseline is convert with no operations writing to null:, so start-up and decoding
        // are measured alone.
        readMs = medianMs(runs, [&] { runConvert(convert, {input, "null:"}); });
        out << "convert: " << convert << " (reading the file and start-up: " << QString::number(readMs, 'f', 0)
            << " ms, subtracted)" << Qt::endl;
    } else {
        out << "convert not found: no reference figures" << Qt::endl;
    }
    out << QStringLiteral("%1 %2 %3 %4 %5 %6")
               .arg("operation", -24).arg("ours ms", 9).arg("convert ms", 11).arg("convert ops", 12)
               .arg("ours faster", 12).arg("mean |diff|", 12)
        << Qt::endl;

    int status = 0;
    for (const Row &row : rows) {
        QImage result;
        // result keeps the picture from the last timed run.
        const double ours = medianMs(runs, [&] { result = row.ours(); });
        if (result.isNull()) {
            out << row.name << ": no result" << Qt::endl;
            return 1;
        }
        QString reference = "-", ops = "-", ratio = "-", difference = "-";
        if (haveConvert) {
            const QStringList arguments = QStringList{input} + convertArguments(row.operation);
            const double total = medianMs(runs, [&] { runConvert(convert, arguments + QStringList{"null:"}); });
            // The 1 ms floor keeps the ratio positive and finite when the operations take less
            // time than the baseline read. For example, total 900 and read 950 gives work 1.
            const double work = std::max(1.0, total - readMs);
            reference = QString::number(total, 'f', 0);
            ops = QString::number(work, 'f', 0);
            // The ratio is convert's operation time over ours, so above 1.0x means ours is faster.
            ratio = QString::number(work / ours, 'f', 1) + QLatin1Char('x');
            const QString output = dir.filePath(row.operation + ".ppm");
            if (runConvert(convert, arguments + QStringList{output}))
                difference = QString::number(meanDifference(result, QImage(output)), 'f', 2);
            // The target can only fail when convert was found. Without it, status stays 0.
            if (row.operation == "chain" && work / ours < 3.0)
                status = 3;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(row.name, -24).arg(QString::number(ours, 'f', 0), 9).arg(reference, 11).arg(ops, 12)
                   .arg(ratio, 12).arg(difference, 12)
            << Qt::endl;
    }
    out << "target: the full chain at least 3.0x faster than convert's operations"
        << (status == 0 ? " (met)" : " (NOT met)") << Qt::endl;
    // The exit status is 0, or 3 when the chain is less than 3.0x faster. The earlier returns give
    // 1 for a missing result or unwritable input and 2 for a bad size.
    return status;
}
