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

#include <chrono>
#include <memory>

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

int RunWindow(int argc, char** argv) {
    SeedKeyGenerator(ClockSeed());
    ZandrelApplication app(argc, argv);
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
