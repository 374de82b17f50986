#pragma once

#include <QHash>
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

// An option a command knows: its name with the leading dashes ("--key") and whether a value follows.
struct TKnownOption {
    QString name;
    bool takesValue = false;
};

// A command's arguments split into options and the rest. A value follows its option as the next
// argument or after "=" ("--key=200"); "--" ends the options, so that a later argument may begin
// with a dash. Given twice, the last value counts.
class TCommandArguments {
public:
    // Throws TUsageError for an option that is not among the known ones or that lacks its value.
    TCommandArguments(const QStringList& arguments, const QList<TKnownOption>& known);

    bool has(const QString& option) const { return FValues.contains(option); }
    std::optional<QString> value(const QString& option) const;
    const QStringList& operands() const { return FOperands; }

private:
    QHash<QString, QString> FValues;
    QStringList FOperands;
};

// The option's value as a whole number from min to max; throws TUsageError otherwise.
int NumberOption(const QString& option, const QString& value, int min, int max);

// The option's value, which must be one of the choices; throws TUsageError otherwise.
QString ChoiceOption(const QString& option, const QString& value, const QStringList& choices);

// Throws TUsageError when both options are given.
void RefuseBoth(const TCommandArguments& arguments, const QString& first, const QString& second);

// Throws TUsageError when the option is given without the one it belongs to.
void RefuseWithout(const TCommandArguments& arguments, const QString& option, const QString& needed);
