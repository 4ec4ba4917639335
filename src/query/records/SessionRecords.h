#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the session and instance commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The server's version, filled by `version` (Version). A key the reply lacks leaves its field at -1, an empty text or
/// false. A plain value: one thread at a time may use it.
struct TVersionResponse {
    /// The server's version, such as `3.13.7`.
    std::string version;
    /// The server's build number (the build's Unix time).
    std::int64_t build = -1;
    /// The server's operating system, such as `Linux`.
    std::string platform;
};

/// The state of the server instance and its traffic, filled by `hostinfo` (HostInfo). A key the reply lacks leaves its
/// field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct THostInfoResponse {
    /// Seconds since the server instance started.
    std::int64_t instance_uptime = -1;
    /// The host's clock: Unix time in seconds.
    std::int64_t host_timestamp_utc = -1;
    /// The number of virtual servers running.
    std::int64_t virtualservers_running_total = -1;
    /// The client slots of all running virtual servers.
    std::int64_t virtualservers_total_maxclients = -1;
    /// The clients online on all virtual servers.
    std::int64_t virtualservers_total_clients_online = -1;
    /// The channels of all running virtual servers.
    std::int64_t virtualservers_total_channels_online = -1;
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
};

/// The settings of the server instance, filled by `instanceinfo` (InstanceInfo). A key the reply lacks leaves its field
/// at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TInstanceInfoResponse {
    /// The version of the instance's database layout.
    std::int64_t serverinstance_database_version = -1;
    /// The file transfer port (TCP).
    std::int64_t serverinstance_filetransfer_port = -1;
    /// The instance's limit for file downloads, in bytes per second.
    std::int64_t serverinstance_max_download_total_bandwidth = -1;
    /// The instance's limit for file uploads, in bytes per second.
    std::int64_t serverinstance_max_upload_total_bandwidth = -1;
    /// The server group of query clients that are not logged in.
    std::int64_t serverinstance_guest_serverquery_group = -1;
    /// The commands a query client may send in serverinstance_serverquery_flood_time seconds (10 by default).
    std::int64_t serverinstance_serverquery_flood_commands = -1;
    /// The time frame of the query flood limit, in seconds (3 by default).
    std::int64_t serverinstance_serverquery_flood_time = -1;
    /// How long a flooding query address is banned, in seconds (600 by default).
    std::int64_t serverinstance_serverquery_ban_time = -1;
    /// The template group that the admin server group of new virtual servers is made from.
    std::int64_t serverinstance_template_serveradmin_group = -1;
    /// The template group that the default server group of new virtual servers is made from.
    std::int64_t serverinstance_template_serverdefault_group = -1;
    /// The template group that the admin channel group of new virtual servers is made from.
    std::int64_t serverinstance_template_channeladmin_group = -1;
    /// The template group that the default channel group of new virtual servers is made from.
    std::int64_t serverinstance_template_channeldefault_group = -1;
    /// The version of the instance's permission set.
    std::int64_t serverinstance_permissions_version = -1;
    /// How many unfinished connections one address may have at once.
    std::int64_t serverinstance_pending_connections_per_ip = -1;
};

/// The column of TBindingListResponse: one address (`ip`).
#define QUORIN_BINDING_LIST_COLUMNS(X) X(std::string, ip)
/// The addresses the server listens on, filled by `bindinglist` (BindingList). One std::vector per column, named after
/// its query key (the columns and their notes are in QUORIN_BINDING_LIST_COLUMNS); Rows() shows them as
/// TBindingListRow, one per address. A column the reply does not carry stays empty. A plain value: one thread at a time
/// may use it.
struct TBindingListResponse {
    QUORIN_LIST_COLUMNS(TBindingListResponse, QUORIN_BINDING_LIST_COLUMNS)
};
#undef QUORIN_BINDING_LIST_COLUMNS
/// A row of TBindingListResponse::Rows(): a member per column, each reading the record's element.
using TBindingListRow = TBindingListResponse::TRow;

/// The query client's own session, filled by `whoami` (WhoAmI). A key the reply lacks leaves its field at -1, an empty
/// text or false. A plain value: one thread at a time may use it.
struct TWhoAmIResponse {
    /// The state of the selected virtual server, such as `online`; `unknown` when none is selected.
    std::string virtualserver_status;
    /// The selected virtual server's unique id; empty when none is selected.
    std::string virtualserver_unique_identifier;
    /// The selected virtual server's voice port; 0 when none is selected.
    std::int64_t virtualserver_port = -1;
    /// The selected virtual server's id; 0 when none is selected.
    std::int64_t virtualserver_id = -1;
    /// The query client's own id on the selected virtual server; 0 when none is selected.
    std::int64_t client_id = -1;
    /// The channel the query client is in; 0 when no virtual server is selected.
    std::int64_t client_channel_id = -1;
    /// The query client's nickname.
    std::string client_nickname;
    /// The query client's database id.
    std::int64_t client_database_id = -1;
    /// The query login in use; empty when not logged in.
    std::string client_login_name;
    /// The query client's unique id.
    std::string client_unique_identifier;
    /// The virtual server the query login belongs to; 0 for a login of the instance.
    std::int64_t client_origin_server_id = -1;
};

}  // namespace quorin
