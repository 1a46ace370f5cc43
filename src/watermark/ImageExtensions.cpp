#include "watermark/ImageExtensions.h"

#include "platform/Image.h"
#include "platform/LanczosScale.h"
#include "watermark/BitmapImageRepExtensions.h"

#include <QByteArrayView>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace ImageExtensions {

namespace {

// The decoders of some formats (JPEG) fill in what a damaged or cut-off file
// lacks and report success, saying so only in a warning. While one is
// alive, an image decoder's warning on this thread that the data ended early
// is noted; every message still reaches the handler that was there before.
class EarlyEndWatch
{
public:
    // The handler is installed by the first watch alive and put back by the
    // last, so that watches on several threads at once never chain the
    // handler to itself.
    EarlyEndWatch()
    {
        t_watch = this;
        const std::lock_guard lock(s_mutex);
        if (s_watches++ == 0)
            s_previous = qInstallMessageHandler(&EarlyEndWatch::handle);
    }
    ~EarlyEndWatch()
    {
        {
            const std::lock_guard lock(s_mutex);
            if (--s_watches == 0)
                qInstallMessageHandler(s_previous);
        }
        t_watch = nullptr;
    }
    EarlyEndWatch(const EarlyEndWatch &) = delete;
    EarlyEndWatch &operator=(const EarlyEndWatch &) = delete;

    bool endedEarly() const { return m_endedEarly; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (EarlyEndWatch *watch = t_watch; watch && context.category
            && QByteArrayView(context.category).startsWith("qt.gui.imageio")
            && message.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
            watch->m_endedEarly = true;
        if (const QtMessageHandler previous = s_previous)
            previous(type, context, message);
    }

    static inline thread_local EarlyEndWatch *t_watch = nullptr;
    static inline std::atomic<QtMessageHandler> s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline int s_watches = 0;
    bool m_endedEarly = false;
};

} // namespace

Image imageWithContentsOfFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage pixels;
    {
        const EarlyEndWatch watch;
        // A reader that fails may still hand back the part it decoded.
        if (!reader.read(&pixels) || pixels.isNull() || watch.endedEarly())
            return {};
    }
    // One pixel, one point, whatever the file says of its resolution.
    pixels.setDevicePixelRatio(1.0);
    Image image(QSizeF(pixels.size()));
    image.addRepresentation(ImageRep::bitmap(pixels));
    return image;
}

Image imageWithSize(const Image &image, QSizeF size, QSizeF fromSize, const QPaintDevice *view)
{
    const float inputScale = static_cast<float>(size.width() / fromSize.width());
    const QImage input = BitmapImageRepExtensions::bitmapImageRepFromNSImage(image);
    if (input.isNull())
        return {};
    // The size in points is the rescale's, on any screen; a view's screen
    // gets as many more pixels as it has per point.
    const QSize extent = LanczosScale::scaledSize(input.size(), double(inputScale));
    if (extent.isEmpty())
        return {};
    double pixelScale = double(inputScale);
    QSize pixels = extent;
    if (view && std::isfinite(view->devicePixelRatioF()) && view->devicePixelRatioF() > 1.0) {
        pixelScale *= view->devicePixelRatioF();
        pixels = LanczosScale::scaledSize(input.size(), pixelScale);
        if (pixels.isEmpty())
            return {};
    }
    const double pixelsPerPoint = double(pixels.width()) / double(extent.width());
    Image result{QSizeF(extent)};
    result.addRepresentation(ImageRep::deferred(pixels, [input, pixelScale, pixelsPerPoint] {
        QImage scaled = LanczosScale::scale(input, pixelScale);
        scaled.setDevicePixelRatio(pixelsPerPoint);
        return scaled;
    }));
    return result;
}

QImage newPixelImage(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const double limit = double(std::numeric_limits<int>::max() / 4);
    if (!(w >= 1.0 && h >= 1.0) || !(w < limit && h < limit))
        return {};
    QImage pixels(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return {};
    pixels.fill(Qt::transparent);
    return pixels;
}

QImage CGImageWithAlpha(const Image &image, double alpha)
{
    const QSizeF size = image.size();
    QImage pixels = newPixelImage(size);
    if (pixels.isNull())
        return {};
    QPainter painter(&pixels);
    // Copy, not blend: the result is the image's pixels with their alpha
    // multiplied by the opacity.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // y-up drawing: the image's bottom-left corner sits on the bitmap's
    // bottom-left corner.
    image.drawInRect(painter, QRectF(0.0, pixels.height() - size.height(), size.width(), size.height()),
                     alpha > 0.0 ? std::min(alpha, 1.0) : 0.0);
    painter.end();
    return pixels;
}

} // namespace ImageExtensions
