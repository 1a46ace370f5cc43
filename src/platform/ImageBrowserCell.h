#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>

class ThumbnailCache;

// How the image browser draws one item: the thumbnail (or a placeholder until
// it is made) fitted into a 4:3 box, optionally outlined, with the title below
// it. Selected items get a soft frame and their title a highlight.
class ImageBrowserCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The browser's cell style bits.
    enum StyleMask { StyleNone = 0, StyleShadowed = 1, StyleOutlined = 2, StyleTitled = 4, StyleSubtitled = 8 };

    static constexpr int Margin = 8;

    explicit ImageBrowserCell(ThumbnailCache *cache, QObject *parent = nullptr);

    int styleMask = StyleOutlined | StyleTitled;
    QFont titleFont;
    QColor titleColor = Qt::black;
    QFont highlightedTitleFont;
    QColor highlightedTitleColor = Qt::white;
    Qt::Alignment titleAlignment = Qt::AlignHCenter;
    Qt::TextElideMode titleElideMode = Qt::ElideRight;
    QColor highlightColor = QColor(56, 117, 215);

    // The side of the thumbnail box in pixels (its width; the height is 3/4 of it).
    int thumbnailSide() const { return m_thumbnailSide; }
    void setThumbnailSide(int side);

    QSize cellSize() const;
    QRect imageFrame(const QRect &cell) const;
    QRect titleFrame(const QRect &cell) const;
    // Where an image of the given size is drawn inside the box: fitted, centred.
    static QRect fittedRect(const QSize &image, const QRect &box);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The picture shown until a thumbnail is made, and for files that have none.
    static QImage placeholderImage();

private:
    int titleHeight() const;

    ThumbnailCache *m_cache;
    int m_thumbnailSide = 240;
};
