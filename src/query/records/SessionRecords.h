#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the session and instance commands.
namespace quorin {

struct TVersionResponse {
    std::string version;
    std::int64_t build = -1;
    std::string platform;
};

struct THostInfoResponse {
    std::int64_t instance_uptime = -1;
    std::int64_t host_timestamp_utc = -1;
    std::int64_t virtualservers_running_total = -1;
    std::int64_t virtualservers_total_maxclients = -1;
    std::int64_t virtualservers_total_clients_online = -1;
    std::int64_t virtualservers_total_channels_online = -1;
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    std::int64_t connection_packets_sent_total = -1;
    std::int64_t connection_bytes_sent_total = -1;
    std::int64_t connection_packets_received_total = -1;
    std::int64_t connection_bytes_received_total = -1;
    std::int64_t connection_bandwidth_sent_last_second_total = -1;
    std::int64_t connection_bandwidth_sent_last_minute_total = -1;
    std::int64_t connection_bandwidth_received_last_second_total = -1;
    std::int64_t connection_bandwidth_received_last_minute_total = -1;
};

struct TInstanceInfoResponse {
    std::int64_t serverinstance_database_version = -1;
    std::int64_t serverinstance_filetransfer_port = -1;
    std::int64_t serverinstance_max_download_total_bandwidth = -1;
    std::int64_t serverinstance_max_upload_total_bandwidth = -1;
    std::int64_t serverinstance_guest_serverquery_group = -1;
    std::int64_t serverinstance_serverquery_flood_commands = -1;
    std::int64_t serverinstance_serverquery_flood_time = -1;
    std::int64_t serverinstance_serverquery_ban_time = -1;
    std::int64_t serverinstance_template_serveradmin_group = -1;
    std::int64_t serverinstance_template_serverdefault_group = -1;
    std::int64_t serverinstance_template_channeladmin_group = -1;
    std::int64_t serverinstance_template_channeldefault_group = -1;
    std::int64_t serverinstance_permissions_version = -1;
    std::int64_t serverinstance_pending_connections_per_ip = -1;
};

// The addresses the server listens on ("bindinglist"), a row per address.
#define QUORIN_BINDING_LIST_COLUMNS(X) X(std::string, ip)
struct TBindingListResponse {
    QUORIN_LIST_COLUMNS(TBindingListResponse, QUORIN_BINDING_LIST_COLUMNS)
};
#undef QUORIN_BINDING_LIST_COLUMNS
using TBindingListRow = TBindingListResponse::TRow;

struct TWhoAmIResponse {
    std::string virtualserver_status;
    std::string virtualserver_unique_identifier;
    std::int64_t virtualserver_port = -1;
    std::int64_t virtualserver_id = -1;
    std::int64_t client_id = -1;
    std::int64_t client_channel_id = -1;
    std::string client_nickname;
    std::int64_t client_database_id = -1;
    std::string client_login_name;
    std::string client_unique_identifier;
    std::int64_t client_origin_server_id = -1;
};

}  // namespace quorin
