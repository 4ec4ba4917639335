#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../query/records/Enums.h"

// The notifications a server sends to a query client registered for them
// (TQuorinTS3::ServerNotifyRegister), as records that TThreadedQuorinTS3 hands to its typed
// handlers. Fields are named after the keys they carry; a number the row lacks is -1, a text it
// lacks is empty, texts are unescaped. A line of several rows ("clid=5|clid=6") gives one record
// per row, each row taking the keys it omits from the row before. The records that carry a
// reasonid read it as a TReasonId through Reason() (TReasonId::Absent when the row lacks it).
namespace quorin {

// Every key of a row, in wire order, with its unescaped value (a bare key without "=" has an
// empty one); keys carried forward from the row before follow the row's own keys. The edited
// events carry only the keys that changed, so this is where those are found.
using TEventProperties = std::vector<std::pair<std::string, std::string>>;

// "notifycliententerview": a client appeared (connected, or came into view).
struct TClientEnterViewEvent {
    std::int64_t cfid = -1;
    std::int64_t ctid = -1;
    std::int64_t reasonid = -1;
    std::int64_t clid = -1;
    std::string client_unique_identifier;
    std::string client_nickname;
    std::int64_t client_database_id = -1;
    std::int64_t client_type = -1;
    std::vector<std::int64_t> client_servergroups;
    std::int64_t client_channel_group_id = -1;
    std::int64_t client_away = -1;
    std::string client_away_message;
    std::string client_country;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    TEventProperties properties;
    // reasonid as a TReasonId.
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    bool operator==(const TClientEnterViewEvent&) const = default;
};

// "notifyclientleftview": a client disconnected, timed out, was kicked from the server or banned.
// It carries no nickname: keep a map of the clients to name who left.
struct TClientLeftViewEvent {
    std::int64_t cfid = -1;
    std::int64_t ctid = -1;
    std::int64_t reasonid = -1;
    std::string reasonmsg;
    std::int64_t clid = -1;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    std::int64_t bantime = -1;
    TEventProperties properties;
    // reasonid as a TReasonId.
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    bool operator==(const TClientLeftViewEvent&) const = default;
};

// "notifyclientmoved": a client changed channels on its own (reasonid 0), was moved (1) or was
// kicked from its channel (4). No source channel.
struct TClientMovedEvent {
    std::int64_t ctid = -1;
    std::int64_t reasonid = -1;
    std::string reasonmsg;
    std::int64_t clid = -1;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    TEventProperties properties;
    // reasonid as a TReasonId.
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    bool operator==(const TClientMovedEvent&) const = default;
};

// "notifytextmessage": targetmode 1 private (with target), 2 channel, 3 server.
struct TTextMessageEvent {
    std::int64_t targetmode = -1;
    std::string msg;
    std::int64_t target = -1;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    TEventProperties properties;
    bool operator==(const TTextMessageEvent&) const = default;
};

// "notifyserveredited": the changed virtual server keys are in properties.
struct TServerEditedEvent {
    std::int64_t reasonid = -1;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    TEventProperties properties;
    // reasonid as a TReasonId.
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    bool operator==(const TServerEditedEvent&) const = default;
};

// "notifychanneledited": the changed channel keys are in properties.
struct TChannelEditedEvent {
    std::int64_t cid = -1;
    std::int64_t reasonid = -1;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    TEventProperties properties;
    // reasonid as a TReasonId.
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    bool operator==(const TChannelEditedEvent&) const = default;
};

// "notifychannelcreated": the new channel's other keys are in properties.
struct TChannelCreatedEvent {
    std::int64_t cid = -1;
    std::int64_t cpid = -1;
    std::string channel_name;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    TEventProperties properties;
    bool operator==(const TChannelCreatedEvent&) const = default;
};

// "notifychanneldeleted" (invokerid 0 when the server removed an emptied temporary channel).
struct TChannelDeletedEvent {
    std::int64_t cid = -1;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    TEventProperties properties;
    bool operator==(const TChannelDeletedEvent&) const = default;
};

// "notifychannelmoved".
struct TChannelMovedEvent {
    std::int64_t cid = -1;
    std::int64_t cpid = -1;
    std::int64_t order = -1;
    std::int64_t reasonid = -1;
    std::int64_t invokerid = -1;
    std::string invokername;
    std::string invokeruid;
    TEventProperties properties;
    // reasonid as a TReasonId.
    TReasonId Reason() const { return static_cast<TReasonId>(reasonid); }
    bool operator==(const TChannelMovedEvent&) const = default;
};

// "notifychanneldescriptionchanged".
struct TChannelDescriptionChangedEvent {
    std::int64_t cid = -1;
    TEventProperties properties;
    bool operator==(const TChannelDescriptionChangedEvent&) const = default;
};

// "notifychannelpasswordchanged".
struct TChannelPasswordChangedEvent {
    std::int64_t cid = -1;
    TEventProperties properties;
    bool operator==(const TChannelPasswordChangedEvent&) const = default;
};

// "notifytokenused": a client used a privilege key; token1 is the group it granted, token2 the
// channel of a channel group (0 for a server group).
struct TTokenUsedEvent {
    std::int64_t clid = -1;
    std::int64_t cldbid = -1;
    std::string cluid;
    std::string token;
    std::string tokencustomset;
    std::int64_t token1 = -1;
    std::int64_t token2 = -1;
    TEventProperties properties;
    bool operator==(const TTokenUsedEvent&) const = default;
};

}  // namespace quorin
