#pragma once

#include <QByteArray>

#include <map>
#include <utility>

// Replacements of byte ranges of a page (an empty range inserts), applied in one pass.
class TPageEdits {
public:
    // Adds the edit unless it overlaps one added before (two insertions at one place overlap;
    // an insertion where a replacement begins comes before it). Returns whether it was added.
    bool Add(qsizetype begin, qsizetype end, const QByteArray& bytes);
    void AddAll(const TPageEdits& other);
    bool IsEmpty() const { return FEdits.empty(); }
    // Where the first edit begins; -1 without edits.
    qsizetype FirstBegin() const { return FEdits.empty() ? -1 : FEdits.begin()->first.first; }
    // The page's bytes from begin to end with the edits that lie within them applied.
    QByteArray Apply(const QByteArray& page, qsizetype begin, qsizetype end) const;
    QByteArray Apply(const QByteArray& page) const { return Apply(page, 0, page.size()); }

private:
    using Range = std::pair<qsizetype, qsizetype>; // begin, end
    static bool Overlap(const Range& a, const Range& b);

    // In the order of the page; an insertion before a replacement that begins at the same place.
    std::map<Range, QByteArray> FEdits;
};
