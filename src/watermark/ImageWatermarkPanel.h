#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QSlider;
class ImageProcessor;
class RecipeFilter;
class WatermarkController;

// The image watermark's panel: the opacity, the switches and parameters of
// the filter chain (sharpen, colour controls, pixellate, sepia) and the
// button that restores the defaults. Each control sets the chain's switch or
// the filter's parameter directly; the controls follow the chain.
class ImageWatermarkPanel : public QWidget
{
    Q_OBJECT

public:
    ImageWatermarkPanel(WatermarkController *controller, ImageProcessor *processor, QWidget *parent = nullptr);

    QSlider *alphaSlider() const { return m_alphaSlider; }
    QPushButton *restoreButton() const { return m_restoreButton; }
    QCheckBox *sharpenSwitch() const { return m_sharpen; }
    QCheckBox *colorSwitch() const { return m_color; }
    QCheckBox *pixellateSwitch() const { return m_pixellate; }
    QCheckBox *sepiaSwitch() const { return m_sepia; }
    // The slider of a filter parameter ("CIColorControls/inputSaturation", ...).
    QSlider *parameterSlider(const QString &filterAndKey) const;

    // The slider position for a value of a parameter whose range is
    // [minimum, maximum], and back.
    static int sliderPosition(double value, double minimum, double maximum);
    static double sliderValue(int position, double minimum, double maximum);
    static constexpr int SliderSteps = 1000;

private:
    QSlider *addParameter(class QFormLayout *form, RecipeFilter *filter, const QString &key, const QString &label);

    QPointer<WatermarkController> m_controller;
    QPointer<ImageProcessor> m_processor;
    QSlider *m_alphaSlider = nullptr;
    QPushButton *m_restoreButton = nullptr;
    QCheckBox *m_sharpen = nullptr;
    QCheckBox *m_color = nullptr;
    QCheckBox *m_pixellate = nullptr;
    QCheckBox *m_sepia = nullptr;
};
