/*
 * Holds one shared table of small HTML pages with the report lines expected for each, before and
 * after protection, and two helpers for tests that walk it. A case carries its page and three
 * expected lists; HarvesterCases() hands out the table, PrintTo() shows a failing case by its
 * name, and LeavesNothingReadable() picks the list that fits the option and tells whether it is
 * empty.
 */
#pragma once

#include <QByteArray>
#include <QStringList>

#include <ostream>
#include <vector>

// Small pages with the addresses that "zandrel check" reads in them, and those it still reads after
// "zandrel protect" without and with --all-addresses: each line "LINE: ADDRESS (WHERE)", where
// after protect is that of the element form (the script form puts a link's content in a script). The table of both
// commands, page by page and through the program.
struct THarvesterCase {
    const char* name;
    QByteArray page;
    // In page order, not sorted by address: in LinkTextInADisguiseOfAnotherAddress jo comes before
    // ann, as the href comes before the text.
    QStringList found;
    // A mail link's address is gone here together with link text that spells the same address,
    // even in a disguise; ann inside the link to jo stays.
    QStringList leftWithout;
    // Differs from leftWithout only for an address in text outside a link, written plainly or with
    // character references: TextAddress keeps its line without the option and loses it with it.
    // Disguised text outside a link stays in both lists.
    QStringList leftWith;
};

// GoogleTest finds this overload by the argument's type; without it a failing case would be dumped
// as raw bytes.
inline void PrintTo(const THarvesterCase& c, std::ostream* out) {
    *out << c.name;
}

inline const std::vector<THarvesterCase>& HarvesterCases() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const std::vector<THarvesterCase> cases = {
        {"PlainLink", "<p><a href=\"mailto:jo@example.org\">Mail</a></p>", {"1: jo@example.org (link)"}, {}, {}},
        {"LinkWithReferences",
         "<p><a href=\"&#109;ailto:jo&#64;example&#x2E;org?subject=Hi\">Mail</a></p>",
         {"1: jo@example.org (link)"},
         {},
         {}},
        {"LinkWithItsAddressAsText",
         "<p><a href=\"mailto:jo@example.org\">\njo@example.org</a></p>",
         {"1: jo@example.org (link)", "2: jo@example.org (text)"},
         {},
         {}},
        {"TextAddress",
         "<p>Write to jo@example.org.</p>",
         {"1: jo@example.org (text)"},
         {"1: jo@example.org (text)"},
         {}},
        {"TextAddressInReferences",
         "<p>Write to jo&#64;example&#46;org</p>",
         {"1: jo@example.org (text)"},
         {"1: jo@example.org (text)"},
         {}},
        {"AttributeValue",
         "<p title=\"jo@example.org\">Mail</p>",
         {"1: jo@example.org (attribute title)"},
         {"1: jo@example.org (attribute title)"},
         {"1: jo@example.org (attribute title)"}},
        {"PercentEscapedAttribute",
         "<p data-to=\"jo%40example.org\">Mail</p>",
         {"1: jo@example.org (attribute data-to)"},
         {"1: jo@example.org (attribute data-to)"},
         {"1: jo@example.org (attribute data-to)"}},
        {"Comment",
         "<p>Mail</p>\n<!-- jo&#64;example.org -->",
         {"2: jo@example.org (comment)"},
         {"2: jo@example.org (comment)"},
         {"2: jo@example.org (comment)"}},
        {"ScriptString",
         "<p>Mail</p>\n<script>var to = \"jo@example.org\";</script>",
         {"2: jo@example.org (script)"},
         {"2: jo@example.org (script)"},
         {"2: jo@example.org (script)"}},
        {"DisguisesInText",
         "<p>jo [at] example [dot] org</p>\n<p>ann(at)example.org, bo{at}example{dot}net</p>\n"
         "<p>cy AT example DOT com; dan at example dot org</p>\n<p>eve &#64; example.org</p>",
         {"1: jo@example.org (text)", "2: ann@example.org (text)", "2: bo@example.net (text)",
          "3: cy@example.com (text)", "3: dan@example.org (text)", "4: eve@example.org (text)"},
         {"1: jo@example.org (text)", "2: ann@example.org (text)", "2: bo@example.net (text)",
          "3: cy@example.com (text)", "3: dan@example.org (text)", "4: eve@example.org (text)"},
         {"1: jo@example.org (text)", "2: ann@example.org (text)", "2: bo@example.net (text)",
          "3: cy@example.com (text)", "3: dan@example.org (text)", "4: eve@example.org (text)"}},
        {"Prose", "<p>Meet us at the station. Look at example.org, we are at home.</p>", {}, {}, {}},
        {"LinkTextInADisguise",
         "<p><a href=\"mailto:jo@example.org\">\njo at example dot org</a></p>",
         {"1: jo@example.org (link)", "2: jo@example.org (text)"},
         {},
         {}},
        {"LinkTextInADisguiseOfReferences",
         "<p><a href=\"mailto:jo@example.org\">\njo&#32;&#91;at&#93;&#32;example&#32;&#91;dot&#93;&#32;org</a></p>",
         {"1: jo@example.org (link)", "2: jo@example.org (text)"},
         {},
         {}},
        {"LinkTextInADisguiseOfAnotherAddress",
         "<p><a href=\"mailto:jo@example.org\">ann at example dot org</a></p>",
         {"1: jo@example.org (link)", "1: ann@example.org (text)"},
         {"1: ann@example.org (text)"},
         {"1: ann@example.org (text)"}},
        {"DroppedMarkup",
         "<!DOCTYPE html PUBLIC \"jo@example.org\">\n<p>Mail</p>",
         {"1: jo@example.org (source)"},
         {"1: jo@example.org (source)"},
         {"1: jo@example.org (source)"}},
    };
    return cases;
}

// The lines of the cases whose pages protect leaves without a readable address.
inline bool LeavesNothingReadable(const THarvesterCase& c, bool allAddresses) {
    // A page that had nothing to find counts too: Prose gives true for either flag, while
    // TextAddress gives false without --all-addresses and true with it.
    return (allAddresses ? c.leftWith : c.leftWithout).isEmpty();
}
