#pragma once

// Internal to the library, not part of its interface: installed because Client.h holds a member of its type.

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

#include "FloodControl.h"

namespace quorin {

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
