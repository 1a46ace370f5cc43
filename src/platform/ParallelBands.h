#pragma once

#include <QtGlobal>

#include <functional>

// Splits the rows [0, count) into bands and runs work(begin, end) on each,
// on the global thread pool when the job is large enough to pay for it. The
// calling thread takes part when the pool has too few free threads, so this
// never waits on a pool that is busy.
namespace ParallelBands {

// costPerRow is a rough number of arithmetic operations for one row; small
// jobs run on the calling thread in one band. No band is shorter than
// minimumRows unless the whole count is (for work whose bands overlap).
void run(int count, qint64 costPerRow, const std::function<void(int begin, int end)> &work, int minimumRows = 1);

} // namespace ParallelBands
