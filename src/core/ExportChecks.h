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

    // The longest file name, in bytes, that the folder takes (its
    // _PC_NAME_MAX; 255 when it cannot say).
    static qsizetype nameLimit(const QString &folder);
    // The hidden name an output is written under until it is done, within
    // limit bytes: ".<name>.part-<unique>.<extension>", the output's name
    // without extension cut to fit (and to at most 60 characters). Empty when
    // even the name without any of it would not fit.
    static QString temporaryName(const QString &outputName, const QString &unique, qsizetype limit);
    // Why the output cannot be written for the length of its name, or of its
    // hidden temporary name, in its folder; empty when both fit.
    static QString nameTooLong(const QString &outputPath);
};
