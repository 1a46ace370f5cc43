#pragma once

#include "core/RQObject.h"

#include <QString>
#include <QStringList>

class ArrayController;

// Queue items for tests.
namespace TestItems {

// The item of the file at path, filled by its analysis as the queue fills
// an added file.
RQObjectPtr itemFor(const QString &path);

// Sets the queue to one filled item per path, in order, with the first
// selected.
void queue(ArrayController &queue, const QStringList &paths);

} // namespace TestItems
