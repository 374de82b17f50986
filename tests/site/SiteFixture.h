#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// A small site of hand-written pages as real sites hold them, built into a folder: HTML4 and
// HTML5, upper-case tags and attributes, all three kinds of attribute quoting, a Windows-1252
// page with CR LF line ends, an XHTML page, links in comments and scripts (which are not links),
// a symbolic link out of the tree and one inside it, a page nobody may write and a UTF-16 page.
struct SitePage {
    QString name; // below the site's folder
    QByteArray bytes;
    QList<QByteArray> links;   // each real mail link exactly as it stands in the bytes, in order
    QStringList linkAddresses; // the addresses of those links
    QStringList keptAddresses; // addresses in the page that are not links' (comments, scripts)
    bool xhtml = false;
};

// The pages that are protected.
std::vector<SitePage> HandledSitePages();

// The files of the site that are left, each with its bytes: the page nobody may write and the
// UTF-16 page.
std::vector<SitePage> LeftSitePages();

// Builds the site into siteDir, with the page that its symbolic link "outside.html" leads to in
// elsewhereDir. Empty on success, else what failed.
QString BuildSite(const QString& siteDir, const QString& elsewhereDir);

// Every file below the folder (links as "-> target") with its bytes, for comparing a tree before
// and after.
std::vector<std::pair<QString, QByteArray>> TreeSnapshot(const QString& dir);
