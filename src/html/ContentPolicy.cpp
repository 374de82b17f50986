/*
 * Searches a parsed page for policy metas in its head and returns the first directive found that
 * stops inline scripts. Each meta's content is split into directives, DecidingDirective picks the
 * one that counts, and AllowsInlineScripts judges its sources. Names and sources are compared
 * without regard to case, while the result keeps the page's spelling.
 */
#include "html/ContentPolicy.h"

#include "html/HtmlTree.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>

namespace {

bool IsPolicyMeta(const GumboNode* node) {
    if (!IsHtmlElement(node, GUMBO_TAG_META) || !IsHtmlElement(node->parent, GUMBO_TAG_HEAD))
        return false;
    const GumboAttribute* equiv = gumbo_get_attribute(&node->v.element.attributes, "http-equiv");
    return equiv &&
           QString::fromUtf8(equiv->value).compare(QLatin1String("content-security-policy"), Qt::CaseInsensitive) == 0;
}

bool IsAsciiWhitespace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// QString::trimmed would also remove other Unicode spaces, such as a no-break space, which are
// part of the text here.
QString TrimmedAscii(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsAsciiWhitespace(text.at(begin)))
        ++begin;
    while (end > begin && IsAsciiWhitespace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The directives of one policy by their names in lower case, each as written; of a name given
// twice the first counts.
std::map<QString, QString> Directives(const QString& policy) {
    std::map<QString, QString> directives;
    for (const QString& token : policy.split(QLatin1Char(';'))) {
        const QString directive = TrimmedAscii(token);
        qsizetype nameEnd = 0;
        while (nameEnd < directive.size() && !IsAsciiWhitespace(directive.at(nameEnd)))
            ++nameEnd;
        // Empty pieces, as after a closing ";", have no name and are skipped. emplace keeps an
        // existing entry: "script-src 'self'; SCRIPT-SRC *" leaves "script-src 'self'".
        if (nameEnd > 0)
            directives.emplace(directive.left(nameEnd).toLower(), directive);
    }
    return directives;
}

bool IsNonceOrHash(const QString& source) {
    for (const char* prefix : {"'nonce-", "'sha256-", "'sha384-", "'sha512-"})
        if (source.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

bool AllowsInlineScripts(const QString& directive) {
    QStringList sources;
    static const QRegularExpression whitespace(QStringLiteral("[\\t\\n\\f\\r ]+"));
    for (const QString& part : directive.split(whitespace, Qt::SkipEmptyParts))
        sources += part.toLower();
    // The directive must not be empty, or there would be no first part to remove; Directives
    // stores none without a name.
    sources.removeFirst(); // the directive's name
    // "script-src 'self' 'unsafe-inline'" passes, but with 'nonce-abc' added it fails in the loop
    // below. A directive without sources fails here.
    if (!sources.contains(QLatin1String("'unsafe-inline'")) || sources.contains(QLatin1String("'strict-dynamic'")))
        return false;
    for (const QString& source : sources)
        if (IsNonceOrHash(source))
            return false;
    return true;
}

// The directive of the policy that decides on inline scripts, or empty when none does.
QString DecidingDirective(const QString& policy) {
    const std::map<QString, QString> directives = Directives(policy);
    // The first name found decides alone: "default-src 'none'; script-src 'unsafe-inline'" gives
    // the script-src directive, and the stricter default-src is not consulted.
    for (const char* name : {"script-src-elem", "script-src", "default-src"})
        if (const auto it = directives.find(QLatin1String(name)); it != directives.end())
            return it->second;
    return {};
}

} // namespace

QString InlineScriptBlocker(const TParsedHtml& page) {
    QString blocker;
    VisitNodes(page.Document(), [&blocker](const GumboNode* node) {
        // Returning false only skips a node's children and does not end the walk, so this check
        // keeps later policies from replacing the first blocker.
        if (!blocker.isEmpty())
            return false;
        if (!IsPolicyMeta(node))
            return true;
        const GumboAttribute* content = gumbo_get_attribute(&node->v.element.attributes, "content");
        // A meta without content, or without a deciding directive, blocks nothing, and the search
        // goes on.
        const QString directive = content ? DecidingDirective(QString::fromUtf8(content->value)) : QString();
        if (!directive.isEmpty() && !AllowsInlineScripts(directive))
            blocker = directive;
        return false;
    });
    return blocker;
}
