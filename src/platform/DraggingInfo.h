#pragma once

#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QDropEvent;
class QMimeData;

// What a drop target reads of a drag: whether it carries addresses (the URL
// type), the addresses themselves, the operations its source allows, the
// source object (null for a drag from another application) and the pointer's
// position in the target's coordinates. A plain value, so it can be handed on
// after the drag event is gone.
struct DraggingInfo
{
    enum Operation : quint64 { OperationNone = 0, OperationCopy = 1, OperationMove = 16 };

    bool hasURLType = false;
    QList<QUrl> urls;
    Qt::DropActions sourceOperationMask = Qt::IgnoreAction;
    QPointer<QObject> source;
    QPoint location;

    static DraggingInfo fromMimeData(const QMimeData *data, Qt::DropActions sourceOperationMask,
                                     QObject *source = nullptr, const QPoint &location = QPoint());
    // What a drag event over a target says (its position in the target's
    // coordinates).
    static DraggingInfo fromDropEvent(const QDropEvent *event);

    bool sourceAllowsCopy() const { return sourceOperationMask.testFlag(Qt::CopyAction); }
    // The first address, or an empty one.
    QUrl firstURL() const { return urls.isEmpty() ? QUrl() : urls.first(); }
};

Q_DECLARE_METATYPE(DraggingInfo)
