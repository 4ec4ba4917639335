#pragma once

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorin::sim {

// What a ScriptedServer does in answer to one received line: steps run in order. An empty
// script is silence.
class Script {
public:
    enum class StepKind { kSend, kPause, kClose, kReset };
    struct Step {
        StepKind kind;
        std::string bytes;
        std::chrono::milliseconds pause{0};
    };

    // Writes bytes as they are (the caller writes the "\n\r" line ends, or leaves them out).
    Script& Send(std::string bytes) &;
    // Writes bytes in pieces of `piece` bytes with a pause of `gap` between two pieces.
    Script& Trickle(std::string bytes, std::size_t piece, std::chrono::milliseconds gap) &;
    // Waits; the pause starts once everything before it has been handed to the socket.
    Script& Pause(std::chrono::milliseconds duration) &;
    // Closes the connection gracefully (FIN) after everything before it was written.
    Script& Close() &;
    // Closes the connection with an RST (SO_LINGER 0), dropping bytes not yet delivered.
    Script& Reset() &;

    // The same on a temporary, so that Script().Send(big).Close() moves into Expect() uncopied.
    Script&& Send(std::string bytes) && { return std::move(Send(std::move(bytes))); }
    Script&& Trickle(std::string bytes, std::size_t piece, std::chrono::milliseconds gap) && {
        return std::move(Trickle(std::move(bytes), piece, gap));
    }
    Script&& Pause(std::chrono::milliseconds duration) && { return std::move(Pause(duration)); }
    Script&& Close() && { return std::move(Close()); }
    Script&& Reset() && { return std::move(Reset()); }

    // Moves the steps out (the script is empty afterwards).
    std::vector<Step> TakeSteps() { return std::move(steps_); }
    const std::vector<Step>& Steps() const { return steps_; }
    bool Empty() const { return steps_.empty(); }

private:
    std::vector<Step> steps_;
};

// text + "\n\r".
std::string Line(std::string_view text);
// Script().Send(text): the whole answer written at once.
Script Reply(std::string text);
// Script().Send(Line(...) for every line): data lines and the error line in one write.
Script ReplyLines(std::initializer_list<std::string_view> lines);
// "error id=0 msg=ok\n\r".
Script Ok();
// An explicit "no answer" for one line.
inline Script Silence() { return Script(); }

}  // namespace quorin::sim
