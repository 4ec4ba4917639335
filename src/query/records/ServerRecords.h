#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the virtual server commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TServerListResponse, one (type, query key) pair per column in member order. The columns marked "not
/// -short" come only without `-short`, `virtualserver_unique_identifier` only with `-uid` and without `-short`.
/// `virtualserver_uptime` is in seconds; `virtualserver_clientsonline` counts query clients too.
#define QUORIN_SERVER_LIST_COLUMNS(X)                                  \
    X(std::int64_t, virtualserver_id)                                  \
    X(std::int64_t, virtualserver_port)                                \
    X(std::string, virtualserver_status)                               \
    X(std::int64_t, virtualserver_clientsonline)      /* not -short */ \
    X(std::int64_t, virtualserver_queryclientsonline) /* not -short */ \
    X(std::int64_t, virtualserver_maxclients)         /* not -short */ \
    X(std::int64_t, virtualserver_uptime)             /* not -short */ \
    X(std::string, virtualserver_name)                /* not -short */ \
    X(bool, virtualserver_autostart)                  /* not -short */ \
    X(std::string, virtualserver_machine_id)          /* not -short */ \
    X(std::string, virtualserver_unique_identifier)   /* -uid, not -short */
/// The virtual servers of the instance, filled by `serverlist` (ServerList), with the columns of the options asked for
/// (TServerListOptions). One std::vector per column, named after its query key (the columns and their notes are in
/// QUORIN_SERVER_LIST_COLUMNS); Rows() shows them as TServerListRow, one per server. A column the reply does not carry
/// stays empty. A plain value: one thread at a time may use it.
struct TServerListResponse {
    QUORIN_LIST_COLUMNS(TServerListResponse, QUORIN_SERVER_LIST_COLUMNS)
};
#undef QUORIN_SERVER_LIST_COLUMNS
/// A row of TServerListResponse::Rows(): a member per column, each reading the record's element.
using TServerListRow = TServerListResponse::TRow;

/// The column of TServerIDGetByPortResponse: the virtual server's id, kept as the server sends it, not converted to a
/// number.
#define QUORIN_SERVER_ID_GET_BY_PORT_COLUMNS(X) X(std::string, server_id)
/// The virtual server on a voice port, filled by `serveridgetbyport` (ServerIDGetByPort). One std::vector per column,
/// named after its query key (the columns and their notes are in QUORIN_SERVER_ID_GET_BY_PORT_COLUMNS); Rows() shows
/// them as TServerIDGetByPortRow, one per server. A column the reply does not carry stays empty. A plain value: one
/// thread at a time may use it.
struct TServerIDGetByPortResponse {
    QUORIN_LIST_COLUMNS(TServerIDGetByPortResponse, QUORIN_SERVER_ID_GET_BY_PORT_COLUMNS)
};
#undef QUORIN_SERVER_ID_GET_BY_PORT_COLUMNS
/// A row of TServerIDGetByPortResponse::Rows(): a member per column, each reading the record's element.
using TServerIDGetByPortRow = TServerIDGetByPortResponse::TRow;

/// The virtual server made by `servercreate` (ServerCreate). A key the reply lacks leaves its field at -1, an empty
/// text or false. A plain value: one thread at a time may use it.
struct TServerCreateResponse {
    /// The new virtual server's id.
    std::int32_t sid = -1;
    /// The new virtual server's voice port.
    std::int32_t virtualserver_port = -1;
    /// The privilege key of the new virtual server's admin group.
    std::string token;
};

/// The columns of TServerTempPasswordListResponse: who made the password (`nickname`, `uid`), its description (`desc`),
/// the password in clear (`pw_clear`), when it starts and ends to be valid (`start`, `end`, Unix time in seconds) and
/// the channel it puts clients into (`tcid`, 0 for the default channel).
#define QUORIN_SERVER_TEMP_PASSWORD_LIST_COLUMNS(X) \
    X(std::string, nickname)                        \
    X(std::string, uid)                             \
    X(std::string, desc)                            \
    X(std::string, pw_clear)                        \
    X(std::int64_t, start)                          \
    X(std::int64_t, end)                            \
    X(std::int64_t, tcid)
/// The temporary passwords of the selected virtual server, filled by `servertemppasswordlist` (ServerTempPasswordList).
/// One std::vector per column, named after its query key (the columns and their notes are in
/// QUORIN_SERVER_TEMP_PASSWORD_LIST_COLUMNS); Rows() shows them as TServerTempPasswordListRow, one per password. A
/// column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TServerTempPasswordListResponse {
    QUORIN_LIST_COLUMNS(TServerTempPasswordListResponse, QUORIN_SERVER_TEMP_PASSWORD_LIST_COLUMNS)
};
#undef QUORIN_SERVER_TEMP_PASSWORD_LIST_COLUMNS
/// A row of TServerTempPasswordListResponse::Rows(): a member per column, each reading the record's element.
using TServerTempPasswordListRow = TServerTempPasswordListResponse::TRow;

/// The traffic of the selected virtual server, filled by `serverrequestconnectioninfo` (ServerRequestConnectionInfo). A
/// key the reply lacks leaves its field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TServerRequestConnectionInfoResponse {
    /// File transfer bandwidth sent, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    /// File transfer bandwidth received, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    /// Bytes sent by file transfers in all.
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    /// Bytes received by file transfers in all.
    std::int64_t connection_filetransfer_bytes_received_total = -1;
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
    /// Packet loss as a fraction from 0 to 1; -1.0 when not in the reply.
    double connection_packetloss_total = -1.0;
    /// Round-trip time, in milliseconds; -1.0 when not in the reply.
    double connection_ping = -1.0;
};

/// The properties of the selected virtual server, filled by `serverinfo` (ServerInfo), with every anti-flood setting.
/// TServerInfoWarnKickResponse, TServerInfoStopResponse and TServerInfoBlockResponse hold the same fields with a subset
/// of the anti-flood settings. A key the reply lacks leaves its field at -1, an empty text or false. A plain value: one
/// thread at a time may use it.
struct TServerInfoResponse {
    /// The virtual server's unique id.
    std::string virtualserver_unique_identifier;
    /// The virtual server's name.
    std::string virtualserver_name;
    /// The message clients get when they connect.
    std::string virtualserver_welcomemessage;
    /// The server's operating system, such as `Linux`.
    std::string virtualserver_platform;
    /// The server's version text, such as `3.13.7 [Build: 1655727713]`.
    std::string virtualserver_version;
    /// The client slots.
    std::int64_t virtualserver_maxclients = -1;
    /// The server password as the server reports it (a hash); empty without one.
    std::string virtualserver_password;
    /// The clients online, query clients included.
    std::int64_t virtualserver_clientsonline = -1;
    /// The number of channels.
    std::int64_t virtualserver_channelsonline = -1;
    /// When the virtual server was created: Unix time in seconds.
    std::int64_t virtualserver_created = -1;
    /// Seconds since the virtual server started.
    std::int64_t virtualserver_uptime = -1;
    /// Voice encryption: 0 as each channel sets it, 1 off everywhere, 2 on everywhere.
    std::int64_t virtualserver_codec_encryption_mode = -1;
    /// The host message.
    std::string virtualserver_hostmessage;
    /// How clients get the host message: 0 not at all, 1 in the chat log, 2 in a window, 3 in a window, and then they
    /// are disconnected.
    std::int64_t virtualserver_hostmessage_mode = -1;
    /// The directory of the virtual server's files on the host.
    std::string virtualserver_filebase;
    /// The server group new clients get.
    std::int64_t virtualserver_default_server_group = -1;
    /// The channel group clients get in a channel they join.
    std::int64_t virtualserver_default_channel_group = -1;
    /// 1 when the server has a password, 0 when not.
    std::int64_t virtualserver_flag_password = -1;
    /// The channel group a client gets in a channel it creates.
    std::int64_t virtualserver_default_channel_admin_group = -1;
    /// The limit for file downloads, in bytes per second; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_max_download_total_bandwidth = 0;
    /// The limit for file uploads, in bytes per second; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_max_upload_total_bandwidth = 0;
    /// The address the host banner links to.
    std::string virtualserver_hostbanner_url;
    /// The address of the host banner's image.
    std::string virtualserver_hostbanner_gfx_url;
    /// Seconds between reloads of the banner image; 0 for never.
    std::int64_t virtualserver_hostbanner_gfx_interval = -1;
    /// The number of complaints that bans a client.
    std::int64_t virtualserver_complain_autoban_count = -1;
    /// How long such a ban lasts, in seconds.
    std::int64_t virtualserver_complain_autoban_time = -1;
    /// Seconds after which a complaint is dropped.
    std::int64_t virtualserver_complain_remove_time = -1;
    /// The number of clients in a channel from which on it is silenced.
    std::int64_t virtualserver_min_clients_in_channel_before_forced_silence = -1;
    /// How much the others are dimmed while a priority speaker talks, in decibels (such as -18.0); -1.0 when not in the
    /// reply.
    double virtualserver_priority_speaker_dimm_modificator = -1.0;
    /// The virtual server's id.
    std::int64_t virtualserver_id = -1;
    /// The anti-flood points taken off each client every tick.
    std::int64_t virtualserver_antiflood_points_tick_reduce = -1;
    /// The anti-flood points at which a client is warned.
    std::int64_t virtualserver_antiflood_points_needed_warning = -1;
    /// The anti-flood points at which a client is kicked.
    std::int64_t virtualserver_antiflood_points_needed_kick = -1;
    /// The anti-flood points at which a client is banned.
    std::int64_t virtualserver_antiflood_points_needed_ban = -1;
    /// How long an anti-flood ban lasts, in seconds.
    std::int64_t virtualserver_antiflood_ban_time = -1;
    /// The anti-flood points at which a client's commands are refused.
    std::int64_t virtualserver_antiflood_points_needed_command_stop = -1;
    /// The anti-flood points at which a client's address is banned.
    std::int64_t virtualserver_antiflood_points_needed_ip_ban = -1;
    /// The anti-flood points at which a client's commands are blocked.
    std::int64_t virtualserver_antiflood_points_needed_command_block = -1;
    /// The anti-flood points at which a client's address is blocked.
    std::int64_t virtualserver_antiflood_points_needed_ip_block = -1;
    /// The client connections since the virtual server was created.
    std::int64_t virtualserver_client_connections = -1;
    /// The query connections since the virtual server was created.
    std::int64_t virtualserver_query_client_connections = -1;
    /// The tooltip of the host button.
    std::string virtualserver_hostbutton_tooltip;
    /// The address the host button links to.
    std::string virtualserver_hostbutton_url;
    /// The address of the host button's image.
    std::string virtualserver_hostbutton_gfx_url;
    /// The query clients online.
    std::int64_t virtualserver_queryclientsonline = -1;
    /// The monthly quota of file downloads, in MiB; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_download_quota = 0;
    /// The monthly quota of file uploads, in MiB; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_upload_quota = 0;
    /// Bytes downloaded by file transfer this month.
    std::int64_t virtualserver_month_bytes_downloaded = -1;
    /// Bytes uploaded by file transfer this month.
    std::int64_t virtualserver_month_bytes_uploaded = -1;
    /// Bytes downloaded by file transfer in all.
    std::int64_t virtualserver_total_bytes_downloaded = -1;
    /// Bytes uploaded by file transfer in all.
    std::int64_t virtualserver_total_bytes_uploaded = -1;
    /// The virtual server's voice port (UDP).
    std::int64_t virtualserver_port = -1;
    /// The virtual server starts with the instance.
    bool virtualserver_autostart = false;
    /// The machine id of the instance that runs the virtual server (for instances sharing a database).
    std::string virtualserver_machine_id;
    /// The security level a client's identity needs to connect.
    std::int64_t virtualserver_needed_identity_security_level = -1;
    /// 1 when client events are logged, 0 when not.
    std::int64_t virtualserver_log_client = -1;
    /// 1 when query commands are logged, 0 when not.
    std::int64_t virtualserver_log_query = -1;
    /// 1 when channel events are logged, 0 when not.
    std::int64_t virtualserver_log_channel = -1;
    /// 1 when permission changes are logged, 0 when not.
    std::int64_t virtualserver_log_permissions = -1;
    /// 1 when server events are logged, 0 when not.
    std::int64_t virtualserver_log_server = -1;
    /// 1 when file transfers are logged, 0 when not.
    std::int64_t virtualserver_log_filetransfer = -1;
    /// The oldest client build allowed to connect (a build number).
    std::int64_t virtualserver_min_client_version = -1;
    /// How the name is pronounced, for text to speech.
    std::string virtualserver_name_phonetic;
    /// The virtual server's icon (the icon file's CRC32; 0 for none).
    std::int64_t virtualserver_icon_id = -1;
    /// The slots kept free for clients allowed to take reserved slots.
    std::int64_t virtualserver_reserved_slots = -1;
    /// The average packet loss of speech, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_speech = -1.0;
    /// The average packet loss of keep-alive packets, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_keepalive = -1.0;
    /// The average packet loss of control traffic, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_control = -1.0;
    /// The average packet loss of all traffic, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_total = -1.0;
    /// The clients' average ping, in milliseconds; -1.0 when not in the reply.
    double virtualserver_total_ping = -1.0;
    /// The addresses the virtual server listens on, as sent (comma-separated).
    std::string virtualserver_ip;
    /// The virtual server is announced in the public server list.
    bool virtualserver_weblist_enabled = false;
    /// Clients are asked for a privilege key (while the first admin key is unused).
    bool virtualserver_ask_for_privilegekey = false;
    /// How the banner is scaled: 0 not at all, 1 ignoring its aspect ratio, 2 keeping it.
    std::int64_t virtualserver_hostbanner_mode = -1;
    /// The delete delay new temporary channels get, in seconds.
    std::int64_t virtualserver_channel_temp_delete_delay_default = -1;
    /// The virtual server's state as text, such as `online` or `offline`.
    std::string virtualserver_status;
    /// File transfer bandwidth sent, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    /// File transfer bandwidth received, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    /// Bytes sent by file transfers in all.
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    /// Bytes received by file transfers in all.
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    /// Packets of speech sent.
    std::int64_t connection_packets_sent_speech = -1;
    /// Bytes of speech sent.
    std::int64_t connection_bytes_sent_speech = -1;
    /// Packets of speech received.
    std::int64_t connection_packets_received_speech = -1;
    /// Bytes of speech received.
    std::int64_t connection_bytes_received_speech = -1;
    /// Keep-alive packets sent.
    std::int64_t connection_packets_sent_keepalive = -1;
    /// Bytes of keep-alive packets sent.
    std::int64_t connection_bytes_sent_keepalive = -1;
    /// Keep-alive packets received.
    std::int64_t connection_packets_received_keepalive = -1;
    /// Bytes of keep-alive packets received.
    std::int64_t connection_bytes_received_keepalive = -1;
    /// Packets of control traffic sent.
    std::int64_t connection_packets_sent_control = -1;
    /// Bytes of control traffic sent.
    std::int64_t connection_bytes_sent_control = -1;
    /// Packets of control traffic received.
    std::int64_t connection_packets_received_control = -1;
    /// Bytes of control traffic received.
    std::int64_t connection_bytes_received_control = -1;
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
};

/// The properties of the selected virtual server as TServerInfoResponse holds them, with the warn, kick and ban
/// anti-flood settings only and without `virtualserver_channel_temp_delete_delay_default`, filled by `serverinfo`
/// (ServerInfo). A key the reply lacks leaves its field at -1, an empty text or false. A plain value: one thread at a
/// time may use it.
struct TServerInfoWarnKickResponse {
    /// The virtual server's unique id.
    std::string virtualserver_unique_identifier;
    /// The virtual server's name.
    std::string virtualserver_name;
    /// The message clients get when they connect.
    std::string virtualserver_welcomemessage;
    /// The server's operating system, such as `Linux`.
    std::string virtualserver_platform;
    /// The server's version text, such as `3.13.7 [Build: 1655727713]`.
    std::string virtualserver_version;
    /// The client slots.
    std::int64_t virtualserver_maxclients = -1;
    /// The server password as the server reports it (a hash); empty without one.
    std::string virtualserver_password;
    /// The clients online, query clients included.
    std::int64_t virtualserver_clientsonline = -1;
    /// The number of channels.
    std::int64_t virtualserver_channelsonline = -1;
    /// When the virtual server was created: Unix time in seconds.
    std::int64_t virtualserver_created = -1;
    /// Seconds since the virtual server started.
    std::int64_t virtualserver_uptime = -1;
    /// Voice encryption: 0 as each channel sets it, 1 off everywhere, 2 on everywhere.
    std::int64_t virtualserver_codec_encryption_mode = -1;
    /// The host message.
    std::string virtualserver_hostmessage;
    /// How clients get the host message: 0 not at all, 1 in the chat log, 2 in a window, 3 in a window, and then they
    /// are disconnected.
    std::int64_t virtualserver_hostmessage_mode = -1;
    /// The directory of the virtual server's files on the host.
    std::string virtualserver_filebase;
    /// The server group new clients get.
    std::int64_t virtualserver_default_server_group = -1;
    /// The channel group clients get in a channel they join.
    std::int64_t virtualserver_default_channel_group = -1;
    /// 1 when the server has a password, 0 when not.
    std::int64_t virtualserver_flag_password = -1;
    /// The channel group a client gets in a channel it creates.
    std::int64_t virtualserver_default_channel_admin_group = -1;
    /// The limit for file downloads, in bytes per second; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_max_download_total_bandwidth = 0;
    /// The limit for file uploads, in bytes per second; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_max_upload_total_bandwidth = 0;
    /// The address the host banner links to.
    std::string virtualserver_hostbanner_url;
    /// The address of the host banner's image.
    std::string virtualserver_hostbanner_gfx_url;
    /// Seconds between reloads of the banner image; 0 for never.
    std::int64_t virtualserver_hostbanner_gfx_interval = -1;
    /// The number of complaints that bans a client.
    std::int64_t virtualserver_complain_autoban_count = -1;
    /// How long such a ban lasts, in seconds.
    std::int64_t virtualserver_complain_autoban_time = -1;
    /// Seconds after which a complaint is dropped.
    std::int64_t virtualserver_complain_remove_time = -1;
    /// The number of clients in a channel from which on it is silenced.
    std::int64_t virtualserver_min_clients_in_channel_before_forced_silence = -1;
    /// How much the others are dimmed while a priority speaker talks, in decibels (such as -18.0); -1.0 when not in the
    /// reply.
    double virtualserver_priority_speaker_dimm_modificator = -1.0;
    /// The virtual server's id.
    std::int64_t virtualserver_id = -1;
    /// The anti-flood points taken off each client every tick.
    std::int64_t virtualserver_antiflood_points_tick_reduce = -1;
    /// The anti-flood points at which a client is warned.
    std::int64_t virtualserver_antiflood_points_needed_warning = -1;
    /// The anti-flood points at which a client is kicked.
    std::int64_t virtualserver_antiflood_points_needed_kick = -1;
    /// The anti-flood points at which a client is banned.
    std::int64_t virtualserver_antiflood_points_needed_ban = -1;
    /// How long an anti-flood ban lasts, in seconds.
    std::int64_t virtualserver_antiflood_ban_time = -1;
    /// The client connections since the virtual server was created.
    std::int64_t virtualserver_client_connections = -1;
    /// The query connections since the virtual server was created.
    std::int64_t virtualserver_query_client_connections = -1;
    /// The tooltip of the host button.
    std::string virtualserver_hostbutton_tooltip;
    /// The address the host button links to.
    std::string virtualserver_hostbutton_url;
    /// The address of the host button's image.
    std::string virtualserver_hostbutton_gfx_url;
    /// The query clients online.
    std::int64_t virtualserver_queryclientsonline = -1;
    /// The monthly quota of file downloads, in MiB; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_download_quota = 0;
    /// The monthly quota of file uploads, in MiB; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_upload_quota = 0;
    /// Bytes downloaded by file transfer this month.
    std::int64_t virtualserver_month_bytes_downloaded = -1;
    /// Bytes uploaded by file transfer this month.
    std::int64_t virtualserver_month_bytes_uploaded = -1;
    /// Bytes downloaded by file transfer in all.
    std::int64_t virtualserver_total_bytes_downloaded = -1;
    /// Bytes uploaded by file transfer in all.
    std::int64_t virtualserver_total_bytes_uploaded = -1;
    /// The virtual server's voice port (UDP).
    std::int64_t virtualserver_port = -1;
    /// The virtual server starts with the instance.
    bool virtualserver_autostart = false;
    /// The machine id of the instance that runs the virtual server (for instances sharing a database).
    std::string virtualserver_machine_id;
    /// The security level a client's identity needs to connect.
    std::int64_t virtualserver_needed_identity_security_level = -1;
    /// 1 when client events are logged, 0 when not.
    std::int64_t virtualserver_log_client = -1;
    /// 1 when query commands are logged, 0 when not.
    std::int64_t virtualserver_log_query = -1;
    /// 1 when channel events are logged, 0 when not.
    std::int64_t virtualserver_log_channel = -1;
    /// 1 when permission changes are logged, 0 when not.
    std::int64_t virtualserver_log_permissions = -1;
    /// 1 when server events are logged, 0 when not.
    std::int64_t virtualserver_log_server = -1;
    /// 1 when file transfers are logged, 0 when not.
    std::int64_t virtualserver_log_filetransfer = -1;
    /// The oldest client build allowed to connect (a build number).
    std::int64_t virtualserver_min_client_version = -1;
    /// How the name is pronounced, for text to speech.
    std::string virtualserver_name_phonetic;
    /// The virtual server's icon (the icon file's CRC32; 0 for none).
    std::int64_t virtualserver_icon_id = -1;
    /// The slots kept free for clients allowed to take reserved slots.
    std::int64_t virtualserver_reserved_slots = -1;
    /// The average packet loss of speech, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_speech = -1.0;
    /// The average packet loss of keep-alive packets, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_keepalive = -1.0;
    /// The average packet loss of control traffic, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_control = -1.0;
    /// The average packet loss of all traffic, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_total = -1.0;
    /// The clients' average ping, in milliseconds; -1.0 when not in the reply.
    double virtualserver_total_ping = -1.0;
    /// The addresses the virtual server listens on, as sent (comma-separated).
    std::string virtualserver_ip;
    /// The virtual server is announced in the public server list.
    bool virtualserver_weblist_enabled = false;
    /// Clients are asked for a privilege key (while the first admin key is unused).
    bool virtualserver_ask_for_privilegekey = false;
    /// How the banner is scaled: 0 not at all, 1 ignoring its aspect ratio, 2 keeping it.
    std::int64_t virtualserver_hostbanner_mode = -1;
    /// The virtual server's state as text, such as `online` or `offline`.
    std::string virtualserver_status;
    /// File transfer bandwidth sent, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    /// File transfer bandwidth received, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    /// Bytes sent by file transfers in all.
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    /// Bytes received by file transfers in all.
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    /// Packets of speech sent.
    std::int64_t connection_packets_sent_speech = -1;
    /// Bytes of speech sent.
    std::int64_t connection_bytes_sent_speech = -1;
    /// Packets of speech received.
    std::int64_t connection_packets_received_speech = -1;
    /// Bytes of speech received.
    std::int64_t connection_bytes_received_speech = -1;
    /// Keep-alive packets sent.
    std::int64_t connection_packets_sent_keepalive = -1;
    /// Bytes of keep-alive packets sent.
    std::int64_t connection_bytes_sent_keepalive = -1;
    /// Keep-alive packets received.
    std::int64_t connection_packets_received_keepalive = -1;
    /// Bytes of keep-alive packets received.
    std::int64_t connection_bytes_received_keepalive = -1;
    /// Packets of control traffic sent.
    std::int64_t connection_packets_sent_control = -1;
    /// Bytes of control traffic sent.
    std::int64_t connection_bytes_sent_control = -1;
    /// Packets of control traffic received.
    std::int64_t connection_packets_received_control = -1;
    /// Bytes of control traffic received.
    std::int64_t connection_bytes_received_control = -1;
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
};

/// The properties of the selected virtual server as TServerInfoResponse holds them, with the command-stop and
/// address-ban anti-flood settings only and without `virtualserver_channel_temp_delete_delay_default`, filled by
/// `serverinfo` (ServerInfo). A key the reply lacks leaves its field at -1, an empty text or false. A plain value: one
/// thread at a time may use it.
struct TServerInfoStopResponse {
    /// The virtual server's unique id.
    std::string virtualserver_unique_identifier;
    /// The virtual server's name.
    std::string virtualserver_name;
    /// The message clients get when they connect.
    std::string virtualserver_welcomemessage;
    /// The server's operating system, such as `Linux`.
    std::string virtualserver_platform;
    /// The server's version text, such as `3.13.7 [Build: 1655727713]`.
    std::string virtualserver_version;
    /// The client slots.
    std::int64_t virtualserver_maxclients = -1;
    /// The server password as the server reports it (a hash); empty without one.
    std::string virtualserver_password;
    /// The clients online, query clients included.
    std::int64_t virtualserver_clientsonline = -1;
    /// The number of channels.
    std::int64_t virtualserver_channelsonline = -1;
    /// When the virtual server was created: Unix time in seconds.
    std::int64_t virtualserver_created = -1;
    /// Seconds since the virtual server started.
    std::int64_t virtualserver_uptime = -1;
    /// Voice encryption: 0 as each channel sets it, 1 off everywhere, 2 on everywhere.
    std::int64_t virtualserver_codec_encryption_mode = -1;
    /// The host message.
    std::string virtualserver_hostmessage;
    /// How clients get the host message: 0 not at all, 1 in the chat log, 2 in a window, 3 in a window, and then they
    /// are disconnected.
    std::int64_t virtualserver_hostmessage_mode = -1;
    /// The directory of the virtual server's files on the host.
    std::string virtualserver_filebase;
    /// The server group new clients get.
    std::int64_t virtualserver_default_server_group = -1;
    /// The channel group clients get in a channel they join.
    std::int64_t virtualserver_default_channel_group = -1;
    /// 1 when the server has a password, 0 when not.
    std::int64_t virtualserver_flag_password = -1;
    /// The channel group a client gets in a channel it creates.
    std::int64_t virtualserver_default_channel_admin_group = -1;
    /// The limit for file downloads, in bytes per second; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_max_download_total_bandwidth = 0;
    /// The limit for file uploads, in bytes per second; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_max_upload_total_bandwidth = 0;
    /// The address the host banner links to.
    std::string virtualserver_hostbanner_url;
    /// The address of the host banner's image.
    std::string virtualserver_hostbanner_gfx_url;
    /// Seconds between reloads of the banner image; 0 for never.
    std::int64_t virtualserver_hostbanner_gfx_interval = -1;
    /// The number of complaints that bans a client.
    std::int64_t virtualserver_complain_autoban_count = -1;
    /// How long such a ban lasts, in seconds.
    std::int64_t virtualserver_complain_autoban_time = -1;
    /// Seconds after which a complaint is dropped.
    std::int64_t virtualserver_complain_remove_time = -1;
    /// The number of clients in a channel from which on it is silenced.
    std::int64_t virtualserver_min_clients_in_channel_before_forced_silence = -1;
    /// How much the others are dimmed while a priority speaker talks, in decibels (such as -18.0); -1.0 when not in the
    /// reply.
    double virtualserver_priority_speaker_dimm_modificator = -1.0;
    /// The virtual server's id.
    std::int64_t virtualserver_id = -1;
    /// The anti-flood points taken off each client every tick.
    std::int64_t virtualserver_antiflood_points_tick_reduce = -1;
    /// The anti-flood points at which a client's commands are refused.
    std::int64_t virtualserver_antiflood_points_needed_command_stop = -1;
    /// The anti-flood points at which a client's address is banned.
    std::int64_t virtualserver_antiflood_points_needed_ip_ban = -1;
    /// The client connections since the virtual server was created.
    std::int64_t virtualserver_client_connections = -1;
    /// The query connections since the virtual server was created.
    std::int64_t virtualserver_query_client_connections = -1;
    /// The tooltip of the host button.
    std::string virtualserver_hostbutton_tooltip;
    /// The address the host button links to.
    std::string virtualserver_hostbutton_url;
    /// The address of the host button's image.
    std::string virtualserver_hostbutton_gfx_url;
    /// The query clients online.
    std::int64_t virtualserver_queryclientsonline = -1;
    /// The monthly quota of file downloads, in MiB; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_download_quota = 0;
    /// The monthly quota of file uploads, in MiB; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_upload_quota = 0;
    /// Bytes downloaded by file transfer this month.
    std::int64_t virtualserver_month_bytes_downloaded = -1;
    /// Bytes uploaded by file transfer this month.
    std::int64_t virtualserver_month_bytes_uploaded = -1;
    /// Bytes downloaded by file transfer in all.
    std::int64_t virtualserver_total_bytes_downloaded = -1;
    /// Bytes uploaded by file transfer in all.
    std::int64_t virtualserver_total_bytes_uploaded = -1;
    /// The virtual server's voice port (UDP).
    std::int64_t virtualserver_port = -1;
    /// The virtual server starts with the instance.
    bool virtualserver_autostart = false;
    /// The machine id of the instance that runs the virtual server (for instances sharing a database).
    std::string virtualserver_machine_id;
    /// The security level a client's identity needs to connect.
    std::int64_t virtualserver_needed_identity_security_level = -1;
    /// 1 when client events are logged, 0 when not.
    std::int64_t virtualserver_log_client = -1;
    /// 1 when query commands are logged, 0 when not.
    std::int64_t virtualserver_log_query = -1;
    /// 1 when channel events are logged, 0 when not.
    std::int64_t virtualserver_log_channel = -1;
    /// 1 when permission changes are logged, 0 when not.
    std::int64_t virtualserver_log_permissions = -1;
    /// 1 when server events are logged, 0 when not.
    std::int64_t virtualserver_log_server = -1;
    /// 1 when file transfers are logged, 0 when not.
    std::int64_t virtualserver_log_filetransfer = -1;
    /// The oldest client build allowed to connect (a build number).
    std::int64_t virtualserver_min_client_version = -1;
    /// How the name is pronounced, for text to speech.
    std::string virtualserver_name_phonetic;
    /// The virtual server's icon (the icon file's CRC32; 0 for none).
    std::int64_t virtualserver_icon_id = -1;
    /// The slots kept free for clients allowed to take reserved slots.
    std::int64_t virtualserver_reserved_slots = -1;
    /// The average packet loss of speech, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_speech = -1.0;
    /// The average packet loss of keep-alive packets, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_keepalive = -1.0;
    /// The average packet loss of control traffic, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_control = -1.0;
    /// The average packet loss of all traffic, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_total = -1.0;
    /// The clients' average ping, in milliseconds; -1.0 when not in the reply.
    double virtualserver_total_ping = -1.0;
    /// The addresses the virtual server listens on, as sent (comma-separated).
    std::string virtualserver_ip;
    /// The virtual server is announced in the public server list.
    bool virtualserver_weblist_enabled = false;
    /// Clients are asked for a privilege key (while the first admin key is unused).
    bool virtualserver_ask_for_privilegekey = false;
    /// How the banner is scaled: 0 not at all, 1 ignoring its aspect ratio, 2 keeping it.
    std::int64_t virtualserver_hostbanner_mode = -1;
    /// The virtual server's state as text, such as `online` or `offline`.
    std::string virtualserver_status;
    /// File transfer bandwidth sent, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    /// File transfer bandwidth received, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    /// Bytes sent by file transfers in all.
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    /// Bytes received by file transfers in all.
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    /// Packets of speech sent.
    std::int64_t connection_packets_sent_speech = -1;
    /// Bytes of speech sent.
    std::int64_t connection_bytes_sent_speech = -1;
    /// Packets of speech received.
    std::int64_t connection_packets_received_speech = -1;
    /// Bytes of speech received.
    std::int64_t connection_bytes_received_speech = -1;
    /// Keep-alive packets sent.
    std::int64_t connection_packets_sent_keepalive = -1;
    /// Bytes of keep-alive packets sent.
    std::int64_t connection_bytes_sent_keepalive = -1;
    /// Keep-alive packets received.
    std::int64_t connection_packets_received_keepalive = -1;
    /// Bytes of keep-alive packets received.
    std::int64_t connection_bytes_received_keepalive = -1;
    /// Packets of control traffic sent.
    std::int64_t connection_packets_sent_control = -1;
    /// Bytes of control traffic sent.
    std::int64_t connection_bytes_sent_control = -1;
    /// Packets of control traffic received.
    std::int64_t connection_packets_received_control = -1;
    /// Bytes of control traffic received.
    std::int64_t connection_bytes_received_control = -1;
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
};

/// The properties of the selected virtual server as TServerInfoResponse holds them, with the command-block and
/// address-block anti-flood settings only, filled by `serverinfo` (ServerInfo). It fills
/// `virtualserver_channel_temp_delete_delay_default` too, so that no field keeps the caller's old content. A key the
/// reply lacks leaves its field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TServerInfoBlockResponse {
    /// The virtual server's unique id.
    std::string virtualserver_unique_identifier;
    /// The virtual server's name.
    std::string virtualserver_name;
    /// The message clients get when they connect.
    std::string virtualserver_welcomemessage;
    /// The server's operating system, such as `Linux`.
    std::string virtualserver_platform;
    /// The server's version text, such as `3.13.7 [Build: 1655727713]`.
    std::string virtualserver_version;
    /// The client slots.
    std::int64_t virtualserver_maxclients = -1;
    /// The server password as the server reports it (a hash); empty without one.
    std::string virtualserver_password;
    /// The clients online, query clients included.
    std::int64_t virtualserver_clientsonline = -1;
    /// The number of channels.
    std::int64_t virtualserver_channelsonline = -1;
    /// When the virtual server was created: Unix time in seconds.
    std::int64_t virtualserver_created = -1;
    /// Seconds since the virtual server started.
    std::int64_t virtualserver_uptime = -1;
    /// Voice encryption: 0 as each channel sets it, 1 off everywhere, 2 on everywhere.
    std::int64_t virtualserver_codec_encryption_mode = -1;
    /// The host message.
    std::string virtualserver_hostmessage;
    /// How clients get the host message: 0 not at all, 1 in the chat log, 2 in a window, 3 in a window, and then they
    /// are disconnected.
    std::int64_t virtualserver_hostmessage_mode = -1;
    /// The directory of the virtual server's files on the host.
    std::string virtualserver_filebase;
    /// The server group new clients get.
    std::int64_t virtualserver_default_server_group = -1;
    /// The channel group clients get in a channel they join.
    std::int64_t virtualserver_default_channel_group = -1;
    /// 1 when the server has a password, 0 when not.
    std::int64_t virtualserver_flag_password = -1;
    /// The channel group a client gets in a channel it creates.
    std::int64_t virtualserver_default_channel_admin_group = -1;
    /// The limit for file downloads, in bytes per second; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_max_download_total_bandwidth = 0;
    /// The limit for file uploads, in bytes per second; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_max_upload_total_bandwidth = 0;
    /// The address the host banner links to.
    std::string virtualserver_hostbanner_url;
    /// The address of the host banner's image.
    std::string virtualserver_hostbanner_gfx_url;
    /// Seconds between reloads of the banner image; 0 for never.
    std::int64_t virtualserver_hostbanner_gfx_interval = -1;
    /// The number of complaints that bans a client.
    std::int64_t virtualserver_complain_autoban_count = -1;
    /// How long such a ban lasts, in seconds.
    std::int64_t virtualserver_complain_autoban_time = -1;
    /// Seconds after which a complaint is dropped.
    std::int64_t virtualserver_complain_remove_time = -1;
    /// The number of clients in a channel from which on it is silenced.
    std::int64_t virtualserver_min_clients_in_channel_before_forced_silence = -1;
    /// How much the others are dimmed while a priority speaker talks, in decibels (such as -18.0); -1.0 when not in the
    /// reply.
    double virtualserver_priority_speaker_dimm_modificator = -1.0;
    /// The virtual server's id.
    std::int64_t virtualserver_id = -1;
    /// The anti-flood points taken off each client every tick.
    std::int64_t virtualserver_antiflood_points_tick_reduce = -1;
    /// The anti-flood points at which a client's commands are blocked.
    std::int64_t virtualserver_antiflood_points_needed_command_block = -1;
    /// The anti-flood points at which a client's address is blocked.
    std::int64_t virtualserver_antiflood_points_needed_ip_block = -1;
    /// The client connections since the virtual server was created.
    std::int64_t virtualserver_client_connections = -1;
    /// The query connections since the virtual server was created.
    std::int64_t virtualserver_query_client_connections = -1;
    /// The tooltip of the host button.
    std::string virtualserver_hostbutton_tooltip;
    /// The address the host button links to.
    std::string virtualserver_hostbutton_url;
    /// The address of the host button's image.
    std::string virtualserver_hostbutton_gfx_url;
    /// The query clients online.
    std::int64_t virtualserver_queryclientsonline = -1;
    /// The monthly quota of file downloads, in MiB; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_download_quota = 0;
    /// The monthly quota of file uploads, in MiB; 18446744073709551615 for none; 0 when not in the reply.
    std::uint64_t virtualserver_upload_quota = 0;
    /// Bytes downloaded by file transfer this month.
    std::int64_t virtualserver_month_bytes_downloaded = -1;
    /// Bytes uploaded by file transfer this month.
    std::int64_t virtualserver_month_bytes_uploaded = -1;
    /// Bytes downloaded by file transfer in all.
    std::int64_t virtualserver_total_bytes_downloaded = -1;
    /// Bytes uploaded by file transfer in all.
    std::int64_t virtualserver_total_bytes_uploaded = -1;
    /// The virtual server's voice port (UDP).
    std::int64_t virtualserver_port = -1;
    /// The virtual server starts with the instance.
    bool virtualserver_autostart = false;
    /// The machine id of the instance that runs the virtual server (for instances sharing a database).
    std::string virtualserver_machine_id;
    /// The security level a client's identity needs to connect.
    std::int64_t virtualserver_needed_identity_security_level = -1;
    /// 1 when client events are logged, 0 when not.
    std::int64_t virtualserver_log_client = -1;
    /// 1 when query commands are logged, 0 when not.
    std::int64_t virtualserver_log_query = -1;
    /// 1 when channel events are logged, 0 when not.
    std::int64_t virtualserver_log_channel = -1;
    /// 1 when permission changes are logged, 0 when not.
    std::int64_t virtualserver_log_permissions = -1;
    /// 1 when server events are logged, 0 when not.
    std::int64_t virtualserver_log_server = -1;
    /// 1 when file transfers are logged, 0 when not.
    std::int64_t virtualserver_log_filetransfer = -1;
    /// The oldest client build allowed to connect (a build number).
    std::int64_t virtualserver_min_client_version = -1;
    /// How the name is pronounced, for text to speech.
    std::string virtualserver_name_phonetic;
    /// The virtual server's icon (the icon file's CRC32; 0 for none).
    std::int64_t virtualserver_icon_id = -1;
    /// The slots kept free for clients allowed to take reserved slots.
    std::int64_t virtualserver_reserved_slots = -1;
    /// The average packet loss of speech, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_speech = -1.0;
    /// The average packet loss of keep-alive packets, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_keepalive = -1.0;
    /// The average packet loss of control traffic, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_control = -1.0;
    /// The average packet loss of all traffic, as a fraction from 0 to 1; -1.0 when not in the reply.
    double virtualserver_total_packetloss_total = -1.0;
    /// The clients' average ping, in milliseconds; -1.0 when not in the reply.
    double virtualserver_total_ping = -1.0;
    /// The addresses the virtual server listens on, as sent (comma-separated).
    std::string virtualserver_ip;
    /// The virtual server is announced in the public server list.
    bool virtualserver_weblist_enabled = false;
    /// Clients are asked for a privilege key (while the first admin key is unused).
    bool virtualserver_ask_for_privilegekey = false;
    /// How the banner is scaled: 0 not at all, 1 ignoring its aspect ratio, 2 keeping it.
    std::int64_t virtualserver_hostbanner_mode = -1;
    /// The delete delay new temporary channels get, in seconds.
    std::int64_t virtualserver_channel_temp_delete_delay_default = -1;
    /// The virtual server's state as text, such as `online` or `offline`.
    std::string virtualserver_status;
    /// File transfer bandwidth sent, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    /// File transfer bandwidth received, in bytes per second.
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    /// Bytes sent by file transfers in all.
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    /// Bytes received by file transfers in all.
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    /// Packets of speech sent.
    std::int64_t connection_packets_sent_speech = -1;
    /// Bytes of speech sent.
    std::int64_t connection_bytes_sent_speech = -1;
    /// Packets of speech received.
    std::int64_t connection_packets_received_speech = -1;
    /// Bytes of speech received.
    std::int64_t connection_bytes_received_speech = -1;
    /// Keep-alive packets sent.
    std::int64_t connection_packets_sent_keepalive = -1;
    /// Bytes of keep-alive packets sent.
    std::int64_t connection_bytes_sent_keepalive = -1;
    /// Keep-alive packets received.
    std::int64_t connection_packets_received_keepalive = -1;
    /// Bytes of keep-alive packets received.
    std::int64_t connection_bytes_received_keepalive = -1;
    /// Packets of control traffic sent.
    std::int64_t connection_packets_sent_control = -1;
    /// Bytes of control traffic sent.
    std::int64_t connection_bytes_sent_control = -1;
    /// Packets of control traffic received.
    std::int64_t connection_packets_received_control = -1;
    /// Bytes of control traffic received.
    std::int64_t connection_bytes_received_control = -1;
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
};

}  // namespace quorin
