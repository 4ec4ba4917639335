#pragma once

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorin::sim {

/// What a ScriptedServer does in answer to one received line: steps run in order. An empty
/// script is silence. Built on the test's thread, then handed to the server (Expect, SetDefault).
class Script {
public:
    /// What one step does.
    enum class StepKind {
        kSend,   ///< writes `bytes`
        kPause,  ///< waits for `pause`
        kClose,  ///< closes gracefully (FIN)
        kReset   ///< closes with an RST
    };
    /// One step of a script.
    struct Step {
        StepKind kind;                       ///< what the step does
        std::string bytes;                   ///< the bytes a kSend step writes
        std::chrono::milliseconds pause{0};  ///< how long a kPause step waits
    };

    /// Writes bytes as they are (the caller writes the "\n\r" line ends, or leaves them out).
    Script& Send(std::string bytes) &;
    /// Writes bytes in pieces of `piece` bytes with a pause of `gap` between two pieces.
    Script& Trickle(std::string bytes, std::size_t piece, std::chrono::milliseconds gap) &;
    /// Waits; the pause starts once everything before it has been handed to the socket.
    Script& Pause(std::chrono::milliseconds duration) &;
    /// Closes the connection gracefully (FIN) after everything before it was written.
    Script& Close() &;
    /// Closes the connection with an RST (SO_LINGER 0), dropping bytes not yet delivered.
    Script& Reset() &;

    /// Send() on a temporary, so that Script().Send(big).Close() moves into Expect() uncopied.
    Script&& Send(std::string bytes) && { return std::move(Send(std::move(bytes))); }
    /// Trickle() on a temporary.
    Script&& Trickle(std::string bytes, std::size_t piece, std::chrono::milliseconds gap) && {
        return std::move(Trickle(std::move(bytes), piece, gap));
    }
    /// Pause() on a temporary.
    Script&& Pause(std::chrono::milliseconds duration) && { return std::move(Pause(duration)); }
    /// Close() on a temporary.
    Script&& Close() && { return std::move(Close()); }
    /// Reset() on a temporary.
    Script&& Reset() && { return std::move(Reset()); }

    /// Moves the steps out (the script is empty afterwards).
    std::vector<Step> TakeSteps() { return std::move(steps_); }
    /// The steps, in order.
    const std::vector<Step>& Steps() const { return steps_; }
    /// Whether the script has no step (silence).
    bool Empty() const { return steps_.empty(); }

private:
    std::vector<Step> steps_;
};

/// text + "\n\r".
std::string Line(std::string_view text);
/// Script().Send(text): the whole answer written at once.
Script Reply(std::string text);
/// Script().Send(Line(...) for every line): data lines and the error line in one write.
Script ReplyLines(std::initializer_list<std::string_view> lines);
/// "error id=0 msg=ok\n\r".
Script Ok();
/// An explicit "no answer" for one line.
inline Script Silence() { return Script(); }

}  // namespace quorin::sim
