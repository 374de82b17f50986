#include "app/InitProg.h"
#include "app/VersionRecord.h"
#include "app/ZandrelApplication.h"
#include "dialogs/ShellDirDlg.h"
#include "i18n/ToolkitTranslation.h"
#include "i18n/Translation.h"
#include "main/Coder.h"
#include "main/HauptForm.h"

#include <chrono>
#include <memory>

// The executable's version record; ReadVersionInfo finds it in the file's "zandrel_version" section.
ZANDREL_VERSION_RECORD_PLACEMENT static const char ZandrelVersionRecord[] = ZANDREL_VERSION_RECORD;

namespace {

quint32 ClockSeed() {
    const auto ticks = quint64(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return quint32(ticks ^ (ticks >> 32));
}

} // namespace

int main(int argc, char** argv) {
    Q_UNUSED(ZandrelVersionRecord);
    SeedKeyGenerator(ClockSeed());
    InitTranslation(ProgramDir);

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
