/*
 * Tests the callback pairs of CustomQTMovie. There are pairs for rate change, movie end, stop and
 * playback tick; each holds a method name and a target object, and the movie calls the method by
 * name with itself as the argument. CallbackTarget records each call in a list per method, so both
 * the count and the sending movie can be checked. A pair is called only when both halves are set
 * and the target still exists. Ticks come from a single 100 ms QTimer owned by the movie, created
 * when the tick pair is first set.
 */
#include "common/Fixtures.h"
#include "common/GuiTestMain.h"
#include "common/TestMovies.h"

#include "player/CustomQTMovie.h"
#include "player/QTMovieExtensions.h"

#include <QSignalSpy>
#include <QTimer>

// Records the callbacks it receives.
class CallbackTarget : public QObject
{
    Q_OBJECT
public:
    // Each call appends the movie it came from, so the tests can compare counts and check which
    // movie sent a report.
    QList<CustomQTMovie *> ticks, rateChanges, ends, others;
    Q_INVOKABLE void tick(CustomQTMovie *movie) { ticks << movie; }
    Q_INVOKABLE void rateChanged(CustomQTMovie *movie) { rateChanges << movie; }
    Q_INVOKABLE void ended(CustomQTMovie *movie) { ends << movie; }
    Q_INVOKABLE void other(CustomQTMovie *movie) { others << movie; }
};

class TestCustomQTMovie : public QObject
{
    Q_OBJECT

    static CustomQTMoviePtr open()
    {
        // Each call opens a separate movie on the test clip, with null output.
        return TestMovies::loadedMovie<CustomQTMovie>(Fixtures::plainClip(), Movie::Output::Null);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(!Fixtures::plainClip().isEmpty()); }

    void startsWithNothingSet()
    {
        // A newly opened movie has no timer and no pairs, and it observes nothing; a file that is
        // not a video gives a null pointer.
        CustomQTMoviePtr movie = CustomQTMovie::movieWithFile(Fixtures::plainClip(), Movie::Output::Null);
        QVERIFY(movie);
        QVERIFY(!movie->timer);
        QVERIFY(movie->playbackSelector.isEmpty() && movie->movieStoppedSelector.isEmpty() && movie->movieDidEndSelector.isEmpty());
        QVERIFY(!movie->playbackTargetObject && !movie->movieStoppedTargetObject && !movie->movieDidEndTargetObject);
        QVERIFY(!movie->isObservingRateChange() && !movie->isObservingDidEnd());
        QVERIFY(!CustomQTMovie::movieWithFile(Fixtures::notAVideo(), Movie::Output::Null));
    }

    void settingTwiceReplacesThePairOnly()
    {
        CustomQTMoviePtr movie = open();
        CallbackTarget first, second;
        // The second set replaces both the name and the target, so calls go only to second.other.
        movie->setMovieRateChangeNotificationCallback("rateChanged", &first);
        movie->setMovieRateChangeNotificationCallback("other", &second);
        movie->setMoviePlaybackNotificationCallback("tick", &first);
        // The first tick set creates the timer with a 100 ms interval and starts it.
        QTimer *timer = movie->timer;
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 100);
        // Setting the tick pair again keeps the same timer, and a single QTimer child shows that
        // no second one was made.
        movie->setMoviePlaybackNotificationCallback("other", &second);
        QCOMPARE(movie->timer, timer);
        QCOMPARE(movie->findChildren<QTimer *>().size(), 1);

        movie->play();
        // One observation: the replacing pair is called once, the first never.
        QCOMPARE(second.others.size(), 1);
        QCOMPARE(second.others.first(), movie.get());
        QVERIFY(first.rateChanges.isEmpty());
        // Ticks also go to second.other, so at least two calls follow the one from play.
        QTRY_VERIFY(second.others.size() >= 3); // ticks
        QVERIFY(first.ticks.isEmpty());
        movie->stop();
    }

    void playReportsAndTicks()
    {
        CustomQTMoviePtr movie = open();
        CallbackTarget target;
        movie->setMovieRateChangeNotificationCallback("rateChanged", &target);
        movie->setMovieDidEndNotificationCallback("ended", &target);
        // Starting at 1.5 s shortens the wait for the end, which is capped at 5000 ms below.
        movie->setCurrentTime(MovieTime::fromMilliseconds(1500));
        movie->play();
        QCOMPARE(target.rateChanges.size(), 1); // inside play()
        // The tick pair is set after play, so the timer starts on a movie that is already playing.
        movie->setMoviePlaybackNotificationCallback("tick", &target);
        QTRY_VERIFY_WITH_TIMEOUT(!target.ends.isEmpty(), 5000);
        QVERIFY(target.ticks.size() >= 2);
        // Reaching the end stops the movie, which reports a second rate change.
        QCOMPARE(target.rateChanges.size(), 2); // play, then the stop at the end
        // A further 300 ms shows that the end is reported once, not on every later tick.
        QTest::qWait(300);
        QCOMPARE(target.ends.size(), 1);
        QCOMPARE(target.ends.first(), movie.get());
    }

    void stopReportsInsideTheCall()
    {
        CustomQTMoviePtr movie = open();
        CallbackTarget target;
        movie->setMovieRateChangeNotificationCallback("rateChanged", &target);
        movie->play();
        movie->stop();
        // stop reports its rate change before it returns, so both calls are counted without
        // waiting.
        QCOMPARE(target.rateChanges.size(), 2);
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
    }

    void removeAllLeavesTheTick()
    {
        CustomQTMoviePtr movie = open();
        CallbackTarget target;
        movie->setMovieRateChangeNotificationCallback("rateChanged", &target);
        movie->setMovieDidEndNotificationCallback("ended", &target);
        movie->setMoviePlaybackNotificationCallback("tick", &target);
        movie->play();
        // Removing all callbacks clears the rate and end pairs but leaves the tick pair and its
        // timer.
        movie->removeAllMovieCallbacks();
        QVERIFY(!movie->isObservingRateChange() && !movie->isObservingDidEnd());
        QVERIFY(movie->movieStoppedSelector.isEmpty() && !movie->movieDidEndTargetObject);
        const qsizetype ticks = target.ticks.size();
        // Ticks keep arriving after the removal.
        QTRY_VERIFY(target.ticks.size() >= ticks + 2);
        movie->stop();
        QCOMPARE(target.rateChanges.size(), 1); // only the play before the removal
        // removeMCTimer clears the tick pair and the timer, and no tick arrives in the 250 ms
        // after.
        movie->removeMCTimer();
        QVERIFY(!movie->timer && !movie->playbackTargetObject && movie->playbackSelector.isEmpty());
        const qsizetype after = target.ticks.size();
        QTest::qWait(250);
        QCOMPARE(target.ticks.size(), after);
    }

    void callsNothingWithoutACompletePair()
    {
        CustomQTMoviePtr movie = open();
        CallbackTarget target;
        // A null name with a target, then a name with a null target: neither one calls anything.
        movie->setMovieStoppedSelector(nullptr, &target);
        movie->callMovieStoppedSelector();
        movie->setMovieStoppedSelector("rateChanged", nullptr);
        movie->callMovieStoppedSelector();
        QVERIFY(target.rateChanges.isEmpty());

        // A tick from a timer that no longer runs calls nothing.
        movie->setPlaybackSelector("tick", &target);
        QTimer stopped;
        // timerFired is called directly with a timer that is stopped or null and calls nothing;
        // only the active timer below leads to one tick.
        movie->timerFired(&stopped);
        movie->timerFired(nullptr);
        QVERIFY(target.ticks.isEmpty());
        QTimer running;
        running.start(10000);
        movie->timerFired(&running);
        QCOMPARE(target.ticks.size(), 1);

        // A target that went away is not called.
        auto *gone = new CallbackTarget;
        movie->setMovieDidEndNotificationCallback("ended", gone);
        delete gone;
        // The target was deleted after it was set, so the end call is skipped and the target
        // pointer is found cleared.
        movie->callMovieDidEndSelector();
        QVERIFY(!movie->movieDidEndTargetObject);

        // Removing what was never set only clears the empty pair.
        CustomQTMoviePtr fresh = open();
        // On a movie with nothing set, the removals leave no timer and no rate observation.
        fresh->removeMCTimer();
        fresh->removeMovieRateChangeNotification();
        fresh->removeMovieDidEndNotification();
        QVERIFY(!fresh->timer && !fresh->isObservingRateChange());
    }

    void reportsComeFromTheOwnMovieOnly()
    {
        CustomQTMoviePtr watched = open();
        CustomQTMoviePtr other = open();
        CallbackTarget target;
        watched->setMovieRateChangeNotificationCallback("rateChanged", &target);
        watched->setMovieDidEndNotificationCallback("ended", &target);
        // Play and stop on another movie never reach a target set on watched.
        other->play();
        other->stop();
        QVERIFY(target.rateChanges.isEmpty());
        watched->play();
        QCOMPARE(target.rateChanges.size(), 1);
        QCOMPARE(target.rateChanges.first(), watched.get());
        watched->stop();
    }

    void extensions()
    {
        CustomQTMoviePtr movie = open();
        const std::int64_t scale = movie->timeScale();
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
        MovieTime time;
        // timeToQTTime fills in the given value, the movie's own scale and no flags.
        QTMovieExtensions::timeToQTTime(*movie, 7, &time);
        QCOMPARE(time, (MovieTime{7, scale, MovieTime::None}));
        // Values past the 32-bit range keep their size.
        QTMovieExtensions::timeToQTTime(*movie, std::int64_t(1) << 40, &time);
        QCOMPARE(time.timeValue, std::int64_t(1) << 40);

        // The time of frame 13 (25 fps).
        QTMovieExtensions::setTime(*movie, int(scale * 13 / 25));
        // With a scale of 1000, the time of frame 13 is 1000 * 13 / 25 = 520, and the current time
        // reads back as that value.
        QCOMPARE(QTMovieExtensions::currentTimeValue(*movie), double(scale * 13 / 25));
        // Any nonzero rate, even 0.5, counts as playing; rate 0 does not.
        movie->setRate(0.5f);
        QVERIFY(QTMovieExtensions::isPlaying(*movie));
        movie->setRate(0.0f);
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
    }
};

RQ_GUI_TEST_MAIN(TestCustomQTMovie)
#include "tst_customqtmovie.moc"
