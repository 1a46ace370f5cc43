/*
 * Thin wrappers over the standard settings store: colours go in as archives and come back
 * optional, and positions go in as "{x, y}" text.
 */
#include "watermark/SettingsExtensions.h"

#include "platform/ColorArchive.h"
#include "platform/Settings.h"
#include "platform/SizeText.h"
#include "watermark/PlacementGeometry.h"

namespace SettingsExtensions {

void setColor(const QColor &color, const QString &key)
{
    Settings::standard().setObject(ColorArchive::archive(color), key);
}

std::optional<QColor> colorForKey(const QString &key)
{
    return ColorArchive::unarchive(Settings::standard().dataForKey(key));
}

void setPosition(QSizeF position, const QString &key)
{
    Settings::standard().setString(SizeText::stringFromSize(position), key);
}

QSizeF positionForKey(const QString &key)
{
    // Whatever the parsed text holds, usablePosition turns a non-finite component into 0.
    return PlacementGeometry::usablePosition(SizeText::sizeFromString(Settings::standard().stringForKey(key)));
}

} // namespace SettingsExtensions
