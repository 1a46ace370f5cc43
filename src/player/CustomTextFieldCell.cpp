/*
 * Lays out a line edit with an optional tool button at its right end. The button sits in the
 * frame's top-right 36 by 36 square, and a right text margin keeps the text out of that strip; the
 * layout is redone on each resize.
 */
#include "player/CustomTextFieldCell.h"

#include "platform/KeyboardAccess.h"

#include <QIcon>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

CustomTextFieldCell::CustomTextFieldCell(QWidget *parent, bool withButton)
    : QLineEdit(parent)
{
    if (withButton)
        m_button = new QToolButton(this);
    awakeFromNib();
}

QRectF CustomTextFieldCell::buttonFrame(const QRectF &cellFrame)
{
    // For a 200 by 24 frame at the origin this gives x 164, y 0, 36 by 36.
    return QRectF(cellFrame.x() + cellFrame.width() - ButtonSize, cellFrame.y(), ButtonSize, ButtonSize);
}

QRectF CustomTextFieldCell::textFrame(const QRectF &cellFrame)
{
    // The width never goes negative: a 20-wide frame gives a text width of 0.
    return QRectF(cellFrame.x(), cellFrame.y(), std::max(0.0, cellFrame.width() - ButtonSize), cellFrame.height());
}

void CustomTextFieldCell::awakeFromNib()
{
    if (m_button) {
        // A momentary, borderless button that shows its image only.
        m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_button->setAutoRaise(true);
        KeyboardAccess::makeKeyboardButton(m_button);
        m_button->setCursor(Qt::ArrowCursor);
        QIcon info = QIcon::fromTheme(QStringLiteral("dialog-information"));
        // Falls back from the theme icon to the bundled image, then to the style's information
        // icon.
        if (info.isNull())
            info = QIcon(QStringLiteral(":/player/info.svg"));
        if (info.isNull())
            info = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        m_button->setIcon(info);
        m_button->setIconSize(QSize(18, 18));
        m_button->setToolTip(tr("Info"));
    }
    drawInteriorWithFrame(QRectF(rect()));
}

void CustomTextFieldCell::drawInteriorWithFrame(const QRectF &cellFrame)
{
    if (m_button)
        m_button->setGeometry(buttonFrame(cellFrame).toRect());
    const QRectF text = textFrame(cellFrame);
    // The margin is the strip the text gives up: 36 in a wide field, or the whole width in a field
    // narrower than 36.
    setTextMargins(0, 0, int(cellFrame.width() - text.width()), 0);
}

void CustomTextFieldCell::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    drawInteriorWithFrame(QRectF(QPointF(0, 0), QSizeF(event->size())));
}
