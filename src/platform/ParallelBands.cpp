#include "platform/ParallelBands.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace ParallelBands {

namespace {

// The bands of one run, taken one at a time by whichever thread asks next:
// the calling thread and the pool's threads alike. A pool thread that starts
// after every band was taken finds nothing left to do.
struct Bands
{
    std::vector<std::pair<int, int>> bands;
    std::atomic<std::size_t> next{0};
    QSemaphore done; // one for each band done

    // The work is only reached while a band is left, so it need not
    // outlive the run.
    void take(const std::function<void(int, int)> *work)
    {
        for (std::size_t i = next++; i < bands.size(); i = next++) {
            (*work)(bands[i].first, bands[i].second);
            done.release();
        }
    }
};

} // namespace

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
    const auto job = std::make_shared<Bands>();
    job->bands.reserve(bandCount);
    for (int i = 0; i < bandCount; ++i) {
        const int begin = int(qint64(count) * i / bandCount);
        const int end = int(qint64(count) * (i + 1) / bandCount);
        if (end > begin)
            job->bands.emplace_back(begin, end);
    }
    // Every band is done before this returns, so the work outlives each use.
    // The bands go to the pool's free threads; the calling thread takes part
    // only when the pool has fewer free threads than there are bands for,
    // and does all the work when it has none.
    const std::function<void(int, int)> *shared = &work;
    const std::size_t wanted = std::min(job->bands.size(), std::size_t(threads));
    std::size_t started = 0;
    while (started < wanted && QThreadPool::globalInstance()->tryStart([job, shared] { job->take(shared); }))
        ++started;
    if (started < wanted)
        job->take(shared);
    job->done.acquire(int(job->bands.size()));
}

} // namespace ParallelBands
