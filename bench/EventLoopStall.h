#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>

// The longest the thread goes without serving a 1 ms timer while loop runs,
// from start() (called once the loop's clock runs) until the loop quits, in
// milliseconds: how long a window on that thread would stay frozen.
inline double longestStall(QEventLoop &loop, const std::function<void()> &start = {})
{
    QElapsedTimer clock;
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
    if (start)
        start();
    loop.exec();
    return double(std::max(longest, clock.nsecsElapsed() - last)) / 1e6;
}
