#include "common/Fixtures.h"
#include "common/TestMain.h"
#include "common/TestMovies.h"

#include "platform/Movie.h"
#include "platform/MovieView.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <cstring>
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

    // Waits (up to 10 s) without handling the movie's events until libmpv
    // has finished its seek or step and shows frame `frame` of a numbered
    // clip: what libmpv has to say about it waits in the queue.
    static bool libmpvSettlesOn(const Movie &movie, int frame)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            const char *command[] = {"expand-text", "${seeking}", nullptr};
            mpv_node result;
            bool seeking = true;
            if (mpv_command_ret(movie.mpvHandle(), command, &result) >= 0) {
                seeking = result.format != MPV_FORMAT_STRING || std::strcmp(result.u.string, "no") != 0;
                mpv_free_node_contents(&result);
            }
            if (!seeking && TestMovies::shownFrame(movie) == frame)
                return true;
            QThread::msleep(2);
        }
        return false;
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

    // libmpv ends the file while a seek or step is under way: it lands where
    // it stands, at once, and so does every seek and step after it.
    void fileEndsUnderASeek_data()
    {
        QTest::addColumn<QString>("ending"); // how libmpv comes to end the file
        QTest::addColumn<QString>("action"); // what is under way then

        // The file is damaged after it opened and before libmpv reads it:
        // libmpv fails to load it (an error).
        for (const char *damage : {"emptied", "cut in half", "overwritten"})
            QTest::addRow("%s before loading, seek", damage) << damage << "seek";
        QTest::newRow("emptied before loading, step forward") << "emptied" << "step forward";
        QTest::newRow("emptied before loading, step backward") << "emptied" << "step backward";
        // A loaded file that libmpv stops playing.
        for (const char *action : {"seek", "step forward", "step backward"})
            QTest::addRow("stopped while loaded, %s", action) << "stopped" << action;
    }

    void fileEndsUnderASeek()
    {
        QFETCH(QString, ending);
        QFETCH(QString, action);

        // A copy of its own, as it gets damaged.
        const QString path = Fixtures::directory() + QStringLiteral("/ending-%1.mp4").arg(QTest::currentDataTag());
        QFile::remove(path);
        QVERIFY(QFile::copy(Fixtures::plainClip(), path));
        const bool beforeLoading = ending != QLatin1String("stopped");
        // A movie made for a view loads when the view takes it: here, when
        // it is told to play without a picture.
        MoviePtr movie = beforeLoading ? Movie::movieWithFile(path, Movie::Output::View) : open(path);
        QVERIFY(movie);
        QCOMPARE(movie->isLoaded(), !beforeLoading);
        QSignalSpy loaded(movie.get(), &Movie::loaded);

        const std::int64_t frame = units(*movie, 0.04);
        movie->setCurrentTime(MovieTime{25 * frame, movie->timeScale(), MovieTime::None});
        if (!beforeLoading)
            QVERIFY(TestMovies::waitForLanding(*movie));
        std::int64_t expected = 0;
        if (action == QLatin1String("seek")) {
            movie->setCurrentTime(MovieTime{40 * frame, movie->timeScale(), MovieTime::None});
            expected = 40 * frame;
        } else if (action == QLatin1String("step forward")) {
            movie->stepForward();
            expected = 26 * frame;
        } else {
            movie->stepBackward();
            expected = 24 * frame;
        }
        QCOMPARE(movie->currentTime().timeValue, expected);
        QVERIFY(!movie->hasLanded());

        if (beforeLoading) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            if (ending == QLatin1String("emptied")) {
                QVERIFY(file.resize(0));
            } else if (ending == QLatin1String("cut in half")) {
                QVERIFY(file.resize(size / 2)); // its index is written last: it goes
            } else {
                QByteArray garbage(size, '\0');
                for (qint64 i = 0; i < size; ++i)
                    garbage[i] = char((i * 7919) >> 3);
                QCOMPARE(file.write(garbage), size);
            }
            file.close();
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^.*/ending-.*: ")));
            movie->dropVideoOutput();
        } else {
            const char *command[] = {"stop", nullptr};
            QCOMPARE(mpv_command(movie->mpvHandle(), command), 0);
        }

        // It lands on the time it reported, and the file never loads.
        QTRY_VERIFY_WITH_TIMEOUT(movie->hasLanded(), 5000);
        QCOMPARE(movie->currentTime().timeValue, expected);
        QCOMPARE(movie->rate(), 0.0f);
        // Later seeks and steps land at once: nothing is left to show them.
        movie->setCurrentTime(MovieTime{10 * frame, movie->timeScale(), MovieTime::None});
        QCOMPARE(movie->currentTime().timeValue, 10 * frame);
        QVERIFY(movie->hasLanded());
        movie->stepForward();
        QCOMPARE(movie->currentTime().timeValue, 11 * frame);
        QVERIFY(movie->hasLanded());
        movie->stepBackward();
        QCOMPARE(movie->currentTime().timeValue, 10 * frame);
        QVERIFY(movie->hasLanded());
        QTest::qWait(100);
        QVERIFY(movie->hasLanded());
        QCOMPARE(movie->currentTime().timeValue, 10 * frame);
        QCOMPARE(loaded.count(), 0);
        // Nor does it play.
        QSignalSpy rate(movie.get(), &Movie::rateDidChange);
        movie->play();
        QCOMPARE(movie->rate(), 0.0f);
        QCOMPARE(rate.count(), 0);
    }

    void frameSteps()
    {
        // Frame N of this clip is at N/25 s and shows the grey of N.
        MoviePtr movie = open(Fixtures::numberedClip(QStringLiteral("numbered.mp4"), QStringLiteral("25"), true));
        QVERIFY(movie);
        const std::int64_t frame = units(*movie, 0.04);
        QSignalSpy rate(movie.get(), &Movie::rateDidChange);
        QSignalSpy end(movie.get(), &Movie::didEnd);
        // The time reported at once, then where the movie really is once the
        // picture has settled: its time and the frame it shows.
        const auto landsOn = [&](int n) {
            QCOMPARE(movie->currentTime().timeValue, n * frame);
            TestMovies::checkLanded(*movie, n * frame, n);
        };
        movie->stepForward();
        landsOn(1);
        movie->stepForward();
        landsOn(2);
        movie->stepBackward();
        landsOn(1);
        // Several steps in a row, each counted from the one before.
        movie->stepForward();
        movie->stepForward();
        movie->stepForward();
        landsOn(4);
        movie->stepBackward();
        movie->stepBackward();
        landsOn(2);
        movie->stepBackward();
        movie->stepBackward();
        movie->stepBackward(); // at the start: stays there
        landsOn(0);
        QCOMPARE(rate.count(), 0);
        QCOMPARE(end.count(), 0);

        // A step while playing stops first, and says so.
        movie->play();
        QCOMPARE(rate.count(), 1);
        movie->stepForward();
        QCOMPARE(rate.count(), 2);
        QCOMPARE(movie->rate(), 0.0f);
    }

    // Seeks and steps at and near the end land on the frame they name and
    // report its time, whatever the container and whether there is sound;
    // stepping while paused never reports the end. The frame is read from
    // the picture: frame N of these clips is the grey 16 + 3N.
    void seekAndStepNearTheEnd_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<MovieTime>("target");
        // Time (in seconds, as the movie reports it) and frame number after
        // the seek, after one step backward from there, and after one step
        // forward from there.
        QTest::addColumn<double>("seekTime");
        QTest::addColumn<int>("seekFrame");
        QTest::addColumn<double>("backTime");
        QTest::addColumn<int>("backFrame");
        QTest::addColumn<double>("forwardTime");
        QTest::addColumn<int>("forwardFrame");

        const auto ms = [](std::int64_t value) { return MovieTime::fromMilliseconds(value); };
        const auto units = [](std::int64_t value, std::int64_t scale) { return MovieTime{value, scale, MovieTime::None}; };

        // 25 fps, frame N at N/25 s, last frame 49 at 1.96 s, 2.00 s long
        // (time scale 12800); with sound, libmpv's own clock runs on to the
        // end of the sound (2.02 s) when the last frame shows.
        for (const bool sound : {true, false}) {
            const QString path = Fixtures::numberedClip(sound ? QStringLiteral("numbered.mp4")
                                                              : QStringLiteral("numbered-video-only.mp4"),
                                                        QStringLiteral("25"), sound);
            const char *name = sound ? "mp4 with sound" : "mp4 without sound";
            QTest::addRow("%s, last frame minus a little", name)
                << path << ms(1950) << 1.92 << 48 << 1.88 << 47 << 1.96 << 49;
            QTest::addRow("%s, last frame", name) << path << ms(1960) << 1.96 << 49 << 1.92 << 48 << 1.96 << 49;
            QTest::addRow("%s, duration minus one unit", name)
                << path << units(25599, 12800) << 1.96 << 49 << 1.92 << 48 << 1.96 << 49;
            QTest::addRow("%s, duration", name) << path << ms(2000) << 2.0 << 49 << 1.92 << 48 << 2.0 << 49;
        }

        // The same picture with sound that goes on for another second: once the
        // last frame shows, libmpv's clock follows the sound.
        const QString longerSound = Fixtures::numberedClip(QStringLiteral("numbered-longer-sound.mp4"),
                                                           QStringLiteral("25"), true, 3.0);
        QTest::newRow("mp4 with longer sound, last frame minus a little")
            << longerSound << ms(1950) << 1.92 << 48 << 1.88 << 47 << 1.96 << 49;
        QTest::newRow("mp4 with longer sound, last frame")
            << longerSound << ms(1960) << 1.96 << 49 << 1.92 << 48 << 1.96 << 49;
        QTest::newRow("mp4 with longer sound, past the last frame")
            << longerSound << ms(2500) << 1.96 << 49 << 1.92 << 48 << 1.96 << 49;

        // MPEG-4 and MP3 in AVI, time scale 25: frame 0 at 0, frame N >= 1 at
        // (N + 1)/25 s, last frame 49 at 2.00 s; 2.04 s long.
        const QString avi = Fixtures::numberedClip(QStringLiteral("numbered.avi"), QStringLiteral("25"), true);
        QTest::newRow("avi, last frame minus a little") << avi << ms(1990) << 1.96 << 48 << 1.92 << 47 << 2.0 << 49;
        QTest::newRow("avi, last frame") << avi << ms(2000) << 2.0 << 49 << 1.96 << 48 << 2.0 << 49;
        QTest::newRow("avi, duration minus one unit") << avi << units(50, 25) << 2.0 << 49 << 1.96 << 48 << 2.0 << 49;
        QTest::newRow("avi, duration") << avi << units(51, 25) << 2.04 << 49 << 1.96 << 48 << 2.04 << 49;

        // 30000/1001 fps in Matroska (time scale 1000), the picture starting
        // at 0.023 s after the sound's priming: frame N at 0.023 + N * 1.001/30,
        // last frame 59 at 1.992 s; 2.025 s long.
        const QString mkv = Fixtures::numberedClip(QStringLiteral("numbered.mkv"), QStringLiteral("30000/1001"), true);
        QTest::newRow("mkv, last frame minus a little") << mkv << ms(1990) << 1.958 << 58 << 1.925 << 57 << 1.992 << 59;
        QTest::newRow("mkv, last frame") << mkv << ms(1992) << 1.992 << 59 << 1.958 << 58 << 1.992 << 59;
        QTest::newRow("mkv, duration minus one unit") << mkv << ms(2024) << 1.992 << 59 << 1.958 << 58 << 1.992 << 59;
        QTest::newRow("mkv, duration") << mkv << ms(2025) << 2.025 << 59 << 1.958 << 58 << 2.025 << 59;
    }

    void seekAndStepNearTheEnd()
    {
        QFETCH(QString, path);
        QFETCH(MovieTime, target);
        QFETCH(double, seekTime);
        QFETCH(int, seekFrame);
        QFETCH(double, backTime);
        QFETCH(int, backFrame);
        QFETCH(double, forwardTime);
        QFETCH(int, forwardFrame);

        MoviePtr movie = open(path);
        QVERIFY(movie);
        QSignalSpy end(movie.get(), &Movie::didEnd);
        QSignalSpy rate(movie.get(), &Movie::rateDidChange);
        // The time reported at once, and again once the picture has settled,
        // and the frame the picture shows then.
        const auto check = [&](double seconds, int frame) {
            const std::int64_t expected = units(*movie, seconds);
            QCOMPARE(movie->currentTime().timeValue, expected);
            TestMovies::checkLanded(*movie, expected, frame);
        };

        movie->setCurrentTime(target);
        check(seekTime, seekFrame);
        if (QTest::currentTestFailed())
            return;
        movie->stepBackward();
        check(backTime, backFrame);
        if (QTest::currentTestFailed())
            return;

        movie->setCurrentTime(target);
        check(seekTime, seekFrame);
        if (QTest::currentTestFailed())
            return;
        movie->stepForward();
        check(forwardTime, forwardFrame);
        if (QTest::currentTestFailed())
            return;
        // Stepping past the last frame while paused is no end of playback.
        movie->stepForward();
        check(forwardTime, forwardFrame);
        QTest::qWait(200);
        QCOMPARE(end.count(), 0);
        QCOMPARE(rate.count(), 0);
    }

    // A seek or step asked for before the movie has heard that the one
    // before it landed (libmpv shows that one's frame and its word of it
    // still waits in the queue) lands on its own frame and reports its time.
    void landsOnTheLaterOfTwo_data()
    {
        QTest::addColumn<QString>("first");  // "seek" to firstFrame, or "step backward"
        QTest::addColumn<int>("firstFrame"); // the frame libmpv shows after the first
        QTest::addColumn<QString>("second"); // "seek" to frame 20, "step backward" or "step forward"
        QTest::addColumn<int>("expected");

        QTest::newRow("seek, then seek") << "seek" << 30 << "seek" << 20;
        QTest::newRow("seek, then step backward") << "seek" << 30 << "step backward" << 29;
        QTest::newRow("seek, then step forward") << "seek" << 30 << "step forward" << 31;
        QTest::newRow("seek to the last frame, then step backward") << "seek" << 49 << "step backward" << 48;
        QTest::newRow("step backward, then seek") << "step backward" << 9 << "seek" << 20;
        QTest::newRow("step backward, then step backward") << "step backward" << 9 << "step backward" << 8;
    }

    void landsOnTheLaterOfTwo()
    {
        QFETCH(QString, first);
        QFETCH(int, firstFrame);
        QFETCH(QString, second);
        QFETCH(int, expected);

        // Frame N at N/25 s, with sound.
        MoviePtr movie = open(Fixtures::numberedClip(QStringLiteral("numbered.mp4"), QStringLiteral("25"), true));
        QVERIFY(movie);
        const std::int64_t frame = units(*movie, 0.04);
        const auto seekTo = [&](int n) { movie->setCurrentTime(MovieTime{n * frame, movie->timeScale(), MovieTime::None}); };
        seekTo(10);
        TestMovies::checkLanded(*movie, 10 * frame, 10);

        if (first == QLatin1String("seek"))
            seekTo(firstFrame);
        else
            movie->stepBackward();
        QVERIFY(libmpvSettlesOn(*movie, firstFrame));

        if (second == QLatin1String("seek"))
            seekTo(20);
        else if (second == QLatin1String("step backward"))
            movie->stepBackward();
        else
            movie->stepForward();
        QCOMPARE(movie->currentTime().timeValue, expected * frame);
        TestMovies::checkLanded(*movie, expected * frame, expected);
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

    // Played from its last frame, a movie plays that frame and ends, as
    // from any other frame.
    void playFromTheLastFrameEnds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("byStep"); // reached by a step, else by a seek
        const QString sound = Fixtures::numberedClip(QStringLiteral("numbered.mp4"), QStringLiteral("25"), true);
        const QString silent =
            Fixtures::numberedClip(QStringLiteral("numbered-video-only.mp4"), QStringLiteral("25"), false);
        QTest::newRow("with sound, seek") << sound << false;
        QTest::newRow("with sound, step") << sound << true;
        QTest::newRow("without sound, seek") << silent << false;
        QTest::newRow("without sound, step") << silent << true;
    }

    void playFromTheLastFrameEnds()
    {
        QFETCH(QString, path);
        QFETCH(bool, byStep);
        MoviePtr movie = open(path);
        QVERIFY(movie);
        movie->setCurrentTime(MovieTime::fromMilliseconds(byStep ? 1920 : 1960));
        QVERIFY(TestMovies::waitForLanding(*movie));
        if (byStep) {
            movie->stepForward();
            QVERIFY(TestMovies::waitForLanding(*movie));
        }
        QCOMPARE(movie->currentTime().timeValue, units(*movie, 1.96));
        QTest::qWait(200); // whatever libmpv has to say about the end has come
        QSignalSpy end(movie.get(), &Movie::didEnd);
        movie->play();
        QCOMPARE(movie->rate(), 1.0f);
        QVERIFY(end.wait(3000));
        QCOMPARE(movie->rate(), 0.0f);
        QCOMPARE(movie->currentTime(), movie->duration());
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
