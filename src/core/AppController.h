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

    // ---- export (AppController+Export) ----

    // ---- watermark actions (AppController+Watermark) ----

    // ---- window wiring (AppController+Window) ----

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

private:
    quint64 m_currentExportIndex = 1;
    double m_zoomValue = 0.0;
    bool m_isWatermarked = false;
    qint64 m_exportOption = 0;
};
