#include "html/PageCharset.h"

#include <array>

namespace {

// How many units of size unitSize among the first bytes have their NUL bytes where ASCII text in
// that charset has them (the ASCII byte at index `ascii` of the unit, all others NUL).
int AsciiUnits(const QByteArray& page, int unitSize, int ascii) {
    const qsizetype units = std::min<qsizetype>(page.size(), 1024) / unitSize;
    int matching = 0;
    for (qsizetype unit = 0; unit < units; ++unit) {
        bool match = page[unit * unitSize + ascii] != '\0';
        for (int i = 0; i < unitSize && match; ++i)
            match = i == ascii || page[unit * unitSize + i] == '\0';
        matching += match ? 1 : 0;
    }
    return matching;
}

// At least half of the first units look like ASCII in that charset (the markup is ASCII): a NUL
// byte here and there in a page of an ASCII-compatible charset is just a byte.
bool ShapedLike(const QByteArray& page, int unitSize, int ascii) {
    const qsizetype units = std::min<qsizetype>(page.size(), 1024) / unitSize;
    return units >= 2 && AsciiUnits(page, unitSize, ascii) * 2 >= units;
}

QString CharsetOfContentType(const QString& content) {
    const qsizetype at = content.indexOf(QLatin1String("charset"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString rest = content.mid(at + 7).trimmed();
    if (!rest.startsWith(QLatin1Char('=')))
        return {};
    rest = rest.mid(1).trimmed();
    if (rest.startsWith(QLatin1Char('"')) || rest.startsWith(QLatin1Char('\'')))
        rest = rest.mid(1);
    qsizetype end = 0;
    while (end < rest.size() && !QStringLiteral(" \t\r\n\f;\"'").contains(rest.at(end)))
        ++end;
    return rest.left(end);
}

// The charset that a meta element declares, if any.
QString MetaCharset(const GumboElement& meta) {
    if (const GumboAttribute* charset = gumbo_get_attribute(&meta.attributes, "charset"))
        return QString::fromUtf8(charset->value).trimmed();
    const GumboAttribute* equiv = gumbo_get_attribute(&meta.attributes, "http-equiv");
    const GumboAttribute* content = gumbo_get_attribute(&meta.attributes, "content");
    if (!equiv || !content ||
        QString::fromUtf8(equiv->value).trimmed().compare(QLatin1String("content-type"), Qt::CaseInsensitive) != 0)
        return {};
    return CharsetOfContentType(QString::fromUtf8(content->value));
}

// The labels of charsets in which a byte of ASCII need not be that character.
bool IsForeignLabel(const QString& label) {
    static const std::array<const char*, 14> labels = {"iso-2022-jp",
                                                       "csiso2022jp",
                                                       "iso-2022-kr",
                                                       "csiso2022kr",
                                                       "iso-2022-cn",
                                                       "iso-2022-cn-ext",
                                                       "utf-7",
                                                       "unicode-1-1-utf-7",
                                                       "csunicode11utf7",
                                                       "hz-gb-2312",
                                                       "hz",
                                                       "x-imap4-modified-utf7",
                                                       "ibm037",
                                                       "cp037"};
    const QString lower = label.toLower();
    for (const char* name : labels)
        if (lower == QLatin1String(name))
            return true;
    return lower.startsWith(QLatin1String("iso-2022-")) || lower.startsWith(QLatin1String("ebcdic"));
}

} // namespace

QString WideCharset(const QByteArray& page) {
    if (page.startsWith(QByteArray("\xFF\xFE\0\0", 4)) || page.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return QStringLiteral("UTF-32");
    if (page.startsWith("\xFF\xFE") || page.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    if (ShapedLike(page, 4, 0) || ShapedLike(page, 4, 3))
        return QStringLiteral("UTF-32");
    if (ShapedLike(page, 2, 0) || ShapedLike(page, 2, 1))
        return QStringLiteral("UTF-16");
    return {};
}

QString DeclaredForeignCharset(const TParsedHtml& page) {
    // The first declaration counts, as in a browser.
    QString declared;
    VisitNodes(page.Document(), [&declared](const GumboNode* node) {
        if (!declared.isEmpty())
            return false;
        if (IsHtmlElement(node, GUMBO_TAG_META))
            declared = MetaCharset(node->v.element);
        return true;
    });
    return IsForeignLabel(declared) ? declared.toUpper() : QString();
}
