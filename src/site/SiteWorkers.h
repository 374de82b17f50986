#pragma once

#include "site/PageCommits.h"
#include "site/SitePageWork.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// What the workers do with a page besides reading, protecting and writing it.
struct TSiteWorkerCalls {
    std::function<void(TSitePageWork&)> protect; // reads and protects the page
    std::function<void(TSitePageWork&)> place;   // puts its decoders in place; one call at a time
    std::function<bool()> stopping;              // true: take no further page
    bool write = true;                           // false: a dry run
};

// The memory a page takes while it is parsed and protected, by its size on disk.
qint64 PageMemory(qint64 size);

// The workers of a site run: one pool for the whole run, fed with the pages in the walk's order in
// runs of one folder's pages, each run taken whole by one worker. A worker starts on a run only
// when the memory its pages take fits in the budget beside the pages in flight, or none is in
// flight. The pages of a folder are written by one worker at a time: a worker that finds another
// writing the folder leaves its pages to it and takes the next run. The writer writes their new
// files and hands them to the run's commits, which put them in place while the workers go on.
class TSiteWorkers {
public:
    TSiteWorkers(std::vector<TSitePageWork>& works, TSiteWorkerCalls calls, int threads, qint64 budget);
    ~TSiteWorkers(); // waits for the workers
    TSiteWorkers(const TSiteWorkers&) = delete;
    TSiteWorkers& operator=(const TSiteWorkers&) = delete;

    // Waits until the work of the page is finished; false when it never will be (the run stopped
    // before the page was taken).
    bool waitFor(std::size_t index);

private:
    struct TRun {
        std::size_t first = 0, end = 0;
        qint64 memory = 0;
    };
    struct TFolderWrites {
        std::mutex mutex;
        std::vector<TSitePageWork*> pending;
        bool writing = false;
    };

    void work();
    bool admit(TRun& run);
    void protectRun(const TRun& run);
    void handOver(const TSiteFolder* folder, std::vector<TSitePageWork*> pages);
    void write(TSitePageWork& work);
    void release(TSitePageWork& work);
    void markDone(TSitePageWork& work);
    void commitDone(TSitePageWork& work);

    std::vector<TSitePageWork>& FWorks;
    TSiteWorkerCalls FCalls;
    qint64 FBudget;
    std::vector<TRun> FRuns;
    std::map<const TSiteFolder*, TFolderWrites> FFolders;
    std::mutex FMutex; // guards what follows
    std::condition_variable FPageDone, FMemoryFreed;
    std::size_t FNextRun = 0;
    qint64 FInFlight = 0;
    std::vector<bool> FDone;
    int FRunning = 0;
    std::size_t FCommitting = 0; // pages handed to the commits and not done
    std::mutex FPlaceMutex;
    std::vector<std::thread> FThreads;
    TPageCommits FCommits; // last: it reports to what comes before
};
