/*
 * Splits slash-separated paths into folder, name, base name and extension with plain string
 * searches, never touching the disk. Each function first drops trailing slashes, so "a/b/" is
 * treated as "a/b".
 */
#include "core/PathExtensions.h"

namespace PathExtensions {

QString lastPathComponent(const QString &path)
{
    QString p = path;
    // The size check keeps a lone "/" from being chopped to nothing; its last component then comes
    // out empty, because the slash sits at index 0.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

QString pathExtension(const QString &path)
{
    const QString name = lastPathComponent(path);
    // The last dot counts, even a leading one: ".profile" gives extension "profile" here and base
    // name "" below.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString baseName(const QString &path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString deletingLastPathComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // A slash only at the start means a file in the root: "/movie.mp4" gives "/".
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

} // namespace PathExtensions
