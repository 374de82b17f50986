// Loaded into a Qt program by QT_QPA_GENERIC_PLUGINS=zandrelshowprobe (with QT_PLUGIN_PATH naming
// the folder above "generic"): ends the process once its first window is exposed and painted.
// With ZANDREL_PROBE_STAMP naming a file, it writes the wall-clock time of that moment there (in
// nanoseconds) and closes the windows instead, so that the program ends as it does for a user.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <ctime>
#include <unistd.h>

namespace {

class QuitOnFirstExpose : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed() && !FSeen) {
                FSeen = true;
                // After the expose has been handled, which paints the window.
                QTimer::singleShot(0, [] { Shown(); });
            }
        }
        return false;
    }

private:
    static void Shown() {
        const QString stampFile = qEnvironmentVariable("ZANDREL_PROBE_STAMP");
        if (stampFile.isEmpty())
            _exit(0);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        QFile stamp(stampFile);
        if (stamp.open(QIODevice::WriteOnly))
            stamp.write(QByteArray::number(qint64(now.tv_sec) * 1000000000 + now.tv_nsec));
        stamp.close();
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow* window : windows)
            window->close();
    }

    bool FSeen = false;
};

} // namespace

class ShowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ShowProbe.json")
public:
    QObject* create(const QString&, const QString&) override {
        auto* filter = new QuitOnFirstExpose;
        QCoreApplication::instance()->installEventFilter(filter);
        return filter;
    }
};

#include "ShowProbe.moc"
