// The prefilter's speed on the pages of a site, beside gumbo's parse of the same pages: each page
// read into memory first, then timed on one thread.
//   bench_page_prefilter DIR [pages to parse, default 200]
// Prints "prefilter <MB/s> <pages left unparsed> <pages>" and "parse <MB/s> <pages parsed>".
#include "html/HtmlTree.h"
#include "site/PagePrefilter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_page_prefilter DIR [pages to parse]\n");
        return 2;
    }
    const int toParse = args.size() > 2 ? args[2].toInt() : 200;
    QStringList files;
    QDirIterator it(args[1], {"*.html", "*.htm", "*.xhtml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files += it.next();
    files.sort();
    std::vector<QByteArray> pages;
    double bytes = 0;
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        pages.push_back(file.readAll());
        bytes += double(pages.back().size());
    }
    const TPageProtectOptions options;
    std::vector<double> seconds;
    int skipped = 0;
    for (int round = 0; round < 5; ++round) {
        skipped = 0;
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& page : pages)
            skipped += PrefilteredPage(page, options).has_value();
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    QTextStream out(stdout);
    out << "prefilter " << bytes / 1e6 / seconds[seconds.size() / 2] << ' ' << skipped << ' ' << pages.size() << '\n';
    double parsedBytes = 0;
    QElapsedTimer timer;
    timer.start();
    const std::size_t parsed = std::min<std::size_t>(pages.size(), std::size_t(std::max(toParse, 0)));
    for (std::size_t i = 0; i < parsed; ++i) {
        const TParsedHtml tree(pages[i * pages.size() / parsed]);
        parsedBytes += double(pages[i * pages.size() / parsed].size());
    }
    out << "parse " << (parsed ? parsedBytes / 1e6 / (double(timer.nsecsElapsed()) / 1e9) : 0.0) << ' ' << parsed
        << '\n';
    return 0;
}
