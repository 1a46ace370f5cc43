#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QRectF>

#include <QToolButton>

// A text field with an information button at its right end: the button is a
// 36 by 36 square flush with the field's right edge and top, and the text
// takes the rest of the width.
class CustomTextFieldCell : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int ButtonSize = 36;

    // withButton: false for a plain field (the text still keeps clear of the
    // button's place).
    explicit CustomTextFieldCell(QWidget *parent = nullptr, bool withButton = true);

    QToolButton *button() const { return m_button; }

    // Where the button and the text go inside a frame.
    static QRectF buttonFrame(const QRectF &cellFrame);
    static QRectF textFrame(const QRectF &cellFrame);

    // Configures the button and places it; the constructor ends with it.
    void awakeFromNib();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawInteriorWithFrame(const QRectF &cellFrame);

    QPointer<QToolButton> m_button;
};
