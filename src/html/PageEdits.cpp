/*
 * Keeps a sorted map of byte-range edits that do not overlap, and splices them into a page. Add
 * holds to that rule by testing a new range against its neighbours, and Apply depends on it to
 * copy the page in one forward pass.
 */
#include "html/PageEdits.h"

bool TPageEdits::Overlap(const Range& a, const Range& b) {
    const bool aInserts = a.first == a.second;
    const bool bInserts = b.first == b.second;
    if (aInserts && bInserts)
        return a.first == b.first;
    // An insertion may touch either edge of a replacement: with one from 5 to 9, inserting at 5 or
    // 9 fits, at 7 it overlaps.
    if (aInserts)
        return b.first < a.first && a.first < b.second;
    if (bInserts)
        return a.first < b.first && b.first < a.second;
    return a.first < b.second && b.first < a.second;
}

bool TPageEdits::Add(qsizetype begin, qsizetype end, const QByteArray& bytes) {
    const Range range{begin, end};
    // The edits added so far do not overlap one another: only the one before and those that
    // begin within the new range can overlap it.
    auto it = FEdits.lower_bound(range);
    if (it != FEdits.begin())
        --it;
    for (; it != FEdits.end() && it->first.first <= end; ++it)
        if (Overlap(range, it->first))
            return false;
    FEdits.emplace(range, bytes);
    return true;
}

void TPageEdits::AddAll(const TPageEdits& other) {
    // Add's result is ignored: where the two sets overlap, the edit already here stays.
    for (const auto& [range, bytes] : other.FEdits)
        Add(range.first, range.second, bytes);
}

QByteArray TPageEdits::Apply(const QByteArray& page, qsizetype begin, qsizetype end) const {
    QByteArray result;
    result.reserve(end - begin);
    // Everything before done is already written, as page bytes or as their replacement.
    qsizetype done = begin;
    for (auto it = FEdits.lower_bound({begin, begin}); it != FEdits.end() && it->first.second <= end; ++it) {
        result.append(page.constData() + done, it->first.first - done);
        result.append(it->second);
        done = it->first.second;
    }
    result.append(page.constData() + done, end - done);
    return result;
}
