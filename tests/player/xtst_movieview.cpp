/*
 * Checks against real screen captures that the main interface shows movie pictures upright and
 * draws the overlay over them. It also checks a time-slider drag during playback, and that
 * rendering goes on after the view moves to another window. Global data rows run every test once
 * per renderer, and init applies the current row's renderer before each test. The helpers turn the
 * captured screen into numeric comparisons. loadInto sets a file on the player controller and
 * waits for it to load.
 */
#include "common/Fixtures.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/BorderlessWindow.h"
#include "core/GuideBox.h"
#include "core/MainInterface.h"
#include "platform/CalloutWindow.h"
#include "platform/MovieRenderWidget.h"
#include "platform/MovieView.h"
#include "player/MovieSlider.h"
#include "player/PlayerBar.h"
#include "player/PlayerController.h"
#include "player/QTMovieExtensions.h"
#include "player/RQMovieToolTip.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// What the screen shows, in screen pixels.
QImage screenImage()
{
    // Window 0 grabs the whole primary screen, so other windows and the callout show up in the
    // capture too.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage shownRect(QWidget *widget, const QRect &rect)
{
    // The screen pixels under a rect given in the widget's coordinates.
    return screenImage().copy(QRect(widget->mapToGlobal(rect.topLeft()), rect.size()));
}

// Mean difference per channel of two pictures brought to the same small size.
double difference(const QImage &a, const QImage &b)
{
    // Scaling both pictures to 24 by 24 with smoothing hides size and fine sampling differences.
    // The result runs from 0 for equal pictures up to 255.
    const QSize size(24, 24);
    const QImage x = a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < size.height(); ++j)
        for (int i = 0; i < size.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * size.width() * size.height());
}

bool isBlack(const QImage &image)
{
    // Samples every 7th pixel in each direction; any sample with grey above 16 counts as not
    // black.
    for (int j = 0; j < image.height(); j += 7)
        for (int i = 0; i < image.width(); i += 7)
            if (qGray(image.pixel(i, j)) > 16)
                return false;
    return true;
}

// Paints a translucent red square over the picture.
class Marker : public QWidget
{
public:
    using QWidget::QWidget;
protected:
    // Alpha 128 gives about a half-and-half blend with the picture below.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(255, 0, 0, 128)); }
};

} // namespace

class TestMovieView : public QObject
{
    Q_OBJECT

    static CustomQTMoviePtr loadInto(MainInterface &ui, const QString &path)
    {
        CustomQTMoviePtr movie = CustomQTMovie::movieWithFile(path);
        if (!movie)
            return nullptr;
        // The spy exists before setMovie, so a load signalled during setMovie is not missed. The
        // isLoaded check covers a load that finished before the wait started.
        QSignalSpy loaded(movie.get(), &Movie::loaded);
        // The drop guide covers the preview until something is shown there.
        if (ui.guideBox)
            ui.guideBox->hide();
        ui.appController->playerController->setMovie(movie);
        if (!movie->isLoaded() && !loaded.wait(10000))
            return nullptr;
        return movie;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Xvfb offers no direct rendering, so OpenGL there runs in software:
        // known without loading an OpenGL driver into the process.
        QVERIFY(MovieView::openGLIsSoftware());
        // /proc/self/maps lists the libraries mapped into this process, so finding no _dri.so
        // there means no DRI driver was loaded.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("_dri.so"));

        Movie::setAudioOutput("null");
        QVERIFY(!Fixtures::rotatedClip().isEmpty());
        QCOMPARE(Movie::defaultOutput(), Movie::Output::View);
    }

    // Every test runs with both ways of drawing the picture.
    void initTestCase_data()
    {
        QTest::addColumn<MovieView::Renderer>("renderer");
        QTest::newRow("OpenGL") << MovieView::Renderer::OpenGL;
        QTest::newRow("raster") << MovieView::Renderer::Raster;
    }

    void init()
    {
        QFETCH_GLOBAL(MovieView::Renderer, renderer);
        // Set before each test, so views built in the test use this row's renderer, as wiring
        // checks.
        MovieView::setPreferredRenderer(renderer);
    }

    void cleanup() { RQMovieToolTip::releaseClass(); }

    void wiring()
    {
        MainInterface ui;
        MovieView *view = ui.appController->moviePlayer;
        QFETCH_GLOBAL(MovieView::Renderer, renderer);
        QVERIFY(view && view->rendersVideo());
        QCOMPARE(view->renderer(), renderer);
        QCOMPARE(view->parentWidget(), ui.movieArea);
        // The view fills movieArea exactly.
        QCOMPARE(view->geometry(), ui.movieArea->rect());
        QCOMPARE(ui.appController->overlayWindow.data(), ui.overlayWindow);
        // The overlay is stacked above the picture.
        const QObjectList siblings = ui.movieArea->children();
        // Later siblings are drawn over earlier ones, so the overlay must come after the view in
        // movieArea's children.
        QVERIFY(siblings.indexOf(ui.overlayWindow) > siblings.indexOf(view));
        QVERIFY(ui.appController->playerController);
        auto *bar = ui.mainWindow->findChild<PlayerBar *>();
        QVERIFY(bar);
        // A row of its own, right under the preview.
        auto *column = qobject_cast<QBoxLayout *>(ui.mainWindow->centralWidget()->layout());
        QVERIFY(column);
        QCOMPARE(column->indexOf(bar), column->indexOf(ui.movieArea) + 1);
        QCOMPARE(ui.appController->playerController->movieTimeLineSlider.data(), bar->timeSlider);
    }

    void automaticChoice()
    {
        // Overrides the renderer init set from the row. Automatic resolves to Raster when OpenGL
        // runs in software.
        MovieView::setPreferredRenderer(MovieView::Renderer::Automatic);
        // Xvfb has OpenGL in software only: the picture is drawn in raster.
        QVERIFY(MovieView::openGLIsSoftware());
        QCOMPARE(MovieView::preferredRenderer(), MovieView::Renderer::Raster);
    }

    void pictureIsUpright_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << Fixtures::plainClip();
        QTest::newRow("rotated") << Fixtures::rotatedClip();
    }

    void pictureIsUpright()
    {
        QFETCH(QString, path);
        MainInterface ui;
        ui.show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.mainWindow));
        MovieView *view = ui.appController->moviePlayer;
        CustomQTMoviePtr movie = loadInto(ui, path);
        QVERIFY(movie);
        QVERIFY(view->hasRenderContext());

        const QRect bounds = view->movieBounds();
        const QSize upright = movie->naturalSize();
        // The picture keeps the movie's natural size, fitted into the view.
        QCOMPARE(bounds, MovieView::fittedRect(upright, view->rect()));
        const QImage reference = Fixtures::firstFrame(path);
        QCOMPARE(reference.size(), upright);
        // Trims 1 px from the reference and 2 px from the capture to keep the edge pixels, which
        // scaling blurs, out of the comparison.
        const QImage expected = reference.copy(reference.rect().adjusted(1, 1, -1, -1));
        // Wait for the first picture to reach the screen.
        QTRY_VERIFY_WITH_TIMEOUT(difference(shownRect(view, bounds.adjusted(2, 2, -2, -2)), expected) < 20, 5000);
        const QImage shown = shownRect(view, bounds.adjusted(2, 2, -2, -2));
        const double same = difference(shown, expected);
        // The picture turned 180° is the wrong result to rule out. It must differ at least twice
        // as much as the upright one.
        const double turned = difference(shown, expected.transformed(QTransform().rotate(180)));
        QVERIFY2(same < 20 && turned > 2 * same,
                 qPrintable(QStringLiteral("difference %1, turned %2").arg(same).arg(turned)));
        // Outside the picture the view is black.
        if (bounds.left() > 10)
            QVERIFY(isBlack(shownRect(view, QRect(0, 0, bounds.left() - 2, view->height()))));
    }

    void overlayIsDrawnOverThePicture()
    {
        MainInterface ui;
        ui.show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.mainWindow));
        MovieView *view = ui.appController->moviePlayer;
        QVERIFY(loadInto(ui, Fixtures::plainClip()));
        const QRect spot(100, 60, 40, 40);
        QTRY_VERIFY(!isBlack(shownRect(view, spot)));
        const QImage before = shownRect(view, spot);

        ui.overlayWindow->setGeometry(view->movieBounds());
        ui.overlayWindow->show();
        auto *marker = new Marker(ui.overlayWindow);
        marker->setGeometry(spot);
        marker->show();
        // Half red over the picture: neither the picture alone nor solid red.
        const QRgb was = before.pixel(20, 20);
        QTRY_VERIFY(shownRect(view, spot).pixel(20, 20) != was);
        const QRgb is = shownRect(view, spot).pixel(20, 20);
        // Half-alpha red gives about half the old red plus 127, so the test wants at least half
        // plus 100. Green should be about half the old value, within 24.
        QVERIFY2(qRed(is) >= qRed(was) / 2 + 100 && qAbs(qGreen(is) - qGreen(was) / 2) < 24,
                 qPrintable(QStringLiteral("%1 -> %2").arg(QColor(was).name(), QColor(is).name())));
    }

    void dragTheTimeSliderWhilePlaying()
    {
        MainInterface ui;
        ui.show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.mainWindow));
        // A 4 s, 320 by 180 clip made for this test, so slider fractions map to seconds: 0.75 of 4
        // s is 3 s.
        const QString clip = Fixtures::makeClip(QStringLiteral("four-seconds.mp4"), 320, 180, 4.0);
        CustomQTMoviePtr movie = loadInto(ui, clip);
        QVERIFY(movie);
        PlayerController *controller = ui.appController->playerController;
        auto *bar = ui.mainWindow->findChild<PlayerBar *>();
        MovieSlider *slider = bar->timeSlider;

        bar->playPauseButton->click();
        QVERIFY(controller->isPlaying);
        QSignalSpy frames(ui.appController->moviePlayer.data(), &MovieView::frameRendered);
        // More than five rendered frames show playback is under way before the press.
        QTRY_VERIFY(frames.count() > 5); // the picture moves

        // Pressed far from the knob, which playback is moving along near the
        // start: the knob jumps under the pointer and follows it from there.
        const QPoint start(slider->width() * 9 / 10, slider->height() / 2);
        const QPoint end(slider->width() * 3 / 4, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
        // Five equal steps from 90 % to 75 % of the width, each one seeking.
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(slider, start + (end - start) * step / 5);
        const double reached = movie->currentTime().seconds();
        // 0.75 × 4 s = 3 s, with slack around the knob's margins.
        QVERIFY2(reached > 2.5 && reached < 3.3, qPrintable(QString::number(reached)));
        RQMovieToolTip *callout = RQMovieToolTip::sharedToolTip();
        QVERIFY(callout && callout->window->isVisible());
        // int truncates, so a reached time of 2.9 reads 00:00:02.
        QCOMPARE(callout->textField->text(), QStringLiteral("00:00:0%1").arg(int(reached)));
        QCOMPARE(bar->timeLabel->text(), callout->textField->text());
        // The callout is on the screen, above the mouse: a dark body.
        const QPoint mouse = slider->mapToGlobal(end);
        // The callout's top-left is the mouse − (45, 45). This point lies 15 px in and 10 px down,
        // inside the dark body.
        QTRY_VERIFY(qGray(screenImage().pixel(mouse + QPoint(-30, -35))) < 60);
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));

        QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
        QVERIFY(!RQMovieToolTip::sharedToolTip());
        QVERIFY(QTMovieExtensions::isPlaying(*movie));
        QVERIFY(controller->isPlaying && bar->playPauseButton->isChecked());
        QTRY_VERIFY(movie->currentTime().seconds() > reached + 0.2);
        bar->playPauseButton->click();
        QVERIFY(!QTMovieExtensions::isPlaying(*movie));
    }

    void pictureSurvivesANewWindow()
    {
        // Two top-level windows; the view starts in first and moves to second.
        QWidget first, second;
        auto *view = new MovieView(&first);
        view->setGeometry(0, 0, 320, 180);
        first.resize(320, 180);
        second.resize(320, 180);
        first.show();
        second.move(400, 0);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        CustomQTMoviePtr movie = CustomQTMovie::movieWithFile(Fixtures::plainClip());
        QSignalSpy loaded(movie.get(), &Movie::loaded);
        view->setMovie(movie);
        QVERIFY(loaded.wait(10000));

        // Reparenting puts the view in another native window. The frame that stepForward asks for
        // must still render there, with a render context.
        view->setParent(&second);
        view->setGeometry(0, 0, 320, 180);
        view->show();
        QSignalSpy frames(view, &MovieView::frameRendered);
        movie->stepForward();
        QVERIFY(frames.wait(5000));
        QVERIFY(view->hasRenderContext());
        QTRY_VERIFY(!isBlack(shownRect(view, view->rect())));
        // Detaches the movie before second, the view's parent now, destroys the view.
        view->setMovie(nullptr);
    }
};

RQ_TEST_MAIN(TestMovieView)
#include "xtst_movieview.moc"
