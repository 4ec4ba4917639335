#include <array>
#include <concepts>
#include <map>
#include <set>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using ClientCommands = TClientFixture<TQuorinTS3>;
using Ids = std::vector<std::int64_t>;
using Texts = std::vector<std::string>;

// One field per check, so that a failure names the field; several to a line to keep the lists short.
// clang-format off
#define SAME(field) EXPECT_EQ(actual.field, expected.field) << #field

// The thirty arrays are compared one by one with non-fatal checks, so one run reports each field
// that differs. The macro relies on the parameter names actual and expected in each overload. A
// field added to a record has to be listed in its overload too, or a difference in it goes unseen.
void ExpectSame(const TClientListResponse& actual, const TClientListResponse& expected) {
    SAME(clid); SAME(cid); SAME(client_database_id); SAME(client_nickname); SAME(client_type);
    SAME(client_away); SAME(client_away_message);
    SAME(client_flag_talking); SAME(client_input_muted); SAME(client_output_muted); SAME(client_input_hardware);
    SAME(client_output_hardware); SAME(client_talk_power); SAME(client_is_talker); SAME(client_is_priority_speaker);
    SAME(client_is_recording); SAME(client_is_channel_commander);
    SAME(client_unique_identifier);
    SAME(client_servergroups); SAME(client_channel_group_id); SAME(client_channel_group_inherited_channel_id);
    SAME(client_version); SAME(client_platform);
    SAME(client_idle_time); SAME(client_created); SAME(client_lastconnected);
    SAME(client_icon_id); SAME(client_country); SAME(connection_client_ip); SAME(overwolf);
}

// Naming the record type, instead of using a template, lets callers pass a braced list as
// expected; the first argument selects the overload.
void ExpectSame(const TClientInfoResponse& actual, const TClientInfoResponse& expected) {
    SAME(cid); SAME(client_idle_time); SAME(client_unique_identifier); SAME(client_nickname); SAME(client_version);
    SAME(client_platform); SAME(client_input_muted); SAME(client_output_muted); SAME(client_outputonly_muted);
    SAME(client_input_hardware); SAME(client_output_hardware); SAME(client_default_channel); SAME(client_meta_data);
    SAME(client_is_recording); SAME(client_version_sign); SAME(client_security_hash); SAME(client_login_name);
    SAME(client_database_id); SAME(client_channel_group_id); SAME(client_servergroups); SAME(client_created);
    SAME(client_lastconnected); SAME(client_totalconnections); SAME(client_away); SAME(client_away_message);
    SAME(client_type); SAME(client_flag_avatar); SAME(client_talk_power); SAME(client_talk_request);
    SAME(client_talk_request_msg); SAME(client_description); SAME(client_is_talker);
    SAME(client_month_bytes_uploaded); SAME(client_month_bytes_downloaded); SAME(client_total_bytes_uploaded);
    SAME(client_total_bytes_downloaded); SAME(client_is_priority_speaker); SAME(client_unread_messages);
    SAME(client_nickname_phonetic); SAME(client_needed_serverquery_view_power); SAME(client_default_token);
    SAME(client_icon_id); SAME(client_is_channel_commander); SAME(client_country);
    SAME(client_channel_group_inherited_channel_id); SAME(overwolf); SAME(client_base64HashClientUID);
    SAME(connection_filetransfer_bandwidth_sent); SAME(connection_filetransfer_bandwidth_received);
    SAME(connection_packets_sent_total); SAME(connection_bytes_sent_total); SAME(connection_packets_received_total);
    SAME(connection_bytes_received_total); SAME(connection_bandwidth_sent_last_second_total);
    SAME(connection_bandwidth_sent_last_minute_total); SAME(connection_bandwidth_received_last_second_total);
    SAME(connection_bandwidth_received_last_minute_total); SAME(connection_connected_time);
    SAME(connection_client_ip);
}

void ExpectSame(const TClientFindResponse& actual, const TClientFindResponse& expected) {
    SAME(clid); SAME(client_nickname);
}

void ExpectSame(const TClientDBListResponse& actual, const TClientDBListResponse& expected) {
    SAME(count); SAME(cldbid); SAME(client_unique_identifier); SAME(client_nickname); SAME(client_created);
    SAME(client_lastconnected); SAME(client_totalconnections); SAME(client_description); SAME(client_lastip);
}

void ExpectSame(const TClientDBInfoResponse& actual, const TClientDBInfoResponse& expected) {
    SAME(client_unique_identifier); SAME(client_nickname); SAME(client_database_id); SAME(client_created);
    SAME(client_lastconnected); SAME(client_totalconnections); SAME(client_description);
    SAME(client_month_bytes_uploaded); SAME(client_month_bytes_downloaded); SAME(client_total_bytes_uploaded);
    SAME(client_total_bytes_downloaded); SAME(client_icon_id); SAME(client_base64HashClientUID); SAME(client_lastip);
}

void ExpectSame(const TClientDBFindResponse& actual, const TClientDBFindResponse& expected) { SAME(cldbid); }

void ExpectSame(const TClientGetIDsResponse& actual, const TClientGetIDsResponse& expected) {
    SAME(cluid); SAME(cldbid); SAME(name); SAME(clid);
}

void ExpectSame(const TClientGetDBIDFromUIDResponse& actual, const TClientGetDBIDFromUIDResponse& expected) {
    SAME(cluid); SAME(cldbid);
}

// Two record types with the same three fields share one body. R is deduced from actual alone when
// expected is a braced list, and the constraint keeps the template from taking part for other
// record types, which have overloads of their own.
template <class R>
    requires std::same_as<R, TClientGetNameFromUIDResponse> || std::same_as<R, TClientGetNameFromDBIDResponse>
void ExpectSame(const R& actual, const R& expected) {
    SAME(cluid); SAME(cldbid); SAME(name);
}

void ExpectSame(const TClientSetServerQueryLoginResponse& actual, const TClientSetServerQueryLoginResponse& expected) {
    SAME(client_login_password);
}

#undef SAME
// clang-format on

// A record of defaults with what `set` changes in it.
template <class R, class Set>
R Record(Set set) {
    // Relies on the default values the record type gives its own fields; set overrides some of
    // them. An expected record built in this way states that every field not named holds its
    // default, which is also what an absent key reads as in the clientinfo test.
    R record;
    set(record);
    return record;
}

// The sizes of the thirty arrays, by field name.
std::map<std::string, std::size_t> Sizes(const TClientListResponse& r) {
    // The names are plain strings that the option test looks up in its sets, so a misspelt or
    // missing entry weakens or breaks that test without a compile error. For client_servergroups
    // the size is the number of rows, not of group ids.
    return {
        {"clid", r.clid.size()},
        {"cid", r.cid.size()},
        {"client_database_id", r.client_database_id.size()},
        {"client_nickname", r.client_nickname.size()},
        {"client_type", r.client_type.size()},
        {"client_away", r.client_away.size()},
        {"client_away_message", r.client_away_message.size()},
        {"client_flag_talking", r.client_flag_talking.size()},
        {"client_input_muted", r.client_input_muted.size()},
        {"client_output_muted", r.client_output_muted.size()},
        {"client_input_hardware", r.client_input_hardware.size()},
        {"client_output_hardware", r.client_output_hardware.size()},
        {"client_talk_power", r.client_talk_power.size()},
        {"client_is_talker", r.client_is_talker.size()},
        {"client_is_priority_speaker", r.client_is_priority_speaker.size()},
        {"client_is_recording", r.client_is_recording.size()},
        {"client_is_channel_commander", r.client_is_channel_commander.size()},
        {"client_unique_identifier", r.client_unique_identifier.size()},
        {"client_servergroups", r.client_servergroups.size()},
        {"client_channel_group_id", r.client_channel_group_id.size()},
        {"client_channel_group_inherited_channel_id", r.client_channel_group_inherited_channel_id.size()},
        {"client_version", r.client_version.size()},
        {"client_platform", r.client_platform.size()},
        {"client_idle_time", r.client_idle_time.size()},
        {"client_created", r.client_created.size()},
        {"client_lastconnected", r.client_lastconnected.size()},
        {"client_icon_id", r.client_icon_id.size()},
        {"client_country", r.client_country.size()},
        {"connection_client_ip", r.connection_client_ip.size()},
        {"overwolf", r.overwolf.size()},
    };
}

using ListFlags = std::array<bool, 10>;  // uid away voice times groups info icon country ip badges

// Spreads the array over ten adjacent bool parameters, where a swapped pair would compile
// silently, so the order must follow the signature of ClientList.
void List(TQuorinTS3& client, const ListFlags& f, TClientListResponse& response) {
    client.ClientList(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], response);
}

constexpr ListFlags AllOptions = {true, true, true, true, true, true, true, true, true, true};
constexpr ListFlags NoOptions = {};

// Rows as a server writes them for "clientlist" with every option: the query client itself (empty
// values as bare keys), a voice client with an escaped non-ASCII nickname and an Overwolf badge, and
// a row lacking most keys.
const std::string QueryClientRow =
    "clid=1 cid=1 client_database_id=1 client_nickname=serveradmin client_type=1 client_away=0 client_away_message "
    "client_flag_talking=0 client_input_muted=0 client_output_muted=0 client_input_hardware=0 "
    "client_output_hardware=0 client_talk_power=0 client_is_talker=0 client_is_priority_speaker=0 "
    "client_is_recording=0 client_is_channel_commander=0 client_unique_identifier=serveradmin "
    "client_servergroups=2 client_channel_group_id=8 client_channel_group_inherited_channel_id=1 "
    "client_version=ServerQuery client_platform=ServerQuery client_idle_time=0 client_created=0 "
    "client_lastconnected=0 client_icon_id=0 client_country connection_client_ip=127.0.0.1 client_badges";
// Exercises the decoding: Jörg\s\p\sMüller reads as Jörg | Müller and brb\s\/\slunch as brb /
// lunch, while the = that ends the unique identifier and those inside client_badges belong to the
// value, since a key ends at the first =. The server groups are one comma-separated value. The
// option test also uses this row alone, as its one-row starting state.
const std::string VoiceClientRow =
    "clid=5 cid=7 client_database_id=18 client_nickname=Jörg\\s\\p\\sMüller client_type=0 client_away=1 "
    "client_away_message=brb\\s\\/\\slunch client_flag_talking=1 client_input_muted=0 client_output_muted=1 "
    "client_input_hardware=1 client_output_hardware=1 client_talk_power=75 client_is_talker=1 "
    "client_is_priority_speaker=0 client_is_recording=1 client_is_channel_commander=1 "
    "client_unique_identifier=DZhdQU58qyooEK4Fr8Ly738hEmc= client_servergroups=6,8,11 client_channel_group_id=5 "
    "client_channel_group_inherited_channel_id=7 client_version=3.6.2\\s[Build:\\s1695203293] "
    "client_platform=Windows client_idle_time=4211 client_created=1577836800 client_lastconnected=1718003600 "
    "client_icon_id=-726675142 client_country=DE connection_client_ip=198.51.100.15 "
    "client_badges=Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c";
// The doubled escapes are C++ on top of the query escapes: the source text \\\\o\\/ is \\o\/ on
// the wire and \o/ once decoded. The type of 2, the three-letter country and the bare
// client_away_message each meet a rule of their own in ThreeRowsRecord.
const std::string SparseRow =
    "clid=9 cid=7 client_database_id=20 client_nickname=Σοφία\\s\\\\o\\/ client_type=2 client_away_message "
    "client_unique_identifier=x+\\/Yp0aVnTg3Wc4SsGnS0E5b8Ek= client_country=ΑΒΓ client_badges=overwolf=0";
// A bar separates rows; one inside a value is sent as \p, so joining with a plain bar is
// unambiguous. Objects like these at namespace scope are initialised in the order of their
// definitions, so this has to stay below the three rows.
const std::string ThreeRows = QueryClientRow + "|" + VoiceClientRow + "|" + SparseRow;

// Element i of every array belongs to row i of ThreeRows, and each array has three elements even
// where the sparse row lacks the key. An absent flag reads false, an absent number -1, an absent
// text empty and absent server groups an empty list.
TClientListResponse ThreeRowsRecord() {
    TClientListResponse r;
    r.clid = {1, 5, 9};
    r.cid = {1, 7, 7};
    r.client_database_id = {1, 18, 20};
    r.client_nickname = {"serveradmin", "Jörg | Müller", "Σοφία \\o/"};
    // Only 1 counts as true: the sparse row's client_type=2 gives false, as 0 does.
    r.client_type = {true, false, false};
    r.client_away = {false, true, false};
    r.client_away_message = {"", "brb / lunch", ""};
    r.client_flag_talking = {false, true, false};
    r.client_input_muted = {false, false, false};
    r.client_output_muted = {false, true, false};
    r.client_input_hardware = {false, true, false};
    r.client_output_hardware = {false, true, false};
    r.client_talk_power = {0, 75, -1};
    r.client_is_talker = {false, true, false};
    r.client_is_priority_speaker = {false, false, false};
    r.client_is_recording = {false, true, false};
    r.client_is_channel_commander = {false, true, false};
    r.client_unique_identifier = {"serveradmin", "DZhdQU58qyooEK4Fr8Ly738hEmc=", "x+/Yp0aVnTg3Wc4SsGnS0E5b8Ek="};
    // Nested lists: 6,8,11 makes three ids within the second row, and the third row still holds
    // its place with an empty list.
    r.client_servergroups = {{2}, {6, 8, 11}, {}};
    r.client_channel_group_id = {8, 5, -1};
    r.client_channel_group_inherited_channel_id = {1, 7, -1};
    r.client_version = {"ServerQuery", "3.6.2 [Build: 1695203293]", ""};
    r.client_platform = {"ServerQuery", "Windows", ""};
    r.client_idle_time = {0, 4211, -1};
    r.client_created = {0, 1577836800, -1};
    r.client_lastconnected = {0, 1718003600, -1};
    r.client_icon_id = {0, -726675142, -1};
    // Cut to two characters, not two bytes: each Greek letter takes two bytes in UTF-8, so ΑΒ is
    // four bytes of the six sent.
    r.client_country = {"", "DE", "ΑΒ"};
    r.connection_client_ip = {"127.0.0.1", "198.51.100.15", ""};
    r.overwolf = {false, true, false};
    return r;
}

TEST_F(ClientCommands, SendTheirLines) {
    struct Case {
        std::function<void(TQuorinTS3&)> call;
        std::string line;
    };
    TClientListResponse list;
    TClientInfoResponse info;
    TClientFindResponse find;
    TClientDBListResponse dbList;
    TClientDBInfoResponse dbInfo;
    TClientDBFindResponse dbFind;
    TClientGetIDsResponse ids;
    TClientGetDBIDFromUIDResponse dbid;
    TClientGetNameFromUIDResponse nameFromUid;
    TClientGetNameFromDBIDResponse nameFromDbid;
    TClientSetServerQueryLoginResponse login;
    // Switches without a value come last, after the key=value pairs, and a switch whose flag is
    // false is left out. An empty reasonmsg or cpw drops its key, but clientpoke keeps msg= with
    // nothing after it. Values are escaped, including a slash in a unique identifier, while % in a
    // search pattern goes out unchanged.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { List(c, NoOptions, list); }, "clientlist"},
        {[&](TQuorinTS3& c) { c.ClientList(true, false, false, false, true, false, false, false, false, false, list); },
         "clientlist -uid -groups"},
        {[&](TQuorinTS3& c) { List(c, AllOptions, list); },
         "clientlist -uid -away -voice -times -groups -info -icon -country -ip -badges"},
        {[&](TQuorinTS3& c) { c.ClientInfo(5, info); }, "clientinfo clid=5"},
        {[&](TQuorinTS3& c) { c.ClientFind("Jörg | M", find); }, "clientfind pattern=Jörg\\s\\p\\sM"},
        {[](TQuorinTS3& c) { c.ClientEdit(5, "client_description", "Guild officer"); },
         "clientedit clid=5 client_description=Guild\\sofficer"},
        {[](TQuorinTS3& c) {
             // Keys and values are paired by position, each pair going out in the order given.
             // Naming the vector type selects the overload that takes lists; a bare pair of string
             // literals in braces could also be read as the iterator range of one std::string.
             c.ClientEdit(5, Texts{"client_is_talker", "client_description"}, Texts{"1", "a/b"});
         },
         "clientedit clid=5 client_is_talker=1 client_description=a\\/b"},
        {[&](TQuorinTS3& c) { c.ClientDBList(0, 100, true, dbList); }, "clientdblist start=0 duration=100 -count"},
        {[&](TQuorinTS3& c) { c.ClientDBList(25, 5, false, dbList); }, "clientdblist start=25 duration=5"},
        {[&](TQuorinTS3& c) { c.ClientDBInfo(18, dbInfo); }, "clientdbinfo cldbid=18"},
        {[&](TQuorinTS3& c) { c.ClientDBFind("%örg", false, dbFind); }, "clientdbfind pattern=%örg"},
        {[&](TQuorinTS3& c) { c.ClientDBFind("DZhdQU58qyooEK4Fr8Ly738hEmc=", true, dbFind); },
         "clientdbfind pattern=DZhdQU58qyooEK4Fr8Ly738hEmc= -uid"},
        {[](TQuorinTS3& c) { c.ClientDBEdit(18, "client_description", "x y"); },
         "clientdbedit cldbid=18 client_description=x\\sy"},
        {[](TQuorinTS3& c) {
             // More values than keys is accepted: the third value has no key and is dropped,
             // giving a=1 b=2. The opposite imbalance raises, as the next test shows.
             c.ClientDBEdit(18, Texts{"a", "b"}, Texts{"1", "2", "unused"});
         },
         "clientdbedit cldbid=18 a=1 b=2"},
        {[](TQuorinTS3& c) { c.ClientDBDelete(18); }, "clientdbdelete cldbid=18"},
        {[&](TQuorinTS3& c) { c.ClientGetIDs("x+/Yp0aVnTg3Wc4SsGnS0E5b8Ek=", ids); },
         "clientgetids cluid=x+\\/Yp0aVnTg3Wc4SsGnS0E5b8Ek="},
        {[&](TQuorinTS3& c) { c.ClientGetDBIDFromUID("DZhdQU58qyooEK4Fr8Ly738hEmc=", dbid); },
         "clientgetdbidfromuid cluid=DZhdQU58qyooEK4Fr8Ly738hEmc="},
        {[&](TQuorinTS3& c) { c.ClientGetNameFromUID("DZhdQU58qyooEK4Fr8Ly738hEmc=", nameFromUid); },
         "clientgetnamefromuid cluid=DZhdQU58qyooEK4Fr8Ly738hEmc="},
        {[&](TQuorinTS3& c) { c.ClientGetNameFromDBID(18, nameFromDbid); }, "clientgetnamefromdbid cldbid=18"},
        {[&](TQuorinTS3& c) { c.ClientSetServerQueryLogin("tandrel bot", login); },
         "clientsetserverquerylogin client_login_name=tandrel\\sbot"},
        {[](TQuorinTS3& c) { c.ClientUpdate("client_nickname", "Tandrel Bot"); },
         "clientupdate client_nickname=Tandrel\\sBot"},
        {[](TQuorinTS3& c) {
             // Values are escaped in this form as well, Σ|1 becoming Σ\p1, and the Σ itself is
             // sent as it is. With two empty lists the bare command goes out.
             c.ClientUpdate(Texts{"client_nickname", "client_away"}, Texts{"Σ|1", "1"});
         },
         "clientupdate client_nickname=Σ\\p1 client_away=1"},
        {[](TQuorinTS3& c) { c.ClientUpdate(Texts{}, Texts{}); }, "clientupdate"},
        {[](TQuorinTS3& c) {
             // Ids form a bar-separated list at the end of the line, after the parameters that
             // apply to them all. With no ids the line still goes out and keeps the blank after
             // cid=5, which one of the expected strings below spells out.
             c.ClientMove(Ids{1, 2}, 5, "");
         },
         "clientmove cid=5 clid=1|clid=2"},
        {[](TQuorinTS3& c) {
             // A password is placed between cid and the ids; its own bar becomes \p, so it can't
             // be taken for the separator between clid=1 and clid=2.
             c.ClientMove(Ids{1, 2}, 5, "let me|in");
         },
         "clientmove cid=5 cpw=let\\sme\\pin clid=1|clid=2"},
        {[](TQuorinTS3& c) { c.ClientMove(Ids{}, 5, ""); }, "clientmove cid=5 "},
        {[](TQuorinTS3& c) { c.ClientMove(std::int64_t{3}, 0, ""); }, "clientmove cid=0 clid=3"},
        {[](TQuorinTS3& c) { c.ClientKick(std::int64_t{7}, 5, ""); }, "clientkick reasonid=5 clid=7"},
        {[](TQuorinTS3& c) {
             // The reason id is a std::uint8_t in the list form, yet 200 is sent as digits, not as
             // a character.
             c.ClientKick(Ids{7, 8}, 200, "go away");
         },
         "clientkick reasonid=200 reasonmsg=go\\saway clid=7|clid=8"},
        {[](TQuorinTS3& c) { c.ClientPoke(7, "hi"); }, "clientpoke msg=hi clid=7"},
        {[](TQuorinTS3& c) { c.ClientPoke(7, ""); }, "clientpoke msg= clid=7"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

TEST_F(ClientCommands, EditsWithFewerValuesThanKeysSendNothing) {
    const std::vector<std::function<void(TQuorinTS3&)>> calls = {
        [](TQuorinTS3& c) {
            c.ClientEdit(5, Texts{"a", "b"}, Texts{"1"});
        },
        [](TQuorinTS3& c) { c.ClientDBEdit(18, Texts{"a"}, Texts{}); },
        [](TQuorinTS3& c) {
            c.ClientUpdate(Texts{"a", "b"}, Texts{"1"});
        },
    };
    // The lengths are compared before any line is written, so a refused call leaves the connection
    // usable, with no reply outstanding.
    for (const auto& call : calls) EXPECT_THROW(call(*client), TArgumentError);
    // A valid command afterwards makes the count below meaningful: the server has one line in
    // total only if the three refused calls sent none.
    EXPECT_EQ(Sent([&] { client->ClientDBDelete(1); }), "clientdbdelete cldbid=1");
    EXPECT_EQ(server.Lines().size(), 1u);
}

// Records what reaches the general forms, to show the single forms go through the virtual call.
class TOverridingClient : public TQuorinTS3 {
public:
    using TQuorinTS3::TQuorinTS3;
    std::vector<std::string> calls;
    // Nothing is passed on to the base class, so no line is sent. Reading with at(0) means an
    // empty list would raise std::out_of_range instead of being read past its end.
    void ClientEdit(std::int64_t clid, const std::vector<std::string>& keys,
                    const std::vector<std::string>& values) override {
        calls.push_back("edit " + std::to_string(clid) + " " + keys.at(0) + "=" + values.at(0));
    }
    void ClientDBEdit(std::int64_t cldbid, const std::vector<std::string>& keys,
                      const std::vector<std::string>& values) override {
        calls.push_back("dbedit " + std::to_string(cldbid) + " " + keys.at(0) + "=" + values.at(0));
    }
    void ClientUpdate(const std::vector<std::string>& keys, const std::vector<std::string>& values) override {
        calls.push_back("update " + keys.at(0) + "=" + values.at(0));
    }
    // Writes the first id, a slash and the number of ids, so 3/1 stands for a list holding just
    // the 3.
    void ClientMove(const std::vector<std::int64_t>& clid, std::int64_t cid, const std::string& cpw) override {
        calls.push_back("move " + std::to_string(clid.at(0)) + "/" + std::to_string(clid.size()) + " " +
                        std::to_string(cid) + " " + cpw);
    }
    // std::to_string receives the std::uint8_t as an int, so a reason of 5 is recorded as the
    // digit 5.
    void ClientKick(const std::vector<std::int64_t>& clid, std::uint8_t reasonid,
                    const std::string& reasonmsg) override {
        calls.push_back("kick " + std::to_string(clid.at(0)) + "/" + std::to_string(clid.size()) + " " +
                        std::to_string(reasonid) + " " + reasonmsg);
    }
    using TQuorinTS3::ClientDBEdit;
    using TQuorinTS3::ClientEdit;
    using TQuorinTS3::ClientKick;
    using TQuorinTS3::ClientMove;
    using TQuorinTS3::ClientUpdate;
};

TEST(ClientCommandOverloads, SingleFormsReachTheOverriddenGeneralForm) {
    // Declared ahead of the client, so it is destroyed after it and outlasts the connection.
    sim::ScriptedServer server;
    server.SetDefault(Ok());  // a line that goes out anyway is answered, so the check below fails at once
    TOverridingClient client("127.0.0.1", server.Port(), false);
    // Calls go through the base class, so only virtual dispatch from inside its single forms can
    // lead to the overrides. If a single form built and sent its own line, its entry would be
    // missing from calls.
    TQuorinTS3& base = client;
    base.ClientEdit(5, "client_description", "d");
    base.ClientDBEdit(18, "client_description", "e");
    base.ClientUpdate("client_nickname", "n");
    base.ClientMove(std::int64_t{3}, 7, "pw");
    base.ClientKick(std::int64_t{4}, 5, "bye");
    // Each single key, value or id arrives wrapped in a list of one: the move of 3 to 7 is
    // recorded as 3/1 7 pw.
    EXPECT_EQ(client.calls, (Texts{"edit 5 client_description=d", "dbedit 18 client_description=e",
                                   "update client_nickname=n", "move 3/1 7 pw", "kick 4/1 5 bye"}));
    EXPECT_TRUE(server.Lines().empty());
}

TEST_F(ClientCommands, ClientListReadsEveryArrayWithEveryOption) {
    TClientListResponse list;
    Sent([&] { List(*client, AllOptions, list); }, ReplyLines({ThreeRows, OkLine}));
    ExpectSame(list, ThreeRowsRecord());
}

TEST_F(ClientCommands, ClientListWithoutOptionsEmptiesTheArraysOfOptionsNotAskedFor) {
    TClientListResponse list = ThreeRowsRecord();
    Sent([&] { List(*client, NoOptions, list); },
         ReplyLines({"clid=12 cid=3 client_database_id=40 client_nickname=Ана client_type=0", OkLine}));
    TClientListResponse expected;
    expected.clid = {12};
    expected.cid = {3};
    expected.client_database_id = {40};
    expected.client_nickname = {"Ана"};
    expected.client_type = {false};
    ExpectSame(list, expected);

    // A reply without a data line leaves every array empty.
    list = ThreeRowsRecord();
    Sent([&] { List(*client, NoOptions, list); }, Ok());
    ExpectSame(list, TClientListResponse{});
    Sent([&] { List(*client, AllOptions, list); }, Ok());
    for (const auto& [name, size] : Sizes(list)) EXPECT_EQ(size, 0u) << name;
}

TEST_F(ClientCommands, EachClientListOptionFillsItsOwnArrays) {
    struct Case {
        std::size_t flag;
        std::string word;
        std::set<std::string> arrays;
    };
    const std::vector<Case> cases = {
        {0, "uid", {"client_unique_identifier"}},
        {1, "away", {"client_away", "client_away_message"}},
        {2,
         "voice",
         {"client_flag_talking", "client_input_muted", "client_output_muted", "client_input_hardware",
          "client_output_hardware", "client_talk_power", "client_is_talker", "client_is_priority_speaker",
          "client_is_recording", "client_is_channel_commander"}},
        {3, "times", {"client_idle_time", "client_created", "client_lastconnected"}},
        {4, "groups", {"client_servergroups", "client_channel_group_id", "client_channel_group_inherited_channel_id"}},
        {5, "info", {"client_version", "client_platform"}},
        {6, "icon", {"client_icon_id"}},
        {7, "country", {"client_country"}},
        {8, "ip", {"connection_client_ip"}},
        {9, "badges", {"overwolf"}},
    };
    const std::set<std::string> always = {"clid", "cid", "client_database_id", "client_nickname", "client_type"};
    for (const auto& c : cases) {
        TClientListResponse list;
        Sent([&] { List(*client, AllOptions, list); }, ReplyLines({VoiceClientRow, OkLine}));
        ListFlags flags{};
        flags[c.flag] = true;
        // Every key is in the rows, so an array filled under the wrong option shows in its size.
        EXPECT_EQ(Sent([&] { List(*client, flags, list); }, ReplyLines({ThreeRows, OkLine})), "clientlist -" + c.word);
        for (const auto& [name, size] : Sizes(list))
            EXPECT_EQ(size, always.contains(name) || c.arrays.contains(name) ? 3u : 0u) << c.word << ": " << name;
    }
}

TEST_F(ClientCommands, ClientListReadsServerGroupsCountriesAndBadges) {
    struct Case {
        std::string pair;  // as the row carries it
        Ids groups;
        std::string country;
        // True when the first overwolf entry in client_badges, in any letter case, has exactly the
        // value 1. So 1x and 2 give false, noverwolf isn't a match, and overwolf=0 followed by
        // overwolf=1 stays false because the first entry decides.
        bool overwolf;
    };
    // Server group ids cover the full signed 32-bit range, may carry a plus sign, and may end in a
    // comma, so "6," reads as {6}. A missing key and a bare key both give an empty list. The
    // country is cut after two characters, ÄÖÜ to ÄÖ although each letter is two bytes, and a
    // shorter one stays as it is.
    const std::vector<Case> cases = {
        {"client_servergroups=6,8 client_country=DE client_badges=overwolf=1", {6, 8}, "DE", true},
        {"client_servergroups client_country client_badges", {}, "", false},
        {"client_type=0", {}, "", false},
        {"client_servergroups=2147483647,-2147483648 client_country=DEU client_badges=overwolf=0",
         {2147483647, -2147483648},
         "DE",
         false},
        {"client_servergroups=6, client_country=ÄÖÜ "
         "client_badges=Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c",
         {6},
         "ÄÖ",
         true},
        {"client_servergroups=+7 client_country=D client_badges=badges=1d7c6e5c:OVERWOLF=1", {7}, "D", true},
        {"client_badges=overwolf=1x", {}, "", false},
        {"client_badges=overwolf=2:badges=", {}, "", false},
        {"client_badges=noverwolf=1", {}, "", false},
        {"client_badges=overwolf", {}, "", false},
        // A blank separates entries as ":" does (escaped as \s in the row).
        {"client_badges=overwolf=1\\sbadges=x", {}, "", true},
        {"client_badges=badges=x\\sOverWolf=1:badges=y", {}, "", true},
        {"client_badges=overwolf=0\\soverwolf=1", {}, "", false},
        {"client_badges=overwolf=1\\s", {}, "", true},
    };
    std::string rows;
    TClientListResponse expected;
    for (const auto& c : cases) {
        // Cases become rows of a single reply, with a bar before each but the first. The clid=1 in
        // front gives every row a leading pair, whatever the case leaves out.
        rows += (rows.empty() ? "" : "|") + std::string("clid=1 ") + c.pair;
        expected.client_servergroups.push_back(c.groups);
        expected.client_country.push_back(c.country);
        expected.overwolf.push_back(c.overwolf);
    }
    TClientListResponse list;
    // The three true arguments ask for groups, country and badges; only the arrays checked below
    // matter here.
    Sent([&] { client->ClientList(false, false, false, false, true, false, false, true, false, true, list); },
         ReplyLines({rows, OkLine}));
    EXPECT_EQ(list.client_servergroups, expected.client_servergroups);
    EXPECT_EQ(list.client_country, expected.client_country);
    EXPECT_EQ(list.overwolf, expected.overwolf);
}

TEST_F(ClientCommands, BadServerGroupIdRaisesAndKeepsWhatWasFilledBefore) {
    for (const std::string bad : {"6,x", "6,,8", "2147483648", "-2147483649", "6.0"}) {
        TClientListResponse list;
        list.client_away_message = {"old"};
        server.Expect(ReplyLines(
            {"clid=1 cid=1 client_database_id=3 client_nickname=a client_type=0 client_unique_identifier=u1= "
             "client_servergroups=6,8 client_channel_group_id=5 client_channel_group_inherited_channel_id=1|"
             "clid=2 cid=4 client_database_id=7 client_nickname=b client_type=0 client_unique_identifier=u2= "
             "client_servergroups=" +
                 bad +
                 " client_channel_group_id=5 client_channel_group_inherited_channel_id=4|"
                 "clid=3 cid=1 client_database_id=9 client_nickname=c client_type=0 client_unique_identifier=u3= "
                 "client_servergroups=9 client_channel_group_id=5 client_channel_group_inherited_channel_id=1",
             OkLine}));
        EXPECT_THROW(client->ClientList(true, false, false, false, true, false, false, false, false, false, list),
                     TConvertError)
            << bad;
        // The fill emptied the record first: the column the options do not ask for is gone too.
        TClientListResponse expected;
        expected.clid = {1, 2, 0};
        expected.cid = {1, 4, 0};
        expected.client_database_id = {3, 7, 0};
        expected.client_nickname = {"a", "b", ""};
        expected.client_type = {false, false, false};
        expected.client_unique_identifier = {"u1=", "u2=", ""};
        expected.client_servergroups = {{6, 8}, {}, {}};
        expected.client_channel_group_id = {5, 0, 0};
        expected.client_channel_group_inherited_channel_id = {1, 0, 0};
        ExpectSame(list, expected);
    }

    auto filled = [](TClientInfoResponse& r) {
        r.client_nickname = "old";
        r.client_servergroups = {1};
        r.client_created = 5;
        r.connection_client_ip = "old";
    };
    TClientInfoResponse info = Record<TClientInfoResponse>(filled);
    server.Expect(
        ReplyLines({"cid=3 client_database_id=18 client_channel_group_id=5 client_servergroups=6,99999999999 "
                    "client_created=1577836800 connection_client_ip=198.51.100.15",
                    OkLine}));
    EXPECT_THROW(client->ClientInfo(5, info), TConvertError);
    ExpectSame(info, Record<TClientInfoResponse>([&](TClientInfoResponse& r) {
                   filled(r);
                   r.client_nickname = "";  // read as absent before the failing field
                   r.cid = 3;
                   r.client_database_id = 18;
                   r.client_channel_group_id = 5;
               }));
}

TEST_F(ClientCommands, ClientInfoReadsEveryField) {
    TClientInfoResponse info;
    // The keys client_myteamspeak_id, client_integrations and client_signed_badges have no
    // counterpart in the compared fields and are passed over without an error. Bare keys such as
    // client_description give an empty text.
    Sent(
        [&] { client->ClientInfo(5, info); },
        ReplyLines(
            {"cid=7 client_idle_time=11656 client_unique_identifier=DZhdQU58qyooEK4Fr8Ly738hEmc= "
             "client_nickname=Jörg\\s\\p\\sMüller client_version=3.6.2\\s[Build:\\s1695203293] client_platform=Windows "
             "client_input_muted=0 client_output_muted=1 client_outputonly_muted=1 client_input_hardware=1 "
             "client_output_hardware=1 client_default_channel client_meta_data client_is_recording=1 "
             "client_version_sign=Ugqd6U2Hv2YzGb\\/VZwd1e8NYdLa3jfjhD1zAwSgeA2gIUHt9SaQ== client_security_hash "
             "client_login_name client_database_id=18 client_channel_group_id=5 client_servergroups=6,8 "
             "client_created=1577836800 client_lastconnected=1718003600 client_totalconnections=57 client_away=1 "
             "client_away_message=brb client_type=0 client_flag_avatar=4f3d7b7a1c0e client_talk_power=75 "
             "client_talk_request=1 client_talk_request_msg=may\\sI? client_description client_is_talker=1 "
             "client_month_bytes_uploaded=10 client_month_bytes_downloaded=20 client_total_bytes_uploaded=30 "
             "client_total_bytes_downloaded=40 client_is_priority_speaker=1 client_unread_messages=2 "
             "client_nickname_phonetic=jörk client_needed_serverquery_view_power=75 client_default_token "
             "client_icon_id=-726675142 client_is_channel_commander=1 client_country=DE "
             "client_channel_group_inherited_channel_id=7 "
             "client_badges=Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c client_myteamspeak_id "
             "client_integrations client_signed_badges "
             "client_base64HashClientUID=mcpmoajhbcbdkmjckldpkbjejnkjjhmlfdhibpei "
             "connection_filetransfer_bandwidth_sent=1 connection_filetransfer_bandwidth_received=2 "
             "connection_packets_sent_total=1443 connection_bytes_sent_total=131466 "
             "connection_packets_received_total=1349 connection_bytes_received_total=106512 "
             "connection_bandwidth_sent_last_second_total=81 connection_bandwidth_sent_last_minute_total=92 "
             "connection_bandwidth_received_last_second_total=83 connection_bandwidth_received_last_minute_total=88 "
             "connection_connected_time=1183427 connection_client_ip=198.51.100.15",
             OkLine}));
    // Designated initialisers have to follow the order in which the fields are declared, so a
    // reordered record needs this list reordered. A bare client_default_channel reads as -1, like
    // an absent number, and the Overwolf=1 entry of client_badges sets overwolf.
    ExpectSame(info, {.cid = 7,
                      .client_idle_time = 11656,
                      .client_unique_identifier = "DZhdQU58qyooEK4Fr8Ly738hEmc=",
                      .client_nickname = "Jörg | Müller",
                      .client_version = "3.6.2 [Build: 1695203293]",
                      .client_platform = "Windows",
                      .client_input_muted = false,
                      .client_output_muted = true,
                      .client_outputonly_muted = true,
                      .client_input_hardware = true,
                      .client_output_hardware = true,
                      .client_default_channel = -1,
                      .client_meta_data = "",
                      .client_is_recording = true,
                      .client_version_sign = "Ugqd6U2Hv2YzGb/VZwd1e8NYdLa3jfjhD1zAwSgeA2gIUHt9SaQ==",
                      .client_security_hash = "",
                      .client_login_name = "",
                      .client_database_id = 18,
                      .client_channel_group_id = 5,
                      .client_servergroups = {6, 8},
                      .client_created = 1577836800,
                      .client_lastconnected = 1718003600,
                      .client_totalconnections = 57,
                      .client_away = true,
                      .client_away_message = "brb",
                      .client_type = false,
                      .client_flag_avatar = "4f3d7b7a1c0e",
                      .client_talk_power = 75,
                      .client_talk_request = true,
                      .client_talk_request_msg = "may I?",
                      .client_description = "",
                      .client_is_talker = true,
                      .client_month_bytes_uploaded = 10,
                      .client_month_bytes_downloaded = 20,
                      .client_total_bytes_uploaded = 30,
                      .client_total_bytes_downloaded = 40,
                      .client_is_priority_speaker = true,
                      .client_unread_messages = 2,
                      .client_nickname_phonetic = "jörk",
                      .client_needed_serverquery_view_power = 75,
                      .client_default_token = "",
                      .client_icon_id = -726675142,
                      .client_is_channel_commander = true,
                      .client_country = "DE",
                      .client_channel_group_inherited_channel_id = 7,
                      .overwolf = true,
                      .client_base64HashClientUID = "mcpmoajhbcbdkmjckldpkbjejnkjjhmlfdhibpei",
                      .connection_filetransfer_bandwidth_sent = 1,
                      .connection_filetransfer_bandwidth_received = 2,
                      .connection_packets_sent_total = 1443,
                      .connection_bytes_sent_total = 131466,
                      .connection_packets_received_total = 1349,
                      .connection_bytes_received_total = 106512,
                      .connection_bandwidth_sent_last_second_total = 81,
                      .connection_bandwidth_sent_last_minute_total = 92,
                      .connection_bandwidth_received_last_second_total = 83,
                      .connection_bandwidth_received_last_minute_total = 88,
                      .connection_connected_time = 1183427,
                      .connection_client_ip = "198.51.100.15"});

    // A sparse reply: absent keys give the defaults, the short texts are cut, odd flags read false.
    Sent([&] { client->ClientInfo(5, info); },
         ReplyLines({"client_nickname=Ζωή client_away=2 client_type=1 client_country=DEU "
                     "client_base64HashClientUID=mcpmoajhbcbdkmjckldpkbjejnkjjhmlfdhibpeiabcd client_badges=overwolf=0",
                     OkLine}));
    // The record still holds the full reply from above, so matching plain defaults shows that
    // absent keys overwrite old values. A client_away of 2 reads false, DEU is cut to DE, and the
    // 44 characters of client_base64HashClientUID are cut to 40.
    ExpectSame(info, Record<TClientInfoResponse>([](TClientInfoResponse& r) {
                   r.client_nickname = "Ζωή";
                   r.client_type = true;
                   r.client_country = "DE";
                   r.client_base64HashClientUID = "mcpmoajhbcbdkmjckldpkbjejnkjjhmlfdhibpei";
               }));
}

TEST_F(ClientCommands, ClientDBListReadsTheCountAndTheRows) {
    const std::string rows =
        "cldbid=1 client_unique_identifier=serveradmin client_nickname=ServerAdmin client_created=1577836800 "
        "client_lastconnected=1718000000 client_totalconnections=3 client_description client_lastip|"
        "cldbid=18 client_unique_identifier=DZhdQU58qyooEK4Fr8Ly738hEmc= client_nickname=Jörg\\s\\p\\sMüller "
        "client_created=1577836800 client_lastconnected=1718003600 client_totalconnections=57 "
        "client_description=Guild\\sofficer client_lastip=198.51.100.15";
    // count is -1 because the rows carry no such key, even though the call asks for the count.
    // Each array has an element per row, with a bare client_description giving an empty text.
    const TClientDBListResponse rowsRecord{
        .count = -1,
        .cldbid = {1, 18},
        .client_unique_identifier = {"serveradmin", "DZhdQU58qyooEK4Fr8Ly738hEmc="},
        .client_nickname = {"ServerAdmin", "Jörg | Müller"},
        .client_created = {1577836800, 1577836800},
        .client_lastconnected = {1718000000, 1718003600},
        .client_totalconnections = {3, 57},
        .client_description = {"", "Guild officer"},
        .client_lastip = {"", "198.51.100.15"},
    };
    // Takes the record by value, so rowsRecord itself keeps its -1 for the case without a count.
    auto withCount = [](TClientDBListResponse record, std::int64_t count) {
        record.count = count;
        return record;
    };
    struct Case {
        std::string dataLine;
        TClientDBListResponse expected;
    };
    // The count shares the data line with the first row. In the second case count=37 stands ahead
    // of that row's own pairs, and it must neither add a row nor hide the first cldbid.
    const std::vector<Case> cases = {
        {rows, rowsRecord},
        {"count=37 " + rows, withCount(rowsRecord, 37)},
        // A count after the last pair of the only row ends the line.
        {"cldbid=3 count=2",
         {.count = 2,
          .cldbid = {3},
          .client_unique_identifier = {""},
          .client_nickname = {""},
          .client_created = {-1},
          .client_lastconnected = {-1},
          .client_totalconnections = {-1},
          .client_description = {""},
          .client_lastip = {""}}},
    };
    for (const auto& c : cases) {
        TClientDBListResponse dbList;
        Sent([&] { client->ClientDBList(0, 100, true, dbList); }, ReplyLines({c.dataLine, OkLine}));
        ExpectSame(dbList, c.expected);
    }
}

TEST_F(ClientCommands, LookupsReadTheirRecords) {
    TClientFindResponse find;
    Sent([&] { client->ClientFind("rg", find); }, ReplyLines({"clid=5 client_nickname=Jörg\\s\\p\\sMüller", OkLine}));
    ExpectSame(find, {.clid = 5, .client_nickname = "Jörg | Müller"});
    // Several matches: each key at its first place in the data line, so the nickname ending the
    // first row runs on into the second.
    Sent([&] { client->ClientFind("a", find); },
         ReplyLines({"clid=3 client_nickname=Anna|clid=9 client_nickname=Ana", OkLine}));
    ExpectSame(find, {.clid = 3, .client_nickname = "Anna|clid=9"});

    TClientDBInfoResponse dbInfo;
    Sent([&] { client->ClientDBInfo(18, dbInfo); },
         ReplyLines({"client_unique_identifier=DZhdQU58qyooEK4Fr8Ly738hEmc= client_nickname=Jörg\\s\\p\\sMüller "
                     "client_database_id=18 client_created=1577836800 client_lastconnected=1718003600 "
                     "client_totalconnections=57 client_flag_avatar client_description "
                     "client_month_bytes_uploaded=0 client_month_bytes_downloaded=12 client_total_bytes_uploaded=1024 "
                     "client_total_bytes_downloaded=2048 "
                     "client_base64HashClientUID=mcpmoajhbcbdkmjckldpkbjejnkjjhmlfdhibpeiabcd "
                     "client_lastip=198.51.100.15",
                     OkLine}));
    ExpectSame(dbInfo, {.client_unique_identifier = "DZhdQU58qyooEK4Fr8Ly738hEmc=",
                        .client_nickname = "Jörg | Müller",
                        .client_database_id = 18,
                        .client_created = 1577836800,
                        .client_lastconnected = 1718003600,
                        .client_totalconnections = 57,
                        .client_description = "",
                        .client_month_bytes_uploaded = 0,
                        .client_month_bytes_downloaded = 12,
                        .client_total_bytes_uploaded = 1024,
                        .client_total_bytes_downloaded = 2048,
                        .client_icon_id = -1,
                        .client_base64HashClientUID = "mcpmoajhbcbdkmjckldpkbjejnkjjhmlfdhibpeiabcd",  // not cut here
                        .client_lastip = "198.51.100.15"});

    TClientDBFindResponse dbFind;
    Sent([&] { client->ClientDBFind("%a%", false, dbFind); }, ReplyLines({"cldbid=18|cldbid=20|cldbid", OkLine}));
    ExpectSame(dbFind, {.cldbid = {18, 20, -1}});

    TClientGetIDsResponse ids;
    Sent([&] { client->ClientGetIDs("DZhdQU58qyooEK4Fr8Ly738hEmc=", ids); },
         ReplyLines({"cluid=DZhdQU58qyooEK4Fr8Ly738hEmc= cldbid=18 name=Jörg\\s\\p\\sMüller|"
                     "cluid=DZhdQU58qyooEK4Fr8Ly738hEmc= clid=6 name=Jörg",
                     OkLine}));
    ExpectSame(ids, {.cluid = {"DZhdQU58qyooEK4Fr8Ly738hEmc=", "DZhdQU58qyooEK4Fr8Ly738hEmc="},
                     .cldbid = {18, -1},
                     .name = {"Jörg | Müller", "Jörg"},
                     .clid = {-1, 6}});

    TClientGetDBIDFromUIDResponse dbid;
    Sent([&] { client->ClientGetDBIDFromUID("DZhdQU58qyooEK4Fr8Ly738hEmc=", dbid); },
         ReplyLines({"cluid=DZhdQU58qyooEK4Fr8Ly738hEmc= cldbid=18", OkLine}));
    ExpectSame(dbid, {.cluid = "DZhdQU58qyooEK4Fr8Ly738hEmc=", .cldbid = 18});

    const std::string nameLine = "cluid=DZhdQU58qyooEK4Fr8Ly738hEmc= cldbid=18 name=Jörg\\s\\p\\sMüller";
    TClientGetNameFromUIDResponse fromUid;
    Sent([&] { client->ClientGetNameFromUID("DZhdQU58qyooEK4Fr8Ly738hEmc=", fromUid); },
         ReplyLines({nameLine, OkLine}));
    ExpectSame(fromUid, {.cluid = "DZhdQU58qyooEK4Fr8Ly738hEmc=", .cldbid = 18, .name = "Jörg | Müller"});
    TClientGetNameFromDBIDResponse fromDbid;
    Sent([&] { client->ClientGetNameFromDBID(18, fromDbid); }, ReplyLines({nameLine, OkLine}));
    ExpectSame(fromDbid, {.cluid = "DZhdQU58qyooEK4Fr8Ly738hEmc=", .cldbid = 18, .name = "Jörg | Müller"});

    TClientSetServerQueryLoginResponse login;
    Sent([&] { client->ClientSetServerQueryLogin("tandrel", login); },
         ReplyLines({"client_login_password=+r\\/TQqvR", OkLine}));
    ExpectSame(login, {.client_login_password = "+r/TQqvR"});
}

TEST_F(ClientCommands, ErrorRepliesRaiseBeforeTheRecordIsTouched) {
    // Calls the method on a filled record and shows the record unchanged after the error.
    auto refused = [&](auto record, auto call) {
        const auto before = record;
        server.Expect(
            ReplyLines({"clid=1 cid=2 cldbid=3 count=4 client_nickname=x cluid=y= name=z "
                        "client_login_password=p",
                        "error id=512 msg=invalid\\sclientID"}));
        EXPECT_THROW(call(record), TTS3Error);
        ExpectSame(record, before);
    };
    TClientListResponse list = ThreeRowsRecord();
    refused(list, [&](auto& r) { List(*client, AllOptions, r); });
    refused(Record<TClientInfoResponse>([](auto& r) { r.client_nickname = "old"; }),
            [&](auto& r) { client->ClientInfo(1, r); });
    refused(TClientFindResponse{.clid = 9, .client_nickname = "old"}, [&](auto& r) { client->ClientFind("x", r); });
    refused(Record<TClientDBListResponse>([](auto& r) {
                r.count = 9;
                r.client_nickname = {"old"};
            }),
            [&](auto& r) { client->ClientDBList(0, 10, true, r); });
    refused(Record<TClientDBInfoResponse>([](auto& r) { r.client_nickname = "old"; }),
            [&](auto& r) { client->ClientDBInfo(1, r); });
    refused(TClientDBFindResponse{.cldbid = {9}}, [&](auto& r) { client->ClientDBFind("x", false, r); });
    refused(TClientGetIDsResponse{.cluid = {"old="}, .cldbid = {9}, .name = {"old"}, .clid = {4}},
            [&](auto& r) { client->ClientGetIDs("y=", r); });
    refused(TClientGetDBIDFromUIDResponse{.cluid = "old=", .cldbid = 9},
            [&](auto& r) { client->ClientGetDBIDFromUID("y=", r); });
    refused(TClientGetNameFromUIDResponse{.cluid = "old=", .cldbid = 9, .name = "old"},
            [&](auto& r) { client->ClientGetNameFromUID("y=", r); });
    refused(TClientGetNameFromDBIDResponse{.cluid = "old=", .cldbid = 9, .name = "old"},
            [&](auto& r) { client->ClientGetNameFromDBID(3, r); });
    refused(TClientSetServerQueryLoginResponse{.client_login_password = "old"},
            [&](auto& r) { client->ClientSetServerQueryLogin("x", r); });
}

TEST_F(ClientCommands, AcceptedEmptyResultEmptiesTheLists) {
    // Only an error line, with no data ahead of it; the same script is queued three times below.
    const Script empty = Reply(Line("error id=1281 msg=database\\sempty\\sresult\\sset"));
    TClientDBFindResponse dbFind{.cldbid = {9}};
    server.Expect(empty);
    // While IgnoreEmptyResult has not been set, the empty result counts as an error and the record
    // keeps its 9.
    EXPECT_THROW(client->ClientDBFind("nobody", false, dbFind), TTS3Error);
    ExpectSame(dbFind, {.cldbid = {9}});

    // From here on the same error reply is taken as success with no rows, for both later calls on
    // this client.
    client->IgnoreEmptyResult = true;
    server.Expect(empty);
    client->ClientDBFind("nobody", false, dbFind);
    // Empty braces stand for a default record: the accepted call must have emptied the list, where
    // the refused one left it alone.
    ExpectSame(dbFind, {});
    auto dbList = Record<TClientDBListResponse>([](auto& r) {
        r.count = 9;
        r.cldbid = {9};
        r.client_lastip = {"old"};
    });
    server.Expect(empty);
    client->ClientDBList(500, 10, true, dbList);
    // The single count goes back to its default along with the arrays.
    ExpectSame(dbList, {});
}

}  // namespace
}  // namespace quorin
