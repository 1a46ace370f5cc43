/*
 * Looks up bundled Qt resource files by their bare file name and decodes them as images.
 * resourcePathForName walks the whole resource tree once, on its first call, into a name-to-path
 * table; createImageWithName takes its path from that table.
 */
#include "platform/ResourceImages.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

QString resourcePathForName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    // Built once: the bundled files by name, the first found winning.
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> map;
        QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Qt's own resources under this prefix are left out, so they can never answer a name.
            if (path.startsWith(QLatin1String(":/qt-project.org/")))
                continue;
            const QString fileName = QFileInfo(path).fileName();
            if (!map.contains(fileName))
                map.insert(fileName, path);
        }
        return map;
    }();
    return byName.value(name);
}

QImage createImageWithName(const QString &name)
{
    const QString path = resourcePathForName(name);
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    return reader.read(); // the first image; null when it cannot be decoded
}
