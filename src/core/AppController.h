#pragma once

#include "core/RQObject.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class QMainWindow;
class QWidget;
class QProgressBar;
class QComboBox;
class QTabBar;
class ArrayController;
class BorderlessWindow;
class MediaInfoWrapper;
class QueuePanel;
class CustomImageView;
class PlayerController;
class InspectorController;
class WatermarkController;
class GuideBox;
class TaskWrapper;
class MovieView;
class ImageBrowserView;

// The main window's controller: the file queue, the batch export, the
// watermark actions and the wiring of the selection to the preview, the
// overlay and the inspector. Lives on the main thread for the whole run.
//
// Outlets are set by MainInterface (the object that builds the windows) and
// may be null in tests that build only part of the interface.
class AppController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint64 currentExportIndex READ currentExportIndex WRITE setCurrentExportIndex NOTIFY currentExportIndexChanged)
    Q_PROPERTY(double zoomValue READ zoomValue WRITE setZoomValue NOTIFY zoomValueChanged)
    Q_PROPERTY(bool isWatermarked READ isWatermarked WRITE setIsWatermarked)
    Q_PROPERTY(qint64 exportOption READ exportOption WRITE setExportOption NOTIFY exportOptionChanged)

public:
    explicit AppController(QObject *parent = nullptr);
    ~AppController() override;

    // The item at the queue's selection index, or null when nothing is selected.
    RQObjectPtr currentImportedObject() const;

    // The ffmpeg executable: the one beside the application's executable, else
    // the one on the PATH, else empty.
    static QString locateFfmpeg();

    // ---- outlets (set by MainInterface) ----
    QPointer<QMainWindow> parentWindow;
    QPointer<BorderlessWindow> overlayWindow;
    QPointer<QueuePanel> queuePanel;
    QPointer<CustomImageView> imageView;
    ArrayController *inputFileArrayController = nullptr; // owned by this controller
    QPointer<ImageBrowserView> browserView;
    QPointer<MovieView> moviePlayer;
    QPointer<QWidget> progressSheet;
    QPointer<QProgressBar> progressIndicator;
    QPointer<PlayerController> playerController;
    QPointer<InspectorController> inspectorController;
    QPointer<WatermarkController> watermarkController;
    QPointer<QComboBox> watermarkOptionButton;
    QPointer<QWidget> exportView;
    QPointer<GuideBox> guideView;
    QPointer<QTabBar> inspectorBar;

    // ---- properties ----
    quint64 currentExportIndex() const { return m_currentExportIndex; }
    void setCurrentExportIndex(quint64 value);
    double zoomValue() const { return m_zoomValue; }
    void setZoomValue(double value); // AppController+Queue
    bool isWatermarked() const { return m_isWatermarked; }
    void setIsWatermarked(bool value) { m_isWatermarked = value; }
    qint64 exportOption() const { return m_exportOption; }
    void setExportOption(qint64 value);

    QString tempFileName;
    QString outputFilePath;
    QString outputFilename;
    QString inputFilePath;
    QString outputFileDir;
    QString ffmpegPath;
    QString watermarkFile;

    // ---- state ----
    bool taskRunning = false;
    TaskWrapper *ffmpegTask = nullptr; // the current process runner, one at a time
    std::unique_ptr<MediaInfoWrapper> mediaInfoWrapper;
    std::uint64_t currentFileIndex = 0;
    std::int64_t watermarkOption = 0;
    bool isCancelled = false;
    QList<RQObjectPtr> filteredOutImages;
    QList<qsizetype> filteredOutIndexes;
    bool hasFilterLists = false;
    std::uint64_t dragOperation = 0;

    // ---- queue (AppController+Queue) ----
    // (Types of the queue are named with their class key here, which declares
    // them without touching the includes that other sections share.)
    Q_PROPERTY(int numberOfDisplayedItems READ numberOfDisplayedItems WRITE setNumberOfDisplayedItems NOTIFY numberOfDisplayedItemsChanged)
    Q_PROPERTY(int totalNumberOfItems READ totalNumberOfItems WRITE setTotalNumberOfItems NOTIFY totalNumberOfItemsChanged)
    Q_PROPERTY(bool hasFilteredItems READ hasFilteredItems WRITE setHasFilteredItems NOTIFY hasFilteredItemsChanged)
public:
    // User actions.
    void addInputFile();                         // the open panel
    void removeInputFile();                      // every item selected in the browser
    void changeSearchField(const QString &text); // the search field's text is the filter
    void minimizeZoomValue();
    void maximizeZoomValue();

    // A folder's direct entries, or a single file. Files are analysed in the
    // background and appended in order (addingFinished when all are in).
    void addImagesFromDirectory(const QString &path);
    // Tests one file and queues it; false when it is rejected (a hidden name,
    // no or an unopenable extension).
    bool addImageWithPath(const QString &path);
    static bool acceptsPathForAdding(const QString &path);
    void removeItemsFromImageBrowserAtIndexes(const QList<qsizetype> &indexes);
    void setImageBrowserSelection();
    // Whether the search text occurs in the title, letters compared without
    // regard to case or Unicode composition (accents are not ignored).
    static bool keyword(const QString &title, const QString &matchSearch);
    void setupBrowsing();
    // Connects the browser to the queue: its model, data source, delegate and
    // drag destination. Sets browserView.
    void attachImageBrowser(ImageBrowserView *browser);

    // The browser's data source and delegate.
    qsizetype numberOfItemsInImageBrowser(ImageBrowserView *browser) const;
    RQObjectPtr imageBrowser(ImageBrowserView *browser, qsizetype itemAtIndex) const;
    void imageBrowser(ImageBrowserView *browser, const QList<qsizetype> &removeItemsAtIndexes);
    bool imageBrowser(ImageBrowserView *browser, const QList<qsizetype> &moveItemsAtIndexes, qsizetype toIndex);
    void imageBrowserSelectionDidChange(ImageBrowserView *browser);

    // The drag destination (the browser's, and the drop guide's hand-over).
    // Answers are drag operations: 0 none, 1 copy, 16 move.
    quint64 draggingEntered(const struct DraggingInfo &sender);
    quint64 draggingUpdated(const struct DraggingInfo &sender);
    bool performDragOperation(const struct DraggingInfo &sender);
    // The drop guide's "videoDropped": userInfo holds the drag under "guideBoxDraggingInfo".
    void videoDidDrop(QObject *object, const QVariantMap &userInfo);

    int numberOfDisplayedItems() const;
    int totalNumberOfItems() const;
    bool hasFilteredItems() const;
    // For the bindings only: they change nothing.
    void setNumberOfDisplayedItems(int) {}
    void setTotalNumberOfItems(int) {}
    void setHasFilteredItems(bool) {}

    // Whether files are still being analysed for the queue.
    bool isAddingFiles() const;
    class QueueLoader *queueLoader(); // made on first use

Q_SIGNALS:
    void numberOfDisplayedItemsChanged(int value);
    void totalNumberOfItemsChanged(int value);
    void hasFilteredItemsChanged(bool value);
    // Files being analysed for the queue: done of total in this run.
    void addingProgress(quint64 done, quint64 total);
    void addingFinished();

private:
    void announceCounts();
    // Analysed items in order; an index of -1 appends.
    void insertAnalysedItems(const QList<RQObjectPtr> &items, const QList<qsizetype> &indexes);
    class QueueLoader *m_queueLoader = nullptr;
    bool m_changingQueue = false; // the browser's selection changes meanwhile are not the user's
    int m_announcedDisplayed = 0;
    int m_announcedTotal = 0;
    bool m_announcedFiltered = false;

public:

    // ---- export (AppController+Export) ----

    // ---- watermark actions (AppController+Watermark) ----

    // ---- window wiring (AppController+Window) ----

Q_SIGNALS:
    void currentExportIndexChanged(quint64 value);
    void zoomValueChanged(double value);
    void exportOptionChanged(qint64 value);

private:
    quint64 m_currentExportIndex = 1;
    double m_zoomValue = 0.0;
    bool m_isWatermarked = false;
    qint64 m_exportOption = 0;
};
