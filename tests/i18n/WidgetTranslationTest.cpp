// German, with the test-only catalog "zandreltest".
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "LanguageEnvironment.h"
#include "i18n/WidgetTranslation.h"
#include "support/Printers.h"

namespace {

const QString TestDomain = QStringLiteral("zandreltest");

// The application object has taken its locale already; take it again from the German environment.
struct German : testing::Environment {
    // The order matters: UseLanguage changes just the environment variables, and setlocale then
    // reads them into the C library's locale.
    void SetUp() override {
        UseLanguage("de", "de_DE.UTF-8");
        std::setlocale(LC_ALL, "");
    }
};
testing::Environment* const GermanEnvironment = testing::AddGlobalTestEnvironment(new German);

// A window with one widget for each kind of text that the translation handles. The window member
// owns the whole tree through Qt's parent links, so the raw pointers stay valid as long as this
// object lives and must not be deleted on their own.
struct DesignedWindow {
    QWidget window;
    QLabel* label;
    QPushButton* button;
    QTabWidget* tabs;
    QGroupBox* group;
    QLineEdit* edit;
    QMenu* menu;
    QAction* open;
    QAction* plain;

    DesignedWindow() {
        window.setWindowTitle("Window");
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QMenuBar(&window);
        layout->setMenuBar(bar);
        menu = bar->addMenu("&File");
        open = menu->addAction("Open");
        open->setToolTip("Opens a file");
        // The test catalog turns "One" into "Two". The text is used again for a tab and for the
        // typed text of the edit, where it shows whether a text is translated twice or wrongly at
        // all.
        plain = menu->addAction("One");
        label = new QLabel("Name:");
        label->setToolTip("Tip");
        button = new QPushButton("&Save");
        group = new QGroupBox("Group");
        edit = new QLineEdit;
        edit->setPlaceholderText("Type here");
        edit->setText("One"); // what the user typed is no designed text
        tabs = new QTabWidget;
        // The tab widget takes ownership of the pages passed to it.
        tabs->addTab(new QWidget, "Page");
        tabs->setTabToolTip(0, "Page tip");
        tabs->addTab(new QWidget, "One");
        auto* inGroup = new QVBoxLayout(group);
        inGroup->addWidget(edit);
        // The casts give the list a single element type. The edit is missing because it already
        // sits in the group's layout, and the menu bar was set on the layout above. Adding the
        // widgets also gives them the window as parent.
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(button), static_cast<QWidget*>(group),
                           static_cast<QWidget*>(tabs)})
            layout->addWidget(w);
    }
};

} // namespace

TEST(WidgetTranslationTest, TranslatesEveryDesignedText) {
    DesignedWindow d;
    TranslateWidgetTree(&d.window, TestDomain);

    EXPECT_EQ(d.window.windowTitle(), "Fenster");
    EXPECT_EQ(d.label->text(), "Name:");
    EXPECT_EQ(d.label->toolTip(), "Hinweis");
    // The ampersand that marks the shortcut letter belongs to the looked-up text, and the
    // translation brings its own.
    EXPECT_EQ(d.button->text(), "&Speichern");
    EXPECT_EQ(d.group->title(), "Gruppe");
    EXPECT_EQ(d.edit->placeholderText(), "Hier tippen");
    // The catalog does have a translation for "One", so this fails if the typed text is treated
    // like a designed one.
    EXPECT_EQ(d.edit->text(), "One");
    EXPECT_EQ(d.tabs->tabText(0), "Seite");
    EXPECT_EQ(d.tabs->tabToolTip(0), "Seitentipp");
    EXPECT_EQ(d.menu->title(), "&Datei");
    EXPECT_EQ(d.open->text(), "Öffnen");
    EXPECT_EQ(d.open->toolTip(), "Öffnet eine Datei");
    EXPECT_EQ(d.plain->text(), "Two");
    EXPECT_EQ(d.plain->toolTip(), "Two"); // follows the text: no tooltip of its own was set
}

// After the first pass the widgets show "Two". A second pass that took the shown text as its key
// would look up "Two" instead of "One", so both the tab and the action must still read "Two".
TEST(WidgetTranslationTest, TranslatesOnlyOnce) {
    DesignedWindow d;
    TranslateWidgetTree(&d.window, TestDomain);
    TranslateWidgetTree(&d.window, TestDomain);
    EXPECT_EQ(d.tabs->tabText(1), "Two");
    EXPECT_EQ(d.plain->text(), "Two");
}

TEST(WidgetTranslationTest, ADomainWithoutTheTextsLeavesThemAlone) {
    DesignedWindow d;
    TranslateWidgetTree(&d.window, "zandrelnone");
    EXPECT_EQ(d.window.windowTitle(), "Window");
    EXPECT_EQ(d.button->text(), "&Save");
    // A null root must be accepted and do nothing; the test passes if the call returns.
    TranslateWidgetTree(nullptr, TestDomain);
}
