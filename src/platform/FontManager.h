#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// The installed font families and their faces ("members"), over Qt's font
// database.
namespace FontManager {

// One face of a family.
struct FontMember {
    QString fontName; // the full name, "<family> <face>"
    QString typeFace; // the face's name within the family, such as "Bold"
    QString family;   // the family it belongs to
    bool operator==(const FontMember &) const = default;
};

// The families that can be chosen, sorted.
QStringList availableFontFamilies();

// The faces of an installed family: the family's standard face first (the one
// a plain font of the family resolves to), then the upright faces by weight,
// then the slanted ones by weight. Empty for a family that is not installed.
QList<FontMember> availableMembersOfFontFamily(const QString &family);

// The face at the given size in points (a point counts as a pixel when the
// text is drawn). A size that is not a positive finite number gives size 1.
QFont fontWithMember(const FontMember &member, double pointSize);

// The same font at another size.
QFont fontWithSize(const QFont &font, double pointSize);

} // namespace FontManager
