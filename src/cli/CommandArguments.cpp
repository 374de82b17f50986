/*
 * Turns raw command-line bytes into text, sorts the arguments into operands and option values by a
 * command's table, and converts the values. ArgumentText comes first and cannot fail: bytes that
 * are not UTF-8 are kept as surrogates, so that the parser can later refuse them with a message
 * showing them. The TCommandArguments constructor does the sorting, and the helpers after it read
 * numbers, choices and forbidden combinations from the result. Errors are thrown as TUsageError
 * through Refuse.
 */
#include "cli/CommandArguments.h"

#include "i18n/Translation.h"
#include "ini/TextCodec.h"
#include "util/StringUtils.h"

#include <algorithm>

namespace {

const QString EndOfOptions = QStringLiteral("--");

// A lone "-" and an empty argument are operands, not options.
bool LooksLikeOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

// Constants, as the commands' option tables call LinkFormOption while they are initialised.
constexpr QLatin1String ScriptFormName("script");
constexpr QLatin1String ElementFormName("element");

// The result points into the given list and is valid only as long as that list is.
const TKnownOption* FindKnownOption(const QList<TKnownOption>& known, const QString& name) {
    for (const TKnownOption& option : known) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// Callers rely on this not returning: the constructor dereferences option right after refusing a
// null one.
[[noreturn]] void Refuse(const QString& format, std::initializer_list<FormatArg> args) {
    throw TUsageError{SafeFormat(format, args)};
}

// Nine digits at most, as 999999999 still fits an int while ten digits may not, so toInt cannot
// overflow. Signs, spaces and digits of other scripts are refused.
bool IsAsciiDigits(const QString& text) {
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A byte is stored as this base plus its value, so 0xE9 becomes 0xDCE9.
constexpr char16_t FirstByteSurrogate = 0xDC00;

bool IsByteSurrogate(QChar c) {
    return c.unicode() >= FirstByteSurrogate + 0x80 && c.unicode() <= FirstByteSurrogate + 0xFF;
}

// The text with each byte that is not UTF-8 written as "\xNN".
QString ShownBytes(const QString& text) {
    // Takes the base off again: 0xDCE9 shows as "\xE9". The values start at 0x80, so there are
    // always two hex digits without padding.
    QString shown;
    for (QChar c : text) {
        if (IsByteSurrogate(c))
            shown += QStringLiteral("\\x") + QString::number(c.unicode() - FirstByteSurrogate, 16).toUpper();
        else
            shown += c;
    }
    return shown;
}

// An empty option name means that the text is an operand; it changes only the message.
void RefuseUnlessUtf8(const QString& text, const QString& option) {
    if (std::none_of(text.cbegin(), text.cend(), IsByteSurrogate))
        return;
    if (option.isEmpty())
        Refuse(Translate(QStringLiteral("The argument \"%s\" is not UTF-8 text")), {ShownBytes(text)});
    Refuse(Translate(QStringLiteral("The value of the option \"%s\" is not UTF-8 text: \"%s\"")),
           {option, ShownBytes(text)});
}

// The length of the UTF-8 sequence at the start of bytes, or 0 when none starts there.
qsizetype Utf8SequenceLength(QByteArrayView bytes) {
    // Tries the shortest length first, so exactly one character is taken. For the bytes E2 82 AC,
    // lengths 1 and 2 are incomplete and 3 is the answer. The limit keeps a sequence cut off at
    // the end from being read past it.
    for (qsizetype length = 1; length <= std::min<qsizetype>(4, bytes.size()); ++length)
        if (IsValidUtf8(bytes.first(length)))
            return length;
    return 0;
}

} // namespace

QString ArgumentText(const QByteArray& argument) {
    if (IsValidUtf8(argument))
        return QString::fromUtf8(argument);
    // Walks by characters and steps over one byte where none starts, so the text after a bad byte
    // is still decoded: 61 E9 62 becomes "a", 0xDCE9, "b".
    QString text;
    for (qsizetype at = 0; at < argument.size();) {
        const qsizetype length = Utf8SequenceLength(QByteArrayView(argument).sliced(at));
        if (length == 0) {
            text += QChar(char16_t(FirstByteSurrogate + uchar(argument.at(at))));
            ++at;
        } else {
            text += QString::fromUtf8(argument.mid(at, length));
            at += length;
        }
    }
    return text;
}

TCommandArguments::TCommandArguments(const QStringList& arguments, const TCommandTable& command) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Everything after the first "--" is an operand, also a text starting with "-" or another
        // "--".
        if (argument == EndOfOptions) {
            for (const QString& operand : arguments.mid(i + 1))
                RefuseUnlessUtf8(operand, QString());
            FOperands += arguments.mid(i + 1);
            return;
        }
        if (!LooksLikeOption(argument)) {
            RefuseUnlessUtf8(argument, QString());
            FOperands << argument;
            continue;
        }
        // Splits at the first "=" only, so "--text=a=b" gives the value "a=b".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const TKnownOption* option = FindKnownOption(command.options, name);
        // The name may still hold undecodable bytes here, hence ShownBytes; past this check it
        // equals a name from the table.
        if (!option)
            Refuse(Translate(QStringLiteral("Unknown option \"%s\"")), {ShownBytes(name)});
        if (FValues.contains(name))
            Refuse(Translate(QStringLiteral("The option \"%s\" is given twice")), {name});
        if (!option->takesValue()) {
            if (equals >= 0)
                Refuse(Translate(QStringLiteral("The option \"%s\" takes no value")), {name});
            // The empty entry records that the option was given, which the check for a repeated
            // option relies on.
            FValues.insert(name, QString());
        } else if (equals >= 0) {
            FValues.insert(name, argument.mid(equals + 1));
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, even "--" or another option's
            // name, and the increment keeps the loop from reading it again.
            FValues.insert(name, arguments.at(++i));
        } else {
            Refuse(Translate(QStringLiteral("The option \"%s\" needs a value")), {name});
        }
        // Placed after the branches so that one check covers both ways of giving a value.
        RefuseUnlessUtf8(FValues.value(name), name);
    }
}

// Keeps an absent option (no value) apart from one given with an empty value (an empty string).
std::optional<QString> TCommandArguments::value(const QString& option) const {
    const auto found = FValues.constFind(option);
    if (found == FValues.cend())
        return std::nullopt;
    return *found;
}

int NumberOption(const QString& option, const QString& value, int min, int max) {
    // -1 stands for "not a number" and is refused by the range check, which works only while min
    // is 0 or more. "12a" gives -1, "007" gives 7.
    const int number = IsAsciiDigits(value) ? value.toInt() : -1;
    if (number < min || number > max)
        Refuse(Translate(QStringLiteral("The option \"%s\" takes a whole number from %d to %d, not \"%s\"")),
               {option, min, max, value});
    return number;
}

std::optional<int> NumberValue(const TCommandArguments& arguments, const TKnownOption& option, int min, int max) {
    const std::optional<QString> value = arguments.value(option.name);
    if (!value)
        return std::nullopt;
    return NumberOption(option.name, *value, min, max);
}

// An absent option yields the choice marked as default. A table should mark exactly one: with none
// marked the empty default is refused, with several the last one counts. The comparison is
// case-sensitive.
QString ChoiceOption(const TCommandArguments& arguments, const TKnownOption& option) {
    QStringList values;
    QString defaultValue;
    for (const TOptionChoice& choice : option.choices) {
        values << choice.value;
        if (choice.isDefault)
            defaultValue = choice.value;
    }
    const QString value = arguments.value(option.name).value_or(defaultValue);
    if (!values.contains(value))
        Refuse(Translate(QStringLiteral("The option \"%s\" takes one of %s, not \"%s\"")),
               {option.name, values.join(QStringLiteral(", ")), value});
    return value;
}

// The help texts belong to the two choices, so the option's own value name and help stay empty.
// Comparing with defaultForm marks one of them as default.
TKnownOption LinkFormOption(const QString& scriptHelp, const QString& elementHelp, TLinkForm defaultForm) {
    return {QStringLiteral("--form"),
            QString(),
            QString(),
            {{ScriptFormName, scriptHelp, defaultForm == TLinkForm::Script},
             {ElementFormName, elementHelp, defaultForm == TLinkForm::Element}}};
}

// ChoiceOption has already refused other words, so whatever is not "element" is "script" here.
TLinkForm LinkFormValue(const TCommandArguments& arguments, const TKnownOption& option) {
    return ChoiceOption(arguments, option) == ElementFormName ? TLinkForm::Element : TLinkForm::Script;
}

// The help shows the same MinKey and MaxKey that LinkKeyValue enforces; helpFormat takes them as
// %1 and %2.
TKnownOption LinkKeyOption(const QString& helpFormat) {
    return {QStringLiteral("--key"),
            QStringLiteral("N"),
            helpFormat,
            {},
            {QString::number(MinKey), QString::number(MaxKey)}};
}

std::optional<int> LinkKeyValue(const TCommandArguments& arguments, const TKnownOption& option) {
    return NumberValue(arguments, option, MinKey, MaxKey);
}

void RefuseBoth(const TCommandArguments& arguments, const QString& first, const QString& second) {
    if (arguments.has(first) && arguments.has(second))
        Refuse(Translate(QStringLiteral("The options \"%s\" and \"%s\" cannot be given together")), {first, second});
}

// Works in one direction: needed may be given without option.
void RefuseWithout(const TCommandArguments& arguments, const QString& option, const QString& needed) {
    if (arguments.has(option) && !arguments.has(needed))
        Refuse(Translate(QStringLiteral("The option \"%s\" needs the option \"%s\"")), {option, needed});
}
