/*
 * Sets up a QListView as a wrapping icon grid drawn by an ImageBrowserCell, with thumbnails from a
 * ThumbnailCache; the view creates both as its children. Rows inserted under the root ask the
 * cache for their paths, and thumbnailReady signals lead to one coalesced viewport repaint. The
 * zoom, style and font setters all go through applyCellSize(), which resizes the cell and the grid
 * and lays the items out again. A drag carries the selected row numbers under InternalDragType:
 * dropping the view's own drag emits moveItemsRequested, while drags from elsewhere are answered
 * and taken by the DragDestination callbacks, and indexAtLocationOfDroppedItem() gives the drop
 * index only while performDragOperation runs. selectionChanged() puts back a selection the user
 * emptied, unless empty selections are allowed.
 */
#include "platform/ImageBrowserView.h"

#include "platform/ImageBrowserCell.h"
#include "platform/ImageBrowserItem.h"
#include "platform/ThumbnailCache.h"

#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

const QString ImageBrowserView::InternalDragType = QStringLiteral("application/x-videowatermark-browser-rows");

// m_cache is declared before m_cell, so it is built first and the cell receives a live cache
// pointer.
ImageBrowserView::ImageBrowserView(QWidget *parent)
    : QListView(parent)
    , m_cache(new ThumbnailCache(MaximumThumbnailSide, this))
    , m_cell(new ImageBrowserCell(m_cache, this))
{
    setItemDelegate(m_cell);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Uniform sizes, together with the grid size set in applyCellSize(), let the layout place
    // cells without asking every row for its size hint.
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false); // drawn here, between cells
    setMouseTracking(false);
    // Sets the first grid size from the default zoom of 1, which means 240-pixel thumbnails.
    applyCellSize();

    // Each finished thumbnail only schedules a repaint; scheduleRepaint() folds a burst of them
    // into a single one.
    connect(m_cache, &ThumbnailCache::thumbnailReady, this, &ImageBrowserView::scheduleRepaint);
}

ImageBrowserView::~ImageBrowserView() = default;

void ImageBrowserView::setCellsStyleMask(int mask)
{
    m_cell->styleMask = mask;
    // The title bit changes the cell's height, so the grid is rebuilt.
    applyCellSize();
}

int ImageBrowserView::cellsStyleMask() const
{
    return m_cell->styleMask;
}

void ImageBrowserView::setTitleAttributes(const QFont &font, const QColor &color)
{
    m_cell->titleFont = font;
    m_cell->titleColor = color;
    // A new font can change titleHeight() and therefore the grid.
    applyCellSize();
}

void ImageBrowserView::setHighlightedTitleAttributes(const QFont &font, const QColor &color)
{
    m_cell->highlightedTitleFont = font;
    m_cell->highlightedTitleColor = color;
    applyCellSize();
}

void ImageBrowserView::setBackgroundLayer(std::unique_ptr<BackgroundLayer> layer)
{
    m_backgroundLayer = std::move(layer);
    viewport()->update();
}

int ImageBrowserView::thumbnailSideForZoom(float value)
{
    if (std::isnan(value))
        value = 1.0f;
    value = std::clamp(value, 0.0f, 1.0f);
    // Maps 0..1 linearly onto 64..240: 0.5 gives 64 + 0.5 * 176 = 152, NaN gives 240 and -3 gives
    // 64.
    return int(std::lround(MinimumThumbnailSide + value * float(MaximumThumbnailSide - MinimumThumbnailSide)));
}

void ImageBrowserView::setZoomValue(float value)
{
    if (std::isnan(value))
        value = 1.0f;
    // Clamped the same way as in thumbnailSideForZoom(), so zoomValue() reports the zoom that is
    // actually shown.
    m_zoomValue = std::clamp(value, 0.0f, 1.0f);
    applyCellSize();
}

void ImageBrowserView::applyCellSize()
{
    // The side is set before cellSize() is read, because the size depends on it; doItemsLayout()
    // then reflows the cells onto the new grid.
    m_cell->setThumbnailSide(thumbnailSideForZoom(m_zoomValue));
    setGridSize(m_cell->cellSize());
    doItemsLayout();
    viewport()->update();
}

QList<qsizetype> ImageBrowserView::selectionIndexes() const
{
    QList<qsizetype> rows;
    if (!selectionModel())
        return rows;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    // selectedIndexes() comes in no set order and can name a row more than once; sorting and then
    // dropping duplicates gives each row once, in ascending order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ImageBrowserView::setSelectionIndexes(const QList<qsizetype> &indexes, bool byExtendingSelection)
{
    if (!selectionModel() || !model())
        return;
    QItemSelection selection;
    QModelIndex first;
    for (qsizetype row : indexes) {
        // Rows the model doesn't have give invalid indexes and are skipped.
        const QModelIndex index = model()->index(int(row), 0, rootIndex());
        if (!index.isValid())
            continue;
        selection.select(index, index);
        if (!first.isValid())
            first = index;
    }
    m_restoringSelection = true; // not the user's: an empty selection is allowed here
    // The first valid row becomes current without changing the selection, so keyboard navigation
    // and the focus ring start from there.
    if (first.isValid())
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    // Without extending, the old selection is replaced. A list that is empty or holds only invalid
    // rows clears the selection, and the flag lets that stand even when empty selections are not
    // allowed.
    selectionModel()->select(selection, byExtendingSelection ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::ClearAndSelect);
    m_restoringSelection = false;
}

void ImageBrowserView::reloadData()
{
    // Rebuilds the layout from the model's current rows; the selection and the thumbnails are left
    // as they are.
    doItemsLayout();
    viewport()->update();
}

void ImageBrowserView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    // Calls that change nothing emit no signal.
    if (selected.isEmpty() && deselected.isEmpty())
        return;
    if (!m_allowsEmptySelection && !m_restoringSelection && selectionModel() && !selectionModel()->hasSelection()
        && model() && model()->rowCount(rootIndex()) > 0) {
        // The user emptied the selection (a click on an empty area, a toggle of
        // the last selected item): put back what was there.
        QItemSelection restore;
        // Selecting again exactly what was just deselected brings back the previous selection.
        // When the deselected ranges hold nothing valid, the current index is used instead.
        for (const QItemSelectionRange &range : deselected) {
            if (range.isValid())
                restore.select(range.topLeft(), range.bottomRight());
        }
        if (restore.isEmpty() && currentIndex().isValid())
            restore.select(currentIndex(), currentIndex());
        if (!restore.isEmpty()) {
            // select() calls this method again at once. Because the flag is set, that nested call
            // skips the restore and emits selectionDidChange once for the restored state, so this
            // outer call returns without emitting.
            m_restoringSelection = true;
            selectionModel()->select(restore, QItemSelectionModel::Select);
            m_restoringSelection = false;
            return;
        }
    }
    Q_EMIT selectionDidChange();
}

void ImageBrowserView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    // Rows under any other parent are not shown in this view and get no thumbnails.
    if (parent != rootIndex() || !model())
        return;
    QStringList paths;
    paths.reserve(end - start + 1);
    for (int row = start; row <= end; ++row)
        paths << model()->index(row, 0, parent).data(ImageBrowserItem::PathRole).toString();
    // All paths of the inserted range are requested in one batch: rows 3 to 7 give five paths.
    m_cache->request(paths);
}

void ImageBrowserView::scheduleRepaint()
{
    // Thumbnails arrive in bursts: one repaint for each burst is enough.
    if (m_repaintScheduled)
        return;
    m_repaintScheduled = true;
    // While this 30 ms timer is pending, further calls return early. The flag is cleared before
    // update() so the next burst can schedule a repaint again.
    QTimer::singleShot(30, this, [this] {
        m_repaintScheduled = false;
        viewport()->update();
    });
}

QRectF ImageBrowserView::visibleDocumentRect() const
{
    return QRectF(horizontalOffset(), verticalOffset(), viewport()->width(), viewport()->height());
}

qreal ImageBrowserView::documentHeight() const
{
    // Never shorter than the viewport, so a layer can fill the whole view even when there are only
    // a few rows.
    return std::max<qreal>(viewport()->height(), contentsSize().height());
}

void ImageBrowserView::paintEvent(QPaintEvent *event)
{
    if (m_backgroundLayer) {
        // The painter lives only in this block, so it has ended before the base class opens its
        // own painter on the same viewport.
        QPainter painter(viewport());
        m_backgroundLayer->drawInContext(painter);
    }
    QListView::paintEvent(event);
    if (m_dropIndicator >= 0 && model()) {
        const int count = model()->rowCount(rootIndex());
        QRect line;
        // With an empty model the bar is drawn at the top-left, one cell high. For an index inside
        // the list it is a 3-pixel bar on the left edge of that cell, inset 4 pixels at top and
        // bottom. For an index equal to the row count it goes on the right edge of the last cell.
        if (count == 0) {
            line = QRect(4, 4, 3, m_cell->cellSize().height());
        } else if (m_dropIndicator < count) {
            const QRect rect = visualRect(model()->index(int(m_dropIndicator), 0, rootIndex()));
            line = QRect(rect.left() + 1, rect.top() + 4, 3, rect.height() - 8);
        } else {
            const QRect rect = visualRect(model()->index(count - 1, 0, rootIndex()));
            line = QRect(rect.right() - 3, rect.top() + 4, 3, rect.height() - 8);
        }
        QPainter painter(viewport());
        painter.fillRect(line, m_cell->highlightColor);
    }
    if (hasFocus()) {
        // The keyboard's place: a focus ring round the current thumbnail, or
        // round the whole view while it has none.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        const QModelIndex current = currentIndex();
        focus.rect = (current.isValid() ? visualRect(current) : viewport()->rect()).adjusted(1, 1, -1, -1);
        focus.backgroundColor = palette().color(QPalette::Base);
        QPainter painter(viewport());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ImageBrowserView::keyPressEvent(QKeyEvent *event)
{
    // Both keys are accepted even when nothing is selected, so the base class never handles them.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        const QList<qsizetype> rows = selectionIndexes();
        if (!rows.isEmpty())
            Q_EMIT removeItemsRequested(rows);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

qsizetype ImageBrowserView::dropIndexAtPosition(const QPoint &position) const
{
    if (!model())
        return 0;
    const int count = model()->rowCount(rootIndex());
    if (count == 0)
        return 0;
    // The nearest cell, counting a row above or below as far away.
    int best = -1;
    // dy is weighted by 100000, so any vertical gap outweighs any horizontal one: a cell 1 pixel
    // above the pointer costs 100000, while a cell in the pointer's row 800 pixels to the side
    // costs only 800.
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int row = 0; row < count; ++row) {
        const QRect rect = visualRect(model()->index(row, 0, rootIndex()));
        if (rect.isEmpty())
            continue;
        const qint64 dy = position.y() < rect.top() ? rect.top() - position.y()
                          : position.y() > rect.bottom() ? position.y() - rect.bottom() : 0;
        const qint64 dx = position.x() < rect.left() ? rect.left() - position.x()
                          : position.x() > rect.right() ? position.x() - rect.right() : 0;
        const qint64 distance = dy * 100000 + dx;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = row;
        }
    }
    // No cell had a visible rect, so the drop goes at the end.
    if (best < 0)
        return count;
    // Below the last row of cells: after everything.
    if (position.y() > visualRect(model()->index(count - 1, 0, rootIndex())).bottom())
        return count;
    const QRect rect = visualRect(model()->index(best, 0, rootIndex()));
    // The left half of the nearest cell inserts before it and the right half after it: a pointer
    // at x 150 over a cell spanning 0..255 (centre 127) gives best + 1.
    return position.x() < rect.center().x() ? best : best + 1;
}

qsizetype ImageBrowserView::indexAtLocationOfDroppedItem() const
{
    // Set only while dropEvent() runs performDragOperation, so that the callback can ask where the
    // files go.
    if (m_droppingAt >= 0)
        return m_droppingAt;
    return model() ? model()->rowCount(rootIndex()) : 0;
}

void ImageBrowserView::setDropIndicator(qsizetype index)
{
    // dragMoveEvent calls this on every move, so an unchanged index skips the repaint.
    if (m_dropIndicator == index)
        return;
    m_dropIndicator = index;
    viewport()->update();
}

bool ImageBrowserView::isOwnDrag(const QDropEvent *event) const
{
    // The source and the format must both match; this view dragging some other format counts as an
    // outside drag.
    return event->source() == this && event->mimeData() && event->mimeData()->hasFormat(InternalDragType);
}

void ImageBrowserView::startDrag(Qt::DropActions)
{
    const QList<qsizetype> rows = selectionIndexes();
    if (rows.isEmpty() || !model())
        return;
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    // The payload is a qint32 count followed by each row as a qint64, in ascending order;
    // dropEvent reads it back in the same layout.
    stream << qint32(rows.size());
    for (qsizetype row : rows)
        stream << qint64(row);
    auto *data = new QMimeData;
    data->setData(InternalDragType, encoded);

    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QString path = model()->index(int(rows.first()), 0, rootIndex()).data(ImageBrowserItem::PathRole).toString();
    // The drag image is the first selected row's thumbnail, or the placeholder, scaled to fit 96 x
    // 96 and held by its centre.
    QImage picture = m_cache->thumbnail(path, false);
    if (picture.isNull())
        picture = ImageBrowserCell::placeholderImage();
    if (!picture.isNull()) {
        const QPixmap pixmap = QPixmap::fromImage(picture.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    }
    // exec() runs until the drag ends and offers only a move. The model is not changed here; a
    // move happens only through moveItemsRequested when the drop comes in.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void ImageBrowserView::dragEnterEvent(QDragEnterEvent *event)
{
    if (isOwnDrag(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        setState(DraggingState);
        return;
    }
    // An outside drag is accepted only when the destination's answer includes copy. Without a
    // draggingEntered callback the answer is 0 and the drag is ignored.
    const quint64 operation = m_dragDestination.draggingEntered
        ? m_dragDestination.draggingEntered(DraggingInfo::fromDropEvent(event))
        : 0;
    if (operation & DraggingInfo::OperationCopy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        setState(DraggingState);
    } else {
        event->ignore();
    }
}

void ImageBrowserView::dragMoveEvent(QDragMoveEvent *event)
{
    QListView::dragMoveEvent(event); // scrolls near the edges; the answer is ours
    quint64 operation = DraggingInfo::OperationNone;
    if (isOwnDrag(event))
        operation = DraggingInfo::OperationMove;
    else if (m_dragDestination.draggingUpdated)
        operation = m_dragDestination.draggingUpdated(DraggingInfo::fromDropEvent(event));
    // Move wins over copy when both bits are set; the drop action tells the source which of them
    // will happen.
    if (operation & DraggingInfo::OperationMove) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (operation & DraggingInfo::OperationCopy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
        // An ignored position hides the indicator and returns before the indicator could be placed
        // again.
        setDropIndicator(-1);
        return;
    }
    setDropIndicator(dropIndexAtPosition(event->position().toPoint()));
}

void ImageBrowserView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QListView::dragLeaveEvent(event);
    setDropIndicator(-1);
}

void ImageBrowserView::dropEvent(QDropEvent *event)
{
    // The target is computed before either branch, with the same rule the indicator uses.
    const qsizetype target = dropIndexAtPosition(event->position().toPoint());
    if (isOwnDrag(event)) {
        QDataStream stream(event->mimeData()->data(InternalDragType));
        qint32 size = 0;
        stream >> size;
        QList<qsizetype> rows;
        // The loop stops at the first read error. A short or corrupt payload leaves the status not
        // Ok, and then no move is requested even though the event is accepted.
        for (qint32 i = 0; i < size && stream.status() == QDataStream::Ok; ++i) {
            qint64 row = -1;
            stream >> row;
            rows.append(qsizetype(row));
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        if (stream.status() == QDataStream::Ok && !rows.isEmpty())
            Q_EMIT moveItemsRequested(rows, target);
    } else {
        // m_droppingAt lets the callback see the target through indexAtLocationOfDroppedItem(). It
        // is reset right after, so later calls fall back to the end of the list.
        m_droppingAt = target;
        const bool taken = m_dragDestination.performDragOperation
                               && m_dragDestination.performDragOperation(DraggingInfo::fromDropEvent(event));
        m_droppingAt = -1;
        if (taken) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    // The base dropEvent is not called, so the auto-scroll, the dragging state and the indicator
    // are reset here.
    stopAutoScroll();
    setState(NoState);
    setDropIndicator(-1);
}
