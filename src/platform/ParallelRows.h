// Splitting row-independent work over the processor's cores.
#pragma once

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace orvane {

// Threads a grid operation may use: the cores of the machine, at most 8, unless set.
int RowWorkerCount();
// Sets the number of threads (1 … 64); 0 goes back to the machine's default. Affects only
// operations started afterwards.
void SetRowWorkerCount(int count);

// Runs body(chunk, begin, end) over contiguous chunks of the rows [0, rows), numbered from 0,
// at most `workers` of them (callers pass RowWorkerCount(), read once, and size any per-chunk
// buffers by it): chunk 0 on the calling thread (so only that call may
// report progress) and the others on threads of their own. Grids of fewer than `minRows` rows per
// thread run as one chunk on the caller. The body must only write what belongs to its rows;
// anything that depends on the order of rows (statistics, sums) is done after, or by the caller in
// order. Results do not depend on the number of threads as long as each row's result depends only
// on that row. The first exception of any chunk is rethrown after every chunk has ended.
template <typename Body>
void ParallelRows(int rows, int minRows, int workers, Body&& body) {
    const int threads = std::clamp(rows / std::max(minRows, 1), 1, std::max(workers, 1));
    if (threads <= 1) {
        if (rows > 0) body(0, 0, rows);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
    std::vector<std::thread> started;
    auto chunk = [&](int t) {
        const int begin = static_cast<int>(static_cast<long long>(rows) * t / threads);
        const int end = static_cast<int>(static_cast<long long>(rows) * (t + 1) / threads);
        try {
            body(t, begin, end);
        } catch (...) {
            errors[static_cast<size_t>(t)] = std::current_exception();
        }
    };
    try {
        for (int t = 1; t < threads; ++t) started.emplace_back(chunk, t);
    } catch (...) {
        // No thread to be had: the rest runs here.
        for (int t = static_cast<int>(started.size()) + 1; t < threads; ++t) chunk(t);
    }
    chunk(0);
    for (std::thread& w : started) w.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace orvane
