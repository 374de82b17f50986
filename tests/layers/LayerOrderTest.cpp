// The layers of src/ and the includes between them, and the map of the tree in CONTRIBUTING.md.
// A unit includes the headers of its own layer and of the layers below it; it includes a header of
// a layer above only where UpwardIncludes names the pair. CONTRIBUTING.md states the same order and
// exceptions, and names every folder of src/ and tests/ in its folder table.
#include "support/Printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The folders of src/, from the bottom up.
const QStringList Layers = {
    QStringLiteral("i18n"),      QStringLiteral("util"),    QStringLiteral("ini"),     QStringLiteral("html"),
    QStringLiteral("resources"), QStringLiteral("widgets"), QStringLiteral("dialogs"), QStringLiteral("main"),
    QStringLiteral("site"),      QStringLiteral("cli"),     QStringLiteral("app"),
};

// The includes that go up the order, each from one unit to one unit (a unit is its path below src/
// without the file's suffix: its header and its source file).
struct UpwardPair {
    QString unit;
    QString included;
};
const UpwardPair UpwardIncludes[] = {
    // The main window runs the start-up while it is created, as the program's design has it.
    {QStringLiteral("main/HauptForm"), QStringLiteral("app/InitProg")},
    // "zandrel --version" reads the version record of the program file.
    {QStringLiteral("cli/CommandLine"), QStringLiteral("app/VersionInfo")},
};

QString Arrow(const UpwardPair& upward) {
    return upward.unit + QStringLiteral(" -> ") + upward.included;
}

// The layer of a path below src/: its first folder; empty for a path without one.
QString LayerOf(const QString& path) {
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// "main/HauptForm.cpp" -> "main/HauptForm".
QString UnitOf(const QString& path) {
    const qsizetype dot = path.indexOf(QLatin1Char('.'), path.lastIndexOf(QLatin1Char('/')) + 1);
    return dot < 0 ? path : path.left(dot);
}

bool IsUpwardException(const QString& unit, const QString& included) {
    for (const UpwardPair& upward : UpwardIncludes)
        if (upward.unit == unit && upward.included == included)
            return true;
    return false;
}

struct IncludeFindings {
    std::vector<std::string> faults; // "<file>:<line>: <what is wrong>", in file and line order
    QSet<QString> exceptionsTaken;   // Arrow() of each exception that an include needs
};

// Reads every `#include "..."` of the C++ files below root/dir (dir is the src/ folder of a tree)
// and judges it by the layer order.
IncludeFindings ScanIncludes(const QString& root, const QString& dir) {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]*)")re"));
    IncludeFindings scan;
    const QDir base(QDir(root).filePath(dir));
    QStringList files;
    for (QDirIterator it(base.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        files << base.relativeFilePath(it.next());
    files.sort();
    const auto fault = [&scan](const QString& text) { scan.faults.push_back(text.toStdString()); };
    for (const QString& file : files) {
        const QString shown = dir + QLatin1Char('/') + file;
        const QString layer = LayerOf(file);
        const qsizetype rank = Layers.indexOf(layer);
        if (rank < 0) {
            fault(shown + QStringLiteral(": its folder has no place in the layer order"));
            continue;
        }
        QFile source(base.filePath(file));
        if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
            fault(shown + QStringLiteral(": cannot be read"));
            continue;
        }
        QTextStream in(&source);
        for (int line = 1; !in.atEnd(); ++line) {
            const QRegularExpressionMatch match = include.match(in.readLine());
            if (!match.hasMatch())
                continue;
            const QString included = match.captured(1);
            const QString where = shown + QLatin1Char(':') + QString::number(line) + QStringLiteral(": \"") + included +
                                  QStringLiteral("\" ");
            const qsizetype includedRank = Layers.indexOf(LayerOf(included));
            if (includedRank < 0) {
                fault(where + QStringLiteral("is not in a layer (write it from src/, as \"util/Errors.h\")"));
            } else if (includedRank > rank) {
                const UpwardPair upward{UnitOf(file), UnitOf(included)};
                if (IsUpwardException(upward.unit, upward.included))
                    scan.exceptionsTaken.insert(Arrow(upward));
                else
                    fault(where + QStringLiteral("is in %1/, above %2/").arg(LayerOf(included), layer));
            }
        }
    }
    return scan;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// The fixture's tree holds one of each kind of include: each fault is found, with its file and
// line, and nothing else is.
TEST(IncludeScan, FindsEachUpwardIncludeWithItsFileAndLine) {
    const IncludeFindings scan =
        ScanIncludes(QStringLiteral(ZANDREL_LAYERS_TEST_DIR "/fixtures"), QStringLiteral("src"));
    const std::vector<std::string> expected = {
        "src/gadgets/Gadget.h: its folder has no place in the layer order",
        // An exception is for the unit it names, not for its layer.
        "src/main/Coder.h:3: \"app/InitProg.h\" is in app/, above main/",
        // ... and for the header it names, not for its layer.
        "src/main/HauptForm.cpp:4: \"app/ZandrelApplication.h\" is in app/, above main/",
        "src/util/Upward.cpp:3: \"dialogs/MsgDialogs.h\" is in dialogs/, above util/",
        "src/widgets/Local.cpp:1: \"Local.h\" is not in a layer (write it from src/, as \"util/Errors.h\")",
        "src/widgets/Local.cpp:3: \"../util/PathUtils.h\" is not in a layer (write it from src/, as "
        "\"util/Errors.h\")",
    };
    EXPECT_EQ(scan.faults, expected) << "found:" << Lines(scan.faults);
    EXPECT_EQ(scan.exceptionsTaken, QSet<QString>{QStringLiteral("main/HauptForm -> app/InitProg")});
}

TEST(LayerOrder, EveryFolderOfSrcIsOneLayer) {
    QStringList folders = QDir(QStringLiteral(ZANDREL_SOURCE_DIR "/src")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList layers = Layers;
    folders.sort();
    layers.sort();
    EXPECT_EQ(folders, layers) << "the folders of src/: " << folders.join(QLatin1Char(' ')).toStdString();
}

TEST(LayerOrder, NoIncludeGoesUpButTheNamedOnes) {
    const IncludeFindings scan = ScanIncludes(QStringLiteral(ZANDREL_SOURCE_DIR), QStringLiteral("src"));
    EXPECT_TRUE(scan.faults.empty()) << "includes against the layer order ("
                                     << Layers.join(QLatin1Char(' ')).toStdString()
                                     << ", from the bottom):" << Lines(scan.faults);
    // An exception that no include needs any more leaves the table, and CONTRIBUTING.md, too.
    for (const UpwardPair& upward : UpwardIncludes)
        EXPECT_TRUE(scan.exceptionsTaken.contains(Arrow(upward)))
            << "no include needs the exception " << Arrow(upward).toStdString();
}

QString Contributing() {
    QFile file(QStringLiteral(ZANDREL_SOURCE_DIR "/CONTRIBUTING.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The folders `src/NAME/` and `tests/NAME/` that the first cells of CONTRIBUTING.md's tables name.
QSet<QString> FoldersOfTheTable(const QString& text) {
    static const QRegularExpression folder(QStringLiteral("`((?:src|tests)/[^/`]+/)`"));
    QSet<QString> named;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('|')))
            continue;
        const QString cell = line.section(QLatin1Char('|'), 1, 1);
        for (auto it = folder.globalMatch(cell); it.hasNext();)
            named.insert(it.next().captured(1));
    }
    return named;
}

TEST(ContributingMap, NamesEveryFolderOfSrcAndTestsAndNoOther) {
    QSet<QString> folders;
    for (const QString& top : {QStringLiteral("src"), QStringLiteral("tests")}) {
        const QDir dir(QStringLiteral(ZANDREL_SOURCE_DIR) + QLatin1Char('/') + top);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            folders.insert(top + QLatin1Char('/') + name + QLatin1Char('/'));
    }
    ASSERT_FALSE(folders.isEmpty());
    const QSet<QString> named = FoldersOfTheTable(Contributing());
    QStringList missing = (folders - named).values(), gone = (named - folders).values();
    missing.sort();
    gone.sort();
    EXPECT_TRUE(missing.isEmpty()) << "folders without a row in CONTRIBUTING.md's table: "
                                   << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "CONTRIBUTING.md's table names folders that are not there: "
                                << gone.join(QLatin1Char(' ')).toStdString();
}

TEST(ContributingMap, StatesTheLayerOrderAndItsExceptions) {
    const QString text = Contributing().simplified(); // as written, whatever the line breaks
    QStringList shown;
    for (const QString& layer : Layers)
        shown << QLatin1Char('`') + layer + QStringLiteral("/`");
    const QString order = shown.join(QStringLiteral(" < "));
    EXPECT_TRUE(text.contains(order)) << "CONTRIBUTING.md does not state the order " << order.toStdString();
    for (const UpwardPair& upward : UpwardIncludes) {
        const QString stated =
            QLatin1Char('`') + upward.unit + QStringLiteral("` → `") + upward.included + QLatin1Char('`');
        EXPECT_TRUE(text.contains(stated)) << "CONTRIBUTING.md does not name the exception " << stated.toStdString();
    }
}

} // namespace
