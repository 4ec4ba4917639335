#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

namespace quorin {

// How a client keeps within a server's flood limit. Adaptive: commands go out at full speed
// until the server first refuses one for flooding (error 524); the refused line is sent again
// after the time the server names, up to maxRetries times, and from then on every line sent is
// paced to at most `commands` per `periodMs`. paceFromStart paces from the first line on.
// A server's hint is honoured up to a cap: a flood refusal that names a longer wait than
// maxFloodWaitMs raises at once, and a ban is waited out for at most maxBanWaitMs before the next
// reconnect attempt (real servers name a few seconds, and at most their ban time, 600 s by default).
struct TFloodControl {
    bool enabled = true;
    std::int32_t commands = 10;
    std::int32_t periodMs = 3000;
    std::int32_t maxRetries = 3;
    bool paceFromStart = false;
    std::int32_t maxFloodWaitMs = 10000;
    std::int32_t maxBanWaitMs = 600000;
};

// Added to every wait the server names and to the pacing period: the server counts arrivals, and
// the network may bring two lines closer together than they were sent.
inline constexpr std::chrono::milliseconds FloodMargin{100};

// The send times of the last lines in a sliding window. Callers that send take a slot before
// each line; thread-safe, so that a client's own thread (keepalive, reconnect) paces with it.
class TFloodPacer {
public:
    using Clock = std::chrono::steady_clock;

    // The settings the next slots follow; the sending thread hands them over with each line.
    void Adopt(const TFloodControl& control);
    TFloodControl Settings() const;
    // From now on lines are paced (after the server refused one for flooding).
    void StartPacing();
    bool Pacing() const;
    // Takes the next free slot and returns its time: now while nothing is paced.
    Clock::time_point Reserve();
    // Takes a slot only when one is free now.
    bool TryReserve();

private:
    bool Paced() const { return control_.enabled && (pacing_ || control_.paceFromStart) && control_.commands > 0; }
    Clock::time_point NextSlot(Clock::time_point now) const;
    void Take(Clock::time_point slot);

    mutable std::mutex mutex_;  // guards every field below
    TFloodControl control_;
    bool pacing_ = false;
    std::deque<Clock::time_point> sent_;  // the last `commands` slots taken, oldest first
};

}  // namespace quorin
