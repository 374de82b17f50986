#pragma once

#include <string>

// A settings file of the given number of lines, the same for every program that reads it: 20
// sections, each a comment ("#", which both formats keep), a header line, keys like
// "History12=/home/user/projects/project12/some/path/value12.txt" and an empty line; LF line ends.
std::string ShapedSettings(int lines);

// Writes the text to the file; false when that fails.
bool WriteTextFile(const std::string& fileName, const std::string& text);
