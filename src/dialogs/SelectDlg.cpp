// Placeholder.
#include "dialogs/SelectDlg.h"

int ExecuteSelectDialog(const QString&, const QString&, TMsgDlgType, TFontStyles, const QStringList&, const QString&,
                        int, int, const QString&) {
    return -1;
}
