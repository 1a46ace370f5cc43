#include "core/MainInterface.h"

#include "core/AppController.h"
#include "core/AppDelegate.h"
#include "core/BorderlessWindow.h"
#include "core/Constants.h"
#include "core/GuideBox.h"
#include "core/QueuePanel.h"
#include "platform/Settings.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

MainInterface::MainInterface(QObject *parent)
    : QObject(parent)
{
    appDelegate = new AppDelegate(this);
    appController = new AppController(this);
    buildMainWindow();
    buildMenus();
    buildQueuePanel();
    appDelegate->watchWindow(mainWindow);
}

MainInterface::~MainInterface()
{
    delete mainWindow;
}

QString MainInterface::applicationBundlePath()
{
    return QCoreApplication::applicationFilePath();
}

void MainInterface::buildMainWindow()
{
    mainWindow = new QMainWindow;
    mainWindow->setObjectName(QStringLiteral("MainWindow"));
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);

    auto *central = new QWidget(mainWindow);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    movieArea = new QWidget(central);
    movieArea->setObjectName(QStringLiteral("movieArea"));
    movieArea->setFixedSize(int(MOVIE_VIEW_WIDTH), int(MOVIE_VIEW_HEIGHT));
    movieArea->setAutoFillBackground(true);
    QPalette moviePalette = movieArea->palette();
    moviePalette.setColor(QPalette::Window, Qt::black);
    movieArea->setPalette(moviePalette);
    layout->addWidget(movieArea);

    overlayWindow = new BorderlessWindow(movieArea);
    overlayWindow->setObjectName(QStringLiteral("overlayWindow"));
    overlayWindow->setGeometry(movieArea->rect());

    bottomBar = new QWidget(central);
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    bottomBar->setFixedHeight(55);
    layout->addWidget(bottomBar);

    mainWindow->setCentralWidget(central);
    mainWindow->setWindowFilePath(applicationBundlePath());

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
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);

    QMenu *helpMenu = bar->addMenu(tr("&Help"));
    QAction *website = helpMenu->addAction(tr("Visit the &Website"));
    connect(website, &QAction::triggered, appDelegate, &AppDelegate::goToWebsite);
}

void MainInterface::show()
{
    mainWindow->show();
}

void MainInterface::buildQueuePanel()
{
    queuePanel = new QueuePanel(mainWindow);
    appController->queuePanel = queuePanel;
    appController->attachImageBrowser(queuePanel->browserView());
    queuePanel->bindController(appController);

    // The drop guide covers the preview until the first item is selected.
    guideBox = new GuideBox(movieArea);
    guideBox->setObjectName(QStringLiteral("guideView"));
    guideBox->setGeometry(movieArea->rect());
    guideBox->awakeFromNib();
    guideBox->raise();
    appController->guideView = guideBox;
    connect(guideBox, &GuideBox::videoDropped, appController, &AppController::videoDidDrop);

    QMenu *fileMenu = nullptr;
    for (QAction *action : mainWindow->menuBar()->actions()) {
        if (action->menu() && action->text() == tr("&File"))
            fileMenu = action->menu();
    }
    if (fileMenu) {
        QAction *first = fileMenu->actions().value(0);
        auto *add = new QAction(tr("Add Files…"), fileMenu);
        add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        add->setShortcutContext(Qt::ApplicationShortcut); // from the queue panel too
        connect(add, &QAction::triggered, appController, [this] { appController->addInputFile(); });
        auto *remove = new QAction(tr("Remove"), fileMenu);
        remove->setShortcut(QKeySequence(Qt::Key_Delete));
        connect(remove, &QAction::triggered, appController, [this] { appController->removeInputFile(); });
        fileMenu->insertAction(first, add);
        fileMenu->insertAction(first, remove);
        if (first)
            fileMenu->insertSeparator(first);
    }

    appController->setupBrowsing();
    appController->setZoomValue(Settings::standard().floatForKey(QStringLiteral("RQBrowserZoom")));
}
