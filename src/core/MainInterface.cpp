#include "core/MainInterface.h"

#include "core/AppController.h"
#include "core/AppDelegate.h"
#include "core/BorderlessWindow.h"
#include "core/Constants.h"
#include "platform/MovieView.h"
#include "player/PlayerBar.h"
#include "player/PlayerController.h"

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
    buildPlayer();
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

// The preview's movie view fills movieArea under everything else there (the
// overlay and the other views over the preview stay above the picture, in
// their own order); the player's control bar is a row of its own under the
// preview.
void MainInterface::buildPlayer()
{
    auto *movieView = new MovieView(movieArea);
    movieView->setGeometry(movieArea->rect());
    movieView->lower();

    auto *playerController = new PlayerController(this);
    auto *playerBar = new PlayerBar(playerController, movieView, mainWindow->centralWidget());
    if (auto *column = qobject_cast<QBoxLayout *>(mainWindow->centralWidget()->layout()))
        column->insertWidget(column->indexOf(movieArea) + 1, playerBar);

    appController->moviePlayer = movieView;
    appController->playerController = playerController;
}

void MainInterface::show()
{
    mainWindow->show();
}
