#include "site/SiteProtect.h"

#include "i18n/Translation.h"
#include "main/Coder.h"
#include "site/PageFile.h"
#include "site/ProgressLine.h"
#include "site/RunStop.h"
#include "site/SiteDecoders.h"
#include "site/SitePageWork.h"
#include "site/SiteWalk.h"
#include "site/SiteWorkers.h"
#include "util/ParallelFor.h"
#include "util/PathUtils.h"

#include <QRandomGenerator>

#include <algorithm>
#include <csignal>
#include <map>
#include <mutex>
#include <unistd.h>
#include <utility>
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
            count += entry.problem.isEmpty() && !entry.leftover ? 1 : 0;
    return count;
}

// The memory that the pages in flight may take together: a quarter of the machine's, at most 1 GiB.
qint64 MemoryBudget() {
    const qint64 physical = qint64(::sysconf(_SC_PHYS_PAGES)) * qint64(::sysconf(_SC_PAGESIZE));
    return std::clamp<qint64>(physical / 4, qint64(64) << 20, qint64(1) << 30);
}

// What became of a decoder of a tree: empty once in place (or, in a dry run, found or to be
// written), else why it is not; and whether the report has told it.
struct TDecoderState {
    QString reason;
    bool toWrite = false; // in a dry run: it would be written
    bool told = false;
};

using TTreeDecoders = std::map<QString, TDecoderState>;

// One run over the trees of the given paths, with its report and its counts.
class SiteRun {
public:
    SiteRun(const TSiteProtectOptions& options, QTextStream& out, QTextStream& err, qsizetype pages)
        : FOptions(options), FOut(out), FErr(err), FProgress(err, StandardErrorIsTerminal(), pages),
          // Translated here, before any other thread asks for a translation: the first one binds
          // the catalogs.
          FDecoderMissing(Translate(QStringLiteral("A decoder that it loads could not be written"))) {}

    // Reading, protecting and writing take the time and run on the workers, the pages of the
    // trees one after the other; the calling thread reports them in the walk's order.
    void protectTrees(const std::vector<TSiteTree>& trees) {
        std::vector<TSitePageWork> works;
        for (const TSiteTree& tree : trees)
            for (const TSiteEntry& entry : tree.entries)
                works.push_back(newWork(works, tree, entry));
        TSiteWorkers workers(works, workerCalls(), WorkerThreads(8), MemoryBudget());
        for (std::size_t i = 0; i < works.size(); ++i)
            if (workers.waitFor(i))
                reportPage(works, works[i]);
    }

    int finish() {
        FProgress.clear();
        if (FOptions.detail != TReportDetail::Quiet) {
            FOut << SummaryLine(FLinks, FAddressTexts, FFiles, FTextsLeft, FOptions.dryRun) << '\n';
            FOut.flush();
        }
        if (const int signal = TRunStop::Signal()) {
            FErr << Translate(QStringLiteral("Stopped by %1: the pages not reported above are as they were"))
                        .arg(signal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM"))
                 << '\n';
            FErr.flush();
            return 128 + signal;
        }
        return FAllHandled ? 0 : 1;
    }

private:
    TSitePageWork newWork(const std::vector<TSitePageWork>& works, const TSiteTree& tree, const TSiteEntry& entry) {
        const int index = int(works.size());
        TSitePageWork work;
        work.entry = &entry;
        work.tree = &tree;
        if (!entry.problem.isEmpty() || entry.leftover)
            return work;
        // The same page may be reached once more through another of the paths, or by another name;
        // a file with one name that has the number of one found before took that one's place.
        const auto [first, isNew] = FPagesDone.insert({{entry.device, entry.inode}, {index, entry.realPath}});
        const TSitePageWork* earlier = isNew ? nullptr : &works[std::size_t(first->second.first)];
        if (!earlier || (earlier->entry->realPath != entry.realPath && (entry.links < 2 || earlier->entry->links < 2)))
            work.handle = true;
        else if (earlier->entry->realPath != entry.realPath)
            work.firstName = first->second.first;
        return work;
    }

    TSiteWorkerCalls workerCalls() {
        TSiteWorkerCalls calls;
        calls.protect = [this](TSitePageWork& work) { ReadAndProtectPage(work, pageOptions(*work.entry)); };
        calls.place = [this](TSitePageWork& work) { work.decodersPlaced = placeDecoders(*work.tree, work.page); };
        calls.stopping = [] { return TRunStop::Signal() != 0; };
        calls.write = !FOptions.dryRun;
        return calls;
    }

    static void tell(QTextStream& stream, const QString& path, const QString& text) {
        stream << path << QStringLiteral(": ") << text << '\n';
        stream.flush();
    }

    // A line of the report, on out.
    void report(const QString& path, const QString& text) {
        FProgress.clear();
        if (FOptions.detail != TReportDetail::Quiet)
            tell(FOut, path, text);
    }

    // A note on what was done to a page, on err; a quiet run tells only the notes of a page that
    // left a link or an address readable.
    void note(const QString& path, const QString& text, bool left) {
        FProgress.clear();
        if (left || FOptions.detail != TReportDetail::Quiet)
            tell(FErr, path, text);
    }

    void fail(const QString& path, const QString& reason) {
        FProgress.clear();
        tell(FErr, path, reason);
        FAllHandled = false;
    }

    TPageProtectOptions pageOptions(const TSiteEntry& entry) const {
        return PageProtectOptions(FOptions, FOptions.decoderUrl.isEmpty() ? entry.decoderPrefix : FOptions.decoderUrl,
                                  entry.xhtml);
    }

    void reportPage(const std::vector<TSitePageWork>& works, const TSitePageWork& work) {
        const TSiteEntry& entry = *work.entry;
        if (!entry.problem.isEmpty())
            return fail(entry.path, entry.problem);
        if (entry.leftover)
            return reportLeftover(entry);
        FProgress.show(++FPagesSeen);
        if (work.firstName >= 0)
            return reportOtherName(work, works[std::size_t(work.firstName)]);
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
        reportDecoders(*work.tree, page);
        if (!work.decodersPlaced)
            return fail(entry.path, FDecoderMissing);
        if (!work.writeFailure.isEmpty())
            return fail(entry.path, work.writeFailure);
        for (const QString& text : page.notes)
            note(entry.path, text, page.linkLeft);
        if (page.linkLeft)
            FAllHandled = false; // its reason is among the notes
        noteTextsLeft(entry.path, page.addressTextsLeft);
        if (page.changed)
            countChange(page, entry.path);
    }

    void noteTextsLeft(const QString& path, int count) {
        if (count == 0)
            return;
        FTextsLeft += count;
        note(path,
             TranslatePlural(QStringLiteral("%1 address in its text stays readable (--all-addresses codes it)"),
                             QStringLiteral("%1 addresses in its text stay readable (--all-addresses codes them)"),
                             count)
                 .arg(count),
             false);
    }

    // A temporary file of a page, as a run that was killed leaves it: removed, so that no copy of a
    // page is published beside it.
    void reportLeftover(const TSiteEntry& entry) {
        if (FOptions.dryRun)
            report(entry.path,
                   Translate(QStringLiteral("a temporary file that an earlier run left, would be removed")));
        else if (TRunStop::Signal() == 0 && RemoveLeftoverFile(*entry.folder, entry.name, entry.inode))
            report(entry.path, Translate(QStringLiteral("a temporary file that an earlier run left, removed")));
    }

    // A second name of a page (a hard link) follows the page: once the page is written, it is made
    // a name of the new file as well.
    void reportOtherName(const TSitePageWork& work, const TSitePageWork& first) {
        const QString& path = work.entry->path;
        if (!first.written) {
            report(path, Translate(QStringLiteral("It is another name of %1 and shares what became of it"))
                             .arg(first.entry->path));
            return;
        }
        if (TRunStop::Signal() != 0)
            return;
        const QString reason =
            LinkPageName(work.entry->folder, work.entry->name, first.read, *first.entry->folder, first.entry->name);
        if (!reason.isEmpty())
            return fail(path, reason);
        report(path, Translate(QStringLiteral("It is another name of %1 and now names its protected file as well"))
                         .arg(first.entry->path));
    }

    void countChange(const TPageProtection& page, const QString& path) {
        if (FOptions.dryRun)
            report(path, Translate(QStringLiteral("would be changed (links: %1, address texts: %2)"))
                             .arg(page.linksProtected)
                             .arg(page.addressTextsCoded));
        else if (FOptions.detail == TReportDetail::Verbose)
            report(path, Translate(QStringLiteral("changed (links: %1, address texts: %2)"))
                             .arg(page.linksProtected)
                             .arg(page.addressTextsCoded));
        FLinks += page.linksProtected;
        FAddressTexts += page.addressTextsCoded;
        ++FFiles;
    }

    // On a worker, one at a time.
    bool placeDecoders(const TSiteTree& tree, const TPageProtection& page) {
        bool placed = true;
        if (page.usesDecodeJs)
            placed = placeDecoder(tree, DecodeJsDecoder()) && placed;
        if (page.usesZandrelJs)
            placed = placeDecoder(tree, ZandrelJsDecoder()) && placed;
        return placed;
    }

    // Each decoder is looked at once per tree: written unless it holds its bytes already.
    bool placeDecoder(const TSiteTree& tree, const TSiteDecoder& decoder) {
        std::lock_guard<std::mutex> lock(FDecodersMutex);
        TTreeDecoders& decoders = FDecoders[&tree];
        if (const auto it = decoders.find(decoder.name); it != decoders.end())
            return it->second.reason.isEmpty();
        TDecoderState& state = decoders[decoder.name];
        if (DecoderIsCurrent(tree.decoderFolder, decoder))
            return true;
        if (FOptions.dryRun)
            state.toWrite = true;
        else
            state.reason = WriteSiteDecoder(tree.decoderFolder, decoder);
        return state.reason.isEmpty();
    }

    // What became of the decoders that the page loads, told before the first page that loads them.
    void reportDecoders(const TSiteTree& tree, const TPageProtection& page) {
        std::lock_guard<std::mutex> lock(FDecodersMutex);
        for (const auto& [uses, decoder] :
             {std::pair{page.usesDecodeJs, DecodeJsDecoder()}, std::pair{page.usesZandrelJs, ZandrelJsDecoder()}}) {
            const auto it = FDecoders[&tree].find(decoder.name);
            if (!uses || it == FDecoders[&tree].end() || it->second.told)
                continue;
            it->second.told = true;
            const QString fileName = DirectoryWithDelimiter(tree.decoderFolder) + decoder.name;
            if (it->second.toWrite)
                report(fileName, Translate(QStringLiteral("would be written")));
            else if (!it->second.reason.isEmpty())
                fail(fileName, it->second.reason);
        }
    }

    const TSiteProtectOptions& FOptions;
    QTextStream& FOut;
    QTextStream& FErr;
    TProgressLine FProgress;
    QString FDecoderMissing;
    std::map<std::pair<dev_t, ino_t>, std::pair<int, QByteArray>> FPagesDone; // its first work and path
    std::mutex FDecodersMutex;
    std::map<const TSiteTree*, TTreeDecoders> FDecoders;
    qsizetype FPagesSeen = 0;
    int FLinks = 0;
    int FAddressTexts = 0;
    int FFiles = 0;
    int FTextsLeft = 0;
    bool FAllHandled = true;
};

} // namespace

int ProtectSite(const QStringList& paths, const TSiteProtectOptions& options, QTextStream& out, QTextStream& err) {
    const TRunStop stop;
    RaiseOpenFileLimit();
    std::vector<TSiteTree> trees;
    for (const QString& path : paths)
        trees.push_back(WalkSite(path));
    SiteRun run(options, out, err, PageCount(trees));
    if (TRunStop::Signal() == 0)
        run.protectTrees(trees);
    return run.finish();
}

TPageProtectOptions PageProtectOptions(const TSiteProtectOptions& options, const QString& decoderPrefix, bool xhtml) {
    TPageProtectOptions page;
    page.form = options.form;
    page.allAddresses = options.allAddresses;
    page.fallback = options.fallback;
    page.xhtml = xhtml;
    page.decodeJsSource = decoderPrefix + DecodeJsDecoder().name;
    page.zandrelJsSource = decoderPrefix + ZandrelJsDecoder().name;
    page.drawKey = KeyDrawer(options.key);
    page.maxPageBytes = qint64(options.maxPageMegabytes) * 1024 * 1024;
    page.maxDepth = options.maxDepth;
    return page;
}

QString SummaryLine(int links, int addressTexts, int files, int textsLeft, bool dryRun) {
    const QString linkPart = TranslatePlural(QStringLiteral("%1 link"), QStringLiteral("%1 links"), links).arg(links);
    const QString textPart =
        TranslatePlural(QStringLiteral("%1 address text"), QStringLiteral("%1 address texts"), addressTexts)
            .arg(addressTexts);
    // "0 links" only where nothing was protected at all.
    const QString items = addressTexts == 0 ? linkPart
                          : links == 0      ? textPart
                                            : Translate(QStringLiteral("%1 and %2")).arg(linkPart, textPart);
    const QString where =
        TranslatePlural(QStringLiteral("in %1 file"), QStringLiteral("in %1 files"), files).arg(files);
    const int subjects = links + addressTexts;
    QString line =
        (dryRun ? TranslatePlural(QStringLiteral("%1 %2 would be protected"),
                                  QStringLiteral("%1 %2 would be protected"), subjects)
                : TranslatePlural(QStringLiteral("%1 %2 protected"), QStringLiteral("%1 %2 protected"), subjects))
            .arg(items, where);
    if (textsLeft > 0)
        line += TranslatePlural(QStringLiteral("; %1 address in the text stays readable"),
                                QStringLiteral("; %1 addresses in the text stay readable"), textsLeft)
                    .arg(textsLeft);
    return line;
}
