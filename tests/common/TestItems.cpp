/*
 * Makes RQObject queue items for tests, either bare with a path and optionally a size, or filled
 * from a MediaInfoWrapper. A list of filled items can then be loaded into an ArrayController.
 */
#include "common/TestItems.h"

#include "core/ArrayController.h"
#include "mediainfo/MediaInfoWrapper.h"

namespace TestItems {

RQObjectPtr itemAt(const QString &path)
{
    auto item = std::make_shared<RQObject>();
    item->setPath(path);
    return item;
}

RQObjectPtr sizedItem(const QString &path, std::int64_t width, std::int64_t height)
{
    RQObjectPtr item = itemAt(path);
    item->setWidth(width);
    item->setHeight(height);
    return item;
}

RQObjectPtr itemFor(const QString &path)
{
    // Each call uses a fresh MediaInfoWrapper for the one item it fills.
    MediaInfoWrapper mediaInfo;
    auto item = std::make_shared<RQObject>();
    item->populateDataWithPath(path, mediaInfo);
    return item;
}

void queue(ArrayController &queue, const QStringList &paths)
{
    QList<RQObjectPtr> items;
    for (const QString &path : paths)
        items << itemFor(path);
    // The arranged objects are replaced before the selection is set, so index 0 is the item of the
    // first path.
    queue.setArrangedObjects(items);
    queue.setSelectionIndex(0);
}

} // namespace TestItems
