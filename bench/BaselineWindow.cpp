// A bare Qt Widgets window with three pages, a few editable combo boxes, spin boxes, radio buttons
// and push buttons: the start-up cost that any such window has.
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The combo has no parent yet; the layout it is added to makes it a child of the page, which then
// deletes it.
QComboBox* EditableCombo() {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->addItems({"first entry", "second entry", "third entry"});
    return combo;
}

QWidget* CodePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(new QLabel("Base address:"), EditableCombo());
    form->addRow(new QLabel("Name part:"), EditableCombo());
    form->addRow(new QLabel("Description:"), EditableCombo());
    form->addRow(new QLabel("Image:"), EditableCombo());
    auto* size = new QHBoxLayout;
    // The row layout belongs to no widget yet, so the spin boxes stay without a parent until
    // addRow nests it in the form.
    size->addWidget(new QSpinBox);
    size->addWidget(new QSpinBox);
    form->addRow(new QLabel("Size:"), size);
    form->addRow(new QPushButton("&Copy"));
    return page;
}

QWidget* ScriptPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Directory:"));
    layout->addWidget(EditableCombo());
    layout->addWidget(new QPushButton("&Save"));
    // Radio buttons with the same parent exclude each other, so checking one of these two clears
    // the other; neither starts checked.
    layout->addWidget(new QRadioButton("Script tag"));
    layout->addWidget(new QRadioButton("Inline script"));
    layout->addWidget(new QPushButton("Copy &script"));
    return page;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Baseline");
    auto* layout = new QVBoxLayout(&window);
    auto* pages = new QTabWidget;
    // The first tab added becomes the current one, so the window opens on this page with the other
    // two hidden.
    pages->addTab(CodePage(), "Coding");
    pages->addTab(ScriptPage(), "Script");
    auto* manual = new QPlainTextEdit("A short manual.");
    manual->setReadOnly(true);
    pages->addTab(manual, "Manual");
    layout->addWidget(pages);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton("&Info"));
    buttons->addWidget(new QPushButton("&End"));
    layout->addLayout(buttons);
    window.show();
    // No button is connected to anything; the loop ends when the window is closed, as Qt by
    // default quits with its last window.
    return app.exec();
}
