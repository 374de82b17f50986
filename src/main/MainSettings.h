#pragma once

#include <QString>

class TMemIniFile;
class TSettingsStore;

// The main window's inputs as kept in section "Config" of the settings file.
struct MainSettings {
    QString baseAddress;   // "BaseAddress"
    QString hint;          // "Hint"
    QString image;         // "Image"
    QString namePart;      // key: the settings file's own full path
    int width = 20;        // "Width"
    int height = 15;       // "Height"
    QString directory;     // "Directory"
    bool scriptTag = true; // "ScriptType": the script tag (true) or the inline script (false)
};

MainSettings ReadMainSettings(const TMemIniFile& ini, const QString& iniName);
void WriteMainSettings(TMemIniFile& ini, const QString& iniName, const MainSettings& settings);
void WriteMainSettings(TSettingsStore& ini, const QString& iniName, const MainSettings& settings);
// Writes the values that differ from those the run read; one it left as it was is written only
// where the file, as it is when written, lacks it (or holds nothing readable), so that another
// program's change to it stays.
void WriteChangedMainSettings(TSettingsStore& ini, const QString& iniName, const MainSettings& settings,
                              const MainSettings& read);

// The range of the width and height spinners; a value read from the file is shown as the nearest
// bound.
inline constexpr int MinSpinValue = 10;
inline constexpr int MaxSpinValue = 1000;
// Not called by the program; kept as part of the settings' interface.
int ClampSpinValue(int value);

// The history sections of the five input fields, in the order they are bound.
inline const QString MailSection = QStringLiteral("Mail");
inline const QString NamesSection = QStringLiteral("Names");
inline const QString HintsSection = QStringLiteral("Hints");
inline const QString ImagesSection = QStringLiteral("Images");
inline const QString DirectoriesSection = QStringLiteral("Directories");
