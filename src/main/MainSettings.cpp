// Placeholder.
#include "main/MainSettings.h"

#include "ini/IniFile.h"

MainSettings ReadMainSettings(const TMemIniFile&, const QString&) {
    return MainSettings();
}
void WriteMainSettings(TMemIniFile&, const QString&, const MainSettings&) {}
