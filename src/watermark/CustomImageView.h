#pragma once

#include "platform/Image.h"
#include "watermark/CustomView.h"

#include <QImage>

// The placement view of an image watermark: shows the filter chain's latest
// output, resizes by its four corner handles, draws its resizing controls
// while highlighted and the image at the watermark's opacity otherwise. Its
// anchored position is kept in the settings under "RQImageWatermarkPosition".
class CustomImageView : public CustomView
{
    Q_OBJECT

public:
    explicit CustomImageView(QWidget *overlay = nullptr);
    ~CustomImageView() override;

    // The pixel size of the chosen image file.
    QSizeF originalImageSize() const { return m_originalImageSize; }
    void setOriginalImageSize(QSizeF size) { m_originalImageSize = size; }

    QImage imageRep() const { return m_imageRep; }
    // Shows a new bitmap: the view takes its size (growing or shrinking from
    // its bottom-left corner), stays inside the overlay and sets imageSize
    // from its ratio. The bitmap already held (the same pixel data) changes
    // nothing.
    void setImageRep(const QImage &bitmap);

    // What the view shows: an image of the bitmap, at the view's size.
    const Image &watermark() const { return m_watermark; }

    void setImagePos(QSizeF position) override;
    void resizeImage() override;
    QSizeF watermarkSize() const override { return m_watermark.size(); }

protected:
    void drawRect(QPainter &painter) override;

private:
    QSizeF m_originalImageSize{0.0, 0.0};
    QImage m_imageRep;
    Image m_watermark;
};
