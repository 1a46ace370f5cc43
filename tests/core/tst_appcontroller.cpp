/*
 * Checks AppController's starting state and how its current item follows the queue's selection. It
 * also checks how closing the main window affects its tool windows, what an empty main window
 * represents, and the overlay window's flags. Each test builds its own AppController,
 * MainInterface or BorderlessWindow on the stack, so nothing carries over from one test to the
 * next.
 */
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/BorderlessWindow.h"
#include "core/MainInterface.h"
#include "platform/MainBundle.h"

#include <QFileInfo>
#include <QMainWindow>

class TestAppController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialState()
    {
        AppController controller;
        QVERIFY(!controller.currentImportedObject());
        QCOMPARE(controller.currentFileIndex, 0u);
        // At rest the export index is 1 while currentFileIndex is 0.
        QCOMPARE(controller.currentExportIndex(), 1u);
        QVERIFY(!controller.taskRunning && !controller.isWatermarked() && !controller.isCancelled);
        QVERIFY(controller.watermarkFile.isEmpty() && controller.tempFileName.isEmpty());
        QVERIFY(controller.mediaInfoWrapper);
        // The build places a link to the system's ffmpeg beside the executable;
        // tests find the one on the PATH.
        QVERIFY(!controller.ffmpegPath.isEmpty());
        // The path has to name an executable file, not just be set.
        QVERIFY(QFileInfo(controller.ffmpegPath).isExecutable());
    }

    void currentImportedObjectFollowsTheSelection()
    {
        AppController controller;
        const RQObjectPtr a = TestItems::itemAt("/a.mov");
        const RQObjectPtr b = TestItems::itemAt("/b.mov");
        controller.inputFileArrayController->insertObjects({a, b}, 0);
        controller.inputFileArrayController->setSelectionIndex(1);
        QCOMPARE(controller.currentImportedObject(), b);
        // An index past the two items selects nothing, so there is no current item left over from
        // the earlier selection.
        controller.inputFileArrayController->setSelectionIndex(5);
        QVERIFY(!controller.currentImportedObject());
    }

    void closingTheMainWindowClosesItsChildWindows()
    {
        MainInterface ui;
        ui.show();
        // A Qt::Tool window parented to the main window; closing the main window must hide it too.
        auto *tool = new QWidget(ui.mainWindow, Qt::Tool);
        tool->show();
        QVERIFY(tool->isVisible());
        ui.mainWindow->close();
        QVERIFY(!tool->isVisible());

        // A window without child windows closes without further effect.
        QWidget lonely;
        // watchWindow on a window without child windows must still let it close normally, which
        // close() reports by returning true.
        ui.appDelegate->watchWindow(&lonely);
        lonely.show();
        QVERIFY(lonely.close());
    }

    void emptyQueueRepresentsTheApplication()
    {
        MainInterface ui;
        QCOMPARE(ui.mainWindow->windowFilePath(), MainBundle::bundlePath());
        // The movie area starts at 800x450, the size OverlayHost also uses.
        QCOMPARE(ui.movieArea->size(), QSize(800, 450));
    }

    void borderlessWindow()
    {
        BorderlessWindow overlay;
        QVERIFY(overlay.canBecomeKeyWindow());
        QVERIFY(overlay.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!overlay.autoFillBackground());
        QVERIFY(overlay.windowFlags() & Qt::FramelessWindowHint);
        // Takes the keyboard when made key or clicked, but is no Tab stop.
        QCOMPARE(overlay.focusPolicy(), Qt::ClickFocus);
    }
};

RQ_TEST_MAIN(TestAppController)
#include "tst_appcontroller.moc"
