// Opens the end-of-batch message over a main window with COUNT failure
// reasons, the kind a batch to a full disk gives (long paths, ffmpeg's own
// lines), and prints the time from the call until the listing has painted,
// and the time a second, equal message takes to be laid out again after a
// change of font (the window's thread is blocked both times). Run through
// bench/message-bench.sh, which gives the targets.
//
//   message-bench [--runs N] COUNT...

#include "BenchApplication.h"
#include "EventLoopStall.h"

#include "platform/MessageSheet.h"
#include "platform/ProcessLocale.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A reason per failed file, "name: what went wrong", as the batch's end
// writes them; the names and folders differ from line to line.
QString reasons(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("holiday clip %1 (converted).mp4").arg(number);
        const QString output = QStringLiteral("/home/user/Videos/Exported/2023-07-14 Lake/holiday clip %1 "
                                              "(converted)(converted).mov").arg(number);
        QString reason;
        switch (i % 5) {
        case 0:
            reason = QStringLiteral("/home/user/Videos/%1: No space left on device").arg(name);
            break;
        case 1:
            reason = QStringLiteral("Error opening output file %1: No space left on device").arg(output);
            break;
        case 2:
            reason = QStringLiteral("[vost#0:0/libx264 @ 0x55d5c8a0e340] Error submitting a packet to the "
                                    "muxer: No space left on device");
            break;
        case 3:
            reason = QStringLiteral("The file ends early: ffmpeg read 1.9 s of 4.0 s (12 MB of 25 MB written "
                                    "to %1)").arg(output);
            break;
        default:
            reason = QStringLiteral("Error writing trailer of %1: No space left on device").arg(output);
            break;
        }
        lines << name + QStringLiteral(": ") + reason;
    }
    return lines.join(QLatin1Char('\n'));
}

// The scroll area inside the message that shows the listing.
QAbstractScrollArea *listingOf(QMessageBox *box)
{
    for (auto *area : box->findChildren<QAbstractScrollArea *>()) {
        const QTextDocument *document = area->findChild<QTextDocument *>();
        if (area->isVisible() && document && !document->isEmpty())
            return area;
    }
    return nullptr;
}

// Waits until the widget has painted, at most timeoutMs; false if it has not.
bool waitForPaint(QWidget *widget, int timeoutMs)
{
    class Watcher : public QObject
    {
    public:
        using QObject::QObject;
        bool painted = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted = true;
            return QObject::eventFilter(watched, event);
        }
    };
    Watcher watcher;
    widget->installEventFilter(&watcher);
    QElapsedTimer timer;
    timer.start();
    while (!watcher.painted && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    widget->removeEventFilter(&watcher);
    return watcher.painted;
}

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Run
{
    double openMs = -1;   // from the call to the listing's first paint
    double stallMs = -1;  // the longest gap between events in the two seconds after
    double refontMs = -1; // a change of font, laid out and painted again
};

// The longest the event loop goes without serving a timer, over that time.
double longestStall(int forMs)
{
    QEventLoop loop;
    QTimer::singleShot(forMs, &loop, &QEventLoop::quit);
    return longestStall(loop);
}

Run measure(QMainWindow &window, int count)
{
    const QString text = reasons(count);
    Run run;
    QElapsedTimer timer;
    timer.start();
    QPointer<QMessageBox> box = MessageSheet::openListing(&window, QStringLiteral("exportMessage"),
                                                          QMessageBox::Warning,
                                                          QStringLiteral("%1 of %1 files could not be exported.")
                                                              .arg(count),
                                                          text);
    // The box paints first, then the listing inside it.
    QAbstractScrollArea *listing = nullptr;
    while (!(listing = listingOf(box)) && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (listing && waitForPaint(listing->viewport(), 120000))
        run.openMs = ms(timer);

    if (listing) {
        run.stallMs = longestStall(2000);
        QFont font = box->font();
        font.setPointSizeF(font.pointSizeF() + 1);
        timer.restart();
        box->setFont(font);
        if (waitForPaint(listing->viewport(), 120000))
            run.refontMs = ms(timer);
        // Still whole: the last line can be scrolled to.
        listing->verticalScrollBar()->setValue(listing->verticalScrollBar()->maximum());
    }
    if (box)
        box->close();
    QCoreApplication::processEvents();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    ProcessLocale::prepareCharacterType();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    prepareBenchApplication(settingsDir);

    int runs = 1;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--runs") && i + 1 < argc)
            runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (argument.toInt() > 0)
            counts.push_back(argument.toInt());
    }
    if (counts.empty())
        counts = {1000, 5000};

    QMainWindow window;
    window.resize(1200, 800);
    window.show();
    waitForPaint(&window, 10000);

    for (const int count : counts) {
        std::vector<double> opens;
        std::vector<double> stalls;
        std::vector<double> refonts;
        for (int r = 0; r < runs; ++r) {
            const Run run = measure(window, count);
            opens.push_back(run.openMs);
            stalls.push_back(run.stallMs);
            refonts.push_back(run.refontMs);
        }
        std::sort(opens.begin(), opens.end());
        std::sort(stalls.begin(), stalls.end());
        std::sort(refonts.begin(), refonts.end());
        std::printf("%d reasons: open %.0f ms, longest stall after %.0f ms, after a change of font %.0f ms "
                    "(median of %d)\n",
                    count, opens[opens.size() / 2], stalls[stalls.size() / 2], refonts[refonts.size() / 2], runs);
        std::fflush(stdout);
    }
    settingsDir.remove();
    return 0;
}
