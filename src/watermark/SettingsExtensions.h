#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include <optional>

// Setting keys of the watermark editor.
inline const QString RQImageWatermarkPosition = QStringLiteral("RQImageWatermarkPosition");
inline const QString RQTextWatermarkPosition = QStringLiteral("RQTextWatermarkPosition");
inline const QString RQTextColor = QStringLiteral("RQTextColor");
inline const QString RQStrokeColor = QStringLiteral("RQStrokeColor");

// The watermark editor's values in the settings store (Settings::standard()).
namespace SettingsExtensions {

// Stores the colour's archive (alpha included) under the key.
void setColor(const QColor &color, const QString &key);
// The colour archived under the key; none when the key holds no data or
// data that is not a colour's archive.
std::optional<QColor> colorForKey(const QString &key);

// Stores an anchored position in the "{x, y}" text form (a -0 keeps its sign).
void setPosition(QSizeF position, const QString &key);
// The anchored position stored under the key; a component that is not a
// finite number reads as 0.
QSizeF positionForKey(const QString &key);

} // namespace SettingsExtensions
