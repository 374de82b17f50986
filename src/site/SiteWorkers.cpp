#include "site/SiteWorkers.h"

#include <algorithm>
#include <chrono>

namespace {

// Pages of one folder that one worker takes at a time.
constexpr std::size_t RunPages = 16;
// Threads that put new files in place: they mostly wait while the file system frees (and may
// discard) the blocks of the pages as they were, so many wait at once beside the workers.
constexpr int Committers = 16;

} // namespace

qint64 PageMemory(qint64 size) {
    // The bytes read, gumbo's tree and the protected bytes: the peak of a run on one page of 5 MB
    // or 20 MB, dense with markup and links, grew by 19 times its size; and what any page takes.
    return 20 * std::max<qint64>(size, 0) + 256 * 1024;
}

TSiteWorkers::TSiteWorkers(std::vector<TSitePageWork>& works, TSiteWorkerCalls calls, int threads, qint64 budget)
    : FWorks(works), FCalls(std::move(calls)), FBudget(budget), FDone(works.size(), false),
      FCommits(Committers, [this](TSitePageWork& work) { commitDone(work); }) {
    for (std::size_t i = 0; i < works.size(); ++i) {
        if (!works[i].handle) {
            FDone[i] = true;
            continue;
        }
        const TSiteFolder* folder = works[i].entry->folder.get();
        FFolders[folder];
        if (FRuns.empty() || FRuns.back().end != i || FRuns.back().end - FRuns.back().first >= RunPages ||
            works[FRuns.back().first].entry->folder.get() != folder)
            FRuns.push_back({i, i, 0});
        FRuns.back().end = i + 1;
        FRuns.back().memory += PageMemory(works[i].entry->size);
    }
    FRunning = int(std::min<std::size_t>(FRuns.size(), std::size_t(std::max(threads, 1))));
    for (int t = 0; t < FRunning; ++t)
        FThreads.emplace_back([this] { work(); });
}

TSiteWorkers::~TSiteWorkers() {
    for (std::thread& thread : FThreads)
        thread.join();
}

bool TSiteWorkers::waitFor(std::size_t index) {
    std::unique_lock<std::mutex> lock(FMutex);
    FPageDone.wait(lock, [&] { return FDone[index] || (FRunning == 0 && FCommitting == 0); });
    return FDone[index];
}

void TSiteWorkers::work() {
    TRun run;
    while (admit(run))
        protectRun(run);
    std::lock_guard<std::mutex> lock(FMutex);
    --FRunning;
    FPageDone.notify_all();
}

bool TSiteWorkers::admit(TRun& run) {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        if (FNextRun >= FRuns.size() || FCalls.stopping())
            return false;
        run = FRuns[FNextRun];
        if (FInFlight == 0 || FInFlight + run.memory <= FBudget)
            break;
        // Woken when pages are finished; the time only lets a stop be seen.
        FMemoryFreed.wait_for(lock, std::chrono::milliseconds(100));
    }
    ++FNextRun;
    FInFlight += run.memory;
    return true;
}

void TSiteWorkers::protectRun(const TRun& run) {
    std::vector<TSitePageWork*> writes;
    for (std::size_t i = run.first; i < run.end; ++i) {
        TSitePageWork& work = FWorks[i];
        if (FCalls.stopping())
            work.handle = false; // not started: left as it was, and not reported
        FCalls.protect(work);
        if (work.protectedWell()) {
            std::lock_guard<std::mutex> lock(FPlaceMutex);
            FCalls.place(work);
        }
        if (FCalls.write && work.toWrite()) {
            writes.push_back(&work);
        } else {
            release(work);
            markDone(work);
        }
    }
    if (!writes.empty())
        handOver(FWorks[run.first].entry->folder.get(), std::move(writes));
}

void TSiteWorkers::handOver(const TSiteFolder* folder, std::vector<TSitePageWork*> pages) {
    TFolderWrites& writes = FFolders.at(folder);
    {
        std::lock_guard<std::mutex> lock(writes.mutex);
        writes.pending.insert(writes.pending.end(), pages.begin(), pages.end());
        if (writes.writing)
            return;
        writes.writing = true;
    }
    for (;;) {
        std::vector<TSitePageWork*> batch;
        {
            std::lock_guard<std::mutex> lock(writes.mutex);
            if (writes.pending.empty()) {
                writes.writing = false;
                return;
            }
            batch.swap(writes.pending);
        }
        for (TSitePageWork* work : batch)
            write(*work);
    }
}

void TSiteWorkers::write(TSitePageWork& work) {
    std::unique_ptr<TPageReplacement> replacement = PreparePageWrite(work);
    release(work);
    if (!replacement) {
        markDone(work);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FMutex);
        ++FCommitting;
    }
    FCommits.add(work, std::move(replacement));
}

void TSiteWorkers::release(TSitePageWork& work) {
    work.page.bytes = QByteArray(); // what the report needs is the rest
    std::lock_guard<std::mutex> lock(FMutex);
    FInFlight -= PageMemory(work.entry->size);
    FMemoryFreed.notify_all();
}

void TSiteWorkers::markDone(TSitePageWork& work) {
    std::lock_guard<std::mutex> lock(FMutex);
    FDone[std::size_t(&work - FWorks.data())] = true;
    FPageDone.notify_all();
}

void TSiteWorkers::commitDone(TSitePageWork& work) {
    std::lock_guard<std::mutex> lock(FMutex);
    FDone[std::size_t(&work - FWorks.data())] = true;
    --FCommitting; // under the same lock: a waiter never sees the page neither done nor under way
    FPageDone.notify_all();
}
