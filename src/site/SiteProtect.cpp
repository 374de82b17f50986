#include "site/SiteProtect.h"

#include "i18n/Translation.h"
#include "main/Coder.h"
#include "site/ProgressLine.h"
#include "site/SiteDecoders.h"
#include "site/SitePageWork.h"
#include "site/SiteWalk.h"
#include "util/ParallelFor.h"
#include "util/PathUtils.h"

#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

std::function<int()> KeyDrawer(const std::optional<int>& key) {
    if (key)
        return [k = *key] { return k; };
    return [] { return DrawKey(*QRandomGenerator::system()); };
}

qsizetype PageCount(const std::vector<TSiteTree>& trees) {
    qsizetype count = 0;
    for (const TSiteTree& tree : trees)
        for (const TSiteEntry& entry : tree.entries)
            count += entry.problem.isEmpty() ? 1 : 0;
    return count;
}

// Pages read and protected at a time: enough to keep the threads busy, few enough that their
// bytes are no burden.
constexpr std::size_t BatchSize = 32;

// One run over the trees of the given paths, with its report and its counts.
class SiteRun {
public:
    SiteRun(const TSiteProtectOptions& options, QTextStream& out, QTextStream& err, qsizetype pages)
        : FOptions(options), FOut(out), FProgress(err, StandardErrorIsTerminal(), pages),
          FDrawKey(KeyDrawer(options.key)), FThreads(WorkerThreads(8)),
          // Translated here, before any other thread asks for a translation: the first one binds
          // the catalogs.
          FDecoderMissing(Translate(QStringLiteral("A decoder that it loads could not be written"))) {}

    void protectTree(const TSiteTree& tree) {
        std::map<QString, QString> decoders; // by name: empty once in place, else why it is not
        const std::vector<TSiteEntry>& entries = tree.entries;
        for (std::size_t start = 0; start < entries.size(); start += BatchSize) {
            std::vector<TSitePageWork> batch;
            for (std::size_t i = start; i < std::min(entries.size(), start + BatchSize); ++i) {
                batch.emplace_back();
                batch.back().entry = &entries[i];
                batch.back().handle = entries[i].problem.isEmpty() && firstTime(entries[i]);
            }
            protectBatch(tree, batch, decoders);
        }
    }

    int finish() {
        FProgress.clear();
        FOut << QStringLiteral("%1 links in %2 files protected\n").arg(FLinks).arg(FFiles);
        FOut.flush();
        return FAllHandled ? 0 : 1;
    }

private:
    void report(const QString& path, const QString& text) {
        FProgress.clear();
        FOut << path << QStringLiteral(": ") << text << '\n';
        FOut.flush();
    }

    void fail(const QString& path, const QString& reason) {
        report(path, reason);
        FAllHandled = false;
    }

    TPageProtectOptions pageOptions(const TSiteEntry& entry) const {
        TPageProtectOptions options;
        options.form = FOptions.form;
        options.allAddresses = FOptions.allAddresses;
        options.fallback = FOptions.fallback;
        options.xhtml = entry.xhtml;
        options.decodeJsSource = entry.decoderPrefix + DecodeJsDecoder().name;
        options.zandrelJsSource = entry.decoderPrefix + ZandrelJsDecoder().name;
        options.drawKey = FDrawKey;
        options.maxPageBytes = qint64(FOptions.maxPageMegabytes) * 1024 * 1024;
        options.maxDepth = FOptions.maxDepth;
        return options;
    }

    bool firstTime(const TSiteEntry& entry) {
        // The same page may be reached once more through another of the paths.
        return FPagesDone.insert(entry.realPath.isEmpty() ? entry.path.toUtf8() : entry.realPath).second;
    }

    // Reading, protecting and writing take the time and run on all cores; the decoders are put in
    // place first, so that no page is ever in place without the decoders it loads, and the report
    // keeps the walk's order.
    void protectBatch(const TSiteTree& tree, std::vector<TSitePageWork>& batch, std::map<QString, QString>& decoders) {
        ParallelFor(batch.size(), FThreads,
                    [&](std::size_t i) { ReadAndProtectPage(batch[i], pageOptions(*batch[i].entry)); });
        for (TSitePageWork& work : batch)
            if (work.protectedWell())
                work.decodersPlaced = placeDecoders(tree, work.page, decoders);
        if (!FOptions.dryRun)
            ParallelFor(batch.size(), FThreads, [&](std::size_t i) { WriteProtectedPage(batch[i]); });
        for (const TSitePageWork& work : batch)
            reportPage(work);
    }

    void reportPage(const TSitePageWork& work) {
        const TSiteEntry& entry = *work.entry;
        if (!entry.problem.isEmpty())
            return fail(entry.path, entry.problem);
        FProgress.show(++FPagesSeen);
        if (!work.handle)
            return;
        if (!work.readFailure.isEmpty())
            return fail(entry.path, work.readFailure);
        const TPageProtection& page = work.page;
        if (!page.failure.isEmpty())
            return fail(entry.path, page.failure);
        // Notes tell what was done to a page: none for a page left as it was.
        if (!work.refusal.isEmpty())
            return fail(entry.path, work.refusal);
        if (!work.decodersPlaced)
            return fail(entry.path, FDecoderMissing);
        if (!work.writeFailure.isEmpty())
            return fail(entry.path, work.writeFailure);
        for (const QString& note : page.notes)
            report(entry.path, note);
        if (page.linkLeft)
            FAllHandled = false; // its reason is among the notes
        if (page.changed)
            countChange(page, entry.path);
    }

    void countChange(const TPageProtection& page, const QString& path) {
        if (FOptions.dryRun)
            report(path, Translate(QStringLiteral("would be changed (links: %1, address texts: %2)"))
                             .arg(page.linksProtected)
                             .arg(page.addressTextsCoded));
        FLinks += page.linksProtected;
        ++FFiles;
    }

    bool placeDecoders(const TSiteTree& tree, const TPageProtection& page, std::map<QString, QString>& decoders) {
        bool placed = true;
        if (page.usesDecodeJs)
            placed = placeDecoder(tree, DecodeJsDecoder(), decoders) && placed;
        if (page.usesZandrelJs)
            placed = placeDecoder(tree, ZandrelJsDecoder(), decoders) && placed;
        return placed;
    }

    // Each decoder is looked at once per tree: written unless it holds its bytes already.
    bool placeDecoder(const TSiteTree& tree, const TSiteDecoder& decoder, std::map<QString, QString>& decoders) {
        if (const auto it = decoders.find(decoder.name); it != decoders.end())
            return it->second.isEmpty();
        QString& reason = decoders[decoder.name];
        if (DecoderIsCurrent(tree.decoderFolder, decoder))
            return true;
        const QString fileName = DirectoryWithDelimiter(tree.decoderFolder) + decoder.name;
        if (FOptions.dryRun) {
            report(fileName, Translate(QStringLiteral("would be written")));
            return true;
        }
        reason = WriteSiteDecoder(tree.decoderFolder, decoder);
        if (!reason.isEmpty())
            fail(fileName, reason);
        return reason.isEmpty();
    }

    const TSiteProtectOptions& FOptions;
    QTextStream& FOut;
    TProgressLine FProgress;
    std::function<int()> FDrawKey;
    int FThreads;
    QString FDecoderMissing;
    std::set<QByteArray> FPagesDone;
    qsizetype FPagesSeen = 0;
    int FLinks = 0;
    int FFiles = 0;
    bool FAllHandled = true;
};

} // namespace

int ProtectSite(const QStringList& paths, const TSiteProtectOptions& options, QTextStream& out, QTextStream& err) {
    std::vector<TSiteTree> trees;
    for (const QString& path : paths)
        trees.push_back(WalkSite(path));
    SiteRun run(options, out, err, PageCount(trees));
    for (const TSiteTree& tree : trees)
        run.protectTree(tree);
    return run.finish();
}
