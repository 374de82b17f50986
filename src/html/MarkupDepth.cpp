#include "html/MarkupDepth.h"

#include <QByteArray>
#include <QHash>

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

enum TTagKind : unsigned {
    kVoid = 1,           // never open: br, img, ...
    kSpecial = 2,        // an end tag of another name does not close what is below it
    kScope = 4,          // an end tag of a block inside does not reach through it
    kClosesP = 8,        // its start tag closes an open p
    kRawText = 16,       // its text is not markup
    kBreaksOut = 32,     // its start tag ends SVG or MathML content
    kTableScope = 64,    // the end of a table's part does not reach through it
    kListScope = 128,    // the end of a list item does not reach through it
    kButtonScope = 256,  // a p inside it is not closed from outside
    kListItemStop = 512, // a new list item does not close one below it
    kIntegration = 1024, // HTML content inside SVG or MathML
    kTablePart = 2048,   // a part of a table: row, cell, caption, ...
    kMarker = 4096,      // formatting elements before it are not reopened inside it
};

// The formatting elements, which the parser reopens where markup closed them early.
constexpr const char* kFormatting[] = {"a",    "b", "big",   "code",   "em",     "font", "i",
                                       "nobr", "s", "small", "strike", "strong", "tt",   "u"};
constexpr size_t kFormattingCount = std::size(kFormatting);

int FormattingIndex(const QByteArray& name) {
    for (size_t i = 0; i < kFormattingCount; ++i)
        if (name == kFormatting[i])
            return int(i);
    return -1;
}

const QHash<QByteArray, unsigned>& Kinds() {
    static const QHash<QByteArray, unsigned> kinds = [] {
        QHash<QByteArray, unsigned> k;
        const auto add = [&k](std::initializer_list<const char*> names, unsigned kind) {
            for (const char* name : names)
                k[name] |= kind;
        };
        add({"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "image", "input",
             "keygen", "link", "meta", "param", "source", "track", "wbr"},
            kVoid);
        add({"address",
             "applet",
             "area",
             "article",
             "aside",
             "base",
             "basefont",
             "bgsound",
             "blockquote",
             "body",
             "br",
             "button",
             "caption",
             "center",
             "col",
             "colgroup",
             "dd",
             "details",
             "dir",
             "div",
             "dl",
             "dt",
             "embed",
             "fieldset",
             "figcaption",
             "figure",
             "footer",
             "form",
             "frame",
             "frameset",
             "h",
             "head",
             "header",
             "hgroup",
             "hr",
             "html",
             "iframe",
             "img",
             "input",
             "keygen",
             "li",
             "link",
             "listing",
             "main",
             "marquee",
             "menu",
             "meta",
             "nav",
             "noembed",
             "noframes",
             "noscript",
             "object",
             "ol",
             "p",
             "param",
             "plaintext",
             "pre",
             "script",
             "search",
             "section",
             "select",
             "source",
             "style",
             "summary",
             "table",
             "tbody",
             "td",
             "template",
             "textarea",
             "tfoot",
             "th",
             "thead",
             "title",
             "tr",
             "track",
             "ul",
             "wbr",
             "xmp",
             "mi",
             "mo",
             "mn",
             "ms",
             "mtext",
             "annotation-xml",
             "foreignobject",
             "desc"},
            kSpecial);
        add({"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "mi", "mo", "mn", "ms",
             "mtext", "annotation-xml", "foreignobject", "desc", "title"},
            kScope | kButtonScope | kListScope);
        add({"button"}, kButtonScope);
        add({"ol", "ul"}, kListScope);
        add({"html", "table", "template"}, kTableScope);
        add({"caption", "colgroup", "col", "tbody", "thead", "tfoot", "tr", "td", "th"}, kTablePart);
        add({"applet", "object", "marquee", "td", "th", "caption", "template"}, kMarker);
        add({"address",   "article",    "aside",   "blockquote", "center", "details", "dir",  "div",     "dl",
             "fieldset",  "figcaption", "figure",  "footer",     "header", "hgroup",  "main", "menu",    "nav",
             "ol",        "p",          "section", "summary",    "ul",     "h",       "pre",  "listing", "form",
             "plaintext", "hr",         "xmp",     "li",         "dd",     "dt"},
            kClosesP);
        add({"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"}, kRawText);
        add({"b",      "big",    "blockquote", "body", "br",    "center", "code", "dd",  "div",   "dl",
             "dt",     "em",     "embed",      "h",    "head",  "hr",     "i",    "img", "li",    "listing",
             "menu",   "meta",   "nobr",       "ol",   "p",     "pre",    "ruby", "s",   "small", "span",
             "strong", "strike", "sub",        "sup",  "table", "tt",     "u",    "ul",  "var"},
            kBreaksOut);
        add({"mi", "mo", "mn", "ms", "mtext", "annotation-xml", "foreignobject", "desc", "title"}, kIntegration);
        // The special elements but address, div and p.
        for (auto it = k.begin(); it != k.end(); ++it)
            if ((it.value() & kSpecial) && it.key() != "address" && it.key() != "div" && it.key() != "p")
                it.value() |= kListItemStop;
        return k;
    }();
    return kinds;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The parser's open elements, as far as the bytes tell: each element's name (the headings h1 to
// h6 as "h", since each closes any other), and for each kind of boundary where the topmost one is.
class OpenElements {
public:
    int Depth() const { return int(FNames.size()); }
    // The open elements and the formatting elements that the parser may reopen on top of them.
    int Reach() const { return Depth() + FFormattingOpen; }
    void Start(const QByteArray& name, bool closesItself);
    // The element just started is an HTML one whose text is not markup.
    bool InRawText(const QByteArray& name) const {
        return !FNames.empty() && !FNames.back().foreign && FNames.back().name == name &&
               (FNames.back().kind & kRawText);
    }
    void End(const QByteArray& name);

private:
    struct TOpen {
        QByteArray name;
        unsigned kind;
        bool foreign;
    };

    static constexpr unsigned kTracked[] = {kSpecial,     kScope,        kTableScope, kListScope,
                                            kButtonScope, kListItemStop, kIntegration};
    int Topmost(unsigned kind) const;
    int TopmostNamed(const QByteArray& name) const;
    void Push(const QByteArray& name, bool foreign);
    void PopTo(int position); // the element at position and all above it
    bool InForeignContent() const;
    void CloseBefore(const QByteArray& name, unsigned kind);
    void CloseTableParts(const QByteArray& name);
    void ImplyTableParts(const QByteArray& name);

    void StartFormatting(const QByteArray& name);
    void EndFormatting(const QByteArray& name);

    using TFormattingCounts = std::array<int, kFormattingCount>;
    std::vector<TOpen> FNames;
    // The formatting elements started and not ended since the last marker, by name; those
    // before each marker that is open; and all of them.
    TFormattingCounts FFormatting{};
    std::vector<TFormattingCounts> FBeforeMarkers;
    int FFormattingOpen = 0;
    QHash<QByteArray, std::vector<int>> FByName;
    std::vector<int> FByKind[std::size(kTracked)];
};

int OpenElements::Topmost(unsigned kind) const {
    for (size_t i = 0; i < std::size(kTracked); ++i)
        if (kTracked[i] == kind)
            return FByKind[i].empty() ? -1 : FByKind[i].back();
    return -1;
}

int OpenElements::TopmostNamed(const QByteArray& name) const {
    const auto it = FByName.constFind(name);
    return it == FByName.constEnd() || it->empty() ? -1 : it->back();
}

void OpenElements::Push(const QByteArray& name, bool foreign) {
    const unsigned kind = foreign ? (Kinds().value(name) & (kScope | kIntegration)) : Kinds().value(name);
    const int position = Depth();
    FNames.push_back({name, kind, foreign});
    FByName[name].push_back(position);
    for (size_t i = 0; i < std::size(kTracked); ++i)
        if (kind & kTracked[i])
            FByKind[i].push_back(position);
    if (kind & kMarker) {
        FBeforeMarkers.push_back(FFormatting);
        FFormatting = {};
    }
}

void OpenElements::StartFormatting(const QByteArray& name) {
    if (const int index = FormattingIndex(name); index >= 0) {
        ++FFormatting[size_t(index)];
        ++FFormattingOpen;
    }
}

void OpenElements::EndFormatting(const QByteArray& name) {
    if (const int index = FormattingIndex(name); index >= 0 && FFormatting[size_t(index)] > 0) {
        --FFormatting[size_t(index)];
        --FFormattingOpen;
    }
}

void OpenElements::PopTo(int position) {
    while (Depth() > position) {
        const TOpen& top = FNames.back();
        const auto named = FByName.find(top.name);
        named->pop_back();
        if (named->empty())
            FByName.erase(named);
        for (size_t i = 0; i < std::size(kTracked); ++i)
            if (top.kind & kTracked[i])
                FByKind[i].pop_back();
        if (top.kind & kMarker) {
            for (int count : FFormatting)
                FFormattingOpen -= count;
            FFormatting = FBeforeMarkers.back();
            FBeforeMarkers.pop_back();
        }
        FNames.pop_back();
    }
}

bool OpenElements::InForeignContent() const {
    return !FNames.empty() && FNames.back().foreign && !(FNames.back().kind & kIntegration);
}

// The start of an element that closes an open one of this name where no boundary of this kind
// lies above it (a list item is such a boundary itself).
void OpenElements::CloseBefore(const QByteArray& name, unsigned kind) {
    const int open = TopmostNamed(name);
    if (open >= 0 && open >= Topmost(kind))
        PopTo(open);
}

// A cell closes the cell before it, a row the row before it (and its cells), a table's body,
// head or foot the one before it.
void OpenElements::CloseTableParts(const QByteArray& name) {
    if (name == "td" || name == "th") {
        CloseBefore("td", kTableScope);
        CloseBefore("th", kTableScope);
    } else if (name == "tr") {
        CloseBefore("tr", kTableScope);
    } else if (name == "tbody" || name == "thead" || name == "tfoot") {
        CloseBefore("tbody", kTableScope);
        CloseBefore("thead", kTableScope);
        CloseBefore("tfoot", kTableScope);
    }
}

// A row outside a table's body, a cell outside a row: the parser puts in what is missing.
void OpenElements::ImplyTableParts(const QByteArray& name) {
    const bool cell = name == "td" || name == "th";
    if (!cell && name != "tr")
        return;
    const int table = Topmost(kTableScope);
    const auto above = [&](const char* part) { return TopmostNamed(part) > table; };
    if (!above("tbody") && !above("thead") && !above("tfoot"))
        Push("tbody", false);
    if (cell && !above("tr"))
        Push("tr", false);
}

void OpenElements::Start(const QByteArray& name, bool closesItself) {
    const unsigned kind = Kinds().value(name);
    if (InForeignContent()) {
        if (!(kind & kBreaksOut)) {
            if (!closesItself)
                Push(name, true);
            return;
        }
        while (InForeignContent())
            PopTo(Depth() - 1);
    }
    if (name == "svg" || name == "math") {
        if (!closesItself)
            Push(name, true);
        return;
    }
    // The document's own elements are made once; a table's parts outside a table are dropped.
    if (name == "html" || name == "head" || name == "body" || ((kind & kTablePart) && Topmost(kTableScope) < 0))
        return;
    if (kind & kClosesP)
        CloseBefore("p", kButtonScope);
    if (name == "li")
        CloseBefore("li", kListItemStop);
    if (name == "dd" || name == "dt") {
        CloseBefore("dd", kListItemStop);
        CloseBefore("dt", kListItemStop);
    }
    const QByteArray top = FNames.empty() ? QByteArray() : FNames.back().name;
    if (((name == "option" || name == "optgroup") && top == "option") || (name == "h" && top == "h") ||
        (name == "a" && top == "a"))
        PopTo(Depth() - 1);
    if (name == "a" && top == "a")
        EndFormatting(name);
    CloseTableParts(name);
    ImplyTableParts(name);
    if (!(kind & kVoid))
        Push(name, false);
    StartFormatting(name);
}

void OpenElements::End(const QByteArray& name) {
    EndFormatting(name);
    const int open = TopmostNamed(name);
    if (open < 0 || name == "body" || name == "html")
        return;
    const unsigned kind = Kinds().value(name);
    unsigned boundary = kSpecial;
    if (name == "td" || name == "th" || name == "tr" || name == "tbody" || name == "thead" || name == "tfoot" ||
        name == "table" || name == "caption")
        boundary = kTableScope;
    else if (name == "li")
        boundary = kListScope;
    else if (name == "p")
        boundary = kButtonScope;
    else if (kind & kSpecial)
        boundary = kScope;
    const int above = Topmost(boundary);
    if (open > above || (open == above && (kind & boundary)))
        PopTo(open);
}

// The bytes of a page, tag by tag.
class DepthScan {
public:
    explicit DepthScan(const QByteArray& page) : FPage(page) {}
    int Run(int limit);

private:
    qsizetype Find(const char* text, qsizetype from) const;
    qsizetype SkipRawText(const QByteArray& name, qsizetype from) const;
    qsizetype ReadName(qsizetype at, QByteArray& name) const;
    qsizetype TagEnd(qsizetype at, bool& closesItself) const;

    const QByteArray& FPage;
};

qsizetype DepthScan::Find(const char* text, qsizetype from) const {
    const qsizetype at = FPage.indexOf(text, from);
    return at < 0 ? FPage.size() : at + qsizetype(qstrlen(text));
}

// Past the raw text of a script, style, ... up to its end tag.
qsizetype DepthScan::SkipRawText(const QByteArray& name, qsizetype from) const {
    for (qsizetype at = from;;) {
        at = FPage.indexOf("</", at);
        if (at < 0)
            return FPage.size();
        at += 2;
        const QByteArray written = FPage.mid(at, name.size());
        const qsizetype after = at + name.size();
        if (written.compare(name, Qt::CaseInsensitive) == 0 &&
            (after >= FPage.size() || IsSpace(FPage[after]) || FPage[after] == '/' || FPage[after] == '>'))
            return at - 2;
    }
}

// The tag name at "at" in lower case, the headings as "h".
qsizetype DepthScan::ReadName(qsizetype at, QByteArray& name) const {
    const qsizetype start = at;
    while (at < FPage.size() && !IsSpace(FPage[at]) && FPage[at] != '/' && FPage[at] != '>')
        ++at;
    name = FPage.mid(start, at - start).toLower();
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
        name = "h";
    return at;
}

// Past the attributes and the ">"; whether "/>" ends them.
qsizetype DepthScan::TagEnd(qsizetype at, bool& closesItself) const {
    const qsizetype n = FPage.size();
    closesItself = false;
    while (at < n) {
        const char c = FPage[at];
        if (c == '>')
            return at + 1;
        closesItself = c == '/';
        if (c == '"' || c == '\'') {
            const qsizetype close = FPage.indexOf(c, at + 1);
            at = close < 0 ? n : close + 1;
        } else {
            ++at;
        }
    }
    return n;
}

int DepthScan::Run(int limit) {
    OpenElements open;
    int deepest = 0;
    QByteArray name;
    for (qsizetype at = FPage.indexOf('<'); at >= 0 && at + 1 < FPage.size(); at = FPage.indexOf('<', at)) {
        const char next = FPage[at + 1];
        if (FPage.mid(at, 4) == "<!--") {
            at = Find("-->", at + 4);
        } else if (next == '!' || next == '?') {
            at = Find(">", at + 2);
        } else if (next == '/' && at + 2 < FPage.size() && IsLetter(FPage[at + 2])) {
            bool closesItself;
            at = TagEnd(ReadName(at + 2, name), closesItself);
            open.End(name);
        } else if (IsLetter(next)) {
            bool closesItself;
            at = TagEnd(ReadName(at + 1, name), closesItself);
            open.Start(name, closesItself);
            deepest = qMax(deepest, open.Reach());
            if (deepest > limit)
                break;
            if (open.InRawText(name)) // all the rest of the page after plaintext
                at = name == "plaintext" ? FPage.size() : SkipRawText(name, at);
        } else {
            ++at;
        }
    }
    return deepest;
}

} // namespace

int MarkupDepth(const QByteArray& page, int limit) {
    // The parser's html and body come on top, and an element without content (br, img) below.
    return DepthScan(page).Run(limit) + 3;
}

bool MayNestDeeperThan(const QByteArray& page, int limit) {
    constexpr qint64 kReachPerTag = 4, kAdded = 3;
    qint64 tags = 0;
    const char* at = page.constData();
    const char* const end = at + page.size();
    while ((at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at))))) {
        ++tags;
        ++at;
    }
    return kReachPerTag * tags + kAdded > limit;
}
