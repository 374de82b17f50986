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

// One value of "Config": written when the run changed it, else only where the file lacks it.
void WriteIfChanged(TSettingsStore& ini, const QString& key, const QString& value, const QString& read) {
    if (value != read) {
        ini.WriteString(ConfigSection, key, value);
        return;
    }
    ini.Merge([key, value](TMemIniFile& file) {
        if (!file.ValueExists(ConfigSection, key))
            file.WriteString(ConfigSection, key, value);
    });
}

void WriteIfChanged(TSettingsStore& ini, const QString& key, int value, int read) {
    if (value != read) {
        ini.WriteInteger(ConfigSection, key, value);
        return;
    }
    ini.Merge([key, value](TMemIniFile& file) {
        const bool readable =
            file.ReadInteger(ConfigSection, key, 0) != 0 || file.ReadInteger(ConfigSection, key, 1) != 1;
        if (!readable)
            file.WriteInteger(ConfigSection, key, value);
    });
}

void WriteIfChanged(TSettingsStore& ini, const QString& key, bool value, bool read) {
    if (value != read) {
        ini.WriteBool(ConfigSection, key, value);
        return;
    }
    ini.Merge([key, value](TMemIniFile& file) {
        const bool readable = file.ReadBool(ConfigSection, key, false) || !file.ReadBool(ConfigSection, key, true);
        if (!readable)
            file.WriteBool(ConfigSection, key, value);
    });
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

void WriteChangedMainSettings(TSettingsStore& ini, const QString& iniName, const MainSettings& s,
                              const MainSettings& read) {
    WriteIfChanged(ini, QStringLiteral("BaseAddress"), s.baseAddress, read.baseAddress);
    WriteIfChanged(ini, QStringLiteral("Hint"), s.hint, read.hint);
    WriteIfChanged(ini, QStringLiteral("Image"), s.image, read.image);
    WriteIfChanged(ini, iniName, s.namePart, read.namePart);
    WriteIfChanged(ini, QStringLiteral("Width"), s.width, read.width);
    WriteIfChanged(ini, QStringLiteral("Height"), s.height, read.height);
    WriteIfChanged(ini, QStringLiteral("Directory"), s.directory, read.directory);
    WriteIfChanged(ini, QStringLiteral("ScriptType"), s.scriptTag, read.scriptTag);
}

// For example, 5 gives 10, 20 stays 20 and 5000 gives 1000.
int ClampSpinValue(int value) {
    return qBound(MinSpinValue, value, MaxSpinValue);
}
