// How the desktop knows the program: the application object names its desktop entry and gives
// every window the program's icon.
#include "app/ZandrelApplication.h"

#include <QIcon>
#include <QWidget>
#include <gtest/gtest.h>

TEST(DesktopIdentity, ApplicationNamesItsDesktopEntryAndGivesWindowsTheProgramsIcon) {
    int argc = 1;
    char name[] = "zandrel";
    char* argv[] = {name, nullptr};
    ZandrelApplication app(argc, argv);
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "org.zandrel.Zandrel");
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "Zandrel");

    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull()) << "the icon resource is missing";
    // Drawn from the vector picture at any size asked, so the window manager gets sharp ones.
    for (int size : {16, 48, 256}) {
        const QImage image = icon.pixmap(size, size).toImage();
        EXPECT_EQ(image.width(), size);
        EXPECT_GT(qAlpha(image.pixel(size / 4, size / 2)), 0) << "nothing drawn at " << size;
    }
    QWidget window;
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
}
