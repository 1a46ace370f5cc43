/*
 * Copies what a drop target reads out of mime data or a drop event into a plain DraggingInfo
 * value.
 */
#include "platform/DraggingInfo.h"

#include <QDropEvent>
#include <QMimeData>

DraggingInfo DraggingInfo::fromMimeData(const QMimeData *data, Qt::DropActions sourceOperationMask, QObject *source,
                                        const QPoint &location)
{
    DraggingInfo info;
    // Without URLs, hasURLType stays false and urls stays empty.
    if (data && data->hasUrls()) {
        info.hasURLType = true;
        info.urls = data->urls();
    }
    info.sourceOperationMask = sourceOperationMask;
    info.source = source;
    info.location = location;
    return info;
}

DraggingInfo DraggingInfo::fromDropEvent(const QDropEvent *event)
{
    // The event's position is rounded to whole pixels.
    return fromMimeData(event->mimeData(), event->possibleActions(), event->source(), event->position().toPoint());
}
