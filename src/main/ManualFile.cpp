#include "main/ManualFile.h"

#include "i18n/Translation.h"
#include "ini/TextCodec.h"
#include "util/Errors.h"
#include "util/StringUtils.h"

#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void ThrowUnreadable(const QString& fileName, const QString& reason) {
    throw ZandrelError(
        SafeFormat(Translate(QStringLiteral("Could not read the manual \"%s\": %s")), {fileName, reason}));
}

QString WithNewlines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString ReadManualText(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists())
        return QString();
    if (info.isDir())
        ThrowUnreadable(fileName, Translate(QStringLiteral("It is a directory.")));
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
