/*
 * Builds a tool window holding an opacity slider, a restore button, and, when a processor is
 * given, four groups, each with a checkbox and parameter sliders. Each parameter slider maps its
 * integer range 0..SliderSteps linearly onto the slider range the filter's attribute reports.
 * Bindings run both ways. A control edit calls the processor's setter or the filter's setValue().
 * Processor and filter signals move the controls back under a QSignalBlocker, so these echoes
 * never re-enter the setters. A controller, when given, receives the alpha slider and the restore
 * button's clicks.
 */
#include "watermark/ImageWatermarkPanel.h"

#include "platform/KeyboardAccess.h"
#include "platform/RecipeFilter.h"
#include "player/RQSliderCell.h"
#include "watermark/ImageProcessor.h"
#include "watermark/WatermarkController.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Example: value 0.5 in [0, 2] gives t = 0.25, hence position 250. Values outside the range clamp
// to 0 or 1000. A non-finite value, or a range with maximum not above minimum, gives 0.
int ImageWatermarkPanel::sliderPosition(double value, double minimum, double maximum)
{
    if (!std::isfinite(value) || !(maximum > minimum))
        return 0;
    const double t = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
    return int(std::lround(t * SliderSteps));
}

double ImageWatermarkPanel::sliderValue(int position, double minimum, double maximum)
{
    // Inverse of sliderPosition(): position 250 in [0, 2] gives 0.5. Positions are first clamped
    // to 0..SliderSteps.
    return minimum + (maximum - minimum) * double(std::clamp(position, 0, SliderSteps)) / SliderSteps;
}

ImageWatermarkPanel::ImageWatermarkPanel(WatermarkController *controller, ImageProcessor *processor, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_controller(controller)
    , m_processor(processor)
{
    setObjectName(QStringLiteral("imageWatermarkPanel"));
    setWindowTitle(tr("Image Watermark"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    KeyboardAccess::closeWithEscape(this);

    auto *layout = new QVBoxLayout(this);

    auto *opacity = new QFormLayout;
    m_alphaSlider = new QSlider(Qt::Horizontal, this);
    m_alphaSlider->setObjectName(QStringLiteral("alphaSlider"));
    m_alphaSlider->setRange(0, 100);
    m_alphaSlider->setValue(100);
    new RQSliderCell(m_alphaSlider, 0.01);
    opacity->addRow(tr("Opacity:"), m_alphaSlider);
    layout->addLayout(opacity);

    // toggle is a reference to a member pointer, so the checkbox lands in m_sharpen and the
    // others. It is each group's first row, and the parameter rows follow it.
    const auto group = [this, layout](const QString &title, QCheckBox *&toggle) {
        auto *box = new QGroupBox(this);
        auto *form = new QFormLayout(box);
        toggle = new QCheckBox(title, box);
        form->addRow(toggle);
        layout->addWidget(box);
        return form;
    };

    // Without a processor, the four switch pointers stay null and no parameter slider exists.
    if (processor) {
        QFormLayout *sharpen = group(tr("Sharpen"), m_sharpen);
        m_sharpen->setObjectName(QStringLiteral("sharpenSwitch"));
        addParameter(sharpen, processor->unsharpMaskFilter(), QStringLiteral("inputRadius"), tr("Radius:"));
        addParameter(sharpen, processor->unsharpMaskFilter(), QStringLiteral("inputIntensity"), tr("Intensity:"));

        QFormLayout *colour = group(tr("Colour controls"), m_color);
        m_color->setObjectName(QStringLiteral("colorSwitch"));
        addParameter(colour, processor->colorControlsFilter(), QStringLiteral("inputSaturation"), tr("Saturation:"));
        addParameter(colour, processor->colorControlsFilter(), QStringLiteral("inputBrightness"), tr("Brightness:"));
        addParameter(colour, processor->colorControlsFilter(), QStringLiteral("inputContrast"), tr("Contrast:"));

        QFormLayout *pixellate = group(tr("Pixellate"), m_pixellate);
        m_pixellate->setObjectName(QStringLiteral("pixellateSwitch"));
        addParameter(pixellate, processor->pixellateFilter(), QStringLiteral("inputScale"), tr("Block size:"));

        QFormLayout *sepia = group(tr("Sepia"), m_sepia);
        m_sepia->setObjectName(QStringLiteral("sepiaSwitch"));
        addParameter(sepia, processor->sepiaToneFilter(), QStringLiteral("inputIntensity"), tr("Intensity:"));

        // The checkbox takes the processor's state before any connection exists, so this initial
        // setChecked() calls no setter.
        const auto bind = [this](QCheckBox *toggle, bool on, void (ImageProcessor::*set)(bool),
                                 void (ImageProcessor::*changed)(bool)) {
            toggle->setChecked(on);
            connect(toggle, &QCheckBox::toggled, m_processor, set);
            connect(m_processor, changed, toggle, [toggle](bool value) {
                const QSignalBlocker blocker(toggle);
                toggle->setChecked(value);
            });
        };
        bind(m_sharpen, processor->sharpensImage(), &ImageProcessor::setSharpensImage,
             &ImageProcessor::sharpensImageChanged);
        bind(m_color, processor->colorControlImage(), &ImageProcessor::setColorControlImage,
             &ImageProcessor::colorControlImageChanged);
        bind(m_pixellate, processor->pixellateImage(), &ImageProcessor::setPixellateImage,
             &ImageProcessor::pixellateImageChanged);
        bind(m_sepia, processor->toneImage(), &ImageProcessor::setToneImage, &ImageProcessor::toneImageChanged);
    }

    m_restoreButton = new QPushButton(tr("Restore Defaults"), this);
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_restoreButton);
    layout->addLayout(buttons);

    // Slider positions 0..100 become alpha 0..1; 75 gives 0.75. Without a controller, the restore
    // button is connected to nothing.
    if (controller) {
        controller->alphaSlider = m_alphaSlider;
        connect(m_alphaSlider, &QSlider::valueChanged, controller,
                [this](int value) { m_controller->setImageAlpha(value / 100.0); });
        connect(m_restoreButton, &QPushButton::clicked, controller, &WatermarkController::restoreDefaults);
    }
    adjustSize();
}

QSlider *ImageWatermarkPanel::addParameter(QFormLayout *form, RecipeFilter *filter, const QString &key,
                                           const QString &label)
{
    const RecipeFilter::Attribute attribute = filter->attribute(key);
    const double minimum = attribute.sliderMinimum;
    const double maximum = attribute.sliderMaximum;

    auto *slider = new QSlider(Qt::Horizontal, this);
    // The name "filter/key" is what parameterSlider() looks up.
    slider->setObjectName(filter->name() + QLatin1Char('/') + key);
    slider->setRange(0, SliderSteps);
    new RQSliderCell(slider, (maximum - minimum) / SliderSteps, minimum);
    auto *value = new QLabel(this);
    // Room for "-00.00" is reserved so changing value text does not resize the row.
    value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-00.00")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout;
    row->addWidget(slider, 1);
    row->addWidget(value);
    form->addRow(label, row);

    // Moving the slider under a blocker keeps the filter's exact value. In [0, 1], a value of
    // 0.123456 shows as 0.12 and sets position 123, but nothing writes 0.123 back to the filter.
    const auto show = [filter, key, slider, value, minimum, maximum] {
        const double current = filter->value(key).toDouble();
        value->setText(QString::number(current, 'f', 2));
        const QSignalBlocker blocker(slider);
        slider->setValue(sliderPosition(current, minimum, maximum));
    };
    show();
    // A drag writes the mapped value. Any valueChanged the filter then emits runs show(), which
    // moves the slider to the same position with signals blocked.
    connect(slider, &QSlider::valueChanged, filter, [filter, key, minimum, maximum](int position) {
        filter->setValue(key, sliderValue(position, minimum, maximum));
    });
    // The slider is the context object, so this connection ends when the slider is destroyed.
    connect(filter, &RecipeFilter::valueChanged, slider, [key, show](const QString &changed) {
        if (changed == key)
            show();
    });
    return slider;
}

QSlider *ImageWatermarkPanel::parameterSlider(const QString &filterAndKey) const
{
    // findChild() searches all descendants by object name and returns null when none matches, as
    // for every parameter when no processor was given.
    return findChild<QSlider *>(filterAndKey);
}
