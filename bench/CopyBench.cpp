// Time of the Copy action from the key press on the Copy button to the fragment on the clipboard,
// with the address fields filled: bench_copy [repetitions]
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "main/HauptForm.h"
#include "widgets/HistoryCombo.h"

int main(int argc, char** argv) {
    // The environment and working directory change before the application and the form exist, so
    // that what they look up through them starts in an empty folder. Declared first, the folder is
    // removed last.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    QDir::setCurrent(home.path());
    QApplication app(argc, argv);
    // Text that is no number gives 0, raised to 1 here, so ms has at least one entry for the
    // figures below.
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    THauptForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.hcName->setEditText("anna.beispiel");
    form.hcBaseMail->setEditText("@example.org");
    form.hcHinweis->setEditText("Write to Anna");

    QClipboard* clipboard = QGuiApplication::clipboard();
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        // -1 means that no change was reported yet. The slot holds references to timer and ns, so
        // it is disconnected before this round's locals end.
        qint64 ns = -1;
        const auto connection =
            QObject::connect(clipboard, &QClipboard::dataChanged, [&] { ns = timer.nsecsElapsed(); });
        timer.start();
        QTest::keyClick(form.btCopy, Qt::Key_Space);
        if (ns < 0) // a platform that tells the change later
            (void)QTest::qWaitFor([&] { return ns >= 0; }, 1000);
        QObject::disconnect(connection);
        if (ns < 0 || !clipboard->text().contains("Decode(")) {
            std::fprintf(stderr, "the Copy button put no fragment on the clipboard\n");
            return 1;
        }
        // The slot took the time itself, so the polling wait above adds nothing to it.
        ms.push_back(ns / 1e6);
        // Leftover events are handled between two timings, not within the next one.
        QApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    // With 200 sorted times these are the entries at index 100, 190 and 199.
    std::printf("copy_median_ms %.3f\ncopy_p95_ms %.3f\ncopy_max_ms %.3f\n", ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back());
    return 0;
}
