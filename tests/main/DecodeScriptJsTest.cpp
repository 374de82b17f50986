// Runs the decoder texts and fragments in Node.js and checks the mail link they write.
#include "main/Coder.h"
#include "main/ScriptTexts.h"
#include "support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Case {
    const char* name;
    QString address;
    QString content;
};

// The search path comes first, then one fixed place. An empty result means that no Node.js was
// found, and both tests then skip instead of failing.
QString NodeProgram() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (!found.isEmpty())
        return found;
    return QFileInfo::exists(QStringLiteral("/usr/bin/node")) ? QStringLiteral("/usr/bin/node") : QString();
}

// The rows hold characters that mean something to a layer the text passes through: quotes and
// backslashes to a script string, "</script" and "<!--" to the HTML parser, CR, LF, U+2028 and
// U+2029 as line ends. The emoji takes two UTF-16 units, and both have to survive.
std::vector<Case> Cases() {
    return {
        {"ascii", QStringLiteral("info@example.com"), QStringLiteral("Mail me")},
        {"non-ascii", QStringLiteral("j\u00FCrgen@m\u00FCller.de"), QStringLiteral("J\u00FCrgen")},
        {"outside the basic plane", QString::fromUtf8("smile\xF0\x9F\x98\x80@x.org"),
         QString::fromUtf8("\xF0\x9F\x98\x80 smile")},
        {"spaces", QStringLiteral(" a b@c d "), QStringLiteral("  two  spaces ")},
        {"apostrophe", QStringLiteral("o'neil@example.ie"), QStringLiteral("Bob's page")},
        {"backslash", QStringLiteral("x@y.z"), QStringLiteral("C:\\new\\'quoted'\\")},
        {"double quote", QStringLiteral("x@y.z"), QStringLiteral("say \"hi\"")},
        {"script end tag", QStringLiteral("x@y.z"), QStringLiteral("a</script>b")},
        {"script end tag upper case", QStringLiteral("x@y.z"), QStringLiteral("</SCRIPT")},
        {"comment opener", QStringLiteral("x@y.z"), QStringLiteral("<!-- not a comment -->")},
        {"markup", QStringLiteral("x@y.z"), QStringLiteral("<b>Mail</b>")},
        {"line ends", QStringLiteral("x@y.z"), QStringLiteral("one\r\ntwo\rthree\nfour\u2028five\u2029six")},
        {"empty description", QStringLiteral("x@y.z"), QString()},
        {"image with ampersand and quote", QStringLiteral("x@y.z"),
         ImageTag(QStringLiteral("img/a&b \"q\" Bob's.png"), 20, 15)},
        {"image", QStringLiteral("x@y.z"), ImageTag(QStringLiteral("mail.gif"), 10, 1000)},
    };
}

// Writes the tables for decode_check.js, runs it under Node.js with both decoder texts and
// expects every row of them to pass.
void ExpectDecodeCheckPasses(const QString& node, const QString& tableName, const QJsonArray& rows) {
    // The decoders go into the same JSON file as the rows, so that the script applies both texts
    // to the same input.
    const QJsonObject decoders{{"decoder file", DecoderFileText()}, {"inline script", InlineScriptText()}};

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString casesFile = dir.filePath(QStringLiteral("cases.json"));
    QFile file(casesFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has to be closed before Node.js starts, because bytes still in the buffer of QFile
    // would be missing from what the script reads.
    file.write(QJsonDocument(QJsonObject{{"decoders", decoders}, {tableName, rows}}).toJson());
    file.close();

    const TCommandRun run = RunProgram(node, {QStringLiteral(DECODE_CHECK_SCRIPT), casesFile});
    EXPECT_EQ(run.exitCode, 0) << run.said();
    // The exit code alone would also be 0 if the script had found no rows to check. The count
    // rules that out: 15 rows with two decoders must give "checked 30, failed 0".
    EXPECT_TRUE(run.outText().contains(QStringLiteral("checked %1, failed 0").arg(rows.size() * 2))) << run.said();
}

} // namespace

TEST(DecodeScriptJs, EveryDecoderWritesTheLinkOfEveryFragment) {
    const QString node = NodeProgram();
    if (node.isEmpty())
        GTEST_SKIP() << "Node.js (node) is not installed; the decoder cannot be run";

    // A fixed seed draws the same keys on each run, so a failing row can be reproduced.
    QRandomGenerator generator(7);
    QJsonArray cases;
    for (const Case& c : Cases()) {
        const QString fragment = AddressFragment(c.content, CodeScriptAddress(c.address, DrawKey(generator)));
        // A fragment is three pieces joined by CR. The "line ends" row puts a raw CR into the
        // content, so a CR copied through unescaped would raise the count above three.
        const QStringList lines = fragment.split(QLatin1Char('\r'));
        EXPECT_EQ(lines.size(), 3) << c.name;
        // The middle piece must not hold text that the HTML parser acts on inside a script. The
        // end tag counts in either case, hence the "</SCRIPT" row and the search that ignores
        // case.
        EXPECT_FALSE(lines[1].contains(QLatin1String("</script"), Qt::CaseInsensitive)) << c.name;
        EXPECT_FALSE(lines[1].contains(QLatin1String("<!--"))) << c.name;
        cases.append(QJsonObject{{"name", QString::fromUtf8(c.name)},
                                 {"fragment", fragment},
                                 {"address", c.address},
                                 {"content", c.content}});
    }
    ExpectDecodeCheckPasses(node, QStringLiteral("cases"), cases);
}

// Each address reaches the mail client exactly: the link's URL, parsed as a browser parses it and
// read as a mail client reads it (the part before "?", percent-decoded), is the address typed;
// the headers of a base address survive.
TEST(DecodeScriptJs, EveryAddressReachesTheMailClientExactly) {
    const QString node = NodeProgram();
    if (node.isEmpty())
        GTEST_SKIP() << "Node.js (node) is not installed; the decoder cannot be run";

    struct Link {
        const char* name;
        QString address;
        // The expected values are the decoded ones: "body=50%25 off #5" in the address has to
        // arrive as "50% off #5".
        QJsonObject headers;
    };
    // A row with empty headers says that the whole text is the recipient, even where it holds "?",
    // "#" or "%". In the DEL row the literal is split before "b", since "\x1Fb" would be read as
    // one longer hex escape.
    const Link links[] = {
        {"quoted name with a space", QStringLiteral("\"john doe\"@example.com"), {}},
        {"quoted name", QStringLiteral("\"test\"@iana.org"), {}},
        {"quoted space", QStringLiteral("\" \"@example.org"), {}},
        {"markup in quotes", QStringLiteral("\"><img src=x onerror=alert(1)>\"@example.com"), {}},
        {"quoted at sign", QStringLiteral("\"a@b\"@example.com"), {}},
        {"question mark", QStringLiteral("user?subject=hi@example.com"), {}},
        {"hash", QStringLiteral("#user@example.com"), {}},
        {"percent", QStringLiteral("a%40b@example.com"), {}},
        {"ampersand before a reference name", QStringLiteral("a&copy@example.com"), {}},
        {"ampersand with semicolon", QStringLiteral("a&amp;b@example.com"), {}},
        {"tab", QStringLiteral("a\tb@example.com"), {}},
        {"line ends", QStringLiteral("a\r\nb\nc@example.com"), {}},
        {"DEL and unit separator",
         QStringLiteral("a\x7F\x1F"
                        "b@example.com"),
         {}},
        {"IDN domain", QStringLiteral("info@b\u00FCcher.example"), {}},
        {"non-Latin name part", QStringLiteral("\u043F\u043E\u0447\u0442\u0430@\u4F8B\u5B50.\u4E2D\u56FD"), {}},
        {"outside the basic plane", QString::fromUtf8("smile\xF0\x9F\x98\x80@x.org"), {}},
        {"apostrophe, dot and plus", QStringLiteral("o'neil.j+x@example.ie"), {}},
        {"base address with headers", QStringLiteral("info@example.com?subject=Hello there&body=50%25 off #5"),
         QJsonObject{{"subject", "Hello there"}, {"body", "50% off #5"}}},
        {"three headers", QStringLiteral("info@example.com?subject=a&body=b&cc=c"),
         QJsonObject{{"subject", "a"}, {"body", "b"}, {"cc", "c"}}},
        {"references after the last at sign", QStringLiteral("jo@x.org&quot;&lt;&copy"), {}},
    };
    QRandomGenerator generator(11);
    QJsonArray rows;
    for (const Link& link : links) {
        const QString to = link.headers.isEmpty() ? link.address : link.address.section(QLatin1Char('?'), 0, 0);
        rows.append(QJsonObject{
            {"name", QString::fromUtf8(link.name)},
            {"fragment", AddressFragment(QStringLiteral("Mail"), CodeScriptAddress(link.address, DrawKey(generator)))},
            {"content", QStringLiteral("Mail")},
            {"to", to},
            {"headers", link.headers}});
    }
    // The table name tells the script which kind of check to make: "links" rows carry "to" and
    // "headers", "cases" rows carry "address".
    ExpectDecodeCheckPasses(node, QStringLiteral("links"), rows);
}
