// Writes its settings file over and over, as the program does at its end, until it is killed:
//   SettingsWriter <file> <first generation>
// The document is read once; each round changes every value, writes the whole file back and
// prints the generation written.
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "SettingsDocument.h"
#include "ini/IniFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: SettingsWriter <file> <first generation>\n");
        return 2;
    }
    TMemIniFile ini(QString::fromLocal8Bit(argv[1]));
    for (int generation = std::atoi(argv[2]);; ++generation) {
        FillSettings(ini, generation);
        ini.UpdateFile();
        std::printf("%d\n", generation);
        std::fflush(stdout);
    }
}
