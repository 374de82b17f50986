#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "dialogs/MsgDialogs.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Font styles of the message.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// A dialog with a message, an icon of the dialog type, the caller's buttons in rows of three, a
// closing button that cancels and an optional check box.
class TSelectDialog : public QDialog {
    Q_OBJECT

public:
    explicit TSelectDialog(QWidget* parent = nullptr);

    // Returns the index of the chosen caller button, plus 256 when the option was ticked, or -1
    // for the closing button, Escape or the window frame. PreSelection picks the button that
    // starts with the focus (the closing button has the index AButtons.size()); 256 + index also
    // ticks the option.
    int Execute(QPoint APos, const QString& ATitle, const QString& ACaption, TMsgDlgType DlgType,
                TFontStyles ACaptionFormat, const QStringList& AButtons, const QString& AOption, int ButtonWidth,
                int PreSelection, const QString& DefaultButton);

    QLabel* imgIcon;
    QCheckBox* cbOption;
    QLabel* stCaption;
    QList<QPixmap> ilIcons; // by dialog type, mtWarning to mtConfirmation

    QList<QPushButton*> Buttons; // caller buttons by index, then the closing button
    int Selection = -1;
    bool ActiveScreenReader = false;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void FormCreate();
    void SelectButtonClick(int tag);

private:
    void CreateButtons(const QStringList& captions, const QString& closingCaption);
    void LoadIcons(int size);

    QPoint FPlacement = DefaultDialogPos; // where the next showing puts the dialog
};

// Asks the user to pick one of the caller's buttons. Returns the button's index, plus 256 when the
// option box was ticked, or -1 when the user cancelled.
int ExecuteSelectDialog(const QString& title, const QString& caption, TMsgDlgType dlgType, TFontStyles captionFormat,
                        const QStringList& buttons, const QString& option, int buttonWidth, int preSelection,
                        const QString& defaultButton);

// Centres the dialog over the main window when X or Y of the point is negative; otherwise puts its
// top-left corner (its bottom-left corner when above is true) at the point, kept in the work area.
void PlaceDialog(QWidget* dialog, QPoint point, bool above);
