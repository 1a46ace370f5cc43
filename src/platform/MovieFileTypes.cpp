/*
 * Keeps one sorted list of movie extensions, built on first use, and derives everything else from
 * it. A lower-case set lookup answers for bare extensions and for local file addresses. A
 * space-separated pattern string serves the file dialog.
 */
#include "platform/MovieFileTypes.h"

#include "platform/PathExtensions.h"

#include <QSet>

namespace MovieFileTypes {

const QStringList &movieFileTypes()
{
    // Containers that FFmpeg's demuxers and the preview open; every output
    // type of the export is among them.
    static const QStringList types = [] {
        QStringList list{
            QStringLiteral("3g2"),  QStringLiteral("3gp"),  QStringLiteral("asf"),  QStringLiteral("avi"),
            QStringLiteral("divx"), QStringLiteral("dv"),   QStringLiteral("f4v"),  QStringLiteral("flv"),
            QStringLiteral("m1v"),  QStringLiteral("m2t"),  QStringLiteral("m2ts"), QStringLiteral("m2v"),
            QStringLiteral("m4v"),  QStringLiteral("mkv"),  QStringLiteral("mov"),  QStringLiteral("mp4"),
            QStringLiteral("mpe"),  QStringLiteral("mpeg"), QStringLiteral("mpg"),  QStringLiteral("mts"),
            QStringLiteral("mxf"),  QStringLiteral("ogm"),  QStringLiteral("ogv"),  QStringLiteral("qt"),
            QStringLiteral("ts"),   QStringLiteral("vob"),  QStringLiteral("webm"), QStringLiteral("wmv"),
        };
        // Sorting keeps the list, and the dialog patterns built from it, in alphabetical order
        // whatever order the literals are written in.
        list.sort();
        return list;
    }();
    return types;
}

bool isMovieFileType(const QString &extension)
{
    // Built once from the same list on the first call, so any type added there is recognised here
    // too; lookups lower-case the extension first, so "MP4" matches "mp4".
    static const QSet<QString> set(movieFileTypes().cbegin(), movieFileTypes().cend());
    return !extension.isEmpty() && set.contains(extension.toLower());
}

bool isMovieFileURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    return isMovieFileType(PathExtensions::pathExtension(url.toLocalFile()));
}

QString nameFilterPatterns()
{
    QStringList patterns;
    // With only mov and mp4 in the list, this would give "*.mov *.mp4".
    for (const QString &type : movieFileTypes())
        patterns << QStringLiteral("*.") + type;
    return patterns.join(QLatin1Char(' '));
}

} // namespace MovieFileTypes
