// Not run by default: pictures of the dialog for a look. (Its speed on a large folder is measured
// by scripts/bench.)
#include <QCheckBox>
#include <QDir>
#include <gtest/gtest.h>

#include "dialogs/ShellDirDlg.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for. Both
// pictures go to the folder named by ZANDREL_GRAB_DIR, or to the temp folder when that is not set.
TEST(ShellDirDlgLook, DISABLED_Pictures) {
    const QString out = qEnvironmentVariable("ZANDREL_GRAB_DIR", QDir::tempPath());
    ScopedTestHome home;
    const QString site = home.filePath("web/site");
    QDir().mkpath(site + "/images");
    QDir().mkpath(site + "/styles");
    WriteFileBytes(site + "/index.html", QByteArray(1200, 'x'));
    WriteFileBytes(site + "/decode.js", QByteArray(300, 'x'));
    TShellDirDialog dialog;
    dialog.AddToHistory(site);
    WhenModal([&](QWidget* w) { return w == &dialog; },
              [&](QWidget*) {
                  // Gives the dialog time to read the folder and paint before it is grabbed; the
                  // second pause does the same once the file pane is open.
                  Pause(300);
                  dialog.grab().save(out + "/shelldir-tree.png");
                  dialog.cbxFiles->click();
                  Pause(300);
                  dialog.grab().save(out + "/shelldir-files.png");
                  dialog.reject();
              });
    QString dir = site;
    dialog.Execute("Select directory with HTML files", true, true, true, home.path(), dir);
}

} // namespace
