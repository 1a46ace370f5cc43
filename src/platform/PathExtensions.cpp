/*
 * Splits slash-separated paths by plain string search, without touching the file system. Trailing
 * slashes are dropped first, so "/a/b/" gives "b".
 */
#include "platform/PathExtensions.h"

namespace PathExtensions {

namespace {

// The path without trailing slashes; "/" stays as it is.
QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString lastPathComponent(const QString &path)
{
    const QString p = withoutTrailingSlashes(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

QString pathExtension(const QString &path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last component is searched, so "/a.b/c" has no extension, and ".profile" gives
    // "profile".
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString baseName(const QString &path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For ".profile" the base name is the empty string.
    return dot < 0 ? name : name.left(dot);
}

QString deletingLastPathComponent(const QString &path)
{
    const QString p = withoutTrailingSlashes(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // With no slash, as in "clip.mov", there is no parent and an empty string is returned.
    if (slash < 0)
        return QString();
    // A lone leading slash: "/a" gives "/".
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

} // namespace PathExtensions
