// The help texts as the command tables make them, and the tables as the help needs them.
#include "cli/CommandHelp.h"

#include "cli/CommandLine.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(CommandHelpTest, EveryOptionHasAHelpLineAndItsPlaceInTheSynopsis) {
    for (const TCommandTable& command : CommandTables()) {
        SCOPED_TRACE(command.name.toStdString());
        EXPECT_FALSE(command.summary.isEmpty());
        QSet<QString> names;
        for (const TKnownOption& option : command.options) {
            SCOPED_TRACE(option.name.toStdString());
            names.insert(option.name);
            QString term = option.name;
            if (option.choices.isEmpty()) {
                EXPECT_FALSE(option.help.isEmpty());
                if (option.takesValue())
                    term += ' ' + option.valueName;
            } else {
                QStringList values;
                int defaults = 0;
                for (const TOptionChoice& choice : option.choices) {
                    EXPECT_FALSE(choice.help.isEmpty()) << choice.value.toStdString();
                    values << choice.value;
                    defaults += choice.isDefault;
                }
                EXPECT_EQ(defaults, 1);
                term += ' ' + values.join('|');
            }
            EXPECT_TRUE(command.synopsis.contains(term)) << term.toStdString();
        }
        // And the synopsis names no option that the command does not know.
        QRegularExpressionMatchIterator named = QRegularExpression("--[a-z-]+").globalMatch(command.synopsis);
        while (named.hasNext()) {
            const QString name = named.next().captured();
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
        }
    }
}

// The layout of a command's help: a long synopsis breaks between its parts, never inside brackets;
// a long summary or help line goes on under its column; an option too long for its column gets a
// line of its own; options that share a help line are told together; a choice option tells each
// choice, its default first.
TEST(CommandHelpTest, LayoutFillsTheColumnsAndGathersWhatBelongsTogether) {
    const TCommandTable fold{
        "fold",
        "[--column-width N] [--quiet | --verbose] [--the-longest-option-of-all WORDS] [--order first|last] FILE...",
        "Folds each FILE's lines to the given width and writes them back, keeping the line ends the file already had.",
        {{"--column-width", "N", "the width to fold to, 1 to 500 (default: 80)"},
         {"--quiet", "", "tells only what went wrong"},
         {"--verbose", "", "tells only what went wrong"},
         {"--order", "", "", {{"first", "the first line first"}, {"last", "the last line first", true}}},
         {"--the-longest-option-of-all", "WORDS",
          "a help line long enough to go on under its own column, as no terminal of eighty columns would show it "
          "whole"}}};
    EXPECT_EQ(CommandUsageText(fold).toStdString(),
              "Usage:\n"
              "  zandrel fold [--column-width N] [--quiet | --verbose]\n"
              "               [--the-longest-option-of-all WORDS] [--order first|last] FILE...\n"
              "\n"
              "fold      Folds each FILE's lines to the given width and writes them back, keeping the\n"
              "          line ends the file already had.\n"
              "  --column-width N   the width to fold to, 1 to 500 (default: 80)\n"
              "  --quiet, --verbose\n"
              "                     tells only what went wrong\n"
              "  --order last       the last line first (default)\n"
              "  --order first      the first line first\n"
              "  --the-longest-option-of-all WORDS\n"
              "                     a help line long enough to go on under its own column, as no terminal\n"
              "                     of eighty columns would show it whole\n"
              "\n"
              "Options take their value as the next argument or after \"=\"; \"--\" ends the options.\n"
              "Each option is given at most once; -h is --help.\n"
              "Errors and notes go to standard error; what is printed or reported, to standard output.\n"
              "Exit status: 0 done, 1 a file could not be written or handled, 2 a usage error.\n"
              "See zandrel(1) for more.\n");
}

// The whole usage holds each command's own help: its synopsis among the others, then its section
// once, in the order of the tables, and the lines common to all of them once at the end.
TEST(CommandHelpTest, UsageTextHoldsTheHelpOfEachCommandInTheTablesOrder) {
    const QList<TCommandTable> commands = CommandTables();
    const QString usage = UsageText(commands);
    const QStringList usageParts = usage.split("\n\n");
    ASSERT_EQ(usageParts.size(), commands.size() + 2);
    for (qsizetype i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands.at(i).name.toStdString());
        const QStringList parts = CommandUsageText(commands.at(i)).split("\n\n");
        ASSERT_EQ(parts.size(), 3);
        EXPECT_TRUE(usageParts.first().contains(parts.at(0).mid(QStringLiteral("Usage:\n").size())));
        EXPECT_EQ(usageParts.at(i + 1), parts.at(1));
        EXPECT_EQ(usageParts.last(), parts.at(2));
    }
}

} // namespace
