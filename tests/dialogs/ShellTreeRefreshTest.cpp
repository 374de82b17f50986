#include <QDir>
#include <QMenu>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellTreeView.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"
#include "support/WaitFor.h"

namespace {

// The three ways to read the selected folder again.
enum class Reread { F5, Update, PopupMenu };

struct ViewPlace {
    int scroll = -1;
    int top = -1; // of the selected row, in the viewport
    QString path;
    bool operator==(const ViewPlace& o) const { return scroll == o.scroll && top == o.top && path == o.path; }
};

void PrintTo(const ViewPlace& p, std::ostream* os) {
    *os << "scroll " << p.scroll << ", row at " << p.top << ", " << p.path.toStdString();
}

ViewPlace PlaceOf(TShellTreeView& tree) {
    return {tree.verticalScrollBar()->value(), tree.visualRect(tree.Selected()).top(), tree.Path()};
}

void Settle() {
    Pause(150); // the view's own delayed layout and scrolling
}

class ShellTreeRefreshTest : public ::testing::TestWithParam<Reread> {};

// Reading the selected folder again shows what was made meanwhile and leaves the tree where it
// was: no jump to the top, the selected folder in the same place on screen, also under the menu.
TEST_P(ShellTreeRefreshTest, ReadingAgainKeepsTheSelectedFolderInPlace) {
    ScopedTestHome home;
    const QString site = home.filePath("site");
    for (int i = 0; i < 200; ++i)
        QDir().mkpath(site + QStringLiteral("/f%1").arg(i, 3, 10, QLatin1Char('0')));
    const QString selected = site + "/f120";
    TShellDirDialog dialog;
    ViewPlace before, during, after;
    QStringList children;
    WhenModal([&](QWidget* w) { return w == &dialog; },
              [&](QWidget*) {
                  TShellTreeView& tree = *dialog.ShellTreeView;
                  EXPECT_TRUE(WaitFor([&] { return tree.IsDirectoryLoaded(site) && tree.IsDirectoryLoaded(selected); }))
                      << "the site and the selected folder read";
                  Settle();
                  // The user scrolls a little, so that the folder is not at the view's edge.
                  for (int i = 0; i < 3; ++i)
                      tree.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                  Settle();
                  before = PlaceOf(tree);
                  QDir().mkpath(selected + "/made-meanwhile");
                  switch (GetParam()) {
                  case Reread::F5:
                      PressKey(&dialog, Qt::Key_F5);
                      break;
                  case Reread::Update:
                      dialog.itmUpdate->trigger();
                      break;
                  case Reread::PopupMenu:
                      dialog.PopupMenu->popup(tree.viewport()->mapToGlobal(tree.visualRect(tree.Selected()).center()));
                      break;
                  }
                  during = PlaceOf(tree);
                  EXPECT_TRUE(WaitFor([&] { return tree.model()->rowCount(tree.Selected()) == 1; }, 10000))
                      << "the folder made meanwhile shown";
                  Settle();
                  after = PlaceOf(tree);
                  children << tree.model()->index(0, 0, tree.Selected()).data().toString();
                  dialog.PopupMenu->close();
                  dialog.reject();
              });
    QString dir = selected;
    dialog.Execute("Pick", true, false, true, QString(), dir);
    ASSERT_GT(before.scroll, 0) << "the folder must lie below the first screen";
    EXPECT_EQ(before.path, selected);
    EXPECT_EQ(during, before);
    EXPECT_EQ(after, before);
    EXPECT_EQ(children, QStringList{"made-meanwhile"});
}

std::string WayName(const ::testing::TestParamInfo<Reread>& info) {
    static const char* const Names[] = {"F5", "Update", "PopupMenu"};
    return Names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, ShellTreeRefreshTest, ::testing::Values(Reread::F5, Reread::Update, Reread::PopupMenu),
                         WayName);

} // namespace
