#include "app/InitProg.h"
#include "app/VersionRecord.h"
#include "app/ZandrelApplication.h"
#include "cli/CommandLine.h"
#include "cli/ProtectPipe.h"
#include "dialogs/ShellDirDlg.h"
#include "i18n/ToolkitTranslation.h"
#include "i18n/Translation.h"
#include "main/Coder.h"
#include "main/HauptForm.h"

#include <QCoreApplication>
#include <QList>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

// The executable's version record; ReadVersionInfo finds it in the file's "zandrel_version" section.
ZANDREL_VERSION_RECORD_PLACEMENT static const char ZandrelVersionRecord[] = ZANDREL_VERSION_RECORD;

namespace {

quint32 ClockSeed() {
    const auto ticks = quint64(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return quint32(ticks ^ (ticks >> 32));
}

QStringList ArgumentsAfterProgram(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << ArgumentText(QByteArray(argv[i]));
    return arguments;
}

// A command runs without a display and leaves the settings alone.
int RunCommand(int argc, char** argv, const QStringList& arguments) {
    QCoreApplication app(argc, argv);
    return RunCommandLineOnStandardStreams(arguments, ProgramFile);
}

// Qt ends the program with an abort when no platform plugin starts: no display, or one that does
// not answer. While the application object is made, Qt's messages are held back; on that end they
// give way to one line of ours and the status 1, otherwise they are passed on.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString message;
};
QList<HeldMessage> HeldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs((WindowWithoutDisplayText() + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    HeldMessages.append({type, context.file, context.function, context.category, context.line, message});
}

std::unique_ptr<ZandrelApplication> StartApplication(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto app = std::make_unique<ZandrelApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& held : std::exchange(HeldMessages, {}))
        qt_message_output(
            held.type,
            QMessageLogContext(held.file.constData(), held.line, held.function.constData(), held.category.constData()),
            held.message);
    return app;
}

int RunWindow(int argc, char** argv) {
    SeedKeyGenerator(ClockSeed());
    const std::unique_ptr<ZandrelApplication> application = StartApplication(argc, argv);
    ZandrelApplication& app = *application;
    InstallToolkitTranslations(app);
    auto mainForm = std::make_unique<THauptForm>();
    auto dirDialog = std::make_unique<TShellDirDialog>();
    ShellDirDialog = dirDialog.get();
    mainForm->show();

    const int result = app.exec();

    // The windows go while the application object still exists: the settings are written now,
    // and an error box can still show.
    mainForm.reset();
    ShellDirDialog = nullptr;
    dirDialog.reset();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    Q_UNUSED(ZandrelVersionRecord);
    NoteStandardInput(); // before anything opens a file that could take its place
    HoldClosedStandardStreams();
    InitTranslation(ProgramDir);
    const QStringList arguments = ArgumentsAfterProgram(argc, argv);
    if (StartsWindow(arguments))
        return RunWindow(argc, argv);
    return RunCommand(argc, argv, arguments);
}
