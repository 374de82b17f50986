#pragma once

#include "main/Coder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The range of a key given on the command line.
inline constexpr int MinKey = 128;
inline constexpr int MaxKey = 255;

// A command line that cannot be run as given; message says what is wrong, in the user's language.
struct TUsageError {
    QString message;
};

// One value of a choice option, with its line in the help.
struct TOptionChoice {
    QString value;
    QString help;
    bool isDefault = false; // the value when the option is not given; its help line says so
};

// An option a command knows: its name with the leading dashes ("--key"), the name of its value in
// the help ("N"; empty for an option without a value and for a choice option), its help line, and
// for a choice option the values it takes, each with a help line of its own. Options that follow
// each other with the same help line are told together ("--width N, --height N"). The help lines are
// in English and translated where the help is printed; helpArguments fill the %1, %2, ... of the
// option's help line after that.
struct TKnownOption {
    QString name;
    QString valueName;
    QString help;
    QList<TOptionChoice> choices = {};
    QStringList helpArguments = {};

    bool takesValue() const { return !valueName.isEmpty() || !choices.isEmpty(); }
};

// A command as its help tells it: its name ("code"), its synopsis after "zandrel <name>", what it
// does, and its options in the order of the help.
struct TCommandTable {
    QString name;
    QString synopsis;
    QString summary;
    QList<TKnownOption> options;
};

// A command's arguments split into options and the rest. A value follows its option as the next
// argument or after "=" ("--key=200"); "--" ends the options, so that a later argument may begin
// with a dash.
class TCommandArguments {
public:
    // Throws TUsageError for an option that is not among the command's, that lacks its value or
    // that is given twice, and for an argument that is not UTF-8 text (see ArgumentText).
    TCommandArguments(const QStringList& arguments, const TCommandTable& command);

    bool has(const QString& option) const { return FValues.contains(option); }
    std::optional<QString> value(const QString& option) const;
    const QStringList& operands() const { return FOperands; }

private:
    QHash<QString, QString> FValues;
    QStringList FOperands;
};

// A command-line argument as text. Bytes that are not UTF-8 become the lone surrogates U+DC80 to
// U+DCFF, one per byte, which no UTF-8 text gives, so that the command can refuse the argument and
// show its bytes.
QString ArgumentText(const QByteArray& argument);

// The option's value as a whole number from min to max; throws TUsageError otherwise.
int NumberOption(const QString& option, const QString& value, int min, int max);

// The number the arguments give with the option, from min to max; none when it is not given.
std::optional<int> NumberValue(const TCommandArguments& arguments, const TKnownOption& option, int min, int max);

// The value of the choice option as given, or its default choice when it is not given; throws
// TUsageError for a value that is not among its choices.
QString ChoiceOption(const TCommandArguments& arguments, const TKnownOption& option);

// The "--form script|element" option of a command that writes links, with the help line of each
// form and the form taken when the option is not given.
TKnownOption LinkFormOption(const QString& scriptHelp, const QString& elementHelp, TLinkForm defaultForm);

// The form the arguments choose with that option.
TLinkForm LinkFormValue(const TCommandArguments& arguments, const TKnownOption& option);

// The "--key N" option of a command that codes addresses; helpFormat's "%1" and "%2" become the
// range of the keys.
TKnownOption LinkKeyOption(const QString& helpFormat);

// The key the arguments give with that option, from MinKey to MaxKey; none when it is not given.
std::optional<int> LinkKeyValue(const TCommandArguments& arguments, const TKnownOption& option);

// Throws TUsageError when both options are given.
void RefuseBoth(const TCommandArguments& arguments, const QString& first, const QString& second);

// Throws TUsageError when the option is given without the one it belongs to.
void RefuseWithout(const TCommandArguments& arguments, const QString& option, const QString& needed);
