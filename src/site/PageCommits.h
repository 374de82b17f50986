#pragma once

#include "site/PageFile.h"
#include "site/SitePageWork.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Puts the new files of protected pages in their places, off the threads that protect them. One
// thread syncs the file systems over and over: a sync makes the bytes of every new file written
// before it started durable, and the exchanges done before it started too. After the first, the
// committing threads exchange each new file with its page; after the second, they free the blocks
// of the page as it was, which the file system may discard while they wait (so there are many of
// them), and the page is done. The emptied old files are removed at the end.
class TPageCommits {
public:
    using TDone = std::function<void(TSitePageWork&)>;

    // done is called for each page handed in once it is finished, on one of the run's threads.
    TPageCommits(int committers, TDone done);
    ~TPageCommits(); // finishes every page handed in
    TPageCommits(const TPageCommits&) = delete;
    TPageCommits& operator=(const TPageCommits&) = delete;

    // Takes a page whose new file was prepared; waits while as many pages are under way as the
    // open files that they hold allow.
    void add(TSitePageWork& work, std::unique_ptr<TPageReplacement> replacement);

private:
    struct TCommit {
        TSitePageWork* work = nullptr;
        std::unique_ptr<TPageReplacement> replacement;
        QString syncFailure;
    };

    std::size_t waiting() const;
    void noteWaiting();
    void syncLoop();
    void commitLoop();
    void finish(TCommit& commit, std::unique_lock<std::mutex>& lock);
    void removeEmptied(std::unique_lock<std::mutex>& lock);
    void syncFileSystems(std::vector<TCommit>& prepared, std::vector<TCommit>& exchanged) const;

    TDone FDone;
    std::size_t FCapacity; // pages under way at most
    std::size_t FGroup;    // pages that one sync waits for
    std::mutex FMutex;     // guards what follows
    std::condition_variable FRoom, FSyncDue, FCommitDue;
    std::vector<TCommit> FPrepared;     // written, waiting for a sync
    std::deque<TCommit> FSynced;        // synced, waiting for a committer
    std::vector<TCommit> FExchanged;    // in place (or failed), waiting for a sync
    std::deque<TCommit> FDurable;       // in place and synced, waiting for a committer to finish it
    std::vector<TEmptiedPage> FEmptied; // removed once no page is under way
    std::size_t FUnderWay = 0;
    bool FClosing = false;
    std::vector<std::thread> FThreads;
};
