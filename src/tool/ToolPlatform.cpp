// The tool's platform layer on Linux: Unicode by ICU, files by POSIX.
#include "ToolPlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "NicknameList.h"

namespace tandrel {
namespace {

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Owns the descriptor, so each way out of ReadRegularFile closes it, exceptions included. Copying
// is deleted because two owners would close the same number twice.
class TOpenFile {
public:
    explicit TOpenFile(int fd) : fd_(fd) {}
    ~TOpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// Takes the error by value, before closing the file can change errno.
TFileRead Failed(int error) {
    TFileRead result;
    result.outcome = TFileRead::TOutcome::kFailed;
    result.error = error != 0 ? error : EIO;
    return result;
}

TFileRead Outcome(TFileRead::TOutcome outcome) {
    TFileRead result;
    result.outcome = outcome;
    return result;
}

}  // namespace

// Full folding can change the length: "Straße" and "STRASSE" both become "strasse". Nothing is
// normalised, so a precomposed é and an e with a combining accent stay different.
std::string FoldCase(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), CheckedLength<int32_t>(utf8.size())));
    return ToUtf8(text.foldCase(U_FOLD_CASE_DEFAULT));
}

// These encoding names fix the byte order and do not consume a mark; one left in the bytes would
// become the character U+FEFF, so callers drop it first.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    return ToUtf8(
        icu::UnicodeString(bytes.data(), CheckedLength<int32_t>(bytes.size()), bigEndian ? "UTF-16BE" : "UTF-16LE"));
}

std::string SystemEncodingToUtf8(std::string_view bytes) {
    // A null codepage name selects ICU's default converter.
    return ToUtf8(icu::UnicodeString(bytes.data(), CheckedLength<int32_t>(bytes.size()), nullptr));
}

TFileRead ReadRegularFile(const std::string& path, std::size_t limit) {
    // Non-blocking: opening a FIFO returns at once instead of waiting for a writer. The type is
    // then asked of the file that was opened, not of the name, which may have changed meanwhile.
    const TOpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // Only ENOENT means missing; a file without read permission, for instance, is a failure with
    // its errno.
    if (file.Fd() < 0) return errno == ENOENT ? Outcome(TFileRead::TOutcome::kMissing) : Failed(errno);
    struct stat status {};
    if (::fstat(file.Fd(), &status) != 0) return Failed(errno);
    if (S_ISDIR(status.st_mode)) return Outcome(TFileRead::TOutcome::kDirectory);
    if (!S_ISREG(status.st_mode)) return Outcome(TFileRead::TOutcome::kNotRegular);
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > limit)
        return Outcome(TFileRead::TOutcome::kTooLarge);

    TFileRead result;
    // The spare byte lets an unchanged file reach its end without filling the buffer. With 4 bytes
    // the buffer has 5: one read returns 4, the next 0.
    result.bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == result.bytes.size()) {
            // A full buffer means the file grew. With a limit of 10 the buffer goes from 5 to 11
            // bytes, and an 11th byte read refuses the file.
            if (done > limit) return Outcome(TFileRead::TOutcome::kTooLarge);
            result.bytes.resize(limit + 1);  // it grew since fstat
        }
        const ssize_t n = ::read(file.Fd(), result.bytes.data() + done, result.bytes.size() - done);
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    result.bytes.resize(done);
    result.outcome = TFileRead::TOutcome::kRead;
    // Group access counts as well: mode 0640 sets this, 0600 does not.
    result.readableByOthers = (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
    return result;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and starting at argv + 1 would lie past the
    // end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseUtf8Console() {}

}  // namespace tandrel
