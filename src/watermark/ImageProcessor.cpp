/*
 * Links a chain of filter recipes over an input bitmap and renders its result on request. The
 * constructor makes five filters, resets them, and connects the parameters it watches to
 * updateOutputImage(). Each setter stores its value and calls updateOutputImage(). That call drops
 * the tail and appends each switched-on filter in fixed order through addFilter(). addFilter()
 * feeds each filter the previous tail's output, or the input recipe for the first. The output
 * accessors read only m_finalFilter and the input, so their results always reflect the last
 * rebuild.
 */
#include "watermark/ImageProcessor.h"

#include <cmath>
#include <limits>

ImageProcessor::ImageProcessor(QObject *parent)
    : QObject(parent),
      m_scaleTransformFilter(RecipeFilter::filterWithName(QStringLiteral("CILanczosScaleTransform"))),
      m_unsharpMaskFilter(RecipeFilter::filterWithName(QStringLiteral("CIUnsharpMask"))),
      m_colorControlsFilter(RecipeFilter::filterWithName(QStringLiteral("CIColorControls"))),
      m_pixellateFilter(RecipeFilter::filterWithName(QStringLiteral("CIPixellate"))),
      m_sepiaToneFilter(RecipeFilter::filterWithName(QStringLiteral("CISepiaTone")))
{
    // Defaults are set before any observe() connection exists, so these resets rebuild nothing and
    // emit nothing.
    for (RecipeFilter *filter : {m_scaleTransformFilter.get(), m_unsharpMaskFilter.get(), m_colorControlsFilter.get(),
                                 m_pixellateFilter.get(), m_sepiaToneFilter.get()})
        filter->setDefaults();
    // Watched before anything can set them; the pixellation's centre and the
    // scale filter's factor (set here at every rebuild) are not watched.
    observe(m_unsharpMaskFilter.get(), {QStringLiteral("inputIntensity"), QStringLiteral("inputRadius")});
    observe(m_colorControlsFilter.get(),
            {QStringLiteral("inputSaturation"), QStringLiteral("inputContrast"), QStringLiteral("inputBrightness")});
    observe(m_pixellateFilter.get(), {QStringLiteral("inputScale")});
    observe(m_sepiaToneFilter.get(), {QStringLiteral("inputIntensity")});
}

ImageProcessor::~ImageProcessor()
{
    // Stop listening before the filters go.
    for (RecipeFilter *filter : {m_unsharpMaskFilter.get(), m_colorControlsFilter.get(), m_pixellateFilter.get(),
                                 m_sepiaToneFilter.get()})
        disconnect(filter, nullptr, this, nullptr);
}

void ImageProcessor::observe(RecipeFilter *filter, const QStringList &keys)
{
    // keys is captured by value. A changed key outside the list still changes the filter, but
    // emits no outputCIImageChanged().
    connect(filter, &RecipeFilter::valueChanged, this, [this, keys](const QString &key) {
        if (keys.contains(key))
            updateOutputImage();
    });
}

// ---- input

void ImageProcessor::setInputImage(const QImage &image) { setInputBitmapImageRep(image); }

void ImageProcessor::setInputBitmapImageRep(const QImage &bitmap)
{
    // The very same pixels (a copy of the held image shares its key).
    if (bitmap.cacheKey() == m_inputBitmapImageRep.cacheKey())
        return;
    m_inputBitmapImageRep = bitmap;
    // The recipe must be replaced before the rebuild, because addFilter() hands m_inputCIImage to
    // the first switched-on stage.
    m_inputCIImage = ImageRecipe(bitmap);
    updateOutputImage();
}

// ---- switches and factor

void ImageProcessor::setSwitch(bool &held, bool on, void (ImageProcessor::*changed)(bool))
{
    if (held == on)
        return;
    held = on;
    // The rebuild comes before the switch's own signal, so outputCIImageChanged() fires first and
    // listeners of the switch signal already see the new chain.
    updateOutputImage();
    Q_EMIT(this->*changed)(on);
}

void ImageProcessor::setScalesImage(bool on) { setSwitch(m_scalesImage, on, &ImageProcessor::scalesImageChanged); }
void ImageProcessor::setSharpensImage(bool on) { setSwitch(m_sharpensImage, on, &ImageProcessor::sharpensImageChanged); }
void ImageProcessor::setColorControlImage(bool on)
{
    setSwitch(m_colorControlImage, on, &ImageProcessor::colorControlImageChanged);
}
void ImageProcessor::setPixellateImage(bool on)
{
    setSwitch(m_pixellateImage, on, &ImageProcessor::pixellateImageChanged);
}
void ImageProcessor::setToneImage(bool on) { setSwitch(m_toneImage, on, &ImageProcessor::toneImageChanged); }

void ImageProcessor::setScaleFactor(double factor)
{
    if (factor == m_scaleFactor) // NaN is never equal, so it always counts as new
        return;
    m_scaleFactor = factor;
    updateOutputImage();
    Q_EMIT scaleFactorChanged(factor);
}

// ---- output

ImageRecipe ImageProcessor::outputCIImage() const
{
    // With every switch off, no rebuild has set a tail, so the input recipe itself is the output.
    if (m_finalFilter && !m_inputBitmapImageRep.isNull())
        return m_finalFilter->outputImage();
    return m_inputCIImage;
}

QImage ImageProcessor::outputBitmapImageRep() const { return outputCIImage().render(); }

QImage ImageProcessor::outputImage() const
{
    if (m_inputBitmapImageRep.isNull())
        return {};
    const ImageRecipe output = outputCIImage();
    // An empty extent also yields a null image, e.g. when the scale stage shrinks a 3-pixel-wide
    // input by 0.1.
    if (output.isNull() || output.extent().isEmpty())
        return {};
    return output.render();
}

namespace {

// For example, 801 × 0.5 floors to 400. A negative, zero, NaN or infinite product gives 0, and a
// product past INT_MAX is clamped to it.
int scaledDown(int length, double factor)
{
    const double scaled = std::floor(length * factor);
    if (!std::isfinite(scaled) || scaled <= 0)
        return 0;
    return scaled >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(scaled);
}

} // namespace

int ImageProcessor::outputPixelsWide() const { return scaledDown(m_inputBitmapImageRep.width(), m_scaleFactor); }
int ImageProcessor::outputPixelsHigh() const { return scaledDown(m_inputBitmapImageRep.height(), m_scaleFactor); }

void ImageProcessor::setAllDefaults()
{
    // Each setter that changes a switch rebuilds and emits once. Each setDefaults() below may
    // rebuild again through the watched keys, so one call can emit outputCIImageChanged() several
    // times.
    setSharpensImage(false);
    setPixellateImage(false);
    setToneImage(false);
    m_colorControlsFilter->setDefaults();
    m_unsharpMaskFilter->setDefaults();
    m_pixellateFilter->setDefaults();
    m_sepiaToneFilter->setDefaults();
}

// ---- the chain

void ImageProcessor::updateOutputImage()
{
    clearFilterChain();
    if (m_scalesImage) {
        // The factor passes through float first; 0.1 becomes 0.10000000149011612.
        m_scaleTransformFilter->setValue(QStringLiteral("inputScale"), double(float(m_scaleFactor)));
        addFilter(m_scaleTransformFilter.get());
    }
    if (m_sharpensImage)
        addFilter(m_unsharpMaskFilter.get());
    if (m_colorControlImage)
        addFilter(m_colorControlsFilter.get());
    if (m_pixellateImage)
        addFilter(m_pixellateFilter.get());
    if (m_toneImage)
        addFilter(m_sepiaToneFilter.get());
    Q_EMIT outputCIImageChanged();
}

void ImageProcessor::addFilter(RecipeFilter *filter)
{
    // The link is made at append time, so the order of addFilter() calls is the chain's order. A
    // switched-off filter keeps its stale input but is unreachable from the tail.
    filter->setInputImage(m_finalFilter ? m_finalFilter->outputImage() : m_inputCIImage);
    m_finalFilter = filter;
}

// The filters stay owned by their unique_ptrs; only the tail pointer is dropped.
void ImageProcessor::clearFilterChain() { m_finalFilter = nullptr; }
