/*
 * Manages the input queue shown in the image browser: adding files from the open panel, paths and
 * drops, removing, moving, filtering by name, counting and zoom. Candidates are checked in
 * queueFiles against the identity keys of listed, hidden and pending files, then handed to the
 * lazily created QueueLoader, whose itemsReady signal feeds insertAnalysedItems. While the list is
 * being changed, m_changingQueue is set so that selection changes reported back by the browser are
 * ignored. The name filter moves hidden items into filteredOutImages with their positions in
 * filteredOutIndexes, and changeSearchField puts them back before each new filter. announceCounts
 * emits a count signal only when that count differs from the last one announced.
 */
#include "core/AppController.h"

#include "core/ArrayController.h"
#include "core/GuideBox.h"
#include "core/ImageBrowserBackgroundLayer.h"
#include "core/QueueInput.h"
#include "core/QueueLoader.h"
#include "core/QueuePanel.h"
#include "platform/DraggingInfo.h"
#include "platform/ImageBrowserCell.h"
#include "platform/ImageBrowserView.h"
#include "platform/MessageSheet.h"
#include "platform/MovieFileTypes.h"
#include "platform/OpenPanel.h"
#include "platform/PathExtensions.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

// ---- adding ----

QueueLoader *AppController::queueLoader()
{
    // Created once; the connections below are made only here, so they are never doubled.
    if (!m_queueLoader) {
        m_queueLoader = new QueueLoader(this);
        // Entries become two parallel lists, with -1 meaning "append"; insertAnalysedItems reads
        // that marker.
        connect(m_queueLoader, &QueueLoader::itemsReady, this, [this](const QList<QueueLoader::Entry> &entries) {
            QList<RQObjectPtr> items;
            QList<qsizetype> indexes;
            items.reserve(entries.size());
            indexes.reserve(entries.size());
            for (const QueueLoader::Entry &entry : entries) {
                items.append(entry.item);
                indexes.append(entry.placement.append ? -1 : entry.placement.index);
            }
            insertAnalysedItems(items, indexes);
        });
        connect(m_queueLoader, &QueueLoader::progressChanged, this, &AppController::addingProgress);
        connect(m_queueLoader, &QueueLoader::finished, this, &AppController::addingFinished);
        // Counts follow the list whatever changed it.
        connect(inputFileArrayController, &ArrayController::countChanged, this, &AppController::announceCounts);
    }
    return m_queueLoader;
}

bool AppController::isAddingFiles() const
{
    // False when no loader has been created yet.
    return m_queueLoader && m_queueLoader->isBusy();
}

QWidget *AppController::queueDialogParent() const
{
    // Dialogs sit over the queue panel while it is shown, otherwise over the main window.
    if (queuePanel && queuePanel->isVisible())
        return queuePanel;
    return parentWindow.data();
}

void AppController::addInputFile()
{
    auto *panel = new OpenPanel(queueDialogParent());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(tr("Add Files"));
    panel->setMessage(QStringLiteral("Please choose one or more video files or folders"));
    panel->setAllowedFileTypes(MovieFileTypes::movieFileTypes());
    // Each chosen path goes through addImagesFromDirectory, so a chosen folder adds its entries.
    connect(panel, &OpenPanel::pathsChosen, this, [this](const QStringList &paths) {
        for (const QString &path : paths)
            addImagesFromDirectory(path);
    });
    panel->open();
}

bool AppController::acceptsPathForAdding(const QString &path)
{
    // The same test queueFiles applies to each candidate.
    return QueueInput::acceptsPath(QueueInput::LocalPath::fromPath(path));
}

void AppController::addImagesFromDirectory(const QString &path)
{
    // A folder gives its direct entries, in the file system's own order.
    if (QFileInfo(path).isDir())
        queueFiles(QueueInput::directoryEntries(path), -1);
    else
        queueFiles({QueueInput::LocalPath::fromPath(path)}, -1);
    // Items are added later, when the loader reports them, and insertAnalysedItems announces the
    // counts again then.
    if (browserView)
        browserView->reloadData();
    announceCounts();
}

bool AppController::addImageWithPath(const QString &path)
{
    // True means at least one path was accepted for loading, not that it is already in the list.
    const bool queued = queueFiles({QueueInput::LocalPath::fromPath(path)}, -1) > 0;
    announceCounts();
    return queued;
}

// Returns how many candidates were handed to the loader; an index below zero appends, any other
// inserts at that index.
qsizetype AppController::queueFiles(const QList<QueueInput::LocalPath> &candidates, qsizetype index)
{
    // The count resets only when no adding is running, so skips from overlapping adds add up into
    // one count.
    if (!isAddingFiles())
        setSkippedFileCount(0); // a new adding begins

    // Every name under which a queued, hidden or pending file is known. An
    // analysed item's identity was taken with its analysis: no look at the
    // disk for each one on every adding.
    QSet<QString> known;
    auto know = [&known](const QStringList &keys) {
        for (const QString &key : keys)
            known.insert(key);
    };
    // With a file stamp the keys come from the stored stamp; otherwise they come from the path
    // alone.
    const auto knowItem = [&know](const RQObjectPtr &item) {
        know(item->fileStamp().exists ? QueueInput::identityKeys(item->path(), item->fileStamp())
                                      : QueueInput::identityKeys(item->path()));
    };
    for (const RQObjectPtr &item : inputFileArrayController->arrangedObjects())
        knowItem(item);
    for (const RQObjectPtr &item : std::as_const(filteredOutImages))
        knowItem(item);
    // Paths still being analysed count too, so adding a file twice before its analysis ends still
    // skips it.
    if (m_queueLoader) {
        for (const QString &path : m_queueLoader->pendingPaths())
            know(QueueInput::identityKeys(path));
    }

    QStringList accepted;
    QStringList undecodable;
    int skipped = 0;
    // Each candidate is dropped silently if refused, collected if its name cannot be decoded, or
    // counted as skipped if any of its keys is known.
    for (const QueueInput::LocalPath &candidate : candidates) {
        if (!QueueInput::acceptsPath(candidate))
            continue;
        if (!candidate.validName) {
            undecodable << candidate.path;
            continue;
        }
        const QStringList keys = QueueInput::identityKeys(candidate.path);
        if (std::any_of(keys.cbegin(), keys.cend(), [&known](const QString &key) { return known.contains(key); })) {
            ++skipped;
            continue;
        }
        // Keys of accepted files join the set, so a repeat in the same batch is skipped:
        // candidates a, a give one accepted and one skipped.
        for (const QString &key : keys)
            known.insert(key);
        accepted << candidate.path;
    }

    queueLoader()->submit(accepted, index < 0 ? QueueLoader::Placement::atEnd() : QueueLoader::Placement::at(index));
    // Skips add to the count already held for this adding.
    if (skipped > 0)
        setSkippedFileCount(m_skippedFileCount + skipped);
    if (!undecodable.isEmpty())
        showUndecodableNames(undecodable);
    return accepted.size();
}

void AppController::setSkippedFileCount(int count)
{
    if (count == m_skippedFileCount)
        return;
    m_skippedFileCount = count;
    Q_EMIT skippedFileCountChanged(count);
}

void AppController::showUndecodableNames(const QStringList &paths)
{
    const QString text = paths.size() == 1
        ? tr("\"%1\" was not added to the queue.").arg(PathExtensions::lastPathComponent(paths.first()))
        : tr("%1 files were not added to the queue.").arg(paths.size());
    // At most 10 paths are listed: 13 paths give 10 lines plus "and 3 more".
    constexpr qsizetype listed = 10;
    QStringList lines = paths.mid(0, listed);
    if (paths.size() > listed)
        lines << tr("and %1 more").arg(paths.size() - listed);
    const QString why = paths.size() == 1
        ? tr("Its name is not valid UTF-8, so it cannot be handed to ffmpeg. Rename it and add it again.")
        : tr("Their names are not valid UTF-8, so they cannot be handed to ffmpeg. Rename them and add them again.");
    const QString informative = why + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    // A previous queue message is closed, so at most one is open.
    if (m_queueMessage)
        m_queueMessage->close();
    m_queueMessage =
        MessageSheet::open(queueDialogParent(), QStringLiteral("queueMessage"), QMessageBox::Warning, text, informative);
    Q_EMIT queueMessageShown(text, informative);
}

QMessageBox *AppController::queueMessage() const
{
    return m_queueMessage;
}

// items and indexes are parallel lists; m_changingQueue blocks selection feedback from the browser
// during the insertions.
void AppController::insertAnalysedItems(const QList<RQObjectPtr> &items, const QList<qsizetype> &indexes)
{
    m_changingQueue = true;
    qsizetype i = 0;
    while (i < items.size()) {
        if (indexes.at(i) < 0) {
            // A run of appended items goes in as one block.
            qsizetype end = i;
            // Indexes -1, -1, 3, -1 give a block of two appended, one item at 3, then one more
            // appended.
            while (end < items.size() && indexes.at(end) < 0)
                ++end;
            inputFileArrayController->insertObjects(items.mid(i, end - i), inputFileArrayController->count());
            i = end;
        } else {
            // Every file of a drop goes to the same index, so they end up in
            // the reverse of their order in the drag.
            const qsizetype index = std::clamp<qsizetype>(indexes.at(i), 0, inputFileArrayController->count());
            inputFileArrayController->insertObjects({items.at(i)}, index);
            ++i;
        }
    }
    m_changingQueue = false;
    // The browser follows the list's insertions by itself.
    setImageBrowserSelection();
    announceCounts();
}

// ---- removing, moving, selection ----

void AppController::removeInputFile()
{
    // The browser may give several selected indexes; without it only the list's single selection
    // is removed.
    QList<qsizetype> indexes;
    if (browserView)
        indexes = browserView->selectionIndexes();
    else if (inputFileArrayController->selectionIndex() != ArrayController::NotFound)
        indexes << inputFileArrayController->selectionIndex();
    if (!indexes.isEmpty())
        removeItemsFromImageBrowserAtIndexes(indexes);
}

void AppController::removeItemsFromImageBrowserAtIndexes(const QList<qsizetype> &indexes)
{
    // Any removal starts the skipped count over.
    setSkippedFileCount(0);
    m_changingQueue = true;
    // The flag blocks the browser's selection feedback while rows go away.
    inputFileArrayController->removeObjectsAtIndexes(indexes);
    m_changingQueue = false;
    if (browserView)
        browserView->reloadData();
    setImageBrowserSelection();
    announceCounts();
}

void AppController::setImageBrowserSelection()
{
    // A valid selection is kept, otherwise the first item is chosen, and an empty list gets
    // NotFound: 3 items with selection 5 give 0.
    const qsizetype count = inputFileArrayController->count();
    const qsizetype selected = inputFileArrayController->selectionIndex();
    qsizetype target = ArrayController::NotFound;
    if (selected >= 0 && selected < count)
        target = selected;
    else if (count > 0)
        target = 0;
    if (browserView) {
        // The browser tells the list back through imageBrowserSelectionDidChange.
        browserView->setSelectionIndexes(target >= 0 ? QList<qsizetype>{target} : QList<qsizetype>{}, false);
        // The list is set here only when the browser's feedback has not already set it.
        if (target >= 0 && inputFileArrayController->selectionIndex() != target)
            inputFileArrayController->setSelectionIndex(target);
    } else {
        inputFileArrayController->setSelectionIndex(target);
    }
}

qsizetype AppController::numberOfItemsInImageBrowser(ImageBrowserView *) const
{
    // The browser argument is unused by these data-source methods; each reads the list.
    return inputFileArrayController->count();
}

RQObjectPtr AppController::imageBrowser(ImageBrowserView *, qsizetype itemAtIndex) const
{
    return inputFileArrayController->objectAt(itemAtIndex);
}

void AppController::imageBrowser(ImageBrowserView *, const QList<qsizetype> &removeItemsAtIndexes)
{
    removeItemsFromImageBrowserAtIndexes(removeItemsAtIndexes);
}

// The move always reports success.
bool AppController::imageBrowser(ImageBrowserView *, const QList<qsizetype> &moveItemsAtIndexes, qsizetype toIndex)
{
    m_changingQueue = true;
    // The flag keeps the browser's selection changes during the move from reaching the list.
    inputFileArrayController->moveObjectsAtIndexes(moveItemsAtIndexes, toIndex);
    m_changingQueue = false;
    if (browserView)
        browserView->reloadData();
    return true;
}

void AppController::imageBrowserSelectionDidChange(ImageBrowserView *browser)
{
    // Ignored while the list is being changed; only the first selected index reaches the list,
    // which keeps a single selection.
    if (m_changingQueue || !browser)
        return;
    const QList<qsizetype> selected = browser->selectionIndexes();
    if (!selected.isEmpty())
        inputFileArrayController->setSelectionIndex(selected.first());
}

// ---- name filter ----

bool AppController::keyword(const QString &title, const QString &matchSearch)
{
    // é typed as one letter or as e plus an accent must match alike.
    return title.normalized(QString::NormalizationForm_C)
        .contains(matchSearch.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
}

void AppController::changeSearchField(const QString &text)
{
    QList<RQObjectPtr> items = inputFileArrayController->arrangedObjects();

    // Restore the items hidden by the previous filter.
    if (!hasFilterLists) {
        // The first call has nothing to restore; it only starts the lists.
        hasFilterLists = true;
        filteredOutImages.clear();
        filteredOutIndexes.clear();
    } else {
        // The loop below records indexes in ascending order, so sorting keeps the k-th index with
        // the k-th hidden item.
        QList<qsizetype> indexes = filteredOutIndexes;
        std::sort(indexes.begin(), indexes.end());
        // n is the list size once everything is restored; a recorded index at or past it cannot be
        // honoured.
        const qsizetype n = items.size() + filteredOutImages.size();
        const qsizetype last = indexes.isEmpty() ? std::numeric_limits<qsizetype>::max() : indexes.last();
        // Example: shown A, C with B hidden at 1 and D at 3; inserting B at 1 gives A, B, C, then
        // D at 3 gives A, B, C, D.
        if (last < n && indexes.size() == filteredOutImages.size()) {
            // Back to the recorded places: the k-th hidden item at the k-th
            // smallest index, positions counted after the insertion.
            for (qsizetype k = 0; k < filteredOutImages.size(); ++k)
                items.insert(indexes.at(k), filteredOutImages.at(k));
        } else {
            // The list changed too much: the hidden items go to the front.
            for (qsizetype k = 0; k < filteredOutImages.size(); ++k)
                items.insert(k, filteredOutImages.at(k));
        }
        filteredOutImages.clear();
        filteredOutIndexes.clear();
    }

    // Record what the new text hides.
    QList<RQObjectPtr> shown;
    shown.reserve(items.size());
    // Empty text shows everything and leaves the hidden lists empty.
    if (!text.isEmpty()) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            // Only the image title is matched, by keyword.
            if (keyword(items.at(i)->imageTitle(), text)) {
                shown.append(items.at(i));
            } else {
                filteredOutImages.append(items.at(i));
                filteredOutIndexes.append(i);
            }
        }
    } else {
        shown = items;
    }

    // One change of the list; the first displayed item is selected, and the
    // selection is announced even when only the item at its index changed.
    m_changingQueue = true;
    // The first shown item is selected, or NotFound when nothing is shown.
    inputFileArrayController->setArrangedObjects(shown, shown.isEmpty() ? ArrayController::NotFound : 0);
    m_changingQueue = false;
    if (browserView) {
        browserView->reloadData();
        // The browser selection is set after the reload, so it matches the new rows.
        browserView->setSelectionIndexes(shown.isEmpty() ? QList<qsizetype>{} : QList<qsizetype>{0}, false);
    }
    announceCounts();
}

// ---- counts ----

int AppController::numberOfDisplayedItems() const
{
    return int(inputFileArrayController->count());
}

int AppController::totalNumberOfItems() const
{
    // Total counts shown items plus those hidden by the filter.
    return int(inputFileArrayController->count() + filteredOutImages.size());
}

bool AppController::hasFilteredItems() const
{
    return !filteredOutImages.isEmpty();
}

// Each signal fires only on a change, so this can be called after any edit without repeating
// signals.
void AppController::announceCounts()
{
    const int displayed = numberOfDisplayedItems();
    const int total = totalNumberOfItems();
    const bool filtered = hasFilteredItems();
    if (displayed != m_announcedDisplayed) {
        m_announcedDisplayed = displayed;
        Q_EMIT numberOfDisplayedItemsChanged(displayed);
    }
    if (total != m_announcedTotal) {
        m_announcedTotal = total;
        Q_EMIT totalNumberOfItemsChanged(total);
    }
    if (filtered != m_announcedFiltered) {
        m_announcedFiltered = filtered;
        Q_EMIT hasFilteredItemsChanged(filtered);
    }
}

// ---- drag and drop ----

quint64 AppController::draggingEntered(const DraggingInfo &sender)
{
    // The operation is reset on each entry; draggingUpdated returns the value chosen here.
    dragOperation = DraggingInfo::OperationNone;
    // A drag starting in the browser is a reordering and always moves.
    if (browserView && sender.source == browserView.data())
        return DraggingInfo::OperationMove;
    // Judged by the first file alone; a web address is not a file.
    if (sender.hasURLType && sender.sourceAllowsCopy() && MovieFileTypes::isMovieFileURL(sender.firstURL()))
        dragOperation = DraggingInfo::OperationCopy;
    return dragOperation;
}

quint64 AppController::draggingUpdated(const DraggingInfo &sender)
{
    if (browserView && sender.source == browserView.data())
        return DraggingInfo::OperationMove;
    return dragOperation;
}

bool AppController::performDragOperation(const DraggingInfo &sender)
{
    // Drops from the browser itself are left to the browser, which moves its own items.
    if (browserView && sender.source == browserView.data()) {
        announceCounts();
        return false; // the browser moves its own items
    }
    // Every dropped file passes the tests of the open panel; only local files
    // can be dropped.
    QList<QueueInput::LocalPath> files;
    for (const QUrl &url : sender.urls) {
        // URLs that do not give a local path are left out.
        if (const std::optional<QueueInput::LocalPath> file = QueueInput::localPath(url))
            files << *file;
    }
    if (!files.isEmpty()) {
        // Without a browser, files go to the end; the clamp keeps a browser index within 0 to the
        // item count.
        qsizetype index = browserView ? browserView->indexAtLocationOfDroppedItem() : inputFileArrayController->count();
        index = std::clamp<qsizetype>(index, 0, inputFileArrayController->count());
        queueFiles(files, index);
    }
    announceCounts();
    // True even when no file was accepted.
    return true;
}

void AppController::videoDidDrop(QObject *object, const QVariantMap &userInfo)
{
    // When a guide view is set, only drops on it are handled; without one, any sender is accepted.
    if (guideView && object != guideView.data())
        return;
    const QVariant info = userInfo.value(GuideBoxDraggingInfoKey);
    // A missing or unconvertible dragging info is ignored.
    if (!info.canConvert<DraggingInfo>())
        return;
    performDragOperation(info.value<DraggingInfo>());
}

// ---- browser set-up and zoom ----

void AppController::attachImageBrowser(ImageBrowserView *browser)
{
    // Stored before the null check, so passing null detaches the browser.
    browserView = browser;
    if (!browser)
        return;
    // Creating the loader also connects countChanged to announceCounts.
    queueLoader(); // the counts follow the list from now on
    browser->setModel(inputFileArrayController);
    browser->setAllowsEmptySelection(false);
    // Each connection routes the browser's request to the matching delegate method with this
    // browser.
    connect(browser, &ImageBrowserView::selectionDidChange, this,
            [this, browser] { imageBrowserSelectionDidChange(browser); });
    connect(browser, &ImageBrowserView::removeItemsRequested, this,
            [this, browser](const QList<qsizetype> &indexes) { imageBrowser(browser, indexes); });
    connect(browser, &ImageBrowserView::moveItemsRequested, this,
            [this, browser](const QList<qsizetype> &indexes, qsizetype to) { imageBrowser(browser, indexes, to); });
    // Drags over the browser are judged and performed by this controller's drag methods.
    ImageBrowserView::DragDestination destination;
    destination.draggingEntered = [this](const DraggingInfo &info) { return draggingEntered(info); };
    destination.draggingUpdated = [this](const DraggingInfo &info) { return draggingUpdated(info); };
    destination.performDragOperation = [this](const DraggingInfo &info) { return performDragOperation(info); };
    browser->setDragDestination(destination);
}

void AppController::setupBrowsing()
{
    // Needs a browser attached first; otherwise it does nothing.
    if (!browserView)
        return;
    browserView->setCellsStyleMask(ImageBrowserCell::StyleOutlined | ImageBrowserCell::StyleTitled);
    // The layer is made only when the browser takes one, and ownership passes to the browser.
    if (browserView->acceptsBackgroundLayer()) {
        auto layer = std::make_unique<ImageBrowserBackgroundLayer>();
        layer->setOwner(browserView);
        browserView->setBackgroundLayer(std::move(layer));
    }
    // Titles use the application font at 12 pixels: regular black normally, bold white when
    // highlighted.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    font.setBold(false);
    browserView->cell()->titleAlignment = Qt::AlignHCenter;
    browserView->cell()->titleElideMode = Qt::ElideRight;
    browserView->setTitleAttributes(font, Qt::black);
    font.setBold(true);
    browserView->setHighlightedTitleAttributes(font, Qt::white);
}

void AppController::setZoomValue(double value)
{
    // A stored value out of range (or not a number) must not reach the browser.
    if (std::isnan(value))
        value = 1.0;
    // 1.7 becomes 1.0 and -0.2 becomes 0.0; NaN was set to 1.0 above.
    value = std::clamp(value, 0.0, 1.0);
    m_zoomValue = value;
    if (browserView)
        browserView->setZoomValue(float(value));
    // Stored as a float under RQBrowserZoom; the signal below is emitted even if the value did not
    // change.
    Settings::standard().setObject(QVariant(static_cast<float>(value)), QStringLiteral("RQBrowserZoom"));
    Q_EMIT zoomValueChanged(value);
}

void AppController::minimizeZoomValue()
{
    // Goes through setZoomValue, so it is stored and announced like any other value.
    setZoomValue(0.0);
}

void AppController::maximizeZoomValue()
{
    setZoomValue(1.0);
}
