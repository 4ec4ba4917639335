#include <initializer_list>

#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/ClientRecords.h"

namespace quorin {
namespace {

// The options of clientlist as bits, in the order of the method's parameters.
enum TClientListOption : unsigned {
    // Ten options take the bits 0 to 9, so away with ip is 2 + 256 = 258. A bit is matched to its
    // flag by position alone: an option put in the middle here must be put at the same place in
    // the list that ClientList gives to OptionBits.
    Uid = 1u << 0,
    Away = 1u << 1,
    Voice = 1u << 2,
    Times = 1u << 3,
    Groups = 1u << 4,
    Info = 1u << 5,
    Icon = 1u << 6,
    Country = 1u << 7,
    Ip = 1u << 8,
    Badges = 1u << 9,
};

using L = TClientListResponse;
// The first five entries are tied to no option; the others name the one that brings them. Entries
// need not follow the order of the enum: client_unique_identifier, tied to bit 0, stands after the
// Voice block. In ArrayField a special reading is the fourth argument, behind the options. For
// client_badges the member has another name than the key, overwolf, and its own reading.
const TArrayTable<L> ClientListFields = {
    ArrayField("clid", &L::clid),
    ArrayField("cid", &L::cid),
    ArrayField("client_database_id", &L::client_database_id),
    ArrayField("client_nickname", &L::client_nickname),
    ArrayField("client_type", &L::client_type),
    ArrayField("client_away", &L::client_away, {Away}),
    ArrayField("client_away_message", &L::client_away_message, {Away}),
    ArrayField("client_flag_talking", &L::client_flag_talking, {Voice}),
    ArrayField("client_input_muted", &L::client_input_muted, {Voice}),
    ArrayField("client_output_muted", &L::client_output_muted, {Voice}),
    ArrayField("client_input_hardware", &L::client_input_hardware, {Voice}),
    ArrayField("client_output_hardware", &L::client_output_hardware, {Voice}),
    ArrayField("client_talk_power", &L::client_talk_power, {Voice}),
    ArrayField("client_is_talker", &L::client_is_talker, {Voice}),
    ArrayField("client_is_priority_speaker", &L::client_is_priority_speaker, {Voice}),
    ArrayField("client_is_recording", &L::client_is_recording, {Voice}),
    ArrayField("client_is_channel_commander", &L::client_is_channel_commander, {Voice}),
    ArrayField("client_unique_identifier", &L::client_unique_identifier, {Uid}),
    ArrayField("client_servergroups", &L::client_servergroups, {Groups}, TReading::ServerGroups),
    ArrayField("client_channel_group_id", &L::client_channel_group_id, {Groups}),
    ArrayField("client_channel_group_inherited_channel_id", &L::client_channel_group_inherited_channel_id, {Groups}),
    ArrayField("client_version", &L::client_version, {Info}),
    ArrayField("client_platform", &L::client_platform, {Info}),
    ArrayField("client_idle_time", &L::client_idle_time, {Times}),
    ArrayField("client_created", &L::client_created, {Times}),
    ArrayField("client_lastconnected", &L::client_lastconnected, {Times}),
    ArrayField("client_icon_id", &L::client_icon_id, {Icon}),
    ArrayField("client_country", &L::client_country, {Country}, TReading::ShortText, 2),
    ArrayField("connection_client_ip", &L::connection_client_ip, {Ip}),
    ArrayField("client_badges", &L::overwolf, {Badges}, TReading::Overwolf),
};

using CI = TClientInfoResponse;
// With Field the reading is the third argument, as there are no options to put before it. Server
// groups, country and badges use the same readings as in ClientListFields, country with the same
// 2, so a change to one table usually has to be made in the other as well. The clid is not among
// the keys; the caller already has it from the request.
const TFieldTable<CI> ClientInfoFields = {
    Field("cid", &CI::cid),
    Field("client_idle_time", &CI::client_idle_time),
    Field("client_unique_identifier", &CI::client_unique_identifier),
    Field("client_nickname", &CI::client_nickname),
    Field("client_version", &CI::client_version),
    Field("client_platform", &CI::client_platform),
    Field("client_input_muted", &CI::client_input_muted),
    Field("client_output_muted", &CI::client_output_muted),
    Field("client_outputonly_muted", &CI::client_outputonly_muted),
    Field("client_input_hardware", &CI::client_input_hardware),
    Field("client_output_hardware", &CI::client_output_hardware),
    Field("client_default_channel", &CI::client_default_channel),
    Field("client_meta_data", &CI::client_meta_data),
    Field("client_is_recording", &CI::client_is_recording),
    Field("client_version_sign", &CI::client_version_sign),
    Field("client_security_hash", &CI::client_security_hash),
    Field("client_login_name", &CI::client_login_name),
    Field("client_database_id", &CI::client_database_id),
    Field("client_channel_group_id", &CI::client_channel_group_id),
    Field("client_servergroups", &CI::client_servergroups, TReading::ServerGroups),
    Field("client_created", &CI::client_created),
    Field("client_lastconnected", &CI::client_lastconnected),
    Field("client_totalconnections", &CI::client_totalconnections),
    Field("client_away", &CI::client_away),
    Field("client_away_message", &CI::client_away_message),
    Field("client_type", &CI::client_type),
    Field("client_flag_avatar", &CI::client_flag_avatar),
    Field("client_talk_power", &CI::client_talk_power),
    Field("client_talk_request", &CI::client_talk_request),
    Field("client_talk_request_msg", &CI::client_talk_request_msg),
    Field("client_description", &CI::client_description),
    Field("client_is_talker", &CI::client_is_talker),
    Field("client_month_bytes_uploaded", &CI::client_month_bytes_uploaded),
    Field("client_month_bytes_downloaded", &CI::client_month_bytes_downloaded),
    Field("client_total_bytes_uploaded", &CI::client_total_bytes_uploaded),
    Field("client_total_bytes_downloaded", &CI::client_total_bytes_downloaded),
    Field("client_is_priority_speaker", &CI::client_is_priority_speaker),
    Field("client_unread_messages", &CI::client_unread_messages),
    Field("client_nickname_phonetic", &CI::client_nickname_phonetic),
    Field("client_needed_serverquery_view_power", &CI::client_needed_serverquery_view_power),
    Field("client_default_token", &CI::client_default_token),
    Field("client_icon_id", &CI::client_icon_id),
    Field("client_is_channel_commander", &CI::client_is_channel_commander),
    Field("client_country", &CI::client_country, TReading::ShortText, 2),
    Field("client_channel_group_inherited_channel_id", &CI::client_channel_group_inherited_channel_id),
    Field("client_badges", &CI::overwolf, TReading::Overwolf),
    Field("client_base64HashClientUID", &CI::client_base64HashClientUID, TReading::ShortText, 40),
    Field("connection_filetransfer_bandwidth_sent", &CI::connection_filetransfer_bandwidth_sent),
    Field("connection_filetransfer_bandwidth_received", &CI::connection_filetransfer_bandwidth_received),
    Field("connection_packets_sent_total", &CI::connection_packets_sent_total),
    Field("connection_bytes_sent_total", &CI::connection_bytes_sent_total),
    Field("connection_packets_received_total", &CI::connection_packets_received_total),
    Field("connection_bytes_received_total", &CI::connection_bytes_received_total),
    Field("connection_bandwidth_sent_last_second_total", &CI::connection_bandwidth_sent_last_second_total),
    Field("connection_bandwidth_sent_last_minute_total", &CI::connection_bandwidth_sent_last_minute_total),
    Field("connection_bandwidth_received_last_second_total", &CI::connection_bandwidth_received_last_second_total),
    Field("connection_bandwidth_received_last_minute_total", &CI::connection_bandwidth_received_last_minute_total),
    Field("connection_connected_time", &CI::connection_connected_time),
    Field("connection_client_ip", &CI::connection_client_ip),
};

using F = TClientFindResponse;
// A table of single fields, so the response takes one clid and one nickname, where channelfind
// fills arrays.
const TFieldTable<F> ClientFindFields = {
    Field("clid", &F::clid),
    Field("client_nickname", &F::client_nickname),
};

using DL = TClientDBListResponse;
// The total comes once for the whole reply, so it is read from the whole data line.
const TFieldTable<DL> ClientDBListCountField = {
    Field("count", &DL::count),
};
// These keys belong to one client each and repeat from row to row. None of them is count, so the
// two tables write to different members and neither read overwrites what the other stored.
const TArrayTable<DL> ClientDBListFields = {
    ArrayField("cldbid", &DL::cldbid),
    ArrayField("client_unique_identifier", &DL::client_unique_identifier),
    ArrayField("client_nickname", &DL::client_nickname),
    ArrayField("client_created", &DL::client_created),
    ArrayField("client_lastconnected", &DL::client_lastconnected),
    ArrayField("client_totalconnections", &DL::client_totalconnections),
    ArrayField("client_description", &DL::client_description),
    ArrayField("client_lastip", &DL::client_lastip),
};

using DI = TClientDBInfoResponse;
// Shares many keys with ClientInfoFields but fills a record of its own, so a key added to one
// table does not show up in the other. client_base64HashClientUID has no special reading here,
// whereas ClientInfoFields takes it as ShortText with 40.
const TFieldTable<DI> ClientDBInfoFields = {
    Field("client_unique_identifier", &DI::client_unique_identifier),
    Field("client_nickname", &DI::client_nickname),
    Field("client_database_id", &DI::client_database_id),
    Field("client_created", &DI::client_created),
    Field("client_lastconnected", &DI::client_lastconnected),
    Field("client_totalconnections", &DI::client_totalconnections),
    Field("client_description", &DI::client_description),
    Field("client_month_bytes_uploaded", &DI::client_month_bytes_uploaded),
    Field("client_month_bytes_downloaded", &DI::client_month_bytes_downloaded),
    Field("client_total_bytes_uploaded", &DI::client_total_bytes_uploaded),
    Field("client_total_bytes_downloaded", &DI::client_total_bytes_downloaded),
    Field("client_icon_id", &DI::client_icon_id),
    Field("client_base64HashClientUID", &DI::client_base64HashClientUID),
    Field("client_lastip", &DI::client_lastip),
};

// Only the database ids come back; names or dates for them need a further call such as
// ClientDBInfo with one of the ids.
const TArrayTable<TClientDBFindResponse> ClientDBFindFields = {
    ArrayField("cldbid", &TClientDBFindResponse::cldbid),
};

using G = TClientGetIDsResponse;
const TArrayTable<G> ClientGetIDsFields = {
    ArrayField("cluid", &G::cluid),
    ArrayField("cldbid", &G::cldbid),
    ArrayField("name", &G::name),
    ArrayField("clid", &G::clid),
};

// Has no name entry, which is why it is written out and not made by NameFields below.
const TFieldTable<TClientGetDBIDFromUIDResponse> ClientGetDBIDFromUIDFields = {
    Field("cluid", &TClientGetDBIDFromUIDResponse::cluid),
    Field("cldbid", &TClientGetDBIDFromUIDResponse::cldbid),
};

// The two name look-ups answer with the same fields into records of their own.
template <class R>
TFieldTable<R> NameFields() {
    // R has to be named by the caller, as there is no argument to deduce it from. It must have
    // members called cluid, cldbid and name, or the table does not compile; a key added here is
    // demanded of both records.
    return {Field("cluid", &R::cluid), Field("cldbid", &R::cldbid), Field("name", &R::name)};
}
// The look-ups by unique identifier and by database id each get a table of their own, because a
// pointer to a member is bound to one record type.
const TFieldTable<TClientGetNameFromUIDResponse> ClientGetNameFromUIDFields =
    NameFields<TClientGetNameFromUIDResponse>();
const TFieldTable<TClientGetNameFromDBIDResponse> ClientGetNameFromDBIDFields =
    NameFields<TClientGetNameFromDBIDResponse>();

// The server answers with a password for the login name that was sent, and this is the single
// value taken from the reply.
const TFieldTable<TClientSetServerQueryLoginResponse> ClientSetServerQueryLoginFields = {
    Field("client_login_password", &TClientSetServerQueryLoginResponse::client_login_password),
};

}  // namespace

// Each flag is used twice, once to ask for an option and once to tell ReadRows which entries to
// expect. A new option therefore needs an enum bit, an Option call, a place in the OptionBits list
// and entries in the table.
void TQuorinTS3::ClientList(bool uid, bool away, bool voice, bool times, bool groups, bool info, bool icon,
                            bool country, bool ip, bool badges, TClientListResponse& response) {
    const auto reply = Execute(Cmd("clientlist")
                                   .Option("uid", uid)
                                   .Option("away", away)
                                   .Option("voice", voice)
                                   .Option("times", times)
                                   .Option("groups", groups)
                                   .Option("info", info)
                                   .Option("icon", icon)
                                   .Option("country", country)
                                   .Option("ip", ip)
                                   .Option("badges", badges));
    // The list repeats the order of the enum, not that of the table. With uid and times set the
    // mask is 1 + 8 = 9, which stands for client_unique_identifier and the three Times entries
    // next to the five that need no option.
    ReadRows(DataLine(), response, ClientListFields,
             OptionBits({uid, away, voice, times, groups, info, icon, country, ip, badges}));
}

// Asks for one connected client, so there is one record to read and no mask to pass.
void TQuorinTS3::ClientInfo(std::int64_t clid, TClientInfoResponse& response) {
    const auto reply = Execute(Cmd("clientinfo").Param("clid", clid));
    ReadFields(DataLine(), response, ClientInfoFields);
}

// Reads the answer as one record. A caller who has to see all the clients on the server can use
// ClientList, which reads row by row.
void TQuorinTS3::ClientFind(const std::string& pattern, TClientFindResponse& response) {
    const auto reply = Execute(Cmd("clientfind").Param("pattern", pattern));
    ReadFields(DataLine(), response, ClientFindFields);
}

// The two vectors select the list form below, so this does not call itself. Whatever is changed in
// the list form applies here too.
void TQuorinTS3::ClientEdit(std::int64_t clid, const std::string& key, const std::string& value) {
    ClientEdit(clid, std::vector<std::string>{key}, std::vector<std::string>{value});
}

// The clid is put into the command text first, and the properties are handed over as two separate
// lists. No response parameter exists, as nothing is read back.
void TQuorinTS3::ClientEdit(std::int64_t clid, const std::vector<std::string>& keys,
                            const std::vector<std::string>& values) {
    ExecuteWithParams(Cmd("clientedit").Param("clid", clid).Text(), keys, values);
}

void TQuorinTS3::ClientDBList(std::int64_t start, std::int64_t duration, bool count, TClientDBListResponse& response) {
    const auto reply =
        Execute(Cmd("clientdblist").Param("start", start).Param("duration", duration).Option("count", count));
    // The rows start the fill (they empty the record); the total is read from the line after them.
    ReadRows(DataLine(), response, ClientDBListFields);
    ReadFields(DataLine(), response, ClientDBListCountField);
}

// Takes the database id, not the clid of a connection, so it can also be used for a client who is
// offline.
void TQuorinTS3::ClientDBInfo(std::int64_t cldbid, TClientDBInfoResponse& response) {
    const auto reply = Execute(Cmd("clientdbinfo").Param("cldbid", cldbid));
    ReadFields(DataLine(), response, ClientDBInfoFields);
}

// uid changes what the pattern is compared with, not the form of the answer: the rows hold cldbid
// either way, so no mask goes to ReadRows.
void TQuorinTS3::ClientDBFind(const std::string& pattern, bool uid, TClientDBFindResponse& response) {
    const auto reply = Execute(Cmd("clientdbfind").Param("pattern", pattern).Option("uid", uid));
    ReadRows(DataLine(), response, ClientDBFindFields);
}

// Wraps the pair in one-element lists for the list form, in the same way as ClientEdit.
void TQuorinTS3::ClientDBEdit(std::int64_t cldbid, const std::string& key, const std::string& value) {
    ClientDBEdit(cldbid, std::vector<std::string>{key}, std::vector<std::string>{value});
}

// Differs from ClientEdit in the command and in the id, which names a database entry. The two ids
// are both std::int64_t, so the compiler does not notice when a clid is passed here.
void TQuorinTS3::ClientDBEdit(std::int64_t cldbid, const std::vector<std::string>& keys,
                              const std::vector<std::string>& values) {
    ExecuteWithParams(Cmd("clientdbedit").Param("cldbid", cldbid).Text(), keys, values);
}

// Expects a cldbid as well; a clid would compile but name some other entry.
void TQuorinTS3::ClientDBDelete(std::int64_t cldbid) {
    const auto reply = Execute(Cmd("clientdbdelete").Param("cldbid", cldbid));
}

// Rows are read here, while ClientGetDBIDFromUID below, which also starts from a cluid, reads a
// single record.
void TQuorinTS3::ClientGetIDs(const std::string& cluid, TClientGetIDsResponse& response) {
    const auto reply = Execute(Cmd("clientgetids").Param("cluid", cluid));
    ReadRows(DataLine(), response, ClientGetIDsFields);
}

// Starts from the unique identifier and gets the cldbid that ClientDBInfo, ClientDBEdit and
// ClientDBDelete need.
void TQuorinTS3::ClientGetDBIDFromUID(const std::string& cluid, TClientGetDBIDFromUIDResponse& response) {
    const auto reply = Execute(Cmd("clientgetdbidfromuid").Param("cluid", cluid));
    ReadFields(DataLine(), response, ClientGetDBIDFromUIDFields);
}

void TQuorinTS3::ClientGetNameFromUID(const std::string& cluid, TClientGetNameFromUIDResponse& response) {
    const auto reply = Execute(Cmd("clientgetnamefromuid").Param("cluid", cluid));
    ReadFields(DataLine(), response, ClientGetNameFromUIDFields);
}

// The reverse way in: the same three keys as ClientGetNameFromUID, asked for by number instead of
// by identifier.
void TQuorinTS3::ClientGetNameFromDBID(std::int64_t cldbid, TClientGetNameFromDBIDResponse& response) {
    const auto reply = Execute(Cmd("clientgetnamefromdbid").Param("cldbid", cldbid));
    ReadFields(DataLine(), response, ClientGetNameFromDBIDFields);
}

// Only the login name is sent. The password travels in the answer, so the response is the place
// where the caller gets hold of it.
void TQuorinTS3::ClientSetServerQueryLogin(const std::string& client_login_name,
                                           TClientSetServerQueryLoginResponse& response) {
    const auto reply = Execute(Cmd("clientsetserverquerylogin").Param("client_login_name", client_login_name));
    ReadFields(DataLine(), response, ClientSetServerQueryLoginFields);
}

void TQuorinTS3::ClientUpdate(const std::string& key, const std::string& value) {
    ClientUpdate(std::vector<std::string>{key}, std::vector<std::string>{value});
}

// There is no id to add, since clientupdate concerns the client that sends it, so the bare command
// name stands where the other edits pass the text built by Cmd.
void TQuorinTS3::ClientUpdate(const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    ExecuteWithParams("clientupdate", keys, values);
}

// One command moves all the listed clients to the same channel: cid and cpw are given once, and
// the ids follow as groups. With the ids 4 and 7 there are two groups of one clid each.
void TQuorinTS3::ClientMove(const std::vector<std::int64_t>& clid, std::int64_t cid, const std::string& cpw) {
    const auto reply =
        Execute(Cmd("clientmove").Param("cid", cid).OptionalParam("cpw", cpw).Groups(GroupOf("clid", clid)));
}

// Braces make a list that holds clid as its one element. With parentheses a clid of 5 would give
// five zeros instead of the number 5.
void TQuorinTS3::ClientMove(std::int64_t clid, std::int64_t cid, const std::string& cpw) {
    ClientMove(std::vector<std::int64_t>{clid}, cid, cpw);
}

// The reason applies to every client in the list, so it stands ahead of the groups. reasonid is
// always passed on, while the message is optional.
void TQuorinTS3::ClientKick(const std::vector<std::int64_t>& clid, std::uint8_t reasonid,
                            const std::string& reasonmsg) {
    const auto reply = Execute(Cmd("clientkick")
                                   .Param("reasonid", reasonid)
                                   .OptionalParam("reasonmsg", reasonmsg)
                                   .Groups(GroupOf("clid", clid)));
}

// Braces again, for one element equal to clid and not a list of that length.
void TQuorinTS3::ClientKick(std::int64_t clid, std::uint8_t reasonid, const std::string& reasonmsg) {
    ClientKick(std::vector<std::int64_t>{clid}, reasonid, reasonmsg);
}

// Takes one client per call, and so uses a plain parameter where moving and kicking use groups. To
// poke several clients, call it once for each.
void TQuorinTS3::ClientPoke(std::int64_t clid, const std::string& msg) {
    const auto reply = Execute(Cmd("clientpoke").Param("msg", msg).Param("clid", clid));
}

}  // namespace quorin
