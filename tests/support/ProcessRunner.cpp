/*
 * Runs a program to its end for a test and collects its exit code and both outputs. RunProgram
 * blocks until the program ends or its time is up, and adds its own failures to the error output,
 * so one message can show everything. The other functions prepare a clean environment for such a
 * run and list the files it left behind.
 */
#include "support/ProcessRunner.h"

#include <QDirIterator>
#include <QProcess>

QProcessEnvironment HeadlessEnvironment(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so the value set below would not
    // decide the message language if they stayed.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    return environment;
}

QString TCommandRun::outText() const {
    return QString::fromUtf8(out);
}

std::string TCommandRun::said() const {
    return (out + err).toStdString();
}

TCommandRun RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                       const QString& folder, const QString& outputFile, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    TCommandRun run;
    QByteArray trouble;
    if (!process.waitForStarted()) {
        trouble = "did not start";
    } else if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed program to be gone, so that what it wrote before can be read below
        // and no running process is destroyed.
        process.waitForFinished();
        trouble = "did not end within " + QByteArray::number(timeoutMs) + " ms";
    } else if (process.exitStatus() == QProcess::NormalExit) {
        // A crash reaches neither branch's text nor this line: exitCode stays -1 and no extra line
        // is added.
        run.exitCode = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // Gives for example "(sleep 30: did not end within 200 ms)" after whatever the program wrote
    // itself.
    if (!trouble.isEmpty())
        run.err += "\n(" + (QStringList{program} + arguments).join(' ').toUtf8() + ": " + trouble + ")\n";
    return run;
}

QStringList FilesBelow(const QString& folder) {
    QStringList names;
    // Hidden brings in dot files and System brings in broken links, so these count as traces too.
    // The names include the folder's path, and linked folders are not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    return names;
}
