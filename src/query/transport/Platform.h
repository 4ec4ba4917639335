#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The few operating-system services the library needs besides sockets: Platform.cpp for POSIX
// systems, PlatformWindows.cpp for Windows. File names are UTF-8 on both.
namespace quorin::platform {

#ifdef _WIN32
using TFileHandle = void*;  // HANDLE
#else
using TFileHandle = int;
#endif

// The directory that holds the running program, with a trailing separator.
std::string ExecutableDirectory();

// Opens a file for this process alone: created if missing, emptied, readable and writable by
// its owner only, locked against a second writer. Returns its handle; raises TFileError.
TFileHandle CreatePrivateFile(const std::string& path);
void WriteAll(TFileHandle file, const char* data, std::size_t size);
void CloseFile(TFileHandle file);

#ifdef _WIN32
// UTF-8 to UTF-16 and back, for the wide-character calls.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
// The system's text for a Win32 or Winsock error code, in UTF-8, with the code.
std::string ErrorText(unsigned long code);
#endif

}  // namespace quorin::platform
