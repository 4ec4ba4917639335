#pragma once

#include <cstdint>

namespace quorin {

/// The ids of the error line ("error id=512 msg=invalid\sclientID") that a program tests, named.
/// They compare with TError::id (and TFtInitError::status) as they are:
/// @code
///   catch (const TTS3Error& e) { if (e.Error.id == TErrorId::InvalidClientId) ... }
/// @endcode
struct TErrorId {
    /// Success.
    static constexpr std::int64_t Ok = 0;
    /// "command not found".
    static constexpr std::int64_t CommandNotFound = 256;
    /// "invalid clientID": no client with that id is online.
    static constexpr std::int64_t InvalidClientId = 512;
    /// "nickname is already in use".
    static constexpr std::int64_t NicknameInUse = 513;
    /// "invalid loginname or password".
    static constexpr std::int64_t InvalidLogin = 520;
    /// "client is flooding": the flood limit refused the command without running it; extra_msg
    /// names the time to wait.
    static constexpr std::int64_t ClientFlooding = 524;
    /// "invalid channelID".
    static constexpr std::int64_t InvalidChannelId = 768;
    /// "already member of channel".
    static constexpr std::int64_t AlreadyMemberOfChannel = 770;
    /// "channel name is already in use".
    static constexpr std::int64_t ChannelNameInUse = 771;
    /// "channel not empty": it still holds clients or subchannels (delete with force).
    static constexpr std::int64_t ChannelNotEmpty = 772;
    /// "invalid serverID", also the answer to a command that needs a selected virtual server
    /// when none is.
    static constexpr std::int64_t InvalidServerId = 1024;
    /// "server is not running".
    static constexpr std::int64_t ServerNotRunning = 1033;
    /// "database empty result set": a search or list found nothing (see
    /// TQuorinTS3::IgnoreEmptyResult).
    static constexpr std::int64_t DatabaseEmptyResult = 1281;
    /// "invalid parameter".
    static constexpr std::int64_t InvalidParameter = 1538;
    /// "parameter not found": a parameter the command needs is missing or misnamed.
    static constexpr std::int64_t ParameterNotFound = 1539;
    /// File transfer: the file exists already.
    static constexpr std::int64_t FileExists = 2050;
    /// File transfer: no such file.
    static constexpr std::int64_t FileNotFound = 2051;
    /// File transfer: no transfer with that id.
    static constexpr std::int64_t InvalidTransferId = 2053;
    /// File transfer: overwrite and resume were both asked for.
    static constexpr std::int64_t OverwriteExcludesResume = 2056;
    /// "insufficient client permissions"; failed_permid names the permission.
    static constexpr std::int64_t InsufficientClientPermissions = 2568;
    /// "connection failed, you are banned"; extra_msg names the time left. The server closes the
    /// connection after it.
    static constexpr std::int64_t Banned = 3329;
    /// "flood ban": banned for flooding.
    static constexpr std::int64_t FloodBan = 3331;
};

}  // namespace quorin
