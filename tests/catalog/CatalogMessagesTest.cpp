// Every text that the code translates has a German translation in its domain's catalog, and
// every translation keeps the placeholders and line breaks of its message.
#include "PoCatalog.h"
#include "SourceMessages.h"
#include "cli/CommandLine.h"
#include "support/ProcessRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Extraction is asked for all three, so that a call naming a domain outside the two catalogs is
// collected under OtherDomainKeyword and can be reported.
const QStringList AllKeywords{DefaultKeyword, DialogsKeyword, OtherDomainKeyword};

// Ties the file name of a catalog to the keyword under which the extraction files its texts. Both
// must mean the same domain, or texts are looked up in the wrong catalog.
struct DomainCase {
    const char* domain;
    QString keyword;
};
const DomainCase Domains[] = {{"default", DefaultKeyword}, {"dialogs", DialogsKeyword}};

// Writes CR and LF as \r and \n, so that a message stays on one line of the failure report and a
// differing line break can be seen. The quotes make spaces at either end visible.
std::string Show(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
    return ('"' + shown + '"').toStdString();
}

std::string Where(const PoEntry& entry) {
    return entry.references.join(QLatin1Char(' ')).toStdString();
}

// The shipped German catalog of a domain, as built, as msgunfmt writes it out.
QString GermanCatalogText(const char* domain) {
    // The compiled catalog is read rather than the .po sources, so a translation that did not get
    // into the build counts as missing. On failure the test is marked failed and the caller goes
    // on with an empty text.
    const QString mo = QStringLiteral(ZANDREL_LOCALE_BUILD_DIR "/de/LC_MESSAGES/%1.mo").arg(QLatin1String(domain));
    if (!QFileInfo(mo).isFile()) {
        ADD_FAILURE() << "no catalog " << mo.toStdString();
        return {};
    }
    // Without --no-wrap msgunfmt may split long strings over several lines.
    const TCommandRun msgunfmt = RunProgram(QStringLiteral(ZANDREL_MSGUNFMT), {QStringLiteral("--no-wrap"), mo});
    if (msgunfmt.exitCode != 0) {
        ADD_FAILURE() << "msgunfmt failed on " << mo.toStdString() << ": " << msgunfmt.said();
        return {};
    }
    return msgunfmt.outText();
}

QList<PoEntry> GermanCatalog(const char* domain) {
    return ParsePo(GermanCatalogText(domain));
}

const ExtractedMessages& ProgramMessages() {
    // The sources are scanned once, at the first call, and the result is shared by the tests. An
    // error is kept with it, which is why each test asserts that messages.error is empty before it
    // uses the lists.
    static const ExtractedMessages messages =
        ExtractMessages(QStringLiteral(ZANDREL_SOURCE_DIR),
                        SourceFiles(QStringLiteral(ZANDREL_SOURCE_DIR), QStringLiteral("src")), AllKeywords);
    return messages;
}

// The placeholders of a message in their order.
QStringList Placeholders(const QString& text) {
    // Matches flags, width, precision and a closing letter or percent sign: "%-5.2f of %s, 100%%"
    // gives %-5.2f, %s and %%. The callers compare the lists in order, so a translation that swaps
    // %s and %d fails.
    static const QRegularExpression placeholder(QStringLiteral("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?[a-zA-Z%]"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// Which of CR LF, lone LF and lone CR a text uses.
QStringList LineBreakKinds(const QString& text) {
    // The pairs are taken out before lone characters are sought: "a\r\nb\nc" gives CR LF and LF
    // but not CR. Only the kinds are listed, not how often they occur, so a translation may break
    // its lines more or less often than the message.
    QStringList kinds;
    if (text.contains(QLatin1String("\r\n")))
        kinds << QStringLiteral("CR LF");
    if (QString(text).remove(QLatin1String("\r\n")).contains(QLatin1Char('\n')))
        kinds << QStringLiteral("LF");
    if (QString(text).remove(QLatin1String("\r\n")).contains(QLatin1Char('\r')))
        kinds << QStringLiteral("CR");
    return kinds;
}

TEST(MessageExtraction, RoutesEveryFormOfCallToItsDomain) {
    const QString fixtures = QStringLiteral(ZANDREL_CATALOG_TEST_DIR "/fixtures");
    const QString file = QStringLiteral("TranslationCalls.cpp.txt");
    const ExtractedMessages messages = ExtractMessages(fixtures, {file}, AllKeywords);
    ASSERT_TRUE(messages.error.isEmpty()) << messages.error.toStdString();

    // Whole maps are compared below, so a surplus text or a wrong line fails just as a missing
    // text does.
    const auto found = [&](const QString& keyword) {
        QMap<QString, QString> byText; // text -> its reference
        for (const PoEntry& entry : messages.byKeyword.value(keyword))
            byText.insert(entry.msgid, entry.references.join(QLatin1Char(' ')));
        return byText;
    };
    // Gives references such as TranslationCalls.cpp.txt:13. The line numbers are fixed, so a line
    // added to the fixture shifts the expected number of each call after it.
    const auto at = [&file](int line) { return file + QLatin1Char(':') + QString::number(line); };
    const QMap<QString, QString> defaults{{"default literal", at(13)},   {"default plain", at(14)},
                                          {"default named", at(15)},     {"default helper", at(19)},
                                          {"quoted \"%s\"\r\n", at(21)}, {"joined literal", at(22)},
                                          {"after all", at(26)},         {"%1 plural", at(27)}};
    EXPECT_EQ(found(DefaultKeyword), defaults);
    const QMap<QString, QString> dialogs{{"dialogs on the next line", at(17)},
                                         {"dialogs helper", at(18)},
                                         {"%u dialogs plural", at(28)},
                                         {"%u helper plural", at(29)}};
    EXPECT_EQ(found(DialogsKeyword), dialogs);
    // Both domains share this map, which works because their singular texts differ in the fixture.
    QMap<QString, QString> plurals; // singular -> plural
    for (const QString& keyword : {DefaultKeyword, DialogsKeyword})
        for (const PoEntry& entry : messages.byKeyword.value(keyword))
            if (!entry.msgidPlural.isEmpty())
                plurals.insert(entry.msgid, entry.msgidPlural);
    const QMap<QString, QString> expectedPlurals{{"%1 plural", "%1 plurals"},
                                                 {"%u dialogs plural", "%u dialogs plurals"},
                                                 {"%u helper plural", "%u helper plurals"}};
    EXPECT_EQ(plurals, expectedPlurals);
    const QMap<QString, QString> others{{"unknown domain", at(20)}};
    EXPECT_EQ(found(OtherDomainKeyword), others);
}

TEST(MessageExtraction, AHelperInAHeaderServesTheFilesThatUseIt) {
    const QString fixtures = QStringLiteral(ZANDREL_CATALOG_TEST_DIR "/fixtures");
    const ExtractedMessages messages = ExtractMessages(
        fixtures, {QStringLiteral("SharedHelper.h"), QStringLiteral("SharedHelperUse.cpp.txt")}, AllKeywords);
    ASSERT_TRUE(messages.error.isEmpty()) << messages.error.toStdString();
    const QList<PoEntry> dialogs = messages.byKeyword.value(DialogsKeyword);
    // Both files go into one extraction, because the helper is in the header and its use in the
    // other file. The single entry refers to the line of the call, and the header adds no dialogs
    // text of its own.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first().msgid, "dialogs through a header helper");
    EXPECT_EQ(dialogs.first().references, QStringList{"SharedHelperUse.cpp.txt:3"});
}

TEST(ProgramMessages, EveryTextHasAGermanTranslationInItsDomain) {
    const ExtractedMessages& messages = ProgramMessages();
    ASSERT_TRUE(messages.error.isEmpty()) << messages.error.toStdString();
    for (const DomainCase& domain : Domains) {
        QMap<QString, QString> german;
        for (const PoEntry& entry : GermanCatalog(domain.domain)) {
            // Gettext marks a translation as fuzzy when it still needs checking. Left out here,
            // such a text is reported as missing.
            if (!entry.fuzzy)
                german.insert(entry.msgid, entry.msgstr);
        }
        const QList<PoEntry> used = messages.byKeyword.value(domain.keyword);
        // An extraction that found nothing would otherwise pass, since the loop below would have
        // nothing to check.
        EXPECT_FALSE(used.isEmpty()) << "no texts found for domain " << domain.domain;
        std::string missing;
        for (const PoEntry& entry : used) {
            // value() gives an empty string for an unknown text, so a missing entry and an empty
            // translation are caught alike. They are gathered into one failure that lists them
            // all.
            if (german.value(entry.msgid).isEmpty())
                missing += "\n  " + Show(entry.msgid) + "   (" + Where(entry) + ")";
        }
        EXPECT_TRUE(missing.empty()) << "texts without German translation in po/de/" << domain.domain
                                     << "/<Unit>.po:" << missing;
    }
}

TEST(ProgramMessages, EveryTranslatedTextNamesOneOfTheTwoDomains) {
    const ExtractedMessages& messages = ProgramMessages();
    ASSERT_TRUE(messages.error.isEmpty()) << messages.error.toStdString();
    std::string others;
    // These texts are looked up in neither catalog by the other tests, so each one found here is a
    // failure.
    for (const PoEntry& entry : messages.byKeyword.value(OtherDomainKeyword))
        others += "\n  " + Show(entry.msgid) + "   (" + Where(entry) + ")";
    EXPECT_TRUE(others.empty()) << "texts of a domain that has no catalog:" << others;
}

// A text that tells a number has the forms of the language's plural rule, each one translated.
TEST(ProgramMessages, EveryTextWithANumberHasItsPluralFormsInGerman) {
    const ExtractedMessages& messages = ProgramMessages();
    ASSERT_TRUE(messages.error.isEmpty()) << messages.error.toStdString();
    for (const DomainCase& domain : Domains) {
        // The text is kept because both the plural rule and the entries are read from it, which
        // saves a second run of msgunfmt.
        const QString catalog = GermanCatalogText(domain.domain);
        const int forms = PluralFormCount(catalog);
        // German has two forms, one for exactly 1 and one for all other numbers.
        EXPECT_EQ(forms, 2) << "Plural-Forms of the German catalog " << domain.domain;
        QMap<QString, PoEntry> german;
        for (const PoEntry& entry : ParsePo(catalog))
            german.insert(entry.msgid, entry);
        std::string faults;
        for (const PoEntry& used : messages.byKeyword.value(domain.keyword)) {
            if (used.msgidPlural.isEmpty())
                continue;
            const PoEntry entry = german.value(used.msgid);
            // A text without an entry gives a default PoEntry, whose empty plural cannot equal the
            // one in use, so it counts as incomplete. contains(QString()) finds any empty form,
            // because Qt treats null and empty strings as equal in comparisons.
            const bool complete = entry.msgidPlural == used.msgidPlural && entry.msgstrs.size() == forms &&
                                  !entry.msgstrs.contains(QString());
            if (!complete)
                faults += "\n  " + Show(used.msgid) + " / " + Show(used.msgidPlural) + "   (" + Where(used) + ")";
            // Each form, the singular one too, is held against the plural message. If that has %u,
            // the form for 1 must have it as well and may not spell the number out as a word.
            for (const QString& form : entry.msgstrs)
                EXPECT_EQ(Placeholders(form), Placeholders(used.msgidPlural))
                    << Show(used.msgid) << " -> " << Show(form);
        }
        EXPECT_TRUE(faults.empty()) << "texts without their msgid_plural and " << forms << " translated forms in po/de/"
                                    << domain.domain << "/<Unit>.po:" << faults;
    }
}

// The command tables' texts are translated where the help prints them, so xgettext does not see
// them: the tables themselves tell them.
TEST(ProgramMessages, EveryHelpTextOfTheCommandTablesHasAGermanTranslation) {
    QMap<QString, QString> german;
    for (const PoEntry& entry : GermanCatalog("default"))
        german.insert(entry.msgid, entry.msgstr);
    QStringList texts;
    for (const TCommandTable& command : CommandTables()) {
        texts << command.summary;
        for (const TKnownOption& option : command.options) {
            texts << option.help;
            for (const TOptionChoice& choice : option.choices)
                texts << choice.help;
        }
    }
    // Takes out empty texts, such as those of an option without help, which would otherwise be
    // reported as untranslated.
    texts.removeAll(QString());
    // Guards against a walk through the tables that finds next to nothing and would leave the loop
    // below with little to check.
    EXPECT_GT(texts.size(), 20);
    std::string missing;
    for (const QString& text : texts) {
        if (german.value(text).isEmpty())
            missing += "\n  " + Show(text);
        else
            EXPECT_EQ(Placeholders(german.value(text)), Placeholders(text)) << Show(text);
    }
    EXPECT_TRUE(missing.empty()) << "help texts without German translation (po/de/default/CommandHelp.po):" << missing;
}

// "%u" is the placeholder of a count: such a text goes through TranslatePlural/TrPlural.
TEST(ProgramMessages, EveryTextWithACountIsAPluralText) {
    const ExtractedMessages& messages = ProgramMessages();
    ASSERT_TRUE(messages.error.isEmpty()) << messages.error.toStdString();
    std::string singularOnly;
    // The placeholder list is searched and not the raw text, so an escaped percent sign before a
    // u, as in "100%%u", is read as %% and not taken for a count.
    for (const DomainCase& domain : Domains)
        for (const PoEntry& entry : messages.byKeyword.value(domain.keyword))
            if (entry.msgidPlural.isEmpty() && Placeholders(entry.msgid).contains(QStringLiteral("%u")))
                singularOnly += "\n  " + Show(entry.msgid) + "   (" + Where(entry) + ")";
    EXPECT_TRUE(singularOnly.empty()) << "texts with a count but no plural forms:" << singularOnly;
}

TEST(GermanCatalogs, TranslationsKeepPlaceholdersAndLineBreaks) {
    for (const DomainCase& domain : Domains) {
        for (const PoEntry& entry : GermanCatalog(domain.domain)) {
            // Empty translations are skipped here, since they would fail for lack of placeholders.
            // For texts that the program uses, EveryTextHasAGermanTranslationInItsDomain reports
            // them.
            if (entry.msgstr.isEmpty())
                continue;
            EXPECT_EQ(Placeholders(entry.msgstr), Placeholders(entry.msgid))
                << domain.domain << ": " << Show(entry.msgid) << " -> " << Show(entry.msgstr);
            EXPECT_EQ(LineBreakKinds(entry.msgstr), LineBreakKinds(entry.msgid))
                << domain.domain << ": " << Show(entry.msgid) << " -> " << Show(entry.msgstr);
        }
    }
}

} // namespace
