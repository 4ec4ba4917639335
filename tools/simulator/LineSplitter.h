#pragma once

// Internal to the simulator, not part of its interface: installed because ScriptedServer.h includes it.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::sim {

// Cuts a received byte stream into lines. A line ends at LF; a CR right before that LF and a
// CR right after it (the second byte of the protocol's "\n\r" end) are dropped. Any other CR
// stays part of the line.
//
// A line longer than maxLine bytes (without its end) is not kept: its bytes are dropped as they
// come, so that a line without an end costs no more than maxLine bytes, and its end is reported
// as kTooLong.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t maxLine = std::numeric_limits<std::size_t>::max()) : maxLine_(maxLine) {}

    enum class Next {
        kNone,     // every byte taken, no line ended
        kLine,     // a line ended: it is in `line`
        kTooLong,  // a line longer than maxLine ended
    };
    // Takes bytes from the front of `bytes` up to and including the end of the next line.
    Next Take(std::string_view& bytes, std::string& line);
    // Appends the lines completed by bytes, without their line ends (lines too long are left out).
    void Feed(std::string_view bytes, std::vector<std::string>& lines);
    // Bytes of a line not yet ended (empty for a line already too long).
    const std::string& Partial() const { return partial_; }

private:
    std::size_t maxLine_;
    std::string partial_;
    bool afterLineFeed_ = false;
    bool tooLong_ = false;
};

}  // namespace quorin::sim
