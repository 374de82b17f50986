/*
 * Protects the pages found under the given paths and reports what became of them. Each path is
 * first walked into a tree of entries, and only then does one run go through the trees page by
 * page. A page is read, protected in memory, checked for write permission, given its decoders and
 * replaced last. The counts, the pages already done and the verdict for the exit code are shared
 * by all trees, while the record of placed decoders starts afresh with each tree.
 */
#include "main/SiteProtect.h"

#include "i18n/Translation.h"
#include "main/Coder.h"
#include "main/PageFile.h"
#include "main/ProgressLine.h"
#include "main/SiteDecoders.h"
#include "main/SiteWalk.h"
#include "util/PathUtils.h"

#include <QRandomGenerator>

#include <map>
#include <set>
#include <vector>

namespace {

// A given key is copied into the returned function, so a key of 200 gives 200 at each draw.
// Without one, each call draws anew from the system's random generator.
std::function<int()> KeyDrawer(const std::optional<int>& key) {
    if (key)
        return [k = *key] { return k; };
    return [] { return DrawKey(*QRandomGenerator::system()); };
}

// Entries with a problem are left out because protectTree() does not advance the progress for
// them; the count of pages seen thus ends exactly at this total.
qsizetype PageCount(const std::vector<TSiteTree>& trees) {
    qsizetype count = 0;
    for (const TSiteTree& tree : trees)
        for (const TSiteEntry& entry : tree.entries)
            count += entry.problem.isEmpty() ? 1 : 0;
    return count;
}

// One run over the trees of the given paths, with its report and its counts.
class SiteRun {
public:
    SiteRun(const TSiteProtectOptions& options, QTextStream& out, QTextStream& err, qsizetype pages)
        : FOptions(options), FOut(out), FProgress(err, StandardErrorIsTerminal(), pages),
          FDrawKey(KeyDrawer(options.key)) {}

    void protectTree(const TSiteTree& tree) {
        std::map<QString, QString> decoders; // by name: empty once in place, else why it is not
        for (const TSiteEntry& entry : tree.entries) {
            if (!entry.problem.isEmpty()) {
                fail(entry.path, entry.problem);
                continue;
            }
            protectPage(tree, entry, decoders);
            // Advances after a failed or repeated page too, since PageCount() counted it.
            FProgress.show(++FPagesSeen);
        }
    }

    // Call it once, after the last tree. In a dry run the totals are those of the changes that
    // would be made.
    int finish() {
        FProgress.clear();
        FOut << QStringLiteral("%1 links in %2 files protected\n").arg(FLinks).arg(FFiles);
        FOut.flush();
        return FAllHandled ? 0 : 1;
    }

private:
    // The progress line is cleared first so that the text does not land in it on a terminal, and
    // the flush brings the text out before the progress is drawn again.
    void report(const QString& path, const QString& text) {
        FProgress.clear();
        FOut << path << QStringLiteral(": ") << text << '\n';
        FOut.flush();
    }

    void fail(const QString& path, const QString& reason) {
        report(path, reason);
        FAllHandled = false;
    }

    // Built for each page because the decoder prefix and the XHTML flag belong to the entry: a
    // prefix of "../" before the name "decode.js" gives "../decode.js".
    TPageProtectOptions pageOptions(const TSiteEntry& entry) const {
        TPageProtectOptions options;
        options.form = FOptions.form;
        options.allAddresses = FOptions.allAddresses;
        options.fallback = FOptions.fallback;
        options.xhtml = entry.xhtml;
        options.decodeJsSource = entry.decoderPrefix + DecodeJsDecoder().name;
        options.zandrelJsSource = entry.decoderPrefix + ZandrelJsDecoder().name;
        options.drawKey = FDrawKey;
        return options;
    }

    void protectPage(const TSiteTree& tree, const TSiteEntry& entry, std::map<QString, QString>& decoders) {
        // The page is marked before it is read, so one that fails is not tried again under another
        // path. Where no real path is known, the path itself identifies the page.
        if (!FPagesDone.insert(entry.realPath.isEmpty() ? entry.path.toUtf8() : entry.realPath).second)
            return; // reached once more through another of the paths
        QByteArray bytes;
        if (const QString reason = ReadPageFile(entry.path, bytes); !reason.isEmpty())
            return fail(entry.path, reason);
        const TPageProtection page = ProtectPage(bytes, pageOptions(entry));
        bytes = QByteArray(); // only the new bytes are needed from here on
        // Notes alone leave the exit code as it is; only a failure or a link left over turns it to
        // 1.
        for (const QString& note : page.notes)
            report(entry.path, note);
        if (!page.failure.isEmpty())
            return fail(entry.path, page.failure);
        // No return here: what could be protected in the page is still written.
        if (page.linkLeft)
            FAllHandled = false; // its reason is among the notes
        // Asked before the decoders are placed, so that a page that cannot be written brings no
        // decoder file with it. A dry run asks as well and reports the same refusal.
        if (page.changed)
            if (const QString refusal = PageWriteRefusal(entry.path); !refusal.isEmpty())
                return fail(entry.path, refusal);
        // The decoders go first, so that no page is ever in place without the decoders it loads.
        if (!placeDecoders(tree, page, decoders))
            return fail(entry.path, Translate(QStringLiteral("A decoder that it loads could not be written")));
        if (page.changed)
            replacePage(entry.path, page);
    }

    // Counts the page only once it is replaced, or would be in a dry run; a failure returns before
    // the totals.
    void replacePage(const QString& path, const TPageProtection& page) {
        if (FOptions.dryRun) {
            report(path, Translate(QStringLiteral("would be changed (links: %1, address texts: %2)"))
                             .arg(page.linksProtected)
                             .arg(page.addressTextsCoded));
        } else if (const QString reason = ReplacePageFile(path, page.bytes); !reason.isEmpty()) {
            return fail(path, reason);
        }
        FLinks += page.linksProtected;
        ++FFiles;
    }

    // The call stands before "&& placed" so that the second decoder is still tried after the first
    // one failed.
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
        // Later pages of the tree get the first outcome: the decoder's own failure is reported
        // once, but each page that needs it fails.
        if (const auto it = decoders.find(decoder.name); it != decoders.end())
            return it->second.isEmpty();
        // This creates an empty entry, which already means "in place"; the two early returns below
        // rely on that.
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

    // The options and the output stream are held by reference and must outlive the run.
    const TSiteProtectOptions& FOptions;
    QTextStream& FOut;
    ProgressLine FProgress;
    std::function<int()> FDrawKey;
    // Kept across the trees, so that overlapping paths do not protect a page twice.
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
    // The total is needed here, which is why the walk over all paths has to be complete.
    SiteRun run(options, out, err, PageCount(trees));
    for (const TSiteTree& tree : trees)
        run.protectTree(tree);
    return run.finish();
}
