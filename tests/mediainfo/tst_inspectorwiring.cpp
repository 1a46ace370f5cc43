/*
 * Checks how the media inspector is wired into the main window. Each test builds and shows a
 * MainInterface, then reads its inspector controller, bar, panel, tab view and model directly. The
 * inspector is driven only through the "showInfoAction" and "editMetadataAction" actions, which
 * are looked up by object name. Files reach it through the app controller's input queue, and the
 * queue's selection decides which file an action opens. Results are read from the controller's
 * closed state, the chosen bar segment or tab, and the model's text.
 */
#include "common/Fixtures.h"
#include "common/OffscreenMessages.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/MainInterface.h"
#include "mediainfo/InspectorController.h"
#include "mediainfo/InspectorPanel.h"
#include "mediainfo/MediaInfoModel.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabBar>

using TestItems::itemFor;

namespace {

// Searches every child of the main window for an action with this object name. It returns null
// when no action has that name, so callers that trigger the result straight away depend on the
// name existing.
QAction *action(MainInterface &ui, const char *name)
{
    return ui.mainWindow->findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

class TestInspectorWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { OffscreenMessages::silenceUnsupportedRequests(); }

    void builtWithTheMainWindow()
    {
        MainInterface ui;
        ui.show();
        InspectorController *inspector = ui.inspectorController;
        QVERIFY(inspector);
        // The app controller holds the same controller and bar that the main interface built, not
        // separate instances of its own.
        QCOMPARE(ui.appController->inspectorController.data(), inspector);
        QCOMPARE(ui.appController->inspectorBar.data(), inspector->inspectorBar.data());
        QCOMPARE(inspector->inspectorPanel->parentWidget(), ui.mainWindow);
        // Showing the main window leaves the inspector closed and its panel hidden until an action
        // opens it.
        QVERIFY(inspector->isClosed());
        QVERIFY(!inspector->inspectorPanel->isVisible());

        QAction *showInfo = action(ui, "showInfoAction");
        QAction *editMetadata = action(ui, "editMetadataAction");
        QVERIFY(showInfo && editMetadata);
        // The "&" marks the mnemonic letter, so it is part of the compared text.
        QCOMPARE(showInfo->text(), "Show &Info");
        QCOMPARE(showInfo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        QCOMPARE(editMetadata->text(), "Edit &Metadata");
        auto *menu = ui.mainWindow->menuBar()->findChild<QMenu *>("windowMenu");
        // Both actions must sit in the menu whose object name is "windowMenu" on the main menu
        // bar.
        QVERIFY(menu && menu->actions().contains(showInfo) && menu->actions().contains(editMetadata));
        // Help stays the last menu.
        QCOMPARE(ui.mainWindow->menuBar()->actions().last()->text(), "&Help");
    }

    void actionsWithoutASelectionOnlySelectTheSegment()
    {
        MainInterface ui;
        ui.show();
        InspectorController *inspector = ui.inspectorController;
        // The queue is empty, so this action can only move the bar to segment 1; the panel stays
        // closed and the model stays empty.
        action(ui, "editMetadataAction")->trigger();
        QCOMPARE(inspector->inspectorBar->currentIndex(), 1);
        QVERIFY(inspector->isClosed());
        QVERIFY(!inspector->inspectorPanel->isVisible());
        QVERIFY(inspector->model->general().isEmpty());
        action(ui, "showInfoAction")->trigger();
        // Show Info moves the bar back to segment 0 and still opens nothing.
        QCOMPARE(inspector->inspectorBar->currentIndex(), 0);
        QVERIFY(inspector->isClosed());
    }

    void actionsOpenTheSelectedItemOnTheirTab()
    {
        MainInterface ui;
        ui.show();
        InspectorController *inspector = ui.inspectorController;
        ArrayController *queue = ui.appController->inputFileArrayController;
        queue->insertObjects({itemFor(Fixtures::plainClip()), itemFor(Fixtures::videoOnlyClip())}, 0);
        // Selects the second item, the video-only clip, so the next action opens that file instead
        // of the plain one.
        queue->setSelectionIndex(1);

        action(ui, "editMetadataAction")->trigger();
        QVERIFY(!inspector->isClosed());
        QVERIFY(inspector->inspectorPanel->isVisible());
        // Edit Metadata opens on tab 1, the same index it chose on the bar when nothing was
        // selected.
        QCOMPARE(inspector->tabView->currentIndex(), 1);
        QVERIFY(inspector->model->general().toPlainText().contains("video-only.mp4"));
        // QTRY_VERIFY polls until the progress indicator hides, which marks the end of loading.
        // Reading the audio text before that point could see an unfinished model.
        QTRY_VERIFY(inspector->progressIndicator->isHidden());

        queue->setSelectionIndex(0);
        action(ui, "showInfoAction")->trigger();
        QCOMPARE(inspector->tabView->currentIndex(), 0);
        QVERIFY(inspector->model->general().toPlainText().contains("plain.mp4"));
        QTRY_VERIFY(inspector->progressIndicator->isHidden());
        // The plain clip carries AAC audio, so its audio text names that format once loading is
        // done.
        QVERIFY(inspector->model->audio().toPlainText().contains("AAC"));

        // Closing the main window closes the panel with it.
        ui.mainWindow->close();
        QVERIFY(inspector->isClosed());
        QVERIFY(!inspector->inspectorPanel->isVisible());
    }
};

RQ_TEST_MAIN(TestInspectorWiring)
#include "tst_inspectorwiring.moc"
