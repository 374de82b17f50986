/*
 * Reads, scans and reports one file at a time, so findings come out in the order of the walk. One
 * TCheckRun carries the counts and the failure flag across the paths; finish turns them into the
 * last line and the exit code, so it must follow the last checkTree. A file that fails adds to
 * neither count, and the run goes on with the next.
 */
#include "site/SiteCheck.h"

#include "i18n/Translation.h"
#include "site/HarvesterReading.h"
#include "site/PageFile.h"
#include "site/SiteWalk.h"

#include <exception>
#include <sys/stat.h>

namespace {

class TCheckRun {
public:
    TCheckRun(QTextStream& out, QTextStream& err) : FOut(out), FErr(err) {}

    void checkTree(const TSiteTree& tree) {
        for (const TSiteEntry& entry : tree.entries)
            if (!entry.leftover)
                checkEntry(entry);
    }

    int finish() {
        // Each number picks its own plural form, so the phrase is built in two steps: 3 and 1 give
        // "3 readable addresses in 1 file".
        const QString addresses =
            TranslatePlural(QStringLiteral("%1 readable address"), QStringLiteral("%1 readable addresses"), FAddresses)
                .arg(FAddresses);
        FOut << TranslatePlural(QStringLiteral("%1 in %2 file"), QStringLiteral("%1 in %2 files"), FFilesWithAddresses)
                    .arg(addresses)
                    .arg(FFilesWithAddresses)
             << '\n';
        FOut.flush();
        FErr.flush();
        return FAddresses > 0 || FFailed ? 1 : 0;
    }

private:
    void checkEntry(const TSiteEntry& entry) {
        // Returns before entry.folder is dereferenced.
        if (!entry.problem.isEmpty())
            return fail(entry.path, entry.problem);
        QByteArray bytes;
        struct stat read = {};
        try {
            if (const QString reason = ReadPageFile(*entry.folder, entry.name, bytes, read); !reason.isEmpty())
                return fail(entry.path, reason);
            report(entry.path, HarvestedAddresses(bytes));
        } catch (const std::exception& error) { // out of memory, most likely: this page only
            fail(entry.path, QString::fromLocal8Bit(error.what()));
        }
    }

    void report(const QString& path, const std::vector<THarvestedAddress>& found) {
        for (const THarvestedAddress& address : found)
            FOut << path << ':' << address.line << QStringLiteral(": ") << address.address << QStringLiteral(" (")
                 << HarvestPlaceText(address) << QStringLiteral(")\n");
        FAddresses += int(found.size());
        // A file counts once however many addresses it holds.
        FFilesWithAddresses += found.empty() ? 0 : 1;
    }

    void fail(const QString& path, const QString& reason) {
        // Flushed first so that, on a shared terminal, the message follows the findings of earlier
        // files.
        FOut.flush();
        FErr << path << QStringLiteral(": ") << reason << '\n';
        FErr.flush();
        // Never reset: one failure makes the whole run return 1.
        FFailed = true;
    }

    QTextStream& FOut;
    QTextStream& FErr;
    int FAddresses = 0;
    int FFilesWithAddresses = 0;
    bool FFailed = false;
};

} // namespace

int CheckSite(const QStringList& paths, QTextStream& out, QTextStream& err) {
    TCheckRun run(out, err);
    for (const QString& path : paths)
        run.checkTree(WalkSite(path));
    return run.finish();
}
