// Translation through glibc's gettext.
// - Catalogs: the first existing of <programDir>/locale, <programDir>/../share/zandrel/locale and the
//   installed locale folder. The system-wide folder is never bound: our domain "default" would meet
//   a foreign catalog of that name there. With no folder at all texts stay English.
// - The program directory comes from InitTranslation, else from /proc/self/exe on first use.
// - Language: glibc's own rules (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG; "de_DE.UTF-8" falls back to
//   "de"). glibc translates only under a real locale, so LC_MESSAGES is taken from the environment
//   when the process still runs in the "C" locale (a QCoreApplication has done that already).
// - Catalog texts are delivered as UTF-8 whatever the locale's code set.
#include "i18n/Translation.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <clocale>
#include <cstring>
#include <libintl.h>

namespace {

QString ExecutableDir() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

QString CatalogDir(const QString& programDir) {
    QStringList candidates;
    if (!programDir.isEmpty()) {
        candidates << QDir(programDir).filePath(QStringLiteral("locale"))
                   << QDir(programDir).filePath(QStringLiteral("../share/zandrel/locale"));
    }
#ifdef ZANDREL_INSTALL_LOCALE_DIR
    candidates << QStringLiteral(ZANDREL_INSTALL_LOCALE_DIR);
#endif
    for (const QString& dir : candidates) {
        if (QFileInfo(dir).isDir())
            return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    }
    // A folder that holds nothing: lookups fail and the system folder stays out of reach.
    return candidates.isEmpty() ? QStringLiteral("/nonexistent/zandrel/locale") : candidates.first();
}

void EnsureMessageLocale() {
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    if (!current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "");
}

QByteArray CatalogFolder;      // empty until bound
QSet<QByteArray> BoundDomains; // domains bound to CatalogFolder

void BindOne(const QByteArray& domain) {
    bindtextdomain(domain.constData(), CatalogFolder.constData());
    bind_textdomain_codeset(domain.constData(), "UTF-8");
    BoundDomains.insert(domain);
}

void Bind(const QString& programDir) {
    EnsureMessageLocale();
    CatalogFolder = QFile::encodeName(CatalogDir(programDir));
    BoundDomains.clear();
    BindOne(DefaultDomain.toUtf8());
    BindOne(DialogsDomain.toUtf8());
}

// Any other domain (tests use their own) is bound to the same folder on first use.
void EnsureBound(const QByteArray& domain) {
    if (CatalogFolder.isEmpty())
        Bind(ExecutableDir());
    if (!BoundDomains.contains(domain))
        BindOne(domain);
}

} // namespace

void InitTranslation(const QString& programDir) {
    Bind(programDir);
}

QString CatalogLanguage() {
    const QByteArray domainName = DefaultDomain.toUtf8();
    EnsureBound(domainName);
    const char* header = dgettext(domainName.constData(), ""); // the empty id gives the header
    static const QRegularExpression language(QStringLiteral("(?:^|\\n)Language:\\s*([A-Za-z_@]+)"));
    const QRegularExpressionMatch match = language.match(QString::fromUtf8(header));
    return match.hasMatch() ? match.captured(1) : QString();
}

QString Translate(const QString& msgid) {
    return TranslateIn(DefaultDomain, msgid);
}

QString TranslateIn(const QString& domain, const QString& msgid) {
    if (msgid.isEmpty()) // the empty id would give the catalog's header
        return msgid;
    const QByteArray domainName = domain.toUtf8();
    EnsureBound(domainName);
    const QByteArray id = msgid.toUtf8();
    const char* translated = dgettext(domainName.constData(), id.constData());
    if (translated == id.constData() || std::strcmp(translated, id.constData()) == 0)
        return msgid;
    return QString::fromUtf8(translated);
}

QString TranslatePlural(const QString& singular, const QString& plural, qint64 n) {
    return TranslatePluralIn(DefaultDomain, singular, plural, n);
}

QString TranslatePluralIn(const QString& domain, const QString& singular, const QString& plural, qint64 n) {
    const QByteArray domainName = domain.toUtf8();
    EnsureBound(domainName);
    const QByteArray one = singular.toUtf8();
    const QByteArray many = plural.toUtf8();
    // ngettext takes an unsigned long; the rule of a language only looks at small numbers anyway.
    const unsigned long count = n < 0 ? 0UL : static_cast<unsigned long>(n);
    const char* translated = dngettext(domainName.constData(), one.constData(), many.constData(), count);
    if (translated == one.constData())
        return singular;
    if (translated == many.constData())
        return plural;
    return QString::fromUtf8(translated);
}
