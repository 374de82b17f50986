/*
 * Builds a small website on disk for tests and reads a folder back for comparison. Page functions
 * describe content together with the links and addresses in it, and two lists group those pages by
 * the handling expected of them. BuildSite writes both groups, then sets file modes and symbolic
 * links, which need the files and folders to exist first. TreeSnapshot turns a folder into a
 * sorted list, so that its states at two moments can be compared.
 */
#include "SiteFixture.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SitePage HomePage() {
    SitePage page;
    page.name = QStringLiteral("index.html");
    // The links differ in how they are written: double quotes, single quotes with upper case and
    // an entity, no quotes, and an address repeated in a title. They must be set before the page
    // bytes, which are put together from them.
    page.links = {"<a href=\"mailto:anna@example.org\">Write to Anna</a>",
                  "<A HREF='mailto:bert@example.net?subject=Hello%20there&amp;body=Hi' CLASS=contact>Bert</A>",
                  "<a class=x href=mailto:carla@example.com>carla@example.com</a>",
                  "<a title=\"Mail dora@example.org\" href=\"mailto:dora@example.org\">Dora <em>D.</em></a>"};
    page.linkAddresses = {"anna@example.org", "bert@example.net", "carla@example.com", "dora@example.org"};
    // These stand in a comment and in a script's string, where an HTML parser sees no link.
    page.keptAddresses = {"old.comment@example.com", "in.script@example.com"};
    page.bytes = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n  <title>Home</title>\n"
                 "  <link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n"
                 "<p id=\"p1\">" +
                 page.links[0] +
                 "</p>\n"
                 "<p id=\"p2\">" +
                 page.links[1] +
                 "</p>\n"
                 "<!-- <a href=\"mailto:old.comment@example.com\">old</a> -->\n"
                 "<p id=\"p3\">Mail: " +
                 page.links[2] +
                 ".</p>\n"
                 "<script>var s = '<a href=\"mailto:in.script@example.com\">x</a>';</script>\n"
                 "<p id=\"p4\">" +
                 page.links[3] +
                 "</p>\n"
                 "</body>\n</html>\n";
    return page;
}

// HTML 4 as written around 2000: upper case, Windows-1252 and CR LF.
SitePage LegacyPage() {
    SitePage page;
    page.name = QStringLiteral("old/legacy.htm");
    // In Windows-1252 \xE9 is é, \xC9 is É and \x80 is the euro sign. A hex escape swallows hex
    // digits that follow it, so a letter from a to f directly after one needs a split literal. The
    // second link has an image and no text.
    page.links = {"<A HREF=\"mailto:emile@example.fr\">Caf\xE9 \xC9mile \x80</A>",
                  "<A HREF=\"mailto:info@example.fr\"><IMG SRC=\"mail.gif\" ALT=\"Mail\" WIDTH=20 HEIGHT=15></A>"};
    page.linkAddresses = {"emile@example.fr", "info@example.fr"};
    page.bytes = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                 "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n<HTML>\r\n<HEAD>\r\n"
                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
                 "<TITLE>Caf\xE9</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n"
                 "<P>Le " +
                 page.links[0] +
                 "</P>\r\n"
                 "<P>" +
                 page.links[1] +
                 "</P>\r\n"
                 "</BODY>\r\n</HTML>\r\n";
    return page;
}

SitePage PostPage() {
    SitePage page;
    // The folder depth matters: BuildSite places a link beside this page that climbs two levels to
    // the home page.
    page.name = QStringLiteral("blog/2024/post.html");
    page.links = {"<a href=\"mailto:fred@example.com?cc=gina@example.com\"><b>Fred</b> at work</a>"};
    // One link with two addresses, as the cc header holds the second, so this list does not run
    // parallel to the links.
    page.linkAddresses = {"fred@example.com", "gina@example.com"};
    page.bytes = "<!doctype html>\n<html><head><meta charset=utf-8><title>Post</title></head>\n<body>\n"
                 "<article><h1>News</h1><p>Ask " +
                 page.links[0] +
                 " about it.</p></article>\n"
                 "</body></html>\n";
    return page;
}

SitePage XhtmlPage() {
    SitePage page;
    page.name = QStringLiteral("page.xhtml");
    // Lets tests treat the page apart; the browser test skips it for the script form.
    page.xhtml = true;
    page.links = {"<a href=\"mailto:hugo@example.org\">Hugo</a>"};
    page.linkAddresses = {"hugo@example.org"};
    page.bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                 "<head><title>X</title></head>\n<body><p>" +
                 page.links[0] + "</p></body>\n</html>\n";
    return page;
}

SitePage ReadOnlyPage() {
    SitePage page;
    // BuildSite sets the mode of this file by name, so both places must change together. The links
    // and address lists stay empty.
    page.name = QStringLiteral("readonly.html");
    page.bytes = "<!DOCTYPE html><html><head><title>R</title></head>"
                 "<body><a href=\"mailto:ida@example.org\" title=\"ida@example.org\">Ida</a></body></html>\n";
    return page;
}

SitePage Utf16Page() {
    SitePage page;
    page.name = QStringLiteral("utf16.html");
    const QString text = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-16\"><title>U</title></head>"
                                        "<body><a href=\"mailto:jan@example.org\">Jan</a></body></html>\n");
    // The byte order mark FF FE comes first, then two bytes for each UTF-16 unit: "a" is 61 00.
    // Because of such zero bytes the lengths are given explicitly. utf16() returns the machine's
    // own byte order, which agrees with the mark on a little-endian machine.
    page.bytes = QByteArray("\xFF\xFE", 2) +
                 QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); // little-endian
    return page;
}

// Success gives an empty string, so results can be appended and the sum stays empty unless a step
// failed.
QString Check(bool ok, const QString& what) {
    return ok ? QString() : what;
}

} // namespace

std::vector<SitePage> HandledSitePages() {
    return {HomePage(), LegacyPage(), PostPage(), XhtmlPage()};
}

std::vector<SitePage> LeftSitePages() {
    return {ReadOnlyPage(), Utf16Page()};
}

// Returns an empty string on success and otherwise what went wrong. A write error ends the work at
// once, while failures in the later steps are collected. The outside folder should be an absolute
// path, since a relative link target would be resolved from the site folder.
QString BuildSite(const QString& siteDir, const QString& elsewhereDir) {
    try {
        for (const SitePage& page : HandledSitePages())
            WriteFileBytes(siteDir + '/' + page.name, page.bytes);
        for (const SitePage& page : LeftSitePages())
            WriteFileBytes(siteDir + '/' + page.name, page.bytes);
        WriteFileBytes(siteDir + "/style.css", "p { color: navy }\n");
        WriteFileBytes(elsewhereDir + "/ext.html", "<a href=\"mailto:kai@example.org\">Kai</a>\n");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    }
    const QByteArray site = QFile::encodeName(siteDir);
    QString failed = Check(::chmod(site + "/readonly.html", 0444) == 0, "chmod");
    // Differs from the mode of the read-only page, and TreeSnapshot records permissions, so a
    // rewritten file that lost its mode shows up in a comparison.
    failed += Check(::chmod(site + "/index.html", 0640) == 0, "chmod");
    // symlink fails when the name is taken, so a second build into the same folder reports an
    // error here.
    failed += Check(::symlink(QFile::encodeName(elsewhereDir + "/ext.html").constData(), site + "/outside.html") == 0,
                    "symlink out");
    // The target is resolved from the link's own folder: from blog/2024 two levels up is the
    // site's root.
    failed += Check(::symlink("../../index.html", site + "/blog/2024/home.html") == 0, "symlink in");
    return failed;
}

std::vector<std::pair<QString, QByteArray>> TreeSnapshot(const QString& dir) {
    std::vector<std::pair<QString, QByteArray>> files;
    // Hidden and system entries are included so that leftover dot files and dangling links appear
    // too. Linked folders are not entered.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Cuts off the folder, leaving a name such as "/index.html". This expects dir without a
        // trailing slash.
        const QString name = info.filePath().mid(dir.size());
        // Tested before isFile, which follows a link and would record the target's content
        // instead. Qt gives the target as an absolute path, so snapshots of two different folders
        // differ at a relative link. Folders match neither branch and are not listed.
        if (info.isSymLink())
            files.emplace_back(name, "-> " + QFile::encodeName(info.symLinkTarget()));
        else if (info.isFile())
            files.emplace_back(name + QStringLiteral(" %1").arg(int(info.permissions()), 0, 16),
                               ReadFileBytes(info.filePath()));
    }
    // Directory order is not defined, so the list is sorted to make equal trees compare equal.
    std::sort(files.begin(), files.end());
    return files;
}
