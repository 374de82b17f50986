#include "site/PageCommits.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <sys/resource.h>

namespace {

// Each page under way holds two files open: the page, locked, and its new file. Left for the
// rest of the run: the folders held open, the decoders, the pages being read.
std::size_t CommitCapacity() {
    rlimit limit = {};
    const rlim_t open = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    const rlim_t spare = open > 512 ? open - 512 : 0;
    return std::clamp<std::size_t>(std::size_t(std::min<rlim_t>(spare / 4, 4096)), 16, 1024);
}

// The folder of each file system that the pages are on, by its device.
template <typename Commits> void AddFileSystems(const Commits& commits, std::map<dev_t, const TSiteFolder*>& folders) {
    for (const auto& commit : commits)
        folders.emplace(commit.work->read.st_dev, commit.work->entry->folder.get());
}

// Every sync stalls the writes of the whole file system while its journal commits: a sync waits
// for this many pages, or for the first of them to have waited this long.
constexpr std::size_t SyncGroup = 256;
constexpr auto SyncWait = std::chrono::milliseconds(20);

} // namespace

TPageCommits::TPageCommits(int committers, TDone done)
    : FDone(std::move(done)), FCapacity(CommitCapacity()), FGroup(std::min(SyncGroup, FCapacity / 2)) {
    FThreads.emplace_back([this] { syncLoop(); });
    for (int i = 0; i < std::max(committers, 1); ++i)
        FThreads.emplace_back([this] { commitLoop(); });
}

TPageCommits::~TPageCommits() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FClosing = true;
    }
    FSyncDue.notify_all();
    FCommitDue.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
}

void TPageCommits::add(TSitePageWork& work, std::unique_ptr<TPageReplacement> replacement) {
    std::unique_lock<std::mutex> lock(FMutex);
    FRoom.wait(lock, [&] { return FUnderWay < FCapacity; });
    ++FUnderWay;
    FPrepared.push_back({&work, std::move(replacement), QString()});
    noteWaiting();
}

std::size_t TPageCommits::waiting() const {
    return FPrepared.size() + FExchanged.size();
}

void TPageCommits::noteWaiting() {
    // The sync thread wakes for the first page, to start its wait, and for the last of a group.
    if (waiting() == 1 || waiting() == FGroup)
        FSyncDue.notify_one();
}

void TPageCommits::syncLoop() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FSyncDue.wait(lock, [&] { return waiting() > 0 || (FClosing && FUnderWay == 0); });
        if (waiting() == 0)
            return;
        FSyncDue.wait_for(lock, SyncWait, [&] { return waiting() >= FGroup || FClosing; });
        std::vector<TCommit> prepared = std::move(FPrepared);
        std::vector<TCommit> exchanged = std::move(FExchanged);
        FPrepared.clear();
        FExchanged.clear();
        lock.unlock();
        syncFileSystems(prepared, exchanged);
        lock.lock();
        for (TCommit& commit : prepared)
            FSynced.push_back(std::move(commit));
        for (TCommit& commit : exchanged)
            FDurable.push_back(std::move(commit));
        FCommitDue.notify_all();
    }
}

void TPageCommits::syncFileSystems(std::vector<TCommit>& prepared, std::vector<TCommit>& exchanged) const {
    std::map<dev_t, const TSiteFolder*> folders;
    AddFileSystems(prepared, folders);
    AddFileSystems(exchanged, folders);
    std::map<dev_t, QString> failures;
    for (const auto& [device, folder] : folders)
        failures[device] = SyncFileSystemOf(*folder);
    for (TCommit& commit : prepared)
        commit.syncFailure = failures[commit.work->read.st_dev];
}

void TPageCommits::commitLoop() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FCommitDue.wait(lock, [&] { return !FDurable.empty() || !FSynced.empty() || (FClosing && FUnderWay == 0); });
        if (!FDurable.empty()) {
            TCommit commit = std::move(FDurable.front());
            FDurable.pop_front();
            finish(commit, lock);
        } else if (!FSynced.empty()) {
            TCommit commit = std::move(FSynced.front());
            FSynced.pop_front();
            lock.unlock();
            CommitPageWrite(*commit.work, *commit.replacement, commit.syncFailure);
            lock.lock();
            FExchanged.push_back(std::move(commit));
            noteWaiting();
        } else {
            break;
        }
    }
    removeEmptied(lock);
}

// Once the exchange is durable, so that no crash can bring back the page as it was emptied.
void TPageCommits::finish(TCommit& commit, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    // The blocks of the page as it was are freed here, with the time the file system takes.
    std::optional<TEmptiedPage> emptied = commit.replacement->emptyOld();
    commit.replacement.reset();
    FDone(*commit.work);
    lock.lock();
    if (emptied)
        FEmptied.push_back(std::move(*emptied));
    --FUnderWay;
    FRoom.notify_one();
    if (FClosing && FUnderWay == 0) {
        FSyncDue.notify_all();
        FCommitDue.notify_all();
    }
}

// The emptied files of one folder at a time for each thread: threads that remove files in the same
// folder wait for each other on its lock.
void TPageCommits::removeEmptied(std::unique_lock<std::mutex>& lock) {
    while (!FEmptied.empty()) {
        const TSiteFolder* folder = FEmptied.back().folder.get();
        std::vector<TEmptiedPage> pages;
        while (!FEmptied.empty() && FEmptied.back().folder.get() == folder) {
            pages.push_back(std::move(FEmptied.back()));
            FEmptied.pop_back();
        }
        lock.unlock();
        for (const TEmptiedPage& page : pages)
            RemoveEmptiedPage(page);
        lock.lock();
    }
}
