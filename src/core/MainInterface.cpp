/*
 * Builds the application's interface in code and wires each piece to the AppController. The
 * constructor creates the delegate and the controller, then runs the build steps in a fixed order.
 * The main window comes first, because later steps parent their widgets to it, movieArea or
 * bottomBar. Menus precede the inspector and queue steps, which find the File and Window menus by
 * title or object name. The export step ensures bottomBar has a box layout before the file field
 * needs it. Each step stores its objects in appController's fields.
 */
#include "core/MainInterface.h"

#include "core/AppController.h"
#include "core/AppDelegate.h"
#include "core/ArrayController.h"
#include "core/BorderlessWindow.h"
#include "core/Constants.h"
#include "core/ExportInterface.h"
#include "core/ExportOptionButton.h"
#include "core/GuideBox.h"
#include "core/QueuePanel.h"
#include "core/WatermarkInterface.h"
#include "mediainfo/InspectorController.h"
#include "mediainfo/InspectorPanel.h"
#include "platform/KeyboardAccess.h"
#include "platform/MainBundle.h"
#include "platform/MovieView.h"
#include "platform/PanelPlacement.h"
#include "platform/Settings.h"
#include "player/CustomTextFieldCell.h"
#include "player/MainGradientBox.h"
#include "player/MovieSlider.h"
#include "player/PlayerBar.h"
#include "player/PlayerController.h"
#include "player/VolumeSlider.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/ImageProcessor.h"
#include "watermark/ImageWatermarkPanel.h"
#include "watermark/TextWatermarkPanel.h"
#include "watermark/WatermarkController.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

MainInterface::MainInterface(QObject *parent)
    : QObject(parent)
{
    appDelegate = new AppDelegate(this);
    appController = new AppController(this);
    buildMainWindow();
    buildMenus();
    buildInspector();
    buildWatermarkEditor();
    buildExportUi();
    buildQueuePanel();
    buildPlayer();
    buildFileField();
    placePanels();
    orderTabStops();
    // The delegate starts watching the window only once the window is fully built.
    appDelegate->watchWindow(mainWindow);
    // Runs last, when every field that the build steps assign on appController is set.
    appController->awakeFromNib();
}

MainInterface::~MainInterface()
{
    // mainWindow has no QObject parent, so it is deleted here together with the widgets built into
    // it; the controllers parented to this object go with it.
    delete mainWindow;
}

void MainInterface::buildMainWindow()
{
    mainWindow = new QMainWindow;
    mainWindow->setObjectName(QStringLiteral("MainWindow"));
    // Closing only hides the window, which leaves the destructor as its sole deleter.
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);

    auto *central = new QWidget(mainWindow);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window is exactly as large as its contents: folding the player's
    // bar away makes it shorter, showing it makes it taller.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    movieArea = new QWidget(central);
    movieArea->setObjectName(QStringLiteral("movieArea"));
    // The preview area never resizes, so children given movieArea->rect() keep covering it.
    movieArea->setFixedSize(int(MOVIE_VIEW_WIDTH), int(MOVIE_VIEW_HEIGHT));
    movieArea->setAutoFillBackground(true);
    QPalette moviePalette = movieArea->palette();
    moviePalette.setColor(QPalette::Window, Qt::black);
    movieArea->setPalette(moviePalette);
    layout->addWidget(movieArea);

    // The overlay covers the preview; the watermark placement views are created inside it.
    overlayWindow = new BorderlessWindow(movieArea);
    overlayWindow->setObjectName(QStringLiteral("overlayWindow"));
    overlayWindow->setGeometry(movieArea->rect());

    bottomBar = new MainGradientBox(central);
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    bottomBar->setFixedHeight(BottomBorderThickness);
    layout->addWidget(bottomBar);

    mainWindow->setCentralWidget(central);
    mainWindow->setWindowFilePath(MainBundle::bundlePath());

    // appController already exists, created in the constructor before this step.
    appController->parentWindow = mainWindow;
    appController->overlayWindow = overlayWindow;
}

void MainInterface::buildMenus()
{
    QMenuBar *bar = mainWindow->menuBar();
    QMenu *fileMenu = bar->addMenu(tr("&File"));
    QAction *quit = fileMenu->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    // Quit closes all windows instead of exiting directly.
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);

    QMenu *helpMenu = bar->addMenu(tr("&Help"));
    QAction *website = helpMenu->addAction(tr("Visit the &Website"));
    connect(website, &QAction::triggered, appDelegate, &AppDelegate::goToWebsite);
}

void MainInterface::buildInspector()
{
    inspectorController = new InspectorController(this);
    inspectorController->loadPanel(mainWindow);
    appController->inspectorController = inspectorController;
    appController->inspectorBar = inspectorController->inspectorBar;

    // The "Window" menu, before "Help" when that is the last menu.
    QMenuBar *bar = mainWindow->menuBar();
    // Looked up by object name, so a Window menu made earlier is reused instead of doubled.
    QMenu *windowMenu = bar->findChild<QMenu *>(QStringLiteral("windowMenu"));
    if (!windowMenu) {
        windowMenu = new QMenu(tr("&Window"), bar);
        windowMenu->setObjectName(QStringLiteral("windowMenu"));
        const QList<QAction *> menus = bar->actions();
        // A null position appends, so without a trailing Help menu the Window menu goes at the
        // end.
        QAction *help = !menus.isEmpty() && menus.last()->text() == tr("&Help") ? menus.last() : nullptr;
        bar->insertMenu(help, windowMenu);
    }
    QAction *showInfo = windowMenu->addAction(tr("Show &Info"));
    showInfo->setObjectName(QStringLiteral("showInfoAction"));
    showInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // The controller call comes first because activateInspector acts only if the panel is visible
    // by then.
    connect(showInfo, &QAction::triggered, appController, [this] {
        appController->displayInfo();
        activateInspector();
    });
    QAction *editMetadata = windowMenu->addAction(tr("Edit &Metadata"));
    editMetadata->setObjectName(QStringLiteral("editMetadataAction"));
    connect(editMetadata, &QAction::triggered, appController, [this] {
        appController->editMetadata();
        activateInspector();
    });
}

// The inspector, when the user asked for it and it opened, takes the keyboard.
void MainInterface::activateInspector()
{
    // Each link in the chain is checked, so a missing controller or panel makes this do nothing.
    if (inspectorController && inspectorController->inspectorPanel && inspectorController->inspectorPanel->isVisible())
        KeyboardAccess::activatePanel(inspectorController->inspectorPanel);
}

void MainInterface::buildWatermarkEditor()
{
    watermarkController = new WatermarkController(this);

    // The placement views live in the overlay, hidden until a watermark is active.
    auto *imageView = new CustomImageView(overlayWindow);
    imageView->setObjectName(QStringLiteral("imageView"));
    imageView->hide();
    auto *textView = new CustomTextView(overlayWindow);
    textView->setObjectName(QStringLiteral("textView"));
    textView->hide();

    // The processor belongs to the watermark controller and is shared with the image panel.
    auto *imageProcessor = new ImageProcessor(watermarkController);
    watermarkController->imageProcessor = imageProcessor;
    watermarkController->imageView = imageView;
    watermarkController->textView = textView;
    watermarkController->imageWatermarkPanel = new ImageWatermarkPanel(watermarkController, imageProcessor, mainWindow);
    watermarkController->textWatermarkPanel = new TextWatermarkPanel(watermarkController, mainWindow);
    // Called after every field of the controller is set.
    watermarkController->awakeFromNib();

    appController->watermarkController = watermarkController;
    appController->imageView = imageView;
    WatermarkInterface::build(appController, watermarkController, mainWindow, bottomBar);
}

void MainInterface::buildExportUi()
{
    ExportInterface::build(appController, mainWindow);

    auto *exportAction = new QAction(tr("&Export\u2026"), mainWindow);
    exportAction->setObjectName(QStringLiteral("exportAction"));
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAction, &QAction::triggered, appController, &AppController::exportVideo);
    // Export goes first in the File menu, above a separator when the menu already had items.
    // Without a File menu the action is added to the window so its shortcut still works.
    bool inMenu = false;
    for (QAction *menuAction : mainWindow->menuBar()->actions()) {
        QMenu *menu = menuAction->menu();
        if (!menu || menu->title() != tr("&File"))
            continue;
        // value(0) yields null for an empty menu, and inserting before null appends.
        QAction *first = menu->actions().value(0);
        menu->insertAction(first, exportAction);
        if (first)
            menu->insertSeparator(first);
        inMenu = true;
        break;
    }
    if (!inMenu)
        mainWindow->addAction(exportAction);

    // Reuses the box layout bottomBar already has; otherwise creates a horizontal one with
    // 12-pixel side margins.
    auto *layout = qobject_cast<QBoxLayout *>(bottomBar->layout());
    if (!layout) {
        layout = new QHBoxLayout(bottomBar);
        layout->setContentsMargins(12, 0, 12, 0);
    }
    auto *exportBox = new QWidget(bottomBar);
    exportBox->setObjectName(QStringLiteral("exportBox"));
    auto *boxLayout = new QHBoxLayout(exportBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(new ExportOptionButton(appController, exportBox));
    auto *exportButton = new QPushButton(tr("Export\u2026"), exportBox);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton, &QPushButton::clicked, appController, &AppController::exportVideo);
    boxLayout->addWidget(exportButton);
    // The stretch pushes the export box to the right end of the bar.
    layout->addStretch(1);
    layout->addWidget(exportBox);

    // Nothing to export while the queue is empty.
    const auto updateEnabled = [this, exportAction, exportButton] {
        const bool any = appController->inputFileArrayController->count() > 0;
        exportAction->setEnabled(any);
        exportButton->setEnabled(any);
    };
    // Re-evaluated on every count change. The button is the connection's context, so the
    // connection ends with it; the call below sets the initial state.
    connect(appController->inputFileArrayController, &ArrayController::countChanged, exportButton, updateEnabled);
    updateEnabled();
}

// The preview's movie view fills movieArea under everything else there (the
// overlay and the other views over the preview stay above the picture, in
// their own order); the player's control bar is a row of its own under the
// preview.
void MainInterface::buildPlayer()
{
    auto *movieView = new MovieView(movieArea);
    movieView->setGeometry(movieArea->rect());
    // Lowered beneath its siblings, the overlay and the guide, which stay above the picture.
    movieView->lower();

    auto *playerController = new PlayerController(this);
    auto *playerBar = new PlayerBar(playerController, movieView, mainWindow->centralWidget());
    // indexOf + 1 puts the bar directly under the preview and above bottomBar. Without a box
    // layout the bar stays outside the layout.
    if (auto *column = qobject_cast<QBoxLayout *>(mainWindow->centralWidget()->layout()))
        column->insertWidget(column->indexOf(movieArea) + 1, playerBar);
    this->playerBar = playerBar;
    appController->playerBar = playerBar;

    appController->moviePlayer = movieView;
    appController->playerController = playerController;
}

// The selected file's name in the bottom bar, with the button that shows its
// details in the inspector.
void MainInterface::buildFileField()
{
    auto *layout = qobject_cast<QBoxLayout *>(bottomBar->layout());
    // Returns without a field when bottomBar has no box layout; buildExportUi runs earlier to
    // create one.
    if (!layout)
        return;
    auto *field = new CustomTextFieldCell(bottomBar);
    field->setObjectName(QStringLiteral("selectedFileField"));
    field->setReadOnly(true);
    // The field itself takes no focus; only its button joins the tab order.
    field->setFocusPolicy(Qt::NoFocus);
    field->setFixedHeight(CustomTextFieldCell::ButtonSize);
    field->setMinimumWidth(160);
    field->setMaximumWidth(300);
    field->setFrame(false);
    field->setPlaceholderText(tr("No video selected"));
    field->setAutoFillBackground(false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    field->button()->setObjectName(QStringLiteral("infoButton"));
    field->button()->setToolTip(tr("Show Info"));
    connect(field->button(), &QToolButton::clicked, appController, [this] {
        appController->displayInfo();
        activateInspector();
    });
    const auto showSelected = [this, field] {
        // Shows the selected item's title, with its path as the tooltip. With nothing selected the
        // placeholder shows and the info button is disabled; cursor position 0 keeps a long
        // title's start in view.
        const RQObjectPtr item = appController->currentImportedObject();
        field->setText(item ? item->imageTitle() : QString());
        field->setToolTip(item ? item->path() : QString());
        field->setCursorPosition(0);
        field->button()->setEnabled(bool(item));
    };
    // Re-run on each selection change, and once now for the initial state.
    connect(appController->inputFileArrayController, &ArrayController::selectionIndexChanged, field, showSelected);
    showSelected();
    // Placed after the layout's first item with a 12-pixel gap. Stretch factor 1 lets the field
    // share spare width, up to its 300-pixel maximum.
    layout->insertSpacing(1, 12);
    layout->insertWidget(2, field, 1);
}

void MainInterface::placePanels()
{
    // The main window and queue panel are always placed; each other panel is added only if its
    // controller exists.
    auto *placement = new PanelPlacement({mainWindow, queuePanel}, this);
    if (watermarkController) {
        placement->addPanel(watermarkController->textWatermarkPanel);
        placement->addPanel(watermarkController->imageWatermarkPanel);
    }
    if (inspectorController)
        placement->addPanel(inspectorController->inspectorPanel);
}

// Tab goes through the window as it reads: the player's row from the time
// slider to the volume, then the bottom bar from left to right.
void MainInterface::orderTabStops()
{
    QList<QWidget *> order;
    // The cast yields null if playerBar is not a PlayerBar, and the player's controls are then
    // left out.
    if (auto *bar = qobject_cast<PlayerBar *>(playerBar)) {
        order << bar->timeSlider << bar->gotoBeginningButton << bar->stepBackwardButton << bar->playPauseButton
              << bar->stepForwardButton << bar->gotoEndButton << bar->muteButton << bar->volumeSlider;
    }
    order << appController->watermarkOptionButton.data();
    if (auto *field = mainWindow->findChild<CustomTextFieldCell *>(QStringLiteral("selectedFileField")))
        order << field->button();
    order << mainWindow->findChild<QWidget *>(QStringLiteral("exportOptionButton"))
          << mainWindow->findChild<QWidget *>(QStringLiteral("exportButton"));
    // Drops every widget not found, so the chain links only real widgets.
    order.removeAll(nullptr);
    // Each adjacent pair is linked: five widgets give four setTabOrder calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void MainInterface::show()
{
    mainWindow->show();
}

void MainInterface::buildQueuePanel()
{
    // The panel is parented to the main window, which deletes it.
    queuePanel = new QueuePanel(mainWindow);
    appController->queuePanel = queuePanel;
    appController->attachImageBrowser(queuePanel->browserView());
    queuePanel->bindController(appController);

    // The drop guide covers the preview until the first item is selected.
    guideBox = new GuideBox(movieArea);
    guideBox->setObjectName(QStringLiteral("guideView"));
    guideBox->setGeometry(movieArea->rect());
    guideBox->awakeFromNib();
    // Raised above the overlay. The movie view, built later in buildPlayer, is lowered, so the
    // guide stays on top of it too.
    guideBox->raise();
    appController->guideView = guideBox;
    // A drop on the guide reaches the controller with the drag in the user info.
    connect(guideBox, &GuideBox::videoDropped, appController, &AppController::videoDidDrop);

    QMenu *fileMenu = nullptr;
    for (QAction *action : mainWindow->menuBar()->actions()) {
        // There is no break, so if several menus are titled File the last one wins.
        if (action->menu() && action->text() == tr("&File"))
            fileMenu = action->menu();
    }
    if (fileMenu) {
        QAction *first = fileMenu->actions().value(0);
        auto *add = new QAction(tr("&Add Files…"), fileMenu);
        add->setObjectName(QStringLiteral("addFilesAction"));
        add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        add->setShortcutContext(Qt::ApplicationShortcut); // from the queue panel too
        connect(add, &QAction::triggered, appController, [this] { appController->addInputFile(); });
        auto *remove = new QAction(tr("&Remove"), fileMenu);
        remove->setObjectName(QStringLiteral("removeAction"));
        remove->setShortcut(QKeySequence(Qt::Key_Delete));
        connect(remove, &QAction::triggered, appController, [this] { appController->removeInputFile(); });
        // Something to remove only with a thumbnail selected.
        remove->setEnabled(queuePanel->canRemove());
        connect(queuePanel, &QueuePanel::canRemoveChanged, remove, &QAction::setEnabled);
        // Both actions go before the old first item. Since buildExportUi ran earlier, the menu
        // becomes Add, Remove, separator, Export, separator, Quit.
        fileMenu->insertAction(first, add);
        fileMenu->insertAction(first, remove);
        if (first)
            fileMenu->insertSeparator(first);
    }

    // The Window menu brings the queue back once closed; its check shows
    // whether the panel is shown.
    if (QMenu *windowMenu = mainWindow->menuBar()->findChild<QMenu *>(QStringLiteral("windowMenu"))) {
        QAction *first = windowMenu->actions().value(0);
        auto *showQueue = new QAction(tr("&Queue"), windowMenu);
        showQueue->setObjectName(QStringLiteral("showQueueAction"));
        showQueue->setCheckable(true);
        // The initial check matches the panel; the connection below keeps it in step.
        showQueue->setChecked(queuePanel->isVisible());
        connect(queuePanel, &QueuePanel::visibilityChanged, showQueue, &QAction::setChecked);
        // Checking hands the panel to KeyboardAccess::activatePanel, and unchecking closes it.
        connect(showQueue, &QAction::triggered, queuePanel, [this](bool show) {
            if (show)
                KeyboardAccess::activatePanel(queuePanel);
            else
                queuePanel->close();
        });
        // Queue goes first in the Window menu, above Show Info and Edit Metadata, with a separator
        // between.
        windowMenu->insertAction(first, showQueue);
        if (first)
            windowMenu->insertSeparator(first);
    }
    // Files added show the queue they went into.
    connect(appController, &AppController::totalNumberOfItemsChanged, queuePanel,
            [this, total = appController->totalNumberOfItems()](int now) mutable {
                const bool added = now > total;
                total = now;
                if (added && !queuePanel->isVisible() && mainWindow->isVisible()) {
                    queuePanel->show();
                    queuePanel->raise();
                }
            });

    appController->setupBrowsing();
    // Browsing is set up first; the zoom then comes from the saved "RQBrowserZoom" setting.
    appController->setZoomValue(Settings::standard().floatForKey(QStringLiteral("RQBrowserZoom")));
}
