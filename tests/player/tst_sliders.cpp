/*
 * Drives the player's time slider, the volume slider and the callout windows with simulated mouse
 * and key events, then checks the movie time, labels, callout text and callout geometry that
 * result. Player builds a shown window holding a movie view and a player bar, both tied to one
 * PlayerController. CellSlider builds a plain 0 to 100 slider carrying an RQSliderCell. Callouts
 * are shared per class, so each test expects a press to create the shared callout and a release to
 * remove it, and cleanup releases both classes after every test.
 */
#include "common/Fixtures.h"
#include "common/TestMain.h"
#include "common/TestMovies.h"

#include "platform/CalloutWindow.h"
#include "platform/MovieView.h"
#include "platform/Settings.h"
#include "player/MovieSlider.h"
#include "player/PlayerBar.h"
#include "player/PlayerController.h"
#include "player/QTMovieExtensions.h"
#include "player/RQMovieToolTip.h"
#include "player/RQSliderCell.h"
#include "player/RQToolTip.h"
#include "player/VolumeSlider.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The player in a window, as the user sees it.
struct Player
{
    QWidget window;
    // Child of window, which deletes it, so the pointer is only a handle; bar is held the same
    // way.
    MovieView *view = nullptr;
    PlayerController controller;
    PlayerBar *bar = nullptr;
    Player()
    {
        auto *column = new QVBoxLayout(&window);
        view = new MovieView(&window);
        view->setFixedSize(320, 180);
        bar = new PlayerBar(&controller, view, &window);
        column->addWidget(view);
        column->addWidget(bar);
        window.resize(640, 260);
        window.show();
        // If the window never shows, QVERIFY records the failure and returns early from the
        // constructor.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Detaches the movie from the controller in the destructor body, which runs before any member
    // is destroyed.
    ~Player() { controller.setMovie(nullptr); }
    MovieSlider *slider() const { return bar->timeSlider; }
    // Maps a fraction of the slider's width to a point on its vertical centre, in slider
    // coordinates. For example, 0.25 on a 400 px slider gives x 100.
    QPoint along(double fraction) const
    {
        return QPoint(int(slider()->width() * fraction), slider()->height() / 2);
    }
};

// A 0 to 100 slider, 200 wide, with a callout cell, in a window shown on
// construction.
struct CellSlider
{
    QWidget window;
    QSlider *slider = nullptr;
    CellSlider()
    {
        slider = new QSlider(Qt::Horizontal, &window);
        slider->setRange(0, 100);
        slider->setGeometry(20, 100, 200, 24);
        new RQSliderCell(slider, 0.01);
        window.resize(300, 200);
        // The constructor does not wait for exposure, so each test calls qWaitForWindowExposed
        // itself.
        window.show();
    }
};

CustomQTMoviePtr openMovie()
{
    // Returns the plain fixture clip already loaded, so setMovie can use it at once.
    return TestMovies::loadedMovie<CustomQTMovie>(Fixtures::plainClip());
}

QPoint globalOf(QWidget *widget, const QPoint &point)
{
    return widget->mapToGlobal(point);
}

} // namespace

class TestSliders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test needs the plain clip, and an empty path means the fixture is unavailable.
    void initTestCase() { QVERIFY(!Fixtures::plainClip().isEmpty()); }

    void cleanup()
    {
        // Clears both shared callouts so the next test starts with sharedToolTip() null for each
        // class.
        RQToolTip::releaseClass();
        RQMovieToolTip::releaseClass();
    }

    void dragPausedMovie()
    {
        Player player;
        CustomQTMoviePtr movie = openMovie();
        player.controller.setMovie(movie);
        MovieSlider *slider = player.slider();
        QVERIFY(slider->isEnabled());

        // The press alone starts the drag and seeks: the movie moves to the knob's time and the
        // shared movie callout appears.
        QTest::mousePress(slider, Qt::LeftButton, {}, player.along(0.25));
        QVERIFY(slider->isUserDraggingSlider());
        QVERIFY(RQMovieToolTip::sharedToolTip());
        const std::int64_t atPress = movie->currentTime().timeValue;
        QVERIFY(atPress > 0);
        // The movie went to the frame that shows at the knob's time (25 fps).
        const double frame = movie->timeScale() / 25.0;
        QVERIFY2(atPress <= slider->doubleValue() && slider->doubleValue() < atPress + frame,
                 qPrintable(QStringLiteral("%1 %2").arg(atPress).arg(slider->doubleValue())));

        QTest::mouseMove(slider, player.along(0.6));
        const MovieTime atMove = movie->currentTime();
        QVERIFY(atMove.seconds() > 1.0);
        // The label and the callout show the movie's time, the callout
        // 5 points above the mouse, following it.
        QCOMPARE(player.bar->timeLabel->text(), QStringLiteral("00:00:01"));
        RQMovieToolTip *callout = RQMovieToolTip::sharedToolTip();
        QCOMPARE(callout->textField->text(), QStringLiteral("00:00:01"));
        const QPoint mouse = globalOf(slider, player.along(0.6));
        // The window is 92 by 40 at mouse − (45, 45). Its bottom edge is 5 above the mouse, which
        // is the arrow's height, and its left edge is 45 to the left, so the body sits about
        // centred over the pointer.
        QCOMPARE(callout->window->geometry(), QRect(mouse + QPoint(-45, -45), QSize(92, 40)));
        QVERIFY(callout->window->isVisible());

        // Values set from outside are ignored while dragging.
        const double knob = slider->doubleValue();
        QVERIFY(atMove.timeValue <= knob && knob < atMove.timeValue + frame);
        slider->setDoubleValue(0);
        QCOMPARE(slider->doubleValue(), knob);

        // Release ends the drag and removes the callout. The movie was paused before the press, so
        // it stays paused at the last move's position, and the knob holds that exact time.
        QTest::mouseRelease(slider, Qt::LeftButton, {}, player.along(0.6));
        QVERIFY(!slider->isUserDraggingSlider());
        QVERIFY(!RQMovieToolTip::sharedToolTip());
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
        QCOMPARE(movie->currentTime(), atMove);
        QCOMPARE(slider->doubleValue(), double(atMove.timeValue));
    }

    void dragPlayingMovie()
    {
        Player player;
        CustomQTMoviePtr movie = openMovie();
        player.controller.setMovie(movie);
        // Starts playback, so the press below interrupts a playing movie.
        player.controller.playPause();
        QVERIFY(player.controller.isPlaying);
        MovieSlider *slider = player.slider();

        QTest::mousePress(slider, Qt::LeftButton, {}, player.along(0.1));
        // Stopped at the mouse-down; the tick ended with it.
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
        QVERIFY(!player.controller.isPlaying && !movie->timer);
        // The cell remembers that playback must resume on release.
        QVERIFY(slider->cell()->continuePlayingAfterDrag);
        QTest::mouseMove(slider, player.along(0.5));
        const double reached = movie->currentTime().seconds();
        QVERIFY(reached > 0.8 && reached < 1.2);
        // Holding the button still for 200 ms must not restart playback.
        QTest::qWait(200);
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));

        QTest::mouseRelease(slider, Qt::LeftButton, {}, player.along(0.5));
        // Plays again from the position reached.
        QVERIFY(QTMovieExtensions::isPlaying(*movie));
        QVERIFY(player.controller.isPlaying && player.bar->playPauseButton->isChecked());
        // Playback resumes within 50 ms of the reached position and must then move on by more than
        // 0.1 s. That shows it is really running, not just flagged.
        QVERIFY(qAbs(movie->currentTime().seconds() - reached) < 0.05);
        QTRY_VERIFY(movie->currentTime().seconds() > reached + 0.1);
        QVERIFY(!RQMovieToolTip::sharedToolTip());
    }

    void actionOutsideADragLeavesTheMovie()
    {
        Player player;
        MovieSlider *slider = player.slider();
        // Enabled by hand with no movie set, so adjustMovieTime has nothing to seek and must
        // simply return.
        slider->setEnabled(true);
        slider->adjustMovieTime(); // no movie: nothing happens

        CustomQTMoviePtr movie = openMovie();
        player.controller.setMovie(movie);
        // A time away from the start, so any seek caused by the keys would show.
        movie->setCurrentTime(MovieTime::fromMilliseconds(800));
        const MovieTime before = movie->currentTime();
        slider->setFocus();
        // Neither Right nor End moves the movie or the knob: both still read the time set above.
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(movie->currentTime(), before);
        QCOMPARE(slider->doubleValue(), double(before.timeValue));
    }

    void timeSliderRangeIs64Bit()
    {
        MovieSlider slider;
        // A slider with no player; awakeFromNib leaves it disabled.
        slider.awakeFromNib();
        QVERIFY(!slider.isEnabled());
        const double max = 4.0e12; // far past the 32-bit range
        // 3e12 + 7 is held exactly both as a double and as a 64-bit int. The inner QSlider value
        // is a scaled int, so value / maximum comes out as (3e12 + 7) / 4e12 ≈ 0.75.
        slider.setMaxValue(max);
        slider.setDoubleValue(3.0e12 + 7);
        QCOMPARE(slider.doubleValue(), 3.0e12 + 7);
        QCOMPARE(slider.intValue(), std::int64_t(3000000000007));
        QVERIFY(slider.maximum() > 0);
        QVERIFY(qAbs(double(slider.value()) / slider.maximum() - 0.75) < 1e-6);
        // Out-of-range input clamps: 8e12 goes to the maximum, and −5 and NaN go to 0.
        slider.setDoubleValue(max * 2);
        QCOMPARE(slider.doubleValue(), max);
        slider.setDoubleValue(-5);
        QCOMPARE(slider.doubleValue(), 0.0);
        slider.setDoubleValue(qQNaN());
        QCOMPARE(slider.doubleValue(), 0.0);
        // intValue truncates, so 12.9 gives 12.
        slider.setDoubleValue(12.9);
        QCOMPARE(slider.intValue(), std::int64_t(12));
    }

    void volumeKnobAndFocus()
    {
        Player player;
        // A line edit holds focus, so the test can show that clicking the volume slider does not
        // take it away.
        auto *field = new QLineEdit(&player.window);
        field->show();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        VolumeSlider *volume = player.bar->volumeSlider;
        QVERIFY(!volume->cell().isKnobSelected);
        // cacheKey compares pixmap identity rather than pixels; with no knob selected the cell
        // shows its off image.
        QCOMPARE(volume->cell().currentKnob().cacheKey(), volume->cell().knobOff.cacheKey());
        QVERIFY(!volume->cell().knobOn.isNull() && !volume->cell().knobOff.isNull());

        QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(volume->width() / 4, volume->height() / 2));
        QVERIFY(volume->cell().isKnobSelected);
        QCOMPARE(volume->cell().currentKnob().cacheKey(), volume->cell().knobOn.cacheKey());
        // A click takes the knob there, and the volume follows.
        QVERIFY(volume->doubleValue() < 0.5);
        // The click sets a volume and leaves muteLastVolume at 0. The setting stored under
        // volumeKey equals the slider's value.
        QCOMPARE(player.controller.muteLastVolume, 0.0f);
        QCOMPARE(Settings::standard().floatForKey(PlayerController::volumeKey), float(volume->doubleValue()));
        QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(volume->width() / 4, volume->height() / 2));
        QVERIFY(!volume->cell().isKnobSelected);
        QVERIFY(field->hasFocus());
        // TabFocus lets tabbing focus the slider but not a click, which is why the line edit kept
        // focus.
        QCOMPARE(volume->focusPolicy(), Qt::TabFocus);
    }

    void sliderCellCallout_data()
    {
        // Each row's text is value / 100 with two decimals, so 50 gives 0.50 and 100 gives 1.00.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one half") << 50 << "0.50";
        QTest::newRow("whole") << 100 << "1.00";
        QTest::newRow("zero") << 0 << "0.00";
    }

    void sliderCellCallout()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        CellSlider shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QSlider *slider = shown.slider;

        // A click on the knob (no drag) shows the callout at the click point.
        slider->setValue(value);
        // Puts the knob centre 8 px in from each end. With width 200 this is 8 + 184 × value /
        // 100, so 50 gives x 100, 100 gives x 192 and 0 gives x 8. y 12 is the middle of the 24 px
        // height.
        const QPoint knob = QPoint(8 + (slider->width() - 16) * value / 100, 12);
        QTest::mousePress(slider, Qt::LeftButton, {}, knob);
        RQToolTip *callout = RQToolTip::sharedToolTip();
        QVERIFY(callout);
        QCOMPARE(callout->textField->text(), text);
        // The window is 65 by 40 at click − (32, 45). Its bottom sits 5 above the click, and its
        // 32 px left offset centres the body over the click.
        QCOMPARE(callout->window->geometry(), QRect(slider->mapToGlobal(knob) + QPoint(-32, -45), QSize(65, 40)));
        // A plain slider uses the RQToolTip class only; the movie callout class stays empty.
        QVERIFY(!RQMovieToolTip::sharedToolTip());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, knob);
        QVERIFY(!RQToolTip::sharedToolTip());
    }

    void sliderCellFollowsTheMouse()
    {
        CellSlider shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QSlider *slider = shown.slider;
        slider->setValue(0);
        // Presses the knob at value 0, at the left end of its span.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(8, 12));
        QTest::mouseMove(slider, QPoint(100, 40)); // off the slider, below it
        RQToolTip *callout = RQToolTip::sharedToolTip();
        QVERIFY(callout);
        QCOMPARE(callout->window->pos(), slider->mapToGlobal(QPoint(100, 40)) + QPoint(-32, -45));
        // Under the span used above, x 100 gives about (100 − 8) / 184 × 100 ≈ 50. Anything above
        // 30 shows the drag kept working with the pointer off the slider.
        QVERIFY(slider->value() > 30);
        // The expected text comes from the cell's own formatter, applied to the value the drag
        // reached.
        QCOMPARE(callout->textField->text(), RQSliderCell::valueText(slider->value() / 100.0));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(100, 40));
        QVERIFY(!RQToolTip::sharedToolTip());
    }

    void calloutClasses()
    {
        // Releasing with no callout does nothing.
        RQToolTip::releaseClass();
        RQMovieToolTip::releaseClass();
        QWidget window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The first setString creates the class's shared callout. Positions are in the given
        // widget's coordinates, as the mapToGlobal check below shows.
        RQToolTip::setString(QStringLiteral("0.25"), QPoint(100, 100), &window);
        RQMovieToolTip::setString(QStringLiteral("00:00:05"), QPoint(100, 100), &window);
        RQToolTip *light = RQToolTip::sharedToolTip();
        RQMovieToolTip *dark = RQMovieToolTip::sharedToolTip();
        // Each class keeps its own instance, so a slider callout and a movie callout can be shown
        // together.
        QVERIFY(light && dark && static_cast<RQToolTip *>(dark) != light);
        CalloutWindow *darkWindow = dark->window;

        // The callout is made once and only moved and re-labelled.
        RQMovieToolTip::setString(QStringLiteral("00:00:06"), QPoint(120, 90), &window);
        QCOMPARE(RQMovieToolTip::sharedToolTip(), dark);
        QCOMPARE(dark->window.data(), darkWindow);
        // The same − (45, 45) offset as in the drag test, now from the new point.
        QCOMPARE(darkWindow->pos(), window.mapToGlobal(QPoint(120, 90)) + QPoint(-45, -45));

        // Their looks.
        QCOMPARE(light->window->size(), QSize(65, 40));
        QCOMPARE(darkWindow->size(), QSize(92, 40));
        QCOMPARE(light->textField->size(), QSize(45, 15));
        QCOMPARE(light->textField->alignment(), Qt::AlignCenter);
        QCOMPARE(light->window->backgroundColor(), QColor(Qt::white));
        QCOMPARE(darkWindow->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.8f));
        QCOMPARE(darkWindow->borderColor(), QColor::fromRgbF(0, 0, 0, 0.1f));
        QCOMPARE(light->window->borderColor(), QColor::fromRgbF(1, 1, 1, 0.8f));
        QCOMPARE(dark->textField->palette().color(QPalette::WindowText), QColor(Qt::white));
        for (CalloutWindow *callout : {light->window.data(), darkWindow}) {
            // Both classes use the same frame metrics; only the colours and widths differ.
            QCOMPARE(callout->viewMargin(), 10.0);
            QCOMPARE(callout->borderWidth(), 1.0);
            QCOMPARE(callout->cornerRadius(), 3.0);
            QCOMPARE(callout->arrowBaseWidth(), 10.0);
            QCOMPARE(callout->arrowHeight(), 5.0);
            QVERIFY(callout->hasArrow() && !callout->drawsRoundCornerBesideArrow());
            QVERIFY(callout->testAttribute(Qt::WA_ShowWithoutActivating));
            // The arrow's tip is the lowest point, in the middle of the bottom edge.
            const QRectF bounds = callout->outline().boundingRect();
            QCOMPARE(bounds.bottom(), 40.0);
            // At y 38 the tip is 2 px away. The arrow is 10 wide at its base 5 px up, so there it
            // is about 4 wide around the centre: the centre point is inside the outline and x 3 is
            // outside.
            QVERIFY(callout->outline().contains(QPointF(callout->width() / 2.0, 38.0)));
            QVERIFY(!callout->outline().contains(QPointF(3.0, 38.0)));
        }

        // A long time does not widen the callout.
        RQMovieToolTip::setString(QStringLiteral("1234:56:78:90:12:34"), QPoint(100, 100), &window);
        QCOMPARE(darkWindow->size(), QSize(92, 40));

        // Releasing one class leaves the other's callout on screen.
        RQToolTip::releaseClass();
        QVERIFY(!RQToolTip::sharedToolTip());
        QCOMPARE(RQMovieToolTip::sharedToolTip(), dark);
        QVERIFY(darkWindow->isVisible());
        // QPointer clears itself when its object is deleted, so the check below shows that
        // releaseClass destroys the window.
        QPointer<CalloutWindow> gone = darkWindow;
        RQMovieToolTip::releaseClass();
        QVERIFY(!gone);
    }
};

RQ_TEST_MAIN(TestSliders)
#include "tst_sliders.moc"
