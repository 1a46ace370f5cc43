/*
 * Builds a tool window of text-watermark controls and wires it to a WatermarkController in both
 * directions. A user action on each control calls one controller setter. The controller's change
 * signals update the matching controls, under a QSignalBlocker wherever the control's own signal
 * would otherwise call the setter again. The constructor ends by copying the controller's current
 * values into the controls. Without a controller the widgets are built but never wired or filled.
 */
#include "watermark/TextWatermarkPanel.h"

#include "platform/ColorWell.h"
#include "platform/FontManager.h"
#include "platform/KeyboardAccess.h"
#include "player/RQSliderCell.h"
#include "watermark/WatermarkController.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

TextWatermarkPanel::TextWatermarkPanel(WatermarkController *controller, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("textWatermarkPanel"));
    setWindowTitle(tr("Text Watermark"));
    // Showing the panel leaves keyboard focus with the window that has it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    KeyboardAccess::closeWithEscape(this);

    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));

    m_familyButton = new QComboBox(this);
    m_familyButton->setObjectName(QStringLiteral("familyButton"));
    m_familyButton->addItems(FontManager::availableFontFamilies());

    m_faceButton = new QComboBox(this);
    m_faceButton->setObjectName(QStringLiteral("faceButton"));

    m_sizeField = new QSpinBox(this);
    m_sizeField->setObjectName(QStringLiteral("sizeField"));
    // The controller can hold sizes outside this range; the handler further down clamps them for
    // display only.
    m_sizeField->setRange(4, 400);
    m_sizeField->setSuffix(tr(" pt"));

    m_colorWell = new ColorWell(this);
    m_colorWell->setObjectName(QStringLiteral("colorWell"));
    m_colorWell->setToolTip(tr("Text colour"));
    m_strokeColorWell = new ColorWell(this);
    m_strokeColorWell->setObjectName(QStringLiteral("strokeColorWell"));
    m_strokeColorWell->setToolTip(tr("Outline colour"));

    m_strokeWidthField = new QSpinBox(this);
    m_strokeWidthField->setObjectName(QStringLiteral("strokeWidthField"));
    // The controller passes this value to StyledText with its sign flipped, so the sign reaches
    // the renderer reversed.
    m_strokeWidthField->setRange(-20, 20);
    m_strokeWidthField->setToolTip(
        tr("Outline width, in percent of the text size (below zero: the outline alone, without fill)"));

    m_alphaSlider = new QSlider(Qt::Horizontal, this);
    m_alphaSlider->setObjectName(QStringLiteral("textAlphaSlider"));
    m_alphaSlider->setRange(0, 100);
    new RQSliderCell(m_alphaSlider, 0.01);

    auto *colours = new QHBoxLayout;
    colours->addWidget(m_colorWell);
    colours->addWidget(new QLabel(tr("Outline:"), this));
    colours->addWidget(m_strokeColorWell);
    colours->addStretch(1);

    auto *form = new QFormLayout(this);
    form->addRow(tr("Text:"), m_textField);
    form->addRow(tr("Font:"), m_familyButton);
    form->addRow(tr("Typeface:"), m_faceButton);
    form->addRow(tr("Size:"), m_sizeField);
    form->addRow(tr("Colour:"), colours);
    form->addRow(tr("Outline width:"), m_strokeWidthField);
    form->addRow(tr("Opacity:"), m_alphaSlider);

    // With no controller there is nothing to drive or follow, and the showX helpers, which read
    // the controller, must not run.
    if (!controller)
        return;
    // The controller keeps these wells so that its own colour setters can push a new colour into
    // them directly.
    controller->colorWell = m_colorWell;
    controller->strokeColorWell = m_strokeColorWell;

    // Controls to the controller.
    connect(m_textField, &QLineEdit::editingFinished, controller,
            [this] { m_controller->setInputText(m_textField->text()); });
    // activated fires only on a user's choice, not on setCurrentIndex, so showFamily and showFaces
    // cannot loop back into the controller.
    connect(m_familyButton, &QComboBox::activated, controller,
            [this](int index) { m_controller->setSelectedFontFamily(m_familyButton->itemText(index)); });
    connect(m_faceButton, &QComboBox::activated, controller,
            [this](int index) { m_controller->setSelectedFontTypeIndex(index); });
    // valueChanged also fires on setValue from code, which is why every programmatic update of the
    // two spin boxes is wrapped in a blocker.
    connect(m_sizeField, &QSpinBox::valueChanged, controller,
            [this](int size) { m_controller->setCurrentTextSize(size); });
    connect(m_colorWell, &ColorWell::colorChanged, controller, &WatermarkController::setCurrentColor);
    connect(m_strokeColorWell, &ColorWell::colorChanged, controller, &WatermarkController::setCurrentStrokeColor);
    connect(m_strokeWidthField, &QSpinBox::valueChanged, controller,
            [this](int width) { m_controller->setCurrentStrokeWidth(width); });
    // The slider's 0 to 100 maps to an alpha of 0 to 1, e.g. 40 gives 0.4. The controller applies
    // it to both the fill and the outline colour.
    connect(m_alphaSlider, &QSlider::valueChanged, controller,
            [this](int value) { m_controller->setTextAlpha(value / 100.0); });

    // The controller to the controls.
    connect(controller, &WatermarkController::currentTextChanged, this, [this](const QString &text) {
        // Skipping an equal text keeps setText from moving the user's cursor to the end.
        if (m_textField->text() != text)
            m_textField->setText(text);
    });
    connect(controller, &WatermarkController::selectedFontFamilyChanged, this, &TextWatermarkPanel::showFamily);
    connect(controller, &WatermarkController::fontTypesChanged, this, &TextWatermarkPanel::showFaces);
    connect(controller, &WatermarkController::selectedFontTypeIndexChanged, this, [this](qint64 index) {
        const QSignalBlocker blocker(m_faceButton);
        // An index the list does not hold, -1 included, shows no face selected.
        m_faceButton->setCurrentIndex(index >= 0 && index < m_faceButton->count() ? int(index) : -1);
    });
    connect(controller, &WatermarkController::currentTextSizeChanged, this, [this](qint64 size) {
        const QSignalBlocker blocker(m_sizeField);
        // A controller size of 500 shows as 400. The blocker keeps that clamped value from being
        // sent back as a new size.
        m_sizeField->setValue(int(std::clamp<qint64>(size, m_sizeField->minimum(), m_sizeField->maximum())));
    });
    connect(controller, &WatermarkController::currentColorChanged, this, [this](const QColor &color) {
        m_colorWell->setColor(color);
        // Opacity is stored as the fill colour's alpha, so every fill change may move the slider
        // too.
        showAlpha();
    });
    connect(controller, &WatermarkController::currentStrokeColorChanged, m_strokeColorWell, &ColorWell::setColor);
    connect(controller, &WatermarkController::currentStrokeWidthChanged, this, [this](qint64 width) {
        const QSignalBlocker blocker(m_strokeWidthField);
        m_strokeWidthField->setValue(
            int(std::clamp<qint64>(width, m_strokeWidthField->minimum(), m_strokeWidthField->maximum())));
    });

    // What the controller holds now.
    {
        // These blockers live only inside the braces. They keep the initial values from calling
        // setters that would rebuild the controller's font.
        const QSignalBlocker sizeBlocker(m_sizeField);
        m_sizeField->setValue(int(controller->currentTextSize()));
        const QSignalBlocker widthBlocker(m_strokeWidthField);
        m_strokeWidthField->setValue(int(controller->currentStrokeWidth()));
    }
    // setText does not emit editingFinished, so this fills the field without writing the text
    // back.
    m_textField->setText(controller->currentText());
    m_colorWell->setColor(controller->currentColor());
    m_strokeColorWell->setColor(controller->currentStrokeColor());
    // showFaces runs after showFamily and reads the face list the controller already holds for
    // that family.
    showFamily(controller->selectedFontFamily());
    showFaces();
    showAlpha();
    adjustSize();
}

// Selects the family in the list without firing activated. A stored family that is not installed
// is added at the top. An empty name that matches no item leaves nothing selected.
void TextWatermarkPanel::showFamily(const QString &family)
{
    const QSignalBlocker blocker(m_familyButton);
    int index = m_familyButton->findText(family);
    if (index < 0 && !family.isEmpty()) {
        // A stored family that is not installed is still shown as chosen.
        m_familyButton->insertItem(0, family);
        index = 0;
    }
    m_familyButton->setCurrentIndex(index);
}

// Refills the face list from the controller's font members and reselects its index. An empty
// family disables the button.
void TextWatermarkPanel::showFaces()
{
    const QSignalBlocker blocker(m_faceButton);
    m_faceButton->clear();
    for (const FontManager::FontMember &member : m_controller->fontTypeArrayController())
        m_faceButton->addItem(member.typeFace);
    const qint64 index = m_controller->selectedFontTypeIndex();
    m_faceButton->setCurrentIndex(index >= 0 && index < m_faceButton->count() ? int(index) : -1);
    m_faceButton->setEnabled(m_faceButton->count() > 0);
}

// Moves the slider to the fill colour's alpha, e.g. 0.504 rounds to 50. An invalid colour leaves
// the slider where it is.
void TextWatermarkPanel::showAlpha()
{
    const QColor color = m_controller->currentColor();
    if (!color.isValid())
        return;
    const QSignalBlocker blocker(m_alphaSlider);
    m_alphaSlider->setValue(int(std::lround(color.alphaF() * 100.0)));
}
