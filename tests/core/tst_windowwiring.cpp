/*
 * Qt Test cases that build a MainInterface and drive it through its AppController's input list,
 * actions, buttons and keys, then check how the selection reaches the player, the overlay window,
 * the window title, the watermarks and the side panels. Each slot builds its own MainInterface, so
 * window and controller state does not carry from one test to the next. The one shared state is
 * the process-wide Settings store, which one test writes and then removes. The static helpers
 * prepare a shown window with a clip, a temporary logo image, and the path the player is showing.
 * initTestCase runs first and sets the audio output for every later slot.
 */
#include "common/Fixtures.h"
#include "common/KeyboardWalk.h"
#include "common/TestFiles.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/BorderlessWindow.h"
#include "core/GuideBox.h"
#include "core/MainInterface.h"
#include "core/ProgressSheet.h"
#include "core/QueuePanel.h"
#include "mediainfo/InspectorController.h"
#include "mediainfo/InspectorPanel.h"
#include "platform/MainBundle.h"
#include "platform/MovieView.h"
#include "platform/Settings.h"
#include "player/CustomQTMovie.h"
#include "player/PlayerController.h"
#include "watermark/WatermarkController.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

using TestItems::itemFor;
using TestItems::sizedItem;

class TestWindowWiring : public QObject
{
    Q_OBJECT

    static QString shownPath(MainInterface &ui)
    {
        // currentPlayingMovie() can be null when nothing plays, for example with no selection or a
        // file that does not open, so this returns an empty QString that the tests compare
        // against.
        CustomQTMovie *movie = ui.appController->playerController->currentPlayingMovie();
        return movie ? movie->path() : QString();
    }

    // The main window shown with a playable clip selected, and active.
    static void showWithAClip(MainInterface &ui)
    {
        ui.show();
        // A failing QVERIFY in this static helper returns only from the helper, so every caller
        // checks QTest::currentTestFailed() right after calling it.
        QVERIFY(QTest::qWaitForWindowExposed(ui.mainWindow));
        auto *list = ui.appController->inputFileArrayController;
        list->insertObjects({itemFor(Fixtures::plainClip())}, 0);
        list->setSelectionIndex(0);
        ui.appController->setImageBrowserSelection();
        // QTRY polls the event loop until the player controller reports itself enabled, which is
        // the sign that the selected clip has loaded.
        QTRY_VERIFY(ui.appController->playerController->isEnabled());
        // Activation comes last, so keyboard tests start with the main window holding the focus.
        ui.mainWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.mainWindow));
    }

    // A small image watermark file in dir.
    static QString savedLogo(const QTemporaryDir &dir)
    {
        const QString logo = dir.filePath(QStringLiteral("logo.png"));
        // The pixel contents are left as constructed; callers only need a file that decodes as an
        // image.
        QImage(120, 60, QImage::Format_ARGB32).save(logo);
        return logo;
    }

private Q_SLOTS:
    // Runs once before every other slot, so each MainInterface built later loads clips with the
    // audio output named "null".
    void initTestCase() { Movie::setAudioOutput("null"); }

    void pictureRect_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("1920x1080 fills the box") << qint64(1920) << qint64(1080) << QRect(0, 0, 800, 450);
        // Worked case: the 450-high box limits the height, so width = 450 × 1080 / 1920 = 253.125,
        // which gives 253, and x = (800 − 253) / 2 = 273.5, which gives 273. In the next row, 450
        // × 640 / 480 = 600, so x = 100.
        QTest::newRow("1080x1920 portrait, centred") << qint64(1080) << qint64(1920) << QRect(273, 0, 253, 450);
        QTest::newRow("640x480") << qint64(640) << qint64(480) << QRect(100, 0, 600, 450);
        QTest::newRow("0x0: the whole view") << qint64(0) << qint64(0) << QRect(0, 0, 800, 450);
    }

    void pictureRect()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QRect, rect);
        const QRect got = AppController::pictureRectForSize(width, height, QRect(0, 0, 800, 450));
        // x and width may differ by 1 to allow for rounding. y and height must match exactly,
        // because every row expects the full 450 height.
        QVERIFY2(qAbs(got.x() - rect.x()) <= 1 && qAbs(got.width() - rect.width()) <= 1 && got.y() == rect.y()
                     && got.height() == rect.height(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    // Two selection changes made before the event loop runs must produce a single
    // overlayWindowUpdated, and it must carry the rectangle of the last selection.
    void twoSelectionsBeforeTheLoopRefreshOnce()
    {
        MainInterface ui;
        AppController *controller = ui.appController;
        controller->inputFileArrayController->insertObjects(
            {sizedItem("/videos/wide.mp4", 1920, 1080), sizedItem("/videos/tall.mp4", 1080, 1920)}, 0);
        // This flushes the work queued by the insert, so the spy counts only refreshes that come
        // from the selection changes.
        QCoreApplication::processEvents();
        QSignalSpy refreshed(controller, &AppController::overlayWindowUpdated);
        controller->inputFileArrayController->setSelectionIndex(0);
        controller->inputFileArrayController->setSelectionIndex(1);
        // A count of zero right after setSelectionIndex shows the refresh is deferred to the event
        // loop and not emitted from inside the selection change.
        QCOMPARE(refreshed.count(), 0); // nothing runs inside the observer
        QTRY_COMPARE(refreshed.count(), 1);
        // One more pass of the event loop shows that the coalesced refresh does not fire a second
        // time.
        QCoreApplication::processEvents();
        QCOMPARE(refreshed.count(), 1);
        // The signal's first argument is the picture rectangle the overlay is given.
        const QRect frame = refreshed.first().first().toRect();
        QCOMPARE(frame.height(), 450);
        // At a height of 450, the 1080x1920 item's picture is about 253 wide, so a width under 300
        // identifies the second selection. The wide item's picture would be far wider.
        QVERIFY(frame.width() < 300); // the portrait item's picture
        QCOMPARE(ui.overlayWindow->geometry(), frame);
    }

    void firstSelectionHidesTheGuideAndGrowsTheWindowOnce()
    {
        MainInterface ui;
        ui.show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.mainWindow));
        QVERIFY(ui.guideBox->isVisible());
        QVERIFY(!ui.playerBar->isVisible());
        const QRect before = ui.mainWindow->geometry();

        auto *list = ui.appController->inputFileArrayController;
        list->insertObjects({itemFor(Fixtures::plainClip()), itemFor(Fixtures::videoOnlyClip())}, 0);
        list->setSelectionIndex(0);
        // The first selection grows the window by 70 while its top stays put, so the growth
        // happens downward.
        QTRY_COMPARE(ui.mainWindow->geometry().height(), before.height() + 70);
        QCOMPARE(ui.mainWindow->geometry().top(), before.top());
        QVERIFY(!ui.guideBox->isVisible());
        QVERIFY(ui.playerBar->isVisible());
        QVERIFY(ui.overlayWindow->isVisible());

        // A later selection must not grow the window a second time.
        list->setSelectionIndex(1);
        QCoreApplication::processEvents();
        QCOMPARE(ui.mainWindow->geometry().height(), before.height() + 70);

        // Emptied: the guide does not come back.
        list->removeObjectsAtIndexes({0, 1});
        // After the list is emptied, the guide stays hidden and the window keeps its grown height.
        QCoreApplication::processEvents();
        QVERIFY(!ui.guideBox->isVisible());
        QCOMPARE(ui.mainWindow->geometry().height(), before.height() + 70);
    }

    void aWatermarkFollowsTheSelection()
    {
        // Anchored to the top right corner.
        Settings::standard().setString(QStringLiteral("{-0, -0}"), QStringLiteral("RQTextWatermarkPosition"));
        // Settings::standard() is shared by the whole process, so the position key set above is
        // removed at the end of the test.
        MainInterface ui;
        ui.show();
        AppController *controller = ui.appController;
        auto *list = controller->inputFileArrayController;
        list->insertObjects({itemFor(Fixtures::plainClip()), itemFor(Fixtures::rotatedClip())}, 0);
        list->setSelectionIndex(0);
        // The watermark is added only after a clip is selected, so the overlay already has a
        // picture rectangle to lay the text into.
        controller->addTextWatermark();
        QWidget *textView = ui.overlayWindow->findChild<QWidget *>(QStringLiteral("textView"));
        QVERIFY(textView);
        QTRY_VERIFY(textView->isVisible());

        // The portrait item: the overlay narrows to its picture and the text
        // is laid into it again.
        list->setSelectionIndex(1);
        QTRY_VERIFY(ui.overlayWindow->width() < 300);
        QTRY_VERIFY(QRect(QPoint(0, 0), ui.overlayWindow->size()).contains(textView->geometry()));
        // QRect::right() is left + width − 1, so this puts the text's right edge flush with the
        // overlay's right edge, matching the top-right anchor.
        QCOMPARE(textView->geometry().right(), ui.overlayWindow->width() - 1);
        QVERIFY(textView->isVisible());
        Settings::standard().removeObject(QStringLiteral("RQTextWatermarkPosition"));
    }

    // The player shows a picture of non-square pixels stretched to square
    // ones (720x576 at 64:45 as 1024x576): the overlay covers all of it.
    void overlayFramesAPictureOfNonSquarePixelsAsShown()
    {
        // The clip is stored 720x576 with a 64:45 pixel aspect. An empty returned path means the
        // clip could not be made.
        const QString pal = Fixtures::makeAnamorphicClip(QStringLiteral("pal-wide.mp4"), 720, 576, "64/45", 0.2);
        QVERIFY(!pal.isEmpty());
        MainInterface ui;
        ui.show();
        auto *list = ui.appController->inputFileArrayController;
        QSignalSpy framed(ui.appController, &AppController::overlayWindowUpdated);
        list->insertObjects({itemFor(pal)}, 0);
        list->setSelectionIndex(0);
        QTRY_VERIFY(!framed.isEmpty());
        const QRect view(QPoint(0, 0), ui.appController->moviePlayer->size());
        // 720 × 64 / 45 = 1024, so the picture as shown is 1024x576.
        const QRect shown = AppController::pictureRectForSize(1024, 576, view);
        // This confirms that the view tells the two shapes apart, so the size check below could
        // not pass with the stored 720x576 shape.
        QVERIFY(shown.width() > AppController::pictureRectForSize(720, 576, view).width());
        // The overlay must match the picture's shape as displayed, not its stored shape.
        QCOMPARE(ui.overlayWindow->size(), shown.size());
    }

    void selectionDrivesThePreviewAndTheTitle()
    {
        MainInterface ui;
        const QString bundle = MainBundle::bundlePath();
        // With nothing selected, the window's represented file is the application bundle path.
        QCOMPARE(ui.mainWindow->windowFilePath(), bundle);

        auto *list = ui.appController->inputFileArrayController;
        const QString a = Fixtures::plainClip();
        const QString b = Fixtures::videoOnlyClip();
        list->insertObjects({itemFor(a), itemFor(b)}, 0);
        list->setSelectionIndex(0);
        QCOMPARE(ui.mainWindow->windowFilePath(), a);
        QCOMPARE(shownPath(ui), a);

        // The selected first item removed: the index stays 0, the item changes.
        list->removeObjectsAtIndexes({0});
        // Removing the selected item at index 0 keeps the index at 0, and the title and player
        // follow the item that moves into that place.
        QCOMPARE(list->selectionIndex(), 0);
        QCOMPARE(ui.mainWindow->windowFilePath(), b);
        QCOMPARE(shownPath(ui), b);

        // A file that does not open: empty player, its name in the title.
        list->insertObjects({itemFor(Fixtures::notAVideo())}, 0);
        list->setSelectionIndex(0);
        QCOMPARE(ui.mainWindow->windowFilePath(), Fixtures::notAVideo());
        QCOMPARE(shownPath(ui), QString());
        // A file that fails to open leaves the player controller disabled as well as empty.
        QVERIFY(!ui.appController->playerController->isEnabled());

        // Removes the two items left in the list, not-a-video and b, leaving it empty.
        list->removeObjectsAtIndexes({0, 1});
        QCOMPARE(ui.mainWindow->windowFilePath(), bundle);
        QCOMPARE(shownPath(ui), QString());
    }

    // While the application itself is the represented file, the title is
    // the application's name alone; a selected file gives its name.
    void titleIsTheApplicationsNameOrTheFilesName()
    {
        MainInterface ui;
        ui.show();
        // The title as the window system gets it.
        const auto title = [&ui] { return ui.mainWindow->windowHandle()->title(); };
        const QString name = QGuiApplication::applicationDisplayName();
        QCOMPARE(title(), name);
        auto *list = ui.appController->inputFileArrayController;
        QTemporaryDir dir;
        // "[*]" is the placeholder QWidget uses for the modified marker in window titles. The
        // check below requires the file name to show it literally.
        const QString odd = dir.filePath(QStringLiteral("take [*] 1.mp4"));
        QVERIFY(QFile::copy(Fixtures::plainClip(), odd));
        list->insertObjects({itemFor(Fixtures::plainClip()), itemFor(odd)}, 0);
        list->setSelectionIndex(0);
        // The title is only the file name, not the full path.
        QCOMPARE(title(), QFileInfo(Fixtures::plainClip()).fileName());
        list->setSelectionIndex(1);
        QCOMPARE(title(), QStringLiteral("take [*] 1.mp4"));
        list->removeObjectsAtIndexes({0, 1});
        QCOMPARE(title(), name);
    }

    // Tab goes round every control of the main window in reading order, and
    // each shows that it has the focus.
    void tabReachesEveryControlWithVisibleFocus()
    {
        MainInterface ui;
        showWithAClip(ui);
        // The helper's checks may have failed without ending this slot, so this stops here.
        if (QTest::currentTestFailed())
            return;
        const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabStops();
        QStringList unseen;
        for (const KeyboardWalk::Stop &stop : stops)
            if (!stop.focusShown)
                unseen << stop.widget->objectName() + QLatin1Char('/') + stop.widget->metaObject()->className();
        // This compares the tab-stop names listed from movieTimeLineSlider onward, which fixes
        // both which controls are reached and their reading order.
        QCOMPARE(KeyboardWalk::namesFrom(stops, QStringLiteral("movieTimeLineSlider")),
                 (QStringList{"movieTimeLineSlider", "gotoBeginningButton", "stepBackwardButton", "playPauseButton",
                              "stepForwardButton", "gotoEndButton", "volumeButton", "volumeSlider",
                              "watermarkOptionButton", "infoButton", "exportOptionButton", "exportButton"}));
        QCOMPARE(unseen, QStringList());
    }

    // Space and Return press every button of the player and the queue, and
    // the info button.
    void buttonsPressWithSpaceAndReturn()
    {
        MainInterface ui;
        showWithAClip(ui);
        if (QTest::currentTestFailed())
            return;
        QStringList names{"gotoBeginningButton", "stepBackwardButton", "playPauseButton", "stepForwardButton",
                          "gotoEndButton", "volumeButton", "infoButton"};
        // The queue panel's zoom and remove buttons are added to the player buttons. removeButton
        // comes last because pressing it empties the list.
        for (const char *name : {"minimumZoomButton", "maximumZoomButton", "removeButton"})
            names << QString::fromLatin1(name);
        for (const QString &name : std::as_const(names)) {
            auto *button = ui.mainWindow->findChild<QAbstractButton *>(name);
            QVERIFY2(button && button->isEnabled(), qPrintable(name));
            // Keyboard activation is only meaningful for buttons that tab can reach, so the
            // TabFocus bit is required.
            QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(name));
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
                // After Space has removed the only item, the remove button has nothing left to act
                // on, so Return is not tried for it.
                if (name == QStringLiteral("removeButton") && key == Qt::Key_Return)
                    break; // the queue is empty after the first
                QTest::keyClick(button, key);
                // The click count is cumulative: 1 after Space, and 2 after Return.
                QTRY_VERIFY2(clicked.count() == (key == Qt::Key_Space ? 1 : 2), qPrintable(name));
            }
        }
        // The single clip inserted by showWithAClip has been removed by removeButton.
        QCOMPARE(ui.appController->inputFileArrayController->count(), 0);
    }

    // The progress sheet opens with its Cancel button focused, and shows it.
    void progressSheetShowsItsFocusedButton()
    {
        MainInterface ui;
        ui.show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.mainWindow));
        ProgressSheet sheet(ui.mainWindow);
        sheet.open();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        // QTRY allows the focus to arrive after the sheet's activation has been processed.
        QTRY_COMPARE(QApplication::focusWidget(), sheet.cancelButton());
        QVERIFY(KeyboardWalk::focusIsShown(sheet.cancelButton()));
        QSignalSpy cancel(&sheet, &ProgressSheet::cancelRequested);
        QTest::keyClick(sheet.cancelButton(), Qt::Key_Space);
        // The count is checked without waiting, so cancelRequested must be emitted during the key
        // click itself.
        QCOMPARE(cancel.count(), 1);
    }

    // A panel opened by its command takes the keyboard; Escape closes it and
    // gives the keyboard back to the main window.
    void panelsTakeTheKeyboardAndCloseWithEscape_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("panel");
        // Each row pairs the objectName of an action or button with the objectName of the
        // top-level panel it should open and activate.
        QTest::newRow("Show Info") << "showInfoAction" << "inspectorPanel";
        QTest::newRow("Edit Metadata") << "editMetadataAction" << "inspectorPanel";
        QTest::newRow("the info button") << "infoButton" << "inspectorPanel";
        QTest::newRow("Add Text Watermark") << "addTextWatermarkAction" << "textWatermarkPanel";
        QTest::newRow("Text Watermark Panel") << "textWindowMenuItem" << "textWatermarkPanel";
        QTest::newRow("Add Image Watermark") << "addImageWatermarkAction" << "imageWatermarkPanel";
    }

    void panelsTakeTheKeyboardAndCloseWithEscape()
    {
        QFETCH(QString, command);
        QFETCH(QString, panel);
        MainInterface ui;
        showWithAClip(ui);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir dir;
        const QString logo = savedLogo(dir);
        // The responder stands in for the file dialog and returns the saved logo, so the image
        // watermark command completes without user input.
        ui.appController->imagePanelResponder = [logo](QFileDialog &) { return logo; };
        // For the Window menu item, the text panel is first created by addTextWatermark and then
        // closed. This way the item is exercised on reopening an existing panel, starting from an
        // active main window.
        if (command == QStringLiteral("textWindowMenuItem")) {
            ui.appController->addTextWatermark();
            ui.watermarkController->textWatermarkPanel->close();
            ui.mainWindow->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(ui.mainWindow));
        }
        // An action with the given name is preferred; otherwise the name must belong to a button.
        if (auto *action = ui.mainWindow->findChild<QAction *>(command)) {
            action->trigger();
        } else {
            auto *button = ui.mainWindow->findChild<QAbstractButton *>(command);
            QVERIFY(button);
            button->click();
        }

        QWidget *window = nullptr;
        // Top-level widgets are searched by objectName, and the last match wins.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == panel)
                window = top;
        QVERIFY(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == window);
        QVERIFY(KeyboardWalk::focusIsShown(focus));

        QTest::keyClick(focus, Qt::Key_Escape);
        // Escape must hide the panel synchronously during the key click, while returning
        // activation to the main window may take event-loop passes.
        QVERIFY(!window->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), ui.mainWindow);
        // Only the inspector has a controller-side closed state to check.
        if (panel == QStringLiteral("inspectorPanel"))
            QVERIFY(ui.inspectorController->isClosed());
    }

    // With an image watermark shown, a second Add Image Watermark that adds
    // nothing (the choice cancelled, or a file that does not decode) leaves
    // the keyboard where it was.
    void imageChoiceThatAddsNothingLeavesTheKeyboard_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled") << true;
        QTest::newRow("not an image") << false;
    }

    void imageChoiceThatAddsNothingLeavesTheKeyboard()
    {
        QFETCH(bool, cancelled);
        MainInterface ui;
        showWithAClip(ui);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir dir;
        const QString logo = savedLogo(dir);
        const QString broken = dir.filePath(QStringLiteral("broken.png"));
        TestFiles::write(broken, "not a picture");
        auto *add = ui.mainWindow->findChild<QAction *>(QStringLiteral("addImageWatermarkAction"));
        QVERIFY(add);
        ui.appController->imagePanelResponder = [logo](QFileDialog &) { return logo; };
        add->trigger();
        QWidget *panel = ui.watermarkController->imageWatermarkPanel;
        // The first trigger adds the logo, and its panel becomes the active window.
        QTRY_COMPARE(QApplication::activeWindow(), panel);

        ui.mainWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.mainWindow));
        // The second choice adds nothing, either by returning an empty path (cancel) or a file
        // that does not decode.
        ui.appController->imagePanelResponder = [cancelled, broken](QFileDialog &) {
            return cancelled ? QString() : broken;
        };
        add->trigger();
        // The test checks that something does not happen, so it waits a fixed 200 ms instead of
        // polling for a condition.
        QTest::qWait(200);
        QVERIFY(QApplication::activeWindow() != panel);
    }

    // The menu bar and each menu: every entry has a mnemonic, none twice.
    void mnemonicsAreUniqueInEachMenu()
    {
        MainInterface ui;
        QMenuBar *bar = ui.mainWindow->menuBar();
        // The menu bar's own entries (the menu titles) form the first group. Each menu's entries
        // follow, one level deep.
        QList<QList<QAction *>> menus{bar->actions()};
        for (QAction *title : bar->actions())
            if (title->menu())
                menus << title->menu()->actions();
        for (const QList<QAction *> &entries : std::as_const(menus)) {
            QStringList keys;
            for (QAction *entry : entries) {
                if (entry->isSeparator())
                    continue;
                // QKeySequence::mnemonic returns the key marked by '&' in the text, and an empty
                // sequence when there is none.
                const QString key = QKeySequence::mnemonic(entry->text()).toString();
                QVERIFY2(!key.isEmpty(), qPrintable(entry->text()));
                QVERIFY2(!keys.contains(key), qPrintable(entry->text()));
                keys << key;
            }
        }
        // Five groups: the bar, then the File, Watermark, Window and Help menus.
        QCOMPARE(menus.size(), 5); // the bar; File, Watermark, Window, Help
    }

    // Closed, the queue comes back from the Window menu, whose entry is
    // checked while it shows; files added show it too.
    void closedQueueComesBack()
    {
        MainInterface ui;
        ui.show();
        QTRY_VERIFY(ui.queuePanel->isVisible());
        QAction *showQueue = ui.mainWindow->findChild<QAction *>(QStringLiteral("showQueueAction"));
        QVERIFY(showQueue && showQueue->isCheckable());
        auto *windowMenu = ui.mainWindow->menuBar()->findChild<QMenu *>(QStringLiteral("windowMenu"));
        QVERIFY(windowMenu && windowMenu->actions().contains(showQueue));
        QVERIFY(showQueue->isChecked());

        ui.queuePanel->close();
        // Closing the panel directly must also clear the check mark, not only triggering the
        // action.
        QVERIFY(!showQueue->isChecked());
        showQueue->trigger();
        QVERIFY(ui.queuePanel->isVisible());
        QVERIFY(showQueue->isChecked());
        QTRY_COMPARE(QApplication::activeWindow(), ui.queuePanel);
        // Triggering while the entry is checked hides the queue again.
        showQueue->trigger();
        QVERIFY(!ui.queuePanel->isVisible());

        QSignalSpy added(ui.appController, &AppController::addingFinished);
        // The directory method is handed a clip's path, and addingFinished is awaited for up to 20
        // seconds.
        ui.appController->addImagesFromDirectory(Fixtures::plainClip());
        QVERIFY(added.wait(20000));
        // Adding files must show the hidden queue again and check its menu entry.
        QTRY_VERIFY(ui.queuePanel->isVisible());
        QVERIFY(showQueue->isChecked());
    }

    // The inspector and the text panel open beside each other, not one on
    // the other, also on the small screen of the test platform.
    void panelsOpenBesideEachOther()
    {
        MainInterface ui;
        showWithAClip(ui);
        if (QTest::currentTestFailed())
            return;
        ui.mainWindow->findChild<QAction *>(QStringLiteral("showInfoAction"))->trigger();
        ui.mainWindow->findChild<QAction *>(QStringLiteral("addTextWatermarkAction"))->trigger();
        QWidget *inspector = ui.inspectorController->inspectorPanel;
        QWidget *text = ui.watermarkController->textWatermarkPanel;
        QVERIFY(inspector->isVisible() && text->isVisible());
        // The message gives both panels' positions, so an overlap can be diagnosed.
        QVERIFY2(!inspector->frameGeometry().intersects(text->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 and %3,%4")
                                .arg(inspector->x()).arg(inspector->y()).arg(text->x()).arg(text->y())));
        // Closed and opened again while the other shows: still apart.
        inspector->close();
        text->close();
        // The panels are reopened in the opposite order from the first opening, so placement is
        // checked while the other panel is already showing.
        ui.mainWindow->findChild<QAction *>(QStringLiteral("textWindowMenuItem"))->trigger();
        ui.mainWindow->findChild<QAction *>(QStringLiteral("showInfoAction"))->trigger();
        QVERIFY(!inspector->frameGeometry().intersects(text->frameGeometry()));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
RQ_TEST_MAIN(TestWindowWiring)
#include "tst_windowwiring.moc"
