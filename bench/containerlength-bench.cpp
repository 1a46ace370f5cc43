// Times ContainerLength::truncation on each file given, opened as the
// application opens a queued file (a buffered QFile), and prints the median
// and the fastest of the runs and what it said. Run through
// bench/containerlength-bench.sh, which makes the files.
//
//   containerlength-bench [--runs N] FILE...

#include "mediainfo/ContainerLength.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 7;
    if (arguments.size() >= 2 && arguments.first() == QStringLiteral("--runs")) {
        runs = std::max(1, arguments.at(1).toInt());
        arguments = arguments.mid(2);
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: containerlength-bench [--runs N] FILE...\n");
        return 2;
    }
    for (const QString &path : arguments) {
        std::vector<double> milliseconds;
        QString reason;
        for (int run = 0; run < runs; ++run) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
                return 2;
            }
            QElapsedTimer timer;
            timer.start();
            reason = ContainerLength::truncation(file);
            milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        std::printf("%-28s %12lld bytes  median %9.2f ms  fastest %9.2f ms  %s\n",
                    qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size(), milliseconds[milliseconds.size() / 2],
                    milliseconds.front(), reason.isEmpty() ? "(whole)" : qPrintable(reason));
    }
    return 0;
}
