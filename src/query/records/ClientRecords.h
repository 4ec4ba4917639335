#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the client commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TClientListResponse, one (type, query key) pair per column in member order. A column marked with an
/// option comes only when that option was asked for; the others come with every call. The columns mean what the fields
/// of the same name in TClientInfoResponse mean: `client_idle_time` in milliseconds, `client_created` and
/// `client_lastconnected` as Unix time in seconds, `client_type` true for a query client, `client_servergroups` the
/// list of group ids, `client_country` cut to 2 characters, `overwolf` read from `client_badges`.
#define QUORIN_CLIENT_LIST_COLUMNS(X)                                                               \
    X(std::int64_t, clid)                                                                           \
    X(std::int64_t, cid)                                                                            \
    X(std::int64_t, client_database_id)                                                             \
    X(std::string, client_nickname)                                                                 \
    X(bool, client_type)                                                                            \
    X(bool, client_away)                                       /* -away */                          \
    X(std::string, client_away_message)                        /* -away */                          \
    X(bool, client_flag_talking)                               /* -voice */                         \
    X(bool, client_input_muted)                                /* -voice */                         \
    X(bool, client_output_muted)                               /* -voice */                         \
    X(bool, client_input_hardware)                             /* -voice */                         \
    X(bool, client_output_hardware)                            /* -voice */                         \
    X(std::int64_t, client_talk_power)                         /* -voice */                         \
    X(bool, client_is_talker)                                  /* -voice */                         \
    X(bool, client_is_priority_speaker)                        /* -voice */                         \
    X(bool, client_is_recording)                               /* -voice */                         \
    X(bool, client_is_channel_commander)                       /* -voice */                         \
    X(std::string, client_unique_identifier)                   /* -uid */                           \
    X(std::vector<std::int64_t>, client_servergroups)          /* -groups */                        \
    X(std::int64_t, client_channel_group_id)                   /* -groups */                        \
    X(std::int64_t, client_channel_group_inherited_channel_id) /* -groups */                        \
    X(std::string, client_version)                             /* -info */                          \
    X(std::string, client_platform)                            /* -info */                          \
    X(std::int64_t, client_idle_time)                          /* -times */                         \
    X(std::int64_t, client_created)                            /* -times */                         \
    X(std::int64_t, client_lastconnected)                      /* -times */                         \
    X(std::int64_t, client_icon_id)                            /* -icon */                          \
    X(std::string, client_country)                             /* -country, at most 2 characters */ \
    X(std::string, connection_client_ip)                       /* -ip */                            \
    X(bool, overwolf)                                          /* -badges, read from "client_badges" */
/// The clients online on the selected virtual server, filled by `clientlist` (ClientList), with the columns of the
/// options asked for (TClientListOptions). One std::vector per column, named after its query key (the columns and their
/// notes are in QUORIN_CLIENT_LIST_COLUMNS); Rows() shows them as TClientListRow, one per client. A column the reply
/// does not carry stays empty. A plain value: one thread at a time may use it.
struct TClientListResponse {
    QUORIN_LIST_COLUMNS(TClientListResponse, QUORIN_CLIENT_LIST_COLUMNS)
};
#undef QUORIN_CLIENT_LIST_COLUMNS
/// A row of TClientListResponse::Rows(): a member per column, each reading the record's element.
using TClientListRow = TClientListResponse::TRow;

/// The properties of one client online, filled by `clientinfo` (ClientInfo). The `connection_` fields describe the
/// client's connection to the server. A key the reply lacks leaves its field at -1, an empty text or false. A plain
/// value: one thread at a time may use it.
struct TClientInfoResponse {
    /// The channel the client is in.
    std::int64_t cid = -1;
    /// Time since the client's last activity, in milliseconds.
    std::int64_t client_idle_time = -1;
    /// The client's unique id (derived from its identity).
    std::string client_unique_identifier;
    /// The client's nickname.
    std::string client_nickname;
    /// The client's version text, such as `3.6.2 [Build: 1695203293]`.
    std::string client_version;
    /// The client's operating system, such as `Windows`.
    std::string client_platform;
    /// The client muted its microphone.
    bool client_input_muted = false;
    /// The client muted its sound output.
    bool client_output_muted = false;
    /// The client muted its sound output only, its microphone stays on.
    bool client_outputonly_muted = false;
    /// The client's capture device is active (false: it sends no voice).
    bool client_input_hardware = false;
    /// The client's playback device is active (false: it hears nothing).
    bool client_output_hardware = false;
    /// The channel the client asked to join when it connected.
    std::int64_t client_default_channel = -1;
    /// Free text that the client sets for itself (meta data).
    std::string client_meta_data;
    /// The client records the conversation.
    bool client_is_recording = false;
    /// The signature of client_version, which the server checks.
    std::string client_version_sign;
    /// The security hash that the client's identity carries (mostly empty).
    std::string client_security_hash;
    /// The query login the client is logged in with; empty when it is not logged in.
    std::string client_login_name;
    /// The client's id in the database of the virtual server.
    std::int64_t client_database_id = -1;
    /// The channel group the client holds in its channel.
    std::int64_t client_channel_group_id = -1;
    /// The ids of the client's server groups (the comma-separated list of the key); empty when not in the reply.
    std::vector<std::int64_t> client_servergroups;
    /// When the client first connected to the virtual server: Unix time in seconds.
    std::int64_t client_created = -1;
    /// When the client connected last: Unix time in seconds.
    std::int64_t client_lastconnected = -1;
    /// How many times the client has connected to the virtual server.
    std::int64_t client_totalconnections = -1;
    /// The client is marked away.
    bool client_away = false;
    /// The client's away message; empty without one.
    std::string client_away_message;
    /// false for a voice client, true for a query client (the key's 0 or 1).
    bool client_type = false;
    /// The hash of the client's avatar; empty without an avatar.
    std::string client_flag_avatar;
    /// The client's talk power.
    std::int64_t client_talk_power = -1;
    /// The client asks for talk power.
    bool client_talk_request = false;
    /// The message of its request for talk power.
    std::string client_talk_request_msg;
    /// The client's description.
    std::string client_description;
    /// The client was granted talk power in its channel (talker flag).
    bool client_is_talker = false;
    /// Bytes the client uploaded by file transfer this month.
    std::int64_t client_month_bytes_uploaded = -1;
    /// Bytes the client downloaded by file transfer this month.
    std::int64_t client_month_bytes_downloaded = -1;
    /// Bytes the client uploaded by file transfer in all.
    std::int64_t client_total_bytes_uploaded = -1;
    /// Bytes the client downloaded by file transfer in all.
    std::int64_t client_total_bytes_downloaded = -1;
    /// The client is a priority speaker.
    bool client_is_priority_speaker = false;
    /// The number of the client's unread offline messages.
    std::int64_t client_unread_messages = -1;
    /// How the nickname is pronounced, for text to speech.
    std::string client_nickname_phonetic;
    /// The view power a query client needs to see this client.
    std::int64_t client_needed_serverquery_view_power = -1;
    /// The privilege key the client connected with; empty without one.
    std::string client_default_token;
    /// The client's icon (the icon file's CRC32; 0 for none).
    std::int64_t client_icon_id = -1;
    /// The client is a channel commander.
    bool client_is_channel_commander = false;
    /// The client's country as its two-letter code (cut to 2 characters).
    std::string client_country;
    /// The channel whose channel group the client holds (its own channel unless the group is inherited from a parent
    /// channel).
    std::int64_t client_channel_group_inherited_channel_id = -1;
    /// The client shows the Overwolf badge: read from the `overwolf=1` entry of `client_badges`; false when the key or
    /// the entry is not in the reply.
    bool overwolf = false;
    /// The client's unique id in the form used for its avatar's file name (cut to 40 characters).
    std::string client_base64HashClientUID;
    /// File transfer bandwidth sent, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    /// File transfer bandwidth received, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    /// Packets sent in all.
    std::int64_t connection_packets_sent_total = -1;
    /// Bytes sent in all.
    std::int64_t connection_bytes_sent_total = -1;
    /// Packets received in all.
    std::int64_t connection_packets_received_total = -1;
    /// Bytes received in all.
    std::int64_t connection_bytes_received_total = -1;
    /// Bandwidth sent, in bytes per second averaged over the last second.
    std::int64_t connection_bandwidth_sent_last_second_total = -1;
    /// Bandwidth sent, in bytes per second averaged over the last minute.
    std::int64_t connection_bandwidth_sent_last_minute_total = -1;
    /// Bandwidth received, in bytes per second averaged over the last second.
    std::int64_t connection_bandwidth_received_last_second_total = -1;
    /// Bandwidth received, in bytes per second averaged over the last minute.
    std::int64_t connection_bandwidth_received_last_minute_total = -1;
    /// How long the connection has lasted, in milliseconds.
    std::int64_t connection_connected_time = -1;
    /// The client's IP address, as text (IPv4 or IPv6).
    std::string connection_client_ip;
};

/// The first client whose nickname contains the pattern, filled by `clientfind` (ClientFind) from the reply's first
/// row. A key the reply lacks leaves its field at -1, an empty text or false. A plain value: one thread at a time may
/// use it.
struct TClientFindResponse {
    /// The id of the first client found.
    std::int64_t clid = -1;
    /// The nickname of the first client found.
    std::string client_nickname;
};

/// The columns of TClientDBListResponse, one (type, query key) pair per column in member order: the database id
/// (`cldbid`), unique id, nickname, first and last connection (Unix time in seconds), the number of connections,
/// description and last IP address.
#define QUORIN_CLIENT_DB_LIST_COLUMNS(X)     \
    X(std::int64_t, cldbid)                  \
    X(std::string, client_unique_identifier) \
    X(std::string, client_nickname)          \
    X(std::int64_t, client_created)          \
    X(std::int64_t, client_lastconnected)    \
    X(std::int64_t, client_totalconnections) \
    X(std::string, client_description)       \
    X(std::string, client_lastip)
/// A page of the clients in the database of the selected virtual server, filled by `clientdblist` (ClientDBList);
/// `count` comes once for the whole list. One std::vector per column, named after its query key (the columns and their
/// notes are in QUORIN_CLIENT_DB_LIST_COLUMNS); Rows() shows them as TClientDBListRow, one per client. A column the
/// reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TClientDBListResponse {
    /// The number of clients in the database, sent with the count flag (`-count`); -1 otherwise.
    std::int64_t count = -1;
    QUORIN_LIST_COLUMNS(TClientDBListResponse, QUORIN_CLIENT_DB_LIST_COLUMNS)
};
#undef QUORIN_CLIENT_DB_LIST_COLUMNS
/// A row of TClientDBListResponse::Rows(): a member per column, each reading the record's element.
using TClientDBListRow = TClientDBListResponse::TRow;

/// What the database of the selected virtual server keeps of one client, filled by `clientdbinfo` (ClientDBInfo). A key
/// the reply lacks leaves its field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TClientDBInfoResponse {
    /// The client's unique id (derived from its identity).
    std::string client_unique_identifier;
    /// The client's nickname.
    std::string client_nickname;
    /// The client's id in the database of the virtual server.
    std::int64_t client_database_id = -1;
    /// When the client first connected to the virtual server: Unix time in seconds.
    std::int64_t client_created = -1;
    /// When the client connected last: Unix time in seconds.
    std::int64_t client_lastconnected = -1;
    /// How many times the client has connected to the virtual server.
    std::int64_t client_totalconnections = -1;
    /// The client's description.
    std::string client_description;
    /// Bytes the client uploaded by file transfer this month.
    std::int64_t client_month_bytes_uploaded = -1;
    /// Bytes the client downloaded by file transfer this month.
    std::int64_t client_month_bytes_downloaded = -1;
    /// Bytes the client uploaded by file transfer in all.
    std::int64_t client_total_bytes_uploaded = -1;
    /// Bytes the client downloaded by file transfer in all.
    std::int64_t client_total_bytes_downloaded = -1;
    /// The client's icon (the icon file's CRC32; 0 for none).
    std::int64_t client_icon_id = -1;
    /// The client's unique id in the form used for its avatar's file name (cut to 40 characters).
    std::string client_base64HashClientUID;
    /// The IP address the client last connected from.
    std::string client_lastip;
};

/// The column of TClientDBFindResponse: the client's database id.
#define QUORIN_CLIENT_DB_FIND_COLUMNS(X) X(std::int64_t, cldbid)
/// The clients of the database whose nickname (or, with `-uid`, unique id) matches, filled by `clientdbfind`
/// (ClientDBFind). One std::vector per column, named after its query key (the columns and their notes are in
/// QUORIN_CLIENT_DB_FIND_COLUMNS); Rows() shows them as TClientDBFindRow, one per client. A column the reply does not
/// carry stays empty. A plain value: one thread at a time may use it.
struct TClientDBFindResponse {
    QUORIN_LIST_COLUMNS(TClientDBFindResponse, QUORIN_CLIENT_DB_FIND_COLUMNS)
};
#undef QUORIN_CLIENT_DB_FIND_COLUMNS
/// A row of TClientDBFindResponse::Rows(): a member per column, each reading the record's element.
using TClientDBFindRow = TClientDBFindResponse::TRow;

/// The columns of TClientGetIDsResponse: the unique id (`cluid`), the database id (`cldbid`), the nickname (`name`)
/// and the client's id online (`clid`). TeamSpeak servers answer with `clid` and no `cldbid`: there `cldbid` holds -1
/// and `clid` the id; a server that sends `cldbid` fills that column instead.
#define QUORIN_CLIENT_GET_IDS_COLUMNS(X) \
    X(std::string, cluid)                \
    X(std::int64_t, cldbid)              \
    X(std::string, name)                 \
    X(std::int64_t, clid)
/// The clients online with one unique id, filled by `clientgetids` (ClientGetIDs). One std::vector per column, named
/// after its query key (the columns and their notes are in QUORIN_CLIENT_GET_IDS_COLUMNS); Rows() shows them as
/// TClientGetIDsRow, one per client. A column the reply does not carry stays empty. A plain value: one thread at a time
/// may use it.
struct TClientGetIDsResponse {
    QUORIN_LIST_COLUMNS(TClientGetIDsResponse, QUORIN_CLIENT_GET_IDS_COLUMNS)
};
#undef QUORIN_CLIENT_GET_IDS_COLUMNS
/// A row of TClientGetIDsResponse::Rows(): a member per column, each reading the record's element.
using TClientGetIDsRow = TClientGetIDsResponse::TRow;

/// The database id of a unique id, filled by `clientgetdbidfromuid` (ClientGetDBIDFromUID). A key the reply lacks
/// leaves its field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TClientGetDBIDFromUIDResponse {
    /// The client's unique id.
    std::string cluid;
    /// The client's database id.
    std::int64_t cldbid = -1;
};

/// The database id and last nickname of a unique id, filled by `clientgetnamefromuid` (ClientGetNameFromUID). A key the
/// reply lacks leaves its field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TClientGetNameFromUIDResponse {
    /// The client's unique id.
    std::string cluid;
    /// The client's database id.
    std::int64_t cldbid = -1;
    /// The client's nickname, as last seen.
    std::string name;
};

/// The unique id and last nickname of a database id, filled by `clientgetnamefromdbid` (ClientGetNameFromDBID). A key
/// the reply lacks leaves its field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TClientGetNameFromDBIDResponse {
    /// The client's unique id.
    std::string cluid;
    /// The client's database id.
    std::int64_t cldbid = -1;
    /// The client's nickname, as last seen.
    std::string name;
};

/// The new query login's password, filled by `clientsetserverquerylogin` (ClientSetServerQueryLogin). A key the reply
/// lacks leaves its field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TClientSetServerQueryLoginResponse {
    /// The password the server generated for the query login (it is shown only here).
    std::string client_login_password;
};

}  // namespace quorin
