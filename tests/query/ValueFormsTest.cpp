/*
 * Checks that the client calls which return a value or take an options struct behave like the
 * positional forms that fill a response passed by reference. A TFormCase pairs two such calls with
 * one scripted reply. Case builds it, and its compare function runs both calls through the
 * fixture's Sent, then holds the sent lines and the Tie tuples of the two results against each
 * other. OptionCases generates the pairs for the three list commands, and a hand-written table
 * covers other commands. Because two forms could agree on something wrong, some tests compare with
 * literal command lines instead. The last test overrides the filling forms and shows that the
 * returning ones go through them.
 */
#include <array>
#include <cstdint>
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace value_forms_test {

using namespace quorin::testing;

// Every field, so that whole records compare and print.
auto Tie(const TClientListResponse& r) {
    // std::tie copies nothing: the tuple holds const references into r, so the record has to
    // outlive the tuple. Comparing two tuples goes field by field with each field's own
    // operator==. The field order here is free, since both sides of a comparison come from the
    // same overload.
    return std::tie(r.clid, r.cid, r.client_database_id, r.client_nickname, r.client_type, r.client_away,
                    r.client_away_message, r.client_flag_talking, r.client_input_muted, r.client_output_muted,
                    r.client_input_hardware, r.client_output_hardware, r.client_talk_power, r.client_is_talker,
                    r.client_is_priority_speaker, r.client_is_recording, r.client_is_channel_commander,
                    r.client_unique_identifier, r.client_servergroups, r.client_channel_group_id,
                    r.client_channel_group_inherited_channel_id, r.client_version, r.client_platform,
                    r.client_idle_time, r.client_created, r.client_lastconnected, r.client_icon_id, r.client_country,
                    r.connection_client_ip, r.overwolf);
}
// The Tie overloads have to stand above the Case template. Its calls to Tie are looked up from the
// point where the template is defined, and for a std::int64_t or a std::string no later lookup by
// argument type would reach this namespace.
auto Tie(const TChannelListResponse& r) {
    return std::tie(r.cid, r.pid, r.channel_order, r.channel_name, r.channel_topic, r.channel_flag_default,
                    r.channel_flag_password, r.channel_flag_permanent, r.channel_flag_semi_permanent, r.channel_codec,
                    r.channel_codec_quality, r.channel_needed_talk_power, r.channel_icon_id, r.seconds_empty,
                    r.total_clients_family, r.channel_maxclients, r.channel_maxfamilyclients, r.total_clients,
                    r.channel_needed_subscribe_power);
}
auto Tie(const TServerListResponse& r) {
    return std::tie(r.virtualserver_id, r.virtualserver_port, r.virtualserver_status, r.virtualserver_clientsonline,
                    r.virtualserver_queryclientsonline, r.virtualserver_maxclients, r.virtualserver_uptime,
                    r.virtualserver_name, r.virtualserver_autostart, r.virtualserver_machine_id,
                    r.virtualserver_unique_identifier);
}
auto Tie(const TVersionResponse& r) { return std::tie(r.version, r.build, r.platform); }
auto Tie(const TWhoAmIResponse& r) {
    return std::tie(r.virtualserver_status, r.virtualserver_unique_identifier, r.virtualserver_port, r.virtualserver_id,
                    r.client_id, r.client_channel_id, r.client_nickname, r.client_database_id, r.client_login_name,
                    r.client_unique_identifier, r.client_origin_server_id);
}
// Only the fields listed count in a comparison. Nothing makes the compiler ask for a new member of
// the response here, so a field added to the struct has to be added to this list by hand, or two
// results that differ in it would still compare equal.
auto Tie(const TServerInfoResponse& r) {
    return std::tie(
        r.virtualserver_unique_identifier, r.virtualserver_name, r.virtualserver_welcomemessage,
        r.virtualserver_platform, r.virtualserver_version, r.virtualserver_maxclients, r.virtualserver_password,
        r.virtualserver_clientsonline, r.virtualserver_channelsonline, r.virtualserver_created, r.virtualserver_uptime,
        r.virtualserver_codec_encryption_mode, r.virtualserver_hostmessage, r.virtualserver_hostmessage_mode,
        r.virtualserver_filebase, r.virtualserver_default_server_group, r.virtualserver_default_channel_group,
        r.virtualserver_flag_password, r.virtualserver_default_channel_admin_group,
        r.virtualserver_max_download_total_bandwidth, r.virtualserver_max_upload_total_bandwidth,
        r.virtualserver_hostbanner_url, r.virtualserver_hostbanner_gfx_url, r.virtualserver_hostbanner_gfx_interval,
        r.virtualserver_complain_autoban_count, r.virtualserver_complain_autoban_time,
        r.virtualserver_complain_remove_time, r.virtualserver_min_clients_in_channel_before_forced_silence,
        r.virtualserver_priority_speaker_dimm_modificator, r.virtualserver_id,
        r.virtualserver_antiflood_points_tick_reduce, r.virtualserver_antiflood_points_needed_warning,
        r.virtualserver_antiflood_points_needed_kick, r.virtualserver_antiflood_points_needed_ban,
        r.virtualserver_antiflood_ban_time, r.virtualserver_antiflood_points_needed_command_stop,
        r.virtualserver_antiflood_points_needed_ip_ban, r.virtualserver_antiflood_points_needed_command_block,
        r.virtualserver_antiflood_points_needed_ip_block, r.virtualserver_client_connections,
        r.virtualserver_query_client_connections, r.virtualserver_hostbutton_tooltip, r.virtualserver_hostbutton_url,
        r.virtualserver_hostbutton_gfx_url, r.virtualserver_queryclientsonline, r.virtualserver_download_quota,
        r.virtualserver_upload_quota, r.virtualserver_month_bytes_downloaded, r.virtualserver_month_bytes_uploaded,
        r.virtualserver_total_bytes_downloaded, r.virtualserver_total_bytes_uploaded, r.virtualserver_port,
        r.virtualserver_autostart, r.virtualserver_machine_id, r.virtualserver_needed_identity_security_level,
        r.virtualserver_log_client, r.virtualserver_log_query, r.virtualserver_log_channel,
        r.virtualserver_log_permissions, r.virtualserver_log_server, r.virtualserver_log_filetransfer,
        r.virtualserver_min_client_version, r.virtualserver_name_phonetic, r.virtualserver_icon_id,
        r.virtualserver_reserved_slots, r.virtualserver_total_packetloss_speech,
        r.virtualserver_total_packetloss_keepalive, r.virtualserver_total_packetloss_control,
        r.virtualserver_total_packetloss_total, r.virtualserver_total_ping, r.virtualserver_ip,
        r.virtualserver_weblist_enabled, r.virtualserver_ask_for_privilegekey, r.virtualserver_hostbanner_mode,
        r.virtualserver_channel_temp_delete_delay_default, r.virtualserver_status,
        r.connection_filetransfer_bandwidth_sent, r.connection_filetransfer_bandwidth_received,
        r.connection_filetransfer_bytes_sent_total, r.connection_filetransfer_bytes_received_total,
        r.connection_packets_sent_speech, r.connection_bytes_sent_speech, r.connection_packets_received_speech,
        r.connection_bytes_received_speech, r.connection_packets_sent_keepalive, r.connection_bytes_sent_keepalive,
        r.connection_packets_received_keepalive, r.connection_bytes_received_keepalive,
        r.connection_packets_sent_control, r.connection_bytes_sent_control, r.connection_packets_received_control,
        r.connection_bytes_received_control, r.connection_packets_sent_total, r.connection_bytes_sent_total,
        r.connection_packets_received_total, r.connection_bytes_received_total,
        r.connection_bandwidth_sent_last_second_total, r.connection_bandwidth_sent_last_minute_total,
        r.connection_bandwidth_received_last_second_total, r.connection_bandwidth_received_last_minute_total);
}
auto Tie(const TChannelInfoResponse& r) {
    return std::tie(r.pid, r.channel_name, r.channel_topic, r.channel_description, r.channel_password, r.channel_codec,
                    r.channel_codec_quality, r.channel_maxclients, r.channel_maxfamilyclients, r.channel_order,
                    r.channel_flag_permanent, r.channel_flag_semi_permanent, r.channel_flag_default,
                    r.channel_flag_password, r.channel_codec_latency_factor, r.channel_codec_is_unencrypted,
                    r.channel_security_salt, r.channel_delete_delay, r.channel_flag_maxclients_unlimited,
                    r.channel_flag_maxfamilyclients_unlimited, r.channel_flag_maxfamilyclients_inherited,
                    r.channel_filepath, r.channel_needed_talk_power, r.channel_forced_silence, r.channel_name_phonetic,
                    r.channel_icon_id, r.channel_flag_private, r.seconds_empty);
}
auto Tie(const TClientDBListResponse& r) {
    return std::tie(r.count, r.cldbid, r.client_unique_identifier, r.client_nickname, r.client_created,
                    r.client_lastconnected, r.client_totalconnections, r.client_description, r.client_lastip);
}
auto Tie(const TChannelGroupClientListResponse& r) { return std::tie(r.cid, r.cldbid, r.cgid); }
auto Tie(const TPermOverviewResponse& r) { return std::tie(r.t, r.id1, r.id2, r.p, r.v, r.n, r.s); }
auto Tie(const TLogView301Response& r) { return std::tie(r.last_pos, r.file_size, r.l); }
auto Tie(const TFtInitUploadResponse& r) {
    return std::tie(r.clientftfid, r.serverftfid, r.ftkey, r.port, r.ip, r.seekpos);
}
// A one-element tuple rather than the bare token, so that Case can treat this record like those
// with many fields.
auto Tie(const TPrivilegeKeyAddResponse& r) { return std::tie(r.token); }
auto Tie(const TGenericPermListResponse& r) {
    return std::tie(r.permid, r.permsid, r.permvalue, r.permnegated, r.permskip);
}
auto Tie(const TServerCreateResponse& r) { return std::tie(r.sid, r.virtualserver_port, r.token); }
auto Tie(const TPermFindResponse& r) { return std::tie(r.t, r.id1, r.id2, r.p); }
auto Tie(const TFtGetFileInfoResponse& r) { return std::tie(r.cid, r.name, r.size, r.datetime); }
auto Tie(const TBanClientResponse& r) { return std::tie(r.banid1, r.banid2); }
// A plain id or text gets a Tie too, which lets Case take std::int64_t and std::string as its
// result type without a special branch. The parameter is a reference because the tuple keeps
// pointing at the caller's variable; taken by value, it would dangle on return.
auto Tie(const std::int64_t& id) { return std::tie(id); }
auto Tie(const std::string& text) { return std::tie(text); }

// The data lines and an ok line, written at once.
Script Answer(const std::vector<std::string>& data) {
    // Each entry becomes one line of its own, in the order given, and the ok line has to come last
    // because it ends the reply. For {"banid=5", "banid=6"} the client gets two data lines and
    // then the ok line.
    std::string bytes;
    for (const auto& line : data) bytes += Line(line);
    return Reply(bytes + Line(OkLine));
}

// One new form beside the form it stands for, both run against the same reply.
struct TFormCase {
    // Names the case in the failure trace and has no part in the comparison.
    std::string name;
    std::vector<std::string> data;  // the reply's lines before its error line
    // Runs both forms through `send` (which answers each line sent with the reply) and checks
    // that they sent the same line and came to the same value.
    std::function<void(TQuorinTS3&, const std::function<std::string(const std::function<void()>&)>& send)> compare;
};

// The value `viaNew` returns against the value `viaOld` fills into a default one. The reply
// must fill something, so that a new form handing back an untouched value shows.
template <class R>
TFormCase Case(std::string name, std::vector<std::string> data, std::function<R(TQuorinTS3&)> viaNew,
               std::function<void(TQuorinTS3&, R&)> viaOld) {
    // The two calls are captured by copy because the case is run long after Case has returned. The
    // lambda takes send as const auto&, and storing it in compare fixes that to the std::function
    // type declared there.
    return {std::move(name), std::move(data), [viaNew, viaOld](TQuorinTS3& client, const auto& send) {
                // Both start value-initialized, so numbers are 0 and texts empty. A key the reply
                // leaves out can then not make the two differ through leftover memory.
                R returned{}, filled{};
                // The inner lambda writes to a local by reference, which works because send runs
                // the call before it returns the line. Each form gets its own send, and so its own
                // full copy of the reply.
                const std::string newLine = send([&] { returned = viaNew(client); });
                const std::string oldLine = send([&] { viaOld(client, filled); });
                // These expectations are non-fatal on purpose of reporting: if the lines differ,
                // the values are still compared and a failure shows both.
                EXPECT_EQ(newLine, oldLine);
                EXPECT_EQ(Tie(returned), Tie(filled));
                // The temporary R{} lives until the whole comparison is done, so the references
                // its tuple holds stay valid. A reply has to carry at least one value that differs
                // from the default: an id of 0 would fail here, while the 42 or 13 used below
                // passes.
                EXPECT_NE(Tie(filled), Tie(R{}));
            }};
}

using ValueForms = TClientFixture<TQuorinTS3>;

// Every member of an options struct, in the order of the positional flags.
constexpr std::array<bool TClientListOptions::*, 10> ClientListMembers = {
    &TClientListOptions::uid,    &TClientListOptions::away,  &TClientListOptions::voice, &TClientListOptions::times,
    &TClientListOptions::groups, &TClientListOptions::info,  &TClientListOptions::icon,  &TClientListOptions::country,
    &TClientListOptions::ip,     &TClientListOptions::badges};
// Entry i has to name the member that belongs to positional flag i of ChannelList, since
// OptionCases sets both by the same index. With i = 3 it sets limits and passes true as the fourth
// argument.
constexpr std::array<bool TChannelListOptions::*, 6> ChannelListMembers = {
    &TChannelListOptions::topic,  &TChannelListOptions::flags, &TChannelListOptions::voice,
    &TChannelListOptions::limits, &TChannelListOptions::icon,  &TChannelListOptions::secondsempty};
// The same pairing for ServerList. The member is called short_ because short is a C++ keyword; the
// word sent has no underscore.
constexpr std::array<bool TServerListOptions::*, 4> ServerListMembers = {
    &TServerListOptions::uid, &TServerListOptions::all, &TServerListOptions::short_, &TServerListOptions::onlyoffline};

// The reply is scripted, so this row comes back whichever options were asked for, and the same
// text serves each clientlist case. Fields of the response without a key here, such as
// client_is_recording, are compared as well: both forms have to leave them alike. The last pair
// holds a second equals sign inside its value.
const std::string ClientRow =
    "clid=5 cid=1 client_database_id=3 client_nickname=bot client_type=1 client_away=1 client_away_message=brb "
    "client_flag_talking=1 client_input_muted=1 client_talk_power=75 client_unique_identifier=abc= "
    "client_servergroups=6,8 client_channel_group_id=5 client_version=3.6 client_platform=Linux "
    "client_idle_time=700000 client_created=11 client_lastconnected=12 client_icon_id=99 client_country=DE "
    "connection_client_ip=127.0.0.1 client_badges=Overwolf=1";
// pid=0 and channel_order=0 look the same as an unfilled response. It is the other values, such as
// cid=1 and the name, that let this row pass the check against a default one.
const std::string ChannelRow =
    "cid=1 pid=0 channel_order=0 channel_name=Lobby channel_topic=Hi channel_flag_default=1 "
    "channel_flag_password=1 channel_codec=4 channel_needed_talk_power=5 channel_icon_id=7 seconds_empty=30 "
    "total_clients_family=2 channel_maxclients=10 total_clients=2 channel_needed_subscribe_power=1";
// One row is enough, since the cases compare two readings of the same text and not the text with
// fixed values.
const std::string ServerRow =
    "virtualserver_id=1 virtualserver_port=9987 virtualserver_status=online virtualserver_clientsonline=2 "
    "virtualserver_maxclients=32 virtualserver_name=Main virtualserver_autostart=1 "
    "virtualserver_unique_identifier=xyz=";

// Each options struct with one member set, and with none, against the positional form with that
// flag alone: a member read into the wrong flag sends another option word.
std::vector<TFormCase> OptionCases() {
    // Each command gets one round per member plus one with none set, and each round adds two
    // cases: 11, 7 and 5 rounds make 22 + 14 + 10 = 46 cases.
    std::vector<TFormCase> cases;
    // The bound is <= so that one extra round, i = 10, runs with no flag set. It holds the
    // defaults of the options struct against ten explicit falses.
    for (std::size_t i = 0; i <= ClientListMembers.size(); ++i) {
        TClientListOptions options;
        // The length has to equal that of ClientListMembers. The loop runs by the table's size
        // while the guard below tests f's size, so a longer f would let the last round read past
        // the end of the table.
        std::array<bool, 10> f{};
        // The index binds tighter than .*, so the member pointer is picked first and then applied
        // to options. The assignment runs from the right: f[i] becomes true, then the member. For
        // i = 2 that sets voice and f[2], and the positional call passes true as its third
        // argument alone.
        if (i < f.size()) options.*ClientListMembers[i] = f[i] = true;
        // Here the options form returns its result. Both lambdas copy options and f, which are
        // gone at the end of the round, long before the case is run.
        cases.push_back(Case<TClientListResponse>(
            "clientlist option " + std::to_string(i), {ClientRow},
            [options](TQuorinTS3& c) { return c.ClientList(options); },
            [f](TQuorinTS3& c, TClientListResponse& r) {
                c.ClientList(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r);
            }));
        // The options struct also has a form that fills a response. Case wants a call that returns
        // its value, so the lambda makes a local response, has it filled and hands it back.
        cases.push_back(Case<TClientListResponse>(
            "clientlist option " + std::to_string(i) + " filled", {ClientRow},
            [options](TQuorinTS3& c) {
                TClientListResponse r;
                c.ClientList(options, r);
                return r;
            },
            [f](TQuorinTS3& c, TClientListResponse& r) {
                c.ClientList(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r);
            }));
    }
    // Same scheme with six members: rounds 0 to 5 set one each, round 6 sets none.
    for (std::size_t i = 0; i <= ChannelListMembers.size(); ++i) {
        TChannelListOptions options;
        std::array<bool, 6> f{};
        // For i = 5 this sets secondsempty and f[5], the last flag before the response argument.
        if (i < f.size()) options.*ChannelListMembers[i] = f[i] = true;
        cases.push_back(Case<TChannelListResponse>(
            "channellist option " + std::to_string(i), {ChannelRow},
            [options](TQuorinTS3& c) { return c.ChannelList(options); },
            [f](TQuorinTS3& c, TChannelListResponse& r) { c.ChannelList(f[0], f[1], f[2], f[3], f[4], f[5], r); }));
        cases.push_back(Case<TChannelListResponse>(
            "channellist option " + std::to_string(i) + " filled", {ChannelRow},
            [options](TQuorinTS3& c) {
                TChannelListResponse r;
                c.ChannelList(options, r);
                return r;
            },
            [f](TQuorinTS3& c, TChannelListResponse& r) { c.ChannelList(f[0], f[1], f[2], f[3], f[4], f[5], r); }));
    }
    // Four members, so five rounds; the arguments f[0] to f[3] follow the order uid, all, short_,
    // onlyoffline.
    for (std::size_t i = 0; i <= ServerListMembers.size(); ++i) {
        TServerListOptions options;
        std::array<bool, 4> f{};
        if (i < f.size()) options.*ServerListMembers[i] = f[i] = true;
        cases.push_back(Case<TServerListResponse>(
            "serverlist option " + std::to_string(i), {ServerRow},
            [options](TQuorinTS3& c) { return c.ServerList(options); },
            [f](TQuorinTS3& c, TServerListResponse& r) { c.ServerList(f[0], f[1], f[2], f[3], r); }));
        // The reference form once more, wrapped so that it returns what it filled.
        cases.push_back(Case<TServerListResponse>(
            "serverlist option " + std::to_string(i) + " filled", {ServerRow},
            [options](TQuorinTS3& c) {
                TServerListResponse r;
                c.ServerList(options, r);
                return r;
            },
            [f](TQuorinTS3& c, TServerListResponse& r) { c.ServerList(f[0], f[1], f[2], f[3], r); }));
    }
    return cases;
}

// The loop shows only that the options form and the positional form agree, so a wrong word sent by
// both would pass it. The literal lines after the loop settle which words go out, and in which
// order.
TEST_F(ValueForms, OptionStructsSendTheWordsOfTheirMembers) {
    for (const auto& c : OptionCases()) {
        // The expectations sit inside the one lambda made by Case, so their source position is the
        // same for every case of a type. The trace adds the name that tells them apart.
        SCOPED_TRACE(c.name);
        // This lambda is the send that compare expects. It is called twice per case, and the
        // scripted reply is built anew each time, so the second form does not depend on what the
        // first one read.
        c.compare(*client, [&](const std::function<void()>& call) { return Sent(call, Answer(c.data)); });
    }
    // Two members at once, and the defaults, spelled out.
    EXPECT_EQ(Sent([&] { client->ClientList({.uid = true, .times = true}); }), "clientlist -uid -times");
    // Called with no argument at all, which has to compile and to mean the same as a struct with
    // nothing set.
    EXPECT_EQ(Sent([&] { client->ClientList(); }), "clientlist");
    // The designators follow the order in which the members are declared, as C++20 demands;
    // swapping them would not compile.
    EXPECT_EQ(Sent([&] { client->ChannelList({.topic = true, .secondsempty = true}); }),
              "channellist -topic -secondsempty");
    // The member short_ goes out as -short.
    EXPECT_EQ(Sent([&] { client->ServerList({.short_ = true, .onlyoffline = true}); }),
              "serverlist -short -onlyoffline");
}

// One case per command, with the same arguments given to both forms. The arguments matter only
// through the line they produce, because the scripted reply does not change with them.
TEST_F(ValueForms, ReturnWhatTheirFillingFormFills) {
    // The replies cover several shapes: one row, rows split by a bar, a count line ahead of the
    // rows for clientdblist, and two separate banid lines for banclient. For serversnapshotcreate
    // the result is a plain text, and the bar stands in the middle of the reply. Backslashes are
    // doubled for C++, so the client reads a\/b where the source says a\\/b.
    const std::vector<TFormCase> cases = {
        Case<TVersionResponse>(
            "version", {"version=3.13.7 build=1655727713 platform=Linux"}, [](TQuorinTS3& c) { return c.Version(); },
            [](TQuorinTS3& c, TVersionResponse& r) { c.Version(r); }),
        Case<TWhoAmIResponse>(
            "whoami",
            {"virtualserver_status=online virtualserver_id=1 client_id=5 client_channel_id=1 "
             "client_nickname=serveradmin client_database_id=1 client_login_name=serveradmin"},
            [](TQuorinTS3& c) { return c.WhoAmI(); }, [](TQuorinTS3& c, TWhoAmIResponse& r) { c.WhoAmI(r); }),
        Case<TServerInfoResponse>(
            "serverinfo",
            {"virtualserver_name=Main virtualserver_port=9987 virtualserver_maxclients=32 "
             "virtualserver_clientsonline=2 virtualserver_welcomemessage=Hi\\sall"},
            [](TQuorinTS3& c) { return c.ServerInfo(); },
            [](TQuorinTS3& c, TServerInfoResponse& r) { c.ServerInfo(r); }),
        Case<TServerCreateResponse>(
            "servercreate", {"sid=2 virtualserver_port=9988 token=abc\\/def"},
            [](TQuorinTS3& c) { return c.ServerCreate({"virtualserver_name"}, {"Second"}); },
            [](TQuorinTS3& c, TServerCreateResponse& r) { c.ServerCreate({"virtualserver_name"}, {"Second"}, r); }),
        Case<std::string>(
            "serversnapshotcreate", {"hash=a\\/b|data=x"}, [](TQuorinTS3& c) { return c.ServerSnapshotCreate(false); },
            [](TQuorinTS3& c, std::string& r) { c.ServerSnapshotCreate(false, r); }),
        Case<TChannelInfoResponse>(
            "channelinfo", {"pid=0 channel_name=Lobby channel_topic=Hi channel_maxclients=10 channel_flag_default=1"},
            [](TQuorinTS3& c) { return c.ChannelInfo(7); },
            [](TQuorinTS3& c, TChannelInfoResponse& r) { c.ChannelInfo(7, r); }),
        Case<TChannelGroupClientListResponse>(
            "channelgroupclientlist", {"cid=1 cldbid=3 cgid=5|cid=2 cldbid=4 cgid=5"},
            [](TQuorinTS3& c) { return c.ChannelGroupClientList(1, 5); },
            [](TQuorinTS3& c, TChannelGroupClientListResponse& r) { c.ChannelGroupClientList(1, 5, r); }),
        Case<TClientDBListResponse>(
            "clientdblist",
            {"count=2", "cldbid=1 client_unique_identifier=u1 client_nickname=A|cldbid=2 client_nickname=B"},
            [](TQuorinTS3& c) { return c.ClientDBList(0, 25, true); },
            [](TQuorinTS3& c, TClientDBListResponse& r) { c.ClientDBList(0, 25, true, r); }),
        Case<TGenericPermListResponse>(
            "channelpermlist", {"cid=3 permsid=i_channel_needed_join_power permvalue=50 permnegated=0 permskip=1"},
            [](TQuorinTS3& c) { return c.ChannelPermList(3, true); },
            [](TQuorinTS3& c, TGenericPermListResponse& r) { c.ChannelPermList(3, true, r); }),
        Case<TPermOverviewResponse>(
            "permoverview", {"t=0 id1=2 id2=0 p=16 v=1 n=0 s=0|t=1 id1=5 id2=0 p=16 v=75 n=1 s=1"},
            [](TQuorinTS3& c) { return c.PermOverview(1, 2, std::string("b_serverinstance_help_view")); },
            [](TQuorinTS3& c, TPermOverviewResponse& r) {
                // The explicit std::string gives both lambdas an argument of the same type. A bare
                // literal would be a character array and leave the conversion to overload
                // resolution, which could settle differently for the two forms.
                c.PermOverview(1, 2, std::string("b_serverinstance_help_view"), r);
            }),
        Case<TPermFindResponse>(
            "permfind", {"t=0 id1=6 id2=0 p=16|t=1 id1=7 id2=0 p=16"},
            [](TQuorinTS3& c) { return c.PermFind(std::int64_t{16}); },
            [](TQuorinTS3& c, TPermFindResponse& r) { c.PermFind(std::int64_t{16}, r); }),
        Case<std::string>(
            "permreset", {"token=eKnFZQ9EK7G7MhtuQB6+N2B1PNZZ6OZL3ycDp2OW"},
            [](TQuorinTS3& c) { return c.PermReset(); }, [](TQuorinTS3& c, std::string& r) { c.PermReset(r); }),
        Case<TLogView301Response>(
            "logview", {"last_pos=10 file_size=200 l=first|l=second"},
            [](TQuorinTS3& c) { return c.LogView(std::uint8_t{50}, true, false, 0); },
            [](TQuorinTS3& c, TLogView301Response& r) { c.LogView(std::uint8_t{50}, true, false, 0, r); }),
        Case<TPrivilegeKeyAddResponse>(
            "privilegekeyadd", {"token=key1"},
            [](TQuorinTS3& c) { return c.PrivilegeKeyAdd(false, 6, 0, "for mods", ""); },
            [](TQuorinTS3& c, TPrivilegeKeyAddResponse& r) { c.PrivilegeKeyAdd(false, 6, 0, "for mods", "", r); }),
        Case<TBanClientResponse>(
            "banclient", {"banid=5", "banid=6"}, [](TQuorinTS3& c) { return c.BanClient(4, 600, "spam"); },
            [](TQuorinTS3& c, TBanClientResponse& r) { c.BanClient(4, 600, "spam", r); }),
        Case<TFtInitUploadResponse>(
            "ftinitupload", {"clientftfid=1 serverftfid=7 ftkey=k port=30033 seekpos=0"},
            [](TQuorinTS3& c) { return c.FtInitUpload(1, "/a.txt", 2, "pw", 100, true, false); },
            [](TQuorinTS3& c, TFtInitUploadResponse& r) { c.FtInitUpload(1, "/a.txt", 2, "pw", 100, true, false, r); }),
        Case<TFtGetFileInfoResponse>(
            "ftgetfileinfo", {"cid=2 name=\\/a.txt size=100 datetime=1700000000"},
            [](TQuorinTS3& c) { return c.FtGetFileInfo(2, "", "/a.txt"); },
            [](TQuorinTS3& c, TFtGetFileInfoResponse& r) { c.FtGetFileInfo(2, "", "/a.txt", r); }),
        // The forms that create something hand back the new id.
        Case<std::int64_t>(
            "channelcreate keys", {"cid=42"},
            [](TQuorinTS3& c) { return c.ChannelCreate("Lobby", std::vector<std::string>{"cpid"}, {"3"}); },
            [](TQuorinTS3& c, std::int64_t& id) {
                // The keys are spelled as a vector because the braces alone would not settle the
                // type: {"cpid"} can initialize a std::string just as well, and ChannelCreate also
                // accepts a single key and value, as the next test shows.
                c.ChannelCreate("Lobby", std::vector<std::string>{"cpid"}, {"3"}, id);
            }),
        Case<std::int64_t>(
            "servergroupadd", {"sgid=13"}, [](TQuorinTS3& c) { return c.ServerGroupAdd("Mods", 1); },
            [](TQuorinTS3& c, std::int64_t& id) { c.ServerGroupAdd("Mods", 1, id); }),
        Case<std::int64_t>(
            "servergroupcopy", {"sgid=14"}, [](TQuorinTS3& c) { return c.ServerGroupCopy(6, 0, "Copy", 1); },
            [](TQuorinTS3& c, std::int64_t& id) { c.ServerGroupCopy(6, 0, "Copy", 1, id); }),
        Case<std::int64_t>(
            "channelgroupadd", {"cgid=9"}, [](TQuorinTS3& c) { return c.ChannelGroupAdd("Ops", 1); },
            [](TQuorinTS3& c, std::int64_t& id) { c.ChannelGroupAdd("Ops", 1, id); }),
        Case<std::int64_t>(
            "channelgroupcopy", {"cgid=10"}, [](TQuorinTS3& c) { return c.ChannelGroupCopy(5, 0, "Copy", 1); },
            [](TQuorinTS3& c, std::int64_t& id) { c.ChannelGroupCopy(5, 0, "Copy", 1, id); }),
        Case<std::int64_t>(
            "banadd", {"banid=21"}, [](TQuorinTS3& c) { return c.BanAdd("127.0.0.2", "", "", 60, "flood"); },
            [](TQuorinTS3& c, std::int64_t& id) { c.BanAdd("127.0.0.2", "", "", 60, "flood", id); }),
    };
    // Each case brings its own reply, and compare sends both of its forms through the same fixture
    // client.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.compare(*client, [&](const std::function<void()>& call) { return Sent(call, Answer(c.data)); });
    }
}

// ChannelCreate's short forms return the id the array form reads (-1 when the reply names none),
// and a plain int selects a virtual server by id while the port form stays reachable.
TEST_F(ValueForms, CreatesReturnTheNewIdAndUseTakesAnIntAsServerId) {
    // Starts at a value none of the replies below yields, so each check shows that the call really
    // assigned it.
    std::int64_t cid = 0;
    EXPECT_EQ(Sent([&] { cid = client->ChannelCreate("Lobby"); }, ReplyLines({"cid=42", OkLine})),
              "channelcreate channel_name=Lobby");
    EXPECT_EQ(cid, 42);
    // The three-argument form takes one property as key and value, which follow the name on the
    // line. The reply names another id than before, so a stale 42 would show.
    EXPECT_EQ(Sent([&] { cid = client->ChannelCreate("a", "channel_topic", "t"); }, ReplyLines({"cid=43", OkLine})),
              "channelcreate channel_name=a channel_topic=t");
    EXPECT_EQ(cid, 43);
    // No reply is passed here, so Sent falls back on its own, which names no cid. The sent line is
    // not looked at, only the id.
    Sent([&] { cid = client->ChannelCreate("b"); });
    // cid was 43 before this call, so -1 has to come from the call itself and is no leftover.
    EXPECT_EQ(cid, -1);

    // Pairs a call with the exact line it has to send. The call is wrapped in a lambda because the
    // point is which overload of Use the compiler picks for the argument types written there.
    struct UseCase {
        std::function<void(TQuorinTS3&)> call;
        std::string line;
    };
    // An int converts equally well to std::int64_t and std::uint16_t, so with those two overloads
    // alone the first two calls would be ambiguous. The last two name their types: 2 as
    // std::int64_t goes out as a sid, 9987 as std::uint16_t as a port. Passing false leaves out
    // -virtual.
    const std::vector<UseCase> uses = {
        {[](TQuorinTS3& c) { c.Use(1); }, "use sid=1"},
        {[](TQuorinTS3& c) { c.Use(1, true); }, "use sid=1 -virtual"},
        {[](TQuorinTS3& c) { c.Use(std::int64_t{2}, false); }, "use sid=2"},
        {[](TQuorinTS3& c) { c.Use(std::uint16_t{9987}, false); }, "use port=9987"},
    };
    // The call gets the fixture's client by reference, and its line is compared whole, so an extra
    // word would fail too.
    for (const auto& u : uses) EXPECT_EQ(Sent([&] { u.call(*client); }), u.line);
}

// Overrides of the filling forms, which answer without the wire.
class TFillingOverrides : public TQuorinTS3 {
public:
    using TQuorinTS3::ChannelCreate;
    using TQuorinTS3::ClientList;
    using TQuorinTS3::PermReset;
    using TQuorinTS3::ServerInfo;
    using TQuorinTS3::TQuorinTS3;
    // Declaring this name in the subclass hides every base overload of it, so without the
    // using-declarations above, a call to ServerInfo() with no argument would not compile. The
    // last of them inherits the constructors, so the subclass can be created like its base.
    void ServerInfo(TServerInfoResponse& response) override { response.virtualserver_name = "from override"; }
    void ClientList(bool uid, bool away, bool voice, bool times, bool groups, bool info, bool icon, bool country,
                    bool ip, bool badges, TClientListResponse& response) override {
        // Keeps the flags in parameter order, so that the test can see how an options struct was
        // spread over the ten arguments.
        flags = {uid, away, voice, times, groups, info, icon, country, ip, badges};
        // A single made-up id that no server sent; finding it in the returned value proves that
        // this override supplied it.
        response.clid = {77};
    }
    // Only the form with key and value arrays is overridden. The name and the arrays stay unnamed
    // because the answer does not depend on them.
    void ChannelCreate(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&,
                       std::int64_t& cid) override {
        cid = 66;
    }
    void PermReset(std::string& token) override { token = "overridden"; }
    // Holds what the latest ClientList call passed, and is all false until there has been one.
    std::array<bool, 10> flags{};
};
using ValueFormsOfASubclass = TClientFixture<TFillingOverrides>;

// The returning forms have to call the virtual filling forms and not do the work themselves. A
// subclass that overrides only a filling form then changes what both give back.
TEST_F(ValueFormsOfASubclass, GoThroughTheOverriddenFillingForms) {
    EXPECT_EQ(client->ServerInfo().virtualserver_name, "from override");
    // Setting the third and the tenth member checks the mapping near both ends of the argument
    // list in one call.
    EXPECT_EQ(client->ClientList({.voice = true, .badges = true}).clid, std::vector<std::int64_t>{77});
    // Indexes 2 and 9 are true, for voice and badges. The extra parentheses are needed because the
    // preprocessor would otherwise split the macro's arguments at the commas between the braces.
    EXPECT_EQ(client->flags,
              (std::array<bool, 10>{false, false, true, false, false, false, false, false, false, true}));
    // The two short forms and the array form all have to end in the one overridden method, so each
    // of these three calls gives 66.
    EXPECT_EQ(client->ChannelCreate("a"), 66);
    EXPECT_EQ(client->ChannelCreate("a", "k", "v"), 66);
    EXPECT_EQ(client->ChannelCreate("a", std::vector<std::string>{"k"}, {"v"}), 66);
    EXPECT_EQ(client->PermReset(), "overridden");
    // Nothing went on the wire: the next line is the first the server sees.
    EXPECT_EQ(Sent([&] { client->Logout(); }), "logout");
    // Compares the full list of lines and not just the latest one, so a command sent by any of the
    // calls above would show up as an extra entry.
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"logout"});
}

}  // namespace value_forms_test
}  // namespace quorin
