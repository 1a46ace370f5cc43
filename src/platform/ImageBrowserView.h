#pragma once

#include "platform/DraggingInfo.h"

#include <QListView>

#include <functional>
#include <memory>

class ImageBrowserCell;
class ThumbnailCache;

// The queue's image browser: a grid of titled thumbnails over a list model
// whose rows answer the ImageBrowserItem roles (each item's movie file and
// its title).
//
// - Thumbnails come from its ThumbnailCache: asked for as rows arrive, drawn
//   as they are made, with a placeholder until then.
// - The zoom (0 to 1) sets the cell size.
// - Dragging selected thumbnails inside the browser asks for a move
//   (moveItemsRequested with the drop index); drags from elsewhere go to the
//   drag destination, which answers the operation and takes the drop.
// - Delete or Backspace asks to remove the selection (removeItemsRequested).
// - Unless empty selections are allowed, a click on an empty area or a
//   toggle of the last selected item leaves the selection as it was.
class ImageBrowserView : public QListView
{
    Q_OBJECT

public:
    // Draws behind the cells, in the viewport's coordinates.
    class BackgroundLayer
    {
    public:
        virtual ~BackgroundLayer() = default;
        virtual void drawInContext(QPainter &painter) = 0;
    };

    struct DragDestination
    {
        std::function<quint64(const DraggingInfo &)> draggingEntered;
        std::function<quint64(const DraggingInfo &)> draggingUpdated;
        std::function<bool(const DraggingInfo &)> performDragOperation;
    };

    // The type of the browser's own drags (the moved rows).
    static const QString InternalDragType;

    static constexpr int MinimumThumbnailSide = 64;
    static constexpr int MaximumThumbnailSide = 240;

    explicit ImageBrowserView(QWidget *parent = nullptr);
    ~ImageBrowserView() override;

    ThumbnailCache *thumbnailCache() const { return m_cache; }
    ImageBrowserCell *cell() const { return m_cell; }

    void setCellsStyleMask(int mask);
    int cellsStyleMask() const;
    void setTitleAttributes(const QFont &font, const QColor &color);
    void setHighlightedTitleAttributes(const QFont &font, const QColor &color);

    bool acceptsBackgroundLayer() const { return true; }
    void setBackgroundLayer(std::unique_ptr<BackgroundLayer> layer);
    BackgroundLayer *backgroundLayer() const { return m_backgroundLayer.get(); }

    // 0 (smallest) to 1 (largest); other values are clamped, NaN gives 1.
    void setZoomValue(float value);
    float zoomValue() const { return m_zoomValue; }
    static int thumbnailSideForZoom(float value);

    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }

    // The selected rows, ascending.
    QList<qsizetype> selectionIndexes() const;
    void setSelectionIndexes(const QList<qsizetype> &indexes, bool byExtendingSelection);

    void reloadData();

    // Where the files of the drop being performed go: the insertion index at
    // the drop position, or the end of the list for a drop made elsewhere.
    qsizetype indexAtLocationOfDroppedItem() const;
    // The insertion index for a position in the viewport: before the item
    // under the pointer when on its left half, after it on its right half.
    qsizetype dropIndexAtPosition(const QPoint &position) const;

    void setDragDestination(DragDestination destination) { m_dragDestination = std::move(destination); }

    // The visible part of the document and the document's height, in the
    // document's (top-down) coordinates: what a background layer tiles against.
    QRectF visibleDocumentRect() const;
    qreal documentHeight() const;

Q_SIGNALS:
    void selectionDidChange();
    void removeItemsRequested(const QList<qsizetype> &indexes);
    void moveItemsRequested(const QList<qsizetype> &indexes, qsizetype toIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    void applyCellSize();
    void scheduleRepaint();
    bool isOwnDrag(const QDropEvent *event) const;
    void setDropIndicator(qsizetype index);

    ThumbnailCache *m_cache = nullptr;
    ImageBrowserCell *m_cell = nullptr;
    std::unique_ptr<BackgroundLayer> m_backgroundLayer;
    DragDestination m_dragDestination;
    float m_zoomValue = 1.0f;
    bool m_allowsEmptySelection = true;
    bool m_restoringSelection = false;
    bool m_repaintScheduled = false;
    qsizetype m_droppingAt = -1;
    qsizetype m_dropIndicator = -1;
};
