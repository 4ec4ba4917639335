/*
 * Runs instance-wide and per-server query commands against an in-process simulator and compares
 * the replies as raw, still escaped protocol text. Each test builds its own VirtualServer from the
 * demo population and talks to it through one or more logged-in Sessions, so no state passes from
 * test to test. Within a test the steps build on each other: a created server, an edited setting
 * or a deleted channel stays in place for the commands after it, and expected ids such as sid=2 or
 * cid=15 hold only in the written order. Helper functions pick keys and values out of a data line
 * without unescaping them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestClient.h"
#include "VirtualServer.h"

namespace quorin {
namespace instance_commands_test {

using sim::DemoPopulation;
using sim::VirtualServer;

// A logged-in session on the demo server (sid 1).
class Session {
public:
    // The greeting is read off first so that the next bytes on the connection are the reply to
    // login. With selectServer false no "use" is sent, which the instance tests need because they
    // work without a server or choose one themselves. A failed login is reported by EXPECT but
    // does not stop the test, so one failure here can bring many later ones.
    explicit Session(const VirtualServer& server, bool selectServer = true) : client_(server.Port()) {
        client_.ReadGreeting();
        EXPECT_EQ(client_.Query("login serveradmin demo-pass"), kOk);
        if (selectServer) {
            EXPECT_EQ(client_.Query("use sid=1"), kOk);
        }
    }
    // Returns the reply whole, status line included and unchecked, for callers that assert on it
    // themselves.
    std::string Query(const std::string& command) { return client_.Query(command); }
    // The data line of a reply that must succeed, without its line end.
    std::string Data(const std::string& command) {
        // A refused command is reported with its text, but the caller still gets a string back:
        // the first line of the error reply. Checks on keys or values after that fail as well, so
        // the first failure is the one to look at.
        std::string reply = client_.Query(command);
        EXPECT_TRUE(reply.ends_with(kOk)) << command << ": " << reply;
        // Cuts at the first line end. A successful reply without data therefore yields its status
        // line, not an empty string.
        return reply.substr(0, reply.find("\n\r"));
    }
    // Runs each {command, whole reply} step.
    void Expect(const std::vector<std::pair<std::string, std::string>>& steps) {
        // The steps go out one at a time over the same connection, in list order. A mismatch does
        // not end the loop, and the command is printed with it because all steps share this one
        // source line.
        for (const auto& [command, reply] : steps) EXPECT_EQ(client_.Query(command), reply) << command;
    }

private:
    // One connection for the life of the session, so the login and the selected server carry over
    // from one command to the next.
    TestClient client_;
};

// The message goes in as it stands, so callers write a space as \\s. Replies with further fields,
// such as failed_permid, do not fit this form and are spelled out where they are expected.
std::string Error(int id, const std::string& escapedMessage) {
    return "error id=" + std::to_string(id) + " msg=" + escapedMessage + "\n\r";
}

// The value of key in a data line ("" when it is missing).
std::string ValueOf(const std::string& data, const std::string& key) {
    // A hit counts only at the start of the data or right after a space or a '|'; otherwise a key
    // would also match the tail of a longer one. For key "port" in "server_port=1 port=2" the
    // first hit is at 7, after '_', so the search goes on to 14, after a space, and the value is
    // "2". The test for 0 comes before data[at - 1] is read, which keeps the index from wrapping.
    std::size_t at = data.find(key + "=");
    while (at != std::string::npos && at != 0 && data[at - 1] != ' ' && data[at - 1] != '|')
        at = data.find(key + "=", at + 1);
    // A missing key and a key with an empty value both give "", and so does a key sent without
    // '='. A check against "" cannot tell them apart.
    if (at == std::string::npos) return "";
    std::size_t start = at + key.size() + 1;
    // The value ends at the next space or '|'. In "sid=2 virtualserver_port=9988" the value of sid
    // starts at 4, the space is at 5, and one character is taken. For the last value the search
    // gives npos; npos - start is still longer than what is left, and substr clips it to the end.
    // In a list of several rows the first row that has the key wins.
    return data.substr(start, data.find_first_of(" |", start) - start);
}

// Splits at spaces and keeps what stands before the first '=' of each token: "a=1 b c=x=y" gives
// a, b, c. Order and duplicates are kept, so comparing the result with a list checks both. It does
// not split at '|', so it suits replies of a single row only.
std::vector<std::string> KeysOf(const std::string& data) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find(' ', start);
        // The last token has no space after it. Its end becomes the size of the data, start moves
        // one past that, and the loop ends.
        if (end == std::string::npos) end = data.size();
        std::string token = data.substr(start, end - start);
        keys.push_back(token.substr(0, token.find('=')));
        start = end + 1;
    }
    return keys;
}

// Follows the settings through a default reading, one accepted edit, several refused ones and a
// reading over another connection. The guest at the start shows that even reading them needs a
// login.
TEST(InstanceCommands, InstanceEditPersistsWhatInstanceInfoShowsAndRefusesWhatItCannotTake) {
    VirtualServer server(DemoPopulation());
    TestClient guest(server.Port());
    guest.ReadGreeting();
    EXPECT_EQ(guest.Query("instanceinfo"), Error(518, "not\\slogged\\sin"));

    Session admin(server, false);
    // Compared as one string, so the order of the keys is checked along with their values.
    const std::string defaults =
        "serverinstance_database_version=26 serverinstance_filetransfer_port=30033 "
        "serverinstance_max_download_total_bandwidth=18446744073709551615 "
        "serverinstance_max_upload_total_bandwidth=18446744073709551615 serverinstance_guest_serverquery_group=1 "
        "serverinstance_serverquery_flood_commands=10 serverinstance_serverquery_flood_time=3 "
        "serverinstance_serverquery_ban_time=600 serverinstance_template_serveradmin_group=3 "
        "serverinstance_template_serverdefault_group=5 serverinstance_template_channeladmin_group=1 "
        "serverinstance_template_channeldefault_group=4 serverinstance_permissions_version=19 "
        "serverinstance_pending_connections_per_ip=0 serverinstance_serverquery_max_connections_per_ip=5";
    EXPECT_EQ(admin.Data("instanceinfo"), defaults);

    // The one accepted edit comes first, so that the refused ones run against values that already
    // differ from the defaults. The refusals cover an unknown key, a key that may not be changed,
    // a value that is not a number and a command without parameters. The process stop is refused
    // too, and the queries after it rely on the server still answering.
    admin.Expect({
        {"instanceedit serverinstance_serverquery_flood_commands=50 serverinstance_serverquery_ban_time=60", kOk},
        // Each refused edit changes nothing, the valid pair in front of a bad one included.
        {"instanceedit serverinstance_serverquery_flood_time=9 serverinstance_no_such_key=1",
         Error(1538, "invalid\\sparameter")},
        {"instanceedit serverinstance_database_version=27", Error(1538, "invalid\\sparameter")},
        {"instanceedit serverinstance_filetransfer_port=many", Error(1538, "invalid\\sparameter")},
        {"instanceedit", Error(1539, "parameter\\snot\\sfound")},
        {"serverprocessstop", "error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=18\n\r"},
    });
    // 50 and 60 come from the accepted edit. 3 and 26 are still the defaults: flood_time=9 stood
    // in front of an unknown key and was dropped with it, and database_version=27 was refused
    // outright.
    std::string edited = admin.Data("instanceinfo");
    EXPECT_EQ(ValueOf(edited, "serverinstance_serverquery_flood_commands"), "50");
    EXPECT_EQ(ValueOf(edited, "serverinstance_serverquery_ban_time"), "60");
    EXPECT_EQ(ValueOf(edited, "serverinstance_serverquery_flood_time"), "3");
    EXPECT_EQ(ValueOf(edited, "serverinstance_database_version"), "26");
    // The instance outlives the session.
    Session later(server, false);
    // Read over a second connection, so the 50 must be held by the server and not by the session
    // that set it.
    EXPECT_EQ(ValueOf(later.Data("instanceinfo"), "serverinstance_serverquery_flood_commands"), "50");
    EXPECT_EQ(later.Data("bindinglist"), "ip=0.0.0.0");
}

// Takes server 2 through its whole life: created running, stopped, started and stopped again,
// deleted. At each stage the commands that do not fit the state are tried as well, so moving a
// step changes the error that is right for it.
TEST(InstanceCommands, CreatedServerStartsStopsAndIsDeletedOnlyWhenStopped) {
    VirtualServer server(DemoPopulation());
    Session admin(server, false);
    std::string created = admin.Data("servercreate virtualserver_name=Second\\sServer virtualserver_maxclients=10");
    // The 35 characters end right after the word "token". The token's value is not compared, only
    // its length of 40 below.
    EXPECT_EQ(created.substr(0, 35), "sid=2 virtualserver_port=9988 token");
    std::string token = ValueOf(created, "token");
    EXPECT_EQ(token.size(), 40u);
    EXPECT_EQ(ValueOf(admin.Data("hostinfo"), "virtualservers_running_total"), "2");
    // 10 of the 42 slots are those just given to servercreate, which leaves 32 for the demo
    // server.
    EXPECT_EQ(ValueOf(admin.Data("hostinfo"), "virtualservers_total_maxclients"), "42");

    // The error ids separate the states: 1025 for deleting or starting a running server, 1033 for
    // stopping or selecting a stopped one, 1024 for an unknown sid and also for a command sent
    // with no server selected. A stopped server can still be selected with -virtual. The last step
    // goes back to server 1, so the session is not on server 2 when that is deleted.
    admin.Expect({
        {"servercreate virtualserver_maxclients=10", Error(1539, "parameter\\snot\\sfound")},
        {"servercreate virtualserver_name=Third virtualserver_port=9988", Error(1538, "invalid\\sparameter")},
        {"serveridgetbyport virtualserver_port=9988", "server_id=2\n\r" + std::string(kOk)},
        {"serverdelete sid=2", Error(1025, "server\\sis\\srunning")},
        {"serverstart sid=2", Error(1025, "server\\sis\\srunning")},
        {"serverstop sid=9", Error(1024, "invalid\\sserverID")},
        {"use sid=2", kOk},
        {"channellist",
         "cid=1 pid=0 channel_order=0 channel_name=Default\\sChannel total_clients=0 "
         "channel_needed_subscribe_power=0\n\r" +
             std::string(kOk)},
        {"servergroupsbyclientid cldbid=1", Error(1281, "database\\sempty\\sresult\\sset")},
        {"serverstop sid=2", kOk},
        // The stop ended the selection: commands that need a server are refused until a new use.
        {"channellist", Error(1024, "invalid\\sserverID")},
        {"serverstop sid=2", Error(1033, "server\\sis\\snot\\srunning")},
        {"use sid=2", Error(1033, "server\\sis\\snot\\srunning")},
        {"use sid=2 -virtual", kOk},
        {"use sid=1", kOk},
    });
    // The leading '|' in the search text makes sure that server 2 is a further row after the
    // first, and that its row begins with its id.
    std::string list = admin.Data("serverlist");
    EXPECT_NE(list.find("|virtualserver_id=2 virtualserver_port=9988 virtualserver_status=offline"), std::string::npos)
        << list;
    // Down from 2: the stopped server is still in the list but no longer counts as running.
    EXPECT_EQ(ValueOf(admin.Data("hostinfo"), "virtualservers_running_total"), "1");

    // Once deleted, server 2 is unknown rather than stopped: deleting it again or selecting it
    // with -virtual gives 1024, not 1033. Its port leads to no server either.
    admin.Expect({
        {"serverstart sid=2", kOk},
        {"serverstop sid=2", kOk},
        {"serverdelete sid=2", kOk},
        {"serverdelete sid=2", Error(1024, "invalid\\sserverID")},
        {"serveridgetbyport virtualserver_port=9988", Error(1281, "database\\sempty\\sresult\\sset")},
        {"use sid=2 -virtual", Error(1024, "invalid\\sserverID")},
    });
    // Rows are separated by '|', so a list without one has a single row left.
    EXPECT_EQ(admin.Data("serverlist").find('|'), std::string::npos);
}

// Checks the complete key list first, then a few values of the demo server, then the values of a
// server created with settings of its own.
TEST(InstanceCommands, ServerInfoCarriesEveryKeyInOrderWithTheServersValues) {
    VirtualServer server(DemoPopulation());
    Session admin(server);
    // The keys TServerInfoResponse reads, in a real server's order.
    const std::vector<std::string> expected = {"virtualserver_unique_identifier",
                                               "virtualserver_name",
                                               "virtualserver_welcomemessage",
                                               "virtualserver_platform",
                                               "virtualserver_version",
                                               "virtualserver_maxclients",
                                               "virtualserver_password",
                                               "virtualserver_clientsonline",
                                               "virtualserver_channelsonline",
                                               "virtualserver_created",
                                               "virtualserver_uptime",
                                               "virtualserver_codec_encryption_mode",
                                               "virtualserver_hostmessage",
                                               "virtualserver_hostmessage_mode",
                                               "virtualserver_filebase",
                                               "virtualserver_default_server_group",
                                               "virtualserver_default_channel_group",
                                               "virtualserver_flag_password",
                                               "virtualserver_default_channel_admin_group",
                                               "virtualserver_max_download_total_bandwidth",
                                               "virtualserver_max_upload_total_bandwidth",
                                               "virtualserver_hostbanner_url",
                                               "virtualserver_hostbanner_gfx_url",
                                               "virtualserver_hostbanner_gfx_interval",
                                               "virtualserver_complain_autoban_count",
                                               "virtualserver_complain_autoban_time",
                                               "virtualserver_complain_remove_time",
                                               "virtualserver_min_clients_in_channel_before_forced_silence",
                                               "virtualserver_priority_speaker_dimm_modificator",
                                               "virtualserver_id",
                                               "virtualserver_antiflood_points_tick_reduce",
                                               "virtualserver_antiflood_points_needed_warning",
                                               "virtualserver_antiflood_points_needed_kick",
                                               "virtualserver_antiflood_points_needed_ban",
                                               "virtualserver_antiflood_ban_time",
                                               "virtualserver_antiflood_points_needed_command_stop",
                                               "virtualserver_antiflood_points_needed_ip_ban",
                                               "virtualserver_antiflood_points_needed_command_block",
                                               "virtualserver_antiflood_points_needed_ip_block",
                                               "virtualserver_client_connections",
                                               "virtualserver_query_client_connections",
                                               "virtualserver_hostbutton_tooltip",
                                               "virtualserver_hostbutton_url",
                                               "virtualserver_hostbutton_gfx_url",
                                               "virtualserver_queryclientsonline",
                                               "virtualserver_download_quota",
                                               "virtualserver_upload_quota",
                                               "virtualserver_month_bytes_downloaded",
                                               "virtualserver_month_bytes_uploaded",
                                               "virtualserver_total_bytes_downloaded",
                                               "virtualserver_total_bytes_uploaded",
                                               "virtualserver_port",
                                               "virtualserver_autostart",
                                               "virtualserver_machine_id",
                                               "virtualserver_needed_identity_security_level",
                                               "virtualserver_log_client",
                                               "virtualserver_log_query",
                                               "virtualserver_log_channel",
                                               "virtualserver_log_permissions",
                                               "virtualserver_log_server",
                                               "virtualserver_log_filetransfer",
                                               "virtualserver_min_client_version",
                                               "virtualserver_name_phonetic",
                                               "virtualserver_icon_id",
                                               "virtualserver_reserved_slots",
                                               "virtualserver_total_packetloss_speech",
                                               "virtualserver_total_packetloss_keepalive",
                                               "virtualserver_total_packetloss_control",
                                               "virtualserver_total_packetloss_total",
                                               "virtualserver_total_ping",
                                               "virtualserver_ip",
                                               "virtualserver_weblist_enabled",
                                               "virtualserver_ask_for_privilegekey",
                                               "virtualserver_hostbanner_mode",
                                               "virtualserver_channel_temp_delete_delay_default",
                                               "virtualserver_status",
                                               "connection_filetransfer_bandwidth_sent",
                                               "connection_filetransfer_bandwidth_received",
                                               "connection_filetransfer_bytes_sent_total",
                                               "connection_filetransfer_bytes_received_total",
                                               "connection_packets_sent_speech",
                                               "connection_bytes_sent_speech",
                                               "connection_packets_received_speech",
                                               "connection_bytes_received_speech",
                                               "connection_packets_sent_keepalive",
                                               "connection_bytes_sent_keepalive",
                                               "connection_packets_received_keepalive",
                                               "connection_bytes_received_keepalive",
                                               "connection_packets_sent_control",
                                               "connection_bytes_sent_control",
                                               "connection_packets_received_control",
                                               "connection_bytes_received_control",
                                               "connection_packets_sent_total",
                                               "connection_bytes_sent_total",
                                               "connection_packets_received_total",
                                               "connection_bytes_received_total",
                                               "connection_bandwidth_sent_last_second_total",
                                               "connection_bandwidth_sent_last_minute_total",
                                               "connection_bandwidth_received_last_second_total",
                                               "connection_bandwidth_received_last_minute_total"};
    std::string info = admin.Data("serverinfo");
    // Comparing the vectors catches a missing, an added and a moved key alike. A new key in
    // serverinfo has to be entered in the list above at its exact place.
    EXPECT_EQ(KeysOf(info), expected);
    // The one query client online is this test's own session; a second session on server 1 would
    // change that count.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"virtualserver_name", "Quorin\\sDemo\\sServer"},
        {"virtualserver_id", "1"},
        {"virtualserver_port", "9987"},
        {"virtualserver_clientsonline", "8"},
        {"virtualserver_queryclientsonline", "1"},
        {"virtualserver_channelsonline", "5"},
        {"virtualserver_status", "online"},
        {"virtualserver_flag_password", "0"},
    };
    for (const auto& [key, value] : values) EXPECT_EQ(ValueOf(info, key), value) << key;

    // What servercreate sets shows in the new server's serverinfo.
    admin.Data("servercreate virtualserver_name=Locked virtualserver_password=pw virtualserver_hostmessage=Hi\\sall");
    // Stops the test on failure, because the checks below would otherwise read server 1 and fail
    // in a misleading way.
    ASSERT_EQ(admin.Query("use sid=2"), kOk);
    std::string locked = admin.Data("serverinfo");
    // Set to 1 by the password given to servercreate; the demo server, which shows 0, is the
    // counterpart above.
    EXPECT_EQ(ValueOf(locked, "virtualserver_flag_password"), "1");
    EXPECT_EQ(ValueOf(locked, "virtualserver_hostmessage"), "Hi\\sall");
    // The path ends in the server's id, and its slash arrives escaped as \/.
    EXPECT_EQ(ValueOf(locked, "virtualserver_filebase"), "files\\/virtualserver_2");
    // Stays 0 although this session has just selected the server, so query sessions are not part
    // of this count.
    EXPECT_EQ(ValueOf(locked, "virtualserver_clientsonline"), "0");
    // Only the number of keys is fixed here, not their names or values.
    EXPECT_EQ(KeysOf(admin.Data("serverrequestconnectioninfo")).size(), 15u);
}

// Adds one valid password between an empty list at the start and an empty one at the end, with two
// refused adds that must leave nothing behind.
TEST(InstanceCommands, TemporaryPasswordsAreListedUntilDeleted) {
    VirtualServer server(DemoPopulation());
    Session admin(server);
    // An empty list is answered with error 1281, not with an empty success. The valid add passes
    // tcpw without a value, which is accepted, while leaving out desc is refused with 1539.
    admin.Expect({
        {"servertemppasswordlist", Error(1281, "database\\sempty\\sresult\\sset")},
        {"servertemppasswordadd pw=guest\\s1 desc=For\\sthe\\smeeting duration=3600 tcid=12 tcpw", kOk},
        {"servertemppasswordadd pw=x desc=y duration=60 tcid=99", Error(768, "invalid\\schannelID")},
        {"servertemppasswordadd pw=x duration=60 tcid=0", Error(1539, "parameter\\snot\\sfound")},
    });
    std::string row = admin.Data("servertemppasswordlist");
    // A single row shows that neither of the two refused adds was stored.
    EXPECT_EQ(row.find('|'), std::string::npos) << row;
    // Only the first key is fixed; the nickname behind it is left open.
    EXPECT_EQ(row.substr(0, 9), "nickname=");
    EXPECT_EQ(ValueOf(row, "uid"), "serveradmin");
    EXPECT_EQ(ValueOf(row, "desc"), "For\\sthe\\smeeting");
    EXPECT_EQ(ValueOf(row, "pw_clear"), "guest\\s1");
    // Both times depend on when the test runs, so only their difference is compared, and it must
    // equal the duration of 3600. A missing key would give "", on which std::stoll throws and so
    // fails the test.
    EXPECT_EQ(std::stoll(ValueOf(row, "end")) - std::stoll(ValueOf(row, "start")), 3600);
    EXPECT_EQ(ValueOf(row, "tcid"), "12");
    // Deletion goes by the password's text. The second attempt finds nothing and gets the same
    // 1281 as the empty list.
    admin.Expect({
        {"servertemppassworddel pw=guest\\s1", kOk},
        {"servertemppassworddel pw=guest\\s1", Error(1281, "database\\sempty\\sresult\\sset")},
        {"servertemppasswordlist", Error(1281, "database\\sempty\\sresult\\sset")},
    });
}

// Takes a snapshot, changes channels, groups, a membership and the server name, deploys the
// snapshot and expects the earlier replies back word for word.
TEST(InstanceCommands, SnapshotDeployRestoresChannelsGroupsAndSettings) {
    VirtualServer server(DemoPopulation());
    Session admin(server);
    std::string snapshot = admin.Data("serversnapshotcreate");
    // One line of two pairs: the snapshot text is a single escaped value.
    EXPECT_EQ(KeysOf(snapshot), (std::vector<std::string>{"version", "data"}));
    EXPECT_EQ(snapshot.find('|'), std::string::npos);
    // These three replies are the reference for the end of the test, so they have to be read
    // before the first change.
    const std::string channels = admin.Data("channellist");
    const std::string groups = admin.Data("servergrouplist");
    const std::string members = admin.Data("servergroupclientlist sgid=6");

    // Each change touches something compared below. The snapshot reply is already a line of
    // escaped pairs, so it can follow the command name as it stands. The malformed deploy comes
    // after the good one on purpose: the comparisons then also show that a refused snapshot leaves
    // the restored state alone.
    admin.Expect({
        {"channelcreate channel_name=Extra", "cid=15\n\r" + std::string(kOk)},
        {"channeldelete cid=7 force=1", kOk},
        {"servergroupadd name=Mods", "sgid=9\n\r" + std::string(kOk)},
        {"servergroupaddclient sgid=6 cldbid=13", kOk},
        {"serveredit virtualserver_name=Changed", kOk},
        {"serversnapshotdeploy " + snapshot, kOk},
        {"serversnapshotdeploy version=3 data=channel\\scid=x", Error(1538, "invalid\\sparameter")},
    });
    // Equal text means that the added channel 15 is gone and the deleted channel 7 is back, in its
    // old place and with its old values.
    EXPECT_EQ(admin.Data("channellist"), channels);
    EXPECT_EQ(admin.Data("servergrouplist"), groups);
    EXPECT_EQ(admin.Data("servergroupclientlist sgid=6"), members);
    EXPECT_EQ(ValueOf(admin.Data("serverinfo"), "virtualserver_name"), "Quorin\\sDemo\\sServer");
    // The clients agree with the restored groups: Red Fox (cldbid 13) is a Guest again.
    std::string clients = admin.Data("clientlist -groups");
    // The space at the end of the search text closes the value, so a longer list of groups that
    // merely begins with 8 would not match.
    EXPECT_NE(clients.find("client_nickname=Red\\sFox client_type=0 client_servergroups=8 "), std::string::npos)
        << clients;
}

}  // namespace instance_commands_test
}  // namespace quorin
