#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/ExportOptionButton.h"
#include "core/MainInterface.h"
#include "core/ProgressSheet.h"
#include "core/String+Extensions.h"
#include "platform/SoundPlayer.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

// The export's controls in the main window, the option control, the
// progress sheet and the completion sound.
class TestExportInterface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SoundPlayer::standard().setAudioOutput(QStringLiteral("null")); }

    void mainWindowWiring()
    {
        MainInterface ui;
        ui.show();
        AppController *controller = ui.appController;
        QVERIFY(qobject_cast<ProgressSheet *>(controller->progressSheet));
        QVERIFY(controller->progressIndicator);
        QVERIFY(controller->exportView && controller->exportView->findChild<ExportOptionButton *>());
        QVERIFY(!controller->progressSheet->isVisible());
        QVERIFY(!controller->exportView->isVisible());

        auto *action = ui.mainWindow->findChild<QAction *>(QStringLiteral("exportAction"));
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QMenu *fileMenu = ui.mainWindow->menuBar()->actions().first()->menu();
        QVERIFY(fileMenu->actions().contains(action));

        auto *button = ui.bottomBar->findChild<QPushButton *>(QStringLiteral("exportButton"));
        QVERIFY(button && button->isVisible());
        QVERIFY(ui.bottomBar->findChild<ExportOptionButton *>());

        // Nothing to export while the queue is empty.
        QVERIFY(!action->isEnabled() && !button->isEnabled());
        controller->inputFileArrayController->addObject(TestItems::itemAt(QStringLiteral("/in/a.mov")));
        QVERIFY(action->isEnabled() && button->isEnabled());
    }

    void optionControlsFollowTheOption()
    {
        AppController controller;
        ExportOptionButton a(&controller);
        ExportOptionButton b(&controller);
        QCOMPARE(a.count(), 9);
        QCOMPARE(a.currentData().value<qint64>(), 0); // the initial option: mov

        // Every entry writes a different format.
        QSet<QString> extensions;
        for (const auto &[title, option] : ExportOptionButton::entries()) {
            const QString extension = StringExtensions::formatFromExportOption(option);
            QVERIFY2(title.contains(QLatin1Char('.') + extension + QLatin1Char(')')), qPrintable(title));
            extensions.insert(extension);
        }
        QCOMPARE(extensions.size(), 9);

        // Choosing in one control sets the option and the other control shows it.
        const int webm = a.findData(QVariant::fromValue<qint64>(8));
        a.setCurrentIndex(webm);
        Q_EMIT a.activated(webm);
        QCOMPARE(controller.exportOption(), 8);
        QCOMPARE(b.currentData().value<qint64>(), 8);

        controller.setExportOption(31);
        QCOMPARE(a.currentData().value<qint64>(), 5); // the m4v entry
    }

    void progressSheetAsksInsteadOfClosing()
    {
        QMainWindow window;
        ProgressSheet sheet(&window);
        QSignalSpy cancel(&sheet, &ProgressSheet::cancelRequested);
        window.show();
        sheet.open();
        QVERIFY(sheet.isVisible());
        sheet.reject(); // Escape or the window's close
        QCOMPARE(cancel.count(), 1);
        QVERIFY(sheet.isVisible());
        sheet.cancelButton()->click();
        QCOMPARE(cancel.count(), 2);
        QCOMPARE(sheet.progressIndicator()->maximum(), 1000);
        sheet.showItem(2, 5, QStringLiteral("<b>clip</b>.mov"));
        QCOMPARE(sheet.statusText(), QStringLiteral("Exporting 2 of 5"));
    }

    void completionSound()
    {
        QVERIFY(!SoundPlayer::resourcePathForSound(QStringLiteral("complete")).isEmpty());
        SoundPlayer &player = SoundPlayer::standard();
        QSignalSpy played(&player, &SoundPlayer::soundPlayed);
        QSignalSpy finished(&player, &SoundPlayer::soundFinished);
        QVERIFY(!player.playSoundNamed(QStringLiteral("no-such-sound")));
        QVERIFY(!player.playSoundNamed(QStringLiteral("../complete")));
        QCOMPARE(played.count(), 0);

        AppController controller;
        controller.playSoundWithFinalState(true);
        QCOMPARE(played.count(), 1);
        QCOMPARE(played.first().first().toString(), QStringLiteral("complete"));
        // Into the null output there is nothing to hear: no player is made
        // for it, and the sound counts as played to its end.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QVERIFY(!player.hasPlayer());

        controller.playSoundWithFinalState(false);
        QCOMPARE(played.count(), 1);
    }

    // A sound to hear really plays, to its end: here into libmpv's file
    // output, which writes what it plays to audiodump.wav in the current folder.
    void completionSoundPlaysThroughLibmpv()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        SoundPlayer &player = SoundPlayer::standard();
        player.setAudioOutput(QStringLiteral("pcm"));
        QSignalSpy finished(&player, &SoundPlayer::soundFinished);
        QVERIFY(player.playSoundNamed(QStringLiteral("complete")));
        QVERIFY(player.hasPlayer());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QDir::setCurrent(previous);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QTRY_VERIFY(QFileInfo(folder.filePath(QStringLiteral("audiodump.wav"))).size() > 1000);
    }
};

RQ_TEST_MAIN(TestExportInterface)
#include "tst_exportinterface.moc"
