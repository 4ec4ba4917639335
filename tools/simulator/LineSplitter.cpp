#include "LineSplitter.h"

#include <algorithm>

namespace quorin::sim {

LineSplitter::Next LineSplitter::Take(std::string_view& bytes, std::string& line) {
    while (!bytes.empty()) {
        if (afterLineFeed_) {
            afterLineFeed_ = false;
            if (bytes.front() == '\r') {
                bytes.remove_prefix(1);
                continue;
            }
        }
        const std::size_t lineFeed = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, lineFeed);
        if (!tooLong_) {
            // The kept bytes may pass maxLine by the CR that the line end then drops.
            const std::size_t kept = partial_.size();  // at most maxLine + 1
            const bool fits =
                kept <= maxLine_ ? piece.size() - std::min(piece.size(), maxLine_ - kept) <= 1 : piece.empty();
            if (!fits) {
                tooLong_ = true;
                partial_.clear();
            } else {
                partial_.append(piece);
            }
        }
        if (lineFeed == std::string_view::npos) {
            bytes = {};
            return Next::kNone;
        }
        bytes.remove_prefix(lineFeed + 1);
        afterLineFeed_ = true;
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        if (tooLong_ || partial_.size() > maxLine_) {
            tooLong_ = false;
            partial_.clear();
            return Next::kTooLong;
        }
        line = std::move(partial_);
        partial_.clear();
        return Next::kLine;
    }
    return Next::kNone;
}

void LineSplitter::Feed(std::string_view bytes, std::vector<std::string>& lines) {
    std::string line;
    for (;;) {
        Next next = Take(bytes, line);
        if (next == Next::kNone) return;
        if (next == Next::kLine) lines.push_back(std::move(line));
    }
}

}  // namespace quorin::sim
