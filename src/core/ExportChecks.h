#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The checks made before a batch starts, on the paths it would read and write.
class ExportChecks
{
    Q_DECLARE_TR_FUNCTIONS(ExportChecks)

public:
    // Why a batch must not start (empty when it may): an output that would
    // replace a queued file (by its name or as the same file under another
    // name) or another item's output.
    static QString exportConflict(const QStringList &inputPaths, const QStringList &outputPaths,
                                  const QStringList &queuePaths, const QString &outputName);
    // A path in canonical form, also for a file that does not exist yet.
    static QString canonicalPath(const QString &path);

    // How long a file name a folder takes, and what its length is counted
    // in: bytes on most file systems, UTF-16 units on FAT and exFAT, which
    // keep names in UTF-16.
    struct NameLimit
    {
        enum class Unit { Bytes, Utf16Units };
        qsizetype max = 255;
        Unit unit = Unit::Bytes;

        // The limit of a file system of that type (statfs' f_type) that
        // reports nameMax (its _PC_NAME_MAX; 0 or less when unknown).
        static NameLimit forFileSystem(qint64 type, qint64 nameMax);
        // The name's length in the limit's unit (bytes as the name is encoded
        // for the file system).
        qsizetype lengthOf(const QString &name) const;
        bool fits(const QString &name) const { return lengthOf(name) <= max; }
    };

    // The limit on the names of files in the folder (255 bytes when it
    // cannot say).
    static NameLimit nameLimit(const QString &folder);
    // The hidden name an output is written under until it is done, within
    // the limit: ".<name>.part-<unique>.<extension>", the output's name
    // without extension cut to fit (and to at most 60 characters). Empty when
    // even the name without any of it would not fit.
    static QString temporaryName(const QString &outputName, const QString &unique, NameLimit limit);
    // Why the output cannot be written for the length of its name, or of its
    // hidden temporary name, in its folder; empty when both fit.
    static QString nameTooLong(const QString &outputPath);
    // The same under the limit given.
    static QString nameTooLong(const QString &outputPath, NameLimit limit);

    // Why no output can be written in the folder: it does not exist, it is
    // a file (or a file stands in place of a folder above it), its name (or
    // the name of a folder above it) is not valid UTF-8, or it cannot be
    // written to. Empty when it can.
    static QString outputFolderProblem(const QString &folder);
};
