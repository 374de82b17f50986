#pragma once

#include <QDialog>
#include <QString>

// The program's own directory dialog: a folder tree with root buttons, an optional file pane,
// a directory field with history and a free-space line.
class TShellDirDialog : public QDialog {
    Q_OBJECT
public:
    explicit TShellDirDialog(QWidget* parent = nullptr);
    ~TShellDirDialog() override;

    // Shows the dialog modally; true when closed with OK, then dir holds the chosen directory
    // with one trailing delimiter. On Cancel dir is left unchanged.
    bool Execute(const QString& title, bool hidden, bool fileView, bool zipAsFiles, const QString& homeDir,
                 QString& dir);
    void LoadFromIni(const QString& iniName, const QString& section);
    void ResetPosition();
};
