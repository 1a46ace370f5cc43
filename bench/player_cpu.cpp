// CPU use of the application while its preview plays a clip.
//
//   player_cpu CLIP [SECONDS] [opengl|raster]
//
// Opens the application's main window, loads CLIP into the preview, plays
// it, and after one second of warm-up measures the process's CPU time (all
// threads) over SECONDS seconds (default 8). Prints one line:
//   cpu=<fraction of one core> frames=<pictures drawn per second> seconds=<measured>
// Run it on a display (xvfb-run); bench/player_cpu.sh compares it with mpv.

#include "core/AppController.h"
#include "core/AppDelegate.h"
#include "core/MainInterface.h"
#include "platform/MovieView.h"
#include "platform/ProcessLocale.h"
#include "platform/Settings.h"
#include "player/PlayerController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    ProcessLocale::prepareAfterApplication();
    if (argc < 2) {
        std::fprintf(stderr, "usage: player_cpu CLIP [SECONDS] [opengl|raster]\n");
        return 2;
    }
    const QString clip = QString::fromLocal8Bit(argv[1]);
    const double seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 8.0;
    const QByteArray renderer = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    if (renderer == "opengl")
        MovieView::setPreferredRenderer(MovieView::Renderer::OpenGL);
    else if (renderer == "raster")
        MovieView::setPreferredRenderer(MovieView::Renderer::Raster);

    QTemporaryDir settingsDir;
    Settings::standard().useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    AppDelegate::initialize();
    Movie::setAudioOutput("null");

    MainInterface ui;
    ui.show();
    CustomQTMoviePtr movie = CustomQTMovie::movieWithFile(clip);
    if (!movie) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    PlayerController *controller = ui.appController->playerController;
    MovieView *view = ui.appController->moviePlayer;
    controller->setMovie(movie);

    int frames = 0;
    QObject::connect(view, &MovieView::frameRendered, [&frames] { ++frames; });
    double cpuAtStart = 0.0;
    int framesAtStart = 0;
    QElapsedTimer clock;
    const auto begin = [&] {
        controller->playPause();
        QTimer::singleShot(1000, [&] {
            cpuAtStart = cpuSeconds();
            framesAtStart = frames;
            clock.start();
            QTimer::singleShot(int(seconds * 1000), [&] {
                const double elapsed = clock.elapsed() / 1000.0;
                const double cpu = (cpuSeconds() - cpuAtStart) / elapsed;
                std::printf("cpu=%.3f frames=%.1f seconds=%.2f playing=%d renderer=%s\n", cpu, (frames - framesAtStart) / elapsed,
                            elapsed, int(controller->isPlaying),
                            view->renderer() == MovieView::Renderer::OpenGL ? "opengl" : "raster");
                std::fflush(stdout);
                app.quit();
            });
        });
    };
    if (movie->isLoaded())
        begin();
    else
        QObject::connect(movie.get(), &Movie::loaded, &app, begin, Qt::SingleShotConnection);
    return app.exec();
}
