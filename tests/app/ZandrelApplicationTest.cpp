#include "app/ZandrelApplication.h"

#include "support/ExceptionTable.h"
#include "support/ModalDriver.h"
#include "support/Printers.h"
#include "util/ErrorReport.h"
#include "util/Errors.h"

#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

ZandrelApplication* TheApp = nullptr;

// The application goes before the process ends, while the per-thread caches it leaves (fonts)
// can still be freed: as a function's static it would go after them, and their memory leaks.
class AppEnvironment : public testing::Environment {
public:
    void TearDown() override {
        delete TheApp;
        TheApp = nullptr;
    }
};

[[maybe_unused]] testing::Environment* const Environment = testing::AddGlobalTestEnvironment(new AppEnvironment);

ZandrelApplication& App() {
    static int argc = 1;
    static char name[] = "ZandrelApplicationTest";
    static char* argv[] = {name, nullptr};
    if (!TheApp) {
        TheApp = new ZandrelApplication(argc, argv);
        // No window of its own here: closing an error box must not end the loop.
        TheApp->setQuitOnLastWindowClosed(false);
    }
    return *TheApp;
}

// Throws from its event handler what the test asks for.
class Thrower : public QObject {
public:
    std::function<void()> raise;
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        raise();
        return true;
    }
};

} // namespace

TEST(ZandrelApplication, IsNamedZandrel) {
    App();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Zandrel"));
}

TEST(ZandrelApplication, ExceptionsLeavingAHandlerAreShownAndTheLoopGoesOn) {
    App();
    for (const ThrownException& c : ExceptionTable()) {
        Thrower thrower;
        thrower.raise = c.raise;
        BoxWatch watch;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        bool loopWentOn = false;
        QTimer::singleShot(50, [&] { loopWentOn = true; });
        QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(thrower.handled, 1);
        EXPECT_TRUE(loopWentOn);
        ASSERT_EQ(watch.boxes().size(), 1);
        EXPECT_EQ(watch.boxes()[0].text, c.message);
        EXPECT_EQ(watch.boxes()[0].icon, QMessageBox::Critical);
    }
}

TEST(ZandrelApplication, ReportsShowInAnErrorBox) {
    App();
    BoxWatch watch;
    RunReported([] { throw ZandrelError(QStringLiteral("stopped here")); });
    ASSERT_EQ(watch.boxes().size(), 1);
    EXPECT_EQ(watch.boxes()[0].text, QStringLiteral("stopped here"));
    EXPECT_EQ(watch.boxes()[0].icon, QMessageBox::Critical);
}
