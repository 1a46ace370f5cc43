/*
 * Drives the player controller together with its bar and a view, on movies that play with null
 * output, and checks what the bar shows, what the movie does and what is stored in the settings.
 * Each test builds a Player, whose destructor hands the controller no movie. init clears the
 * stored volume and mute keys before every test and data row. Within a test, several Player
 * instances in turn read what the ones before them stored, which is how restarts are played out.
 * The cases cover restoring and clamping the volume, the icon thresholds, enabling on load and
 * unload, play and pause following rate reports, steps and jumps, the end of a movie, and
 * replacing a playing movie.
 */
#include "common/Fixtures.h"
#include "common/TestMain.h"
#include "common/TestMovies.h"

#include "platform/MovieView.h"
#include "platform/Settings.h"
#include "player/MovieSlider.h"
#include "player/PlayerBar.h"
#include "player/PlayerController.h"
#include "player/QTMovieExtensions.h"
#include "player/VolumeSlider.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// The player as the main window has it: a view, the bar and its controller.
struct Player
{
    // view and controller are built before the bar, which takes both their addresses; bar is
    // declared last, so it is destroyed first, before what it points to.
    MovieView view;
    PlayerController controller;
    std::unique_ptr<PlayerBar> bar;
    // Building the bar is what wires it to the controller; the startUp checks show the stored
    // volume reaching the slider as soon as this constructor has run.
    Player() { bar = std::make_unique<PlayerBar>(&controller, &view); }
    // setMovie(nullptr) lets the controller drop the movie and its rate and end callbacks, as
    // loadingAndEmptying checks, while the view and bar still exist.
    ~Player() { controller.setMovie(nullptr); }
};

CustomQTMoviePtr openMovie(const QString &path)
{
    // The default output is Null (initTestCase checks it), so the movie opens without picture or
    // sound.
    return TestMovies::loadedMovie<CustomQTMovie>(path);
}

QString imageOf(const Player &player)
{
    // The mute button's icon name is the one volumeImageName picks: "volume0" to "volume3".
    return player.bar->muteButton->property("imageName").toString();
}

} // namespace

// The controller's own members (isPlaying, muteLastVolume, the time string) are read directly,
// next to what the bar's widgets show.
class TestPlayerController : public QObject
{
    Q_OBJECT

    Settings &settings() { return Settings::standard(); }

private Q_SLOTS:
    // Preconditions for every test below: the plain clip exists, movies get Null output, and a
    // view draws no picture here.
    void initTestCase()
    {
        QVERIFY(!Fixtures::plainClip().isEmpty());
        // No display here: movies play without picture or sound.
        QCOMPARE(Movie::defaultOutput(), Movie::Output::Null);
        QVERIFY(!MovieView().rendersVideo());
    }

    // Runs before each test function and each data row, so a volume or mute stored by one row
    // never reaches the next.
    void init()
    {
        settings().removeObject(PlayerController::volumeKey);
        settings().removeObject(PlayerController::muteKey);
    }

    // A bare controller with no bar and no movie: disabled, stopped, zero time, nothing kept for
    // unmuting.
    void initialState()
    {
        PlayerController controller;
        QVERIFY(!controller.isPlaying && !controller.isEnabled());
        QCOMPARE(controller.timeString(), QStringLiteral("00:00:00"));
        QCOMPARE(controller.muteLastVolume, 0.0f);
        QVERIFY(!controller.currentPlayingMovie());
    }

    // An invalid QVariant means nothing is stored, both before the Player exists and in the
    // settings after it has started. "muted without a volume" is mute true with no volume: it
    // starts at full volume and the mute key is rewritten to false. "stored volume, muted" starts
    // at 0 with 0.5 kept in muteLastVolume for unmuting. A stored 4.0 comes back clamped to 1.0
    // and is stored as 1.0.
    void startUp_data()
    {
        QTest::addColumn<QVariant>("storedVolume");
        QTest::addColumn<QVariant>("storedMute");
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("image");
        QTest::addColumn<float>("muteLastVolume");
        QTest::addColumn<QVariant>("volumeAfter");
        QTest::addColumn<QVariant>("muteAfter");

        const QVariant none;
        QTest::newRow("nothing stored: full volume") << none << none << 1.0 << "volume3" << 0.0f << QVariant(1.0) << none;
        QTest::newRow("stored volume, muted") << QVariant(0.5f) << QVariant(true) << 0.0 << "volume0" << 0.5f << QVariant(0.5) << QVariant(true);
        QTest::newRow("muted without a volume") << none << QVariant(true) << 1.0 << "volume3" << 0.0f << QVariant(1.0) << QVariant(false);
        QTest::newRow("stored volume, not muted") << QVariant(0.5f) << QVariant(false) << 0.5 << "volume2" << 0.0f << QVariant(0.5) << QVariant(false);
        QTest::newRow("low volume") << QVariant(0.25f) << none << 0.25 << "volume1" << 0.0f << QVariant(0.25) << none;
        QTest::newRow("stored volume above one") << QVariant(4.0f) << none << 1.0 << "volume3" << 0.0f << QVariant(1.0) << none;
    }

    void startUp()
    {
        QFETCH(QVariant, storedVolume);
        QFETCH(QVariant, storedMute);
        QFETCH(double, volume);
        QFETCH(QString, image);
        QFETCH(float, muteLastVolume);
        QFETCH(QVariant, volumeAfter);
        QFETCH(QVariant, muteAfter);

        if (storedVolume.isValid())
            settings().setObject(storedVolume, PlayerController::volumeKey);
        if (storedMute.isValid())
            settings().setBool(storedMute.toBool(), PlayerController::muteKey);

        // Everything checked up to setMovie is the result of constructing the Player alone.
        Player player;
        QCOMPARE(player.bar->volumeSlider->doubleValue(), volume);
        QCOMPARE(imageOf(player), image);
        QCOMPARE(player.controller.muteLastVolume, muteLastVolume);
        QCOMPARE(settings().hasStoredValue(PlayerController::volumeKey), volumeAfter.isValid());
        if (volumeAfter.isValid())
            QCOMPARE(settings().floatForKey(PlayerController::volumeKey), volumeAfter.toFloat());
        QCOMPARE(settings().hasStoredValue(PlayerController::muteKey), muteAfter.isValid());
        if (muteAfter.isValid())
            QCOMPARE(settings().boolForKey(PlayerController::muteKey), muteAfter.toBool());

        // The first movie takes the restored volume and mute state.
        player.controller.setMovie(openMovie(Fixtures::plainClip()));
        QCOMPARE(player.controller.currentPlayingMovie()->volume(), float(volume));
        // A volume of 0 stands for muted, so the movie is muted only in the rows that start at 0.
        QCOMPARE(player.controller.currentPlayingMovie()->muted(), volume == 0.0);
    }

    // Icon thresholds: 0 gives volume0, above 0 up to 0.33 gives volume1, above 0.33 up to 0.66
    // gives volume2, and above that volume3. NaN clamps to 0 and the infinities clamp to 0 or 1.
    void volumeTable_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("image");
        QTest::newRow("zero") << 0.0 << 0.0 << "volume0";
        QTest::newRow("just above zero") << 0.001 << 0.001 << "volume1";
        QTest::newRow("exactly 0.33") << 0.33 << 0.33 << "volume1";
        QTest::newRow("just above 0.33") << 0.3301 << 0.3301 << "volume2";
        QTest::newRow("exactly 0.66") << 0.66 << 0.66 << "volume2";
        QTest::newRow("just above 0.66") << 0.6601 << 0.6601 << "volume3";
        QTest::newRow("full") << 1.0 << 1.0 << "volume3";
        QTest::newRow("above one") << 2.5 << 1.0 << "volume3";
        QTest::newRow("below zero") << -0.5 << 0.0 << "volume0";
        QTest::newRow("not a number") << qQNaN() << 0.0 << "volume0";
        QTest::newRow("infinite") << qInf() << 1.0 << "volume3";
        QTest::newRow("minus infinite") << -qInf() << 0.0 << "volume0";
    }

    void volumeTable()
    {
        QFETCH(double, given);
        QFETCH(double, volume);
        QFETCH(QString, image);
        QCOMPARE(PlayerController::clampedVolume(given), volume);
        QCOMPARE(PlayerController::volumeImageName(volume), image);

        Player player;
        player.controller.setMovie(openMovie(Fixtures::plainClip()));
        player.controller.setVolume(given);
        QCOMPARE(imageOf(player), image);
        // The slider is compared with the volume rounded to thousandths: 0.3301 gives round(330.1)
        // / 1000 = 0.33.
        QCOMPARE(player.bar->volumeSlider->doubleValue(), std::round(volume * 1000) / 1000);
        QCOMPARE(player.controller.currentPlayingMovie()->volume(), float(volume));
        QCOMPARE(player.controller.currentPlayingMovie()->muted(), volume == 0.0);
        // The mute key follows whether the volume is 0. The volume key is checked only for audible
        // volumes, so muting leaves the last audible value stored, as muteAndRestart relies on.
        QCOMPARE(settings().boolForKey(PlayerController::muteKey), volume == 0.0);
        if (volume > 0.0)
            QCOMPARE(settings().floatForKey(PlayerController::volumeKey), float(volume));
    }

    // Three Players in turn inside one test, so init clears the settings only once and each scope
    // starts as a restart of the one before.
    void muteAndRestart()
    {
        {
            Player player;
            // The slider dragged to 0: muted, the last audible volume kept.
            player.bar->volumeSlider->setDoubleValue(0.4);
            // changeVolume reads its value from the slider it is given, so the slider is set
            // first.
            player.controller.changeVolume(player.bar->volumeSlider);
            player.bar->volumeSlider->setDoubleValue(0.0);
            player.controller.changeVolume(player.bar->volumeSlider);
            QVERIFY(settings().boolForKey(PlayerController::muteKey));
            QCOMPARE(settings().floatForKey(PlayerController::volumeKey), 0.4f);
            // Nothing was muted by the button in this run: it leaves the volume at 0.
            player.bar->muteButton->click();
            QCOMPARE(player.bar->volumeSlider->doubleValue(), 0.0);
        }
        {
            // The next start begins muted, with 0.4 for unmuting.
            Player player;
            QCOMPARE(player.bar->volumeSlider->doubleValue(), 0.0);
            QCOMPARE(imageOf(player), QStringLiteral("volume0"));
            player.bar->muteButton->click();
            // Unmuting takes the stored 0.4, which lies above 0.33 and up to 0.66, hence the icon
            // volume2.
            QCOMPARE(player.bar->volumeSlider->doubleValue(), 0.4);
            QCOMPARE(imageOf(player), QStringLiteral("volume2"));
            QVERIFY(!settings().boolForKey(PlayerController::muteKey));
            // The button mutes and unmutes.
            player.bar->muteButton->click();
            QCOMPARE(player.bar->volumeSlider->doubleValue(), 0.0);
            QCOMPARE(player.controller.muteLastVolume, 0.4f);
            player.bar->muteButton->click();
            QCOMPARE(player.bar->volumeSlider->doubleValue(), 0.4);
        }
        {
            Player player;
            // The previous run ended unmuted at 0.4, so this start begins there.
            QCOMPARE(player.bar->volumeSlider->doubleValue(), 0.4);
        }
    }

    // The play button and the time slider depend on having a movie; the volume slider and the mute
    // button never do.
    void loadingAndEmptying()
    {
        Player player;
        QVERIFY(!player.bar->playPauseButton->isEnabled() && !player.bar->timeSlider->isEnabled());
        QVERIFY(player.bar->volumeSlider->isEnabled() && player.bar->muteButton->isEnabled());

        CustomQTMoviePtr movie = openMovie(Fixtures::plainClip());
        player.controller.setMovie(movie);
        QCOMPARE(player.controller.currentPlayingMovie(), movie.get());
        QVERIFY(player.controller.isEnabled());
        QVERIFY(player.bar->playPauseButton->isEnabled() && player.bar->timeSlider->isEnabled());
        // The slider's range is in the movie's own time units, not in seconds.
        QCOMPARE(player.bar->timeSlider->maxValue(), double(movie->duration().timeValue));
        QCOMPARE(player.bar->timeSlider->doubleValue(), 0.0);
        QVERIFY(movie->isObservingRateChange() && movie->isObservingDidEnd());

        movie->setCurrentTime(MovieTime::fromMilliseconds(1500));
        // Nothing is playing, so no tick updates the bar; the update is asked for by hand.
        player.controller.adjustTimeLineSliderForCurrentMovieTime();
        // 1.5 s shows as 00:00:01: the label drops the fraction rather than rounding it.
        QCOMPARE(player.bar->timeLabel->text(), QStringLiteral("00:00:01"));
        const double sliderValue = player.bar->timeSlider->doubleValue();
        QVERIFY(sliderValue > 0);

        // None: disabled, the slider and the label as they were.
        player.controller.setMovie(nullptr);
        QVERIFY(!player.controller.currentPlayingMovie());
        QVERIFY(!player.controller.isEnabled());
        QVERIFY(!player.bar->playPauseButton->isEnabled() && !player.bar->timeSlider->isEnabled());
        QCOMPARE(player.bar->timeSlider->doubleValue(), sliderValue);
        QCOMPARE(player.bar->timeLabel->text(), QStringLiteral("00:00:01"));
        // The player let go of the movie and its callbacks.
        QVERIFY(!movie->isObservingRateChange() && !movie->isObservingDidEnd());

        // A file that does not open arrives as none.
        player.controller.setMovie(CustomQTMovie::movieWithFile(Fixtures::notAVideo()));
        // A text file opens as a null movie, which the controller treats like no movie at all.
        QVERIFY(!player.controller.isEnabled());
    }

    // The button's checked state and the controller's isPlaying follow the movie's rate reports.
    void playPauseFollowsTheRateReports()
    {
        Player player;
        CustomQTMoviePtr movie = openMovie(Fixtures::plainClip());
        player.controller.setMovie(movie);
        player.bar->playPauseButton->click();
        QVERIFY(player.controller.isPlaying);
        QVERIFY(player.bar->playPauseButton->isChecked());
        QVERIFY(QTMovieExtensions::isPlaying(*movie));
        QVERIFY(movie->timer); // the 0.1-second tick runs
        // The tick keeps the slider and the label in step.
        QTRY_COMPARE_WITH_TIMEOUT(player.bar->timeLabel->text(), QStringLiteral("00:00:01"), 5000);
        QVERIFY(player.bar->timeSlider->doubleValue() > 0);

        player.bar->playPauseButton->click();
        QVERIFY(!player.controller.isPlaying);
        QVERIFY(!player.bar->playPauseButton->isChecked());
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
        // Pausing also removes the tick timer.
        QVERIFY(!movie->timer);
    }

    void jumpsAndSteps()
    {
        Player player;
        // Frame N of this clip is at N/25 s and shows the grey of N.
        CustomQTMoviePtr movie =
            openMovie(Fixtures::numberedClip(QStringLiteral("numbered.mp4"), QStringLiteral("25"), true));
        player.controller.setMovie(movie);
        // One frame at 25 fps is 0.04 s in the movie's units: at a time scale of 12800 that is
        // 512.
        const std::int64_t frame = Movie::timeValueFromSeconds(0.04, movie->timeScale());
        // Where the slider says the movie is, and where it really is once
        // the picture has settled.
        const auto showsFrame = [&](int n) {
            QCOMPARE(player.bar->timeSlider->doubleValue(), double(n * frame));
            TestMovies::checkLanded(*movie, n * frame, n);
        };

        // Forward twice, then back once, lands on frame 1 again.
        player.controller.stepFwd();
        showsFrame(1);
        player.controller.stepFwd();
        player.controller.stepBwd();
        showsFrame(1);

        // Go to start during playback plays on from the start.
        player.controller.playPause();
        QTRY_VERIFY(movie->currentTime().seconds() > 0.3);
        // Going to the start while playing keeps playing instead of stopping.
        player.controller.gotoBeg();
        QVERIFY(player.controller.isPlaying && QTMovieExtensions::isPlaying(*movie));
        QVERIFY(movie->currentTime().seconds() < 0.1);

        // Go to end and the steps leave the play/pause button off.
        player.controller.gotoEnd();
        QVERIFY(!player.controller.isPlaying && !player.bar->playPauseButton->isChecked());
        QCOMPARE(player.bar->timeSlider->doubleValue(), player.bar->timeSlider->maxValue());
        QVERIFY(!movie->timer);
        // The frame shown is read only once the picture has settled.
        QVERIFY(TestMovies::waitForLanding(*movie));
        QCOMPARE(TestMovies::shownFrame(*movie), 49); // the last frame
        // From the end, one frame before the last one shown.
        player.controller.stepBwd();
        showsFrame(48);
        // A step while playing stops playback, and the controller follows that stop through the
        // rate report.
        player.controller.playPause();
        player.controller.stepBwd();
        QVERIFY(!player.controller.isPlaying && !player.bar->playPauseButton->isChecked());
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
        player.controller.playPause();
        player.controller.stepFwd();
        QVERIFY(!player.controller.isPlaying && !player.bar->playPauseButton->isChecked());
    }

    // Playing from the end restarts at the beginning instead of reporting the end at once.
    void playAtTheEndStartsAgain()
    {
        Player player;
        CustomQTMoviePtr movie = openMovie(Fixtures::plainClip());
        player.controller.setMovie(movie);
        player.controller.gotoEnd();
        player.bar->playPauseButton->click();
        QVERIFY(player.controller.isPlaying && player.bar->playPauseButton->isChecked());
        QVERIFY(movie->currentTime().seconds() < 0.1);
        QTRY_VERIFY(movie->currentTime().seconds() > 0.1);
        QVERIFY(player.controller.isPlaying && player.bar->playPauseButton->isChecked());
        QVERIFY(QTMovieExtensions::isPlaying(*movie));
    }

    void theEndTurnsThePlayingStateOff()
    {
        Player player;
        CustomQTMoviePtr movie = openMovie(Fixtures::plainClip());
        player.controller.setMovie(movie);
        movie->setCurrentTime(MovieTime::fromMilliseconds(1600));
        QSignalSpy end(movie.get(), &Movie::didEnd);
        player.controller.playPause();
        // The controller turns its playing state off in response to the movie's end signal.
        QVERIFY(end.wait(5000));
        QVERIFY(!player.controller.isPlaying && !player.bar->playPauseButton->isChecked());
        QVERIFY(!movie->timer);
        // The knob and the label reach the end.
        QCOMPARE(player.bar->timeSlider->doubleValue(), player.bar->timeSlider->maxValue());
        // The 2 s clip shows 00:00:02 once it has reached its end.
        QCOMPARE(player.bar->timeLabel->text(), QStringLiteral("00:00:02"));
    }

    void replacingAMovieSilencesItAtOnce_data()
    {
        QTest::addColumn<bool>("throughTheButton");
        QTest::newRow("played with the button") << true;
        // Started some other way: the controller's state says stopped.
        QTest::newRow("played directly") << false;
    }

    // Replacing the movie has to stop the old one even when the controller believes it is stopped.
    void replacingAMovieSilencesItAtOnce()
    {
        QFETCH(bool, throughTheButton);
        Player player;
        player.controller.setVolume(0.3);
        CustomQTMoviePtr first = openMovie(Fixtures::plainClip());
        player.controller.setMovie(first);
        if (throughTheButton) {
            player.controller.playPause();
        } else {
            first->play();
            // Makes the controller's flag disagree with the playing movie.
            player.controller.isPlaying = false;
        }
        QVERIFY(QTMovieExtensions::isPlaying(*first));

        CustomQTMoviePtr second = openMovie(Fixtures::videoOnlyClip());
        // Only watches the first movie, so that its release can be checked after the local pointer
        // is reset.
        std::weak_ptr<CustomQTMovie> watch = first;
        // Handing over the second movie stops the first, removes its timer and detaches its
        // callbacks.
        player.controller.setMovie(second);
        QVERIFY(!QTMovieExtensions::isPlaying(*first));
        QVERIFY(!first->timer);
        QVERIFY(!first->isObservingRateChange() && !first->isObservingDidEnd());
        QVERIFY(!player.controller.isPlaying && !player.bar->playPauseButton->isChecked());
        first.reset();
        QVERIFY(watch.expired()); // the view was its only holder

        // The new movie starts stopped at its beginning, with the volume.
        QVERIFY(!QTMovieExtensions::isPlaying(*second));
        QCOMPARE(second->currentTime().timeValue, 0);
        // The 0.3 was set before any movie was loaded and still reaches the second one.
        QCOMPARE(second->volume(), 0.3f);
        QVERIFY(!second->muted());
        QCOMPARE(player.bar->timeSlider->doubleValue(), 0.0);
    }
};

RQ_TEST_MAIN(TestPlayerController)
#include "tst_playercontroller.moc"
