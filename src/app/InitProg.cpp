/*
 * Records where the program runs from and derives its folders, settings file name and version
 * strings from that. A static initialiser fills ProgramFile, ProgramDir and ProgramName, and the
 * later calls lean on them: InitUserPaths falls back on ProgramDir, SettingsFileName uses
 * ProgramName and InitVersionStrings reads ProgramFile.
 */
#include "app/InitProg.h"

#include "util/PathUtils.h"
#include "util/WinShell.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <langinfo.h>
#include <system_error>

// These definitions must stay above ProgramPathsRecorded: globals of one file are constructed in
// the order they are defined, and its initialiser assigns to these strings.
QString ProgramFile;
QString ProgramDir;
QString ProgramName;
TFileVersionInfo VersionInfo;

QString RunningExecutablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return QString();
    return QString::fromStdString(path.string());
}

void InitProgramPaths(const QString& executable) {
    const QFileInfo info(executable);
    ProgramFile = executable;
    ProgramDir = executable.isEmpty() ? QString() : DirectoryWithDelimiter(QDir::toNativeSeparators(info.path()));
    // Only the last suffix goes: "tool.v2.bin" gives "tool.v2".
    ProgramName = info.completeBaseName();
}

namespace {
// Module start-up: the program's own file is known before any window is made.
const bool ProgramPathsRecorded = (InitProgramPaths(RunningExecutablePath()), true);
} // namespace

void InitUserPaths(QString& AppPath, QString& UserPath) {
    AppPath = SpecialFolderPath(CSIDL_APPDATA);
    if (AppPath.isEmpty()) {
        AppPath = ProgramDir;
    } else {
        AppPath = DirectoryWithDelimiter(AppPath);
        // mkpath also succeeds when the folder is already there, so only a real failure leads to
        // ProgramDir.
        if (!QDir().mkpath(AppPath))
            AppPath = ProgramDir;
    }
    const QString documents = SpecialFolderPath(CSIDL_PERSONAL);
    // Unlike AppPath this has no substitute folder; callers get an empty string when the documents
    // folder is unknown.
    UserPath = documents.isEmpty() ? QString() : DirectoryWithDelimiter(documents);
}

QString ShortDateText(const QDate& date) {
    if (!date.isValid())
        return QString();
    // A locale object of its own leaves the process-wide locale, and so number formatting
    // elsewhere, unchanged.
    const locale_t timeLocale = ::newlocale(LC_TIME_MASK, "", locale_t(nullptr));
    if (timeLocale == locale_t(nullptr))
        return QLocale::system().toString(date, QLocale::ShortFormat);
    std::tm fields = {};
    fields.tm_year = date.year() - 1900;
    fields.tm_mon = date.month() - 1;
    fields.tm_mday = date.day();
    // Qt counts Monday as 1 to Sunday as 7, while tm wants Sunday as 0, hence the remainder.
    fields.tm_wday = date.dayOfWeek() % 7;
    fields.tm_yday = date.dayOfYear() - 1;
    char buffer[128];
    const size_t length = ::strftime_l(buffer, sizeof buffer, "%x", &fields, timeLocale);
    ::freelocale(timeLocale);
    // strftime_l returns 0 when the text does not fit, and the buffer's content is then
    // unspecified.
    return length > 0 ? QString::fromLocal8Bit(buffer, qsizetype(length))
                      : QLocale::system().toString(date, QLocale::ShortFormat);
}

QString SettingsFileName(const QString& appPath) {
    return CombineFileName(appPath, ProgramName, QStringLiteral("ini"));
}

void InitVersionStringsFrom(const QString& executable, const QString& title, const QString& fallbackVersion,
                            const QString& fallbackCopyright, int parts, QString& ProgVersName, QString& ProgVers,
                            QString& ProgVersDate) {
    if (ReadVersionInfo(executable, VersionInfo)) {
        if (VersionInfo.InternalName.isEmpty())
            VersionInfo.InternalName = title;
    } else {
        VersionInfo.InternalName = title;
        VersionInfo.Version = fallbackVersion;
        VersionInfo.Copyright = fallbackCopyright;
    }
    VersionInfo.Comments = VersionText(VersionInfo.Version, parts);
    ProgVersName = VersionInfo.InternalName;
    ProgVers = QStringLiteral(" (") + VersionInfo.Comments + QLatin1Char(')');
    const QDateTime modified = QFileInfo(executable).lastModified();
    ProgVersDate = modified.isValid() ? ShortDateText(modified.date()) : QString();
}

void InitVersionStrings(const QString& title, const QString& fallbackVersion, const QString& fallbackCopyright,
                        int parts, QString& ProgVersName, QString& ProgVers, QString& ProgVersDate) {
    InitVersionStringsFrom(ProgramFile, title, fallbackVersion, fallbackCopyright, parts, ProgVersName, ProgVers,
                           ProgVersDate);
}
