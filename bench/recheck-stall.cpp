// How long the thread that runs an export batch stalls when the batch comes
// to an item whose file changed after it was queued, and is analysed again.
//
//   recheck-stall [--runs N] FILE...
//
// Each file is analysed once, as the queue does when it is added; then, N
// times (3 by default), its modification time is set to now and a batch of
// that one item runs to its end, with a stand-in for ffmpeg (sh writing one
// byte), and once more with the file left as it is (the reference). Prints,
// per file, the longest gap between the ticks of a 1 ms timer on the batch's
// thread from start() to batchFinished, the worst of the runs, and the
// batch's time:
//   <file>\tchanged: longest stall 12.3 ms, batch 456.7 ms\tunchanged: longest stall 1.1 ms, batch 3.4 ms
// Exits 2 on bad arguments or a batch that did not export its item.

#include "core/ExportBatch.h"
#include "mediainfo/MediaInfoWrapper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Run
{
    double stallMs = -1;
    double batchMs = -1;
    bool exported = false;
};

// One batch of the item to outDir; the longest gap between timer ticks from
// the call to start() to the batch's end.
Run runBatch(const RQObjectPtr &item, const QString &outDir)
{
    const QString output = QDir(outDir).filePath(QStringLiteral("out.mp4"));
    QFile::remove(output);
    ExportBatch batch({ExportBatch::Job{item, output}}, [](const RQObjectPtr &, const QString &outputPath) {
        ExportBatch::Command command;
        command.arguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("printf x > \"$0\""),
                             outputPath};
        return command;
    });

    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&batch, &ExportBatch::batchFinished, &loop, &QEventLoop::quit);
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    clock.start();
    batch.start();
    loop.exec();
    const qint64 end = clock.nsecsElapsed();
    longest = std::max(longest, end - last);

    Run run;
    run.stallMs = double(longest) / 1e6;
    run.batchMs = double(end) / 1e6;
    run.exported = batch.results().size() == 1 && batch.results().first().status == ExportBatch::Result::Succeeded;
    return run;
}

int usage()
{
    std::fprintf(stderr, "usage: recheck-stall [--runs N] FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 3;
    if (arguments.value(0) == QLatin1String("--runs")) {
        bool ok = false;
        runs = arguments.value(1).toInt(&ok);
        if (!ok || runs < 1)
            return usage();
        arguments = arguments.mid(2);
    }
    if (arguments.isEmpty())
        return usage();

    QTemporaryDir out;
    for (const QString &path : std::as_const(arguments)) {
        if (!QFileInfo(path).isFile()) {
            std::fprintf(stderr, "recheck-stall: %s is not a file\n", qPrintable(path));
            return 2;
        }
        MediaInfoWrapper mediaInfo;
        auto item = std::make_shared<RQObject>();
        item->populateDataWithPath(QFileInfo(path).absoluteFilePath(), mediaInfo);

        Run changed;
        for (int i = 0; i < runs; ++i) {
            QFile file(item->path());
            if (!file.open(QIODevice::ReadWrite)
                || !file.setFileTime(QDateTime::currentDateTime().addSecs(i + 1), QFileDevice::FileModificationTime)) {
                std::fprintf(stderr, "recheck-stall: cannot touch %s\n", qPrintable(path));
                return 2;
            }
            file.close();
            const Run run = runBatch(item, out.path());
            if (!run.exported) {
                std::fprintf(stderr, "recheck-stall: %s was not exported\n", qPrintable(path));
                return 2;
            }
            if (run.stallMs > changed.stallMs)
                changed = run;
        }
        // The item as the file is now: not analysed again.
        item->setFileStamp(FileStamp::of(item->path()));
        Run unchanged;
        for (int i = 0; i < runs; ++i) {
            const Run run = runBatch(item, out.path());
            if (run.stallMs > unchanged.stallMs)
                unchanged = run;
        }
        std::printf("%s\tchanged: longest stall %.1f ms, batch %.1f ms\tunchanged: longest stall %.1f ms, batch %.1f ms\n",
                    qPrintable(QFileInfo(path).fileName()), changed.stallMs, changed.batchMs, unchanged.stallMs,
                    unchanged.batchMs);
        std::fflush(stdout);
    }
    return 0;
}
