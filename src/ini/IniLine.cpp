/*
 * Cuts a text into lines and classifies them without copying: ScanLine finds the line's end, trims
 * it and records offsets into the whole text. LineText later decodes a stretch between such
 * offsets. The encoding is settled per line before trimming, because both trimming and decoding
 * depend on it.
 */
#include "ini/IniLine.h"

#include "ini/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace {

// U+FEFF in UTF-8; files joined together leave it inside the text, where it counts as blank.
bool IsMarkAt(const char* p, qsizetype size) {
    return size >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF';
}

bool IsBlankByte(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

void Trim(const char* text, qsizetype& from, qsizetype& to, bool cp1252) {
    // A mark is dropped as three bytes together. In a Windows-1252 line the same bytes are
    // ordinary characters and stay.
    while (from < to) {
        if (IsBlankByte(text[from]))
            ++from;
        else if (!cp1252 && IsMarkAt(text + from, to - from))
            from += 3;
        else
            break;
    }
    while (to > from) {
        if (IsBlankByte(text[to - 1]))
            --to;
        else if (!cp1252 && to - from >= 3 && IsMarkAt(text + to - 3, 3))
            to -= 3;
        else
            break;
    }
}

// The first CR or LF from there on. Searched for in windows, so that a file of CR line ends, or
// without any, is not searched to its end for every line.
qsizetype LineEnd(const char* text, qsizetype from, qsizetype size) {
    constexpr qsizetype Window = 1024;
    while (from < size) {
        const qsizetype window = std::min(size - from, Window);
        const auto* lf = static_cast<const char*>(std::memchr(text + from, '\n', size_t(window)));
        // CR is looked for only before the LF found, so the nearer one wins; in "a=1\r\nb" the
        // result is 3, the CR.
        const qsizetype limit = lf ? lf - text : from + window;
        const auto* cr = static_cast<const char*>(std::memchr(text + from, '\r', size_t(limit - from)));
        if (cr)
            return cr - text;
        if (lf)
            return limit;
        from = limit;
    }
    return size;
}

} // namespace

IniLine ScanLine(QByteArrayView textView, qsizetype start, bool checkEach) {
    const char* text = textView.data();
    const qsizetype size = textView.size();
    IniLine line;
    line.start = start;
    const qsizetype end = LineEnd(text, start, size);
    // CR LF counts as one line end: with the CR at 3, the next line begins at 5. At the end of the
    // text the sum passes the size and is cut back below.
    line.next = end + ((end + 1 < size && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
    if (line.next > size)
        line.next = size;
    line.cp1252 = checkEach && !IsValidUtf8(QByteArrayView(text + start, end - start));

    qsizetype from = start, to = end;
    Trim(text, from, to, line.cp1252);
    if (from == to)
        return line;
    if (text[from] == '[' && text[to - 1] == ']' && to - from >= 2) {
        line.kind = LineKind::Header;
        line.nameFrom = from + 1;
        line.nameTo = to - 1;
        Trim(text, line.nameFrom, line.nameTo, line.cp1252);
        return line;
    }
    const void* eq = std::memchr(text + from, '=', size_t(to - from));
    // A "[" that did not make a header rules out a key too, so "[a=b" and "[x]=1" are both Other.
    if (text[from] == ';' || text[from] == '[' || !eq) {
        line.kind = LineKind::Other;
        return line;
    }
    line.kind = LineKind::Key;
    // "a = b=c" gives the name "a" and the value "b=c"; "=x" is still a key, with an empty name.
    const qsizetype at = static_cast<const char*>(eq) - text;
    line.nameFrom = from;
    line.nameTo = at;
    Trim(text, line.nameFrom, line.nameTo, line.cp1252);
    line.valueFrom = at + 1;
    line.valueTo = to;
    Trim(text, line.valueFrom, line.valueTo, line.cp1252);
    return line;
}

QString LineText(QByteArrayView text, const IniLine& line, qsizetype from, qsizetype to) {
    const QByteArrayView part = text.sliced(from, to - from);
    return line.cp1252 ? DecodeWindows1252(part) : QString::fromUtf8(part);
}
