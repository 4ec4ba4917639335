#pragma once

/// @file
/// @brief The option words of the list commands, one member each, named after the word and false unless
/// set: `client.ClientList({.uid = true, .times = true})` sends `clientlist -uid -times`.
///
/// An option brings the columns its note names; without it they stay empty in the record. The option
/// structs are plain values: one thread at a time may use one.
namespace quorin {

/// The options of `clientlist` (ClientList), in the order of the positional ClientList; the columns
/// are those of TClientListResponse.
struct TClientListOptions {
    bool uid = false;      ///< `-uid`: client_unique_identifier.
    bool away = false;     ///< `-away`: client_away, client_away_message.
    bool voice = false;    ///< `-voice`: the talking, muted and hardware flags, talk power and speaker flags.
    bool times = false;    ///< `-times`: client_idle_time (ms), client_created, client_lastconnected (Unix s).
    bool groups = false;   ///< `-groups`: client_servergroups, the channel group and the channel it is from.
    bool info = false;     ///< `-info`: client_version, client_platform.
    bool icon = false;     ///< `-icon`: client_icon_id.
    bool country = false;  ///< `-country`: client_country.
    bool ip = false;       ///< `-ip`: connection_client_ip.
    bool badges = false;   ///< `-badges`: client_badges, read into overwolf.
};

/// The options of `channellist` (ChannelList), in the order of the positional ChannelList; the
/// columns are those of TChannelListResponse.
struct TChannelListOptions {
    bool topic = false;         ///< `-topic`: channel_topic.
    bool flags = false;         ///< `-flags`: the default, password, permanent and semi-permanent flags.
    bool voice = false;         ///< `-voice`: channel_codec, channel_codec_quality, channel_needed_talk_power.
    bool limits = false;        ///< `-limits`: total_clients_family, channel_maxclients, channel_maxfamilyclients.
    bool icon = false;          ///< `-icon`: channel_icon_id.
    bool secondsempty = false;  ///< `-secondsempty`: seconds_empty.
};

/// The options of `serverlist` (ServerList), in the order of the positional ServerList (`-short` is
/// `short_`, since `short` is a C++ keyword); the columns are those of TServerListResponse.
struct TServerListOptions {
    bool uid = false;          ///< `-uid`: virtualserver_unique_identifier (not with `-short`).
    bool all = false;          ///< `-all`: the virtual servers of every machine id, not only this instance's.
    bool short_ = false;       ///< `-short`: only id, port and status of each virtual server.
    bool onlyoffline = false;  ///< `-onlyoffline`: only the virtual servers that are offline.
};

}  // namespace quorin
