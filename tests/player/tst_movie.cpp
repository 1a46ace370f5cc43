#include "common/Fixtures.h"
#include "common/TestMain.h"
#include "common/TestMovies.h"

#include "platform/Movie.h"
#include "platform/MovieView.h"

#include <QSignalSpy>

#include <limits>

// The movie layer over libmpv, without a display (no picture, no sound).
class TestMovie : public QObject
{
    Q_OBJECT

    static MoviePtr open(const QString &path) { return TestMovies::loadedMovie(path, Movie::Output::Null); }

    static std::int64_t units(const Movie &movie, double seconds)
    {
        return Movie::timeValueFromSeconds(seconds, movie.timeScale());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!Fixtures::plainClip().isEmpty());
        QVERIFY(!Fixtures::rotatedClip().isEmpty());
    }

    void probe_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QSize>("naturalSize");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("hasAudio");

        QTest::newRow("plain") << Fixtures::plainClip() << true << QSize(320, 180) << 0 << true;
        QTest::newRow("rotated is upright") << Fixtures::rotatedClip() << true << QSize(180, 320) << 270 << true;
        QTest::newRow("video only") << Fixtures::videoOnlyClip() << true << QSize(320, 180) << 0 << false;
        QTest::newRow("text file") << Fixtures::notAVideo() << false << QSize() << 0 << false;
        QTest::newRow("missing") << Fixtures::directory() + "/missing.mp4" << false << QSize() << 0 << false;
        QTest::newRow("folder") << Fixtures::directory() << false << QSize() << 0 << false;
        QTest::newRow("empty path") << QString() << false << QSize() << 0 << false;

        // Names that a shell, a URL or a filter graph would read as syntax.
        const QString odd = Fixtures::directory() + QStringLiteral("/sp ace:colon 'q\" [b],é,http:.mp4");
        QFile::remove(odd);
        QFile::copy(Fixtures::plainClip(), odd);
        QTest::newRow("odd file name") << odd << true << QSize(320, 180) << 0 << true;
    }

    void probe()
    {
        QFETCH(QString, path);
        QFETCH(bool, opens);
        QFETCH(QSize, naturalSize);
        QFETCH(int, rotation);
        QFETCH(bool, hasAudio);

        MoviePtr movie = Movie::movieWithFile(path, Movie::Output::Null);
        QCOMPARE(bool(movie), opens);
        if (!movie)
            return;
        QCOMPARE(movie->naturalSize(), naturalSize);
        QCOMPARE(movie->rotation(), rotation);
        QCOMPARE(movie->hasAudio(), hasAudio);
        QVERIFY(movie->hasVideo());
        QCOMPARE(movie->frameRate(), 25.0);
        QVERIFY(movie->timeScale() > 0);
        // About 2 s, in the movie's own time scale.
        QVERIFY(qAbs(movie->duration().seconds() - 2.0) < 0.1);
        QCOMPARE(movie->duration().timeScale, movie->timeScale());
        QCOMPARE(movie->currentTime().timeValue, 0);
        QCOMPARE(movie->rate(), 0.0f);
        // The file really plays: libmpv loads it.
        QSignalSpy loaded(movie.get(), &Movie::loaded);
        QVERIFY(movie->isLoaded() || loaded.wait(10000));
    }

    void timeValuesAre64Bit_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("scale");
        QTest::addColumn<qint64>("value");
        QTest::newRow("30 days at 1000") << 30.0 * 86400 << qint64(1000) << qint64(2592000000);
        QTest::newRow("10 hours at 90000") << 36000.0 << qint64(90000) << qint64(3240000000);
        QTest::newRow("one frame at 12800") << 0.04 << qint64(12800) << qint64(512);
        QTest::newRow("rounds to nearest") << 0.0333667 << qint64(1000) << qint64(33);
        QTest::newRow("not a number") << qQNaN() << qint64(1000) << qint64(0);
        QTest::newRow("infinite saturates") << qInf() << qint64(1000) << std::numeric_limits<qint64>::max();
        QTest::newRow("huge saturates") << 1e300 << qint64(1000) << std::numeric_limits<qint64>::max();
        QTest::newRow("zero scale") << 5.0 << qint64(0) << qint64(0);
    }

    void timeValuesAre64Bit()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, scale);
        QFETCH(qint64, value);
        QCOMPARE(Movie::timeValueFromSeconds(seconds, scale), value);
        if (std::isfinite(seconds) && scale > 0 && seconds < 1e9)
            QCOMPARE(Movie::secondsFromTimeValue(value, scale), double(value) / double(scale));
    }

    void rotationFromDisplayAngle_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("rotation");
        QTest::newRow("none") << 0.0 << 0;
        QTest::newRow("clockwise quarter") << -90.0 << 90;
        QTest::newRow("counter-clockwise quarter") << 90.0 << 270;
        QTest::newRow("half") << 180.0 << 180;
        QTest::newRow("near a quarter") << -89.99 << 90;
        QTest::newRow("beyond a turn") << -450.0 << 90;
        QTest::newRow("not a number") << qQNaN() << 0;
    }

    void rotationFromDisplayAngle()
    {
        QFETCH(double, angle);
        QFETCH(int, rotation);
        QCOMPARE(MovieProbe::rotationFromDisplayAngle(angle), rotation);
    }

    void playAndStopReportInsideTheCall()
    {
        MoviePtr movie = open(Fixtures::plainClip());
        QVERIFY(movie);
        QSignalSpy rate(movie.get(), &Movie::rateDidChange);
        movie->play();
        QCOMPARE(rate.count(), 1);
        QCOMPARE(movie->rate(), 1.0f);
        movie->play(); // already playing: no second report
        QCOMPARE(rate.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(movie->currentTime().seconds() > 0.2, 5000);
        movie->stop();
        QCOMPARE(rate.count(), 2);
        QCOMPARE(movie->rate(), 0.0f);
        const MovieTime stoppedAt = movie->currentTime();
        QVERIFY(stoppedAt.seconds() < 1.9);
        // Stopped means stopped: once settled on the frame where playback
        // stopped, the time no longer moves on its own.
        QTest::qWait(300);
        const MovieTime settled = movie->currentTime();
        QVERIFY(qAbs(settled.seconds() - stoppedAt.seconds()) < 0.5);
        QTest::qWait(300);
        QCOMPARE(movie->currentTime(), settled);
        movie->stop();
        QCOMPARE(rate.count(), 2);
    }

    void seekIsReadBackAtOnce()
    {
        MoviePtr movie = open(Fixtures::plainClip());
        QVERIFY(movie);
        const std::int64_t scale = movie->timeScale();
        movie->setCurrentTime(MovieTime{scale, scale, MovieTime::None});
        QCOMPARE(movie->currentTime().timeValue, scale);
        // A time in another scale is converted.
        movie->setCurrentTime(MovieTime::fromMilliseconds(520));
        QCOMPARE(movie->currentTime().timeValue, units(*movie, 0.52));
        // Once the picture settles it is still the frame at 0.52 (25 fps).
        QSignalSpy settled(movie.get(), &Movie::currentTimeChanged);
        QTest::qWait(300);
        QCOMPARE(movie->currentTime().timeValue, units(*movie, 0.52));
        // Before the start and past the end are clamped.
        movie->setCurrentTime(MovieTime{-5, 1, MovieTime::None});
        QCOMPARE(movie->currentTime().timeValue, 0);
        movie->setCurrentTime(MovieTime{50, 1, MovieTime::None});
        QCOMPARE(movie->currentTime(), movie->duration());
    }

    void seekBeforeTheFileLoads()
    {
        MoviePtr movie = Movie::movieWithFile(Fixtures::plainClip(), Movie::Output::Null);
        QVERIFY(movie && !movie->isLoaded());
        movie->setCurrentTime(MovieTime::fromMilliseconds(1000));
        QCOMPARE(movie->currentTime().seconds(), 1.0);
        QSignalSpy loaded(movie.get(), &Movie::loaded);
        QVERIFY(loaded.wait(10000));
        QTest::qWait(300);
        QCOMPARE(movie->currentTime().seconds(), 1.0);
        movie->stepForward();
        QCOMPARE(movie->currentTime().timeValue, units(*movie, 1.04));
    }

    void frameSteps()
    {
        MoviePtr movie = open(Fixtures::plainClip());
        QVERIFY(movie);
        const std::int64_t frame = units(*movie, 0.04);
        QSignalSpy rate(movie.get(), &Movie::rateDidChange);
        movie->stepForward();
        QCOMPARE(movie->currentTime().timeValue, frame);
        QTest::qWait(300); // the picture settles on the same frame
        QCOMPARE(movie->currentTime().timeValue, frame);
        movie->stepForward();
        QCOMPARE(movie->currentTime().timeValue, 2 * frame);
        QTest::qWait(300);
        QCOMPARE(movie->currentTime().timeValue, 2 * frame);
        movie->stepBackward();
        QCOMPARE(movie->currentTime().timeValue, frame);
        QTest::qWait(300);
        QCOMPARE(movie->currentTime().timeValue, frame);
        movie->stepBackward();
        movie->stepBackward(); // at the start: stays there
        QCOMPARE(movie->currentTime().timeValue, 0);
        QCOMPARE(rate.count(), 0);

        // A step while playing stops first, and says so.
        movie->play();
        QCOMPARE(rate.count(), 1);
        movie->stepForward();
        QCOMPARE(rate.count(), 2);
        QCOMPARE(movie->rate(), 0.0f);
    }

    void endIsReportedOnce()
    {
        MoviePtr movie = open(Fixtures::plainClip());
        QVERIFY(movie);
        movie->setCurrentTime(MovieTime::fromMilliseconds(1600));
        QSignalSpy end(movie.get(), &Movie::didEnd);
        QSignalSpy rate(movie.get(), &Movie::rateDidChange);
        movie->play();
        QVERIFY(end.wait(5000));
        QCOMPARE(movie->rate(), 0.0f);
        QCOMPARE(rate.count(), 2); // play, then the stop at the end
        QCOMPARE(movie->currentTime(), movie->duration());
        QTest::qWait(400);
        QCOMPARE(end.count(), 1);
        QCOMPARE(rate.count(), 2);
    }

    void playAtTheEndStartsAgain()
    {
        MoviePtr movie = open(Fixtures::plainClip());
        QVERIFY(movie);
        movie->gotoEnd();
        QCOMPARE(movie->currentTime(), movie->duration());
        QTest::qWait(200);
        QCOMPARE(movie->currentTime(), movie->duration());
        QSignalSpy end(movie.get(), &Movie::didEnd);
        movie->play();
        QCOMPARE(movie->rate(), 1.0f);
        QVERIFY(movie->currentTime().seconds() < 0.1);
        QTRY_VERIFY(movie->currentTime().seconds() > 0.1);
        QCOMPARE(movie->rate(), 1.0f);
        QCOMPARE(end.count(), 0);
        movie->stop();
    }

    void gotoEndWhilePlayingStops()
    {
        MoviePtr movie = open(Fixtures::plainClip());
        QVERIFY(movie);
        movie->play();
        QSignalSpy rate(movie.get(), &Movie::rateDidChange);
        QSignalSpy end(movie.get(), &Movie::didEnd);
        movie->gotoEnd();
        QCOMPARE(rate.count(), 1);
        QCOMPARE(movie->rate(), 0.0f);
        QTest::qWait(200);
        QCOMPARE(end.count(), 0);
        QCOMPARE(movie->currentTime(), movie->duration());
        movie->gotoBeginning();
        QCOMPARE(movie->currentTime().timeValue, 0);
    }

    void viewWithoutPicturesStillPlays()
    {
        // A movie made for a view, shown where no picture can be drawn.
        MoviePtr movie = Movie::movieWithFile(Fixtures::plainClip(), Movie::Output::View);
        QVERIFY(movie);
        MovieView view;
        QVERIFY(!view.rendersVideo());
        QSignalSpy loaded(movie.get(), &Movie::loaded);
        view.setMovie(movie);
        QVERIFY(movie->isLoaded() || loaded.wait(10000));
        QCOMPARE(movie->output(), Movie::Output::Null);
        QCOMPARE(view.movieBounds(), MovieView::fittedRect(QSize(320, 180), view.rect()));
        movie->stepForward();
        QCOMPARE(movie->currentTime().seconds(), 0.04);
        view.setMovie(nullptr);
        QCOMPARE(view.movieBounds(), view.rect());
    }

    void volumeAndMute_data()
    {
        QTest::addColumn<float>("given");
        QTest::addColumn<float>("kept");
        QTest::newRow("half") << 0.5f << 0.5f;
        QTest::newRow("above one") << 3.0f << 1.0f;
        QTest::newRow("below zero") << -1.0f << 0.0f;
        QTest::newRow("not a number") << float(qQNaN()) << 0.0f;
    }

    void volumeAndMute()
    {
        QFETCH(float, given);
        QFETCH(float, kept);
        MoviePtr movie = Movie::movieWithFile(Fixtures::plainClip(), Movie::Output::Null);
        QVERIFY(movie);
        QCOMPARE(movie->volume(), 1.0f);
        movie->setVolume(given);
        QCOMPARE(movie->volume(), kept);
        QVERIFY(!movie->muted());
        movie->setMuted(true);
        QVERIFY(movie->muted());
    }
};

RQ_TEST_MAIN(TestMovie)
#include "tst_movie.moc"
