#pragma once

#include <QApplication>

// The application object. While it lives, the program's error reports show in error boxes.
// Exceptions that leave an event handler stop here: they are reported and the event loop goes on.
class ZandrelApplication : public QApplication {
    Q_OBJECT
public:
    ZandrelApplication(int& argc, char** argv);
    ~ZandrelApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};
