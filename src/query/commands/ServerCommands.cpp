/*
 * Sends the virtual server commands and reads their answers into the caller's records. A method
 * builds its command, passes it to Execute and, where the command gives something back, reads
 * DataLine afterwards: ReadRows fills arrays from a list of rows, ReadFields fills the plain
 * members of one record. Static tables tie the reply keys to the record members. DataLine takes no
 * argument, so it has to be read after its own Execute and before the next one. The four
 * ServerInfo overloads share one table builder, and the two snapshot methods share a guard that
 * resets the client's read time-out.
 */
#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/ServerRecords.h"

namespace quorin {
namespace {

// The options of "serverlist" that decide which arrays a reply fills.
enum : unsigned { ListUid = 1u << 0, ListShort = 1u << 1 };

using L = TServerListResponse;
// TFillWhen names first the options that must be on, then those that must be off. Id, port and
// status carry no condition. With uid on and short_ off the flags are 1 and all eleven arrays are
// filled; with both off they are 0 and only the unique identifiers are left out. With both on they
// are 3, and ListShort holds back everything but the first three arrays, the unique identifiers
// included. A new key that depends on an option needs its condition here.
const TArrayTable<L> ServerListFields = {
    ArrayField("virtualserver_id", &L::virtualserver_id),
    ArrayField("virtualserver_port", &L::virtualserver_port),
    ArrayField("virtualserver_status", &L::virtualserver_status),
    ArrayField("virtualserver_clientsonline", &L::virtualserver_clientsonline, TFillWhen{0, ListShort}),
    ArrayField("virtualserver_queryclientsonline", &L::virtualserver_queryclientsonline, TFillWhen{0, ListShort}),
    ArrayField("virtualserver_maxclients", &L::virtualserver_maxclients, TFillWhen{0, ListShort}),
    ArrayField("virtualserver_uptime", &L::virtualserver_uptime, TFillWhen{0, ListShort}),
    ArrayField("virtualserver_name", &L::virtualserver_name, TFillWhen{0, ListShort}),
    ArrayField("virtualserver_autostart", &L::virtualserver_autostart, TFillWhen{0, ListShort}),
    ArrayField("virtualserver_machine_id", &L::virtualserver_machine_id, TFillWhen{0, ListShort}),
    ArrayField("virtualserver_unique_identifier", &L::virtualserver_unique_identifier, TFillWhen{ListUid, ListShort}),
};

// server_id is bound as an array although the command asks about one port, so the answer is read
// with ReadRows like the lists.
const TArrayTable<TServerIDGetByPortResponse> ServerIDGetByPortFields = {
    ArrayField("server_id", &TServerIDGetByPortResponse::server_id),
};

using C = TServerCreateResponse;
// Single values, not arrays: a creation answers with one record, so this table goes with
// ReadFields.
const TFieldTable<C> ServerCreateFields = {
    Field("sid", &C::sid),
    Field("virtualserver_port", &C::virtualserver_port),
    Field("token", &C::token),
};

using P = TServerTempPasswordListResponse;
// No entry has a condition, so ServerTempPasswordList passes no option flags when it reads with
// this table.
const TArrayTable<P> ServerTempPasswordListFields = {
    ArrayField("nickname", &P::nickname), ArrayField("uid", &P::uid),     ArrayField("desc", &P::desc),
    ArrayField("pw_clear", &P::pw_clear), ArrayField("start", &P::start), ArrayField("end", &P::end),
    ArrayField("tcid", &P::tcid),
};

using N = TServerRequestConnectionInfoResponse;
// Most of these keys also occur in the server information tables below; only the connected time,
// connection_packetloss_total and connection_ping are found here alone. The record is a type of
// its own, so a key added to one table does not reach the other.
const TFieldTable<N> ConnectionInfoFields = {
    Field("connection_filetransfer_bandwidth_sent", &N::connection_filetransfer_bandwidth_sent),
    Field("connection_filetransfer_bandwidth_received", &N::connection_filetransfer_bandwidth_received),
    Field("connection_filetransfer_bytes_sent_total", &N::connection_filetransfer_bytes_sent_total),
    Field("connection_filetransfer_bytes_received_total", &N::connection_filetransfer_bytes_received_total),
    Field("connection_packets_sent_total", &N::connection_packets_sent_total),
    Field("connection_bytes_sent_total", &N::connection_bytes_sent_total),
    Field("connection_packets_received_total", &N::connection_packets_received_total),
    Field("connection_bytes_received_total", &N::connection_bytes_received_total),
    Field("connection_bandwidth_sent_last_second_total", &N::connection_bandwidth_sent_last_second_total),
    Field("connection_bandwidth_sent_last_minute_total", &N::connection_bandwidth_sent_last_minute_total),
    Field("connection_bandwidth_received_last_second_total", &N::connection_bandwidth_received_last_second_total),
    Field("connection_bandwidth_received_last_minute_total", &N::connection_bandwidth_received_last_minute_total),
    Field("connection_connected_time", &N::connection_connected_time),
    Field("connection_packetloss_total", &N::connection_packetloss_total),
    Field("connection_ping", &N::connection_ping),
};

// The four server information records share all their fields but the anti-flood settings after
// virtualserver_id and the fields after virtualserver_hostbanner_mode; the table of each is built
// here from the shared fields and the record's own ones, in the record's field order.
template <class R>
TFieldTable<R> ServerInfoFields(const TFieldTable<R>& antiFlood, const TFieldTable<R>& afterHostbannerMode) {
    // Three shared blocks of 30, 35 and 25 fields make up the table, with the two arguments placed
    // between them. Each entry takes the address of a member of R, so a field added to a shared
    // block must exist in all four records or the build fails. A field that only some records have
    // belongs in an argument. Both arguments have the same type, so swapping them would still
    // compile and would only put the fields in the wrong places.
    TFieldTable<R> table = {
        Field("virtualserver_unique_identifier", &R::virtualserver_unique_identifier),
        Field("virtualserver_name", &R::virtualserver_name),
        Field("virtualserver_welcomemessage", &R::virtualserver_welcomemessage),
        Field("virtualserver_platform", &R::virtualserver_platform),
        Field("virtualserver_version", &R::virtualserver_version),
        Field("virtualserver_maxclients", &R::virtualserver_maxclients),
        Field("virtualserver_password", &R::virtualserver_password),
        Field("virtualserver_clientsonline", &R::virtualserver_clientsonline),
        Field("virtualserver_channelsonline", &R::virtualserver_channelsonline),
        Field("virtualserver_created", &R::virtualserver_created),
        Field("virtualserver_uptime", &R::virtualserver_uptime),
        Field("virtualserver_codec_encryption_mode", &R::virtualserver_codec_encryption_mode),
        Field("virtualserver_hostmessage", &R::virtualserver_hostmessage),
        Field("virtualserver_hostmessage_mode", &R::virtualserver_hostmessage_mode),
        Field("virtualserver_filebase", &R::virtualserver_filebase),
        Field("virtualserver_default_server_group", &R::virtualserver_default_server_group),
        Field("virtualserver_default_channel_group", &R::virtualserver_default_channel_group),
        Field("virtualserver_flag_password", &R::virtualserver_flag_password),
        Field("virtualserver_default_channel_admin_group", &R::virtualserver_default_channel_admin_group),
        Field("virtualserver_max_download_total_bandwidth", &R::virtualserver_max_download_total_bandwidth),
        Field("virtualserver_max_upload_total_bandwidth", &R::virtualserver_max_upload_total_bandwidth),
        Field("virtualserver_hostbanner_url", &R::virtualserver_hostbanner_url),
        Field("virtualserver_hostbanner_gfx_url", &R::virtualserver_hostbanner_gfx_url),
        Field("virtualserver_hostbanner_gfx_interval", &R::virtualserver_hostbanner_gfx_interval),
        Field("virtualserver_complain_autoban_count", &R::virtualserver_complain_autoban_count),
        Field("virtualserver_complain_autoban_time", &R::virtualserver_complain_autoban_time),
        Field("virtualserver_complain_remove_time", &R::virtualserver_complain_remove_time),
        Field("virtualserver_min_clients_in_channel_before_forced_silence",
              &R::virtualserver_min_clients_in_channel_before_forced_silence),
        Field("virtualserver_priority_speaker_dimm_modificator", &R::virtualserver_priority_speaker_dimm_modificator),
        Field("virtualserver_id", &R::virtualserver_id),
    };
    // Follows virtualserver_id, the last entry of the first block. Appending at the end keeps the
    // order right only while these insertions run in this sequence.
    table.insert(table.end(), antiFlood.begin(), antiFlood.end());
    // The second shared block has to end with virtualserver_hostbanner_mode, because the next
    // insertion is defined as what comes after that field.
    table.insert(
        table.end(),
        {
            Field("virtualserver_client_connections", &R::virtualserver_client_connections),
            Field("virtualserver_query_client_connections", &R::virtualserver_query_client_connections),
            Field("virtualserver_hostbutton_tooltip", &R::virtualserver_hostbutton_tooltip),
            Field("virtualserver_hostbutton_url", &R::virtualserver_hostbutton_url),
            Field("virtualserver_hostbutton_gfx_url", &R::virtualserver_hostbutton_gfx_url),
            Field("virtualserver_queryclientsonline", &R::virtualserver_queryclientsonline),
            Field("virtualserver_download_quota", &R::virtualserver_download_quota),
            Field("virtualserver_upload_quota", &R::virtualserver_upload_quota),
            Field("virtualserver_month_bytes_downloaded", &R::virtualserver_month_bytes_downloaded),
            Field("virtualserver_month_bytes_uploaded", &R::virtualserver_month_bytes_uploaded),
            Field("virtualserver_total_bytes_downloaded", &R::virtualserver_total_bytes_downloaded),
            Field("virtualserver_total_bytes_uploaded", &R::virtualserver_total_bytes_uploaded),
            Field("virtualserver_port", &R::virtualserver_port),
            Field("virtualserver_autostart", &R::virtualserver_autostart),
            Field("virtualserver_machine_id", &R::virtualserver_machine_id),
            Field("virtualserver_needed_identity_security_level", &R::virtualserver_needed_identity_security_level),
            Field("virtualserver_log_client", &R::virtualserver_log_client),
            Field("virtualserver_log_query", &R::virtualserver_log_query),
            Field("virtualserver_log_channel", &R::virtualserver_log_channel),
            Field("virtualserver_log_permissions", &R::virtualserver_log_permissions),
            Field("virtualserver_log_server", &R::virtualserver_log_server),
            Field("virtualserver_log_filetransfer", &R::virtualserver_log_filetransfer),
            Field("virtualserver_min_client_version", &R::virtualserver_min_client_version),
            Field("virtualserver_name_phonetic", &R::virtualserver_name_phonetic),
            Field("virtualserver_icon_id", &R::virtualserver_icon_id),
            Field("virtualserver_reserved_slots", &R::virtualserver_reserved_slots),
            Field("virtualserver_total_packetloss_speech", &R::virtualserver_total_packetloss_speech),
            Field("virtualserver_total_packetloss_keepalive", &R::virtualserver_total_packetloss_keepalive),
            Field("virtualserver_total_packetloss_control", &R::virtualserver_total_packetloss_control),
            Field("virtualserver_total_packetloss_total", &R::virtualserver_total_packetloss_total),
            Field("virtualserver_total_ping", &R::virtualserver_total_ping),
            Field("virtualserver_ip", &R::virtualserver_ip),
            Field("virtualserver_weblist_enabled", &R::virtualserver_weblist_enabled),
            Field("virtualserver_ask_for_privilegekey", &R::virtualserver_ask_for_privilegekey),
            Field("virtualserver_hostbanner_mode", &R::virtualserver_hostbanner_mode),
        });
    // An empty argument is fine: inserting an empty range adds nothing, and the last shared block
    // then follows the banner mode directly.
    table.insert(table.end(), afterHostbannerMode.begin(), afterHostbannerMode.end());
    // The closing block starts with the server status and goes on with the traffic counters, split
    // into speech, keepalive, control and total.
    table.insert(
        table.end(),
        {
            Field("virtualserver_status", &R::virtualserver_status),
            Field("connection_filetransfer_bandwidth_sent", &R::connection_filetransfer_bandwidth_sent),
            Field("connection_filetransfer_bandwidth_received", &R::connection_filetransfer_bandwidth_received),
            Field("connection_filetransfer_bytes_sent_total", &R::connection_filetransfer_bytes_sent_total),
            Field("connection_filetransfer_bytes_received_total", &R::connection_filetransfer_bytes_received_total),
            Field("connection_packets_sent_speech", &R::connection_packets_sent_speech),
            Field("connection_bytes_sent_speech", &R::connection_bytes_sent_speech),
            Field("connection_packets_received_speech", &R::connection_packets_received_speech),
            Field("connection_bytes_received_speech", &R::connection_bytes_received_speech),
            Field("connection_packets_sent_keepalive", &R::connection_packets_sent_keepalive),
            Field("connection_bytes_sent_keepalive", &R::connection_bytes_sent_keepalive),
            Field("connection_packets_received_keepalive", &R::connection_packets_received_keepalive),
            Field("connection_bytes_received_keepalive", &R::connection_bytes_received_keepalive),
            Field("connection_packets_sent_control", &R::connection_packets_sent_control),
            Field("connection_bytes_sent_control", &R::connection_bytes_sent_control),
            Field("connection_packets_received_control", &R::connection_packets_received_control),
            Field("connection_bytes_received_control", &R::connection_bytes_received_control),
            Field("connection_packets_sent_total", &R::connection_packets_sent_total),
            Field("connection_bytes_sent_total", &R::connection_bytes_sent_total),
            Field("connection_packets_received_total", &R::connection_packets_received_total),
            Field("connection_bytes_received_total", &R::connection_bytes_received_total),
            Field("connection_bandwidth_sent_last_second_total", &R::connection_bandwidth_sent_last_second_total),
            Field("connection_bandwidth_sent_last_minute_total", &R::connection_bandwidth_sent_last_minute_total),
            Field("connection_bandwidth_received_last_second_total",
                  &R::connection_bandwidth_received_last_second_total),
            Field("connection_bandwidth_received_last_minute_total",
                  &R::connection_bandwidth_received_last_minute_total),
        });
    // The size is 90 shared fields plus the record's own. The full record adds 9 and 1 for 100,
    // the warn and kick record 5 for 95, the stop record 3 for 93, and the block record 3 and 1
    // for 94.
    return table;
}

// A one-entry table for the second argument of ServerInfoFields, written once for the two records
// that use it. Being a template, it needs the member only in the types it is called with, so the
// other two records can do without it.
template <class R>
TFieldTable<R> TempDeleteDelayField() {
    return {
        Field("virtualserver_channel_temp_delete_delay_default", &R::virtualserver_channel_temp_delete_delay_default)};
}

using IF = TServerInfoResponse;
// The record type is given explicitly because a braced list offers nothing to deduce R from. This
// table holds the anti-flood keys of the three smaller records together: the warn, kick and ban
// points, the command stop and IP ban points, and the command and IP block points. The table is
// built by code that runs at program start, so a static object in another source file should not
// call ServerInfo from its constructor.
const TFieldTable<IF> ServerInfoFullFields = ServerInfoFields<IF>(
    {
        Field("virtualserver_antiflood_points_tick_reduce", &IF::virtualserver_antiflood_points_tick_reduce),
        Field("virtualserver_antiflood_points_needed_warning", &IF::virtualserver_antiflood_points_needed_warning),
        Field("virtualserver_antiflood_points_needed_kick", &IF::virtualserver_antiflood_points_needed_kick),
        Field("virtualserver_antiflood_points_needed_ban", &IF::virtualserver_antiflood_points_needed_ban),
        Field("virtualserver_antiflood_ban_time", &IF::virtualserver_antiflood_ban_time),
        Field("virtualserver_antiflood_points_needed_command_stop",
              &IF::virtualserver_antiflood_points_needed_command_stop),
        Field("virtualserver_antiflood_points_needed_ip_ban", &IF::virtualserver_antiflood_points_needed_ip_ban),
        Field("virtualserver_antiflood_points_needed_command_block",
              &IF::virtualserver_antiflood_points_needed_command_block),
        Field("virtualserver_antiflood_points_needed_ip_block", &IF::virtualserver_antiflood_points_needed_ip_block),
    },
    TempDeleteDelayField<IF>());

using IW = TServerInfoWarnKickResponse;
// The empty second argument means that this record takes no field between the banner mode and the
// server status.
const TFieldTable<IW> ServerInfoWarnKickFields = ServerInfoFields<IW>(
    {
        Field("virtualserver_antiflood_points_tick_reduce", &IW::virtualserver_antiflood_points_tick_reduce),
        Field("virtualserver_antiflood_points_needed_warning", &IW::virtualserver_antiflood_points_needed_warning),
        Field("virtualserver_antiflood_points_needed_kick", &IW::virtualserver_antiflood_points_needed_kick),
        Field("virtualserver_antiflood_points_needed_ban", &IW::virtualserver_antiflood_points_needed_ban),
        Field("virtualserver_antiflood_ban_time", &IW::virtualserver_antiflood_ban_time),
    },
    {});

using IS = TServerInfoStopResponse;
// Shares only the tick reduction with the warn and kick table; its two other anti-flood keys are
// the command stop and IP ban points.
const TFieldTable<IS> ServerInfoStopFields = ServerInfoFields<IS>(
    {
        Field("virtualserver_antiflood_points_tick_reduce", &IS::virtualserver_antiflood_points_tick_reduce),
        Field("virtualserver_antiflood_points_needed_command_stop",
              &IS::virtualserver_antiflood_points_needed_command_stop),
        Field("virtualserver_antiflood_points_needed_ip_ban", &IS::virtualserver_antiflood_points_needed_ip_ban),
    },
    {});

using IB = TServerInfoBlockResponse;
// Has the block points in place of the stop and ban points, and takes the temporary channel delete
// delay as the full record does.
const TFieldTable<IB> ServerInfoBlockFields = ServerInfoFields<IB>(
    {
        Field("virtualserver_antiflood_points_tick_reduce", &IB::virtualserver_antiflood_points_tick_reduce),
        Field("virtualserver_antiflood_points_needed_command_block",
              &IB::virtualserver_antiflood_points_needed_command_block),
        Field("virtualserver_antiflood_points_needed_ip_block", &IB::virtualserver_antiflood_points_needed_ip_block),
    },
    TempDeleteDelayField<IB>());

// Puts the read time-out back to its default when a snapshot command ends, however it ends.
class TDefaultTimeoutOnExit {
public:
    // Changes nothing yet. The long time-out is set by the method after the guard exists, so there
    // is no moment when it is in force without something to undo it.
    explicit TDefaultTimeoutOnExit(TQuorinTS3& client) : client_(client) {}
    // Writes the fixed default and not the value that was in force before, so a time-out chosen
    // earlier by the caller does not outlast a snapshot command, even one run with useLongTimeout
    // off. It also runs while an exception from Execute passes through.
    ~TDefaultTimeoutOnExit() { client_.SetReadTimeout(DefaultReplyTimeoutMs); }
    // A copy would reset the time-out when it ends, possibly while the snapshot command is still
    // waiting under the long one.
    TDefaultTimeoutOnExit(const TDefaultTimeoutOnExit&) = delete;
    TDefaultTimeoutOnExit& operator=(const TDefaultTimeoutOnExit&) = delete;

private:
    // Not owned. The guard is a local of the client's own methods, so the client outlives it.
    TQuorinTS3& client_;
};

}  // namespace

void TQuorinTS3::ServerList(bool uid, bool all, bool short_, bool onlyoffline, TServerListResponse& response) {
    // Only uid and short_ change which keys come back; all and onlyoffline have no flag because no
    // entry of the table depends on them.
    const auto reply = Execute(Cmd("serverlist")
                                   .Option("uid", uid)
                                   .Option("all", all)
                                   .Option("short", short_)
                                   .Option("onlyoffline", onlyoffline));
    // These flags must mirror the options just sent, because the table decides by them which
    // arrays to fill. Sending "short" without setting ListShort would make the reader expect keys
    // that the rows lack.
    ReadRows(DataLine(), response, ServerListFields, (uid ? ListUid : 0u) | (short_ ? ListShort : 0u));
}

void TQuorinTS3::ServerIDGetByPort(std::int32_t virtualserver_port, TServerIDGetByPortResponse& response) {
    const auto reply = Execute(Cmd("serveridgetbyport").Param("virtualserver_port", virtualserver_port));
    ReadRows(DataLine(), response, ServerIDGetByPortFields);
}

// Nothing is read back. Execute does the checking, so returning normally is the only sign of
// success, and the same holds for the start and stop commands below.
void TQuorinTS3::ServerDelete(std::int32_t sid) { const auto reply = Execute(Cmd("serverdelete").Param("sid", sid)); }

// Takes the settings as two parallel lists, where keys[i] belongs with values[i], so both need the
// same length and order.
void TQuorinTS3::ServerCreate(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                              TServerCreateResponse& response) {
    // Checked like every other command: a refused creation raises instead of handing back -1 ids.
    const auto reply = Execute(Cmd("servercreate").Pairs(keys, values));
    ReadFields(DataLine(), response, ServerCreateFields);
}

void TQuorinTS3::ServerStart(std::int32_t sid) { const auto reply = Execute(Cmd("serverstart").Param("sid", sid)); }

void TQuorinTS3::ServerStop(std::int32_t sid) { const auto reply = Execute(Cmd("serverstop").Param("sid", sid)); }

// Sends no sid, unlike serverstop, so the command is not limited to one chosen server.
void TQuorinTS3::ServerProcessStop() { const auto reply = Execute(Cmd("serverprocessstop")); }

// All four overloads send the same command. The type of the record passed in picks the overload,
// and with it the table that decides which keys are looked up, so a changed command has to be
// changed in each of them.
void TQuorinTS3::ServerInfo(TServerInfoResponse& response) {
    const auto reply = Execute(Cmd("serverinfo"));
    ReadFields(DataLine(), response, ServerInfoFullFields);
}

void TQuorinTS3::ServerInfo(TServerInfoWarnKickResponse& response) {
    const auto reply = Execute(Cmd("serverinfo"));
    ReadFields(DataLine(), response, ServerInfoWarnKickFields);
}

void TQuorinTS3::ServerInfo(TServerInfoStopResponse& response) {
    const auto reply = Execute(Cmd("serverinfo"));
    ReadFields(DataLine(), response, ServerInfoStopFields);
}

void TQuorinTS3::ServerInfo(TServerInfoBlockResponse& response) {
    const auto reply = Execute(Cmd("serverinfo"));
    ReadFields(DataLine(), response, ServerInfoBlockFields);
}

// Takes no server id, so the command carries nothing that says which server is meant; ServerInfo
// works in the same way.
void TQuorinTS3::ServerRequestConnectionInfo(TServerRequestConnectionInfoResponse& response) {
    const auto reply = Execute(Cmd("serverrequestconnectioninfo"));
    ReadFields(DataLine(), response, ConnectionInfoFields);
}

void TQuorinTS3::ServerTempPasswordAdd(const std::string& pw, const std::string& desc, std::int64_t duration,
                                       std::int64_t tcid, const std::string& tcpw) {
    // The first four parameters are put into the command on every call, a tcid of 0 included. Only
    // tcpw goes through OptionalParam.
    const auto reply = Execute(Cmd("servertemppasswordadd")
                                   .Param("pw", pw)
                                   .Param("desc", desc)
                                   .Param("duration", duration)
                                   .Param("tcid", tcid)
                                   .OptionalParam("tcpw", tcpw));
}

// The password itself is the key by which the entry is found, so it has to be the same text that
// was given to ServerTempPasswordAdd.
void TQuorinTS3::ServerTempPasswordDel(const std::string& pw) {
    const auto reply = Execute(Cmd("servertemppassworddel").Param("pw", pw));
}

void TQuorinTS3::ServerTempPasswordList(TServerTempPasswordListResponse& response) {
    const auto reply = Execute(Cmd("servertemppasswordlist"));
    ReadRows(DataLine(), response, ServerTempPasswordListFields);
}

// Both overloads leave building and running the command to ExecuteWithParams and read no data
// line. This one changes a single setting.
void TQuorinTS3::ServerEdit(const std::string& key, const std::string& value) {
    ExecuteWithParams("serveredit", key, value);
}

// Changes several settings with one command; the lists are matched by position, as in
// ServerCreate.
void TQuorinTS3::ServerEdit(const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    ExecuteWithParams("serveredit", keys, values);
}

// "serversnapshotcreate": hands back the data line as it came, still escaped, so that
// ServerSnapshotDeploy can send it back unchanged.
void TQuorinTS3::ServerSnapshotCreate(bool useLongTimeout, std::string& snapshot) {
    // Needs a name: an unnamed temporary would be destroyed at the end of this line, before the
    // command has run. As the first local it is also destroyed last, after reply.
    const TDefaultTimeoutOnExit restore(*this);
    // Has to come before Execute, which waits for the answer under the time-out in force at that
    // moment.
    if (useLongTimeout) SetReadTimeout(LongTimeout);
    const auto reply = Execute(Cmd("serversnapshotcreate"));
    // Assigned last, so the caller's string keeps its old content if the command raises.
    snapshot = DataLine();
}

// "serversnapshotdeploy": the snapshot is already in wire form and goes out unescaped.
void TQuorinTS3::ServerSnapshotDeploy(const std::string& snapshot, bool useLongTimeout) {
    // Same order as in ServerSnapshotCreate: the guard first, then the longer time-out, then the
    // command.
    const TDefaultTimeoutOnExit restore(*this);
    if (useLongTimeout) SetReadTimeout(LongTimeout);
    // The space after the command word is part of the literal and parts it from the snapshot text.
    // Param would not do here: the text is a finished run of parameters, and escaping it again
    // would change it.
    const auto reply = Execute(Cmd("serversnapshotdeploy ").Raw(snapshot));
}

}  // namespace quorin
