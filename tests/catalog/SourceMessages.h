#pragma once

#include "PoCatalog.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The keywords under which the rewritten sources name a text of each domain; TranslateIn itself is
// left only where its domain is neither of the program's two.
inline const QString DefaultKeyword = QStringLiteral("ZandrelDefaultText");
inline const QString DialogsKeyword = QStringLiteral("ZandrelDialogsText");
inline const QString OtherDomainKeyword = QStringLiteral("TranslateIn:2");
// The texts of TranslatePlural and TranslatePluralIn, singular and plural, which count as their
// domain's keyword's.
inline const QString DefaultPluralKeyword = QStringLiteral("ZandrelDefaultPlural");
inline const QString DialogsPluralKeyword = QStringLiteral("ZandrelDialogsPlural");

// Rewrites one source file so that xgettext sees every translated literal as the first argument
// of the keyword of its domain: Translate(...), TranslatePlural(...) and TranslatePluralIn(<domain>, ...)
// (under the domain's plural keyword), TranslateIn(DefaultDomain/DialogsDomain, ...), helpers of the form
// `QString Name(const char* text) { return Translate...(...` or `QString Name(const char* singular, const char*
// plural, qint64 n) { return TranslatePlural...(...` (the file's own and those given, name -> keyword), and literals
// wrapped in QStringLiteral and its kin. Line numbers stay as they are.
QString RouteTranslationCalls(const QString& code, const QMap<QString, QString>& sharedHelpers = {});

// The messages of each keyword in the given files (relative to root), with references
// relative to root; an empty error means xgettext ran.
struct ExtractedMessages {
    QMap<QString, QList<PoEntry>> byKeyword;
    QString error;
};
ExtractedMessages ExtractMessages(const QString& root, const QStringList& files, const QStringList& keywords);

// The C++ sources and headers under dir, relative to root, sorted.
QStringList SourceFiles(const QString& root, const QString& dir);
