/*
 * Splits a piece of HTML source into text and markup with a small scanner of its own. TextRunsOf
 * looks for a "<" that StartsMarkup accepts, lets MarkupEnd find where that markup ends, and
 * records the text in between as half-open ranges. Markup that is not closed runs to the end of
 * the source.
 */
#include "html/TextRuns.h"

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// A "<" before a space or digit, as in "a < b", or as the last byte is plain text.
bool StartsMarkup(const QByteArray& s, qsizetype i) {
    if (s[i] != '<' || i + 1 >= s.size())
        return false;
    const char next = s[i + 1];
    return IsLetter(next) || next == '/' || next == '!' || next == '?';
}

// The end of the source stands in when the mark is missing, so callers need no failure case.
qsizetype After(const QByteArray& s, qsizetype from, const char* end) {
    const qsizetype at = s.indexOf(end, from);
    return at < 0 ? s.size() : at + qsizetype(qstrlen(end));
}

// Past a start or end tag from "<name": its attributes' quoted values may hold a ">".
qsizetype TagEnd(const QByteArray& s, qsizetype i) {
    const qsizetype n = s.size();
    while (i < n && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>')
        ++i;
    while (i < n) {
        while (i < n && (IsSpace(s[i]) || s[i] == '/'))
            ++i;
        if (i >= n || s[i] == '>')
            return i < n ? i + 1 : n;
        ++i; // an attribute name's first character may be anything, even "="
        while (i < n && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=')
            ++i;
        while (i < n && IsSpace(s[i]))
            ++i;
        // An attribute without a value; the next round starts with the byte at i.
        if (i >= n || s[i] != '=')
            continue;
        ++i;
        while (i < n && IsSpace(s[i]))
            ++i;
        // In <a title="x>y">z the quoted ">" at 11 is skipped, and the tag ends at 15, before the
        // z.
        if (i < n && (s[i] == '"' || s[i] == '\'')) {
            const qsizetype close = s.indexOf(s[i], i + 1);
            i = close < 0 ? n : close + 1;
        } else {
            // A slash belongs to an unquoted value, as in href=a/b, though it ends a name.
            while (i < n && !IsSpace(s[i]) && s[i] != '>')
                ++i;
        }
    }
    return n;
}

// Past the markup that starts at s[i] ("<" and a letter, "/", "!" or "?").
qsizetype MarkupEnd(const QByteArray& s, qsizetype i) {
    if (s.mid(i, 4) == "<!--")
        return After(s, i + 4, "-->");
    const char next = s[i + 1];
    if (next == '!' || next == '?')
        return After(s, i + 2, ">");
    // "</" without a letter after it is read as a comment that ends at the next ">", with no
    // regard for quotes.
    if (next == '/')
        return i + 2 < s.size() && IsLetter(s[i + 2]) ? TagEnd(s, i + 2) : After(s, i + 2, ">");
    return TagEnd(s, i + 1);
}

} // namespace

QList<TTextRun> TextRunsOf(const QByteArray& source) {
    QList<TTextRun> runs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < source.size();) {
        if (!StartsMarkup(source, i)) {
            ++i;
            continue;
        }
        // "ab</p>cd" gives the runs 0 to 2 and 6 to 8; markup that follows markup directly leaves
        // no empty run.
        if (i > start)
            runs.append({start, i});
        i = start = MarkupEnd(source, i);
    }
    if (start < source.size())
        runs.append({start, source.size()});
    return runs;
}
