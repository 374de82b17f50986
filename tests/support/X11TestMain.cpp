// Test main for a GUI test on a real X server: the tests run in a QApplication on the xcb platform
// on a VirtualDisplay of their own. Listing the tests (gtest_discover_tests) needs no display and
// gets the offscreen platform.
#include "support/VirtualDisplay.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    VirtualDisplay display;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        if (!display.Start()) {
            std::cerr << "no virtual X display: " << display.failure().toStdString() << "\n";
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
