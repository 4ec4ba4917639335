#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace quorin::bench {

// Finds the end of a reply in the bytes as they arrive: the end of the first line that begins
// with a marker ("error", or "Welcome" for the greeting). The bytes between line ends are skipped
// with memchr, so that the raw clients pay little more than the receiving.
class TReplyEnd {
public:
    explicit TReplyEnd(std::string marker) : marker_(std::move(marker)) {}

    // Looks at the next bytes of the stream; true once the marked line has ended in them.
    bool Feed(const char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size;) {
            if (head_.size() >= marker_.size() && previous_ != '\n') {
                // Nothing to look at before the next LF.
                const void* lf = std::memchr(bytes + i, '\n', size - i);
                if (lf == nullptr) {
                    previous_ = bytes[size - 1];
                    return false;
                }
                i = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes);
            }
            const char c = bytes[i++];
            if (c == '\r' && previous_ == '\n') {
                if (head_.compare(0, marker_.size(), marker_) == 0) {
                    head_.clear();
                    previous_ = 0;
                    return true;
                }
                head_.clear();
            } else if (head_.size() < marker_.size()) {
                head_ += c;
            }
            previous_ = c;
        }
        return false;
    }

private:
    std::string marker_;
    std::string head_;  // the first bytes of the newest line
    char previous_ = 0;
};

// Reads through `read(buffer, size)` (the bytes it got; 0 or less: the connection failed, and
// `fail()` is called, which must not return) until a line that begins with `marker` has ended;
// returns the bytes read.
template <class Read, class Fail>
std::size_t ReadUntilMarked(const std::string& marker, Read read, Fail fail) {
    TReplyEnd end(marker);
    std::size_t total = 0;
    char buffer[65536];
    for (;;) {
        const auto got = read(buffer, sizeof(buffer));
        if (got <= 0) fail();
        total += static_cast<std::size_t>(got);
        if (end.Feed(buffer, static_cast<std::size_t>(got))) return total;
    }
}

}  // namespace quorin::bench
