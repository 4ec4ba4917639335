#pragma once

#include <cstdint>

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

}  // namespace quorin
