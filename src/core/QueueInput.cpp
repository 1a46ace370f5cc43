/*
 * Turns folder listings, addresses and Qt paths into LocalPath pairs of raw bytes and decoded
 * text, and decides which of them may enter the queue. A path is accepted when its name passes the
 * hidden-file and movie-extension test and its bytes name a readable regular file. identityKeys
 * gives the keys under which one file is recognised again under another name.
 */
#include "core/QueueInput.h"

#include "platform/FileStamp.h"
#include "platform/MovieFileTypes.h"
#include "platform/PathExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QueueInput {

LocalPath LocalPath::fromPath(const QString &path)
{
    // Text that came from Qt is taken as naming the file, and its bytes are made with Qt's
    // file-name encoding.
    return {path, QFile::encodeName(path), true};
}

LocalPath LocalPath::fromEncoded(const QByteArray &encoded)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    LocalPath local;
    local.path = decoder.decode(encoded);
    local.encoded = encoded;
    // On bad bytes `path` keeps the decoded text with replacement characters, while `encoded`
    // still reaches the file for stat and access.
    local.validName = !decoder.hasError();
    return local;
}

QList<LocalPath> directoryEntries(const QString &folder)
{
    QList<LocalPath> entries;
    QByteArray prefix = QFile::encodeName(folder);
    DIR *dir = ::opendir(prefix.constData());
    if (!dir)
        return entries;
    // The folder is opened as given; the slash is added only for building entry paths, and "/"
    // gets no second one.
    if (!prefix.endsWith('/'))
        prefix += '/';
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        entries << LocalPath::fromEncoded(prefix + name);
    }
    ::closedir(dir);
    return entries;
}

std::optional<LocalPath> localPath(const QUrl &url)
{
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return std::nullopt;
    if (!url.host().isEmpty())
        return LocalPath::fromPath(url.toLocalFile()); // a share's path: Qt's own form
    // The bytes the address carries, percent-decoded: QUrl::toLocalFile() has
    // already replaced those that are not UTF-8.
    return LocalPath::fromEncoded(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

bool hasQueueableName(const QString &path)
{
    const QString name = PathExtensions::lastPathComponent(path);
    // Hidden files such as ".clip.mp4" are refused before the extension is looked at.
    if (!name.isEmpty() && name.startsWith(QLatin1Char('.')))
        return false;
    return MovieFileTypes::isMovieFileType(PathExtensions::pathExtension(path));
}

bool isReadableRegularFile(const QByteArray &encodedPath)
{
    struct stat info;
    // stat follows links, so a link to a regular file passes and a dangling link fails here.
    if (encodedPath.isEmpty() || ::stat(encodedPath.constData(), &info) != 0)
        return false;
    // access tests read permission with the process's real user and group ids.
    return S_ISREG(info.st_mode) && ::access(encodedPath.constData(), R_OK) == 0;
}

bool acceptsPath(const LocalPath &path)
{
    return hasQueueableName(path.path) && isReadableRegularFile(path.encoded);
}

QStringList identityKeys(const QString &path)
{
    return identityKeys(path, FileStamp::of(path));
}

QStringList identityKeys(const QString &path, const FileStamp &stamp)
{
    // The path key needs no file on disk: "/data/x/../a.mp4" gives "path:/data/a.mp4".
    QStringList keys{QStringLiteral("path:") + QDir::cleanPath(QFileInfo(path).absoluteFilePath())};
    // A file that does not exist is known by its path key alone.
    if (stamp.exists)
        keys << QStringLiteral("file:%1:%2").arg(stamp.device).arg(stamp.inode);
    return keys;
}

} // namespace QueueInput
