/*
 * Builds a settings text in memory and writes a given text to disk unchanged; the two steps share
 * no state.
 */
#include "SettingsShape.h"

#include <cstdio>

std::string ShapedSettings(int lines) {
    const int sections = 20, perSection = lines / sections;
    std::string text;
    text.reserve(size_t(lines) * 64);
    for (int s = 0; s < sections; ++s) {
        const std::string n = std::to_string(s);
        text += "# recent entries of list " + n + "\n[History" + n + "]\n";
        // Comment, header and closing empty line take three lines of each section: 100000 lines
        // give 5000 per section, 4997 of them keys.
        for (int k = 0; k < perSection - 3; ++k) {
            const std::string i = std::to_string(k);
            text += "History" + i + "=/home/user/projects/project" + i + "/some/path/value" + i + ".txt\n";
        }
        text += "\n";
    }
    return text;
}

bool WriteTextFile(const std::string& fileName, const std::string& text) {
    FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing flushes the buffer and can fail too; it comes first in the condition so that a short
    // write still closes the file.
    return std::fclose(file) == 0 && written;
}
