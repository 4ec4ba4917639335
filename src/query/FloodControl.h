#pragma once

#include <cstdint>

namespace quorin {

/// How a client keeps within a server's flood limit (the client's FloodControl). Adaptive:
/// commands go out at full speed until the server first refuses one for flooding (error 524); the
/// refused line is sent again after the time the server names, up to maxRetries times, and from
/// then on every line sent is paced to at most `commands` per `periodMs`. paceFromStart paces
/// from the first line on. A server's hint is honoured up to a cap: a flood refusal that names a
/// longer wait than maxFloodWaitMs raises at once, and a ban is waited out for at most
/// maxBanWaitMs before the next reconnect attempt (real servers name a few seconds, and at most
/// their ban time, 600 s by default). A plain value, read by the client with each line.
struct TFloodControl {
    bool enabled = true;                  ///< false: a 524 raises TTS3Error at once, nothing is paced
    std::int32_t commands = 10;           ///< lines per period once pacing (a TeamSpeak server allows 10)
    std::int32_t periodMs = 3000;         ///< the period, in ms (a TeamSpeak server counts 3 s)
    std::int32_t maxRetries = 3;          ///< how often one refused line is sent again before the 524 raises
    bool paceFromStart = false;           ///< pace from the first line on, not only after a refusal
    std::int32_t maxFloodWaitMs = 10000;  ///< the longest wait a 524 may name, in ms; longer raises at once
    std::int32_t maxBanWaitMs = 600000;   ///< the longest a ban delays the next reconnect attempt, in ms
};

}  // namespace quorin
