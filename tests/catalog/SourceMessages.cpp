/*
 * Collects the translatable texts of C++ sources by running xgettext over rewritten copies. The
 * rewriting turns library calls into one keyword per domain, then finds the helpers that return
 * such a call and turns their calls too, and last strips string wrappers from literals; each step
 * relies on the one before. The copies keep their relative paths in a temporary directory, so the
 * references that xgettext prints fit the given root. Any failure ends the extraction with a
 * message in the result.
 */
#include "SourceMessages.h"

#include "support/ProcessRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

// Replaces every match by the text that replacement makes of it, followed by as many line feeds as
// the match held, so that the lines after it keep their numbers.
QString Substitute(const QString& code, const QRegularExpression& pattern,
                   const std::function<QString(const QRegularExpressionMatch&)>& replacement) {
    QString result;
    qsizetype done = 0;
    for (auto it = pattern.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString replaced = replacement(match);
        result += QStringView(code).mid(done, match.capturedStart() - done);
        result += replaced;
        // A match over three lines holds two line feeds; a keyword without any is followed by
        // both. Line feeds that the replacement kept are subtracted, so it may hold no more than
        // its match did, or the later lines would shift.
        result +=
            QString(match.captured().count(QLatin1Char('\n')) - replaced.count(QLatin1Char('\n')), QLatin1Char('\n'));
        done = match.capturedEnd();
    }
    result += QStringView(code).mid(done);
    return result;
}

QString ReplaceCalls(const QString& code, const QString& pattern, const QString& keyword) {
    // The pattern takes in the opening parenthesis, and the domain's comma if there is one, so the
    // keyword brings its own: TranslateIn(DialogsDomain, "a") becomes ZandrelDialogsText( "a").
    return Substitute(code, QRegularExpression(pattern),
                      [&keyword](const QRegularExpressionMatch&) { return keyword + QLatin1Char('('); });
}

// TranslateIn(<domain>, → the domain's keyword; Translate( → the default keyword.
QString RouteLibraryCalls(QString code) {
    code = ReplaceCalls(code, QStringLiteral(R"(\bTranslateIn\s*\(\s*DialogsDomain\s*,)"), DialogsKeyword);
    code = ReplaceCalls(code, QStringLiteral(R"(\bTranslateIn\s*\(\s*DefaultDomain\s*,)"), DefaultKeyword);
    code = ReplaceCalls(code, QStringLiteral(R"(\bTranslatePluralIn\s*\(\s*DialogsDomain\s*,)"), DialogsPluralKeyword);
    code = ReplaceCalls(code, QStringLiteral(R"(\bTranslatePluralIn\s*\(\s*DefaultDomain\s*,)"), DefaultPluralKeyword);
    code = ReplaceCalls(code, QStringLiteral(R"(\bTranslatePlural\s*\()"), DefaultPluralKeyword);
    return ReplaceCalls(code, QStringLiteral(R"(\bTranslate\s*\()"), DefaultKeyword);
}

// Helpers that hand their text straight to one domain, as `QString Tr(const char* text) { return ...`, or
// their two texts and number, as `QString TrPlural(const char* singular, const char* plural, qint64 n)`:
// helper name -> keyword.
QMap<QString, QString> FindHelpers(const QString& routedCode) {
    // Looks for keywords in the helper's body and so needs code whose library calls are already
    // routed. `QString Tr(const char* text) { return ZandrelDefaultText(` gives Tr ->
    // ZandrelDefaultText.
    static const QRegularExpression helper(
        QStringLiteral(R"(QString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*\w+\s*)"
                       R"((?:,\s*const\s+char\s*\*\s*\w+\s*,\s*\w+\s+\w+\s*)?\)\s*)"
                       R"(\{\s*return\s+(%1|%2|%3|%4)\s*\()")
            .arg(DefaultKeyword, DialogsKeyword, DefaultPluralKeyword, DialogsPluralKeyword));
    QMap<QString, QString> helpers;
    for (auto it = helper.globalMatch(routedCode); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        helpers.insert(match.captured(1), match.captured(2));
    }
    return helpers;
}

QString RouteHelpers(QString code, const QMap<QString, QString>& helpers) {
    // The helper's definition is renamed along with its calls, which does no harm as its
    // parameters are no literals. Names from FindHelpers consist of word characters and need no
    // escaping in the pattern.
    for (auto it = helpers.cbegin(); it != helpers.cend(); ++it)
        code = ReplaceCalls(code, QStringLiteral(R"(\b%1\s*\()").arg(it.key()), it.value());
    return code;
}

// QStringLiteral("a" "b") → "a" "b", so that the literal is the keyword's own argument.
QString UnwrapLiterals(const QString& code) {
    static const QString literal = QStringLiteral(R"("(?:[^"\\\n]|\\.)*")");
    static const QRegularExpression wrapped(
        QStringLiteral(R"(\b(?:QStringLiteral|QLatin1String|QLatin1StringView|QStringView|QString::fromUtf8|)"
                       R"(QString::fromLatin1|QString)\s*\(\s*(%1(?:\s*%1)*)\s*\))")
            .arg(literal));
    // A wrapper goes only if literals are its whole argument. The result need not compile:
    // QStringLiteral("%1 a").arg(n) becomes "%1 a".arg(n), which xgettext can still read.
    return Substitute(code, wrapped, [](const QRegularExpressionMatch& match) { return match.captured(1); });
}

} // namespace

QString RouteTranslationCalls(const QString& code, const QMap<QString, QString>& sharedHelpers) {
    const QString routed = RouteLibraryCalls(code);
    QMap<QString, QString> helpers = sharedHelpers;
    // Inserted last, so that the file's own helper wins over a shared one of the same name.
    helpers.insert(FindHelpers(routed));
    return UnwrapLiterals(RouteHelpers(routed, helpers));
}

QStringList SourceFiles(const QString& root, const QString& dir) {
    QStringList files;
    const QDir base(root);
    QDirIterator it(base.filePath(dir), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

ExtractedMessages ExtractMessages(const QString& root, const QStringList& files, const QStringList& keywords) {
    ExtractedMessages result;
    QTemporaryDir work;
    const QDir source(root), target(work.path());
    QStringList codes;
    for (const QString& file : files) {
        QFile in(source.filePath(file));
        if (!in.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("cannot read ") + file;
            return result;
        }
        codes << QString::fromUtf8(in.readAll());
    }
    // A helper defined in a header serves every file that includes it.
    QMap<QString, QString> headerHelpers;
    // The headers are searched before anything is rewritten, since a source may stand before its
    // header in the list. Of two headers that define the same helper name, the later one counts.
    for (int i = 0; i < files.size(); ++i)
        if (files[i].endsWith(QLatin1String(".h")))
            headerHelpers.insert(FindHelpers(RouteLibraryCalls(codes[i])));
    for (int i = 0; i < files.size(); ++i) {
        QFile out(target.filePath(files[i]));
        // The folder has to come first, as opening a file makes none: for "a/b/c.cpp" this makes
        // "a/b".
        if (!target.mkpath(QFileInfo(files[i]).path()) || !out.open(QIODevice::WriteOnly)) {
            result.error = QStringLiteral("cannot copy ") + files[i];
            return result;
        }
        out.write(RouteTranslationCalls(codes[i], headerHelpers).toUtf8());
    }
    for (const QString& keyword : keywords) {
        // The bare --keyword switches off xgettext's built-in keywords, so that just the ones
        // named here yield messages.
        QStringList keywordOptions{QStringLiteral("--keyword"), QStringLiteral("--keyword=") + keyword};
        if (keyword == DefaultKeyword)
            keywordOptions << QStringLiteral("--keyword=") + DefaultPluralKeyword + QStringLiteral(":1,2");
        if (keyword == DialogsKeyword)
            keywordOptions << QStringLiteral("--keyword=") + DialogsPluralKeyword + QStringLiteral(":1,2");
        // One run per keyword, because the PO output does not tell which keyword a message came
        // from. The run starts in the copy's folder, where the relative file names lead to the
        // rewritten sources.
        const TCommandRun xgettext = RunProgram(
            QStringLiteral(ZANDREL_XGETTEXT),
            QStringList{QStringLiteral("--language=C++"), QStringLiteral("--from-code=UTF-8")} + keywordOptions +
                QStringList{QStringLiteral("--omit-header"), QStringLiteral("--force-po"), QStringLiteral("--no-wrap"),
                            QStringLiteral("--output=-")} +
                files,
            QProcessEnvironment::systemEnvironment(), work.path());
        if (xgettext.exitCode != 0) {
            result.error = QStringLiteral("xgettext failed: ") + QString::fromUtf8(xgettext.err);
            return result;
        }
        result.byKeyword.insert(keyword, ParsePo(xgettext.outText()));
    }
    return result;
}
