/*
 * Lists the installed font families and orders each family's faces, all over QFontDatabase, and
 * builds QFonts for a face or a new size. Faces are sorted by a tuple key: standard face first,
 * then upright before slanted, then weight, then lower-cased name.
 */
#include "platform/FontManager.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace FontManager {

namespace {

// A face counts as slanted when the database reports it italic, or when its style name contains
// "Italic" or "Oblique" in any case, which also catches faces the database does not flag.
bool isSlanted(const QString &family, const QString &style)
{
    return QFontDatabase::italic(family, style) || style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
}

double usableSize(double pointSize)
{
    return std::isfinite(pointSize) && pointSize > 0.0 ? pointSize : 1.0;
}

} // namespace

QStringList availableFontFamilies()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        // Private families and families with no styles are dropped, so every listed family yields
        // at least one face from availableMembersOfFontFamily.
        if (!QFontDatabase::isPrivateFamily(family) && !QFontDatabase::styles(family).isEmpty())
            families << family;
    }
    families.sort(Qt::CaseInsensitive);
    return families;
}

QList<FontMember> availableMembersOfFontFamily(const QString &family)
{
    if (family.isEmpty() || !QFontDatabase::families().contains(family))
        return {};
    QStringList styles = QFontDatabase::styles(family);
    if (styles.isEmpty())
        return {};

    // The standard face is the style name Qt resolves a plain QFont of the family to.
    const QString standard = QFontInfo(QFont(family)).styleName();
    std::sort(styles.begin(), styles.end(), [&](const QString &a, const QString &b) {
        const auto key = [&](const QString &style) {
            // Tuples compare left to right and false sorts before true: the standard face first,
            // then upright before slanted, then lighter weights first, with the lower-cased name
            // breaking ties.
            return std::make_tuple(style != standard, isSlanted(family, style), QFontDatabase::weight(family, style),
                                   style.toLower());
        };
        return key(a) < key(b);
    });

    QList<FontMember> members;
    members.reserve(styles.size());
    // Each full name is the family, a space and the style, for example "Serif" and "Bold" give
    // "Serif Bold".
    for (const QString &style : std::as_const(styles))
        members.append(FontMember{family + QLatin1Char(' ') + style, style, family});
    return members;
}

QFont fontWithMember(const FontMember &member, double pointSize)
{
    QFont font(member.family);
    // An empty face leaves the style name unset, so Qt picks the face from the family alone.
    if (!member.typeFace.isEmpty())
        font.setStyleName(member.typeFace);
    font.setPointSizeF(usableSize(pointSize));
    return font;
}

QFont fontWithSize(const QFont &font, double pointSize)
{
    QFont sized(font);
    sized.setPointSizeF(usableSize(pointSize));
    return sized;
}

} // namespace FontManager
