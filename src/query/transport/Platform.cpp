#include "Platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "../protocol/Errors.h"
#include "../protocol/Messages.h"

namespace quorin::platform {

std::string ExecutableDirectory() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "./";
    return exe.parent_path().string() + "/";
}

TFileHandle CreatePrivateFile(const std::string& path) {
    // O_TRUNC is left out on purpose: the file is emptied only once the lock is held, so a second
    // opener cannot wipe a log in use.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) throw TFileError(messages::Fill(messages::FileNotCreated, {path, std::strerror(errno)}));
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ftruncate(fd, 0) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        close(fd);
        throw TFileError(messages::Fill(messages::FileNotCreated, {path, std::strerror(error)}));
    }
    return fd;
}

void WriteAll(TFileHandle fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw TFileError(messages::Fill(messages::LogNotWritten, {std::strerror(errno)}));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void CloseFile(TFileHandle fd) {
    if (fd >= 0) close(fd);
}

}  // namespace quorin::platform
