#pragma once

#include "watermark/WatermarkOption.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>

class QAction;
class QWidget;
class CustomView;
class CustomImageView;
class CustomTextView;
class ImageProcessor;

// The watermark editor's controller: which kind of watermark is active, the
// placement views, the mapping of a watermark's position to video pixels and
// the rendering of the final watermark. The text and image halves live in
// WatermarkController+Text and WatermarkController+Image.
class WatermarkController : public QObject
{
    Q_OBJECT

public:
    explicit WatermarkController(QObject *parent = nullptr);
    ~WatermarkController() override;

    WatermarkOption option() const { return m_option; }

    // While true, a new output of the image filter chain reaches the image
    // view. Setting it redraws nothing.
    bool needsDisplay = true;

    // The image view while an image watermark is active, else the text view.
    CustomView *watermarkView() const;

    // Where a watermark of `size` lies in a frame of `videoSize`, from the
    // anchored position of watermarkView(): a view origin (y upward) in the
    // preview, or the top-left corner's distance from the frame's top-left
    // corner on export. Neither rounded nor clamped.
    QPointF calculateWatermarkPosition(QSizeF size, QSizeF videoSize, bool onExport) const;

    // Shows the view and panel of the active kind and hides the other kind's;
    // with no watermark it does nothing.
    void openWatermarkPanel();

    // Writes the image as a PNG to a fresh temporary file ("Renquil-<UUID>.png")
    // and returns its path; an empty path, and no file left, when the image is
    // null or the file cannot be created or written.
    static QString writeCGImageToFile(const QImage &image);
    // Writes the image as a PNG to a file created at `path`, which must not
    // exist yet (never through a link placed there); on failure nothing is
    // left at the path.
    static bool writePngFile(const QImage &image, const QString &path);

    // ---- outlets (set by MainInterface) ----
    QPointer<QAction> imageWindowMenuItem;
    QPointer<QAction> textWindowMenuItem;
    QPointer<QAction> textWatermarkMenuItem;
    ImageProcessor *imageProcessor = nullptr;
    QPointer<CustomImageView> imageView;
    QPointer<QWidget> imageWatermarkPanel;
    QPointer<CustomTextView> textView;
    QPointer<QWidget> textWatermarkPanel;

    // ---- the image layout ----
    // The factor by which the image was shrunk to fit the overlay at its last
    // layout (1 when it fitted); 0 before the first.
    double adjustRatio = 0.0;
    // The laid-out size before the filter chain's scale factor, whole points.
    double screenWidth = 0.0;
    double screenHeight = 0.0;

    // ---- the text ----
    QString selectedFontFamily() const { return m_selectedFontFamily; }
    qint64 selectedFontTypeIndex() const { return m_selectedFontTypeIndex; }
    QString currentText() const { return m_currentText; }
    QFont currentFont() const { return m_currentFont; }
    qint64 currentTextSize() const { return m_currentTextSize; }
    QColor currentColor() const { return m_currentColor; }
    QColor currentStrokeColor() const { return m_currentStrokeColor; }
    qint64 currentStrokeWidth() const { return m_currentStrokeWidth; }

protected:
    WatermarkOption m_option = WatermarkOptionNone;

    QString m_selectedFontFamily;
    qint64 m_selectedFontTypeIndex = 0;
    QString m_currentText;        // empty until a text watermark is first chosen
    QFont m_currentFont;
    qint64 m_currentTextSize = 24;
    QColor m_currentColor;        // invalid until set
    QColor m_currentStrokeColor;  // invalid until set
    qint64 m_currentStrokeWidth = 0;

private:
    static QString freshTemporaryPngPath();
};
