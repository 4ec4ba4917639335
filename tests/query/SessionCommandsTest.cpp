/*
 * Checks the session and instance calls of TQuorinTS3: the lines they send, the single records and
 * lists they read back, and how failures reach the caller. Most tests go through Sent, which runs
 * the call and returns the line it sent. The error tests queue a reply on the server first and
 * then call the client directly, and the quit test prepares no reply at all.
 */
#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using SessionCommands = TClientFixture<TQuorinTS3>;

TEST_F(SessionCommands, SendTheirLines) {
    struct Case {
        std::function<void(TQuorinTS3&)> call;
        std::string line;
    };
    // An empty password still sends its key with nothing after the equals sign. For Use, the
    // integer type of the argument decides the key: std::int64_t gives sid, std::uint16_t gives
    // port, so the casts must stay. Empty key and value lists leave the bare command with no
    // trailing space.
    const std::vector<Case> cases = {
        {[](TQuorinTS3& c) { c.Login("serveradmin", ""); },
         "login client_login_name=serveradmin client_login_password="},
        {[](TQuorinTS3& c) { c.Login("my bot|1", "p/w s"); },
         "login client_login_name=my\\sbot\\p1 client_login_password=p\\/w\\ss"},
        {[](TQuorinTS3& c) { c.Logout(); }, "logout"},
        {[](TQuorinTS3& c) { c.Use(std::int64_t{1}, false); }, "use sid=1"},
        {[](TQuorinTS3& c) { c.Use(std::int64_t{1}, true); }, "use sid=1 -virtual"},
        {[](TQuorinTS3& c) { c.Use(std::uint16_t{9987}, true); }, "use port=9987 -virtual"},
        {[](TQuorinTS3& c) { c.InstanceEdit("serverinstance_filetransfer_port", "1234"); },
         "instanceedit serverinstance_filetransfer_port=1234"},
        {[](TQuorinTS3& c) {
             // The vector type is spelled out because a bare {"a", "b"} could also be taken as the
             // iterator pair constructor of std::string. Keys and values pair up by position.
             c.InstanceEdit(std::vector<std::string>{"a", "b"}, {"1 2", "x"});
         },
         "instanceedit a=1\\s2 b=x"},
        {[](TQuorinTS3& c) { c.ExecuteWithParams("instanceedit", std::vector<std::string>{}, {}); }, "instanceedit"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

TEST_F(SessionCommands, ReadTheirRecords) {
    TVersionResponse version;
    EXPECT_EQ(
        Sent([&] { client->Version(version); }, ReplyLines({"version=3.13.7 build=1655727713 platform=Linux", OkLine})),
        "version");
    EXPECT_EQ(version.version, "3.13.7");
    EXPECT_EQ(version.build, 1655727713);
    EXPECT_EQ(version.platform, "Linux");

    TBindingListResponse bindings;
    EXPECT_EQ(Sent([&] { client->BindingList(bindings); }, ReplyLines({"ip=0.0.0.0|ip=::|ip=10.0.0.1", OkLine})),
              "bindinglist");
    EXPECT_EQ(bindings.ip, (std::vector<std::string>{"0.0.0.0", "::", "10.0.0.1"}));
    // The three addresses from the previous reply must be gone after a reply without rows.
    Sent([&] { client->BindingList(bindings); }, Ok());
    EXPECT_TRUE(bindings.ip.empty());

    TWhoAmIResponse me;
    // The pieces join into one line, so each needs its trailing space to keep neighbouring keys
    // apart.
    EXPECT_EQ(
        Sent([&] { client->WhoAmI(me); },
             ReplyLines({"virtualserver_status=online virtualserver_id=1 virtualserver_unique_identifier=abc= "
                         "virtualserver_port=9987 client_id=3 client_channel_id=1 "
                         "client_nickname=serveradmin\\sfrom\\s127.0.0.1:1 "
                         "client_database_id=1 client_login_name=serveradmin client_unique_identifier=serveradmin "
                         "client_origin_server_id=0",
                         OkLine})),
        "whoami");
    EXPECT_EQ(me.virtualserver_status, "online");
    EXPECT_EQ(me.virtualserver_unique_identifier, "abc=");
    EXPECT_EQ(me.virtualserver_port, 9987);
    EXPECT_EQ(me.client_nickname, "serveradmin from 127.0.0.1:1");
    EXPECT_EQ(me.client_origin_server_id, 0);

    THostInfoResponse host;
    // Only two keys are sent; a number missing from the reply, such as host_timestamp_utc, reads
    // as -1.
    Sent([&] { client->HostInfo(host); },
         ReplyLines({"instance_uptime=100 connection_bandwidth_received_last_minute_total=7", OkLine}));
    EXPECT_EQ(host.instance_uptime, 100);
    EXPECT_EQ(host.connection_bandwidth_received_last_minute_total, 7);
    EXPECT_EQ(host.host_timestamp_utc, -1);

    TInstanceInfoResponse instance;
    Sent([&] { client->InstanceInfo(instance); },
         ReplyLines(
             {"serverinstance_database_version=26 serverinstance_max_download_total_bandwidth=18446744073709551615",
              OkLine}));
    // The bandwidth sent above is 2^64 - 1, which does not fit a signed 64-bit integer. The
    // expected -3 also differs from the -1 of a missing field.
    EXPECT_EQ(instance.serverinstance_database_version, 26);
    EXPECT_EQ(instance.serverinstance_max_download_total_bandwidth, -3);  // read as a signed number
}

TEST_F(SessionCommands, VersionLeavesDefaultsBeforeRaisingAnError) {
    // Starts with values unlike the defaults to show that a failed Version call still resets the
    // record to empty texts and -1. The server group calls differ here: they leave their outputs
    // untouched on an error.
    TVersionResponse version{"old", 5, "old"};
    server.Expect(Reply(Line("error id=256 msg=command\\snot\\sfound")));
    EXPECT_THROW(client->Version(version), TTS3Error);
    EXPECT_EQ(version.version, "");
    EXPECT_EQ(version.build, -1);
    EXPECT_EQ(version.platform, "");
}

TEST_F(SessionCommands, QuitSendsWithoutWaitingAndNeverRaises) {
    client->Quit();
    // Quit may return before the line has arrived, so the test waits up to two seconds. ASSERT
    // stops the test on a timeout, since back() on an empty list would be undefined.
    ASSERT_TRUE(server.WaitForLines(1, 2s));
    EXPECT_EQ(server.Lines().back(), "quit");
    EXPECT_EQ(client->LastCommand, "quit");
}

TEST_F(SessionCommands, LoginErrorRaisesWithTheCommandName) {
    server.Expect(Reply(Line("error id=520 msg=invalid\\sloginname\\sor\\spassword")));
    // A try block instead of EXPECT_THROW, because the message text is checked as well; FAIL
    // catches the case where nothing is thrown.
    try {
        client->Login("serveradmin", "wrong");
        FAIL();
    } catch (const TTS3Error& e) {
        // The text holds the command name without its parameters, so the password does not appear,
        // then the unescaped server message and the error id, separated by CRLF. EXPECT_STREQ
        // compares characters, where EXPECT_EQ would compare pointers.
        EXPECT_STREQ(
            e.what(),
            "Die Abfrage konnte nicht ausgeführt werden.\r\nBefehlsname: login\r\nFehlertext: invalid loginname "
            "or password\r\nFehlercode: 520");
    }
}

}  // namespace
}  // namespace quorin
