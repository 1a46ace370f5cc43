#include "platform/ParallelBands.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <utility>
#include <vector>

namespace ParallelBands {

void run(int count, qint64 costPerRow, const std::function<void(int, int)> &work, int minimumRows)
{
    if (count <= 0)
        return;
    // Below this many operations, handing work to other threads costs more
    // than it saves.
    constexpr qint64 minimumParallelCost = 400000;
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const qint64 total = qint64(count) * std::max<qint64>(1, costPerRow);
    // Two bands per thread even out uneven progress; every band keeps enough
    // work to be worth a task.
    const qint64 byCost = std::max<qint64>(1, total / (minimumParallelCost / 4));
    const qint64 byRows = std::max(1, count / std::max(1, minimumRows));
    const int bandCount = int(std::min<qint64>({qint64(count), qint64(threads) * 2, byCost, byRows}));
    if (threads == 1 || bandCount < 2 || total < minimumParallelCost) {
        work(0, count);
        return;
    }
    std::vector<std::pair<int, int>> bands;
    bands.reserve(bandCount);
    for (int i = 0; i < bandCount; ++i) {
        const int begin = int(qint64(count) * i / bandCount);
        const int end = int(qint64(count) * (i + 1) / bandCount);
        if (end > begin)
            bands.emplace_back(begin, end);
    }
    QtConcurrent::blockingMap(bands, [&work](const std::pair<int, int> &band) { work(band.first, band.second); });
}

} // namespace ParallelBands
