/*
 * Sends the commands that concern the session and the server instance, and copies their answers
 * into records. A command that returns data runs first; DataLine() then yields the answer's text,
 * and ReadFields or ReadRows moves it into the response with the constant table belonging to that
 * command. The tables in the unnamed namespace tie each protocol key to a member, so a new field
 * needs a record member and a table entry but no parsing code. Commands without data only build
 * their line and run it.
 */
#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/SessionRecords.h"

namespace quorin {
namespace {

using V = TVersionResponse;
// With three entries this stays within ReadFields' limit of 8, so each key gets its own search of
// the line instead of one shared scan.
const TFieldTable<V> VersionFields = {
    Field("version", &V::version),
    Field("build", &V::build),
    Field("platform", &V::platform),
};

using H = THostInfoResponse;
// Eighteen entries exceed the limit of 8, so ReadFields registers all keys with one TKeyScanner
// and passes over the line once. Values are matched by key, so the order here need not follow the
// server's.
const TFieldTable<H> HostInfoFields = {
    Field("instance_uptime", &H::instance_uptime),
    Field("host_timestamp_utc", &H::host_timestamp_utc),
    Field("virtualservers_running_total", &H::virtualservers_running_total),
    Field("virtualservers_total_maxclients", &H::virtualservers_total_maxclients),
    Field("virtualservers_total_clients_online", &H::virtualservers_total_clients_online),
    Field("virtualservers_total_channels_online", &H::virtualservers_total_channels_online),
    Field("connection_filetransfer_bandwidth_sent", &H::connection_filetransfer_bandwidth_sent),
    Field("connection_filetransfer_bandwidth_received", &H::connection_filetransfer_bandwidth_received),
    Field("connection_filetransfer_bytes_sent_total", &H::connection_filetransfer_bytes_sent_total),
    Field("connection_filetransfer_bytes_received_total", &H::connection_filetransfer_bytes_received_total),
    Field("connection_packets_sent_total", &H::connection_packets_sent_total),
    Field("connection_bytes_sent_total", &H::connection_bytes_sent_total),
    Field("connection_packets_received_total", &H::connection_packets_received_total),
    Field("connection_bytes_received_total", &H::connection_bytes_received_total),
    Field("connection_bandwidth_sent_last_second_total", &H::connection_bandwidth_sent_last_second_total),
    Field("connection_bandwidth_sent_last_minute_total", &H::connection_bandwidth_sent_last_minute_total),
    Field("connection_bandwidth_received_last_second_total", &H::connection_bandwidth_received_last_second_total),
    Field("connection_bandwidth_received_last_minute_total", &H::connection_bandwidth_received_last_minute_total),
};

using I = TInstanceInfoResponse;
// How a value is read follows from the member's type, since no entry names a reading: changing a
// type in the record changes the parsing too.
const TFieldTable<I> InstanceInfoFields = {
    Field("serverinstance_database_version", &I::serverinstance_database_version),
    Field("serverinstance_filetransfer_port", &I::serverinstance_filetransfer_port),
    Field("serverinstance_max_download_total_bandwidth", &I::serverinstance_max_download_total_bandwidth),
    Field("serverinstance_max_upload_total_bandwidth", &I::serverinstance_max_upload_total_bandwidth),
    Field("serverinstance_guest_serverquery_group", &I::serverinstance_guest_serverquery_group),
    Field("serverinstance_serverquery_flood_commands", &I::serverinstance_serverquery_flood_commands),
    Field("serverinstance_serverquery_flood_time", &I::serverinstance_serverquery_flood_time),
    Field("serverinstance_serverquery_ban_time", &I::serverinstance_serverquery_ban_time),
    Field("serverinstance_template_serveradmin_group", &I::serverinstance_template_serveradmin_group),
    Field("serverinstance_template_serverdefault_group", &I::serverinstance_template_serverdefault_group),
    Field("serverinstance_template_channeladmin_group", &I::serverinstance_template_channeladmin_group),
    Field("serverinstance_template_channeldefault_group", &I::serverinstance_template_channeldefault_group),
    Field("serverinstance_permissions_version", &I::serverinstance_permissions_version),
    Field("serverinstance_pending_connections_per_ip", &I::serverinstance_pending_connections_per_ip),
};

// An array table, because the answer is a list: the column gets one element per row, so three rows
// give three elements.
const TArrayTable<TBindingListResponse> BindingListFields = {
    ArrayField("ip", &TBindingListResponse::ip),
};

using W = TWhoAmIResponse;
// Eleven entries, so this table also takes the single-scan path of ReadFields.
const TFieldTable<W> WhoAmIFields = {
    Field("virtualserver_status", &W::virtualserver_status),
    Field("virtualserver_unique_identifier", &W::virtualserver_unique_identifier),
    Field("virtualserver_port", &W::virtualserver_port),
    Field("virtualserver_id", &W::virtualserver_id),
    Field("client_id", &W::client_id),
    Field("client_channel_id", &W::client_channel_id),
    Field("client_nickname", &W::client_nickname),
    Field("client_database_id", &W::client_database_id),
    Field("client_login_name", &W::client_login_name),
    Field("client_unique_identifier", &W::client_unique_identifier),
    Field("client_origin_server_id", &W::client_origin_server_id),
};

}  // namespace

// May be called without a connection, in which case nothing is sent.
void TQuorinTS3::Quit() {
    // This test stands outside the try block, so only what SendCommand raises is swallowed.
    if (!Connection->Connected()) return;
    try {
        SendCommand("quit", false, true);
    } catch (...) {
        // Leaving never fails: the connection is of no further use either way.
    }
}

// Both values go through Param and are escaped there, so a password such as "a b|c" travels as
// "a\sb\pc" and cannot split the command line. Callers pass the plain text; escaping it beforehand
// would escape it twice.
void TQuorinTS3::Login(const std::string& client_login_name, const std::string& client_login_password) {
    const auto reply = Execute(Cmd("login")
                                   .Param("client_login_name", client_login_name)
                                   .Param("client_login_password", client_login_password));
}

void TQuorinTS3::Logout() { const auto reply = Execute(Cmd("logout")); }

void TQuorinTS3::Version(TVersionResponse& response) {
    // The fields are read before the error check, so a failed request leaves the defaults.
    const auto reply = Request(Cmd("version"));
    // Overwrites the table's fields even when the request failed: a text whose key is absent is
    // cleared, so a reused record does not keep its earlier version text.
    ReadFields(DataLine(), response, VersionFields);
    TError error;
    // The filled error is not looked at afterwards, so the caller learns of a failure only through
    // an exception.
    CheckError(error);
}

void TQuorinTS3::HostInfo(THostInfoResponse& response) {
    const auto reply = Execute(Cmd("hostinfo"));
    // DataLine() takes no argument and depends on the client's state, so it must follow the
    // command it belongs to, with no other command in between.
    ReadFields(DataLine(), response, HostInfoFields);
}

void TQuorinTS3::InstanceInfo(TInstanceInfoResponse& response) {
    const auto reply = Execute(Cmd("instanceinfo"));
    ReadFields(DataLine(), response, InstanceInfoFields);
}

void TQuorinTS3::InstanceEdit(const std::string& key, const std::string& value) {
    ExecuteWithParams("instanceedit", key, value);
}

// The vectors are parallel: the value at an index belongs to the key at the same index.
void TQuorinTS3::InstanceEdit(const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    ExecuteWithParams("instanceedit", keys, values);
}

void TQuorinTS3::BindingList(TBindingListResponse& response) {
    const auto reply = Execute(Cmd("bindinglist"));
    // The column is sized anew to the number of rows, so a record used twice holds only the latest
    // list.
    ReadRows(DataLine(), response, BindingListFields);
}

// Selects by server id; the overload below selects by port. The argument's type alone decides
// which key is sent, and a plain int converts equally well to both, so callers should pass the
// exact type. Use(std::int64_t{3}, true) gives "use sid=3 -virtual".
void TQuorinTS3::Use(std::int64_t sid, bool virtualOption) {
    const auto reply = Execute(Cmd("use").Param("sid", sid).Option("virtual", virtualOption));
}

void TQuorinTS3::Use(std::uint16_t port, bool virtualOption) {
    // The option word is left out entirely when the flag is off: port 9987 then gives "use
    // port=9987".
    const auto reply = Execute(Cmd("use").Param("port", port).Option("virtual", virtualOption));
}

void TQuorinTS3::WhoAmI(TWhoAmIResponse& response) {
    const auto reply = Execute(Cmd("whoami"));
    ReadFields(DataLine(), response, WhoAmIFields);
}

}  // namespace quorin
