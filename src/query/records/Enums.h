#pragma once

#include <cstdint>

/// @file
/// @brief Names for the numbers the query protocol carries in its commands and notifications; each
/// enumerator's value is the number on the wire.
///
/// The command methods of TQuorinTS3 that take them send the same line as their numeric forms: they
/// are not virtual but call the numeric form through its virtual call, so that an override of that
/// form serves both.
namespace quorin {

/// The `targetmode` of `sendtextmessage` and of `notifytextmessage`.
enum class TTextMessageTarget : std::uint8_t {
    /// 1: a private message to one client, named by `target`.
    Client = 1,
    /// 2: the channel the query client sits in.
    Channel = 2,
    /// 3: every client of the virtual server.
    Server = 3,
};

/// The `reasonid` of `clientkick`: where the client is kicked from.
enum class TKickReason : std::uint8_t {
    /// 4: out of its channel into the default channel.
    Channel = 4,
    /// 5: off the virtual server.
    Server = 5,
};

/// The `type` of a server or channel group (`servergroupadd`, `channelgroupadd`, their copies, and
/// the lists).
enum class TGroupType : std::uint8_t {
    /// 0: a template for the groups of new virtual servers.
    Template = 0,
    /// 1: a group of the virtual server's clients.
    Regular = 1,
    /// 2: a group of query clients.
    Query = 2,
};

/// The `sgtype` of `servergroupautoaddperm` and `servergroupautodelperm`: the value of
/// i_group_auto_update_type that picks the server groups (of every virtual server) the permissions
/// go to.
enum class TGroupAutoUpdateType : std::uint8_t {
    ChannelGuest = 10,     ///< 10: the groups of channel guests.
    ServerGuest = 15,      ///< 15: the groups of server guests.
    QueryGuest = 20,       ///< 20: the groups of query guests.
    ChannelVoice = 25,     ///< 25: the groups of channel voice users.
    ServerNormal = 30,     ///< 30: the groups of normal server users.
    ChannelOperator = 35,  ///< 35: the groups of channel operators.
    ChannelAdmin = 40,     ///< 40: the groups of channel admins.
    ServerAdmin = 45,      ///< 45: the groups of server admins.
    QueryAdmin = 50,       ///< 50: the groups of query admins.
};

/// The `tokentype` of `privilegekeyadd`: the kind of group a privilege key grants.
enum class TTokenType : std::uint8_t {
    /// 0: tokenid1 is the server group; tokenid2 is not used.
    ServerGroup = 0,
    /// 1: tokenid1 is the channel group, tokenid2 its channel.
    ChannelGroup = 1,
};

/// The `reasonid` of the client and edit notifications: why a client entered the view, moved or
/// left, or why something was edited. A number without a name here stays what it is
/// (`static_cast<std::int64_t>` gives it back).
enum class TReasonId : std::int64_t {
    /// -1: the notification carried no reasonid (TeamSpeak 6 leaves it out of `notifyserveredited`).
    Absent = -1,
    /// 0: the client's own doing: it joined the server, or switched channel itself.
    Own = 0,
    /// 1: moved by another client (the invoker).
    Moved = 1,
    /// 3: the connection was lost: timed out.
    ConnectionLost = 3,
    /// 4: kicked from its channel (a move into the default channel, with reasonmsg).
    ChannelKick = 4,
    /// 5: kicked from the server.
    ServerKick = 5,
    /// 6: banned (with bantime).
    Banned = 6,
    /// 8: left the server (disconnected, reasonmsg its farewell).
    Left = 8,
    /// 9: `notifychanneledited` sent in answer to `channelgetdescription`: no edit.
    Requested = 9,
    /// 10: the server or the channel was edited (the invoker).
    Edited = 10,
    /// 11: the server shut down.
    ServerShutdown = 11,
};

}  // namespace quorin
