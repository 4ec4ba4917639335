// What the tests that measure a child process's memory share: the allowance AddressSanitizer
// adds, a field of the child's /proc status, and writing a report to a pipe.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace quorin::child_memory {

// AddressSanitizer keeps freed blocks resident in its quarantine (256 MiB unless told otherwise),
// which counts on top of what a measured process takes; 0 without it.
constexpr std::size_t SanitizerAllowance() {
#if defined(__SANITIZE_ADDRESS__)
    return std::size_t{256} << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return std::size_t{256} << 20;
#else
    return 0;
#endif
#else
    return 0;
#endif
}

// A field of /proc/<pid>/status in bytes; 0 when the process or the field is gone.
inline std::size_t StatusBytes(const std::string& pid, const std::string& field) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Writes all of the text to the pipe; false when it is closed.
inline bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace quorin::child_memory
