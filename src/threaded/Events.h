#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../query/records/Enums.h"

/// @file
/// The notifications a server sends to a query client registered for them
/// (TQuorinTS3::ServerNotifyRegister), as records that TThreadedQuorinTS3 hands to its typed
/// handlers on the main thread. Fields are named after the keys they carry; a number the row lacks
/// is -1, a text it lacks is empty, texts are unescaped. A line of several rows ("clid=5|clid=6")
/// gives one record per row, each row taking the keys it omits from the row before. The records
/// that carry a reasonid read it as a TReasonId through Reason() (TReasonId::Absent when the row
/// lacks it). They are plain values: a handler may keep a copy and hand it to any thread.
namespace quorin {

/// Every key of a row, in wire order, with its unescaped value (a bare key without "=" has an
/// empty one); keys carried forward from the row before follow the row's own keys. The edited
/// events carry only the keys that changed, so this is where those are found.
using TEventProperties = std::vector<std::pair<std::string, std::string>>;

/// `notifycliententerview`: a client appeared (connected, or came into view).
struct TClientEnterViewEvent {
    std::int64_t cfid = -1;                ///< The channel it came from; 0 when it connected.
    std::int64_t ctid = -1;                ///< The channel it is in now.
    std::int64_t reasonid = -1;            ///< Why (see Reason()): 0 it connected, 1 moved into view by the invoker.
    std::int64_t clid = -1;                ///< Its client id for this connection to the server.
    std::string client_unique_identifier;  ///< Its unique identifier (base64; 44 characters on TS6).
    std::string client_nickname;           ///< Its nickname.
    std::int64_t client_database_id = -1;  ///< Its client database id.
    std::int64_t client_type = -1;         ///< 0 a voice client, 1 a query client.
    std::vector<std::int64_t> client_servergroups;  ///< The server group ids it belongs to; empty: not in the row.
    std::int64_t client_channel_group_id = -1;      ///< Its channel group in its channel.
    std::int64_t client_away = -1;                  ///< 1 away, 0 not.
    std::string client_away_message;                ///< Its away message; empty: none.
    std::string client_country;                     ///< Its two-letter country code; empty: unknown.
    std::int64_t invokerid = -1;  ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;      ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;       ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// reasonid as a TReasonId (TReasonId::Absent when the row lacks it).
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    /// Field by field, properties included.
    bool operator==(const TClientEnterViewEvent&) const = default;
};

/// `notifyclientleftview`: a client disconnected, timed out, was kicked from the server or banned.
/// It carries no nickname: keep a map of the clients to name who left.
struct TClientLeftViewEvent {
    std::int64_t cfid = -1;  ///< The channel it was in.
    std::int64_t ctid = -1;  ///< The channel it went to; 0 when it left the server.
    /// Why (see Reason()): 3 connection lost, 5 kicked from the server, 6 banned, 8 left, 11 server
    /// shutdown.
    std::int64_t reasonid = -1;
    std::string reasonmsg;        ///< The farewell, kick or ban message; empty: none.
    std::int64_t clid = -1;       ///< The client id it had.
    std::int64_t invokerid = -1;  ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;      ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;       ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    std::int64_t bantime = -1;    ///< With a ban: its length in s (0: for ever); -1 otherwise.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// reasonid as a TReasonId (TReasonId::Absent when the row lacks it).
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    /// Field by field, properties included.
    bool operator==(const TClientLeftViewEvent&) const = default;
};

/// `notifyclientmoved`: a client changed channels on its own (reasonid 0), was moved (1) or was
/// kicked from its channel (4). No source channel.
struct TClientMovedEvent {
    std::int64_t ctid = -1;       ///< The channel it is in now.
    std::int64_t reasonid = -1;   ///< Why (see Reason()): 0 itself, 1 moved by the invoker, 4 kicked from its channel.
    std::string reasonmsg;        ///< The kick message of a channel kick; empty: none.
    std::int64_t clid = -1;       ///< The client that moved.
    std::int64_t invokerid = -1;  ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;      ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;       ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// reasonid as a TReasonId (TReasonId::Absent when the row lacks it).
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    /// Field by field, properties included.
    bool operator==(const TClientMovedEvent&) const = default;
};

/// `notifytextmessage`: targetmode 1 private (with target), 2 channel, 3 server.
struct TTextMessageEvent {
    std::int64_t targetmode = -1;  ///< 1 private, 2 the channel, 3 the server (see TTextMessageTarget).
    std::string msg;               ///< The message text.
    std::int64_t target = -1;      ///< The receiving client of a private message; -1 for the other modes.
    std::int64_t invokerid = -1;   ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;       ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;        ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    TEventProperties properties;   ///< Every key of the row, these fields' own included.
    /// Field by field, properties included.
    bool operator==(const TTextMessageEvent&) const = default;
};

/// `notifyserveredited`: the changed virtual server keys are in properties.
struct TServerEditedEvent {
    std::int64_t reasonid = -1;   ///< 10 (edited); -1 on TS6, which leaves it out.
    std::int64_t invokerid = -1;  ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;      ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;       ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// reasonid as a TReasonId (TReasonId::Absent when the row lacks it).
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    /// Field by field, properties included.
    bool operator==(const TServerEditedEvent&) const = default;
};

/// `notifychanneledited`: the changed channel keys are in properties.
struct TChannelEditedEvent {
    std::int64_t cid = -1;        ///< The channel edited.
    std::int64_t reasonid = -1;   ///< 10 an edit; 9 (without invoker) the answer to channelgetdescription, no edit.
    std::int64_t invokerid = -1;  ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;      ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;       ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// reasonid as a TReasonId (TReasonId::Absent when the row lacks it).
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    /// Field by field, properties included.
    bool operator==(const TChannelEditedEvent&) const = default;
};

/// `notifychannelcreated`: the new channel's other keys are in properties.
struct TChannelCreatedEvent {
    std::int64_t cid = -1;        ///< The new channel.
    std::int64_t cpid = -1;       ///< Its parent channel; 0 at the top.
    std::string channel_name;     ///< Its name.
    std::int64_t invokerid = -1;  ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;      ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;       ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// Field by field, properties included.
    bool operator==(const TChannelCreatedEvent&) const = default;
};

/// `notifychanneldeleted` (invokerid 0 when the server removed an emptied temporary channel).
struct TChannelDeletedEvent {
    std::int64_t cid = -1;        ///< The channel deleted.
    std::int64_t invokerid = -1;  ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;      ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;       ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// Field by field, properties included.
    bool operator==(const TChannelDeletedEvent&) const = default;
};

/// `notifychannelmoved`.
struct TChannelMovedEvent {
    std::int64_t cid = -1;        ///< The channel moved.
    std::int64_t cpid = -1;       ///< Its new parent channel; 0 at the top.
    std::int64_t order = -1;      ///< The channel it now sorts after; 0 first.
    std::int64_t reasonid = -1;   ///< Why (see Reason()); 1 when moved by the invoker.
    std::int64_t invokerid = -1;  ///< The client that caused it; 0 the server itself, -1 not in the row.
    std::string invokername;      ///< Its nickname ("Server" for the server); empty: not in the row.
    std::string invokeruid;       ///< Its unique identifier ("serveradmin" for that login); empty: not in the row.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// reasonid as a TReasonId (TReasonId::Absent when the row lacks it).
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    /// Field by field, properties included.
    bool operator==(const TChannelMovedEvent&) const = default;
};

/// `notifychanneldescriptionchanged`.
struct TChannelDescriptionChangedEvent {
    std::int64_t cid = -1;        ///< The channel whose description changed (ask channelinfo for the text).
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// Field by field, properties included.
    bool operator==(const TChannelDescriptionChangedEvent&) const = default;
};

/// `notifychannelpasswordchanged`.
struct TChannelPasswordChangedEvent {
    std::int64_t cid = -1;        ///< The channel whose password changed.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// Field by field, properties included.
    bool operator==(const TChannelPasswordChangedEvent&) const = default;
};

/// `notifytokenused`: a client used a privilege key; token1 is the group it granted, token2 the
/// channel of a channel group (0 for a server group).
struct TTokenUsedEvent {
    std::int64_t clid = -1;       ///< The client that used the key.
    std::int64_t cldbid = -1;     ///< Its client database id.
    std::string cluid;            ///< Its unique identifier.
    std::string token;            ///< The privilege key used.
    std::string tokencustomset;   ///< The custom properties the key set; empty: none.
    std::int64_t token1 = -1;     ///< The group the key granted.
    std::int64_t token2 = -1;     ///< The channel of a channel group; 0 for a server group.
    TEventProperties properties;  ///< Every key of the row, these fields' own included.
    /// Field by field, properties included.
    bool operator==(const TTokenUsedEvent&) const = default;
};

}  // namespace quorin
