#pragma once

#include <QObject>
#include <QPointer>

class QMainWindow;
class QWidget;
class AppDelegate;
class AppController;
class BorderlessWindow;
class InspectorController;
class WatermarkController;
class QueuePanel;
class GuideBox;

// Builds the application's windows and long-lived controllers and connects
// them, once, at start. Everything it creates lives until the application
// quits.
class MainInterface : public QObject
{
    Q_OBJECT

public:
    explicit MainInterface(QObject *parent = nullptr);
    ~MainInterface() override;

    void show();

    AppDelegate *appDelegate = nullptr;
    AppController *appController = nullptr;
    QMainWindow *mainWindow = nullptr;
    QWidget *movieArea = nullptr;        // the 800x450 preview box
    QWidget *bottomBar = nullptr;        // the window's bottom border
    QWidget *playerBar = nullptr;        // the player's controls under the preview
    BorderlessWindow *overlayWindow = nullptr;
    InspectorController *inspectorController = nullptr;
    WatermarkController *watermarkController = nullptr;
    QueuePanel *queuePanel = nullptr;    // the queue's tool window
    GuideBox *guideBox = nullptr;        // the drop guide over movieArea

    // The height of the window's bottom border, in points.
    static constexpr int BottomBorderThickness = 55;

private:
    void buildMainWindow();
    void buildMenus();
    void buildInspector();
    void buildWatermarkEditor();
    void buildExportUi();
    void buildQueuePanel();
    void buildPlayer();
    void buildFileField();
    void placePanels();
    void orderTabStops();
    void activateInspector();
};
