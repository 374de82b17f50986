// The directory dialog's own section of a settings file.
#include "dialogs/ShellDirDlg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLayout>
#include <QSplitter>

#include "dialogs/DirComboBox.h"
#include "dialogs/ShellFolders.h"
#include "ini/IniFile.h"
#include "ini/SettingsStore.h"
#include "widgets/HistoryText.h"

// Both names are stored before the check, so a settings file that does not exist yet is still
// bound and SaveToIni can write to it later. With an empty section or no file, the dialog keeps
// its current state.
void TShellDirDialog::LoadFromIni(const QString& iniName, const QString& section) {
    FIniName = iniName;
    FIniSection = section;
    if (section.isEmpty() || !QFileInfo::exists(iniName))
        return;
    ReadSettingsFile(iniName, [&](const TMemIniFile& ini) { LoadSection(ini, section); });
}

void TShellDirDialog::LoadSection(const TMemIniFile& ini, const QString& section) {
    DirList.Clear();
    for (int i = 0; i < DirHistoryMax; ++i) {
        const QString entry = ini.ReadString(section, HistoryKey(i), QString());
        if (!entry.isEmpty())
            DirList.Add(entry);
    }
    cbxSelectedDir->SetItems(DirList.Texts());
    // A missing Top reads as 0, and 0 means centred: Centre() then overrides the move made below.
    // Left and Height fall back on the window's current values.
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), 0);
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), x());
    const int windowHeight = ini.ReadInteger(section, QStringLiteral("Height"), height());
    // This comes before the two reads because FDirWidth and FFileWidth are the defaults for
    // missing keys. The widths are applied after the resize, not before it.
    RememberPaneWidths();
    FDirWidth = qMax(1, ini.ReadInteger(section, QStringLiteral("DirWidth"), FDirWidth));
    FFileWidth = qMax(1, ini.ReadInteger(section, QStringLiteral("FileWidth"), FFileWidth));
    resize(width(), qMax(1, windowHeight));
    ApplyPaneWidths();
    move(left, top);
    cbxFiles->setChecked(ini.ReadInteger(section, QStringLiteral("Fileview"), 0) != 0);
    if (top == 0)
        Centre();
}

void TShellDirDialog::SaveToIni() {
    if (FIniName.isEmpty() || FIniSection.isEmpty())
        return;
    ChangeSettingsFile(FIniName, [this](TSettingsStore& ini) { SaveSection(ini); });
}

void TShellDirDialog::SaveSection(TSettingsStore& ini) {
    // The section is cleared first so that a shorter history leaves no old entries: with five
    // saved before and three now, the keys for 3 and 4 would otherwise be read back.
    ini.EraseSection(FIniSection);
    for (int i = 0; i < DirList.Count(); ++i)
        ini.WriteString(FIniSection, HistoryKey(i), DirList.Strings(i));
    ini.WriteInteger(FIniSection, QStringLiteral("Top"), y());
    ini.WriteInteger(FIniSection, QStringLiteral("Left"), x());
    // The height within the frame, as read: the frame is the window manager's and is not known
    // before the window was shown.
    ini.WriteInteger(FIniSection, QStringLiteral("Height"), height());
    RememberPaneWidths();
    ini.WriteInteger(FIniSection, QStringLiteral("DirWidth"), FDirWidth);
    ini.WriteInteger(FIniSection, QStringLiteral("FileWidth"), FFileWidth);
    ini.WriteBool(FIniSection, QStringLiteral("Fileview"), cbxFiles->isChecked());
}
