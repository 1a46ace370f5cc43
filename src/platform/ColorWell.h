#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>

class QColorDialog;

// A colour well: a button that shows a colour (over a checkerboard, so its
// opacity shows) and, when clicked, opens a colour dialog with an opacity
// control. The colour follows the dialog while the user picks; cancelling
// the dialog brings back the colour it opened with.
class ColorWell : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged USER true)

public:
    explicit ColorWell(QWidget *parent = nullptr);
    ~ColorWell() override;

    QColor color() const { return m_color; }
    // Shows the colour; emits nothing.
    void setColor(const QColor &color);

    // Opens the colour dialog (window-modal to nothing: the rest of the
    // application stays usable while it is open).
    void activate();
    QColorDialog *colorDialog() const;

Q_SIGNALS:
    // The user picked a colour.
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(const QColor &color);

    QColor m_color;
    QColor m_colorBeforeDialog;
    QPointer<QColorDialog> m_dialog;
};
