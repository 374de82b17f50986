#include "main/ManualFile.h"

#include "i18n/Translation.h"
#include "ini/TextCodec.h"
#include "util/Errors.h"
#include "util/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void ThrowUnreadable(const QString& fileName, const QString& reason) {
    throw ZandrelError(
        SafeFormat(Translate(QStringLiteral("Could not read the manual \"%s\": %s")), {fileName, reason}));
}

// One pass: a CR before an LF goes, a lone CR becomes an LF. (Replacing "\r\n" in place moves the
// rest of the text at every match, which takes seconds for a large file.)
QString WithNewlines(const QString& text) {
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString result(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    QChar* out = result.data();
    const qsizetype n = text.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] != QLatin1Char('\r'))
            out[kept++] = in[i];
        else if (i + 1 == n || in[i + 1] != QLatin1Char('\n'))
            out[kept++] = QLatin1Char('\n');
    }
    result.truncate(kept);
    return result;
}

} // namespace

QString ManualFileNameIn(const QString& language) {
    return language.isEmpty() ? ManualFileName : QStringLiteral("Zandrel.") + language + QStringLiteral(".txt");
}

QStringList ManualFileCandidates(const QString& workingDir, const QString& programDir, const QString& language) {
    QStringList names;
    for (const QString& name :
         {language, language.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('@'), 0, 0), QString()}) {
        if (!names.contains(ManualFileNameIn(name)))
            names << ManualFileNameIn(name);
    }
    QStringList candidates;
    for (const QString& name : names)
        candidates << QDir(workingDir).filePath(name);
    if (programDir.isEmpty())
        return candidates;
    const QDir program(programDir);
    for (const QString& name : names)
        candidates << QDir::cleanPath(program.filePath(QStringLiteral(ZANDREL_MANUAL_DIR_FROM_BINDIR)) +
                                      QLatin1Char('/') + name);
    for (const QString& name : names)
        candidates << program.filePath(name);
    return candidates;
}

QString FindManualFile(const QString& workingDir, const QString& programDir, const QString& language) {
    for (const QString& candidate : ManualFileCandidates(workingDir, programDir, language)) {
        const QFileInfo info(candidate);
        if (info.exists() && !info.isDir())
            return candidate;
    }
    return QString();
}

QString ReadManualText(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir()) // a folder of that name is no manual
        return QString();
    if (!info.isFile()) // a pipe or a device would block the start or never end
        ThrowUnreadable(fileName, Translate(QStringLiteral("It is not a regular file.")));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        ThrowUnreadable(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowUnreadable(fileName, file.errorString());
    return WithNewlines(DecodeText(bytes).text);
}
