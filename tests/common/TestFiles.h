#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Small files for tests: reading and writing them, listing a folder, and
// shell scripts that stand in for a program.
namespace TestFiles {

// The file's bytes, or none when it cannot be read.
QByteArray bytes(const QString &path);
// The file's contents as UTF-8, or an empty text when it cannot be read.
QString text(const QString &path);

// Whether a process of that id is running; one that has ended but was not
// yet reaped (a zombie) counts as gone.
bool processExists(qint64 pid);

// The running processes of the process group with that id (zombies do not
// count), as /proc lists them.
QList<qint64> processGroupMembers(qint64 groupId);

// Writes the bytes over whatever the file held; false when it cannot.
bool write(const QString &path, const QByteArray &bytes);

// The names of the files in a folder, hidden ones too, sorted by name.
QStringList entries(const QString &dir);

// Makes the folders of a relative path given in bytes, which need not be
// UTF-8, in root; false when they cannot be made.
bool makeFolders(const QString &root, const QByteArray &relative);
// Removes whatever the folder holds, names that are not UTF-8 too (which QDir
// and QTemporaryDir leave), and the folder itself.
void removeAll(const QString &folder);

// An executable /bin/sh script named name in dir with the body given; empty
// when it cannot be written.
QString script(const QString &dir, const QString &name, const QString &body);

} // namespace TestFiles
