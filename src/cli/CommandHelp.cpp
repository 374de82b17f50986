#include "cli/CommandHelp.h"

#include "i18n/Translation.h"

#include <QStringList>

namespace {

// The help's lines are filled up to LineWidth characters; a command's summary starts at
// SummaryColumn, an option's help line at HelpColumn.
constexpr qsizetype LineWidth = 90;
constexpr qsizetype SummaryColumn = 10;
constexpr qsizetype HelpColumn = 21;
const QString Indent = QStringLiteral("  ");

// The tables' texts are English; they are translated here, as they are printed.
QString OptionHelp(const TKnownOption& option) {
    QString help = Translate(option.help);
    for (const QString& argument : option.helpArguments)
        help = help.arg(argument);
    return help;
}

// One entry of a command's options: the options with their values, and the help line.
struct THelpEntry {
    QString terms;
    QString help;
};

// The text split at its spaces; with keepGroups not inside brackets, so that an optional part of a
// synopsis ("[--key N]") stays on one line.
QStringList Words(const QString& text, bool keepGroups) {
    QStringList words = {QString()};
    int depth = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']'))
            --depth;
        if (c == QLatin1Char(' ') && (depth == 0 || !keepGroups))
            words << QString();
        else
            words.last() += c;
    }
    words.removeAll(QString());
    return words;
}

// The words filled into lines after start, the lines after the first indented by indent spaces;
// each line with its line end.
QString Filled(QString line, const QStringList& words, qsizetype indent) {
    QString text;
    bool lineEmpty = true;
    for (const QString& word : words) {
        if (!lineEmpty && line.size() + 1 + word.size() > LineWidth) {
            text += line + QLatin1Char('\n');
            line = QString(indent, QLatin1Char(' '));
            lineEmpty = true;
        }
        line += (lineEmpty ? QString() : QStringLiteral(" ")) + word;
        lineEmpty = false;
    }
    return text + line + QLatin1Char('\n');
}

QString SynopsisLines(const TCommandTable& command) {
    const QString start = Indent + QStringLiteral("zandrel ") + command.name + QLatin1Char(' ');
    return Filled(start, Words(command.synopsis, true), start.size());
}

// The entries of the options: one per choice of a choice option, its default first; options that
// follow each other with the same help line in one entry.
QList<THelpEntry> HelpEntries(const QList<TKnownOption>& options) {
    QList<THelpEntry> entries;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const TKnownOption& option = options.at(i);
        if (!option.choices.isEmpty()) {
            for (const bool defaults : {true, false}) {
                for (const TOptionChoice& choice : option.choices) {
                    if (choice.isDefault == defaults)
                        entries.append({option.name + QLatin1Char(' ') + choice.value,
                                        Translate(choice.help) +
                                            (defaults ? Translate(QStringLiteral(" (default)")) : QString())});
                }
            }
            continue;
        }
        const QString term =
            option.valueName.isEmpty() ? option.name : option.name + QLatin1Char(' ') + option.valueName;
        const TKnownOption* before = i > 0 ? &options.at(i - 1) : nullptr;
        const bool sharesHelp = before && before->choices.isEmpty() && before->help == option.help &&
                                before->helpArguments == option.helpArguments;
        if (sharesHelp)
            entries.last().terms += QStringLiteral(", ") + term;
        else
            entries.append({term, OptionHelp(option)});
    }
    return entries;
}

QString CommandSection(const TCommandTable& command) {
    QString text = Filled((command.name + QLatin1Char(' ')).leftJustified(SummaryColumn),
                          Words(Translate(command.summary), false), SummaryColumn);
    for (const THelpEntry& entry : HelpEntries(command.options)) {
        QString start = Indent + entry.terms + Indent;
        if (start.size() > HelpColumn) {
            text += Indent + entry.terms + QLatin1Char('\n');
            start.clear();
        }
        text += Filled(start.leftJustified(HelpColumn), Words(entry.help, false), HelpColumn);
    }
    return text;
}

QString CommonLines() {
    const QString lines[] = {
        Translate(
            QStringLiteral("Options take their value as the next argument or after \"=\"; \"--\" ends the options.")),
        Translate(QStringLiteral("Each option is given at most once; -h is --help.")),
        Translate(
            QStringLiteral("Errors and notes go to standard error; what is printed or reported, to standard output.")),
        Translate(QStringLiteral("Exit status: 0 done, 1 a file could not be written or handled, 2 a usage error.")),
        Translate(QStringLiteral("See zandrel(1) for more."))};
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QString UsageLine() {
    return Translate(QStringLiteral("Usage:")) + QLatin1Char('\n');
}

} // namespace

QString UsageText(const QList<TCommandTable>& commands) {
    QString text =
        UsageLine() + Indent + Translate(QStringLiteral("zandrel [Qt options]   start the window")) + QLatin1Char('\n');
    for (const TCommandTable& command : commands)
        text += SynopsisLines(command);
    text += Indent + QStringLiteral("zandrel help | --help | -h | --version\n") + Indent +
            QStringLiteral("zandrel help COMMAND | COMMAND --help | COMMAND -h   ") +
            Translate(QStringLiteral("the options of one command")) + QStringLiteral("\n\n");
    for (const TCommandTable& command : commands)
        text += CommandSection(command) + QLatin1Char('\n');
    return text + CommonLines();
}

QString CommandUsageText(const TCommandTable& command) {
    return UsageLine() + SynopsisLines(command) + QLatin1Char('\n') + CommandSection(command) + QLatin1Char('\n') +
           CommonLines();
}
