#include "app/InitProg.h"

#include "util/PathUtils.h"
#include "util/WinShell.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <filesystem>
#include <system_error>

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
        if (!QDir().mkpath(AppPath))
            AppPath = ProgramDir;
    }
    const QString documents = SpecialFolderPath(CSIDL_PERSONAL);
    UserPath = documents.isEmpty() ? QString() : DirectoryWithDelimiter(documents);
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
    ProgVersDate = modified.isValid() ? QLocale::system().toString(modified.date(), QLocale::ShortFormat) : QString();
}

void InitVersionStrings(const QString& title, const QString& fallbackVersion, const QString& fallbackCopyright,
                        int parts, QString& ProgVersName, QString& ProgVers, QString& ProgVersDate) {
    InitVersionStringsFrom(ProgramFile, title, fallbackVersion, fallbackCopyright, parts, ProgVersName, ProgVers,
                           ProgVersDate);
}
