#pragma once

#include "core/RQObject.h"
#include "platform/ImageBrowserItem.h"

#include <QAbstractListModel>
#include <QList>

// The list behind the queue: the displayed items in order and one selection
// index, as a Qt list model. The selection index is NotFound when nothing is
// selected.
//
// selectionIndexChanged is emitted whenever the selected index or the item at
// it changes, so an observer also hears of a removed or replaced selected item
// whose index stays the same. Each operation announces at most once.
class ArrayController : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(qsizetype selectionIndex READ selectionIndex WRITE setSelectionIndex NOTIFY selectionIndexChanged)
    Q_PROPERTY(qsizetype count READ count NOTIFY countChanged)

public:
    static constexpr qsizetype NotFound = -1;

    // The rows as the image browser reads them.
    enum Roles {
        ObjectRole = ImageBrowserItem::ObjectRole,
        PathRole = ImageBrowserItem::PathRole,
        TitleRole = ImageBrowserItem::TitleRole
    };

    explicit ArrayController(QObject *parent = nullptr);

    const QList<RQObjectPtr> &arrangedObjects() const { return m_objects; }
    qsizetype count() const { return m_objects.size(); }
    RQObjectPtr objectAt(qsizetype index) const;

    qsizetype selectionIndex() const { return m_selectionIndex; }
    void setSelectionIndex(qsizetype index);
    RQObjectPtr selectedObject() const { return objectAt(m_selectionIndex); }

    void addObject(const RQObjectPtr &object);
    // Inserts the objects as one block at index (clamped to 0..count). The
    // selected item stays selected.
    void insertObjects(const QList<RQObjectPtr> &objects, qsizetype index);
    // Removes the items at the indexes (out-of-range and repeated indexes are
    // ignored). The selected item stays selected; when it is removed the item
    // that takes its place (or the new last item) is selected.
    void removeObjectsAtIndexes(QList<qsizetype> indexes);
    // Replaces every item; the selection index is kept (or NotFound past the end).
    void setArrangedObjects(const QList<RQObjectPtr> &objects);
    // Replaces every item and selects the given index, announcing once.
    void setArrangedObjects(const QList<RQObjectPtr> &objects, qsizetype selectionIndex);

    // Moves the items at indexes as one block, in their order, to the target
    // (a position before the move): they land at target - b, where b is the
    // number of moved indexes below target. The selected item stays selected;
    // views keep their own selections on the moved items.
    void moveObjectsAtIndexes(const QList<qsizetype> &indexes, qsizetype target);

    // The order after such a move, as old indexes: newOrder[i] is the old
    // index of the item at i afterwards.
    static QList<qsizetype> orderAfterMove(qsizetype count, QList<qsizetype> indexes, qsizetype target);

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // Emitted whenever the selected index or the item at it changes.
    void selectionIndexChanged(qsizetype index);
    void countChanged(qsizetype count);

protected:
    // Sets the index and announces it when the index or the selected item changed.
    void updateSelection(qsizetype index, const RQObjectPtr &previouslySelected, bool force = false);

private:
    QList<RQObjectPtr> m_objects;
    qsizetype m_selectionIndex = NotFound;
};
