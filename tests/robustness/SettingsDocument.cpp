/*
 * Stores the generation number under Config, then 100 * 40 = 4,000 strings; a further call
 * overwrites the same keys, so the number of entries stays the same.
 */
#include "SettingsDocument.h"

#include "ini/IniFile.h"

void FillSettings(TMemIniFile& ini, int generation) {
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Generation"), generation);
    for (int s = 0; s < SettingsSections; ++s) {
        const QString section = QStringLiteral("History%1").arg(s);
        for (int k = 0; k < SettingsKeysPerSection; ++k) {
            ini.WriteString(
                section, QStringLiteral("Item%1").arg(k),
                QStringLiteral("generation %1, entry %2 of section %3, Grüße").arg(generation).arg(k).arg(s));
        }
    }
}
