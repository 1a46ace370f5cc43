/*
 * Lays out and paints one image-browser item. cellSize() derives the cell from the thumbnail side
 * (a box 3/4 as high as it is wide, plus margins) and the title height. imageFrame() and
 * titleFrame() place the box and the title strip inside the rect Qt gives. paint() draws, in this
 * order, the selection frame, the cached thumbnail or the placeholder fitted into the box, the
 * optional outline and the elided title. The view sets the public style fields and the thumbnail
 * side, then reads cellSize() for its grid, so a change to any of them is followed by a new grid
 * size.
 */
#include "platform/ImageBrowserCell.h"

#include "platform/ImageBrowserItem.h"
#include "platform/ThumbnailCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ImageBrowserCell::ImageBrowserCell(ThumbnailCache *cache, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cache(cache)
{
    // The highlighted font starts as a bold copy of the 12-pixel title font; either font can be
    // replaced later through the public fields.
    titleFont.setPixelSize(12);
    highlightedTitleFont = titleFont;
    highlightedTitleFont.setBold(true);
}

void ImageBrowserCell::setThumbnailSide(int side)
{
    // Sides below 16 are raised to 16, so the box is never smaller than 16 x 12.
    m_thumbnailSide = std::max(16, side);
}

int ImageBrowserCell::titleHeight() const
{
    if (!(styleMask & StyleTitled))
        return 0;
    // Using the taller of the two fonts keeps the cell the same height whether or not the item is
    // selected, and 6 pixels pad it: font heights 15 and 16 give 22.
    const int height = std::max(QFontMetrics(titleFont).height(), QFontMetrics(highlightedTitleFont).height());
    return height + 6;
}

QSize ImageBrowserCell::cellSize() const
{
    // With the default side of 240 the cell is 256 wide and 180 + 16 + titleHeight() high, which
    // is 196 when untitled.
    return QSize(m_thumbnailSide + 2 * Margin, m_thumbnailSide * 3 / 4 + 2 * Margin + titleHeight());
}

QRect ImageBrowserCell::imageFrame(const QRect &cell) const
{
    const QSize size = cellSize();
    // The box is centred horizontally when the cell is wider than cellSize() and sits Margin below
    // the cell's top.
    const QRect box(cell.x() + (cell.width() - size.width()) / 2 + Margin, cell.y() + Margin, m_thumbnailSide,
                    m_thumbnailSide * 3 / 4);
    return box;
}

QRect ImageBrowserCell::titleFrame(const QRect &cell) const
{
    const QRect image = imageFrame(cell);
    // The strip starts Margin/2 below the box, spans the cell's width less 3 pixels on each side,
    // and is 2 pixels shorter than titleHeight().
    return QRect(cell.x() + 3, image.bottom() + 1 + Margin / 2, cell.width() - 6, titleHeight() - 2);
}

QRect ImageBrowserCell::fittedRect(const QSize &image, const QRect &box)
{
    // An empty image or box gives an empty rect at the box's corner, which draws nothing.
    if (image.isEmpty() || box.isEmpty())
        return QRect(box.topLeft(), QSize(0, 0));
    const QSize fitted = image.scaled(box.size(), Qt::KeepAspectRatio);
    // Example: 1920 x 1080 in a 240 x 180 box scales to 240 x 135 and is moved down by (180 - 135)
    // / 2 = 22 pixels; both sides are kept at least 1.
    return QRect(box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2,
                 std::max(1, fitted.width()), std::max(1, fitted.height()));
}

QImage ImageBrowserCell::placeholderImage()
{
    // Loaded from the resources once, on first use; every later call returns that same image.
    static const QImage image(QStringLiteral(":/queue/placeholder.png"));
    return image;
}

QSize ImageBrowserCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return cellSize();
}

void ImageBrowserCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);

    const bool selected = option.state & QStyle::State_Selected;
    const QRect cell = option.rect;
    const QRect box = imageFrame(cell);

    if (selected) {
        QColor frame = highlightColor;
        frame.setAlpha(60);
        painter->setPen(QPen(highlightColor.darker(110), 1.5));
        painter->setBrush(frame);
        painter->drawRoundedRect(QRectF(box).adjusted(-5, -5, 5, 5), 6, 6);
    }

    const QString path = index.data(ImageBrowserItem::PathRole).toString();
    // When there is no cache, or the cache has nothing for this path, the placeholder is drawn
    // instead.
    QImage picture = m_cache ? m_cache->thumbnail(path, true) : QImage();
    const bool isThumbnail = !picture.isNull();
    if (!isThumbnail)
        picture = placeholderImage();
    if (!picture.isNull()) {
        QSize size = picture.size();
        if (!isThumbnail)
            size = size.boundedTo(box.size()); // the placeholder is never enlarged
        // Thumbnails are scaled up or down to fill the box, but the placeholder is only scaled
        // down: a 300 x 100 placeholder in a 240 x 180 box is bounded to 240 x 100 and then
        // centred.
        const QRect target = fittedRect(size, box);
        painter->drawImage(target, picture);
        // Only real thumbnails get the outline. It is drawn half a pixel outside the image so it
        // doesn't cover the image's edge pixels.
        if ((styleMask & StyleOutlined) && isThumbnail) {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(QColor(0, 0, 0, 90), 1));
            painter->drawRect(QRectF(target).adjusted(-0.5, -0.5, 0.5, 0.5));
        }
    }

    if (styleMask & StyleTitled) {
        const QString title = index.data(ImageBrowserItem::TitleRole).toString();
        const QFont &font = selected ? highlightedTitleFont : titleFont;
        const QFontMetrics metrics(font);
        const QRect frame = titleFrame(cell);
        // Eliding to 12 pixels less than the strip leaves room for the padding of the highlight
        // pill.
        const QString shown = metrics.elidedText(title, titleElideMode, frame.width() - 12);
        if (selected) {
            // The pill hugs the text: it is the text's advance plus 14 pixels, never wider than
            // the strip, and a radius of half its height gives it fully rounded ends.
            const int width = std::min(frame.width(), metrics.horizontalAdvance(shown) + 14);
            QRect pill(0, 0, width, frame.height());
            pill.moveCenter(frame.center());
            painter->setPen(Qt::NoPen);
            painter->setBrush(highlightColor);
            painter->drawRoundedRect(QRectF(pill), pill.height() / 2.0, pill.height() / 2.0);
        }
        painter->setFont(font);
        painter->setPen(selected ? highlightedTitleColor : titleColor);
        painter->drawText(frame, int(titleAlignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    }
    painter->restore();
}
