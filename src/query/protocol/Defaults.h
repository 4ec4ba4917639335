#pragma once

#include <cstddef>
#include <cstdint>

namespace quorin {

// The reply time-out a client starts with and that the snapshot commands return to.
inline constexpr std::int32_t DefaultReplyTimeoutMs = 5000;
// The reply time-out the threaded client offers the snapshot commands (3 h 42 min 51.337 s).
inline constexpr std::int32_t SnapshotReplyTimeoutMs = 13371337;
// The largest reply accepted unless the caller sets another limit.
inline constexpr std::size_t DefaultMaxReplyBytes = std::size_t{64} << 20;

}  // namespace quorin
