#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorin::sim {

// Cuts a received byte stream into lines. A line ends at LF; a CR right before that LF and a
// CR right after it (the second byte of the protocol's "\n\r" end) are dropped. Any other CR
// stays part of the line.
class LineSplitter {
public:
    // Appends the lines completed by bytes, without their line ends.
    void Feed(std::string_view bytes, std::vector<std::string>& lines);
    // Bytes of a line not yet ended.
    const std::string& Partial() const { return partial_; }

private:
    std::string partial_;
    bool afterLineFeed_ = false;
};

}  // namespace quorin::sim
