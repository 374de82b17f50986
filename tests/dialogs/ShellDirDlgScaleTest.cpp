// The directory dialog on a real X server whose screen is small for the dialog: 1280x1024 at a
// scale factor of 2 (see this test's CMake entry), as a high-density laptop shows it.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/ShellDirDlg.h"
#include "support/ModalDriver.h"
#include "support/Printers.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

std::string Text(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST(ShellDirDlgScale, ShowFilesKeepsTheWindowInsideTheScreen) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run on a VirtualDisplay";
    ScopedTestHome home;
    const QString site = home.filePath("site");
    QDir().mkpath(site);
    WriteFileBytes(site + "/index.html", "x");
    TShellDirDialog dialog;
    QRect area, frame;
    int treeBefore = 0, treeAfter = 0, pane = 0;
    WhenModal([&](QWidget* w) { return w == &dialog; },
              [&](QWidget*) {
                  area = dialog.screen()->availableGeometry();
                  // The window as the window manager placed it and its layout made it, before the tick.
                  EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 20000));
                  EXPECT_TRUE(WaitFor([&] { return !dialog.frameGeometry().isEmpty(); }, 20000))
                      << "the window shown: " << Text(dialog.frameGeometry());
                  QApplication::processEvents();
                  treeBefore = dialog.PanelLeft->width();
                  dialog.cbxFiles->click();
                  QApplication::processEvents();
                  EXPECT_TRUE(WaitFor([&] { return area.contains(dialog.frameGeometry()); }, 20000))
                      << "the window inside " << Text(area) << ": " << Text(dialog.frameGeometry());
                  frame = dialog.frameGeometry();
                  treeAfter = dialog.PanelLeft->width();
                  pane = dialog.PanelRight->width();
                  dialog.reject();
              });
    QString dir = site;
    dialog.Execute("Pick", true, true, true, QString(), dir);
    EXPECT_EQ(area.width(), 640) << "the scale factor applies";
    EXPECT_LE(frame.width(), area.width());
    EXPECT_TRUE(area.contains(frame)) << Text(area) << " " << Text(frame);
    EXPECT_EQ(treeAfter, treeBefore);
    EXPECT_GT(pane, 50) << "the file pane takes what is left";
}

} // namespace
