#include "InstallSupport.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QProcess>

ProcessResult RunTool(const QString& program, const QStringList& arguments, const QByteArray& destDir, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!destDir.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", QString::fromLocal8Bit(destDir));
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("timed out: ") + program + ' ' + arguments.join(' ')};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

QString DesktopValue(const QString& desktopFile, const QString& key) {
    const QStringList lines = QString::fromUtf8(ReadFileBytes(desktopFile)).split('\n');
    for (const QString& line : lines) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

QString InstalledDir(const QString& prefix, const char* dir) {
    const QString d = QString::fromUtf8(dir);
    return QDir::isAbsolutePath(d) ? d : prefix + '/' + d;
}
