#pragma once

/// @file
/// The limits a client starts with.

#include <cstddef>
#include <cstdint>

namespace quorin {

/// The reply time-out a client starts with and that the snapshot commands return to.
inline constexpr std::int32_t DefaultReplyTimeoutMs = 5000;
/// The reply time-out the threaded client offers the snapshot commands (3 h 42 min 51.337 s).
inline constexpr std::int32_t SnapshotReplyTimeoutMs = 13371337;
/// The largest reply accepted unless the caller sets another limit.
inline constexpr std::size_t DefaultMaxReplyBytes = std::size_t{64} << 20;

/// What a reply is parsed into beside its own bytes (its lines, the rows of a list, the elements
/// of the record's arrays) is charged against those bytes: at most StructureBytesPerReplyByte
/// bytes for each byte, beyond StructureAllowanceBytes that any reply may take. Only a malformed
/// reply (lines or rows far shorter than a server writes them) needs more; it raises
/// TProtocolError before the structure is built. So one reply's memory stays within a small
/// multiple of the reply size limit, whatever bytes it holds.
inline constexpr std::size_t StructureBytesPerReplyByte = 4;
/// The structure any reply or notification may take whatever its size (1 MiB); see StructureBytesPerReplyByte.
inline constexpr std::size_t StructureAllowanceBytes = std::size_t{1} << 20;
/// The most bytes the parsed structure of a reply of `bytes` bytes may take.
/// @param bytes the reply's size
/// @return StructureAllowanceBytes + StructureBytesPerReplyByte * bytes
inline constexpr std::size_t StructureBudget(std::size_t bytes) {
    return StructureAllowanceBytes + StructureBytesPerReplyByte * bytes;
}
/// The same for the typed records of one notification line, which are larger than its bytes by
/// nature (a row of "clid=5" becomes a record of every field, with the keys it takes from the row
/// before): each record with its properties and texts is charged, at most this many bytes for each
/// byte of the line beyond StructureAllowanceBytes.
inline constexpr std::size_t EventStructureBytesPerByte = 128;
/// The most bytes the typed records of a notification line of `bytes` bytes may take.
/// @param bytes the line's size
/// @return StructureAllowanceBytes + EventStructureBytesPerByte * bytes
inline constexpr std::size_t EventStructureBudget(std::size_t bytes) {
    return StructureAllowanceBytes + EventStructureBytesPerByte * bytes;
}

}  // namespace quorin
