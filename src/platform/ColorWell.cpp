/*
 * A push button that paints its colour as a swatch and owns a colour dialog created on first use.
 * setColor changes the shown colour silently. pick is reached from the dialog's signals and also
 * emits colorChanged. activate records the colour at opening, so the dialog's rejected handler can
 * restore it through pick.
 */
#include "platform/ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

ColorWell::ColorWell(QWidget *parent)
    : QPushButton(parent)
    , m_color(Qt::gray)
{
    setMinimumSize(44, 24);
    connect(this, &QPushButton::clicked, this, &ColorWell::activate);
}

ColorWell::~ColorWell()
{
    // The dialog's parent is the top-level window, not this button, so the well deletes it itself.
    // If the window has already deleted it, the QPointer is null and this does nothing.
    delete m_dialog;
}

void ColorWell::setColor(const QColor &color)
{
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    update();
}

void ColorWell::pick(const QColor &color)
{
    // An equal colour emits nothing. The dialog's currentColorChanged and colorSelected for the
    // same final colour therefore emit only once.
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged(color);
}

void ColorWell::activate()
{
    if (!m_dialog) {
        m_dialog = new QColorDialog(window());
        m_dialog->setOption(QColorDialog::ShowAlphaChannel, true);
        m_dialog->setOption(QColorDialog::DontUseNativeDialog, true);
        m_dialog->setWindowTitle(tr("Colors"));
        connect(m_dialog, &QColorDialog::currentColorChanged, this, &ColorWell::pick);
        connect(m_dialog, &QColorDialog::colorSelected, this, &ColorWell::pick);
        // Cancelling goes through pick, so listeners are told the colour went back.
        connect(m_dialog, &QDialog::rejected, this, [this] { pick(m_colorBeforeDialog); });
    }
    m_colorBeforeDialog = m_color;
    m_dialog->setCurrentColor(m_color);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void ColorWell::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The text is cleared so only the button's bevel is drawn under the swatch.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // At the minimum size of 44×24, the swatch is 32×14.
    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    if (swatch.isEmpty())
        return;
    // A checkerboard under the colour shows its opacity.
    const int cell = 5;
    painter.save();
    painter.setClipRect(swatch);
    for (int y = swatch.top(), row = 0; y <= swatch.bottom(); y += cell, ++row) {
        for (int x = swatch.left(), col = 0; x <= swatch.right(); x += cell, ++col)
            painter.fillRect(QRect(x, y, cell, cell), (row + col) % 2 ? QColor(204, 204, 204) : Qt::white);
    }
    painter.fillRect(swatch, m_color);
    painter.restore();
    painter.setPen(QColor(0, 0, 0, 110));
    // The rectangle is shrunk by one so the one-pixel outline stays inside the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

QColorDialog *ColorWell::colorDialog() const
{
    return m_dialog;
}
