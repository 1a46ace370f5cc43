#pragma once

#include "core/RQObject.h"

#include <QAbstractListModel>
#include <QList>

// The list behind the queue: the displayed items in order and one selection
// index, as a Qt list model. The selection index is NotFound when nothing is
// selected.
class ArrayController : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(qsizetype selectionIndex READ selectionIndex WRITE setSelectionIndex NOTIFY selectionIndexChanged)
    Q_PROPERTY(qsizetype count READ count NOTIFY countChanged)

public:
    static constexpr qsizetype NotFound = -1;

    enum Roles { ObjectRole = Qt::UserRole + 1, PathRole, TitleRole };

    explicit ArrayController(QObject *parent = nullptr);

    const QList<RQObjectPtr> &arrangedObjects() const { return m_objects; }
    qsizetype count() const { return m_objects.size(); }
    RQObjectPtr objectAt(qsizetype index) const;

    qsizetype selectionIndex() const { return m_selectionIndex; }
    void setSelectionIndex(qsizetype index);
    RQObjectPtr selectedObject() const { return objectAt(m_selectionIndex); }

    void addObject(const RQObjectPtr &object);
    void insertObjects(const QList<RQObjectPtr> &objects, qsizetype index);
    void removeObjectsAtIndexes(QList<qsizetype> indexes);
    void setArrangedObjects(const QList<RQObjectPtr> &objects);

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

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
