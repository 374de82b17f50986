/*
 * Turns the text of a PO file into a list of entries, line by line. One entry is gathered at a
 * time and is appended when the comments or the msgid of the next one begin, or when the text
 * ends. The quoted strings lose their quotes and escapes on the way. The number of plural forms is
 * read apart from that, by a pattern over the raw text, because the parser drops the header that
 * holds it.
 */
#include "PoCatalog.h"

#include <QRegularExpression>

namespace {

// The C escapes that xgettext and msgunfmt write.
QString Unescape(QStringView quoted) {
    QString result;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        // A backslash at the very end has nothing to escape and is kept; without the size check,
        // the ++i below would read past the end.
        if (c != QLatin1Char('\\') || i + 1 == quoted.size()) {
            result += c;
            continue;
        }
        switch (quoted[++i].unicode()) {
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        default:
            result += quoted[i];
        }
    }
    return result;
}

// The text between the first and the last double quote of a line.
QString QuotedPart(const QString& line) {
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    return first < last ? Unescape(QStringView(line).mid(first + 1, last - first - 1)) : QString();
}

} // namespace

QList<PoEntry> ParsePo(const QString& text) {
    QList<PoEntry> entries;
    PoEntry current;
    QString* target = nullptr; // the field that continuation lines extend
    bool started = false;
    const auto finish = [&] {
        if (started && !current.msgid.isEmpty()) {
            current.msgstr = current.msgstrs.value(0);
            entries.append(current);
        }
        current = PoEntry();
        target = nullptr;
        started = false;
    };
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("#:"))) {
            // Comments stand before their msgid, so one that follows a started entry belongs to
            // the next and closes this one. Until a msgid comes, several comment lines gather in
            // the same entry.
            if (started)
                finish();
            current.references += line.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if (line.startsWith(QLatin1String("#,"))) {
            if (started)
                finish();
            current.fuzzy = current.fuzzy || line.contains(QLatin1String("fuzzy"));
        } else if (line.startsWith(QLatin1String("msgid "))) {
            if (started)
                finish();
            started = true;
            current.msgid = QuotedPart(line);
            target = &current.msgid;
        } else if (line.startsWith(QLatin1String("msgid_plural "))) {
            current.msgidPlural = QuotedPart(line);
            target = &current.msgidPlural;
        } else if (line.startsWith(QLatin1String("msgstr"))) {
            current.msgstrs << QuotedPart(line);
            // Taken anew after each append, since an append may move the list's strings.
            target = &current.msgstrs.last();
        } else if (line.startsWith(QLatin1Char('"'))) {
            if (target)
                *target += QuotedPart(line);
        }
    }
    finish();
    return entries;
}

int PluralFormCount(const QString& text) {
    static const QRegularExpression header(QStringLiteral(R"(Plural-Forms:\s*nplurals\s*=\s*(\d+))"));
    const QRegularExpressionMatch match = header.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}
