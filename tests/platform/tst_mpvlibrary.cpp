#include "common/Fixtures.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/MainInterface.h"
#include "platform/Movie.h"
#include "platform/MpvLibrary.h"
#include "platform/SoundPlayer.h"
#include "player/CustomQTMovie.h"
#include "player/PlayerController.h"

#include <QSignalSpy>

// A machine without libmpv: the library is loaded only when first needed,
// and when it cannot be, movies do not open and sounds report that they did
// not play, without a crash. Runs in its own process: the library is loaded
// (or not) once per process.
class TestMpvLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Nothing at start-up has tried to load the library.
        QVERIFY(MpvLibrary::setFileName(QStringLiteral("libmpv-not-installed.so.2")));
    }

    void movieDoesNotOpen()
    {
        QVERIFY(!Movie::movieWithFile(Fixtures::plainClip(), Movie::Output::Null));
        QVERIFY(MpvLibrary::errorString().contains(QStringLiteral("libmpv-not-installed")));
        QVERIFY(!MpvLibrary::load());
        QVERIFY(!MpvLibrary::setFileName(QStringLiteral("libmpv.so.2"))); // tried once, for good
    }

    void soundReportsItDidNotPlay()
    {
        SoundPlayer &player = SoundPlayer::standard();
        player.setAudioOutput(QString()); // a sound to hear
        QSignalSpy played(&player, &SoundPlayer::soundPlayed);
        QSignalSpy finished(&player, &SoundPlayer::soundFinished);
        QVERIFY(player.playSoundNamed(QStringLiteral("complete")));
        QCOMPARE(played.count(), 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(1).toBool(), false);
        QVERIFY(!player.hasPlayer());
    }

    void selectedClipShowsNoMovie()
    {
        MainInterface ui;
        ui.show();
        AppController *controller = ui.appController;
        controller->inputFileArrayController->insertObjects({TestItems::itemFor(Fixtures::plainClip())}, 0);
        controller->inputFileArrayController->setSelectionIndex(0);
        QTest::qWait(200);
        QVERIFY(!controller->playerController->currentPlayingMovie());
    }
};

RQ_TEST_MAIN(TestMpvLibrary)
#include "tst_mpvlibrary.moc"
