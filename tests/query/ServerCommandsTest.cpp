#include <cstdint>
#include <limits>
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;

// Records every read time-out the client is set to, so the snapshot commands can be checked.
class TTimeoutRecordingClient : public TQuorinTS3 {
public:
    using TQuorinTS3::TQuorinTS3;
    // An override, so the calls that the snapshot commands make inside the base class land here
    // too. The value is still passed on, since the case with a silent server needs the time-out to
    // take effect.
    void SetReadTimeout(std::int32_t milliseconds) override {
        Timeouts.push_back(milliseconds);
        TQuorinTS3::SetReadTimeout(milliseconds);
    }
    std::vector<std::int32_t> Timeouts;
};

using ServerCommands = TClientFixture<TTimeoutRecordingClient>;

// Gives a record's fields as a tuple of references, so that two records can be compared in one
// EXPECT_EQ. A field missing from the tuple is not compared. The references point into the
// argument; a temporary such as Tied(L{}) lives long enough because the comparison ends within the
// same full expression.
auto Tied(const TServerListResponse& r) {
    return std::tie(r.virtualserver_id, r.virtualserver_port, r.virtualserver_status, r.virtualserver_clientsonline,
                    r.virtualserver_queryclientsonline, r.virtualserver_maxclients, r.virtualserver_uptime,
                    r.virtualserver_name, r.virtualserver_autostart, r.virtualserver_machine_id,
                    r.virtualserver_unique_identifier);
}
auto Tied(const TServerTempPasswordListResponse& r) {
    return std::tie(r.nickname, r.uid, r.desc, r.pw_clear, r.start, r.end, r.tcid);
}
auto Tied(const TServerCreateResponse& r) { return std::tie(r.sid, r.virtualserver_port, r.token); }
auto Tied(const TServerRequestConnectionInfoResponse& r) {
    return std::tie(r.connection_filetransfer_bandwidth_sent, r.connection_filetransfer_bandwidth_received,
                    r.connection_filetransfer_bytes_sent_total, r.connection_filetransfer_bytes_received_total,
                    r.connection_packets_sent_total, r.connection_bytes_sent_total, r.connection_packets_received_total,
                    r.connection_bytes_received_total, r.connection_bandwidth_sent_last_second_total,
                    r.connection_bandwidth_sent_last_minute_total, r.connection_bandwidth_received_last_second_total,
                    r.connection_bandwidth_received_last_minute_total, r.connection_connected_time,
                    r.connection_packetloss_total, r.connection_ping);
}

// The expected text is the line without its line end. The records only take the results, and their
// contents are not checked here.
TEST_F(ServerCommands, SendTheirLines) {
    struct Case {
        std::function<void(TQuorinTS3&)> call;
        std::string line;
        // A bare ok line without data is enough for the calls that fill a record as well; every
        // case below uses it.
        Script answer = Ok();
    };
    TServerListResponse list;
    TServerIDGetByPortResponse ids;
    TServerCreateResponse created;
    TServerInfoResponse info;
    TServerInfoWarnKickResponse warnKick;
    TServerInfoStopResponse stop;
    TServerInfoBlockResponse block;
    TServerRequestConnectionInfoResponse connection;
    TServerTempPasswordListResponse passwords;
    std::string snapshot;
    // The four flags of ServerList stand for -uid, -all, -short and -onlyoffline in this order, so
    // false, true, false, true gives "-all -onlyoffline". For a temporary password an empty
    // description is still sent as "desc=", while an empty channel password drops the tcpw key
    // altogether.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.ServerList(false, false, false, false, list); }, "serverlist"},
        {[&](TQuorinTS3& c) { c.ServerList(true, true, true, true, list); },
         "serverlist -uid -all -short -onlyoffline"},
        {[&](TQuorinTS3& c) { c.ServerList(false, true, false, true, list); }, "serverlist -all -onlyoffline"},
        {[&](TQuorinTS3& c) { c.ServerIDGetByPort(9987, ids); }, "serveridgetbyport virtualserver_port=9987"},
        {[](TQuorinTS3& c) { c.ServerDelete(3); }, "serverdelete sid=3"},
        {[&](TQuorinTS3& c) {
             // Keys and values are paired by position and the values escaped: the blank becomes
             // \s, the bar \p and the slash \/. Without this the bar would begin a new record and
             // the blank a new parameter.
             c.ServerCreate({"virtualserver_name", "virtualserver_maxclients"}, {"My Server|1/2", "32"}, created);
         },
         "servercreate virtualserver_name=My\\sServer\\p1\\/2 virtualserver_maxclients=32"},
        {[&](TQuorinTS3& c) {
             // Surplus values are ignored: one key and two values send only the first pair. Too
             // few values raise instead, as the next test shows.
             c.ServerCreate({"virtualserver_name"}, {"a", "ignored"}, created);
         },
         "servercreate virtualserver_name=a"},
        {[](TQuorinTS3& c) { c.ServerStart(3); }, "serverstart sid=3"},
        {[](TQuorinTS3& c) { c.ServerStop(0); }, "serverstop sid=0"},
        {[](TQuorinTS3& c) { c.ServerProcessStop(); }, "serverprocessstop"},
        {[&](TQuorinTS3& c) { c.ServerInfo(info); }, "serverinfo"},
        {[&](TQuorinTS3& c) { c.ServerInfo(warnKick); }, "serverinfo"},
        {[&](TQuorinTS3& c) { c.ServerInfo(stop); }, "serverinfo"},
        {[&](TQuorinTS3& c) { c.ServerInfo(block); }, "serverinfo"},
        {[&](TQuorinTS3& c) { c.ServerRequestConnectionInfo(connection); }, "serverrequestconnectioninfo"},
        {[](TQuorinTS3& c) { c.ServerTempPasswordAdd("pw 1", "for a/b", 3600, 0, ""); },
         "servertemppasswordadd pw=pw\\s1 desc=for\\sa\\/b duration=3600 tcid=0"},
        {[](TQuorinTS3& c) { c.ServerTempPasswordAdd("pw", "", 60, 5, "x|y"); },
         "servertemppasswordadd pw=pw desc= duration=60 tcid=5 tcpw=x\\py"},
        {[](TQuorinTS3& c) { c.ServerTempPasswordDel("p|w"); }, "servertemppassworddel pw=p\\pw"},
        {[&](TQuorinTS3& c) { c.ServerTempPasswordList(passwords); }, "servertemppasswordlist"},
        {[](TQuorinTS3& c) { c.ServerEdit("virtualserver_name", "A B"); }, "serveredit virtualserver_name=A\\sB"},
        {[](TQuorinTS3& c) {
             // The named vector type selects the overload for lists of keys; the call with two
             // plain strings above uses the one for a single key.
             c.ServerEdit(std::vector<std::string>{"a", "b"}, {"1", "x|y", "extra"});
         },
         "serveredit a=1 b=x\\py"},
        {[](TQuorinTS3& c) { c.ServerEdit(std::vector<std::string>{}, {}); }, "serveredit"},
        {[&](TQuorinTS3& c) { c.ServerSnapshotCreate(false, snapshot); }, "serversnapshotcreate"},
        {[](TQuorinTS3& c) { c.ServerSnapshotDeploy("hash=a\\sb data=x|y /z", false); },
         "serversnapshotdeploy hash=a\\sb data=x|y /z"},
        {[](TQuorinTS3& c) { c.ServerSnapshotDeploy("", false); }, "serversnapshotdeploy "},
    };
    // Two forms are easy to break here. ServerEdit without keys sends the bare command with no
    // blank after it, while deploying an empty snapshot keeps the blank. The snapshot text also
    // goes out unescaped, since it is in escaped form already.
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }, c.answer), c.line);
}

TEST_F(ServerCommands, FewerValuesThanKeysAreRefusedBeforeSending) {
    TServerCreateResponse created;
    EXPECT_THROW(client->ServerCreate({"a", "b"}, {"1"}, created), TArgumentError);
    EXPECT_THROW(client->ServerEdit(std::vector<std::string>{"a"}, {}), TArgumentError);
    // The refused calls must leave the connection usable and send nothing, so this command is the
    // only line that the server has seen.
    EXPECT_EQ(Sent([&] { client->ServerProcessStop(); }), "serverprocessstop");
    EXPECT_EQ(server.Lines().size(), 1u);
}

TEST_F(ServerCommands, ServerListFillsOnlyTheArraysItsOptionsAskFor) {
    using L = TServerListResponse;
    TServerListResponse list;
    Sent([&] { client->ServerList(true, false, false, false, list); },
         ReplyLines(
             {"virtualserver_id=1 virtualserver_port=9987 virtualserver_status=online virtualserver_clientsonline=3 "
              "virtualserver_queryclientsonline=1 virtualserver_maxclients=32 virtualserver_uptime=100 "
              "virtualserver_name=Main\\sServer\\p1 virtualserver_autostart=1 virtualserver_machine_id=m1 "
              "virtualserver_unique_identifier=ab\\/c=|"
              "virtualserver_id=2 virtualserver_port=9988 virtualserver_status=offline virtualserver_autostart=2",
              OkLine}));
    const L full{.virtualserver_id = {1, 2},
                 .virtualserver_port = {9987, 9988},
                 .virtualserver_status = {"online", "offline"},
                 .virtualserver_clientsonline = {3, -1},
                 .virtualserver_queryclientsonline = {1, -1},
                 .virtualserver_maxclients = {32, -1},
                 .virtualserver_uptime = {100, -1},
                 .virtualserver_name = {"Main Server|1", ""},
                 .virtualserver_autostart = {true, false},
                 .virtualserver_machine_id = {"m1", ""},
                 .virtualserver_unique_identifier = {"ab/c=", ""}};
    EXPECT_EQ(Tied(list), Tied(full));

    // -short: only id, port and status are read; everything else is empty, also the unique
    // identifiers that -uid asks for.
    EXPECT_EQ(Sent([&] { client->ServerList(true, false, true, false, list); },
                   ReplyLines({"virtualserver_id=5 virtualserver_port=1 virtualserver_status=none virtualserver_name=x "
                               "virtualserver_unique_identifier=y",
                               OkLine})),
              "serverlist -uid -short");
    L afterShort;
    afterShort.virtualserver_id = {5};
    afterShort.virtualserver_port = {1};
    afterShort.virtualserver_status = {"none"};
    EXPECT_EQ(Tied(list), Tied(afterShort));

    // Without -uid the identifiers are empty; the other arrays are read again.
    Sent([&] { client->ServerList(false, false, false, false, list); },
         ReplyLines({"virtualserver_id=7 virtualserver_unique_identifier=ignored", OkLine}));
    L withoutUid{.virtualserver_id = {7},
                 .virtualserver_port = {-1},
                 .virtualserver_status = {""},
                 .virtualserver_clientsonline = {-1},
                 .virtualserver_queryclientsonline = {-1},
                 .virtualserver_maxclients = {-1},
                 .virtualserver_uptime = {-1},
                 .virtualserver_name = {""},
                 .virtualserver_autostart = {false},
                 .virtualserver_machine_id = {""},
                 .virtualserver_unique_identifier = {}};
    EXPECT_EQ(Tied(list), Tied(withoutUid));

    // No virtual servers: every array the options fill becomes empty.
    Sent([&] { client->ServerList(true, false, false, false, list); }, Ok());
    EXPECT_EQ(Tied(list), Tied(L{}));
}

TEST_F(ServerCommands, ListAndSingleRowRecordsAreReadWhole) {
    // The old entry shows that the list is replaced and not appended to.
    TServerIDGetByPortResponse ids{{"stale"}};
    Sent([&] { client->ServerIDGetByPort(9987, ids); }, ReplyLines({"server_id=007", OkLine}));
    EXPECT_EQ(ids.server_id, std::vector<std::string>{"007"});  // kept as text

    TServerTempPasswordListResponse passwords;
    Sent(
        [&] { client->ServerTempPasswordList(passwords); },
        ReplyLines(
            {"nickname=Admin\\sBot uid=u1= desc=for\\sguests pw_clear=se\\pcret start=1700000000 end=1700003600 tcid=4|"
             "nickname=x pw_clear=y",
             OkLine}));
    // The value of uid keeps its own equals sign, so a pair is split at the first one only. The
    // second row has two keys, and its other fields get the absent values, -1 for numbers and
    // empty for texts.
    const TServerTempPasswordListResponse expectedPasswords{.nickname = {"Admin Bot", "x"},
                                                            .uid = {"u1=", ""},
                                                            .desc = {"for guests", ""},
                                                            .pw_clear = {"se|cret", "y"},
                                                            .start = {1700000000, -1},
                                                            .end = {1700003600, -1},
                                                            .tcid = {4, -1}};
    EXPECT_EQ(Tied(passwords), Tied(expectedPasswords));
    // A reply without a data line has no rows, so the entries of the call before must go.
    Sent([&] { client->ServerTempPasswordList(passwords); }, Ok());
    EXPECT_EQ(Tied(passwords), Tied(TServerTempPasswordListResponse{}));

    // The 32-bit fields keep the low 32 bits: 4294977283 is 2^32 + 9987.
    TServerCreateResponse created;
    Sent([&] { client->ServerCreate({}, {}, created); },
         ReplyLines({"sid=2 virtualserver_port=4294977283 token=ab\\/c\\sd", OkLine}));
    // The record is filled by position: sid, port, token. The token also shows the unescaping, as
    // \/ becomes a slash and \s a blank.
    EXPECT_EQ(Tied(created), Tied(TServerCreateResponse{2, 9987, "ab/c d"}));

    TServerRequestConnectionInfoResponse connection;
    Sent(
        [&] { client->ServerRequestConnectionInfo(connection); },
        ReplyLines({"connection_filetransfer_bandwidth_sent=1 connection_filetransfer_bandwidth_received=2 "
                    "connection_filetransfer_bytes_sent_total=3 connection_filetransfer_bytes_received_total=4 "
                    "connection_packets_sent_total=5 connection_bytes_sent_total=6 connection_packets_received_total=7 "
                    "connection_bytes_received_total=8 connection_bandwidth_sent_last_second_total=9 "
                    "connection_bandwidth_sent_last_minute_total=10 connection_bandwidth_received_last_second_total=11 "
                    "connection_bandwidth_received_last_minute_total=12 connection_connected_time=13 "
                    "connection_packetloss_total=0.25 connection_ping=12.5",
                    OkLine}));
    // Each whole number equals its field's position in the record, so a key read into the wrong
    // field shows. 0.25 and 12.5 are exact in binary, which allows comparing for equality.
    EXPECT_EQ(Tied(connection),
              Tied(TServerRequestConnectionInfoResponse{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0.25, 12.5}));
    Sent([&] { client->ServerRequestConnectionInfo(connection); }, ReplyLines({"connection_ping=1", OkLine}));
    // A newly built record stands for the absent values. The fourteen keys missing from the reply
    // must overwrite the numbers of the call before, not keep them.
    TServerRequestConnectionInfoResponse onlyPing;
    onlyPing.connection_ping = 1.0;
    EXPECT_EQ(Tied(connection), Tied(onlyPing));
}

// Calls f(key, a.key, b.key) for every field of a server information record, in field order;
// the anti-flood settings and the temp-delete delay only where the record type has them.
template <class R, class F>
void ForEachInfoField(R& a, R& b, F f) {
// The key is made from the field's own name, so both are spelled once and cannot drift apart. This
// relies on the fields being named exactly like the keys on the wire.
#define F(name) f(#name, a.name, b.name)
    F(virtualserver_unique_identifier);
    F(virtualserver_name);
    F(virtualserver_welcomemessage);
    F(virtualserver_platform);
    F(virtualserver_version);
    F(virtualserver_maxclients);
    F(virtualserver_password);
    F(virtualserver_clientsonline);
    F(virtualserver_channelsonline);
    F(virtualserver_created);
    F(virtualserver_uptime);
    F(virtualserver_codec_encryption_mode);
    F(virtualserver_hostmessage);
    F(virtualserver_hostmessage_mode);
    F(virtualserver_filebase);
    F(virtualserver_default_server_group);
    F(virtualserver_default_channel_group);
    F(virtualserver_flag_password);
    F(virtualserver_default_channel_admin_group);
    F(virtualserver_max_download_total_bandwidth);
    F(virtualserver_max_upload_total_bandwidth);
    F(virtualserver_hostbanner_url);
    F(virtualserver_hostbanner_gfx_url);
    F(virtualserver_hostbanner_gfx_interval);
    F(virtualserver_complain_autoban_count);
    F(virtualserver_complain_autoban_time);
    F(virtualserver_complain_remove_time);
    F(virtualserver_min_clients_in_channel_before_forced_silence);
    F(virtualserver_priority_speaker_dimm_modificator);
    F(virtualserver_id);
    F(virtualserver_antiflood_points_tick_reduce);
    // The check asks whether this record type has the member. If not, the discarded branch is not
    // instantiated, so one list serves all four types. A member that disappears or is misspelled
    // in both places is skipped silently, which is why the number of fields is tested separately.
    if constexpr (requires { a.virtualserver_antiflood_points_needed_warning; })
        F(virtualserver_antiflood_points_needed_warning);
    if constexpr (requires { a.virtualserver_antiflood_points_needed_kick; })
        F(virtualserver_antiflood_points_needed_kick);
    if constexpr (requires { a.virtualserver_antiflood_points_needed_ban; })
        F(virtualserver_antiflood_points_needed_ban);
    if constexpr (requires { a.virtualserver_antiflood_ban_time; }) F(virtualserver_antiflood_ban_time);
    if constexpr (requires { a.virtualserver_antiflood_points_needed_command_stop; })
        F(virtualserver_antiflood_points_needed_command_stop);
    if constexpr (requires { a.virtualserver_antiflood_points_needed_ip_ban; })
        F(virtualserver_antiflood_points_needed_ip_ban);
    if constexpr (requires { a.virtualserver_antiflood_points_needed_command_block; })
        F(virtualserver_antiflood_points_needed_command_block);
    if constexpr (requires { a.virtualserver_antiflood_points_needed_ip_block; })
        F(virtualserver_antiflood_points_needed_ip_block);
    F(virtualserver_client_connections);
    F(virtualserver_query_client_connections);
    F(virtualserver_hostbutton_tooltip);
    F(virtualserver_hostbutton_url);
    F(virtualserver_hostbutton_gfx_url);
    F(virtualserver_queryclientsonline);
    F(virtualserver_download_quota);
    F(virtualserver_upload_quota);
    F(virtualserver_month_bytes_downloaded);
    F(virtualserver_month_bytes_uploaded);
    F(virtualserver_total_bytes_downloaded);
    F(virtualserver_total_bytes_uploaded);
    F(virtualserver_port);
    F(virtualserver_autostart);
    F(virtualserver_machine_id);
    F(virtualserver_needed_identity_security_level);
    F(virtualserver_log_client);
    F(virtualserver_log_query);
    F(virtualserver_log_channel);
    F(virtualserver_log_permissions);
    F(virtualserver_log_server);
    F(virtualserver_log_filetransfer);
    F(virtualserver_min_client_version);
    F(virtualserver_name_phonetic);
    F(virtualserver_icon_id);
    F(virtualserver_reserved_slots);
    F(virtualserver_total_packetloss_speech);
    F(virtualserver_total_packetloss_keepalive);
    F(virtualserver_total_packetloss_control);
    F(virtualserver_total_packetloss_total);
    F(virtualserver_total_ping);
    F(virtualserver_ip);
    F(virtualserver_weblist_enabled);
    F(virtualserver_ask_for_privilegekey);
    F(virtualserver_hostbanner_mode);
    // The one optional field outside the anti-flood settings.
    if constexpr (requires { a.virtualserver_channel_temp_delete_delay_default; })
        F(virtualserver_channel_temp_delete_delay_default);
    F(virtualserver_status);
    F(connection_filetransfer_bandwidth_sent);
    F(connection_filetransfer_bandwidth_received);
    F(connection_filetransfer_bytes_sent_total);
    F(connection_filetransfer_bytes_received_total);
    F(connection_packets_sent_speech);
    F(connection_bytes_sent_speech);
    F(connection_packets_received_speech);
    F(connection_bytes_received_speech);
    F(connection_packets_sent_keepalive);
    F(connection_bytes_sent_keepalive);
    F(connection_packets_received_keepalive);
    F(connection_bytes_received_keepalive);
    F(connection_packets_sent_control);
    F(connection_bytes_sent_control);
    F(connection_packets_received_control);
    F(connection_bytes_received_control);
    F(connection_packets_sent_total);
    F(connection_bytes_sent_total);
    F(connection_packets_received_total);
    F(connection_bytes_received_total);
    F(connection_bandwidth_sent_last_second_total);
    F(connection_bandwidth_sent_last_minute_total);
    F(connection_bandwidth_received_last_second_total);
    F(connection_bandwidth_received_last_minute_total);
#undef F
}

template <class R>
std::size_t InfoFieldCount() {
    // Both records are there only because the list needs two to walk; their values are not looked
    // at.
    R a, b;
    std::size_t count = 0;
    ForEachInfoField(a, b, [&](const char*, auto&, auto&) { ++count; });
    return count;
}

template <class T>
std::string WireText(const TQuorinTS3& client, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return client.Escape(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else {
        return std::to_string(value);
    }
}

// The tests run once for each record type, and the type of the argument selects the ServerInfo
// overload. Members of the fixture need this-> in them, because the base class depends on the type
// parameter.
template <class R>
class ServerInfoCommands : public TClientFixture<TQuorinTS3> {};
using InfoRecords = ::testing::Types<TServerInfoResponse, TServerInfoWarnKickResponse, TServerInfoStopResponse,
                                     TServerInfoBlockResponse>;
TYPED_TEST_SUITE(ServerInfoCommands, InfoRecords);

TYPED_TEST(ServerInfoCommands, HaveTheirFields) {
    // The list has 91 fields that every type must have and 9 optional ones. The full record has
    // all nine, which makes 100; the others have four, two and three of them, which makes 95, 93
    // and 94. A new field has to be added to the list as well as to the record, and the number
    // here raised.
    const std::size_t expected = std::is_same_v<TypeParam, TServerInfoResponse>           ? 100
                                 : std::is_same_v<TypeParam, TServerInfoWarnKickResponse> ? 95
                                 : std::is_same_v<TypeParam, TServerInfoStopResponse>     ? 93
                                                                                          : 94;
    EXPECT_EQ(InfoFieldCount<TypeParam>(), expected);
}

// Every field gets a value of its own, so a key read into the wrong field or not read at all shows.
TYPED_TEST(ServerInfoCommands, ReadEveryFieldOfTheirRecord) {
    TypeParam expected, unused;
    std::int64_t n = 0;
    // The value depends on the field's position n, counted from 1, and on its type. The second
    // record is passed only to satisfy the list.
    ForEachInfoField(expected, unused, [&](const char* key, auto& value, auto&) {
        using T = std::remove_reference_t<decltype(value)>;
        ++n;
        if constexpr (std::is_same_v<T, std::string>) {
            // virtualserver_name is second and gets "virtualserver_name 2|/", whose blank, bar and
            // slash all have to survive escaping and unescaping.
            value = std::string(key) + " " + std::to_string(n) + "|/";
        } else if constexpr (std::is_same_v<T, bool>) {
            // True for every bool, since a key that was not read would give false.
            value = true;
        } else if constexpr (std::is_same_v<T, double>) {
            value = static_cast<double>(n) + 0.5;
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            // Field n gets 2^64 - n, beyond the range of signed 64-bit numbers, so reading it as
            // signed would show. virtualserver_max_download_total_bandwidth is field 20 and gets
            // 18446744073709551596.
            value = std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(n - 1);
        } else {
            // An integer at position 30 would get 1030, which is neither an absent value nor equal
            // to that of another integer field.
            value = 1000 + n;
        }
    });
    std::string line;
    // The reply is built from the very values expected, so the test compares a round trip through
    // the wire form and needs no second table of keys.
    ForEachInfoField(expected, unused, [&](const char* key, const auto& value, auto&) {
        line += (line.empty() ? "" : " ") + std::string(key) + "=" + WireText(*this->client, value);
    });

    TypeParam actual;
    EXPECT_EQ(this->Sent([&] { this->client->ServerInfo(actual); }, ReplyLines({line, OkLine})), "serverinfo");
    ForEachInfoField(expected, actual,
                     [](const char* key, const auto& want, const auto& got) { EXPECT_EQ(got, want) << key; });
}

// A field whose key the reply lacks is overwritten with the reader's absent value.
TYPED_TEST(ServerInfoCommands, FieldsMissingFromTheReplyGetTheAbsentValues) {
    TypeParam record, unused;
    // Every field starts with something other than its absent value, so one that the call leaves
    // alone is found.
    ForEachInfoField(record, unused, [](const char*, auto& value, auto&) {
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
            value = "old";
        } else if constexpr (std::is_same_v<T, bool>) {
            value = true;
        } else {
            value = 7;
        }
    });
    // Only two of these four keys give a value. The first number is 2^64 - 1, the largest that the
    // field can hold. 12x is not a number as a whole and 2 does not count as true, so the quota
    // and the autostart flag must come out as if their keys were missing.
    this->Sent(
        [&] { this->client->ServerInfo(record); },
        ReplyLines({"virtualserver_max_download_total_bandwidth=18446744073709551615 virtualserver_upload_quota=12x "
                    "virtualserver_autostart=2 virtualserver_name=N",
                    OkLine}));
    // A newly built record already holds the absent values, so only the two readable keys are set.
    TypeParam expected;
    expected.virtualserver_max_download_total_bandwidth = std::numeric_limits<std::uint64_t>::max();
    expected.virtualserver_name = "N";
    ForEachInfoField(expected, record,
                     [](const char* key, const auto& want, const auto& got) { EXPECT_EQ(got, want) << key; });
}

TEST_F(ServerCommands, SnapshotCreateHandsBackTheDataLineAsItCame) {
    // The bar and the escapes must come back untouched: splitting or unescaping the line would
    // change what the deploy command sends afterwards.
    const std::string data = "hash=a\\/b|data=x\\sy\\pz";
    std::string snapshot;
    Sent([&] { client->ServerSnapshotCreate(false, snapshot); }, ReplyLines({data, OkLine}));
    EXPECT_EQ(snapshot, data);
    EXPECT_EQ(Sent([&] { client->ServerSnapshotDeploy(snapshot, false); }), "serversnapshotdeploy " + data);
}

// The long time-out is set only when asked for, and the default comes back on every way out.
TEST_F(ServerCommands, SnapshotCommandsRestoreTheDefaultTimeout) {
    // Short enough for the silent case to run into it quickly, and different from the default of
    // 5000 so that the two can be told apart in the recorded list.
    client->LongTimeout = 300;
    const std::string errorLine = "error id=1024 msg=invalid\\sserverID";
    struct Case {
        std::function<void(TQuorinTS3&)> call;
        Script answer;
        std::vector<std::int32_t> timeouts;
        std::string raises;
    };
    std::string snapshot;
    // The recorded list shows every setting in order. 5000 appears even where the long time-out
    // was not asked for, since the default is set on the way out regardless. The silent case has
    // to stay last: its reply remains owed, and the client would drop the next case's reply in its
    // place.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.ServerSnapshotCreate(false, snapshot); }, ReplyLines({"s", OkLine}), {5000}, ""},
        {[&](TQuorinTS3& c) { c.ServerSnapshotCreate(true, snapshot); }, ReplyLines({"s", OkLine}), {300, 5000}, ""},
        {[](TQuorinTS3& c) { c.ServerSnapshotDeploy("s", true); }, Reply(Line(errorLine)), {300, 5000}, "TTS3Error"},
        {[](TQuorinTS3& c) { c.ServerSnapshotDeploy("s", false); }, Reply(Line(errorLine)), {5000}, "TTS3Error"},
        {[&](TQuorinTS3& c) { c.ServerSnapshotCreate(true, snapshot); }, sim::Silence(), {300, 5000}, "TTimeoutError"},
    };
    for (const auto& c : cases) {
        // Drops what earlier cases and the set-up have recorded, so the list holds this call's
        // settings only.
        client->Timeouts.clear();
        std::string raised;
        Sent(
            [&] {
                // Caught inside the call, so that the time-outs can still be compared after an
                // error. Another type of exception is not caught here and fails the test.
                try {
                    c.call(*client);
                } catch (const TTS3Error&) {
                    raised = "TTS3Error";
                } catch (const TTimeoutError&) {
                    raised = "TTimeoutError";
                }
            },
            c.answer);
        EXPECT_EQ(raised, c.raises);
        EXPECT_EQ(client->Timeouts, c.timeouts) << c.raises;
    }
}

// An error reply raises before the record is touched; ServerCreate is checked like the others.
TEST_F(ServerCommands, ErrorRepliesRaiseBeforeTheRecordIsTouched) {
    // An error line with an id other than 0 and no data line before it.
    const auto refused = [] { return Reply(Line("error id=1025 msg=server\\sis\\srunning")); };
    TServerListResponse list;
    // A successful reply without data would empty these arrays, so they keep their entries only if
    // the error is raised before anything is cleared.
    list.virtualserver_id = {9};
    list.virtualserver_name = {"kept"};
    EXPECT_THROW(Sent([&] { client->ServerList(false, false, false, false, list); }, refused()), TTS3Error);
    EXPECT_EQ(list.virtualserver_id, std::vector<std::int64_t>{9});
    EXPECT_EQ(list.virtualserver_name, std::vector<std::string>{"kept"});

    // All three fields are set beforehand, as a reply read in spite of the error would overwrite
    // them with absent values.
    TServerCreateResponse created{4, 5, "kept"};
    EXPECT_THROW(Sent([&] { client->ServerCreate({"virtualserver_name"}, {"x"}, created); }, refused()), TTS3Error);
    EXPECT_EQ(Tied(created), Tied(TServerCreateResponse{4, 5, "kept"}));

    TServerInfoResponse info;
    // Reading the record from this reply would leave the name empty, since the key is missing from
    // it.
    info.virtualserver_name = "kept";
    EXPECT_THROW(Sent([&] { client->ServerInfo(info); }, refused()), TTS3Error);
    EXPECT_EQ(info.virtualserver_name, "kept");

    // The caller's string must not be replaced by an empty line or by the error line.
    std::string snapshot = "kept";
    EXPECT_THROW(Sent([&] { client->ServerSnapshotCreate(false, snapshot); }, refused()), TTS3Error);
    EXPECT_EQ(snapshot, "kept");
}

}  // namespace
}  // namespace quorin
