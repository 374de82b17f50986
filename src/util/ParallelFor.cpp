/*
 * Threads draw the next index from one atomic counter, so each index runs once and a slow call
 * holds up only its own thread.
 */
#include "util/ParallelFor.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void ParallelFor(std::size_t count, int maxThreads, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    // A count of 0 starts no helper, and the caller's own worker returns at once.
    const std::size_t threads = std::min(count, std::size_t(std::max(maxThreads, 1)));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(worker);
    worker();
    for (std::thread& helper : helpers)
        helper.join();
}

int WorkerThreads(int limit) {
    return std::clamp(QThread::idealThreadCount(), 1, std::max(limit, 1));
}
