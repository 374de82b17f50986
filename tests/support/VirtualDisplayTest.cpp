// The private X server of the tests that show real windows: a number in use is passed over, each
// server has its window manager, and DISPLAY is given back when a server ends.
#include "support/VirtualDisplay.h"

#include "support/TestEnv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

bool HasWindowManager(const QString& display) {
    return RunXTool("xprop", {"-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"})
        .outText()
        .contains("window id");
}

TEST(VirtualDisplay, ANumberInUseIsPassedOverAndDisplayIsGivenBackAtTheEnd) {
    const QByteArray before = qgetenv("DISPLAY");
    QString firstName;
    {
        VirtualDisplay first;
        ASSERT_TRUE(first.Start()) << first.failure().toStdString();
        firstName = first.name();
        EXPECT_EQ(qgetenv("DISPLAY"), firstName.toLocal8Bit());
        {
            const ScopedEnv from("ZANDREL_FIRST_DISPLAY", firstName.mid(1).toLatin1());
            VirtualDisplay second;
            ASSERT_TRUE(second.Start()) << second.failure().toStdString();
            EXPECT_GT(second.name().mid(1).toInt(), firstName.mid(1).toInt());
            EXPECT_EQ(qgetenv("DISPLAY"), second.name().toLocal8Bit());
            EXPECT_TRUE(HasWindowManager(first.name()));
            EXPECT_TRUE(HasWindowManager(second.name()));
        }
        EXPECT_EQ(qgetenv("DISPLAY"), firstName.toLocal8Bit());
    }
    EXPECT_EQ(qgetenv("DISPLAY"), before);
    EXPECT_FALSE(QFileInfo::exists("/tmp/.X" + firstName.mid(1) + "-lock")) << "the server still runs";
}

} // namespace
