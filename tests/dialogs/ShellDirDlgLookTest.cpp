// Not run by default: timings of the dialog on a large folder, and pictures of it for a look.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/DirComboBox.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellTreeView.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"

namespace {

// The longest gap between ticks of a 1-millisecond timer while it runs.
class StallMeter {
public:
    StallMeter() {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { FLongest = qMax(FLongest, FClock.restart()); });
        FClock.start();
        FTimer.start();
    }
    qint64 Longest() const { return FLongest; }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLongest = 0;
};

TEST(ShellDirDlgLook, DISABLED_OpenAndTypeOnTwentyThousandSubfolders) {
    ScopedTestHome home;
    const QString big = home.filePath("big");
    for (int i = 0; i < 20000; ++i)
        QDir().mkpath(QStringLiteral("%1/folder%2").arg(big).arg(i, 5, 10, QLatin1Char('0')));
    TShellDirDialog dialog;
    QElapsedTimer clock;
    qint64 shownAfter = 0, loadedAfter = 0, settleStall = 0, typingStall = 0, slowestKey = 0;
    qint64 refreshedAfter = 0, refreshStall = 0;
    QString slowestText;
    WhenModal([&](QWidget* w) { return w == &dialog; },
              [&](QWidget*) {
                  shownAfter = clock.elapsed();
                  WaitFor([&] { return dialog.ShellTreeView->IsDirectoryLoaded(big); }, 20000);
                  loadedAfter = clock.elapsed();
                  {
                      StallMeter settle;
                      WaitFor([] { return false; }, 2000);
                      settleStall = settle.Longest();
                  }
                  StallMeter meter;
                  QLineEdit* edit = dialog.cbxSelectedDir->lineEdit();
                  edit->clear();
                  edit->setFocus();
                  const QString typed = big + QStringLiteral("/folder01234");
                  for (int i = 0; i < typed.size(); ++i) {
                      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed[i]));
                      QElapsedTimer key;
                      key.start();
                      QApplication::sendEvent(edit, &press);
                      if (key.elapsed() > slowestKey) {
                          slowestKey = key.elapsed();
                          slowestText = typed.left(i + 1);
                      }
                      WaitFor([] { return false; }, 30);
                  }
                  typingStall = meter.Longest();
                  // F5 on the big folder while it is expanded: the tree reads it again.
                  dialog.ShellTreeView->SetPath(big);
                  {
                      StallMeter refresh;
                      QElapsedTimer again;
                      again.start();
                      dialog.ShellTreeView->Refresh();
                      WaitFor([&] { return dialog.ShellTreeView->IsDirectoryLoaded(big); }, 20000);
                      refreshedAfter = again.elapsed();
                      WaitFor([] { return false; }, 500);
                      refreshStall = refresh.Longest();
                  }
                  dialog.reject();
              });
    QString dir = big;
    clock.start();
    dialog.Execute("Measure", true, true, true, QString(), dir);
    std::cout << "Execute until shown: " << shownAfter << " ms; 20000 folders read after " << loadedAfter
              << " ms; longest stall while the tree sorts them: " << settleStall
              << " ms; longest stall while typing: " << typingStall << " ms; slowest key " << slowestKey << " ms at \""
              << slowestText.toStdString() << "\"; read again by a refresh after " << refreshedAfter
              << " ms, longest stall then " << refreshStall << " ms" << std::endl;
}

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
                  WaitFor([] { return false; }, 300);
                  dialog.grab().save(out + "/shelldir-tree.png");
                  dialog.cbxFiles->click();
                  WaitFor([] { return false; }, 300);
                  dialog.grab().save(out + "/shelldir-files.png");
                  dialog.reject();
              });
    QString dir = site;
    dialog.Execute("Select directory with HTML files", true, true, true, home.path(), dir);
}

} // namespace
