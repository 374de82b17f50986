#include "site/SitePageWork.h"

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

std::unique_ptr<TPageReplacement> PreparePageWrite(TSitePageWork& work) {
    try {
        auto replacement = std::make_unique<TPageReplacement>();
        work.writeFailure = replacement->prepare(work.entry->folder, work.entry->name, work.page.bytes, work.read);
        if (work.writeFailure.isEmpty())
            return replacement;
    } catch (const std::exception& error) {
        work.writeFailure = QString::fromLocal8Bit(error.what());
    }
    return nullptr;
}

void CommitPageWrite(TSitePageWork& work, TPageReplacement& replacement, const QString& syncFailure) {
    try {
        work.writeFailure = syncFailure.isEmpty() ? replacement.commit() : syncFailure;
    } catch (const std::exception& error) {
        work.writeFailure = QString::fromLocal8Bit(error.what());
    }
    work.written = work.writeFailure.isEmpty();
}
