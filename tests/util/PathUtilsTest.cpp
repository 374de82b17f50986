/*
 * Drives the path functions with tables of inputs and expected texts, for Windows and native rules
 * side by side. The style is an argument, so the Windows rules are tested on any system. The pure
 * text functions need no files; the directory searches run against a fake predicate for Windows
 * paths and against a temporary tree for native ones. Each row is traced with its style and input,
 * so that a failure names its row.
 */
#include "util/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/Printers.h"

namespace {

constexpr PathStyle Win = PathStyle::Windows;
constexpr PathStyle Native = PathStyle::Native;

// What expected holds depends on the table: usually the result itself, but "1" or "0" for
// IsRootedPath, nullptr for the fallback in the Windows search, and a part appended to the
// temporary root in the search on a real tree.
struct Case {
    PathStyle style;
    const char* input;
    const char* expected;
};

std::string Show(const Case& c) {
    return std::string(c.style == Win ? "windows: " : "native: ") + c.input;
}

// The delimiter is added only where it is missing, and empty text stays empty instead of becoming
// a root. In native style a backslash is an ordinary character, so a\b still gets its slash.
TEST(PathUtils, DirectoryWithDelimiter) {
    const Case cases[] = {
        {Win, "", ""},
        {Win, R"(C:\web)", R"(C:\web\)"},
        {Win, R"(C:\web\)", R"(C:\web\)"},
        {Win, "C:", R"(C:\)"},
        {Native, "", ""},
        {Native, "/web", "/web/"},
        {Native, "/web/", "/web/"},
        {Native, "/", "/"},
        {Native, R"(a\b)", R"(a\b/)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c));
        EXPECT_EQ(DirectoryWithDelimiter(c.input, c.style), QString(c.expected));
    }
}

// A rooted name drops the directory. The extension is added only if the name itself has no dot, so
// prog.cfg keeps its own while the dot in my.dir does not count. It may come with or without its
// leading dot, and a lone dot adds nothing. In native style d:prog is a relative name and goes
// below /app.
TEST(PathUtils, CombineFileName) {
    struct Row {
        PathStyle style;
        const char *directory, *name, *extension, *expected;
    };
    const Row rows[] = {
        {Win, R"(C:\app\)", "prog", ".ini", R"(C:\app\prog.ini)"},
        {Win, R"(C:\app)", "prog", "ini", R"(C:\app\prog.ini)"},
        {Win, R"(C:\app\)", "prog.cfg", ".ini", R"(C:\app\prog.cfg)"},
        {Win, R"(C:\my.dir\)", "prog", "ini", R"(C:\my.dir\prog.ini)"},
        {Win, R"(C:\app\)", R"(D:\x\prog)", "ini", R"(D:\x\prog.ini)"},
        {Win, R"(C:\app\)", R"(\prog)", "ini", R"(\prog.ini)"},
        {Win, "", "prog", "ini", "prog.ini"},
        {Win, R"(C:\app\)", R"(sub\prog)", "", R"(C:\app\sub\prog)"},
        {Win, R"(C:\app\)", "", ".ini", R"(C:\app\.ini)"},
        {Win, R"(C:\app\)", "prog", ".", R"(C:\app\prog)"},
        {Native, "/app/", "prog", ".ini", "/app/prog.ini"},
        {Native, "/app", "prog", "ini", "/app/prog.ini"},
        {Native, "/app/", "prog.cfg", ".ini", "/app/prog.cfg"},
        {Native, "/my.dir/", "prog", "ini", "/my.dir/prog.ini"},
        {Native, "/app/", "/x/prog", "ini", "/x/prog.ini"},
        {Native, "/app/", "d:prog", "ini", "/app/d:prog.ini"},
        {Native, "", "prog", "ini", "prog.ini"},
        {Native, "/app/", "sub/prog", "", "/app/sub/prog"},
        {Native, "/app/", "", ".ini", "/app/.ini"},
        {Native, "/app/", "prog", ".", "/app/prog"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.style == Win ? "windows: " : "native: ") + r.directory + " | " + r.name + " | " +
                     r.extension);
        EXPECT_EQ(CombineFileName(r.directory, r.name, r.extension, r.style), QString(r.expected));
    }
}

TEST(PathUtils, ParentDirectory) {
    const Case cases[] = {
        {Win, R"(C:\dir\sub)", R"(C:\dir)"},
        {Win, R"(C:\dir\sub\)", R"(C:\dir)"},
        {Win, R"(C:\dir)", "C:"},
        {Win, R"(C:\)", "C:"},
        {Win, "C:", "C:"},
        {Win, R"(\\server\share)", R"(\\server)"},
        {Win, R"(\\server)", R"(\)"},
        {Win, R"(\dir)", R"(\dir)"},
        {Win, "dir", "dir"},
        {Win, R"(\)", ""},
        {Win, "", ""},
        {Native, "/dir/sub", "/dir"},
        {Native, "/dir/sub/", "/dir"},
        {Native, "/dir", "/"},
        {Native, "/dir/", "/"},
        {Native, "/", "/"},
        {Native, "dir/sub", "dir"},
        {Native, "dir", "dir"},
        {Native, "", ""},
        {Native, R"(C:\dir)", R"(C:\dir)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c));
        EXPECT_EQ(ParentDirectory(c.input, c.style), QString(c.expected));
    }
}

// Under Windows rules a drive prefix is enough, so C:x is rooted even without a backslash; in
// native style only a leading slash counts.
TEST(PathUtils, IsRootedPath) {
    const Case cases[] = {
        {Win, R"(C:\x)", "1"}, {Win, R"(\x)", "1"},    {Win, R"(\\srv\x)", "1"}, {Win, "C:x", "1"},
        {Win, "x", "0"},       {Win, R"(x\y)", "0"},   {Win, "", "0"},           {Native, "/x", "1"},
        {Native, "/", "1"},    {Native, "x", "0"},     {Native, "x/y", "0"},     {Native, "", "0"},
        {Native, "C:x", "0"},  {Native, R"(\x)", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c));
        EXPECT_EQ(IsRootedPath(c.input, c.style), c.expected[0] == '1');
    }
}

// A network path needs two leading backslashes and Windows style, so //srv/x is none in native
// style. A Windows drive root is exactly letter, colon and backslash: C: and C:/ both fail. The
// native one is a single slash, and // is not taken for it.
TEST(PathUtils, NetworkPathsAndDriveRoots) {
    struct Row {
        PathStyle style;
        const char* path;
        bool network;
        bool driveRoot;
    };
    const Row rows[] = {
        {Win, R"(\\srv\share)", true, false}, {Win, R"(\\)", true, false},       {Win, R"(\x)", false, false},
        {Win, R"(C:\)", false, true},         {Win, R"(c:\)", false, true},      {Win, "C:", false, false},
        {Win, R"(C:\x)", false, false},       {Win, "C:/", false, false},        {Win, "", false, false},
        {Native, "/", false, true},           {Native, "//srv/x", false, false}, {Native, R"(\\srv)", false, false},
        {Native, "/x", false, false},         {Native, "//", false, false},      {Native, R"(C:\)", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.style == Win ? "Windows " : "native ") + r.path);
        EXPECT_EQ(IsNetworkPath(r.path, r.style), r.network);
        EXPECT_EQ(IsDriveRoot(r.path, r.style), r.driveRoot);
    }
}

TEST(PathUtils, DirectoryExistsFollowsLinksAndNeverTakesTheEmptyText) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath("dir"));
    ASSERT_TRUE(QFile::link(tmp.filePath("dir"), tmp.filePath("linked")));
    QFile file(tmp.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString oldCurrent = QDir::currentPath();
    // Inside the temporary folder the relative "dir" can be found, and empty text read as the
    // current directory would wrongly count as existing.
    QDir::setCurrent(tmp.path());
    EXPECT_TRUE(DirectoryExists(tmp.filePath("dir")));
    EXPECT_TRUE(DirectoryExists(tmp.filePath("linked")));
    EXPECT_TRUE(DirectoryExists("dir"));
    EXPECT_FALSE(DirectoryExists(tmp.filePath("file")));
    EXPECT_FALSE(DirectoryExists(tmp.filePath("missing")));
    EXPECT_FALSE(DirectoryExists("")); // not the current directory
    // The working directory is left before tmp goes out of scope and removes the folder.
    QDir::setCurrent(oldCurrent);
}

// C:\Users\me exists with nothing below it; drive C is present, drive Q is missing.
bool FakeWindowsDirectoryExists(const QString& path) {
    // The keys are upper case because the query is converted before the lookup, which imitates a
    // file system that ignores case. Folders are listed with and without the closing backslash,
    // since the search may ask for either form.
    static const QSet<QString> existing = {R"(C:)",          R"(C:\)",          R"(C:\USERS)",
                                           R"(C:\USERS\ME)", R"(C:\USERS\ME\)", R"(C:\USERS\)"};
    return existing.contains(path.toUpper());
}

TEST(PathUtils, NearestExistingDirectoryWindows) {
    const QString fallback = R"(C:\Users\me\Documents\)";
    const Case cases[] = {
        {Win, R"(C:\Users\me\web\site)", R"(C:\Users\me)"},
        {Win, R"(C:\Users\me\)", R"(C:\Users\me\)"},
        {Win, R"(c:\users\ME\web\)", R"(c:\users\ME)"},
        {Win, R"(C:\nosuchdir)", "C:"},
        {Win, R"(Q:\x)", nullptr},
        {Win, R"(web\site)", nullptr},
        {Win, "", nullptr},
        {Win, R"(\\srv\missing)", nullptr},
        {Win, R"(\nosuchdir)", nullptr},
        {Win, "C:nosuchdir", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c));
        // nullptr stands for the fallback here, as an empty expected text would demand an empty
        // result.
        const QString expected = c.expected ? QString(c.expected) : fallback;
        EXPECT_EQ(NearestExistingDirectory(c.input, fallback, Win, FakeWindowsDirectoryExists), expected);
    }
}

// Both input and expected are appended to the temporary root, so an empty expected text means the
// root itself. A dangling link and a plain file are no directories and are climbed past, while a
// link to a folder stays in the result unresolved.
TEST(PathUtils, NearestExistingDirectoryOnRealTree) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    ASSERT_TRUE(QDir(root).mkpath("site/css"));
    ASSERT_TRUE(QFile::link(root + "/site", root + "/linked"));
    ASSERT_TRUE(QFile::link(root + "/gone", root + "/dangling"));
    QFile plain(root + "/file.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const QString fallback = "/fallback/";
    const Case cases[] = {
        {Native, "/site/css/new/deeper", "/site/css"},
        {Native, "/site/css/", "/site/css/"},
        {Native, "/linked/css/new", "/linked/css"},
        {Native, "/linked", "/linked"},
        {Native, "/dangling/x", ""},
        {Native, "/file.txt/x", ""},
        {Native, "/nothing/here", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c));
        EXPECT_EQ(NearestExistingDirectory(root + c.input, fallback), root + c.expected);
    }
    // The file system root is the last ancestor that can match. The relative path below gets the
    // fallback instead of being searched for from the current directory.
    EXPECT_EQ(NearestExistingDirectory("/surely-no-such-dir-here/sub", fallback), "/");
    EXPECT_EQ(NearestExistingDirectory("site/css", fallback), fallback);
    EXPECT_EQ(NearestExistingDirectory("", fallback), fallback);
}

// With nothing existing the climb reaches a path that is its own parent, / or C:, and has to end
// there instead of looping.
TEST(PathUtils, NearestExistingDirectoryEndsInFallbackWhenNothingExists) {
    const auto nothing = [](const QString&) { return false; };
    EXPECT_EQ(NearestExistingDirectory("/a/b", "fb", Native, nothing), "fb");
    EXPECT_EQ(NearestExistingDirectory(R"(C:\a\b)", "fb", Win, nothing), "fb");
}

// The excluded characters are refused only at the start: with "~", ~tmp fails but a~b passes. Of
// the names with dots just . and .. themselves are refused, and an empty name counts as valid.
TEST(PathUtils, IsValidEntryName) {
    struct Row {
        const char *name, *excluded;
        bool valid;
    };
    const Row rows[] = {
        {".", "", false},   {"..", "", false}, {"..x", "", true}, {".git", "", true}, {"~tmp", "~", false},
        {"a~b", "~", true}, {".", "~", false}, {"x", "", true},   {"", "~", true},    {"#x", "~#", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " / " + r.excluded);
        EXPECT_EQ(IsValidEntryName(r.name, r.excluded), r.valid);
    }
}

} // namespace
