#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>

class QPainter;
class QRectF;

// One representation of an Image: either a bitmap, or a deferred rendering
// whose pixels are made the first time someone asks for them (and then kept,
// shared by every copy of the representation).
class ImageRep
{
public:
    ImageRep() = default;

    static ImageRep bitmap(const QImage &pixels);
    static ImageRep deferred(QSize pixelSize, std::function<QImage()> render);

    bool isBitmap() const { return !m_deferred; }
    bool isNull() const { return !m_deferred && m_bitmap.isNull(); }
    // The pixel size: the bitmap's, or the size the deferred rendering
    // announced.
    QSize pixelSize() const;
    // The pixels; renders a deferred representation once.
    QImage pixels() const;

private:
    struct Deferred {
        QSize pixelSize;
        std::function<QImage()> render;
        bool made = false;
        QImage pixels;
    };
    QImage m_bitmap;
    std::shared_ptr<Deferred> m_deferred;
};

// An image with a size in points and an ordered list of representations.
// Copies share their representations.
class Image
{
public:
    Image() = default;
    explicit Image(QSizeF size)
        : m_size(size)
    {
    }

    // An image of the bitmap's device-independent size with the bitmap as its
    // only representation; a null bitmap gives a null image.
    static Image fromBitmap(const QImage &bitmap);

    // Null: no representation to draw.
    bool isNull() const { return m_representations.isEmpty(); }

    QSizeF size() const { return m_size; }
    void setSize(QSizeF size) { m_size = size; }

    const QList<ImageRep> &representations() const { return m_representations; }
    void addRepresentation(const ImageRep &rep) { m_representations.append(rep); }

    // Draws the first representation stretched to `target` (painter
    // coordinates) at the given opacity, with the painter's composition mode.
    void drawInRect(QPainter &painter, const QRectF &target, double opacity = 1.0) const;

private:
    QSizeF m_size;
    QList<ImageRep> m_representations;
};
