#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The player's bundled images ("play", "volume2", "volumeKnobOn", ...), drawn
// at their own size in points, sharp on the screen's pixel ratio.
namespace PlayerArtwork {

// The image of that name; a null pixmap for a name that is not bundled.
QPixmap imageNamed(const QString &name);
QIcon iconNamed(const QString &name);
// A two-state icon: off while unchecked, on while checked.
QIcon iconNamed(const QString &off, const QString &on);

} // namespace PlayerArtwork
