// How long the thread that runs an export batch stalls when the batch comes
// to an item whose file changed after it was queued, and is analysed again.
//
//   recheck-stall [--runs N] FILE...
//
// Each file is analysed once, as the queue does when it is added; then, N
// times (5 by default), its modification time is set to now and a batch of
// that one item runs to its end, with a stand-in for ffmpeg (sh writing one
// byte). A stall is the longest gap between the ticks of a 1 ms timer on the
// batch's thread from start() to batchFinished. Prints one line per file:
// the median and the worst stall of the runs and the median run's time;
// then, as references, the stall of an idle event loop over that time (what
// the machine's load alone costs) and the median stall and time of N batches
// of the file as it is (not analysed again), tab-separated:
//   <file>  changed: longest stall 12.3 ms (worst 15.0 ms), batch 456.7 ms
//           idle: longest stall 2.0 ms  unchanged: longest stall 1.1 ms, batch 3.4 ms
// Exits 2 on bad arguments or a batch that did not export its item.

#include "EventLoopStall.h"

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
#include <functional>

namespace {

struct Run
{
    double stallMs = -1;
    double batchMs = -1;
    bool exported = false;
};

// The longest stall from start() until finished is emitted.
template<typename Sender, typename Signal>
double longestStall(const Sender *sender, Signal finished, const std::function<void()> &start)
{
    QEventLoop loop;
    QObject::connect(sender, finished, &loop, &QEventLoop::quit);
    return longestStall(loop, start);
}

// One batch of the item to outDir.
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
    clock.start();
    Run run;
    run.stallMs = longestStall(&batch, &ExportBatch::batchFinished, [&batch] { batch.start(); });
    run.batchMs = double(clock.nsecsElapsed()) / 1e6;
    run.exported = batch.results().size() == 1 && batch.results().first().status == ExportBatch::Result::Succeeded;
    return run;
}

// The stall of an idle event loop over msecs.
double idleStall(double msecs)
{
    QTimer end;
    end.setSingleShot(true);
    return longestStall(&end, &QTimer::timeout, [&end, msecs] { end.start(int(msecs)); });
}

// The run of median stall.
Run median(QList<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.stallMs < b.stallMs; });
    return runs.at(runs.size() / 2);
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
    int runs = 5;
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

        QList<Run> changed;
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
            changed << run;
        }
        const Run typical = median(changed);
        const double worst = std::max_element(changed.cbegin(), changed.cend(), [](const Run &a, const Run &b) {
                                 return a.stallMs < b.stallMs;
                             })->stallMs;
        const double idle = idleStall(typical.batchMs);
        // The item as the file is now: not analysed again.
        item->setFileStamp(FileStamp::of(item->path()));
        QList<Run> unchanged;
        for (int i = 0; i < runs; ++i)
            unchanged << runBatch(item, out.path());
        const Run reference = median(unchanged);
        std::printf("%s\tchanged: longest stall %.1f ms (worst %.1f ms), batch %.1f ms\tidle: longest stall %.1f ms\t"
                    "unchanged: longest stall %.1f ms, batch %.1f ms\n",
                    qPrintable(QFileInfo(path).fileName()), typical.stallMs, worst, typical.batchMs, idle,
                    reference.stallMs, reference.batchMs);
        std::fflush(stdout);
    }
    return 0;
}
