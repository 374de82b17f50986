#include "site/SitePageWork.h"

#include "site/PageFile.h"

#include <exception>

void ReadAndProtectPage(TSitePageWork& work, const TPageProtectOptions& options) {
    if (!work.handle)
        return;
    try {
        QByteArray bytes;
        work.readFailure = ReadPageFile(work.entry->path, bytes, work.read);
        if (!work.readFailure.isEmpty())
            return;
        work.page = ProtectPage(bytes, options);
        if (work.page.changed && work.page.failure.isEmpty())
            work.refusal = PageWriteRefusal(work.entry->path);
    } catch (const std::exception& error) { // out of memory, most likely: this page only
        work.readFailure = QString::fromLocal8Bit(error.what());
    }
}

void WriteProtectedPage(TSitePageWork& work) {
    if (!work.toWrite())
        return;
    try {
        work.writeFailure = ReplacePageFile(work.entry->path, work.page.bytes, work.read);
    } catch (const std::exception& error) {
        work.writeFailure = QString::fromLocal8Bit(error.what());
    }
}
