/*
 * Collects replacements and insertions for a page and applies them together. Offsets refer to the
 * unchanged page, with the end excluded, so edits may be added in any order. Add refuses overlaps,
 * and Apply relies on that.
 */
#include "main/PageEdits.h"

#include <algorithm>

// An insertion clashes with another at the same spot, or with a replacement strictly around it; at
// 5 it may stand beside [5, 9).
bool TPageEdits::Overlap(const Edit& a, const Edit& b) {
    const bool aInserts = a.begin == a.end;
    const bool bInserts = b.begin == b.end;
    if (aInserts && bInserts)
        return a.begin == b.begin;
    if (aInserts)
        return b.begin < a.begin && a.begin < b.end;
    if (bInserts)
        return a.begin < b.begin && b.begin < a.end;
    return a.begin < b.end && b.begin < a.end;
}

bool TPageEdits::Add(qsizetype begin, qsizetype end, const QByteArray& bytes) {
    const Edit edit{begin, end, bytes};
    for (const Edit& other : FEdits)
        if (Overlap(edit, other))
            return false;
    FEdits.push_back(edit);
    return true;
}

void TPageEdits::AddAll(const TPageEdits& other) {
    // An edit that clashes with one already held is dropped.
    for (const Edit& edit : other.FEdits)
        Add(edit.begin, edit.end, edit.bytes);
}

qsizetype TPageEdits::FirstBegin() const {
    // -1 means there are no edits.
    qsizetype first = -1;
    for (const Edit& edit : FEdits)
        if (first < 0 || edit.begin < first)
            first = edit.begin;
    return first;
}

QByteArray TPageEdits::Apply(const QByteArray& page, qsizetype begin, qsizetype end) const {
    std::vector<const Edit*> within;
    qsizetype grown = 0;
    for (const Edit& edit : FEdits)
        if (edit.begin >= begin && edit.end <= end) {
            within.push_back(&edit);
            grown += edit.bytes.size();
        }
    // At equal begins the insertion comes first: "abcdef" with "Y" inserted at 1 and [1, 3)
    // replaced by "X" becomes "aYXdef".
    std::sort(within.begin(), within.end(), [](const Edit* a, const Edit* b) {
        return a->begin != b->begin ? a->begin < b->begin : a->end < b->end;
    });
    QByteArray result;
    result.reserve(end - begin + grown);
    qsizetype done = begin;
    for (const Edit* edit : within) {
        result.append(page.constData() + done, edit->begin - done);
        result.append(edit->bytes);
        done = edit->end;
    }
    result.append(page.constData() + done, end - done);
    return result;
}
