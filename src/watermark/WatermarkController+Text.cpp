// The text half of the watermark controller: the text panel's settings, the
// styled text in the text view, and the text rendered for each exported item.

#include "watermark/WatermarkController.h"

#include "platform/ColorArchive.h"
#include "platform/ColorWell.h"
#include "platform/Settings.h"
#include "platform/StyledText.h"
#include "watermark/CustomTextView.h"
#include "watermark/SettingsExtensions.h"
#include "watermark/StyledTextExtensions.h"

#include <cmath>

namespace {

// Keys for the stored text and family. Only this file uses them, unlike the colour keys shared
// through SettingsExtensions.
const QString RQTextField = QStringLiteral("RQTextField");
const QString RQTextFontFamily = QStringLiteral("RQTextFontFamily");

// The colour stored under the key; data that is not a colour falls back to
// the registered default, then to `fallback`.
QColor storedColor(const QString &key, const QColor &fallback)
{
    // The lookup order is the user's stored archive, then the registered default read as an
    // archive too, then the caller's fallback.
    if (const std::optional<QColor> color = SettingsExtensions::colorForKey(key))
        return *color;
    const QByteArray registered = Settings::standard().registeredDefault(key).toByteArray();
    if (const std::optional<QColor> color = ColorArchive::unarchive(registered))
        return *color;
    return fallback;
}

bool usableRatio(double ratio)
{
    return std::isfinite(ratio) && ratio > 0.0;
}

} // namespace

// Returns the index of the last face named exactly "Regular", else 0. For ["Light", "Regular",
// "Bold"] it gives 1. An empty list also gives 0, which setSelectedFontTypeIndex then treats as
// out of range.
qint64 WatermarkController::regularFaceIndex(const QStringList &typeFaces)
{
    qint64 index = 0;
    for (qsizetype i = 0; i < typeFaces.size(); ++i) {
        if (typeFaces.at(i) == QLatin1String("Regular"))
            index = i;
    }
    return index;
}

QFont WatermarkController::fallbackFont() const
{
    // Uses the registered default family, not the stored one. With no members it returns that
    // family, or a default QFont when the name is empty, at the current size. Otherwise it returns
    // the Regular member.
    const QString family = Settings::standard().registeredDefault(RQTextFontFamily).toString();
    const QList<FontManager::FontMember> members = FontManager::availableMembersOfFontFamily(family);
    const double size = double(m_currentTextSize);
    if (members.isEmpty())
        return FontManager::fontWithSize(family.isEmpty() ? QFont() : QFont(family), size);
    QStringList faces;
    for (const FontManager::FontMember &member : members)
        faces << member.typeFace;
    return FontManager::fontWithMember(members.at(regularFaceIndex(faces)), size);
}

// Switches the controller to the text option and fills text and colours only when they have not
// been loaded yet. It then reselects the stored family, which also resets the face and the font,
// and finally places the view.
void WatermarkController::setInitialTextView()
{
    m_option = WatermarkOptionText;
    Settings &settings = Settings::standard();
    // A flag rather than an empty check, so a stored empty text counts as loaded and is not read
    // again.
    if (!m_hasCurrentText) {
        m_currentText = settings.stringForKey(RQTextField);
        m_hasCurrentText = true;
        Q_EMIT currentTextChanged(m_currentText);
    }
    // An invalid colour means not loaded yet. The defaults are a mid-grey fill and an opaque black
    // outline.
    if (!m_currentColor.isValid()) {
        m_currentColor = storedColor(RQTextColor, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
        if (colorWell)
            colorWell->setColor(m_currentColor);
        Q_EMIT currentColorChanged(m_currentColor);
    }
    if (!m_currentStrokeColor.isValid()) {
        m_currentStrokeColor = storedColor(RQStrokeColor, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f));
        if (strokeColorWell)
            strokeColorWell->setColor(m_currentStrokeColor);
        Q_EMIT currentStrokeColorChanged(m_currentStrokeColor);
    }
    // This also writes the family back to the settings and resets the face to Regular, so a face
    // chosen earlier is not kept here.
    setSelectedFontFamily(settings.stringForKey(RQTextFontFamily));
    updateTextView();
}

void WatermarkController::updateTextView()
{
    CustomTextView *view = textView;
    if (!view)
        return;
    // Places the frame at the origin its anchored position gives for its current size, then
    // records that frame as the current rect.
    const QSizeF window = view->windowSize();
    const CustomView::Rect frame = view->frame();
    const QPointF origin = calculateWatermarkPosition(frame.size(), window, false);
    view->setFrameOrigin(origin);
    // The frame is read again after setFrameOrigin so that the recorded rect holds the new origin.
    view->setCurrentRect(view->frame());
}

void WatermarkController::setSelectedFontFamily(const QString &family)
{
    m_selectedFontFamily = family;
    // The members are replaced before fontTypesChanged is emitted, so the panel's showFaces reads
    // the new family's list.
    m_fontTypes = FontManager::availableMembersOfFontFamily(family);
    QStringList faces;
    for (const FontManager::FontMember &member : std::as_const(m_fontTypes))
        faces << member.typeFace;
    Q_EMIT fontTypesChanged();
    Q_EMIT selectedFontFamilyChanged(m_selectedFontFamily);
    Settings::standard().setString(family, RQTextFontFamily);
    setSelectedFontTypeIndex(regularFaceIndex(faces));
}

void WatermarkController::setSelectedFontTypeIndex(qint64 index)
{
    // The index is stored and announced even when it is out of range. A stored out-of-range index,
    // including one for an empty family, renders with fallbackFont.
    m_selectedFontTypeIndex = index;
    Q_EMIT selectedFontTypeIndexChanged(index);
    if (index >= 0 && index < m_fontTypes.size())
        setCurrentFont(FontManager::fontWithMember(m_fontTypes.at(qsizetype(index)), double(m_currentTextSize)));
    else
        setCurrentFont(fallbackFont());
}

void WatermarkController::setCurrentTextSize(qint64 size)
{
    // Sizes below 1 are ignored; the panel itself never sends less than 4.
    if (size < 1)
        return;
    m_currentTextSize = size;
    Q_EMIT currentTextSizeChanged(size);
    // Keeps the current face and changes only its size.
    setCurrentFont(FontManager::fontWithSize(m_currentFont, double(size)));
}

void WatermarkController::setCurrentFont(const QFont &font)
{
    m_currentFont = font;
    updateResultText();
}

void WatermarkController::setCurrentColor(const QColor &color)
{
    // An invalid colour is ignored, so a valid colour, once set, is never cleared here.
    if (!color.isValid())
        return;
    m_currentColor = color;
    SettingsExtensions::setColor(color, RQTextColor);
    if (colorWell)
        colorWell->setColor(color);
    Q_EMIT currentColorChanged(color);
    updateResultText();
}

void WatermarkController::setCurrentStrokeColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_currentStrokeColor = color;
    SettingsExtensions::setColor(color, RQStrokeColor);
    if (strokeColorWell)
        strokeColorWell->setColor(color);
    Q_EMIT currentStrokeColorChanged(color);
    updateResultText();
}

void WatermarkController::setCurrentStrokeWidth(qint64 width)
{
    m_currentStrokeWidth = width;
    Q_EMIT currentStrokeWidthChanged(width);
    updateResultText();
}

void WatermarkController::setInputText(const QString &text)
{
    // The equality check applies only once text is loaded, so a first empty text is still stored
    // and announced.
    if (m_hasCurrentText && text == m_currentText)
        return;
    m_currentText = text;
    m_hasCurrentText = true;
    Settings::standard().setString(text, RQTextField);
    Q_EMIT currentTextChanged(text);
    updateResultText();
}

void WatermarkController::setTextAlpha(double alpha)
{
    if (!std::isfinite(alpha))
        return;
    // Both colours get the same alpha, e.g. 0.4. Each goes through its setter, so it is stored,
    // announced and re-rendered, which means two renders per call.
    const float a = float(std::clamp(alpha, 0.0, 1.0));
    if (m_currentColor.isValid()) {
        QColor color = m_currentColor;
        color.setAlphaF(a);
        setCurrentColor(color);
    }
    if (m_currentStrokeColor.isValid()) {
        QColor color = m_currentStrokeColor;
        color.setAlphaF(a);
        setCurrentStrokeColor(color);
    }
}

StyledText WatermarkController::resultText(double ratio) const
{
    // At a ratio other than 1 the point size is rescaled from the stored size, e.g. 24 at a ratio
    // of 2 gives 48. The stroke width goes to StyledText negated.
    const QFont font = ratio == 1.0 ? m_currentFont
                                    : FontManager::fontWithSize(m_currentFont, double(m_currentTextSize) * ratio);
    return StyledText(m_currentText, font, m_currentColor, -float(m_currentStrokeWidth), m_currentStrokeColor);
}

void WatermarkController::updateResultText()
{
    CustomTextView *view = textView;
    if (!view)
        return;
    // resultText() is called here with no ratio, so the preview uses the font as it stands.
    view->setText(resultText());
    // A text of a new size is placed again from its anchored position, so it
    // grows away from the edge it is anchored to, where the export puts it.
    updateTextView();
}

// Renders the text at the video's ratio and writes it to a file. It returns the path, or an empty
// string with the reason in failure.
QString WatermarkController::retrieveFinalText(double ratio, QString *failure)
{
    const auto fail = [failure](const QString &reason) {
        if (failure)
            *failure = reason;
        return QString();
    };
    if (!usableRatio(ratio))
        return fail(tr("The file has no video picture to place the watermark on."));

    const StyledText text = resultText(ratio);
    QSizeF size = text.size();
    if (CustomTextView *view = textView) {
        // The view may adjust the size it is given, and the size read back is the one rendered and
        // used to place the mark on export.
        view->setImageSize(size);
        size = view->imageSize();
    }
    const QImage image = StyledTextExtensions::CGImageWithSize(text, size);
    // A null image comes from a side that truncates to zero, as an empty text gives, or from a
    // bitmap that cannot be made.
    if (image.isNull())
        return fail(m_currentText.isEmpty() ? tr("The watermark text is empty.")
                                            : tr("The watermark text could not be rendered at this size."));
    QString reason;
    const QString path = writeCGImageToFile(image, &reason);
    if (path.isEmpty())
        return fail(reason);
    return path;
}
