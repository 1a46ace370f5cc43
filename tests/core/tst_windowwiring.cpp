#include "common/Fixtures.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/BorderlessWindow.h"
#include "core/GuideBox.h"
#include "core/MainInterface.h"
#include "platform/ArrayController.h"
#include "platform/MovieView.h"
#include "platform/Settings.h"
#include "player/CustomQTMovie.h"
#include "player/PlayerController.h"

#include <QMainWindow>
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
        CustomQTMovie *movie = ui.appController->playerController->currentPlayingMovie();
        return movie ? movie->path() : QString();
    }

private Q_SLOTS:
    void initTestCase() { Movie::setAudioOutput("null"); }

    void pictureRect_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("1920x1080 fills the box") << qint64(1920) << qint64(1080) << QRect(0, 0, 800, 450);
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
        QVERIFY2(qAbs(got.x() - rect.x()) <= 1 && qAbs(got.width() - rect.width()) <= 1 && got.y() == rect.y()
                     && got.height() == rect.height(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    void twoSelectionsBeforeTheLoopRefreshOnce()
    {
        MainInterface ui;
        AppController *controller = ui.appController;
        controller->inputFileArrayController->insertObjects(
            {sizedItem("/videos/wide.mp4", 1920, 1080), sizedItem("/videos/tall.mp4", 1080, 1920)}, 0);
        QCoreApplication::processEvents();
        QSignalSpy refreshed(controller, &AppController::overlayWindowUpdated);
        controller->inputFileArrayController->setSelectionIndex(0);
        controller->inputFileArrayController->setSelectionIndex(1);
        QCOMPARE(refreshed.count(), 0); // nothing runs inside the observer
        QTRY_COMPARE(refreshed.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(refreshed.count(), 1);
        const QRect frame = refreshed.first().first().toRect();
        QCOMPARE(frame.height(), 450);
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
        QTRY_COMPARE(ui.mainWindow->geometry().height(), before.height() + 70);
        QCOMPARE(ui.mainWindow->geometry().top(), before.top());
        QVERIFY(!ui.guideBox->isVisible());
        QVERIFY(ui.playerBar->isVisible());
        QVERIFY(ui.overlayWindow->isVisible());

        list->setSelectionIndex(1);
        QCoreApplication::processEvents();
        QCOMPARE(ui.mainWindow->geometry().height(), before.height() + 70);

        // Emptied: the guide does not come back.
        list->removeObjectsAtIndexes({0, 1});
        QCoreApplication::processEvents();
        QVERIFY(!ui.guideBox->isVisible());
        QCOMPARE(ui.mainWindow->geometry().height(), before.height() + 70);
    }

    void aWatermarkFollowsTheSelection()
    {
        // Anchored to the top right corner.
        Settings::standard().setString(QStringLiteral("{-0, -0}"), QStringLiteral("RQTextWatermarkPosition"));
        MainInterface ui;
        ui.show();
        AppController *controller = ui.appController;
        auto *list = controller->inputFileArrayController;
        list->insertObjects({itemFor(Fixtures::plainClip()), itemFor(Fixtures::rotatedClip())}, 0);
        list->setSelectionIndex(0);
        controller->addTextWatermark();
        QWidget *textView = ui.overlayWindow->findChild<QWidget *>(QStringLiteral("textView"));
        QVERIFY(textView);
        QTRY_VERIFY(textView->isVisible());

        // The portrait item: the overlay narrows to its picture and the text
        // is laid into it again.
        list->setSelectionIndex(1);
        QTRY_VERIFY(ui.overlayWindow->width() < 300);
        QTRY_VERIFY(QRect(QPoint(0, 0), ui.overlayWindow->size()).contains(textView->geometry()));
        QCOMPARE(textView->geometry().right(), ui.overlayWindow->width() - 1);
        QVERIFY(textView->isVisible());
        Settings::standard().removeObject(QStringLiteral("RQTextWatermarkPosition"));
    }

    void selectionDrivesThePreviewAndTheTitle()
    {
        MainInterface ui;
        const QString bundle = MainInterface::applicationBundlePath();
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
        QCOMPARE(list->selectionIndex(), 0);
        QCOMPARE(ui.mainWindow->windowFilePath(), b);
        QCOMPARE(shownPath(ui), b);

        // A file that does not open: empty player, its name in the title.
        list->insertObjects({itemFor(Fixtures::notAVideo())}, 0);
        list->setSelectionIndex(0);
        QCOMPARE(ui.mainWindow->windowFilePath(), Fixtures::notAVideo());
        QCOMPARE(shownPath(ui), QString());
        QVERIFY(!ui.appController->playerController->isEnabled());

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
        const QString odd = dir.filePath(QStringLiteral("take [*] 1.mp4"));
        QVERIFY(QFile::copy(Fixtures::plainClip(), odd));
        list->insertObjects({itemFor(Fixtures::plainClip()), itemFor(odd)}, 0);
        list->setSelectionIndex(0);
        QCOMPARE(title(), QFileInfo(Fixtures::plainClip()).fileName());
        list->setSelectionIndex(1);
        QCOMPARE(title(), QStringLiteral("take [*] 1.mp4"));
        list->removeObjectsAtIndexes({0, 1});
        QCOMPARE(title(), name);
    }
};

RQ_TEST_MAIN(TestWindowWiring)
#include "tst_windowwiring.moc"
