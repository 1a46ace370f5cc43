#pragma once

#include <QString>

// What identifies a file on disk and tells whether it changed: its device
// and inode (the same for every name of one file: hard links, symbolic links,
// bind mounts), its size and its modification time in nanoseconds.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0;

    // The file at path, symbolic links followed; exists is false when there
    // is none (or it cannot be looked at).
    static FileStamp of(const QString &path);

    // Whether both name the same existing file.
    bool isSameFileAs(const FileStamp &other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
