#pragma once

class TMemIniFile;

// A large settings document whose every value names its generation, so that a file can be told
// apart as one whole generation or a mixture of two.
void FillSettings(TMemIniFile& ini, int generation);

constexpr int SettingsSections = 100;
constexpr int SettingsKeysPerSection = 40;
