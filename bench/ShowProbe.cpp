// Loaded into a Qt program by QT_QPA_GENERIC_PLUGINS=zandrelshowprobe (with QT_PLUGIN_PATH naming
// the folder above "generic"): ends the process once its first window is exposed and painted.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWindow>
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
                QTimer::singleShot(0, [] { _exit(0); });
            }
        }
        return false;
    }

private:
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
