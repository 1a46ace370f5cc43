// Adding a folder of clips to the queue: how long it takes against
// MediaInfoLib alone, how long the event loop stalls meanwhile, when every
// thumbnail has been made once (whether or not the cache still holds it), and
// the peak memory. Run through bench/queue_bench.sh, which makes the clips once.
//
//   queue_bench <folder of clips>
//
// The peak memory target is 250 MB for up to 1,000 clips and 400 MB above.
// QUEUE_BENCH_WORKERS sets the number of analysis workers; QUEUE_BENCH_GAPS
// prints every event-loop gap over 20 ms.

#include "BenchApplication.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/MainInterface.h"
#include "core/QueueLoader.h"
#include "core/QueuePanel.h"
#include "mediainfo/MediaInfoWrapper.h"
#include "platform/ImageBrowserView.h"
#include "platform/ProcessLocale.h"
#include "platform/ThumbnailCache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void print(const char *what, double value, const char *unit, const QString &reference)
{
    std::printf("%-40s %9.1f %-3s  %s\n", what, value, unit, qPrintable(reference));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    prepareBenchApplication(settingsDir);

    if (argc < 2) {
        std::fprintf(stderr, "usage: queue_bench <folder of clips>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir dir(folder);
    QStringList files = dir.entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file = dir.filePath(file);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no clips in %s\n", argv[1]);
        return 2;
    }

    // Warm the file cache so both measured runs read from memory.
    for (const QString &file : files) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            f.readAll();
    }

    // Reference: MediaInfoLib alone, one file after the other, reading what a
    // queue item reads.
    QElapsedTimer clock;
    clock.start();
    {
        MediaInfoWrapper wrapper;
        for (const QString &file : files) {
            if (wrapper.open(file) == 1) {
                wrapper.getVideoInfo(0, QStringLiteral("Width"));
                wrapper.getVideoInfo(0, QStringLiteral("Height"));
                wrapper.getVideoInfo(0, QStringLiteral("Rotation"));
                wrapper.getGeneralInfo(0, QStringLiteral("Duration"));
            }
            wrapper.close();
        }
    }
    const double referenceMs = clock.nsecsElapsed() / 1e6;

    MainInterface ui;
    ui.show();
    ui.queuePanel->resize(900, 600);
    // The window as a user finds it, a moment after it came up (the
    // player's library loads in the background meanwhile).
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();

    AppController *controller = ui.appController;
    if (const int workers = qEnvironmentVariableIntValue("QUEUE_BENCH_WORKERS"); workers > 0)
        controller->queueLoader()->setWorkerCount(workers);
    ThumbnailCache *cache = ui.queuePanel->browserView()->thumbnailCache();
    const int count = int(files.size());

    // The event loop's longest stall: the largest gap between two ticks of a
    // timer that asks for one every 2 ms.
    qint64 longestGapNs = 0;
    QElapsedTimer tick;
    QTimer monitor;
    monitor.setTimerType(Qt::PreciseTimer);
    monitor.setInterval(2);
    QObject::connect(&monitor, &QTimer::timeout, [&] {
        const qint64 gap = tick.nsecsElapsed();
        if (qEnvironmentVariableIsSet("QUEUE_BENCH_GAPS") && gap > 20000000)
            std::fprintf(stderr, "gap %.1f ms at %.1f ms (items %d, thumbnails %d)\n", gap / 1e6,
                         clock.nsecsElapsed() / 1e6, controller->numberOfDisplayedItems(), cache->readyCount());
        longestGapNs = std::max(longestGapNs, gap);
        tick.restart();
    });

    // Every thumbnail counts once it has been made (or found impossible),
    // even when the cache has let it go again since.
    double queuedMs = -1;
    double thumbnailsMs = -1;
    QSet<QString> made;
    QEventLoop loop;
    auto checkThumbnails = [&] {
        if (thumbnailsMs >= 0 || queuedMs < 0)
            return;
        for (const RQObjectPtr &item : controller->inputFileArrayController->arrangedObjects()) {
            if (!made.contains(item->path()))
                return;
        }
        thumbnailsMs = clock.nsecsElapsed() / 1e6;
        loop.quit();
    };
    QObject::connect(controller, &AppController::addingFinished, [&] {
        queuedMs = clock.nsecsElapsed() / 1e6;
        checkThumbnails();
    });
    QObject::connect(cache, &ThumbnailCache::thumbnailReady, [&](const QString &path) {
        made.insert(path);
        if (made.size() >= count)
            checkThumbnails();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);

    const long startKb = statusKilobytes("VmRSS");
    tick.start();
    monitor.start();
    clock.restart();
    controller->addImagesFromDirectory(folder);
    loop.exec();
    monitor.stop();

    // Let the browser draw the last thumbnails.
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();

    const double stallMs = longestGapNs / 1e6;
    const long peakKb = statusKilobytes("VmHWM");
    const long peakTargetMb = count <= 1000 ? 250 : 400;
    std::printf("%d clips, %d analysis workers, %d thumbnail size\n", count, controller->queueLoader()->workerCount(),
                cache->maximumSide());
    print("MediaInfoLib alone, one file at a time", referenceMs, "ms", QStringLiteral("(reference)"));
    print("queue all clips (analysed, in order)", queuedMs, "ms",
          QStringLiteral("%1x the reference (target: at most 1.5x)").arg(queuedMs / referenceMs, 0, 'f', 2));
    print("longest event-loop stall while adding", stallMs, "ms", QStringLiteral("(target: under 100 ms)"));
    print("every thumbnail made once", thumbnailsMs, "ms", QStringLiteral("(no target)"));
    print("memory before adding", startKb / 1024.0, "MB", QStringLiteral("(the window alone)"));
    print("thumbnails held at the end", cache->memoryUsed() / 1024.0, "MB",
          QStringLiteral("%1 of %2 (bound: %3 MB)")
              .arg(cache->readyCount())
              .arg(count)
              .arg(cache->memoryLimit() / 1024));
    print("peak memory with items and thumbnails", peakKb / 1024.0, "MB",
          QStringLiteral("(target: at most %1 MB)").arg(peakTargetMb));
    const bool ok = queuedMs >= 0 && thumbnailsMs >= 0 && queuedMs <= 1.5 * referenceMs && stallMs < 100
        && peakKb <= peakTargetMb * 1024 && controller->numberOfDisplayedItems() == count;
    std::printf("%s\n", ok ? "all targets met" : "TARGETS MISSED");
    return ok ? 0 : 1;
}
