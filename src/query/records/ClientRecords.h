#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the client commands.
namespace quorin {

// The clients online ("clientlist"), a row per client. A column marked with an option comes only
// when it was asked for and is empty otherwise; the others come with every call.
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
struct TClientListResponse {
    QUORIN_LIST_COLUMNS(TClientListResponse, QUORIN_CLIENT_LIST_COLUMNS)
};
#undef QUORIN_CLIENT_LIST_COLUMNS
using TClientListRow = TClientListResponse::TRow;

struct TClientInfoResponse {
    std::int64_t cid = -1;
    std::int64_t client_idle_time = -1;
    std::string client_unique_identifier;
    std::string client_nickname;
    std::string client_version;
    std::string client_platform;
    bool client_input_muted = false;
    bool client_output_muted = false;
    bool client_outputonly_muted = false;
    bool client_input_hardware = false;
    bool client_output_hardware = false;
    std::int64_t client_default_channel = -1;
    std::string client_meta_data;
    bool client_is_recording = false;
    std::string client_version_sign;
    std::string client_security_hash;
    std::string client_login_name;
    std::int64_t client_database_id = -1;
    std::int64_t client_channel_group_id = -1;
    std::vector<std::int64_t> client_servergroups;
    std::int64_t client_created = -1;
    std::int64_t client_lastconnected = -1;
    std::int64_t client_totalconnections = -1;
    bool client_away = false;
    std::string client_away_message;
    bool client_type = false;
    std::string client_flag_avatar;
    std::int64_t client_talk_power = -1;
    bool client_talk_request = false;
    std::string client_talk_request_msg;
    std::string client_description;
    bool client_is_talker = false;
    std::int64_t client_month_bytes_uploaded = -1;
    std::int64_t client_month_bytes_downloaded = -1;
    std::int64_t client_total_bytes_uploaded = -1;
    std::int64_t client_total_bytes_downloaded = -1;
    bool client_is_priority_speaker = false;
    std::int64_t client_unread_messages = -1;
    std::string client_nickname_phonetic;
    std::int64_t client_needed_serverquery_view_power = -1;
    std::string client_default_token;
    std::int64_t client_icon_id = -1;
    bool client_is_channel_commander = false;
    std::string client_country;  // at most 2 characters
    std::int64_t client_channel_group_inherited_channel_id = -1;
    bool overwolf = false;                   // read from "client_badges"
    std::string client_base64HashClientUID;  // at most 40 characters
    std::int64_t connection_filetransfer_bandwidth_sent = -1;
    std::int64_t connection_filetransfer_bandwidth_received = -1;
    std::int64_t connection_packets_sent_total = -1;
    std::int64_t connection_bytes_sent_total = -1;
    std::int64_t connection_packets_received_total = -1;
    std::int64_t connection_bytes_received_total = -1;
    std::int64_t connection_bandwidth_sent_last_second_total = -1;
    std::int64_t connection_bandwidth_sent_last_minute_total = -1;
    std::int64_t connection_bandwidth_received_last_second_total = -1;
    std::int64_t connection_bandwidth_received_last_minute_total = -1;
    std::int64_t connection_connected_time = -1;
    std::string connection_client_ip;
};

struct TClientFindResponse {
    std::int64_t clid = -1;
    std::string client_nickname;
};

// The clients in the database ("clientdblist"), a row per client; `count` comes once for the whole
// list.
#define QUORIN_CLIENT_DB_LIST_COLUMNS(X)     \
    X(std::int64_t, cldbid)                  \
    X(std::string, client_unique_identifier) \
    X(std::string, client_nickname)          \
    X(std::int64_t, client_created)          \
    X(std::int64_t, client_lastconnected)    \
    X(std::int64_t, client_totalconnections) \
    X(std::string, client_description)       \
    X(std::string, client_lastip)
struct TClientDBListResponse {
    std::int64_t count = -1;  // the total number of entries, sent when asked for
    QUORIN_LIST_COLUMNS(TClientDBListResponse, QUORIN_CLIENT_DB_LIST_COLUMNS)
};
#undef QUORIN_CLIENT_DB_LIST_COLUMNS
using TClientDBListRow = TClientDBListResponse::TRow;

struct TClientDBInfoResponse {
    std::string client_unique_identifier;
    std::string client_nickname;
    std::int64_t client_database_id = -1;
    std::int64_t client_created = -1;
    std::int64_t client_lastconnected = -1;
    std::int64_t client_totalconnections = -1;
    std::string client_description;
    std::int64_t client_month_bytes_uploaded = -1;
    std::int64_t client_month_bytes_downloaded = -1;
    std::int64_t client_total_bytes_uploaded = -1;
    std::int64_t client_total_bytes_downloaded = -1;
    std::int64_t client_icon_id = -1;
    std::string client_base64HashClientUID;
    std::string client_lastip;
};

// The database ids of the clients found ("clientdbfind"), a row per client.
#define QUORIN_CLIENT_DB_FIND_COLUMNS(X) X(std::int64_t, cldbid)
struct TClientDBFindResponse {
    QUORIN_LIST_COLUMNS(TClientDBFindResponse, QUORIN_CLIENT_DB_FIND_COLUMNS)
};
#undef QUORIN_CLIENT_DB_FIND_COLUMNS
using TClientDBFindRow = TClientDBFindResponse::TRow;

// The clients connected with one unique id ("clientgetids"), a row per client.
#define QUORIN_CLIENT_GET_IDS_COLUMNS(X) \
    X(std::string, cluid)                \
    X(std::int64_t, cldbid)              \
    X(std::string, name)
struct TClientGetIDsResponse {
    QUORIN_LIST_COLUMNS(TClientGetIDsResponse, QUORIN_CLIENT_GET_IDS_COLUMNS)
};
#undef QUORIN_CLIENT_GET_IDS_COLUMNS
using TClientGetIDsRow = TClientGetIDsResponse::TRow;

struct TClientGetDBIDFromUIDResponse {
    std::string cluid;
    std::int64_t cldbid = -1;
};

struct TClientGetNameFromUIDResponse {
    std::string cluid;
    std::int64_t cldbid = -1;
    std::string name;
};

struct TClientGetNameFromDBIDResponse {
    std::string cluid;
    std::int64_t cldbid = -1;
    std::string name;
};

struct TClientSetServerQueryLoginResponse {
    std::string client_login_password;
};

}  // namespace quorin
