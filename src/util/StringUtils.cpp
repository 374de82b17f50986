/*
 * Fills the placeholders of a format text from left to right, taking one argument for each
 * specifier. Format copies the plain text between them, ReadSpecifier parses, Convert checks the
 * argument's kind and makes its text, and Pad widens it. A step that fails returns nothing, which
 * drops the partial result and makes SafeFormat show the error text instead.
 */
#include "util/StringUtils.h"

#include <QStringList>
#include <optional>
#include <vector>

#include "i18n/Translation.h"

namespace {

struct Specifier {
    bool leftAligned = false;
    int width = 0;
    QChar conversion;
};

// Reads the specifier after the "%" at format[at]; moves at past it. Nothing for a malformed one.
std::optional<Specifier> ReadSpecifier(const QString& format, int& at) {
    Specifier specifier;
    ++at;
    if (at < format.size() && format[at] == QLatin1Char('-')) {
        specifier.leftAligned = true;
        ++at;
    }
    // isDigit accepts digits of other scripts too, for which subtracting '0' would give a wrong
    // width.
    while (at < format.size() && format[at].isDigit() && format[at].unicode() < 128) {
        specifier.width = specifier.width * 10 + (format[at].unicode() - '0');
        // Checked after each digit, so the width cannot overflow: 4096 passes, 4097 fails, and the
        // largest value reached is 40969.
        if (specifier.width > 4096)
            return std::nullopt;
        ++at;
    }
    if (at >= format.size())
        return std::nullopt;
    // Lower case makes "%S" equal "%s".
    specifier.conversion = format[at].toLower();
    ++at;
    return specifier;
}

std::optional<QString> Convert(QChar conversion, const FormatArg& arg) {
    using Kind = FormatArg::Kind;
    if (conversion == QLatin1Char('s'))
        return arg.kind() == Kind::Text ? std::optional<QString>(arg.text()) : std::nullopt;
    if (arg.kind() == Kind::Text)
        return std::nullopt;
    // An unsigned value goes out whole even for "%d", so large ones do not turn negative.
    if (arg.kind() == Kind::Unsigned)
        return QString::number(arg.unsignedValue());
    // A negative number for "%u" is a mismatch; -1 does not wrap to a huge value.
    if (conversion == QLatin1Char('u') && arg.signedValue() < 0)
        return std::nullopt;
    return QString::number(arg.signedValue());
}

QString Pad(const QString& text, const Specifier& specifier) {
    // The width is a minimum: "%-5u" turns 42 into "42" and three spaces, while longer text is
    // never cut.
    if (text.size() >= specifier.width)
        return text;
    return specifier.leftAligned ? text.leftJustified(specifier.width) : text.rightJustified(specifier.width);
}

std::optional<QString> Format(const QString& format, const std::vector<FormatArg>& args) {
    QString result;
    size_t next = 0;
    int at = 0;
    while (at < format.size()) {
        const int percent = format.indexOf(QLatin1Char('%'), at);
        if (percent < 0) {
            result += QStringView(format).mid(at);
            break;
        }
        result += QStringView(format).mid(at, percent - at);
        // "%%" is settled before parsing and uses up no argument.
        if (percent + 1 < format.size() && format[percent + 1] == QLatin1Char('%')) {
            result += QLatin1Char('%');
            at = percent + 2;
            continue;
        }
        at = percent;
        const std::optional<Specifier> specifier = ReadSpecifier(format, at);
        if (!specifier || next >= args.size())
            return std::nullopt;
        const QChar c = specifier->conversion;
        if (c != QLatin1Char('s') && c != QLatin1Char('u') && c != QLatin1Char('d'))
            return std::nullopt;
        const std::optional<QString> value = Convert(c, args[next++]);
        if (!value)
            return std::nullopt;
        result += Pad(*value, *specifier);
    }
    return result;
}

} // namespace

QString SafeFormat(const QString& format, std::initializer_list<FormatArg> args) {
    // Arguments left over are ignored, so a translation that leaves out a placeholder still shows.
    const std::optional<QString> result = Format(format, std::vector<FormatArg>(args));
    return result ? *result : Translate(QStringLiteral("Format error: ")) + format;
}

QString MessageLines(std::initializer_list<QString> lines) {
    return QStringList(lines).join(QStringLiteral("\r\n"));
}
