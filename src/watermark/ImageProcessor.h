#pragma once

#include "platform/ImageRecipe.h"
#include "platform/RecipeFilter.h"

#include <QImage>
#include <QObject>

#include <memory>

// The image watermark's filter chain: up to five stages, each with a switch,
// always in this order:
//
//   1 scale      scalesImage       (on)   Lanczos, inputScale = scaleFactor
//   2 sharpen    sharpensImage     (off)  unsharp mask
//   3 colour     colorControlImage (on)   saturation, brightness, contrast
//   4 pixellate  pixellateImage    (off)
//   5 sepia      toneImage         (off)
//
// Each switched-on stage takes the output of the switched-on stage before it
// (the first takes the input). The chain is relinked ("rebuilt") on a new
// input bitmap, on a switch or the factor set to a new value, and on every
// set of a watched filter parameter (inputRadius, inputIntensity of the
// unsharp mask; inputSaturation, inputContrast, inputBrightness; inputScale
// of the pixellation; inputIntensity of the sepia tone), whether or not the
// value differs or the stage is on. Every rebuild emits
// outputCIImageChanged(), even when the picture stays the same. A rebuild
// only links recipes: pixels are computed when the output is rendered.
class ImageProcessor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool scalesImage READ scalesImage WRITE setScalesImage NOTIFY scalesImageChanged)
    Q_PROPERTY(bool sharpensImage READ sharpensImage WRITE setSharpensImage NOTIFY sharpensImageChanged)
    Q_PROPERTY(bool colorControlImage READ colorControlImage WRITE setColorControlImage NOTIFY colorControlImageChanged)
    Q_PROPERTY(bool pixellateImage READ pixellateImage WRITE setPixellateImage NOTIFY pixellateImageChanged)
    Q_PROPERTY(bool toneImage READ toneImage WRITE setToneImage NOTIFY toneImageChanged)
    Q_PROPERTY(double scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)

public:
    explicit ImageProcessor(QObject *parent = nullptr);
    ~ImageProcessor() override;

    // ---- input
    // The image's pixels become the input (setInputBitmapImageRep()).
    void setInputImage(const QImage &image);
    // The same bitmap again (a copy sharing its pixels) changes nothing;
    // any other replaces the input and rebuilds.
    void setInputBitmapImageRep(const QImage &bitmap);
    QImage inputBitmapImageRep() const { return m_inputBitmapImageRep; }
    ImageRecipe inputCIImage() const { return m_inputCIImage; }

    // ---- switches and factor (a set to the held value does nothing; for the
    // factor, a value counts as new unless numerically equal, so NaN always does)
    bool scalesImage() const { return m_scalesImage; }
    void setScalesImage(bool on);
    bool sharpensImage() const { return m_sharpensImage; }
    void setSharpensImage(bool on);
    bool colorControlImage() const { return m_colorControlImage; }
    void setColorControlImage(bool on);
    bool pixellateImage() const { return m_pixellateImage; }
    void setPixellateImage(bool on);
    bool toneImage() const { return m_toneImage; }
    void setToneImage(bool on);
    double scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(double factor);

    // ---- the filters, for the controls bound to their parameters
    RecipeFilter *unsharpMaskFilter() const { return m_unsharpMaskFilter.get(); }
    RecipeFilter *colorControlsFilter() const { return m_colorControlsFilter.get(); }
    RecipeFilter *pixellateFilter() const { return m_pixellateFilter.get(); }
    RecipeFilter *sepiaToneFilter() const { return m_sepiaToneFilter.get(); }
    // The tail of the current chain, or none.
    RecipeFilter *finalFilter() const { return m_finalFilter; }

    // ---- output
    // The tail's output when a chain exists and an input is held, else the
    // input recipe (none without an input).
    ImageRecipe outputCIImage() const;
    // The output rendered (ARGB32 premultiplied), for the preview; a null
    // image without an input or when the output cannot be made.
    QImage outputBitmapImageRep() const;
    // The output rendered for export: a null image without an input, without
    // an output, or when the output's extent is empty.
    QImage outputImage() const;
    // The input's pixel width (height) times scaleFactor, rounded down,
    // whether or not the scale stage is on; 0 without an input or for a
    // factor that gives no finite size.
    int outputPixelsWide() const;
    int outputPixelsHigh() const;

    // Sharpening, pixellation and sepia off (each through its setter), then
    // the colour-controls, unsharp-mask, pixellate and sepia filters back to
    // their defaults, in that order. Scale, its factor and the colour switch
    // stay as they are.
    void setAllDefaults();

Q_SIGNALS:
    void outputCIImageChanged();
    void scalesImageChanged(bool on);
    void sharpensImageChanged(bool on);
    void colorControlImageChanged(bool on);
    void pixellateImageChanged(bool on);
    void toneImageChanged(bool on);
    void scaleFactorChanged(double factor);

private:
    void updateOutputImage();
    void addFilter(RecipeFilter *filter);
    void clearFilterChain();
    void setSwitch(bool &held, bool on, void (ImageProcessor::*changed)(bool));
    void observe(RecipeFilter *filter, const QStringList &keys);

    QImage m_inputBitmapImageRep;
    ImageRecipe m_inputCIImage;
    RecipeFilter *m_finalFilter = nullptr;
    bool m_scalesImage = true;
    std::unique_ptr<RecipeFilter> m_scaleTransformFilter;
    double m_scaleFactor = 1.0;
    bool m_sharpensImage = false;
    std::unique_ptr<RecipeFilter> m_unsharpMaskFilter;
    bool m_colorControlImage = true;
    std::unique_ptr<RecipeFilter> m_colorControlsFilter;
    bool m_pixellateImage = false;
    std::unique_ptr<RecipeFilter> m_pixellateFilter;
    bool m_toneImage = false;
    std::unique_ptr<RecipeFilter> m_sepiaToneFilter;
};
