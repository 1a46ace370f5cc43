/*
 * Checks the queue panel and how it is wired into the main interface. It covers the count text,
 * the controls and menu actions built around the thumbnail browser, the zoom that settings keep
 * across restarts, adding and removing videos, search filtering, and keyboard focus order. Each
 * GUI test builds its own MainInterface. Tests that need videos add them through AppController and
 * wait for its addingFinished signal before checking the panel's labels, buttons and selection.
 */
#include "common/Fixtures.h"
#include "common/KeyboardWalk.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/GuideBox.h"
#include "core/MainInterface.h"
#include "core/QueuePanel.h"
#include "platform/ImageBrowserView.h"
#include "platform/Settings.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

class TestQueuePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count reads "X of Y" only when filtered is true; otherwise it shows the total, with
    // "video" singular for exactly one and plural for zero or more than one.
    void countsText_data()
    {
        QTest::addColumn<int>("displayed");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 0 << 0 << false << "0 videos";
        QTest::newRow("one") << 1 << 1 << false << "1 video";
        QTest::newRow("several") << 3 << 3 << false << "3 videos";
        QTest::newRow("filtered") << 1 << 3 << true << "1 of 3 videos";
    }

    void countsText()
    {
        QFETCH(int, displayed);
        QFETCH(int, total);
        QFETCH(bool, filtered);
        QFETCH(QString, text);
        QCOMPARE(QueuePanel::countsText(displayed, total, filtered), text);
    }

    // The AppController must hold the same panel, browser and guide box that MainInterface built,
    // and the browser's model must be the controller's input array. Otherwise actions from the
    // panel would reach objects other than the ones shown.
    void mainInterfaceWiring()
    {
        MainInterface ui;
        QVERIFY(ui.queuePanel && ui.guideBox);
        QCOMPARE(ui.appController->queuePanel.data(), ui.queuePanel);
        QCOMPARE(ui.appController->browserView.data(), ui.queuePanel->browserView());
        QCOMPARE(ui.appController->guideView.data(), ui.guideBox);
        QCOMPARE(ui.queuePanel->parentWidget(), ui.mainWindow);
        // The panel is a tool window owned by the main window, and the guide box covers the whole
        // movie area so that drops anywhere on it are accepted.
        QVERIFY(ui.queuePanel->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(ui.guideBox->geometry(), ui.movieArea->rect());
        QVERIFY(ui.guideBox->acceptDrops());
        QVERIFY(!ui.queuePanel->browserView()->allowsEmptySelection());
        QCOMPARE(ui.queuePanel->browserView()->model(), ui.appController->inputFileArrayController);

        // The actions are found by object name, so renaming either one breaks this lookup and any
        // keyboard walk that relies on it.
        QAction *add = ui.mainWindow->findChild<QAction *>(QStringLiteral("addFilesAction"));
        QAction *remove = ui.mainWindow->findChild<QAction *>(QStringLiteral("removeAction"));
        QVERIFY(add && remove);
        QCOMPARE(add->text(), QStringLiteral("&Add Files…"));
        QCOMPARE(remove->text(), QStringLiteral("&Remove"));
        // The remove action's QObject parent is taken to be the File menu, so both actions must be
        // created as children of that menu.
        auto *fileMenu = qobject_cast<QMenu *>(remove->parent());
        QVERIFY(fileMenu && fileMenu->title() == QStringLiteral("&File"));
        QVERIFY(fileMenu->actions().contains(add) && fileMenu->actions().contains(remove));
        QCOMPARE(add->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(remove->shortcut(), QKeySequence(Qt::Key_Delete));

        // The panel appears with the main window.
        ui.show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.mainWindow));
        QTRY_VERIFY(ui.queuePanel->isVisible());
    }

    // Each block builds a fresh MainInterface, which stands for a restart. The zoom must come back
    // from Settings, not from any state left in memory.
    void zoomIsBackAfterARestart()
    {
        {
            MainInterface ui;
            QSlider *slider = ui.queuePanel->zoomSlider();
            // Slider value 300 maps to a zoom of 0.3, and the controller and the browser view must
            // both take it up.
            slider->setValue(300);
            QCOMPARE(ui.appController->zoomValue(), 0.3);
            QCOMPARE(ui.queuePanel->browserView()->zoomValue(), 0.3f);
            // Writing the settings out now lets the next MainInterface read 0.3 back.
            Settings::standard().synchronize();
        }
        {
            MainInterface ui;
            // The zoom is compared as a float because the value read back from settings is only as
            // exact as a float: 0.3 does not survive as the same double.
            QCOMPARE(float(ui.appController->zoomValue()), 0.3f);
            QCOMPARE(ui.queuePanel->zoomSlider()->value(), 300);
            QCOMPARE(ui.queuePanel->browserView()->zoomValue(), 0.3f);
            // The minimum button moves the slider to its low end, 0, and that zoom is what the
            // third block reads back.
            ui.queuePanel->minimumZoomButton()->click();
            QCOMPARE(ui.queuePanel->zoomSlider()->value(), 0);
        }
        {
            MainInterface ui;
            QCOMPARE(ui.appController->zoomValue(), 0.0);
            ui.queuePanel->maximumZoomButton()->click();
            QCOMPARE(ui.queuePanel->zoomSlider()->value(), QueuePanel::ZoomSliderSteps);
        }
        // A stored value that is no number comes back as the largest zoom.
        Settings::standard().setObject(QStringLiteral("nan"), QStringLiteral("RQBrowserZoom"));
        {
            MainInterface ui;
            // A stored zoom that is not a number is read as 1.0 and is also written back to
            // settings as 1.0.
            QCOMPARE(ui.appController->zoomValue(), 1.0);
            QCOMPARE(Settings::standard().floatForKey(QStringLiteral("RQBrowserZoom")), 1.0f);
        }
    }

    // Three copies of one clip under different names go into a temporary folder. They are added,
    // then filtered, then partly removed, and the panel's labels and buttons are checked at each
    // step.
    void controlsDriveTheQueue()
    {
        MainInterface ui;
        AppController *controller = ui.appController;
        QueuePanel *panel = ui.queuePanel;
        QTemporaryDir dir;
        const QString clip = Fixtures::plainClip();
        QStringList paths;
        for (const QString &name : {QStringLiteral("alpha.mp4"), QStringLiteral("beta.mp4"), QStringLiteral("gamma.mp4")}) {
            paths << QDir(dir.path()).filePath(name);
            QVERIFY(QFile::copy(clip, paths.last()));
        }
        // Remove starts disabled because the queue is empty.
        QVERIFY(!panel->removeButton()->isEnabled());
        QSignalSpy finished(controller, &AppController::addingFinished);
        controller->addImagesFromDirectory(dir.path());
        // The first add runs asynchronously; the test waits up to 20 s for addingFinished.
        QVERIFY(finished.wait(20000));
        QCOMPARE(panel->countsLabel()->text(), QStringLiteral("3 videos"));
        QVERIFY(panel->removeButton()->isEnabled());
        QVERIFY(panel->progressBar()->isHidden());
        QVERIFY(panel->skippedLabel()->isHidden());

        // The same folder again adds nothing and says so, until a removal.
        controller->addImagesFromDirectory(dir.path());
        // Adding the same folder again is checked at once, without waiting: all three files are
        // rejected as duplicates and the skipped label reports that.
        QCOMPARE(controller->totalNumberOfItems(), 3);
        QVERIFY(!panel->skippedLabel()->isHidden());
        QCOMPARE(panel->skippedLabel()->text(), QStringLiteral("3 duplicates skipped"));

        // Searching for "ALPHA" matches alpha.mp4, so the match ignores case. The only displayed
        // item becomes selected at index 0.
        panel->searchField()->setText(QStringLiteral("ALPHA"));
        QCOMPARE(controller->numberOfDisplayedItems(), 1);
        QCOMPARE(panel->countsLabel()->text(), QStringLiteral("1 of 3 videos"));
        QCOMPARE(panel->browserView()->selectionIndexes(), QList<qsizetype>{0});
        panel->searchField()->clear();
        QCOMPARE(panel->countsLabel()->text(), QStringLiteral("3 videos"));

        // The folder's entries come in the file system's order.
        QList<qsizetype> others;
        // The indexes of the two entries that are not alpha.mp4 are found by title, because their
        // positions depend on the file system's order.
        for (qsizetype i = 0; i < 3; ++i) {
            if (controller->inputFileArrayController->objectAt(i)->imageTitle() != QStringLiteral("alpha.mp4"))
                others << i;
        }
        panel->browserView()->setSelectionIndexes(others, false);
        panel->removeButton()->click();
        QCOMPARE(controller->numberOfDisplayedItems(), 1);
        QCOMPARE(controller->inputFileArrayController->objectAt(0)->imageTitle(), QStringLiteral("alpha.mp4"));
        QCOMPARE(panel->browserView()->selectionIndexes(), QList<qsizetype>{0});
        // After a removal the duplicates notice is hidden again.
        QVERIFY(panel->skippedLabel()->isHidden());
    }

    // Tab goes round the panel as it reads, and every control shows its focus.
    void tabGoesRoundThePanelWithVisibleFocus()
    {
        MainInterface ui;
        ui.show();
        QSignalSpy finished(ui.appController, &AppController::addingFinished);
        // A single file path is passed, which adds just that clip.
        ui.appController->addImagesFromDirectory(Fixtures::plainClip());
        QVERIFY(finished.wait(20000));
        ui.queuePanel->activateWindow();
        // (A tool window counts as active while its owner is: wait for it to be the active one.)
        QTRY_COMPARE(QApplication::activeWindow(), ui.queuePanel);
        // The tab walk collects every stop with whether its focus is drawn. Names are read from
        // searchField on, so the expected list does not depend on where the walk starts.
        const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabStops();
        QStringList unseen;
        for (const KeyboardWalk::Stop &stop : stops)
            if (!stop.focusShown)
                unseen << stop.widget->objectName();
        QCOMPARE(KeyboardWalk::namesFrom(stops, QStringLiteral("searchField")),
                 (QStringList{"searchField", "browserView", "addButton", "removeButton", "minimumZoomButton",
                              "zoomSlider", "maximumZoomButton"}));
        // Any stop whose focus is not shown is listed here by object name, so a failure names the
        // widgets at fault.
        QCOMPARE(unseen, QStringList());
    }

    // File › Remove and the panel's remove button act on the selected
    // thumbnails: enabled only while one is selected.
    void removeNeedsASelection()
    {
        MainInterface ui;
        QAction *remove = ui.mainWindow->findChild<QAction *>(QStringLiteral("removeAction"));
        QToolButton *button = ui.queuePanel->removeButton();
        QVERIFY(remove);
        // Both, or neither.
        const auto enabled = [&] { return button->isEnabled() && remove->isEnabled(); };
        const auto disabled = [&] { return !button->isEnabled() && !remove->isEnabled(); };
        // Nothing is queued yet, so both controls start disabled.
        QVERIFY(disabled());
        QSignalSpy finished(ui.appController, &AppController::addingFinished);
        ui.appController->addImagesFromDirectory(Fixtures::plainClip());
        QVERIFY(finished.wait(20000));
        // After the clip is added, it is selected at once, which enables both controls.
        QCOMPARE(ui.queuePanel->browserView()->selectionIndexes(), QList<qsizetype>{0});
        QVERIFY(enabled());
        // A filter that hides every item leaves nothing selected, so both controls disable.
        // Clearing the filter selects the item again.
        ui.queuePanel->searchField()->setText(QStringLiteral("no such name"));
        QVERIFY(disabled());
        ui.queuePanel->searchField()->clear();
        QVERIFY(enabled());
        // Triggering the menu action removes the only item, and with an empty queue both controls
        // disable.
        remove->trigger();
        QCOMPARE(ui.appController->inputFileArrayController->count(), 0);
        QVERIFY(disabled());
    }
};

RQ_TEST_MAIN(TestQueuePanel)
#include "tst_queuepanel.moc"
