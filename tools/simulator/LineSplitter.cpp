/*
 * Splits bytes into lines one byte at a time, keeping the unfinished line and the LF flag between
 * calls, so input may be cut anywhere.
 */
#include "LineSplitter.h"

namespace quorin::sim {

void LineSplitter::Feed(std::string_view bytes, std::vector<std::string>& lines) {
    for (char c : bytes) {
        bool followsLineFeed = afterLineFeed_;
        afterLineFeed_ = false;
        if (c == '\r' && followsLineFeed) continue;
        if (c != '\n') {
            partial_ += c;
            continue;
        }
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        lines.push_back(std::move(partial_));
        // Moving leaves the string in an unspecified state, so it is cleared before the next line.
        partial_.clear();
        afterLineFeed_ = true;
    }
}

}  // namespace quorin::sim
