#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct FileStamp;

// What may enter the queue, read from the file system. The open panel, a
// folder and a drop all put their files through the same tests.
namespace QueueInput {

// A path as the file system holds it. `encoded` is its bytes; `path` is them
// decoded, with bytes that are not UTF-8 shown as U+FFFD. Qt keeps paths as
// Unicode text, so a name that is not valid UTF-8 cannot reach ffmpeg, the
// preview or the media analysis under its own name: `validName` says whether
// `path` still names the file.
struct LocalPath
{
    QString path;
    QByteArray encoded;
    bool validName = true;

    static LocalPath fromPath(const QString &path);
    static LocalPath fromEncoded(const QByteArray &encoded);
};

// The direct entries of a folder, "." and ".." left out, in the order the
// file system lists them; none when it cannot be listed. Unlike QDir, which
// leaves out names that are not valid UTF-8, every entry is listed.
QList<LocalPath> directoryEntries(const QString &folder);

// The local file that an address names; none for a web address.
std::optional<LocalPath> localPath(const QUrl &url);

// Whether the name may be queued: it does not start with a full stop and its
// extension (any case) is a movie type.
bool hasQueueableName(const QString &path);

// Whether the path names a regular file, links followed, that this process
// may read. A folder, a dangling link, a link loop, a device or a pipe is not.
bool isReadableRegularFile(const QByteArray &encodedPath);

// Both tests.
bool acceptsPath(const LocalPath &path);

// Keys under which a file is known in the queue: its path made absolute and
// clean, and, when the file can be read, its device and inode, which are the
// same for every name of one file (hard and symbolic links, bind mounts).
QStringList identityKeys(const QString &path);
// The same with the file's stamp already at hand (no look at the disk).
QStringList identityKeys(const QString &path, const FileStamp &stamp);

} // namespace QueueInput
