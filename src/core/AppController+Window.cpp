#include "core/AppController.h"

#include "core/ArrayController.h"
#include "core/BorderlessWindow.h"
#include "core/GuideBox.h"
#include "core/QueuePanel.h"
#include "core/WindowUpdateOperation.h"
#include "mediainfo/InspectorController.h"
#include "platform/MainBundle.h"
#include "platform/MovieView.h"
#include "player/CustomQTMovie.h"
#include "player/PlayerController.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>

QRect AppController::pictureRectForSize(qint64 width, qint64 height, const QRect &viewRect)
{
    if (width <= 0 || height <= 0 || viewRect.isEmpty())
        return viewRect;
    return MovieView::fittedRect(QSize(int(width), int(height)), viewRect);
}

void AppController::setRepresentedFile(QWidget *window, const QString &path)
{
    if (!window)
        return;
    window->setWindowFilePath(path);
    // "[*]" in a title stands for the modified mark: a file name keeps it as text.
    window->setWindowTitle(path == MainBundle::bundlePath()
                               ? QGuiApplication::applicationDisplayName()
                               : QFileInfo(path).fileName().replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void AppController::awakeFromNib()
{
    // The drop guide covers the movie view exactly, and the player's bar
    // stays folded away (the window 70 points shorter) while it shows.
    if (guideView && moviePlayer) {
        guideView->setGeometry(moviePlayer->geometry());
        guideView->raise();
    }
    if (playerBar && guideView && !guideView->isHidden())
        playerBar->hide();

    connect(inputFileArrayController, &ArrayController::selectionIndexChanged, this,
            &AppController::observeSelectionIndex, Qt::UniqueConnection);

    if (overlayWindow) {
        overlayWindow->raise();
        if (guideView)
            guideView->raise();
    }
    updateOverlayWindow();

    setRepresentedFile(parentWindow, MainBundle::bundlePath());
}

void AppController::observeSelectionIndex()
{
    if (queuePanel && inputFileArrayController->count() >= 2) {
        // To the front, without taking the keyboard.
        if (!queuePanel->isVisible())
            queuePanel->show();
        queuePanel->raise();
    }

    const RQObjectPtr item = inputFileArrayController->selectedObject();
    if (item) {
        updatePlayerView();
        // A newer selection supersedes a refresh that has not run yet.
        queue->cancelAllOperations();
        if (playerController)
            playerController->setMovie(CustomQTMovie::movieWithFile(item->path()));
        queue->addOperation(std::make_shared<WindowUpdateOperation>(this));
        if (overlayWindow && !overlayWindow->isVisible())
            overlayWindow->show();
        if (inspectorController && !inspectorController->isClosed())
            displayInspector();
        setRepresentedFile(parentWindow, item->path());
    } else {
        queue->cancelAllOperations();
        if (playerController)
            playerController->setMovie(nullptr);
        setRepresentedFile(parentWindow, MainBundle::bundlePath());
    }
}

void AppController::updatePlayerView()
{
    if (!guideView || guideView->isHidden())
        return;
    guideView->hide();
    // The window grows at the bottom by the bar's height; its top edge stays.
    if (playerBar) {
        const QPoint topLeft = parentWindow ? parentWindow->pos() : QPoint();
        playerBar->show();
        if (parentWindow) {
            parentWindow->adjustSize();
            parentWindow->move(topLeft);
        }
    }
}

void AppController::updateOverlayWindow()
{
    if (!overlayWindow || !moviePlayer)
        return;
    // The picture of the selected item, known at once from its upright size
    // as players show it: the player loads its movie asynchronously.
    const QRect view(QPoint(0, 0), moviePlayer->size());
    const RQObjectPtr item = currentImportedObject();
    QRect picture = item ? pictureRectForSize(item->displayWidth(), item->displayHeight(), view)
                         : moviePlayer->movieBounds();
    // Into the overlay's parent's coordinates.
    if (overlayWindow->parentWidget() && overlayWindow->parentWidget() != moviePlayer.data())
        picture.translate(moviePlayer->mapTo(overlayWindow->parentWidget(), QPoint(0, 0)));
    overlayWindow->setGeometry(picture);
    overlayWindow->update();
    Q_EMIT overlayWindowUpdated(picture);
}
