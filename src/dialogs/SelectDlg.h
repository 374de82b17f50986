#pragma once

#include <QString>
#include <QStringList>

#include "dialogs/MsgDialogs.h"

// Font styles of the message.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// Asks the user to pick one of the caller's buttons. Returns the button's index, plus 256 when the
// option box was ticked, or -1 when the user cancelled.
int ExecuteSelectDialog(const QString& title, const QString& caption, TMsgDlgType dlgType, TFontStyles captionFormat,
                        const QStringList& buttons, const QString& option, int buttonWidth, int preSelection,
                        const QString& defaultButton);
