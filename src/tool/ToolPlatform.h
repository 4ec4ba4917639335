#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the tool takes from the system: ICU on Linux (ToolPlatform.cpp), the Windows API on
// Windows (ToolPlatformWindows.cpp). FoldCase (NicknameList.h) is defined there as well.
namespace tandrel {

// UTF-16 bytes (no byte-order mark) as UTF-8.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Text in the system's own 8-bit encoding (Windows: the ANSI code page) as UTF-8.
std::string SystemEncodingToUtf8(std::string_view bytes);

// The program's arguments in UTF-8 (Windows: read in UTF-16 from the system, not from argv).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes the console read and write UTF-8 (Windows; elsewhere the terminal's setting holds).
void UseUtf8Console();

}  // namespace tandrel
