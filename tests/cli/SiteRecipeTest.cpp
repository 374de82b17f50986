// The recipes of the manual's "Site generators", each run as written on a small site in its
// generator's output layout: the generators are stand-ins on PATH that write the site's pages (the
// one for Eleventy runs the manual's eleventy.config.js on them, as Eleventy does), and "zandrel"
// is the real program from the build tree.
#include "support/HarvesterCheck.h"
#include "support/ProcessRunner.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// The code blocks of each recipe, by its heading: the lines indented by six spaces (or a Makefile's
// tab), without the indentation, the empty lines within them kept.
std::map<QString, QStringList> ManualRecipes() {
    const QStringList lines = QString::fromUtf8(ReadFileBytes(QStringLiteral(ZANDREL_MANUAL_TEXT))).split('\n');
    std::map<QString, QStringList> recipes;
    QString heading;
    QStringList block;
    const auto endBlock = [&] {
        while (!block.isEmpty() && block.first().isEmpty())
            block.removeFirst();
        while (!block.isEmpty() && block.last().isEmpty())
            block.removeLast();
        if (!block.isEmpty())
            recipes[heading] += block.join('\n') + '\n';
        block.clear();
    };
    bool inSection = false;
    for (const QString& line : lines) {
        if (line == QLatin1String("Site generators")) {
            inSection = true;
            continue;
        }
        if (!inSection || line.startsWith(QLatin1Char('-')))
            continue;
        if (line.startsWith(QLatin1String("      ")) || line.startsWith(QLatin1Char('\t')))
            block += line.startsWith(QLatin1Char('\t')) ? line : line.mid(6);
        else if (line.isEmpty())
            block += QString();
        else {
            endBlock();
            if (!line.startsWith(QLatin1Char(' ')))
                heading = line;
        }
    }
    endBlock();
    return recipes;
}

// The pages of the small site; one holds no link, and a feed is not a page.
const std::map<QString, QByteArray> SitePages = {
    {"index.html", "<!DOCTYPE html><html><head><title>Home</title></head><body>"
                   "<a href=\"mailto:jo@example.org\">Write to Jo</a></body></html>\n"},
    {"contact/index.html", "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Contact</title>"
                           "</head>\n<body><p><a href=\"mailto:team@example.org?subject=Hello\">the team</a></p>"
                           "</body></html>\n"},
    {"blog/2024/first.html", "<html><head></head><body><a href='mailto:an@example.org'>An</a></body></html>"},
    {"about.html", "<html><head></head><body><p>No links.</p></body></html>"},
    // Larger than what a pipe's reader takes in by default.
    {"big.html", "<html><head></head><body><a href=\"mailto:big@example.org\">Big</a><p>" + QByteArray(3 << 20, 'x') +
                     "</p></body></html>"},
    {"feed.xml", "<feed><author>site</author></feed>"},
};

// Runs the pages of $PAGES through the transforms of ./eleventy.config.js into _site/, as
// Eleventy does.
const char* const EleventyStandIn = R"(
const fs = require('fs'), path = require('path');
const transforms = [];
require(path.resolve('eleventy.config.js'))({addTransform: (name, transform) => transforms.push(transform)});
function files(dir) {
  return fs.readdirSync(dir, {withFileTypes: true}).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? files(full) : [full];
  });
}
for (const file of files(process.env.PAGES)) {
  const relative = path.relative(process.env.PAGES, file);
  const page = {inputPath: relative, outputPath: path.join('_site', relative)};
  let content = fs.readFileSync(file, 'utf8');
  for (const transform of transforms) content = transform.call({page}, content);
  fs.mkdirSync(path.dirname(page.outputPath), {recursive: true});
  fs.writeFileSync(page.outputPath, content);
}
)";

// The generators' stand-ins: each writes the pages into its output folder.
const std::map<QString, QString> StandIns = {
    {"hugo", "mkdir -p public && cp -R \"$PAGES\"/. public/"},
    {"jekyll", "[ \"$1\" = build ] && mkdir -p _site && cp -R \"$PAGES\"/. _site/"},
    {"sphinx-build", "for out; do :; done; mkdir -p \"$out\" && cp -R \"$PAGES\"/. \"$out\"/"},
    {"mkdocs", "[ \"$1\" = build ] && mkdir -p site && cp -R \"$PAGES\"/. site/"},
    {"npx", "[ \"$1\" = @11ty/eleventy ] || exit 9\n"
            "if [ -f eleventy.config.js ]; then exec node \"$ELEVENTY\"; fi\n"
            "mkdir -p _site && cp -R \"$PAGES\"/. _site/"},
    {"pandoc", "cat \"$PAGES/index.html\""},
};

class SiteRecipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FHome.isValid() && FWork.isValid() && FTools.isValid());
        for (const auto& [name, body] : StandIns)
            WriteTool(name, QStringLiteral("#!/bin/sh\n") + body + '\n');
        ASSERT_TRUE(QFile::link(QStringLiteral(ZANDREL_PROGRAM_FILE), FTools.filePath(QStringLiteral("zandrel"))));
        WriteFileBytes(FTools.filePath(QStringLiteral("eleventy.js")), EleventyStandIn);
        for (const auto& [name, bytes] : SitePages) {
            QDir().mkpath(QFileInfo(FTools.filePath("pages/" + name)).path());
            WriteFileBytes(FTools.filePath("pages/" + name), bytes);
        }
    }
    void TearDown() override { EXPECT_EQ(FilesBelow(FHome.path()), QStringList()); }

    TCommandRun Shell(const QString& commands) const {
        QProcessEnvironment environment = HeadlessEnvironment(FHome.path());
        environment.insert(QStringLiteral("PATH"), FTools.path() + ':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("PAGES"), FTools.filePath(QStringLiteral("pages")));
        environment.insert(QStringLiteral("ELEVENTY"), FTools.filePath(QStringLiteral("eleventy.js")));
        return RunProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-ec"), commands}, environment, FWork.path());
    }
    // Runs the recipe's blocks in order: a program text is written to the file its first line names,
    // a Makefile to Makefile (and run with make), and each other block through the shell.
    void RunRecipe(const QStringList& blocks) const {
        for (const QString& block : blocks) {
            SCOPED_TRACE(block.toStdString());
            if (block.startsWith(QLatin1String("// "))) {
                WriteFileBytes(workPath(block.section('\n', 0, 0).mid(3)), block.toUtf8());
                continue;
            }
            const bool makefile = block.contains(QLatin1String(".PHONY"));
            if (makefile)
                WriteFileBytes(workPath(QStringLiteral("Makefile")), block.toUtf8());
            const TCommandRun run = Shell(makefile ? QStringLiteral("make site") : block);
            ASSERT_EQ(run.exitCode, 0) << run.said();
        }
    }
    QString workPath(const QString& name) const { return FWork.filePath(name); }

private:
    void WriteTool(const QString& name, const QString& text) const {
        const QString path = FTools.filePath(name);
        WriteFileBytes(path, text.toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir FHome;
    QTemporaryDir FWork;
    QTemporaryDir FTools;
};

// Each page of the output holds no readable address, and each of its script tags loads a decoder
// that is there: by a path from the output's root, or relative to the page.
void ExpectProtectedSite(const QString& root) {
    int pages = 0;
    for (const auto& [name, bytes] : SitePages) {
        if (!name.endsWith(QLatin1String(".html")))
            continue;
        SCOPED_TRACE(name.toStdString());
        const QString page = root + '/' + name;
        const QByteArray source = ReadFileBytes(page);
        EXPECT_EQ(HarvestAddresses(source), QStringList()) << source.toStdString();
        EXPECT_EQ(source.contains("data-zandrel"), bytes.contains("mailto:")) << source.toStdString();
        static const QRegularExpression tag(QStringLiteral("<script src=\"([^\"]+)\""));
        for (const QRegularExpressionMatch& match : tag.globalMatch(QString::fromUtf8(source))) {
            const QString src = match.captured(1);
            const QString decoder = src.startsWith('/') ? root + src : QFileInfo(page).path() + '/' + src;
            EXPECT_GT(QFileInfo(decoder).size(), 0) << decoder.toStdString();
        }
        ++pages;
    }
    EXPECT_EQ(pages, 5);
}

TEST_F(SiteRecipeTest, EachGeneratorsRecipeProtectsItsOutput) {
    const std::map<QString, QStringList> recipes = ManualRecipes();
    const struct {
        const char* heading;
        const char* output;
    } generators[] = {
        {"Hugo (output in public/)", "public"},
        {"Jekyll (output in _site/)", "_site"},
        {"Sphinx (output in _build/html/)", "_build/html"},
        {"MkDocs (output in site/)", "site"},
        {"Eleventy (output in _site/)", "_site"},
    };
    for (const auto& g : generators) {
        SCOPED_TRACE(g.heading);
        ASSERT_EQ(recipes.count(g.heading), 1u);
        ASSERT_TRUE(QDir(workPath(QString())).removeRecursively() && QDir().mkpath(workPath(QString())));
        RunRecipe(recipes.at(g.heading));
        ExpectProtectedSite(workPath(g.output));
    }
}

TEST_F(SiteRecipeTest, TheEleventyTransformPipesEachPageThroughProtect) {
    const std::map<QString, QStringList> recipes = ManualRecipes();
    const auto recipe = recipes.find(QStringLiteral("Eleventy, each page as it is written"));
    ASSERT_NE(recipe, recipes.end());
    RunRecipe(recipe->second);
    ExpectProtectedSite(workPath(QStringLiteral("_site")));
    EXPECT_TRUE(ReadFileBytes(workPath(QStringLiteral("_site/contact/index.html")))
                    .contains("<script src=\"/js/zandrel.js\" defer=\"defer\"></script>"));
    EXPECT_EQ(ReadFileBytes(workPath(QStringLiteral("_site/feed.xml"))), SitePages.at("feed.xml"));
    // The same pipe after pandoc.
    const QByteArray notes = ReadFileBytes(workPath(QStringLiteral("notes.html")));
    EXPECT_EQ(HarvestAddresses(notes), QStringList()) << notes.toStdString();
    EXPECT_TRUE(notes.contains("<script src=\"/js/zandrel.js\" defer=\"defer\"></script>")) << notes.toStdString();
}

TEST_F(SiteRecipeTest, TheMakefileRecipeRunsWithMake) {
    if (QStandardPaths::findExecutable(QStringLiteral("make")).isEmpty())
        GTEST_SKIP() << "make is not installed";
    const std::map<QString, QStringList> recipes = ManualRecipes();
    const auto recipe = recipes.find(QStringLiteral("A Makefile (commands begin with a tab)"));
    ASSERT_NE(recipe, recipes.end());
    RunRecipe(recipe->second);
    ExpectProtectedSite(workPath(QStringLiteral("public")));
}

// The CI step passes on the protected output, and fails once a page shows an address that protect
// cannot code (in a comment).
TEST_F(SiteRecipeTest, TheCiStepPassesOnAProtectedSiteAndFailsOnAReadableAddress) {
    const std::map<QString, QStringList> recipes = ManualRecipes();
    const auto recipe = recipes.find(QStringLiteral("A CI step that fails on a readable address"));
    ASSERT_NE(recipe, recipes.end());
    RunRecipe(recipe->second);
    ExpectProtectedSite(workPath(QStringLiteral("public")));
    WriteFileBytes(workPath(QStringLiteral("public/left.html")), "<p>Hi</p><!-- mail jo@example.org -->\n");
    const TCommandRun protect = Shell(recipe->second.join('\n'));
    EXPECT_EQ(protect.exitCode, 1) << protect.said(); // protect reports the address it left, and stops the step
    const TCommandRun failed = Shell(QStringLiteral("zandrel check public/"));
    EXPECT_EQ(failed.exitCode, 1) << failed.said();
    EXPECT_TRUE(failed.outText().contains(QStringLiteral("public/left.html:1: jo@example.org (comment)")))
        << failed.said();
}

// The manual page gives the same commands.
TEST_F(SiteRecipeTest, TheManualPageGivesEachCommandOfTheRecipes) {
    const QString manualPage = QString::fromUtf8(ReadFileBytes(QStringLiteral(ZANDREL_MANUAL_PAGE)))
                                   .replace(QLatin1String("\\-"), QLatin1String("-"))
                                   .replace(QLatin1String("\\&"), QString())
                                   .replace(QLatin1String("\\e"), QLatin1String("\\"));
    const QStringList manLines = manualPage.split('\n');
    for (const auto& [heading, blocks] : ManualRecipes())
        for (const QString& block : blocks) {
            if (block.startsWith(QLatin1String("// ")))
                continue;
            for (const QString& line : block.split('\n', Qt::SkipEmptyParts))
                EXPECT_TRUE(manLines.contains(line)) << heading.toStdString() << ": " << line.toStdString();
        }
}

} // namespace
