#pragma once

#include "core/ExportBatch.h"
#include "core/ExportOptions.h"
#include "core/RQObject.h"
#include "platform/OperationQueue.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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
class QAction;
class QFileDialog;
class QMessageBox;
namespace QueueInput {
struct LocalPath;
}

// The main window's controller: the file queue, the batch export, the
// watermark actions and the wiring of the selection to the preview, the
// overlay and the inspector. Lives on the main thread for the whole run.
//
// Its pointers to the windows' widgets and to the other controllers are set
// by MainInterface (the object that builds the windows) and may be null in
// tests that build only part of the interface.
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

    // ---- the widgets and controllers it works with (set by MainInterface) ----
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
    // no or an unopenable extension, not a readable regular file, a name that
    // is not UTF-8) or already queued.
    bool addImageWithPath(const QString &path);
    static bool acceptsPathForAdding(const QString &path);
    // Files not added again because they were already queued (the same file
    // under any name), counted since the current adding began; 0 again after
    // a removal.
    int skippedFileCount() const { return m_skippedFileCount; }
    // The message that names files refused for their names, while it shows.
    QMessageBox *queueMessage() const;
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
    void skippedFileCountChanged(int count);
    // A message about files that could not be added was shown to the user.
    void queueMessageShown(const QString &text, const QString &informativeText);

private:
    void announceCounts();
    // Analysed items in order; an index of -1 appends.
    void insertAnalysedItems(const QList<RQObjectPtr> &items, const QList<qsizetype> &indexes);
    // Tests the files, leaves out those already queued, and submits the rest
    // for analysis, appended (index -1) or at a displayed index. Returns how
    // many were submitted.
    qsizetype queueFiles(const QList<QueueInput::LocalPath> &candidates, qsizetype index);
    void setSkippedFileCount(int count);
    void showUndecodableNames(const QStringList &paths);
    // The queue's open panel and messages belong to the queue panel while it shows.
    QWidget *queueDialogParent() const;
    QPointer<QMessageBox> m_queueMessage;
    int m_skippedFileCount = 0;
    class QueueLoader *m_queueLoader = nullptr;
    bool m_changingQueue = false; // the browser's selection changes meanwhile are not the user's
    int m_announcedDisplayed = 0;
    int m_announcedTotal = 0;
    bool m_announcedFiltered = false;

public:

    // ---- export (AppController+Export) ----
    // One batch at a time: the displayed items, fixed when the batch starts,
    // each turned into one ffmpeg run by an ExportBatch that this controller
    // listens to; the save panel, the question about existing files, the
    // progress sheet, the cancel confirmation, the end-of-batch report and
    // the completion sound.
    using ExportResult = ExportBatch::Result;
    enum class ExistingOutputsAnswer { Replace, Skip, Cancel };

    // User actions.
    void exportVideo();
    void cancelExport();

    void resetAfterExport();
    void updateFileList();
    // The answer to the cancel confirmation (MessageSheet::AlertFirstButtonReturn
    // is "Yes") for the batch it was asked in.
    void alertDidEnd(int returnCode, quint64 batch);
    void playSoundWithFinalState(bool finalState);
    // Stops a running batch at once (quitting, a termination signal): ffmpeg
    // is terminated and waited for, the item's unfinished file and the
    // temporary PNG deleted; so is an ffmpeg still asked for its encoders.
    void terminateExport();

    // One item's ffmpeg command, writing to outputPath: the ffmpeg path, "-y",
    // "-i", the input, the option's arguments, the metadata pairs, then the
    // picture's graph and outputPath.
    ExportBatch::Command commandForItem(const RQObjectPtr &item, const QString &outputPath);
    // The last steps of an item's picture: the plain format the encoders
    // take, and for an encoder that needs even sizes, a crop of a picture
    // of that size to them.
    QString pictureStepsForItem(QSize picture) const;
    // Has ffmpeg list its encoders in the background when the chosen export
    // option may need the list.
    void askEncodersForExportOption();

    // The last argument group of a watermarked item ("-vf", the graph, the
    // output path); records tempFileName. A non-empty failure fails the item
    // before ffmpeg starts.
    virtual QStringList watermarkArgumentsForItem(const RQObjectPtr &item, QString *failure);

    bool isExporting() const { return m_exporting; }
    double progressValue() const { return m_progressValue; }
    const QList<ExportResult> &exportResults() const { return m_exportResults; }
    ExportBatch *exportBatch() const { return m_batch; }
    QMessageBox *cancelAlert() const;
    QMessageBox *existingOutputsAlert() const;

    // Answers the save panel in place of the user (tests, the headless
    // driver): gets the panel, set up, and the proposed name; returns the
    // chosen path, or an empty text for "not confirmed".
    std::function<QString(QFileDialog &panel, const QString &proposedName)> savePanelResponder;
    // Answers the question about outputs that exist already in place of the
    // user: gets their paths.
    std::function<ExistingOutputsAnswer(const QStringList &existingPaths)> existingOutputsResponder;

Q_SIGNALS:
    void exportBatchFinished();
    // A message about the export was shown to the user.
    void exportMessageShown(const QString &text, const QString &informativeText);

private:
    std::optional<QString> runSavePanel(const QString &proposedName, bool showMessage);
    void askAboutExistingOutputs(const QStringList &existing, const std::function<void(ExistingOutputsAnswer)> &then);
    void startBatch(const QList<RQObjectPtr> &items, const QStringList &outputs, const QStringList &existing,
                    bool replace, qint64 option);
    void batchItemStarted(qsizetype index);
    void batchItemFinished(qsizetype index);
    void showExportMessage(const QString &text, const QString &informativeText, bool warning);
    void showProgressSheet();
    void hideProgressSheet();
    void setProgressValue(double value);
    void endBatch();

    bool m_exporting = false;
    quint64 m_batchGeneration = 0;
    qint64 m_batchExportOption = ExportOptionMov;
    ExportBatch *m_batch = nullptr;
    QList<ExportResult> m_exportResults;
    double m_progressValue = 0.0;
    QPointer<QMessageBox> m_cancelAlert;
    QPointer<QMessageBox> m_existingAlert;
    QPointer<QMessageBox> m_exportMessage;

public:

    // ---- watermark actions (AppController+Watermark) ----
    // The watermark menu's action: its item's tag (QAction::data()) 1 adds an
    // image watermark, any other a text watermark; then the text item (tag 2)
    // is disabled when it was the sender, else enabled again. Whether a
    // watermark was added.
    bool insertMenuAction(QAction *sender);
    void addTextWatermark();
    // Asks for an image file ("Image Watermark") and lays it out. A cancelled
    // panel, or a file that does not decode (with a message), changes nothing
    // (and gives false).
    bool addImageWatermark();
    // Marks the pop-up's item at index `option` (1 image, 2 text) and no other.
    void setWatermarkOption(std::int64_t option);
    // Lays the active watermark out again over the selected item; before the
    // editor holds a kind (an image chosen with an empty queue), the pop-up's
    // mark decides.
    void updateWatermarkView();
    void updateTextView();
    void updateImageView();
    // The end of every batch: the filter chain's output reaches the preview
    // again, and an image watermark is laid out again at preview size.
    void restoreWatermarkAfterExport();
    // The open panel's filter: every image type the image reader decodes.
    static QString imageFileFilter();
    // Answers the image open panel in place of the user (tests): gets the
    // panel, set up; returns the chosen path, or an empty text for "cancel".
    std::function<QString(QFileDialog &panel)> imagePanelResponder;
    QMessageBox *watermarkMessage() const;

Q_SIGNALS:
    // A message about the watermark was shown to the user.
    void watermarkMessageShown(const QString &text, const QString &informativeText);

private:
    QPointer<QMessageBox> m_watermarkMessage;

public:

    // ---- window wiring (AppController+Window) ----
    // The player's control bar, folded away while the drop guide shows.
    QPointer<QWidget> playerBar;
    // Runs the overlay refresh after a selection change, on the main thread.
    MainThreadOperationQueue *queue = nullptr;

    // The set-up that MainInterface calls once it has built the windows and
    // set this controller's pointers to them.
    void awakeFromNib();
    // Follows the queue's selection: preview, overlay, inspector, title.
    void observeSelectionIndex();
    // Hides the drop guide and unfolds the player's bar, once.
    void updatePlayerView();
    // Frames the overlay to the selected item's picture.
    void updateOverlayWindow();
    // Where a picture of the given upright size is shown in a view: fitted
    // and centred; the whole view for a picture without a size.
    static QRect pictureRectForSize(qint64 width, qint64 height, const QRect &viewRect);
    // Makes the path the window's represented file: the title shows the
    // file's name, or the application's name alone while the file is the
    // application itself.
    static void setRepresentedFile(QWidget *window, const QString &path);


    // ---- inspector (AppController+Inspector) ----
    // Shows the selected item in the inspector on the tab of the inspector
    // bar's selected segment; nothing without a selected item.
    void displayInspector();
    // Select the information (0) or metadata (1) segment, then displayInspector.
    void displayInfo();
    void editMetadata();

Q_SIGNALS:
    void currentExportIndexChanged(quint64 value);
    void zoomValueChanged(double value);
    void exportOptionChanged(qint64 value);
    // The overlay was framed to a picture (in the overlay's parent's coordinates).
    void overlayWindowUpdated(const QRect &frame);

private:
    quint64 m_currentExportIndex = 1;
    double m_zoomValue = 0.0;
    bool m_isWatermarked = false;
    qint64 m_exportOption = ExportOptionMov;
    // Last of all fields, so that every field it touches is still there:
    // stops a running batch when the controller goes.
    struct ExportGuard
    {
        AppController *owner;
        ~ExportGuard() { owner->terminateExport(); }
    } m_exportGuard{this};
};
