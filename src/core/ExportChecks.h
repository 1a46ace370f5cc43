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
};
