// The image half of the watermark controller: the layout of an image file
// over the preview, the filter chain's output in the image view, the resize
// that sets the chain's scale, the opacity, and the image rendered for export.

#include "watermark/WatermarkController.h"

#include "platform/Image.h"
#include "watermark/BitmapImageRepExtensions.h"
#include "watermark/CustomImageView.h"
#include "watermark/ImageExtensions.h"
#include "watermark/ImageProcessor.h"

#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// The pixels of an image whose exact, fractional size is `exact`, truncated
// to whole pixels as a render of that size truncates it: a fractional last
// column and top row fall away.
QImage truncatedToExtent(const QImage &image, QSizeF exact)
{
    // A hair of tolerance for what single-precision factors leave behind.
    const double w = std::floor(exact.width() + 1e-3);
    const double h = std::floor(exact.height() + 1e-3);
    if (!(w >= 1.0 && h >= 1.0))
        return {};
    const int width = std::min(image.width(), int(std::min(w, double(image.width()))));
    const int height = std::min(image.height(), int(std::min(h, double(image.height()))));
    if (width == image.width() && height == image.height())
        return image;
    return image.copy(0, image.height() - height, width, height);
}

} // namespace

void WatermarkController::awakeFromNib()
{
    if (imageProcessor)
        connect(imageProcessor, &ImageProcessor::outputCIImageChanged, this,
                &WatermarkController::outputCIImageDidChange, Qt::UniqueConnection);
    if (CustomImageView *view = imageView)
        connect(view, &CustomView::watermarkResized, this, &WatermarkController::watermarkDidResize,
                Qt::UniqueConnection);
}

std::optional<WatermarkController::ImageLayout> WatermarkController::imageLayout(QSizeF originalSize, double ratio,
                                                                                 QSizeF window)
{
    const double ow = originalSize.width();
    const double oh = originalSize.height();
    const double W = window.width();
    const double H = window.height();
    if (!positiveFinite(ratio) || !positiveFinite(ow) || !positiveFinite(oh) || !positiveFinite(W)
        || !positiveFinite(H))
        return std::nullopt;
    const double d = ow / ratio;
    const double g = oh / ratio;
    ImageLayout layout;
    if (d > W || g > H)
        layout.adjustRatio = 0.9 * std::min(W / d, H / g);
    // std::round takes halves away from zero.
    layout.screenWidth = std::round(d * layout.adjustRatio);
    layout.screenHeight = std::round(g * layout.adjustRatio);
    if (!positiveFinite(layout.screenWidth) || !positiveFinite(layout.screenHeight))
        return std::nullopt;
    return layout;
}

QSizeF WatermarkController::exportPreScaleSize(QSizeF originalSize, double adjustRatio)
{
    return {std::round(originalSize.width() * adjustRatio) - 1.0, std::round(originalSize.height() * adjustRatio) - 1.0};
}

bool WatermarkController::setInitialImageView(const QString &path, double ratio)
{
    CustomImageView *view = imageView;
    if (!view)
        return false;
    const QSizeF original = view->originalImageSize();
    const QSizeF window = view->windowSize();
    const std::optional<ImageLayout> layout = imageLayout(original, ratio, window);
    if (!layout)
        return false;
    const Image image = ImageExtensions::imageWithContentsOfFile(path);
    if (image.isNull())
        return false;
    const Image laidOut = ImageExtensions::imageWithSize(
        image, QSizeF(layout->screenWidth, layout->screenHeight), original, view);
    if (laidOut.isNull())
        return false;

    m_option = WatermarkOptionImage;
    adjustRatio = layout->adjustRatio;
    view->setRatio(ratio);
    screenWidth = layout->screenWidth;
    screenHeight = layout->screenHeight;

    const double sf = imageProcessor ? imageProcessor->scaleFactor() : 1.0;
    const QPointF origin = calculateWatermarkPosition(QSizeF(screenWidth * sf, screenHeight * sf), window, false);
    view->setFrame(CustomView::Rect{origin.x(), origin.y(), screenWidth, screenHeight});

    // The chain announces its new output; with needsDisplay it reaches the view.
    setInputImage(laidOut);
    if (!imageProcessor && needsDisplay)
        view->setImageRep(BitmapImageRepExtensions::bitmapImageRepFromNSImage(laidOut));
    // The output's size may differ from the layout's by a fraction of a point
    // (its pixels rounded for the screen): placed again for the size it has,
    // the view stays flush with the edges it is anchored to.
    view->setFrameOrigin(calculateWatermarkPosition(view->frame().size(), window, false));
    view->sanitizeImagePosition();

    const CustomView::Rect shown = view->currentRect();
    view->setImageSize(QSizeF(shown.width * ratio, shown.height * ratio));
    return true;
}

void WatermarkController::outputCIImageDidChange()
{
    if (needsDisplay)
        updateResultImage();
}

void WatermarkController::setInputImage(const Image &image)
{
    if (imageProcessor)
        imageProcessor->setInputImage(BitmapImageRepExtensions::bitmapImageRepFromNSImage(image));
}

void WatermarkController::updateResultImage()
{
    CustomImageView *view = imageView;
    if (!view || !imageProcessor)
        return;
    const QImage output = imageProcessor->outputBitmapImageRep();
    // An output that cannot be made leaves the picture shown.
    if (!output.isNull())
        view->setImageRep(output);
}

void WatermarkController::watermarkDidResize(CustomView *view)
{
    if (m_option != WatermarkOptionImage || !imageProcessor)
        return;
    CustomImageView *image = imageView;
    if (!image || (view && view != image))
        return;
    const double factor =
        image->currentRect().width * image->ratio() / (image->originalImageSize().width() * adjustRatio);
    if (positiveFinite(factor))
        imageProcessor->setScaleFactor(factor);
}

void WatermarkController::setImageAlpha(double alpha)
{
    CustomImageView *view = imageView;
    if (!view || !std::isfinite(alpha))
        return;
    view->setAlpha(std::clamp(alpha, 0.0, 1.0));
    view->update();
}

void WatermarkController::restoreDefaults()
{
    if (QSlider *slider = alphaSlider) {
        const QSignalBlocker blocker(slider);
        slider->setValue(slider->maximum());
    }
    if (CustomImageView *view = imageView)
        view->setAlpha(1.0);
    if (imageProcessor)
        imageProcessor->setAllDefaults();
    // The chain may hand back the bitmap the view already shows, which does
    // not redraw it: the new opacity must show all the same.
    if (CustomImageView *view = imageView)
        view->update();
}

QString WatermarkController::retrieveFinalImage(const QString &path, QString *failure)
{
    const auto fail = [failure](const QString &reason) {
        if (failure)
            *failure = reason;
        return QString();
    };
    CustomImageView *view = imageView;
    if (!view || !imageProcessor)
        return fail(tr("The image watermark is not available."));
    if (!positiveFinite(adjustRatio))
        return fail(tr("The image watermark was never placed over a video."));
    Image image = ImageExtensions::imageWithContentsOfFile(path);
    if (image.isNull())
        return fail(tr("The watermark image \"%1\" can no longer be read.").arg(path));

    // The rescales keep fractional sizes, which the final render truncates:
    // `exact` follows them (each factor taken in single precision, as the
    // rescale takes it).
    const QSizeF original = view->originalImageSize();
    QSizeF exact = original;
    if (adjustRatio != 1.0) {
        const QSizeF size = exportPreScaleSize(original, adjustRatio);
        if (!positiveFinite(size.width()) || !positiveFinite(size.height()))
            return fail(tr("The watermark image is too small to be rendered."));
        // Video pixels, whatever the screen.
        image = ImageExtensions::imageWithSize(image, size, original, nullptr);
        if (image.isNull())
            return fail(tr("The watermark image could not be rendered at its export size."));
        exact *= double(float(size.width() / original.width()));
    }
    if (imageProcessor->scalesImage())
        exact *= double(float(imageProcessor->scaleFactor()));
    // The chain measures its filters' lengths in points of the preview: this
    // bitmap has as many pixels per such point as the video has, so the mark
    // looks as it did there (as many pixellation blocks across, say).
    QImage input = BitmapImageRepExtensions::bitmapImageRepFromNSImage(image);
    if (input.isNull())
        return fail(tr("The watermark image could not be rendered at its export size."));
    input.setDevicePixelRatio(positiveFinite(screenWidth) ? input.width() / screenWidth : 1.0);
    imageProcessor->setInputImage(input);
    QImage output = imageProcessor->outputImage();
    if (output.isNull())
        return fail(tr("The watermark image could not be rendered at its export size."));
    output = truncatedToExtent(output, exact);
    if (output.isNull())
        return fail(tr("The watermark image is too small to be rendered."));
    Image rendered{QSizeF(output.size())};
    rendered.addRepresentation(ImageRep::bitmap(output));
    const QImage pixels = ImageExtensions::CGImageWithAlpha(rendered, view->alpha());
    if (pixels.isNull())
        return fail(tr("The watermark image could not be rendered at its export size."));
    QString reason;
    const QString written = writeCGImageToFile(pixels, &reason);
    if (written.isEmpty())
        return fail(reason);
    // The export places the mark by the size of the picture it overlays.
    view->setImageSize(QSizeF(pixels.size()));
    return written;
}
