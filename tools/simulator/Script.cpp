/*
 * Builds the list of steps that answers a received line. Each builder call adds to the end of
 * steps_ and returns the script for chaining, and the free functions wrap common answers. Nothing
 * is sent here; a server has to run the steps.
 */
#include "Script.h"

#include <algorithm>

#include "QueryText.h"

namespace quorin::sim {

Script& Script::Send(std::string bytes) & {
    steps_.push_back({StepKind::kSend, std::move(bytes), {}});
    return *this;
}

Script& Script::Trickle(std::string bytes, std::size_t piece, std::chrono::milliseconds gap) & {
    // A piece of 0 would never advance pos and the loop would not end.
    piece = std::max<std::size_t>(piece, 1);
    for (std::size_t pos = 0; pos < bytes.size(); pos += piece) {
        // Five bytes in pieces of 2 give sends of 2, 2 and 1 with two pauses between them; empty
        // bytes add no step.
        if (pos > 0) Pause(gap);
        Send(bytes.substr(pos, piece));
    }
    return *this;
}

Script& Script::Pause(std::chrono::milliseconds duration) & {
    steps_.push_back({StepKind::kPause, {}, duration});
    return *this;
}

Script& Script::Close() & {
    steps_.push_back({StepKind::kClose, {}, {}});
    return *this;
}

Script& Script::Reset() & {
    steps_.push_back({StepKind::kReset, {}, {}});
    return *this;
}

std::string Line(std::string_view text) {
    std::string line(text);
    line += kLineEnd;
    return line;
}

Script Reply(std::string text) {
    Script script;
    script.Send(std::move(text));
    return script;
}

Script ReplyLines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) text += Line(line);
    return Reply(std::move(text));
}

Script Ok() { return Reply(OkLine()); }

}  // namespace quorin::sim
