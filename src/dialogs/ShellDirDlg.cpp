// Placeholder.
#include "dialogs/ShellDirDlg.h"

TShellDirDialog::TShellDirDialog(QWidget* parent) : QDialog(parent) {}
TShellDirDialog::~TShellDirDialog() = default;
bool TShellDirDialog::Execute(const QString&, bool, bool, bool, const QString&, QString&) {
    return false;
}
void TShellDirDialog::LoadFromIni(const QString&, const QString&) {}
void TShellDirDialog::ResetPosition() {
    move(50, 50);
}
