/*
 * Takes pages through two stages: each is read and rewritten in memory, then a batch of results
 * replaces the files. The stages meet only in TSitePageWork, whose page and read fields the second
 * takes from the first. Failures, std::exception included, end as text in the work.
 */
#include "site/SitePageWork.h"

#include "site/PageFile.h"

#include <exception>
#include <memory>

void ReadAndProtectPage(TSitePageWork& work, const TPageProtectOptions& options) {
    if (!work.handle)
        return;
    try {
        QByteArray bytes;
        work.readFailure = ReadPageFile(*work.entry->folder, work.entry->name, bytes, work.read);
        if (!work.readFailure.isEmpty())
            return;
        work.page = ProtectPage(bytes, options);
        if (work.page.changed && work.page.failure.isEmpty())
            work.refusal = PageWriteRefusal(*work.entry->folder, work.entry->name);
    } catch (const std::exception& error) { // out of memory, most likely: this page only
        work.readFailure = QString::fromLocal8Bit(error.what());
    }
}

void WriteProtectedPages(const std::vector<TSitePageWork*>& works) {
    // Runs parallel to works; an entry stays null for a page that is not to be written.
    std::vector<std::unique_ptr<TPageReplacement>> replacements(works.size());
    const TSiteFolder* folder = nullptr;
    try {
        for (std::size_t i = 0; i < works.size(); ++i) {
            TSitePageWork& work = *works[i];
            if (!work.toWrite())
                continue;
            replacements[i] = std::make_unique<TPageReplacement>();
            work.writeFailure =
                replacements[i]->prepare(work.entry->folder, work.entry->name, work.page.bytes, work.read);
            // Only the last folder noted here is synced, so the works of one call should share a
            // folder.
            folder = work.entry->folder.get();
        }
        // One sync for the new files of them all, before any of them takes a page's place.
        const QString synced = folder ? SyncFileSystemOf(*folder) : QString();
        for (std::size_t i = 0; i < works.size(); ++i) {
            TSitePageWork& work = *works[i];
            if (!replacements[i] || !work.writeFailure.isEmpty())
                continue;
            // A failed sync becomes the failure of each prepared page, and none is committed.
            work.writeFailure = synced.isEmpty() ? replacements[i]->commit() : synced;
            work.written = work.writeFailure.isEmpty();
        }
        if (folder)
            SyncFolder(*folder);
    } catch (const std::exception& error) {
        // Pages with a result keep it: if the second of three commits throws, the first stays
        // written and the other two get this text.
        for (TSitePageWork* work : works)
            if (work->toWrite() && !work->written && work->writeFailure.isEmpty())
                work->writeFailure = QString::fromLocal8Bit(error.what());
    }
}
