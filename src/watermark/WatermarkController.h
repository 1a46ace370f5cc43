#pragma once

#include "platform/FontManager.h"
#include "watermark/WatermarkOption.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <optional>

class QAction;
class QSlider;
class QWidget;
class Image;
class CustomView;
class CustomImageView;
class CustomTextView;
class ImageProcessor;
class ColorWell;
class StyledText;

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

    // Writes the image (a QImage, whatever its format) as a PNG to a fresh
    // file "Renquil-<UUID>.png" in the application's private temporary folder
    // and returns its path; an empty path, and no file left, when the image
    // is null or the file cannot be created or written (error then says
    // where and why, in the system's words).
    static QString writeCGImageToFile(const QImage &image, QString *error = nullptr);
    // Writes the image as a PNG to a file created at `path`, which must not
    // exist yet (never through a link placed there); on failure nothing is
    // left at the path, and error holds the system's reason.
    static bool writePngFile(const QImage &image, const QString &path, QString *error = nullptr);

    // ---- the actions, widgets and filter chain it works with (set by MainInterface) ----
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

    // ---- the text half (WatermarkController+Text) ----
    // The faces of the selected family, in the font manager's order; the
    // text panel's face pop-up lists their typeFace.
    const QList<FontManager::FontMember> &fontTypeArrayController() const { return m_fontTypes; }
    QPointer<ColorWell> colorWell;
    QPointer<ColorWell> strokeColorWell;

    // Switches to the text watermark: text and colours from the settings while
    // the run has none yet, the family from the settings every time (so the
    // face is chosen anew), then places the text view.
    void setInitialTextView();
    // Places the text view at its anchored position in the overlay.
    void updateTextView();
    // The face a family starts with: the last named exactly "Regular"
    // (letter case counts), else the first.
    static qint64 regularFaceIndex(const QStringList &typeFaces);
    // Sets the family and lists its faces; selects its last face named exactly
    // "Regular", else its first. A family without faces keeps an empty list
    // and the text takes the default family's regular face.
    void setSelectedFontFamily(const QString &family);
    // Selects a face of the list at the current size; an index outside the
    // list takes the default family's regular face.
    void setSelectedFontTypeIndex(qint64 index);
    // The same face at the new size; a size below 1 is ignored.
    void setCurrentTextSize(qint64 size);
    void setCurrentFont(const QFont &font);
    // Each stores the colour under "RQTextColor" / "RQStrokeColor" and
    // updates the preview. An invalid colour is ignored.
    void setCurrentColor(const QColor &color);
    void setCurrentStrokeColor(const QColor &color);
    void setCurrentStrokeWidth(qint64 width);
    // The text field's action: a changed text is kept, stored under
    // "RQTextField" and shown; the same text again does nothing.
    void setInputText(const QString &text);
    // The opacity slider's action: both colours take the alpha (0 to 1).
    void setTextAlpha(double alpha);
    // Rebuilds the styled text and hands it to the text view.
    void updateResultText();
    // The styled text as the preview shows it, or at the font size times
    // `ratio` for an exported item.
    StyledText resultText(double ratio = 1.0) const;
    // Renders the text for an item of the given ratio (video pixels per
    // preview point) into a fresh temporary PNG and returns its path; the text
    // view's imageSize becomes the rendered size. The preview is not touched.
    // An empty path, with the reason in `failure`, when the ratio is not a
    // finite positive number (the text view's imageSize then stays), when the
    // text renders to nothing, or when the PNG cannot be written.
    QString retrieveFinalText(double ratio, QString *failure = nullptr);

    // ---- the image half (WatermarkController+Image) ----
    QPointer<QSlider> alphaSlider; // the image panel's opacity slider, 0 to 100

    // The set-up that MainInterface calls once it has built the windows and
    // set the pointers above: connects the image half, so that the filter
    // chain's output reaches the image view while needsDisplay is true, and
    // a resize of the image view sets the chain's scale factor.
    void awakeFromNib();

    // The layout of an image of `originalSize` pixels for an item of `ratio`
    // video pixels per preview point in an overlay of `window` points: shrunk
    // to 0.9 of the tighter fit when it is larger than the overlay (strictly),
    // rounded to whole points (halves away from zero). None for a ratio or
    // size that is not finite and positive, an overlay without area, or a
    // layout that rounds to nothing.
    struct ImageLayout {
        double adjustRatio = 1.0;
        double screenWidth = 0.0;
        double screenHeight = 0.0;
    };
    static std::optional<ImageLayout> imageLayout(QSizeF originalSize, double ratio, QSizeF window);
    // The size an image shrunk by adjustRatio is pre-scaled to for export:
    // one pixel less than the rounded product on each axis.
    static QSizeF exportPreScaleSize(QSizeF originalSize, double adjustRatio);

    // Switches to the image watermark and lays the image file out for an item
    // of `ratio`, at one image pixel on one video pixel times the fit and the
    // chain's scale factor, at the image view's anchored position. Refused
    // (false, nothing changes) when the file does not decode or imageLayout()
    // gives none.
    bool setInitialImageView(const QString &path, double ratio);
    // Renders the image at export size through the chain, at the image view's
    // opacity, into a fresh temporary PNG and returns its path; the image
    // view's imageSize becomes the PNG's pixel size. An empty path,
    // with the reason in `failure`, when the file no longer decodes, when the
    // image was never laid out, or when nothing could be rendered or written.
    QString retrieveFinalImage(const QString &path, QString *failure = nullptr);
    void setInputImage(const Image &image);
    // The chain's output into the image view.
    void updateResultImage();
    void watermarkDidResize(CustomView *view);
    // The opacity slider's action (0 to 1).
    void setImageAlpha(double alpha);
    // The image panel's restore button: full opacity, filters at their defaults
    // (the scale and its factor stay).
    void restoreDefaults();

Q_SIGNALS:
    // The text half's state changed; the text panel follows.
    void fontTypesChanged();
    void selectedFontFamilyChanged(const QString &family);
    void selectedFontTypeIndexChanged(qint64 index);
    void currentTextChanged(const QString &text);
    void currentTextSizeChanged(qint64 size);
    void currentColorChanged(const QColor &color);
    void currentStrokeColorChanged(const QColor &color);
    void currentStrokeWidthChanged(qint64 width);

public:

protected:
    WatermarkOption m_option = WatermarkOptionNone;

    QString m_selectedFontFamily;
    qint64 m_selectedFontTypeIndex = 0;
    QString m_currentText;        // empty until a text watermark is first chosen
    bool m_hasCurrentText = false; // set once currentText was taken (an empty text counts)
    QFont m_currentFont;
    qint64 m_currentTextSize = 24;
    QColor m_currentColor;        // invalid until set
    QColor m_currentStrokeColor;  // invalid until set
    qint64 m_currentStrokeWidth = 0;

    QList<FontManager::FontMember> m_fontTypes;

private:
    static QString freshTemporaryPngPath(QString *error);
    // The default family's regular face at the current text size.
    QFont fallbackFont() const;
    // The filter chain's new output reaches the view while needsDisplay.
    void outputCIImageDidChange();
};
