// One opening of a directory dialog, timed the same way for the program's dialog and for Qt's own
// non-native directory dialog. The clock starts before the dialog is built. "shown" is the first
// paint of the dialog's window; "painted" the first paint of its folder view once that view lists
// every entry of the folder. A 1 ms timer records the longest stall of the event loop from the
// window's showing until a while after the entries were painted, or while a path is typed into the
// dialog's field. One opening per process, so that neither side inherits the other's caches.
//   bench_dir_dialog open <zandrel|qt> <folder> <entries>
//       prints "shown_ms <ms> painted_ms <ms> load_stall_ms <ms>"
//   bench_dir_dialog type <zandrel|qt> <folder> <entries> <text to type>
//       prints "typing_stall_ms <ms>"
//   bench_dir_dialog files <zandrel|qt> <folder> <entries>
//       with the file list shown (Zandrel's file pane, Qt's list of files): prints "shown_ms <ms>
//       painted_ms <ms> load_stall_ms <ms> refresh_stall_ms <ms>", the last the longest stall after
//       F5 (Qt's dialog watches the folder and has no F5)
//   bench_dir_dialog typefiles <zandrel|qt> <folder> <entries> <text to type>
//       typing with the file list shown: prints "typing_stall_ms <ms>"
//   bench_dir_dialog floor <folder>
//       prints "readdir_ms <ms> readdir_stat_ms <ms>": reading the names alone, and with a stat each
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/DirComboBox.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellListView.h"
#include "dialogs/ShellTreeView.h"

namespace {

constexpr int SettleMs = 500;  // the stall watch goes on this long after the entries were painted
constexpr int HangMs = 120000; // a dialog that never lists its folder is closed, and the run fails

// Watches one dialog through one opening: its first paint, the first paint of the folder view
// with all entries, the event loop's stalls, and (when typing) the keys into the field.
class Driver : public QObject {
public:
    Driver(QDialog* dialog, QElapsedTimer& clock) : FDialog(dialog), FClock(clock) {
        connect(&FTick, &QTimer::timeout, this, &Driver::Tick);
        FTick.start(1);
        QTimer::singleShot(HangMs, dialog, &QDialog::reject);
    }

    // view: the folder view; full: whether it lists every entry of the folder.
    void WatchView(std::function<QAbstractItemView*()> view, std::function<bool()> full) {
        FView = std::move(view);
        FFull = std::move(full);
        qApp->installEventFilter(this);
    }
    void TypeAfterPaint(QLineEdit* field, const QString& text) {
        FField = field;
        FTyped = text;
    }
    void RefreshAfterPaint() { FRefresh = true; }

    double shownMs = -1, paintedMs = -1, loadStallMs = 0, typingStallMs = 0, refreshStallMs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        if (shownMs < 0 && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == FDialog)
            shownMs = Now();
        // Checked after the paint has been handled, so that the time includes it.
        QAbstractItemView* view = FView ? FView() : nullptr;
        if (paintedMs < 0 && view && watched == view->viewport() && view->isVisible() && FFull())
            QTimer::singleShot(0, this, [this] { Painted(); });
        return false;
    }

private:
    double Now() const { return FClock.nsecsElapsed() / 1e6; }

    void Tick() {
        const double now = Now();
        if (shownMs >= 0 && FLastTick >= 0) {
            double& stall = FRefreshing ? refreshStallMs : FTyping ? typingStallMs : loadStallMs;
            stall = std::max(stall, now - FLastTick);
        }
        FLastTick = now;
    }

    void Painted() {
        if (paintedMs >= 0)
            return;
        paintedMs = Now();
        if (FRefresh) {
            QTimer::singleShot(SettleMs, this, [this] {
                FRefreshing = true;
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : FDialog, Qt::Key_F5);
                QTimer::singleShot(1000, FDialog, &QDialog::reject); // what F5 started settles
            });
            return;
        }
        if (FTyped.isEmpty()) {
            QTimer::singleShot(SettleMs, FDialog, &QDialog::reject);
            return;
        }
        QTimer::singleShot(SettleMs, this, [this] { StartTyping(); });
    }

    void StartTyping() {
        FTyping = true;
        FField->setFocus();
        FField->selectAll();
        connect(&FKeys, &QTimer::timeout, this, [this] {
            if (FNext < FTyped.size()) {
                QTest::keyClick(FField, FTyped[FNext++].toLatin1());
                return;
            }
            FKeys.stop();
            QTimer::singleShot(1000, FDialog, &QDialog::reject); // what the typing started settles
        });
        FKeys.start(15);
    }

    QDialog* FDialog;
    QElapsedTimer& FClock;
    std::function<QAbstractItemView*()> FView;
    std::function<bool()> FFull;
    QLineEdit* FField = nullptr;
    QString FTyped;
    QTimer FTick, FKeys;
    double FLastTick = -1;
    bool FTyping = false;
    bool FRefresh = false, FRefreshing = false;
    int FNext = 0;
};

Driver* RunZandrel(QElapsedTimer& clock, const QString& folder, int entries, const QString& typed, bool files) {
    clock.start();
    auto* dialog = new TShellDirDialog;
    auto* driver = new Driver(dialog, clock);
    TShellTreeView* tree = dialog->ShellTreeView;
    TShellListView* list = dialog->ShellListView;
    if (files) {
        dialog->cbxFiles->setChecked(true);
        driver->WatchView(
            [list] { return list; },
            [list, tree, folder, entries] { return tree->Path() == folder && list->model()->rowCount() >= entries; });
        if (typed.isEmpty())
            driver->RefreshAfterPaint();
    } else {
        driver->WatchView([tree] { return tree; },
                          [tree, folder, entries] {
                              const QModelIndex node = tree->Selected();
                              return node.isValid() && tree->Path() == folder && tree->isExpanded(node) &&
                                     tree->model()->rowCount(node) >= entries;
                          });
    }
    if (!typed.isEmpty())
        driver->TypeAfterPaint(dialog->cbxSelectedDir->lineEdit(), typed);
    QString dir = folder;
    dialog->Execute("Bench", true, true, true, QString(), dir);
    return driver;
}

Driver* RunQt(QElapsedTimer& clock, const QString& folder, int entries, const QString& typed, bool files) {
    clock.start();
    auto* dialog = new QFileDialog(nullptr, "Bench", folder);
    if (files) {
        dialog->setOptions(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        dialog->setFileMode(QFileDialog::Directory);
    }
    auto* driver = new Driver(dialog, clock);
    if (files && typed.isEmpty())
        driver->RefreshAfterPaint();
    const auto views = dialog->findChildren<QAbstractItemView*>();
    auto shown = [views]() -> QAbstractItemView* {
        for (QAbstractItemView* view : views)
            if (view->isVisible() && (view->objectName() == "listView" || view->objectName() == "treeView"))
                return view;
        return nullptr;
    };
    driver->WatchView(shown, [shown, entries] {
        QAbstractItemView* view = shown();
        return view && view->model()->rowCount(view->rootIndex()) >= entries;
    });
    if (!typed.isEmpty())
        driver->TypeAfterPaint(dialog->findChild<QLineEdit*>("fileNameEdit"), typed);
    dialog->exec();
    return driver;
}

double Elapsed(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e6;
}

// The floor: the folder's names read with readdir, then again with a stat of each entry.
int Floor(const char* folder) {
    QElapsedTimer clock;
    clock.start();
    int names = 0;
    if (DIR* dir = opendir(folder)) {
        while (readdir(dir))
            ++names;
        closedir(dir);
    }
    const double readdirMs = Elapsed(clock);
    clock.restart();
    if (DIR* dir = opendir(folder)) {
        struct stat info {};
        while (const dirent* entry = readdir(dir))
            fstatat(dirfd(dir), entry->d_name, &info, 0);
        closedir(dir);
    }
    std::printf("readdir_ms %.2f readdir_stat_ms %.2f entries %d\n", readdirMs, Elapsed(clock), names - 2);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: bench_dir_dialog open|type|files|typefiles <zandrel|qt> <folder> <entries> [text]\n"
                         "       bench_dir_dialog floor <folder>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "floor") == 0)
        return Floor(argv[2]);
    const bool typing = argc == 6 && (std::strcmp(argv[1], "type") == 0 || std::strcmp(argv[1], "typefiles") == 0);
    const bool files = std::strcmp(argv[1], "files") == 0 || std::strcmp(argv[1], "typefiles") == 0;
    if (!typing && !(argc == 5 && (std::strcmp(argv[1], "open") == 0 || std::strcmp(argv[1], "files") == 0)))
        return Usage();
    QApplication app(argc, argv);
    const bool zandrel = std::strcmp(argv[2], "zandrel") == 0;
    const QString folder = QDir::cleanPath(QDir(QString::fromLocal8Bit(argv[3])).absolutePath());
    const int entries = std::atoi(argv[4]);
    const QString typed = typing ? QString::fromLocal8Bit(argv[5]) : QString();
    QElapsedTimer clock;
    Driver* driver =
        zandrel ? RunZandrel(clock, folder, entries, typed, files) : RunQt(clock, folder, entries, typed, files);
    if (typing)
        std::printf("typing_stall_ms %.1f\n", driver->typingStallMs);
    else if (files)
        std::printf("shown_ms %.1f painted_ms %.1f load_stall_ms %.1f refresh_stall_ms %.1f\n", driver->shownMs,
                    driver->paintedMs, driver->loadStallMs, driver->refreshStallMs);
    else
        std::printf("shown_ms %.1f painted_ms %.1f load_stall_ms %.1f\n", driver->shownMs, driver->paintedMs,
                    driver->loadStallMs);
    std::fflush(stdout);
    _exit(driver->paintedMs < 0 ? 1 : 0); // the dialogs' teardown is not part of the measure
}
