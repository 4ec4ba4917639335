#pragma once

#include <string>

// The few operating-system services the library needs besides sockets.
namespace quorin::platform {

// The directory that holds the running program, with a trailing separator.
std::string ExecutableDirectory();

// Opens a file for this process alone: created if missing, emptied, readable and writable by
// its owner only, locked against a second writer. Returns the descriptor; raises TFileError.
int CreatePrivateFile(const std::string& path);
void WriteAll(int fd, const char* data, std::size_t size);
void CloseFile(int fd);

}  // namespace quorin::platform
