// Builds a site for timing "zandrel protect": COUNT pages of about SIZE KiB each, in folders of
// 100, each page an HTML5 document of paragraphs with a few mail links of every kind (plain, with
// headers, with the address as its text, upper-case, single-quoted) spread through its text.
//   bench_site_tree DIR [COUNT, default 1000] [SIZE KiB, default 50]
// Prints the number of links written.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

const char* const Links[] = {
    "<a href=\"mailto:office%1@example.com\">Write to the office</a>",
    "<a href=\"mailto:sales%1@example.org?subject=Offer%20%1&amp;cc=boss@example.org\">Sales</a>",
    "<a class=\"mail\" href=\"mailto:team%1@example.net\">team%1@example.net</a>",
    "<A HREF='mailto:Old%1@Example.COM' TITLE=\"Write to us\">Old address</A>",
};

const QByteArray Paragraph =
    "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore "
    "et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud <em>exercitation</em> ullamco laboris nisi "
    "ut aliquip ex ea commodo consequat. <a href=\"page.html\">Read on</a>.</p>\n";

QByteArray Page(int number, int sizeKiB, int& links) {
    QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Page " +
                      QByteArray::number(number) +
                      "</title>\n<link rel=\"stylesheet\" href=\"site.css\">\n"
                      "</head>\n<body>\n<main>\n";
    const qsizetype target = qsizetype(sizeKiB) * 1024;
    int paragraph = 0;
    while (page.size() < target - 200) {
        page += Paragraph;
        if (++paragraph % 25 == 0) { // about every 10 KB a link
            const char* link = Links[(paragraph / 25) % 4];
            page += "<p>Contact: " + QString::fromLatin1(link).arg(number).toLatin1() + "</p>\n";
            ++links;
        }
    }
    return page + "</main>\n</body>\n</html>\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_site_tree DIR [COUNT] [SIZE KiB]\n");
        return 2;
    }
    const QString root = args[1];
    const int count = args.size() > 2 ? args[2].toInt() : 1000;
    const int sizeKiB = args.size() > 3 ? args[3].toInt() : 50;
    int links = 0;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/section%2").arg(root).arg(i / 100, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/page%2.html").arg(folder).arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(Page(i, sizeKiB, links)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    QTextStream(stdout) << links << '\n';
    return 0;
}
