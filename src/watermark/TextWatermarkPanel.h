#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class ColorWell;
class WatermarkController;

// The text watermark's panel: the text, the font family and face, the size,
// the fill and outline colours, the outline width and the opacity. Each
// control drives the controller's setter; the controls follow the
// controller's state.
class TextWatermarkPanel : public QWidget
{
    Q_OBJECT

public:
    TextWatermarkPanel(WatermarkController *controller, QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_textField; }
    QComboBox *familyButton() const { return m_familyButton; }
    QComboBox *faceButton() const { return m_faceButton; }
    QSpinBox *sizeField() const { return m_sizeField; }
    ColorWell *colorWell() const { return m_colorWell; }
    ColorWell *strokeColorWell() const { return m_strokeColorWell; }
    QSpinBox *strokeWidthField() const { return m_strokeWidthField; }
    QSlider *alphaSlider() const { return m_alphaSlider; }

private:
    void showFamily(const QString &family);
    void showFaces();
    void showAlpha();

    QPointer<WatermarkController> m_controller;
    QLineEdit *m_textField = nullptr;
    QComboBox *m_familyButton = nullptr;
    QComboBox *m_faceButton = nullptr;
    QSpinBox *m_sizeField = nullptr;
    ColorWell *m_colorWell = nullptr;
    ColorWell *m_strokeColorWell = nullptr;
    QSpinBox *m_strokeWidthField = nullptr;
    QSlider *m_alphaSlider = nullptr;
};
