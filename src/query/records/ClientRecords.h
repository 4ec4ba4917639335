/*
 * Holds the replies to client commands as plain data that the caller reads field by field. Records
 * for several clients keep one array per field, joined by index: element i of each filled array
 * belongs to the same client. Records for one client hold single values, where -1 marks a number
 * and an empty string a text that nothing has written. Text is held in strings of its own, so a
 * record does not depend on the reply line it was read from.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the client commands.
namespace quorin {

// One element per listed client. Only the first five arrays are filled on every call; the others
// are filled when the option that asks for them was given and keep their content otherwise.
struct TClientListResponse {
    // The length of this array is the number of clients in the latest reply. An optional array may
    // still have the length of an earlier one, so its size is no guide to how many clients there
    // are.
    std::vector<std::int64_t> clid;
    std::vector<std::int64_t> cid;
    std::vector<std::int64_t> client_database_id;
    std::vector<std::string> client_nickname;
    // std::vector<bool> packs its elements into bits, so an element cannot be bound to a bool& or
    // have its address taken as a bool*.
    std::vector<bool> client_type;
    std::vector<bool> client_away;
    std::vector<std::string> client_away_message;
    std::vector<bool> client_flag_talking;
    std::vector<bool> client_input_muted;
    std::vector<bool> client_output_muted;
    std::vector<bool> client_input_hardware;
    std::vector<bool> client_output_hardware;
    std::vector<std::int64_t> client_talk_power;
    std::vector<bool> client_is_talker;
    std::vector<bool> client_is_priority_speaker;
    std::vector<bool> client_is_recording;
    std::vector<bool> client_is_channel_commander;
    std::vector<std::string> client_unique_identifier;
    // The outer index is the client, as in the other arrays, and the inner vector holds that
    // client's groups: client_servergroups[2] lists those of the client in clid[2].
    std::vector<std::vector<std::int64_t>> client_servergroups;
    std::vector<std::int64_t> client_channel_group_id;
    std::vector<std::int64_t> client_channel_group_inherited_channel_id;
    std::vector<std::string> client_version;
    std::vector<std::string> client_platform;
    std::vector<std::int64_t> client_idle_time;
    std::vector<std::int64_t> client_created;
    std::vector<std::int64_t> client_lastconnected;
    std::vector<std::int64_t> client_icon_id;
    std::vector<std::string> client_country;  // at most 2 characters
    std::vector<std::string> connection_client_ip;
    // The name differs from the key it is read from, so a search for "overwolf" in a reply line
    // does not lead to this value.
    std::vector<bool> overwolf;  // read from "client_badges"
};

// One client in full, so the fields are single values where TClientListResponse has arrays. There
// is no clid among them: the caller must keep the id it asked with.
struct TClientInfoResponse {
    std::int64_t cid = -1;
    std::int64_t client_idle_time = -1;
    std::string client_unique_identifier;
    std::string client_nickname;
    std::string client_version;
    std::string client_platform;
    // False is also the start value of the flags, so a flag that was not written looks the same as
    // one that is off.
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
    // The one field here with several values; it is empty until written, so an empty list does not
    // prove that the client has no groups.
    std::vector<std::int64_t> client_servergroups;
    std::int64_t client_created = -1;
    std::int64_t client_lastconnected = -1;
    std::int64_t client_totalconnections = -1;
    bool client_away = false;
    std::string client_away_message;
    bool client_type = false;
    // Text in spite of its name, so test it for being empty and not as a bool.
    std::string client_flag_avatar;
    std::int64_t client_talk_power = -1;
    bool client_talk_request = false;
    std::string client_talk_request_msg;
    std::string client_description;
    bool client_is_talker = false;
    // Byte counts need 64 bits: a signed 32-bit number would end at 2147483647, just under 2 GiB.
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

// Room for a single match only; clid stays -1 when none was written.
struct TClientFindResponse {
    std::int64_t clid = -1;
    std::string client_nickname;
};

struct TClientDBListResponse {
    // Not the length of the arrays below: loop over cldbid.size(), as count stays -1 when the
    // total was not asked for.
    std::int64_t count = -1;  // the total number of entries, sent when asked for
    std::vector<std::int64_t> cldbid;
    std::vector<std::string> client_unique_identifier;
    std::vector<std::string> client_nickname;
    std::vector<std::int64_t> client_created;
    std::vector<std::int64_t> client_lastconnected;
    std::vector<std::int64_t> client_totalconnections;
    std::vector<std::string> client_description;
    std::vector<std::string> client_lastip;
};

// One database entry in single values; unlike TClientDBListResponse it also has the traffic
// counters and the icon.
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

// Ids alone, and possibly several; names and other details have to come from another record, such
// as TClientDBInfoResponse.
struct TClientDBFindResponse {
    std::vector<std::int64_t> cldbid;
};

// Three arrays joined by index, so one reply can answer for several clients, whereas the three
// records that follow hold one client each.
struct TClientGetIDsResponse {
    std::vector<std::string> cluid;
    std::vector<std::int64_t> cldbid;
    std::vector<std::string> name;
};

// Carries no name; TClientGetNameFromUIDResponse has the same two fields and the name as well.
struct TClientGetDBIDFromUIDResponse {
    std::string cluid;
    std::int64_t cldbid = -1;
};

struct TClientGetNameFromUIDResponse {
    std::string cluid;
    std::int64_t cldbid = -1;
    std::string name;
};

// Has the same fields as TClientGetNameFromUIDResponse but is a type of its own, so neither can be
// passed where the other is expected.
struct TClientGetNameFromDBIDResponse {
    std::string cluid;
    std::int64_t cldbid = -1;
    std::string name;
};

struct TClientSetServerQueryLoginResponse {
    // MaskSecrets knows this value only in the form client_login_password=value; the bare text
    // passes through it unchanged, so keep it out of log lines.
    std::string client_login_password;
};

}  // namespace quorin
