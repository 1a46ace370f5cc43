#pragma once

#include "core/RQObject.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class ArrayController;

// Queue items for tests.
namespace TestItems {

// An item of the path alone, nothing analysed.
RQObjectPtr itemAt(const QString &path);

// An item of the path with the picture's size set, nothing analysed.
RQObjectPtr sizedItem(const QString &path, std::int64_t width, std::int64_t height);

// The item of the file at path, filled by its analysis as the queue fills
// an added file.
RQObjectPtr itemFor(const QString &path);

// Sets the queue to one filled item per path, in order, with the first
// selected.
void queue(ArrayController &queue, const QStringList &paths);

} // namespace TestItems
