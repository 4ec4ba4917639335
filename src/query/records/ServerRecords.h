#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the virtual server commands.
namespace quorin {

// The virtual servers ("serverlist"), a row per server. The columns marked "not -short" come only
// without -short, virtualserver_unique_identifier only with -uid and without -short; they are empty
// otherwise.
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
struct TServerListResponse {
    QUORIN_LIST_COLUMNS(TServerListResponse, QUORIN_SERVER_LIST_COLUMNS)
};
#undef QUORIN_SERVER_LIST_COLUMNS
using TServerListRow = TServerListResponse::TRow;

// The virtual server on a port ("serveridgetbyport"). server_id is kept as the server sends it, not
// converted to a number.
#define QUORIN_SERVER_ID_GET_BY_PORT_COLUMNS(X) X(std::string, server_id)
struct TServerIDGetByPortResponse {
    QUORIN_LIST_COLUMNS(TServerIDGetByPortResponse, QUORIN_SERVER_ID_GET_BY_PORT_COLUMNS)
};
#undef QUORIN_SERVER_ID_GET_BY_PORT_COLUMNS
using TServerIDGetByPortRow = TServerIDGetByPortResponse::TRow;

struct TServerCreateResponse {
    std::int32_t sid = -1;
    std::int32_t virtualserver_port = -1;
    std::string token;
};

// The temporary server passwords ("servertemppasswordlist"), a row per password.
#define QUORIN_SERVER_TEMP_PASSWORD_LIST_COLUMNS(X) \
    X(std::string, nickname)                        \
    X(std::string, uid)                             \
    X(std::string, desc)                            \
    X(std::string, pw_clear)                        \
    X(std::int64_t, start)                          \
    X(std::int64_t, end)                            \
    X(std::int64_t, tcid)
struct TServerTempPasswordListResponse {
    QUORIN_LIST_COLUMNS(TServerTempPasswordListResponse, QUORIN_SERVER_TEMP_PASSWORD_LIST_COLUMNS)
};
#undef QUORIN_SERVER_TEMP_PASSWORD_LIST_COLUMNS
using TServerTempPasswordListRow = TServerTempPasswordListResponse::TRow;

struct TServerRequestConnectionInfoResponse {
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
    std::int64_t connection_connected_time = -1;
    double connection_packetloss_total = -1.0;
    double connection_ping = -1.0;
};

// The properties of the selected virtual server ("serverinfo"), with every anti-flood setting.
// The three records after it hold the same fields with a subset of the anti-flood settings.
struct TServerInfoResponse {
    std::string virtualserver_unique_identifier;
    std::string virtualserver_name;
    std::string virtualserver_welcomemessage;
    std::string virtualserver_platform;
    std::string virtualserver_version;
    std::int64_t virtualserver_maxclients = -1;
    std::string virtualserver_password;
    std::int64_t virtualserver_clientsonline = -1;
    std::int64_t virtualserver_channelsonline = -1;
    std::int64_t virtualserver_created = -1;
    std::int64_t virtualserver_uptime = -1;
    std::int64_t virtualserver_codec_encryption_mode = -1;
    std::string virtualserver_hostmessage;
    std::int64_t virtualserver_hostmessage_mode = -1;
    std::string virtualserver_filebase;
    std::int64_t virtualserver_default_server_group = -1;
    std::int64_t virtualserver_default_channel_group = -1;
    std::int64_t virtualserver_flag_password = -1;
    std::int64_t virtualserver_default_channel_admin_group = -1;
    std::uint64_t virtualserver_max_download_total_bandwidth = 0;
    std::uint64_t virtualserver_max_upload_total_bandwidth = 0;
    std::string virtualserver_hostbanner_url;
    std::string virtualserver_hostbanner_gfx_url;
    std::int64_t virtualserver_hostbanner_gfx_interval = -1;
    std::int64_t virtualserver_complain_autoban_count = -1;
    std::int64_t virtualserver_complain_autoban_time = -1;
    std::int64_t virtualserver_complain_remove_time = -1;
    std::int64_t virtualserver_min_clients_in_channel_before_forced_silence = -1;
    double virtualserver_priority_speaker_dimm_modificator = -1.0;
    std::int64_t virtualserver_id = -1;
    std::int64_t virtualserver_antiflood_points_tick_reduce = -1;
    std::int64_t virtualserver_antiflood_points_needed_warning = -1;
    std::int64_t virtualserver_antiflood_points_needed_kick = -1;
    std::int64_t virtualserver_antiflood_points_needed_ban = -1;
    std::int64_t virtualserver_antiflood_ban_time = -1;
    std::int64_t virtualserver_antiflood_points_needed_command_stop = -1;
    std::int64_t virtualserver_antiflood_points_needed_ip_ban = -1;
    std::int64_t virtualserver_antiflood_points_needed_command_block = -1;
    std::int64_t virtualserver_antiflood_points_needed_ip_block = -1;
    std::int64_t virtualserver_client_connections = -1;
    std::int64_t virtualserver_query_client_connections = -1;
    std::string virtualserver_hostbutton_tooltip;
    std::string virtualserver_hostbutton_url;
    std::string virtualserver_hostbutton_gfx_url;
    std::int64_t virtualserver_queryclientsonline = -1;
    std::uint64_t virtualserver_download_quota = 0;
    std::uint64_t virtualserver_upload_quota = 0;
    std::int64_t virtualserver_month_bytes_downloaded = -1;
    std::int64_t virtualserver_month_bytes_uploaded = -1;
    std::int64_t virtualserver_total_bytes_downloaded = -1;
    std::int64_t virtualserver_total_bytes_uploaded = -1;
    std::int64_t virtualserver_port = -1;
    bool virtualserver_autostart = false;
    std::string virtualserver_machine_id;
    std::int64_t virtualserver_needed_identity_security_level = -1;
    std::int64_t virtualserver_log_client = -1;
    std::int64_t virtualserver_log_query = -1;
    std::int64_t virtualserver_log_channel = -1;
    std::int64_t virtualserver_log_permissions = -1;
    std::int64_t virtualserver_log_server = -1;
    std::int64_t virtualserver_log_filetransfer = -1;
    std::int64_t virtualserver_min_client_version = -1;
    std::string virtualserver_name_phonetic;
    std::int64_t virtualserver_icon_id = -1;
    std::int64_t virtualserver_reserved_slots = -1;
    double virtualserver_total_packetloss_speech = -1.0;
    double virtualserver_total_packetloss_keepalive = -1.0;
    double virtualserver_total_packetloss_control = -1.0;
    double virtualserver_total_packetloss_total = -1.0;
    double virtualserver_total_ping = -1.0;
    std::string virtualserver_ip;
    bool virtualserver_weblist_enabled = false;
    bool virtualserver_ask_for_privilegekey = false;
    std::int64_t virtualserver_hostbanner_mode = -1;
    std::int64_t virtualserver_channel_temp_delete_delay_default = -1;
    std::string virtualserver_status;
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    std::int64_t connection_packets_sent_speech = -1;
    std::int64_t connection_bytes_sent_speech = -1;
    std::int64_t connection_packets_received_speech = -1;
    std::int64_t connection_bytes_received_speech = -1;
    std::int64_t connection_packets_sent_keepalive = -1;
    std::int64_t connection_bytes_sent_keepalive = -1;
    std::int64_t connection_packets_received_keepalive = -1;
    std::int64_t connection_bytes_received_keepalive = -1;
    std::int64_t connection_packets_sent_control = -1;
    std::int64_t connection_bytes_sent_control = -1;
    std::int64_t connection_packets_received_control = -1;
    std::int64_t connection_bytes_received_control = -1;
    std::int64_t connection_packets_sent_total = -1;
    std::int64_t connection_bytes_sent_total = -1;
    std::int64_t connection_packets_received_total = -1;
    std::int64_t connection_bytes_received_total = -1;
    std::int64_t connection_bandwidth_sent_last_second_total = -1;
    std::int64_t connection_bandwidth_sent_last_minute_total = -1;
    std::int64_t connection_bandwidth_received_last_second_total = -1;
    std::int64_t connection_bandwidth_received_last_minute_total = -1;
};

struct TServerInfoWarnKickResponse {
    std::string virtualserver_unique_identifier;
    std::string virtualserver_name;
    std::string virtualserver_welcomemessage;
    std::string virtualserver_platform;
    std::string virtualserver_version;
    std::int64_t virtualserver_maxclients = -1;
    std::string virtualserver_password;
    std::int64_t virtualserver_clientsonline = -1;
    std::int64_t virtualserver_channelsonline = -1;
    std::int64_t virtualserver_created = -1;
    std::int64_t virtualserver_uptime = -1;
    std::int64_t virtualserver_codec_encryption_mode = -1;
    std::string virtualserver_hostmessage;
    std::int64_t virtualserver_hostmessage_mode = -1;
    std::string virtualserver_filebase;
    std::int64_t virtualserver_default_server_group = -1;
    std::int64_t virtualserver_default_channel_group = -1;
    std::int64_t virtualserver_flag_password = -1;
    std::int64_t virtualserver_default_channel_admin_group = -1;
    std::uint64_t virtualserver_max_download_total_bandwidth = 0;
    std::uint64_t virtualserver_max_upload_total_bandwidth = 0;
    std::string virtualserver_hostbanner_url;
    std::string virtualserver_hostbanner_gfx_url;
    std::int64_t virtualserver_hostbanner_gfx_interval = -1;
    std::int64_t virtualserver_complain_autoban_count = -1;
    std::int64_t virtualserver_complain_autoban_time = -1;
    std::int64_t virtualserver_complain_remove_time = -1;
    std::int64_t virtualserver_min_clients_in_channel_before_forced_silence = -1;
    double virtualserver_priority_speaker_dimm_modificator = -1.0;
    std::int64_t virtualserver_id = -1;
    std::int64_t virtualserver_antiflood_points_tick_reduce = -1;
    std::int64_t virtualserver_antiflood_points_needed_warning = -1;
    std::int64_t virtualserver_antiflood_points_needed_kick = -1;
    std::int64_t virtualserver_antiflood_points_needed_ban = -1;
    std::int64_t virtualserver_antiflood_ban_time = -1;
    std::int64_t virtualserver_client_connections = -1;
    std::int64_t virtualserver_query_client_connections = -1;
    std::string virtualserver_hostbutton_tooltip;
    std::string virtualserver_hostbutton_url;
    std::string virtualserver_hostbutton_gfx_url;
    std::int64_t virtualserver_queryclientsonline = -1;
    std::uint64_t virtualserver_download_quota = 0;
    std::uint64_t virtualserver_upload_quota = 0;
    std::int64_t virtualserver_month_bytes_downloaded = -1;
    std::int64_t virtualserver_month_bytes_uploaded = -1;
    std::int64_t virtualserver_total_bytes_downloaded = -1;
    std::int64_t virtualserver_total_bytes_uploaded = -1;
    std::int64_t virtualserver_port = -1;
    bool virtualserver_autostart = false;
    std::string virtualserver_machine_id;
    std::int64_t virtualserver_needed_identity_security_level = -1;
    std::int64_t virtualserver_log_client = -1;
    std::int64_t virtualserver_log_query = -1;
    std::int64_t virtualserver_log_channel = -1;
    std::int64_t virtualserver_log_permissions = -1;
    std::int64_t virtualserver_log_server = -1;
    std::int64_t virtualserver_log_filetransfer = -1;
    std::int64_t virtualserver_min_client_version = -1;
    std::string virtualserver_name_phonetic;
    std::int64_t virtualserver_icon_id = -1;
    std::int64_t virtualserver_reserved_slots = -1;
    double virtualserver_total_packetloss_speech = -1.0;
    double virtualserver_total_packetloss_keepalive = -1.0;
    double virtualserver_total_packetloss_control = -1.0;
    double virtualserver_total_packetloss_total = -1.0;
    double virtualserver_total_ping = -1.0;
    std::string virtualserver_ip;
    bool virtualserver_weblist_enabled = false;
    bool virtualserver_ask_for_privilegekey = false;
    std::int64_t virtualserver_hostbanner_mode = -1;
    std::string virtualserver_status;
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    std::int64_t connection_packets_sent_speech = -1;
    std::int64_t connection_bytes_sent_speech = -1;
    std::int64_t connection_packets_received_speech = -1;
    std::int64_t connection_bytes_received_speech = -1;
    std::int64_t connection_packets_sent_keepalive = -1;
    std::int64_t connection_bytes_sent_keepalive = -1;
    std::int64_t connection_packets_received_keepalive = -1;
    std::int64_t connection_bytes_received_keepalive = -1;
    std::int64_t connection_packets_sent_control = -1;
    std::int64_t connection_bytes_sent_control = -1;
    std::int64_t connection_packets_received_control = -1;
    std::int64_t connection_bytes_received_control = -1;
    std::int64_t connection_packets_sent_total = -1;
    std::int64_t connection_bytes_sent_total = -1;
    std::int64_t connection_packets_received_total = -1;
    std::int64_t connection_bytes_received_total = -1;
    std::int64_t connection_bandwidth_sent_last_second_total = -1;
    std::int64_t connection_bandwidth_sent_last_minute_total = -1;
    std::int64_t connection_bandwidth_received_last_second_total = -1;
    std::int64_t connection_bandwidth_received_last_minute_total = -1;
};

struct TServerInfoStopResponse {
    std::string virtualserver_unique_identifier;
    std::string virtualserver_name;
    std::string virtualserver_welcomemessage;
    std::string virtualserver_platform;
    std::string virtualserver_version;
    std::int64_t virtualserver_maxclients = -1;
    std::string virtualserver_password;
    std::int64_t virtualserver_clientsonline = -1;
    std::int64_t virtualserver_channelsonline = -1;
    std::int64_t virtualserver_created = -1;
    std::int64_t virtualserver_uptime = -1;
    std::int64_t virtualserver_codec_encryption_mode = -1;
    std::string virtualserver_hostmessage;
    std::int64_t virtualserver_hostmessage_mode = -1;
    std::string virtualserver_filebase;
    std::int64_t virtualserver_default_server_group = -1;
    std::int64_t virtualserver_default_channel_group = -1;
    std::int64_t virtualserver_flag_password = -1;
    std::int64_t virtualserver_default_channel_admin_group = -1;
    std::uint64_t virtualserver_max_download_total_bandwidth = 0;
    std::uint64_t virtualserver_max_upload_total_bandwidth = 0;
    std::string virtualserver_hostbanner_url;
    std::string virtualserver_hostbanner_gfx_url;
    std::int64_t virtualserver_hostbanner_gfx_interval = -1;
    std::int64_t virtualserver_complain_autoban_count = -1;
    std::int64_t virtualserver_complain_autoban_time = -1;
    std::int64_t virtualserver_complain_remove_time = -1;
    std::int64_t virtualserver_min_clients_in_channel_before_forced_silence = -1;
    double virtualserver_priority_speaker_dimm_modificator = -1.0;
    std::int64_t virtualserver_id = -1;
    std::int64_t virtualserver_antiflood_points_tick_reduce = -1;
    std::int64_t virtualserver_antiflood_points_needed_command_stop = -1;
    std::int64_t virtualserver_antiflood_points_needed_ip_ban = -1;
    std::int64_t virtualserver_client_connections = -1;
    std::int64_t virtualserver_query_client_connections = -1;
    std::string virtualserver_hostbutton_tooltip;
    std::string virtualserver_hostbutton_url;
    std::string virtualserver_hostbutton_gfx_url;
    std::int64_t virtualserver_queryclientsonline = -1;
    std::uint64_t virtualserver_download_quota = 0;
    std::uint64_t virtualserver_upload_quota = 0;
    std::int64_t virtualserver_month_bytes_downloaded = -1;
    std::int64_t virtualserver_month_bytes_uploaded = -1;
    std::int64_t virtualserver_total_bytes_downloaded = -1;
    std::int64_t virtualserver_total_bytes_uploaded = -1;
    std::int64_t virtualserver_port = -1;
    bool virtualserver_autostart = false;
    std::string virtualserver_machine_id;
    std::int64_t virtualserver_needed_identity_security_level = -1;
    std::int64_t virtualserver_log_client = -1;
    std::int64_t virtualserver_log_query = -1;
    std::int64_t virtualserver_log_channel = -1;
    std::int64_t virtualserver_log_permissions = -1;
    std::int64_t virtualserver_log_server = -1;
    std::int64_t virtualserver_log_filetransfer = -1;
    std::int64_t virtualserver_min_client_version = -1;
    std::string virtualserver_name_phonetic;
    std::int64_t virtualserver_icon_id = -1;
    std::int64_t virtualserver_reserved_slots = -1;
    double virtualserver_total_packetloss_speech = -1.0;
    double virtualserver_total_packetloss_keepalive = -1.0;
    double virtualserver_total_packetloss_control = -1.0;
    double virtualserver_total_packetloss_total = -1.0;
    double virtualserver_total_ping = -1.0;
    std::string virtualserver_ip;
    bool virtualserver_weblist_enabled = false;
    bool virtualserver_ask_for_privilegekey = false;
    std::int64_t virtualserver_hostbanner_mode = -1;
    std::string virtualserver_status;
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    std::int64_t connection_packets_sent_speech = -1;
    std::int64_t connection_bytes_sent_speech = -1;
    std::int64_t connection_packets_received_speech = -1;
    std::int64_t connection_bytes_received_speech = -1;
    std::int64_t connection_packets_sent_keepalive = -1;
    std::int64_t connection_bytes_sent_keepalive = -1;
    std::int64_t connection_packets_received_keepalive = -1;
    std::int64_t connection_bytes_received_keepalive = -1;
    std::int64_t connection_packets_sent_control = -1;
    std::int64_t connection_bytes_sent_control = -1;
    std::int64_t connection_packets_received_control = -1;
    std::int64_t connection_bytes_received_control = -1;
    std::int64_t connection_packets_sent_total = -1;
    std::int64_t connection_bytes_sent_total = -1;
    std::int64_t connection_packets_received_total = -1;
    std::int64_t connection_bytes_received_total = -1;
    std::int64_t connection_bandwidth_sent_last_second_total = -1;
    std::int64_t connection_bandwidth_sent_last_minute_total = -1;
    std::int64_t connection_bandwidth_received_last_second_total = -1;
    std::int64_t connection_bandwidth_received_last_minute_total = -1;
};

// Fills virtualserver_channel_temp_delete_delay_default too: a field kept in the record but never
// read would look like a server value while holding the caller's old content.
struct TServerInfoBlockResponse {
    std::string virtualserver_unique_identifier;
    std::string virtualserver_name;
    std::string virtualserver_welcomemessage;
    std::string virtualserver_platform;
    std::string virtualserver_version;
    std::int64_t virtualserver_maxclients = -1;
    std::string virtualserver_password;
    std::int64_t virtualserver_clientsonline = -1;
    std::int64_t virtualserver_channelsonline = -1;
    std::int64_t virtualserver_created = -1;
    std::int64_t virtualserver_uptime = -1;
    std::int64_t virtualserver_codec_encryption_mode = -1;
    std::string virtualserver_hostmessage;
    std::int64_t virtualserver_hostmessage_mode = -1;
    std::string virtualserver_filebase;
    std::int64_t virtualserver_default_server_group = -1;
    std::int64_t virtualserver_default_channel_group = -1;
    std::int64_t virtualserver_flag_password = -1;
    std::int64_t virtualserver_default_channel_admin_group = -1;
    std::uint64_t virtualserver_max_download_total_bandwidth = 0;
    std::uint64_t virtualserver_max_upload_total_bandwidth = 0;
    std::string virtualserver_hostbanner_url;
    std::string virtualserver_hostbanner_gfx_url;
    std::int64_t virtualserver_hostbanner_gfx_interval = -1;
    std::int64_t virtualserver_complain_autoban_count = -1;
    std::int64_t virtualserver_complain_autoban_time = -1;
    std::int64_t virtualserver_complain_remove_time = -1;
    std::int64_t virtualserver_min_clients_in_channel_before_forced_silence = -1;
    double virtualserver_priority_speaker_dimm_modificator = -1.0;
    std::int64_t virtualserver_id = -1;
    std::int64_t virtualserver_antiflood_points_tick_reduce = -1;
    std::int64_t virtualserver_antiflood_points_needed_command_block = -1;
    std::int64_t virtualserver_antiflood_points_needed_ip_block = -1;
    std::int64_t virtualserver_client_connections = -1;
    std::int64_t virtualserver_query_client_connections = -1;
    std::string virtualserver_hostbutton_tooltip;
    std::string virtualserver_hostbutton_url;
    std::string virtualserver_hostbutton_gfx_url;
    std::int64_t virtualserver_queryclientsonline = -1;
    std::uint64_t virtualserver_download_quota = 0;
    std::uint64_t virtualserver_upload_quota = 0;
    std::int64_t virtualserver_month_bytes_downloaded = -1;
    std::int64_t virtualserver_month_bytes_uploaded = -1;
    std::int64_t virtualserver_total_bytes_downloaded = -1;
    std::int64_t virtualserver_total_bytes_uploaded = -1;
    std::int64_t virtualserver_port = -1;
    bool virtualserver_autostart = false;
    std::string virtualserver_machine_id;
    std::int64_t virtualserver_needed_identity_security_level = -1;
    std::int64_t virtualserver_log_client = -1;
    std::int64_t virtualserver_log_query = -1;
    std::int64_t virtualserver_log_channel = -1;
    std::int64_t virtualserver_log_permissions = -1;
    std::int64_t virtualserver_log_server = -1;
    std::int64_t virtualserver_log_filetransfer = -1;
    std::int64_t virtualserver_min_client_version = -1;
    std::string virtualserver_name_phonetic;
    std::int64_t virtualserver_icon_id = -1;
    std::int64_t virtualserver_reserved_slots = -1;
    double virtualserver_total_packetloss_speech = -1.0;
    double virtualserver_total_packetloss_keepalive = -1.0;
    double virtualserver_total_packetloss_control = -1.0;
    double virtualserver_total_packetloss_total = -1.0;
    double virtualserver_total_ping = -1.0;
    std::string virtualserver_ip;
    bool virtualserver_weblist_enabled = false;
    bool virtualserver_ask_for_privilegekey = false;
    std::int64_t virtualserver_hostbanner_mode = -1;
    std::int64_t virtualserver_channel_temp_delete_delay_default = -1;
    std::string virtualserver_status;
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    std::int64_t connection_filetransfer_bytes_sent_total = -1;
    std::int64_t connection_filetransfer_bytes_received_total = -1;
    std::int64_t connection_packets_sent_speech = -1;
    std::int64_t connection_bytes_sent_speech = -1;
    std::int64_t connection_packets_received_speech = -1;
    std::int64_t connection_bytes_received_speech = -1;
    std::int64_t connection_packets_sent_keepalive = -1;
    std::int64_t connection_bytes_sent_keepalive = -1;
    std::int64_t connection_packets_received_keepalive = -1;
    std::int64_t connection_bytes_received_keepalive = -1;
    std::int64_t connection_packets_sent_control = -1;
    std::int64_t connection_bytes_sent_control = -1;
    std::int64_t connection_packets_received_control = -1;
    std::int64_t connection_bytes_received_control = -1;
    std::int64_t connection_packets_sent_total = -1;
    std::int64_t connection_bytes_sent_total = -1;
    std::int64_t connection_packets_received_total = -1;
    std::int64_t connection_bytes_received_total = -1;
    std::int64_t connection_bandwidth_sent_last_second_total = -1;
    std::int64_t connection_bandwidth_sent_last_minute_total = -1;
    std::int64_t connection_bandwidth_received_last_second_total = -1;
    std::int64_t connection_bandwidth_received_last_minute_total = -1;
};

}  // namespace quorin
