/*
 * Turns an e-mail address into a coded number list and wraps that list in markup for a page script
 * to decode. An address is first mended with percent escapes, then XORed character by character
 * with a key. The result goes into a script call, a link element or a text span, each piece
 * escaped for the place it lands in. Keys come from one process-wide generator, which is seeded
 * separately from drawing.
 */
#include "main/Coder.h"

namespace {

// The word must be given in lower case, since only the text is folded. The length test also covers
// a position at the very end of the text.
bool StartsWithAsciiNoCase(const QString& text, qsizetype at, QLatin1StringView word) {
    if (text.size() - at < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = text.at(at + i).unicode();
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        if (lower != char16_t(word.at(i).unicode()))
            return false;
    }
    return true;
}

// A JavaScript string literal body (between single quotes) whose value is exactly the text, and
// that cannot end the surrounding HTML script block: "</script" and "<!--" get a harmless
// backslash, which JavaScript drops again.
QString JavaScriptStringBody(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'\\':
            result += QLatin1String("\\\\");
            break;
        case u'\'':
            result += QLatin1String("\\'");
            break;
        case u'\r':
            result += QLatin1String("\\r");
            break;
        case u'\n':
            result += QLatin1String("\\n");
            break;
        // U+2028 and U+2029 count as line ends in older JavaScript, where a raw one would break
        // the literal.
        case 0x2028:
            result += QLatin1String("\\u2028");
            break;
        case 0x2029:
            result += QLatin1String("\\u2029");
            break;
        case u'<':
            result += c;
            // Only the backslash is added here; the characters looked at are handled by later
            // rounds, so "</script" comes out as "<\/script".
            if (StartsWithAsciiNoCase(text, i + 1, QLatin1StringView("/script")))
                result += QLatin1Char('\\');
            else if (StartsWithAsciiNoCase(text, i + 1, QLatin1StringView("!--")))
                result += QLatin1Char('\\');
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString HtmlAttributeValue(const QString& text) {
    QString result = text;
    // The ampersand goes first, or the one in "&quot;" would be escaped again.
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return result;
}

bool IsControl(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

// The decoder writes the address into a double-quoted href; a mail client reads the name part up
// to "?" and "#" and percent-decodes it, and the browser drops tabs and line ends from a URL.
bool NeedsMendInNamePart(char16_t c) {
    return IsControl(c) || c == u'%' || c == u'"' || c == u'?' || c == u'#' || c == u'&';
}

// "?", "&" and "%" stay as they are here, so a query such as "?subject=Hi" after the domain keeps
// working.
bool NeedsMendInDomainPart(char16_t c) {
    return IsControl(c) || c == u'"' || c == u'#';
}

// Two hex digits are enough because both NeedsMend tests pick only characters up to 0x7F.
void AppendPercentEscape(QString& result, char16_t c) {
    static const char HexDigits[] = "0123456789ABCDEF";
    result += QLatin1Char('%');
    result += QLatin1Char(HexDigits[(c >> 4) & 0xF]);
    result += QLatin1Char(HexDigits[c & 0xF]);
}

} // namespace

QString MendAddress(const QString& address) {
    const qsizetype lastAt = address.lastIndexOf(QLatin1Char('@'));
    QString result;
    result.reserve(address.size());
    for (qsizetype i = 0; i < address.size(); ++i) {
        const char16_t c = address.at(i).unicode();
        const bool inNamePart = lastAt < 0 || i < lastAt;
        if (inNamePart ? NeedsMendInNamePart(c) : NeedsMendInDomainPart(c))
            AppendPercentEscape(result, c);
        else
            result += QChar(c);
    }
    return result;
}

// The key stands first in clear, and XOR with it restores each UTF-16 unit. With key 128, "a@b"
// gives "128:225:192:226"; an empty address gives the key alone.
QString CodeWrittenAddress(const QString& address, int key) {
    QString result = QString::number(key);
    for (QChar c : address)
        result += QLatin1Char(':') + QString::number(c.unicode() ^ key);
    return result;
}

QString CodeAddress(const QString& address, int key) {
    return CodeWrittenAddress(MendAddress(address), key);
}

QString CodeScriptAddress(const QString& address, int key) {
    // Mending comes first: a name-part "&" is already "%26" by then, so only those after the last
    // "@" become "&amp;". The other order would turn the new entity's "&" into "%26".
    return CodeWrittenAddress(MendAddress(address).replace(QLatin1Char('&'), QLatin1String("&amp;")), key);
}

// One arg call fills all three places in a single pass, so a "%2" within the path is not taken for
// a placeholder.
QString ImageTag(const QString& imagePath, int width, int height) {
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"E-Mail\" border=\"0\">")
        .arg(HtmlAttributeValue(imagePath), QString::number(width), QString::number(height));
}

QString AddressFragment(const QString& linkContent, const QString& codedAddress) {
    // The coded address is digits and colons; it goes through the same escaping all the same, so
    // that no argument can break out of its quotes.
    return QStringLiteral("<script language=\"JavaScript\" type=\"text/javascript\">\rDecode('") +
           JavaScriptStringBody(linkContent) + QStringLiteral("','") + JavaScriptStringBody(codedAddress) +
           QStringLiteral("');\r</script>");
}

namespace {

// An attribute value that is also well-formed XML: "<" may not stand in an XML attribute.
QString XmlAttributeValue(const QString& text) {
    QString result = HtmlAttributeValue(text);
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return result;
}

QString XmlText(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return result;
}

} // namespace

// The link content goes in as markup, unescaped, so an image tag can be passed; for XML output
// that is the SelfClosedImageTag form.
QString ElementFragment(const QString& linkContent, const QString& codedAddress) {
    return QStringLiteral("<a data-zandrel=\"") + XmlAttributeValue(codedAddress) + QStringLiteral("\">") +
           linkContent + QStringLiteral("</a>");
}

QString SelfClosedImageTag(const QString& imagePath, int width, int height) {
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"E-Mail\" border=\"0\" />")
        .arg(XmlAttributeValue(imagePath), QString::number(width), QString::number(height));
}

QString DefaultAddressTextFallback() {
    return QStringLiteral("(address hidden; enable JavaScript to see it)");
}

// Unlike link content, the fallback is plain text: any markup in it is shown literally.
QString AddressTextFragment(const QString& codedAddress, const QString& fallback) {
    return QStringLiteral("<span data-zandrel-text=\"") + XmlAttributeValue(codedAddress) + QStringLiteral("\">") +
           XmlText(fallback) + QStringLiteral("</span>");
}

// The result is 128 to 255, so the top bit of the byte is always set and every ASCII character
// codes to a three-digit number different from itself.
int DrawKey(QRandomGenerator& generator) {
    return 128 + int(generator.bounded(128));
}

// Qt's default seed is fixed, so the key sequence is the same in each run until SeedKeyGenerator
// is called.
QRandomGenerator& KeyGenerator() {
    static QRandomGenerator generator;
    return generator;
}

// Restarts the sequence for all later draws from the shared generator; the same seed gives the
// same keys.
void SeedKeyGenerator(quint32 seed) {
    KeyGenerator().seed(seed);
}
