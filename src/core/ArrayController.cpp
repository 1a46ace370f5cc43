/*
 * Keeps the queue's items in a list exposed as a flat Qt list model, together with one selection
 * index. Each mutation first records the selected object, then changes rows inside the matching
 * begin/end model calls. It then works out the index that item should now have and passes both to
 * updateSelection. updateSelection announces once if either the index or the object at it differs.
 * orderAfterMove is a pure helper that computes the permutation moveObjectsAtIndexes applies.
 */
#include "core/ArrayController.h"

#include <algorithm>

ArrayController::ArrayController(QObject *parent)
    : QAbstractListModel(parent)
{
}

RQObjectPtr ArrayController::objectAt(qsizetype index) const
{
    // Returns null for NotFound and past the end, so selectedObject works when nothing is
    // selected.
    if (index < 0 || index >= m_objects.size())
        return nullptr;
    return m_objects.at(index);
}

void ArrayController::updateSelection(qsizetype index, const RQObjectPtr &previouslySelected, bool force)
{
    // Any out-of-range index, including a negative one other than -1, collapses to NotFound.
    if (index < 0 || index >= m_objects.size())
        index = NotFound;
    // Comparing the objects as well catches a replaced item at an unchanged index. With no
    // selection before or after, both sides are null and nothing is announced.
    const bool changed = force || index != m_selectionIndex || objectAt(index) != previouslySelected;
    m_selectionIndex = index;
    if (changed)
        Q_EMIT selectionIndexChanged(m_selectionIndex);
}

void ArrayController::setSelectionIndex(qsizetype index)
{
    updateSelection(index, selectedObject());
}

void ArrayController::addObject(const RQObjectPtr &object)
{
    insertObjects({object}, m_objects.size());
}

void ArrayController::insertObjects(const QList<RQObjectPtr> &objects, qsizetype index)
{
    if (objects.isEmpty())
        return;
    // A negative index inserts at the front and a too-large one appends.
    index = std::clamp<qsizetype>(index, 0, m_objects.size());
    const RQObjectPtr selected = selectedObject();
    beginInsertRows(QModelIndex(), int(index), int(index + objects.size() - 1));
    for (qsizetype i = 0; i < objects.size(); ++i)
        m_objects.insert(index + i, objects.at(i));
    endInsertRows();
    Q_EMIT countChanged(m_objects.size());
    // Keep the same item selected: its index moves with the insertion.
    qsizetype newIndex = m_selectionIndex;
    // Example: with selection 2, inserting 3 items at index 2 moves the selection to 5, while
    // inserting at 3 leaves it at 2.
    if (m_selectionIndex != NotFound && m_selectionIndex >= index)
        newIndex += objects.size();
    updateSelection(newIndex, selected);
}

void ArrayController::removeObjectsAtIndexes(QList<qsizetype> indexes)
{
    // Sorting and removing duplicates lets the loop remove from the highest index down, so the
    // lower indexes still to be removed stay valid as rows go one at a time.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    const RQObjectPtr selected = selectedObject();
    qsizetype removedBeforeSelection = 0;
    bool selectionRemoved = false;
    bool removedAny = false;
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        const qsizetype i = *it;
        if (i < 0 || i >= m_objects.size())
            continue;
        if (i == m_selectionIndex)
            selectionRemoved = true;
        else if (m_selectionIndex != NotFound && i < m_selectionIndex)
            ++removedBeforeSelection;
        beginRemoveRows(QModelIndex(), int(i), int(i));
        m_objects.removeAt(i);
        endRemoveRows();
        removedAny = true;
    }
    // When no index was valid, no signal is emitted at all.
    if (!removedAny)
        return;
    Q_EMIT countChanged(m_objects.size());
    qsizetype newIndex = m_selectionIndex;
    if (newIndex != NotFound) {
        newIndex -= removedBeforeSelection;
        // Example: with items 0..4 and selection 4, removing {1, 4} gives 4 − 1 = 3, then min(3,
        // 2) = 2, the new last item. If the list empties, count − 1 is −1, which is NotFound.
        if (selectionRemoved)
            newIndex = std::min(newIndex, m_objects.size() - 1);
    }
    updateSelection(newIndex, selected);
}

void ArrayController::setArrangedObjects(const QList<RQObjectPtr> &objects)
{
    // If a different object now sits at the kept index, updateSelection announces it.
    setArrangedObjects(objects, m_selectionIndex);
}

void ArrayController::setArrangedObjects(const QList<RQObjectPtr> &objects, qsizetype selectionIndex)
{
    const RQObjectPtr selected = selectedObject();
    // The model reset is always signalled, but countChanged only when the size differs.
    const bool countDiffers = objects.size() != m_objects.size();
    beginResetModel();
    m_objects = objects;
    endResetModel();
    if (countDiffers)
        Q_EMIT countChanged(m_objects.size());
    updateSelection(selectionIndex, selected);
}

QList<qsizetype> ArrayController::orderAfterMove(qsizetype count, QList<qsizetype> indexes, qsizetype target)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // The indexes are normalised here: out-of-range ones are dropped and the target is clamped to
    // 0..count.
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                 [count](qsizetype i) { return i < 0 || i >= count; }),
                  indexes.end());
    target = std::clamp<qsizetype>(target, 0, count);

    QList<qsizetype> rest;
    rest.reserve(count);
    qsizetype k = 0;
    // Because the indexes are sorted, one pass collects the unmoved indexes in order.
    for (qsizetype i = 0; i < count; ++i) {
        if (k < indexes.size() && indexes.at(k) == i)
            ++k;
        else
            rest.append(i);
    }
    const qsizetype below = std::count_if(indexes.cbegin(), indexes.cend(), [target](qsizetype i) { return i < target; });
    // Example: count 5, indexes {1, 3}, target 4. Then rest is [0, 2, 4], below is 2 and at is 2,
    // giving order [0, 2, 1, 3, 4]. Items 1 and 3 land at 2, which is 4 − 2.
    const qsizetype at = target - below;
    QList<qsizetype> order = rest.mid(0, at);
    order += indexes;
    order += rest.mid(at);
    return order;
}

void ArrayController::moveObjectsAtIndexes(const QList<qsizetype> &indexes, qsizetype target)
{
    const QList<qsizetype> order = orderAfterMove(m_objects.size(), indexes, target);
    bool identity = true;
    // The order is the identity when nothing actually moves, such as index {1} with target 1 or 2.
    // In that case no layout signals are sent.
    for (qsizetype i = 0; i < order.size(); ++i)
        identity = identity && order.at(i) == i;
    if (identity)
        return;

    const RQObjectPtr selected = selectedObject();
    Q_EMIT layoutAboutToBeChanged();
    // newPosition inverts the permutation: newPosition[old] is the item's new row.
    QList<qsizetype> newPosition(order.size());
    QList<RQObjectPtr> moved;
    moved.reserve(order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        newPosition[order.at(i)] = i;
        moved.append(m_objects.at(order.at(i)));
    }
    m_objects = moved;
    // Persistent indexes, such as views' selections, are remapped to follow their items. For a row
    // outside the list, value() falls back to the row itself.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from)
        to.append(this->index(int(newPosition.value(index.row(), index.row())), index.column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();

    qsizetype newIndex = m_selectionIndex;
    if (newIndex != NotFound)
        newIndex = newPosition.at(newIndex);
    updateSelection(newIndex, selected);
}

int ArrayController::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no rows.
    return parent.isValid() ? 0 : int(m_objects.size());
}

QVariant ArrayController::data(const QModelIndex &index, int role) const
{
    const RQObjectPtr object = objectAt(index.row());
    if (!object)
        return {};
    switch (role) {
    // Display, tooltip and title roles all show the item's image title.
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case TitleRole:
        return object->imageTitle();
    case PathRole:
        return object->path();
    default:
        return {};
    }
}

QHash<int, QByteArray> ArrayController::roleNames() const
{
    auto roles = QAbstractListModel::roleNames();
    roles.insert(ObjectRole, "object");
    roles.insert(PathRole, "path");
    roles.insert(TitleRole, "title");
    return roles;
}

Qt::ItemFlags ArrayController::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself. Only there are drops enabled, since items lack
    // ItemIsDropEnabled.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}
