/*
 * Feeds format texts and argument lists to SafeFormat and checks that a text is either filled
 * completely or returned raw behind an error prefix. The formats are runtime values, so a mismatch
 * has to be caught during the call. The translation test changes process-wide language state and
 * sets it up again at its end.
 */
#include "util/StringUtils.h"

#include <QFileInfo>
#include <climits>
#include <gtest/gtest.h>

#include "i18n/Translation.h"
#include "support/Printers.h"
#include "support/TestEnv.h"

namespace {

const QString Error = QStringLiteral("Format error: ");

TEST(SafeFormat, FillsSpecifiers) {
    struct Row {
        const char* name;
        QString format;
        // Lambdas without captures convert to this plain function pointer, so rows with different
        // argument counts and types fit in one table.
        QString (*run)(const QString&);
        QString expected;
    };
    const Row rows[] = {
        {"two counts", "%u directories with %u files deleted!",
         [](const QString& f) {
             return SafeFormat(f, {3u, 10u});
         },
         "3 directories with 10 files deleted!"},
        {"signed count for %u", "%u files", [](const QString& f) { return SafeFormat(f, {7}); }, "7 files"},
        {"path", "Could not write file: \"%s\"!", [](const QString& f) { return SafeFormat(f, {"/web/decode.js"}); },
         "Could not write file: \"/web/decode.js\"!"},
        {"negative %d", "%d", [](const QString& f) { return SafeFormat(f, {-42}); }, "-42"},
        {"large unsigned", "%u", [](const QString& f) { return SafeFormat(f, {ULLONG_MAX}); }, "18446744073709551615"},
        {"percent sign", "100%% of %s", [](const QString& f) { return SafeFormat(f, {"x"}); }, "100% of x"},
        {"widths", "[%5u|%-4s|%2d|%3s]",
         [](const QString& f) {
             // A width pads but never cuts: 42 in %5u gets three spaces in front, %-4s pads "ab"
             // behind, and "long" overruns its width of 3.
             return SafeFormat(f, {42u, "ab", 123, "long"});
         },
         "[   42|ab  |123|long]"},
        {"upper case", "%S=%U",
         [](const QString& f) {
             return SafeFormat(f, {"n", 5u});
         },
         "n=5"},
        {"extra arguments ignored", "Deleted.",
         [](const QString& f) {
             return SafeFormat(f, {"/x", 2u});
         },
         "Deleted."},
        {"no specifiers", "", [](const QString& f) { return SafeFormat(f, {}); }, ""},
        {"percent in argument stays", "%s %s",
         [](const QString& f) {
             // Filled-in text is not scanned again, so specifiers within an argument come out
             // literally.
             return SafeFormat(f, {"%u", "%s"});
         },
         "%u %s"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.run(r.format), r.expected);
    }
}

// One bad specifier spoils the whole text: "%d %s" with a single argument is returned raw, not
// half filled. Types are checked as well, so the text "3" does not pass for %u, nor does -1,
// although a signed 7 does.
TEST(SafeFormat, FallsBackToTheRawTextOnAnyMismatch) {
    struct Row {
        const char* name;
        QString format;
        QString (*run)(const QString&);
    };
    const Row rows[] = {
        {"%d %s with one path", "%d %s", [](const QString& f) { return SafeFormat(f, {"/web"}); }},
        {"missing argument", "%u directories with %u files", [](const QString& f) { return SafeFormat(f, {3u}); }},
        {"no arguments", "%s", [](const QString& f) { return SafeFormat(f, {}); }},
        {"number for %s", "\"%s\"", [](const QString& f) { return SafeFormat(f, {3u}); }},
        {"text for %u", "%u", [](const QString& f) { return SafeFormat(f, {"3"}); }},
        {"negative for %u", "%u", [](const QString& f) { return SafeFormat(f, {-1}); }},
        {"unknown specifier", "%x", [](const QString& f) { return SafeFormat(f, {3u}); }},
        {"precision", "%.2d", [](const QString& f) { return SafeFormat(f, {3}); }},
        {"lone percent at the end", "100%", [](const QString& f) { return SafeFormat(f, {3u}); }},
        {"percent and space", "50% off", [](const QString& f) { return SafeFormat(f, {"x"}); }},
        {"width without conversion", "%12", [](const QString& f) { return SafeFormat(f, {3u}); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.run(r.format), Error + r.format);
    }
}

TEST(SafeFormat, FallbackTextIsTranslated) {
    // canonicalPath() resolves the link and leaves out the file name, which gives the folder of
    // the running test program.
    const QString programDir = QFileInfo("/proc/self/exe").canonicalPath();
    {
        ScopedEnv language("LANGUAGE", "de");
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        ScopedEnv all("LC_ALL", "de_DE.UTF-8");
        // The language is chosen in this call, so the variables have to be set before it.
        InitTranslation(programDir);
        EXPECT_EQ(SafeFormat("%u", {"x"}), "Formatfehler: %u");
    }
    // The scope has put the old variables back; loading again keeps German texts out of the tests
    // that follow.
    InitTranslation(programDir);
}

// The break stands only between lines, so a single line gets none.
TEST(MessageLines, JoinsWithCrLf) {
    EXPECT_EQ(MessageLines({"Folder not found:", "/a/b"}), "Folder not found:\r\n/a/b");
    EXPECT_EQ(MessageLines({"one"}), "one");
}

} // namespace
