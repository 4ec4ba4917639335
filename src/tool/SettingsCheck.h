#pragma once

#include <string>
#include <vector>

#include "Settings.h"

namespace tandrel {

// What in a settings file that is there would otherwise be ignored without a word: no [Settings]
// section, keys the tool does not know (a misspelt one), keys given twice and numbers that are
// not whole numbers; and, on POSIX systems, a password in a file that other users may read. One
// message per finding, naming the file and the key; values are never
// quoted, since one of them may be a password.
std::vector<std::string> CheckSettings(const TIniSection& settings, const std::string& path);

}  // namespace tandrel
