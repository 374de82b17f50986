// The directory dialog against Qt's own non-native directory dialog, on a folder with many
// subfolders: time to open (shown, with the folder's entries read) and the longest stall of the
// event loop while a path is typed into the dialog's field.
//   bench_dir_dialog <folder with the subfolders> [repetitions]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "dialogs/DirComboBox.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellTreeView.h"

namespace {

struct Measure {
    double openMs = -1;
    double stallMs = -1;
};

// While the dialog runs: once it is shown and loaded, records the time, then (when typing) types
// the text into the field a key every 15 ms, records the longest gap of a 1 ms timer, and closes.
class Driver : public QObject {
public:
    Driver(QDialog* dialog, std::function<bool()> loaded, QLineEdit* field, const QString& typed)
        : FDialog(dialog), FLoaded(std::move(loaded)), FField(field), FTyped(typed) {
        connect(&FPoll, &QTimer::timeout, this, &Driver::Poll);
        FPoll.start(0);
        FClock.start();
    }
    Measure result;

private:
    void Poll() {
        if (!FDialog->isVisible() || !FLoaded())
            return;
        FPoll.stop();
        result.openMs = FClock.nsecsElapsed() / 1e6;
        if (FTyped.isEmpty()) {
            FDialog->reject();
            return;
        }
        FField->setFocus();
        FField->selectAll();
        connect(&FTick, &QTimer::timeout, this, [this] {
            const qint64 now = FClock.nsecsElapsed();
            if (FLastTick > 0)
                result.stallMs = std::max(result.stallMs, (now - FLastTick) / 1e6);
            FLastTick = now;
        });
        FTick.start(1);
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
    std::function<bool()> FLoaded;
    QLineEdit* FField;
    QString FTyped;
    QTimer FPoll, FTick, FKeys;
    QElapsedTimer FClock;
    qint64 FLastTick = 0;
    int FNext = 0;
};

Measure RunZandrel(const QString& start, const QString& loadedDir, const QString& typed) {
    QElapsedTimer clock;
    clock.start();
    TShellDirDialog dialog;
    Driver driver(
        &dialog, [&] { return dialog.ShellTreeView->IsDirectoryLoaded(loadedDir); }, dialog.cbxSelectedDir->lineEdit(),
        typed);
    QString dir = start;
    dialog.Execute("Bench", true, true, true, QString(), dir);
    return driver.result;
}

Measure RunQt(const QString& start, const QString& loadedDir, const QString& typed) {
    QFileDialog dialog(nullptr, "Bench", start);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    bool loaded = false;
    auto* model = dialog.findChild<QFileSystemModel*>();
    QObject::connect(model, &QFileSystemModel::directoryLoaded, [&](const QString& path) {
        if (QDir(path) == QDir(loadedDir))
            loaded = true;
    });
    Driver driver(
        &dialog, [&] { return loaded; }, dialog.findChild<QLineEdit*>("fileNameEdit"), typed);
    dialog.exec();
    return driver.result;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dir_dialog <folder with many subfolders> [repetitions]\n");
        return 2;
    }
    const QString many = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int repetitions = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString parent = QFileInfo(many).absolutePath();
    const QString typed = many + "/sub12345";

    std::vector<double> openZ, openQ, stallZ, stallQ;
    RunZandrel(many, many, QString()); // warm the file system's caches
    RunQt(many, many, QString());
    for (int i = 0; i < repetitions; ++i) {
        openZ.push_back(RunZandrel(many, many, QString()).openMs);
        openQ.push_back(RunQt(many, many, QString()).openMs);
    }
    for (int i = 0; i < std::max(1, repetitions / 2); ++i) {
        stallZ.push_back(RunZandrel(parent, parent, typed).stallMs);
        stallQ.push_back(RunQt(parent, parent, typed).stallMs);
    }
    std::printf("dir_open_zandrel_ms %.1f\ndir_open_qt_ms %.1f\n", Median(openZ), Median(openQ));
    std::printf("dir_typing_stall_zandrel_ms %.1f\ndir_typing_stall_qt_ms %.1f\n", Median(stallZ), Median(stallQ));
    return 0;
}
