/*
 * Moves the main window's inputs between a MainSettings struct and section "Config" of a settings
 * file. Reading falls back to the struct's own defaults key by key, so a partly filled section
 * still gives a complete result. Both writers share one template, which keeps their keys alike;
 * ReadMainSettings repeats those keys and must be changed with it.
 */
#include "main/MainSettings.h"

#include "ini/IniFile.h"
#include "ini/SettingsStore.h"

#include <QtGlobal>

namespace {
const QString ConfigSection = QStringLiteral("Config");

// The same keys go into an open document and into a settings file's shared one.
template <typename Ini> void WriteConfig(Ini& ini, const QString& iniName, const MainSettings& s) {
    ini.WriteString(ConfigSection, QStringLiteral("BaseAddress"), s.baseAddress);
    ini.WriteString(ConfigSection, QStringLiteral("Hint"), s.hint);
    ini.WriteString(ConfigSection, QStringLiteral("Image"), s.image);
    // The key is the path passed in, so a reader must pass the same one.
    ini.WriteString(ConfigSection, iniName, s.namePart);
    ini.WriteInteger(ConfigSection, QStringLiteral("Width"), s.width);
    ini.WriteInteger(ConfigSection, QStringLiteral("Height"), s.height);
    ini.WriteString(ConfigSection, QStringLiteral("Directory"), s.directory);
    ini.WriteBool(ConfigSection, QStringLiteral("ScriptType"), s.scriptTag);
}

} // namespace

MainSettings ReadMainSettings(const TMemIniFile& ini, const QString& iniName) {
    // Holds the member initialisers, such as width 20 and height 15, as the fallback for absent
    // keys.
    const MainSettings defaults;
    MainSettings s;
    s.baseAddress = ini.ReadString(ConfigSection, QStringLiteral("BaseAddress"), defaults.baseAddress);
    s.hint = ini.ReadString(ConfigSection, QStringLiteral("Hint"), defaults.hint);
    s.image = ini.ReadString(ConfigSection, QStringLiteral("Image"), defaults.image);
    // A file written under another path has no such key, and the name part then gets its default.
    s.namePart = ini.ReadString(ConfigSection, iniName, defaults.namePart);
    s.width = ini.ReadInteger(ConfigSection, QStringLiteral("Width"), defaults.width);
    s.height = ini.ReadInteger(ConfigSection, QStringLiteral("Height"), defaults.height);
    s.directory = ini.ReadString(ConfigSection, QStringLiteral("Directory"), defaults.directory);
    s.scriptTag = ini.ReadBool(ConfigSection, QStringLiteral("ScriptType"), defaults.scriptTag);
    return s;
}

void WriteMainSettings(TMemIniFile& ini, const QString& iniName, const MainSettings& s) {
    WriteConfig(ini, iniName, s);
}

void WriteMainSettings(TSettingsStore& ini, const QString& iniName, const MainSettings& s) {
    WriteConfig(ini, iniName, s);
}

// For example, 5 gives 10, 20 stays 20 and 5000 gives 1000.
int ClampSpinValue(int value) {
    return qBound(MinSpinValue, value, MaxSpinValue);
}
