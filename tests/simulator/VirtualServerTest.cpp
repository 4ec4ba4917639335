/*
 * Runs a VirtualServer inside the test process and talks to it through TestClient connections,
 * comparing replies byte for byte. What the server reports about itself, such as moves, bans,
 * refusals and open connections, is checked next to what the clients received. A session reads the
 * greeting, logs in and selects a server before it can list or move clients, while version is
 * answered without a login. The clients share one address, so a ban meets every new connection,
 * whereas a flood budget belongs to a single connection.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "QueryText.h"
#include "TestClient.h"
#include "VirtualServer.h"

using namespace std::chrono_literals;
using quorin::sim::DemoPopulation;
using quorin::sim::GeneratedPopulation;
using quorin::sim::VirtualServer;
using quorin::sim::VirtualServerOptions;

namespace {

// Splits "k=v k2|k=v3" data into rows of keys in order.
std::vector<std::vector<std::string>> RowKeys(const std::string& data) {
    // Starting with one row means that data without a '|' gives one row, and empty data gives one
    // empty row.
    std::vector<std::vector<std::string>> rows(1);
    std::string token;
    auto flush = [&] {
        // A key written without '=' has an empty value. find then returns npos and the whole token
        // is kept as the key.
        if (!token.empty()) rows.back().push_back(token.substr(0, token.find('=')));
        token.clear();
    };
    for (char c : data) {
        if (c == ' ' || c == '|') {
            flush();
            // Values carry a pipe as \p, so a bare '|' separates rows: "clid=3 cid=1|clid=4"
            // becomes {clid, cid} and {clid}.
            if (c == '|') rows.emplace_back();
        } else {
            token += c;
        }
    }
    // The last token has no separator behind it and would be lost without this call.
    flush();
    return rows;
}

// The data is the first line of a reply and the error line follows it. Text without a line end
// comes back whole.
std::string DataOf(const std::string& reply) { return reply.substr(0, reply.find("\n\r")); }

// The order counts, since rows are compared as vectors. The first five keys come without an
// option, and the others follow the order of the options in kFullClientList.
const std::vector<std::string> kAllClientKeys = {"clid",
                                                 "cid",
                                                 "client_database_id",
                                                 "client_nickname",
                                                 "client_type",
                                                 "client_unique_identifier",
                                                 "client_away",
                                                 "client_away_message",
                                                 "client_flag_talking",
                                                 "client_input_muted",
                                                 "client_output_muted",
                                                 "client_input_hardware",
                                                 "client_output_hardware",
                                                 "client_talk_power",
                                                 "client_is_talker",
                                                 "client_is_priority_speaker",
                                                 "client_is_recording",
                                                 "client_is_channel_commander",
                                                 "client_idle_time",
                                                 "client_created",
                                                 "client_lastconnected",
                                                 "client_servergroups",
                                                 "client_channel_group_id",
                                                 "client_channel_group_inherited_channel_id",
                                                 "client_version",
                                                 "client_platform",
                                                 "client_icon_id",
                                                 "client_country",
                                                 "connection_client_ip",
                                                 "client_badges"};
constexpr const char* kFullClientList = "clientlist -uid -away -voice -times -groups -info -icon -country -ip -badges";

// The population's password is "secret", so the usual demo-pass must be refused here.
TEST(VirtualServer, RefusesCommandsUntilLoggedInAndServerSelectedAndReportsMoveErrors) {
    VirtualServer server(DemoPopulation("secret"));
    TestClient client(server.Port());
    client.ReadGreeting();
    // The steps share one session and depend on their order: clientlist fails first for want of a
    // login, then for want of a selected server, and the moves are reached only after "use" has
    // succeeded.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"clientlist", "error id=518 msg=not\\slogged\\sin\n\r"},
        {"login serveradmin demo-pass", "error id=520 msg=invalid\\sloginname\\sor\\spassword\n\r"},
        {"login client_login_name=serveradmin client_login_password=secret", "error id=0 msg=ok\n\r"},
        {"clientlist", "error id=1024 msg=invalid\\sserverID\n\r"},
        {"use sid=2", "error id=1024 msg=invalid\\sserverID\n\r"},
        {"use port=9988 -virtual", "error id=1024 msg=invalid\\sserverID\n\r"},
        {"use port=9987 -virtual", "error id=0 msg=ok\n\r"},
        {"clientmove cid=99 clid=3", "error id=768 msg=invalid\\schannelID\n\r"},
        {"clientmove cid=12 clid=3|clid=99", "error id=512 msg=invalid\\sclientID\n\r"},
        {"clientmove cid=12 clid=6", "error id=770 msg=already\\smember\\sof\\schannel\n\r"},
        {"clientmove cid=12", "error id=1538 msg=invalid\\sparameter\n\r"},
        {"clientmove cid=7 clid=3", "error id=781 msg=invalid\\spassword\n\r"},
        {"clientupdate client_nickname=Red\\sFox", "error id=513 msg=nickname\\sis\\salready\\sin\\suse\n\r"},
        {"clientupdate client_nickname=" + std::string(31, 'x'), "error id=1541 msg=invalid\\sparameter\\ssize\n\r"},
        {"clientupdate client_nickname=Ünïcödé\\sBot", "error id=0 msg=ok\n\r"},
        {"nosuchcommand msg=hi", "error id=256 msg=command\\snot\\sfound\n\r"},
    };
    // The command is printed with a failure, as several steps expect the same reply.
    for (const auto& [command, reply] : steps) EXPECT_EQ(client.Query(command), reply) << command;

    // None of the failed moves changed anything (clid=3 of the two-client move included).
    EXPECT_EQ(server.ChannelOf(3), 1);
    // A refused move must leave no record either, so the log is checked as well as the channel.
    EXPECT_TRUE(server.Moves().empty());
    // The name is the one from the only accepted clientupdate; the refused ones before it left
    // nothing behind.
    EXPECT_NE(client.Query("whoami").find("client_nickname=Ünïcödé\\sBot client_database_id=1"), std::string::npos);
}

TEST(VirtualServer, MoveChangesStateAndNotifiesRegisteredSessions) {
    VirtualServer server;
    TestClient mover(server.Port());
    TestClient watcher(server.Port());
    // This session logs in like the others but does not register, which makes it the control for
    // the notifications.
    TestClient unregistered(server.Port());
    for (TestClient* client : {&mover, &watcher, &unregistered}) {
        client->ReadGreeting();
        ASSERT_EQ(client->Query("login serveradmin demo-pass"), "error id=0 msg=ok\n\r");
        ASSERT_EQ(client->Query("use 1"), "error id=0 msg=ok\n\r");
    }
    ASSERT_EQ(watcher.Query("servernotifyregister event=channel id=0"), "error id=0 msg=ok\n\r");
    std::string me = mover.Query("whoami");
    // Cuts out what lies between "client_id=", ten characters long, and the next space:
    // "client_id=9 " gives "9".
    std::string myClid =
        me.substr(me.find("client_id=") + 10, me.find(' ', me.find("client_id=")) - me.find("client_id=") - 10);
    // The same cut with a key of sixteen characters. The name stays in its escaped form, which is
    // how the notification carries it.
    std::string myName = me.substr(me.find("client_nickname=") + 16,
                                   me.find(' ', me.find("client_nickname=")) - me.find("client_nickname=") - 16);

    EXPECT_EQ(mover.Query("clientmove cid=12 clid=3|clid=4"), "error id=0 msg=ok\n\r");
    // One command that moves two clients gives one notification for each, in the order the command
    // named them.
    std::string expected;
    for (const char* clid : {"3", "4"}) {
        expected += "notifyclientmoved ctid=12 reasonid=1 invokerid=" + myClid + " invokername=" + myName +
                    " invokeruid=serveradmin clid=" + clid + "\n\r";
    }
    // The watcher gets the notifications unasked, ahead of the reply to its next command.
    EXPECT_EQ(watcher.Query("version"),
              expected + "version=3.13.7 build=1655727713 platform=Linux\n\rerror id=0 msg=ok\n\r");
    // The move was answered before this query, so a notification sent here by mistake would stand
    // ahead of the reply and break the comparison.
    EXPECT_EQ(unregistered.Query("version"), "version=3.13.7 build=1655727713 platform=Linux\n\rerror id=0 msg=ok\n\r");

    // Has to stop the test on failure, because moves[0] and moves[1] are read next.
    ASSERT_TRUE(server.WaitForMoves(2, 5s));
    auto moves = server.Moves();
    EXPECT_EQ(quorin::sim::FormatMove(moves[0]), "moved clid=3 \"Jürgen\" from cid=1 to cid=12");
    // A recorded move holds the plain nickname, with a real space where the query text has \s.
    EXPECT_EQ(moves[1].nickname, "Red Fox");
    EXPECT_EQ(server.ChannelOf(4), 12);
    EXPECT_NE(mover.Query("clientlist").find("clid=3 cid=12 client_database_id=12 client_nickname=Jürgen"),
              std::string::npos);

    // A client moving on its own: reasonid=0 and no invoker.
    EXPECT_EQ(server.MoveOnItsOwn(6, 14), 0);
    // A notification has no error line after it, so the read ends at the first line end.
    EXPECT_EQ(watcher.ReadUntil("\n\r"), "notifyclientmoved ctid=14 reasonid=0 clid=6\n\r");
}

// Checks the shape of each row first and then single values, picked for their escapes, empty
// fields and the query client's own row.
TEST(VirtualServer, ClientListWritesEveryOptionInOrderWithEscapedValues) {
    VirtualServer server;
    TestClient client(server.Port());
    client.ReadGreeting();
    client.Query("login serveradmin demo-pass");
    client.Query("use sid=1");
    std::string reply = client.Query(kFullClientList);
    ASSERT_TRUE(reply.ends_with("\n\rerror id=0 msg=ok\n\r"));
    auto rows = RowKeys(DataOf(reply));
    ASSERT_EQ(rows.size(), 9u);  // eight voice clients and the query client itself
    // A key is written even when its value is empty, so voice clients and the query client show
    // the same list.
    for (const auto& keys : rows) EXPECT_EQ(keys, kAllClientKeys);
    // "client_away_message client_flag" shows an empty value as a bare key with no '='. The last
    // entry ends in a line end, which places the query client in the last row.
    for (const char* expected :
         {"client_nickname=Red\\sFox", "client_nickname=Pipe\\pDream", "client_nickname=AC\\/DC\\sFan",
          "client_away=1 client_away_message=back\\sin\\s10\\smin", "client_away=0 client_away_message client_flag",
          "client_nickname=Жанна client_type=0", "client_type=1 client_unique_identifier=serveradmin",
          "client_unique_identifier=rQ2k9TfVxQ0bL3mJcS1uN8eYw4A=",
          "client_badges=Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c|",
          "client_version=ServerQuery client_platform=ServerQuery",
          "client_country connection_client_ip=127.0.0.1 client_badges\n\r"}) {
        EXPECT_NE(reply.find(expected), std::string::npos) << expected;
    }
    // Two options add just their own keys to the five basic ones.
    EXPECT_EQ(RowKeys(DataOf(client.Query("clientlist -uid -badges")))[0],
              (std::vector<std::string>{"clid", "cid", "client_database_id", "client_nickname", "client_type",
                                        "client_unique_identifier", "client_badges"}));
}

// A large reply must arrive complete, with each row whole and each nickname different.
TEST(VirtualServer, GeneratedPopulationAnswersTenThousandRowsWithEveryKey) {
    VirtualServer server(GeneratedPopulation(10000));
    TestClient client(server.Port());
    client.ReadGreeting();
    client.Query("login serveradmin demo-pass");
    client.Query("use sid=1");
    std::string reply = client.Query(kFullClientList);
    ASSERT_TRUE(reply.ends_with("\n\rerror id=0 msg=ok\n\r"));
    // With 10001 rows these bounds allow roughly 700 to 900 bytes a row, which keeps the reply at
    // a steady size for whoever measures with it.
    EXPECT_GT(reply.size(), 7'000'000u);
    EXPECT_LT(reply.size(), 9'000'000u);
    auto rows = RowKeys(DataOf(reply));
    // The 10000 generated clients and the query client that asks.
    ASSERT_EQ(rows.size(), 10001u);
    std::set<std::string> nicknames;
    std::size_t pos = 0;
    while ((pos = reply.find("client_nickname=", pos)) != std::string::npos) {
        // Skips the sixteen characters of the key. This gives the start of the value and also
        // moves the search on, without which the loop would find the same place forever.
        pos += 16;
        nicknames.insert(reply.substr(pos, reply.find(' ', pos) - pos));
    }
    // A set drops duplicates, so the full count means that no two clients share a nickname.
    EXPECT_EQ(nicknames.size(), 10001u);
    // Stops at the first wrong row instead of reporting thousands of them.
    for (const auto& keys : rows) ASSERT_EQ(keys, kAllClientKeys);
    // On the wire these are an escaped space, pipe, slash, backslash and tab, so the generated
    // values cover each of these escapes.
    for (const char* needsEscape : {"\\s", "\\p", "\\/", "\\\\", "\\t"}) {
        EXPECT_NE(reply.find(needsEscape), std::string::npos) << needsEscape;
    }
    // Deterministic: a second population of the same size is the same.
    EXPECT_EQ(GeneratedPopulation(10000).servers[0].clients[4321].uniqueIdentifier,
              server.Snapshot().servers[0].clients[4321].uniqueIdentifier);
}

TEST(VirtualServer, ClosesIdleConnections) {
    VirtualServerOptions options;
    options.idleTimeout = 300ms;
    VirtualServer server(DemoPopulation(), options);
    TestClient idle(server.Port());
    idle.ReadGreeting();
    // The clock starts once the greeting has been read, which can be a little after the server
    // began to count.
    auto start = std::chrono::steady_clock::now();
    std::string rest;
    EXPECT_EQ(idle.ReadToEnd(rest, 3s), TestClient::End::kClosed);
    // An idle connection is closed without any message.
    EXPECT_EQ(rest, "");
    // The bound is 250 ms and not the full 300 because of that later start; it still catches a
    // connection closed at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    // The client can see the end before the server's count has dropped, hence a wait with a limit.
    EXPECT_TRUE(server.WaitForOpenConnections(0, 3s));
}

// The line a banned client gets. The seconds are the time left, rounded up, so a ban of 1500 ms is
// announced as 2.
std::string Banned(int seconds) {
    return "error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned extra_msg=you\\smay\\sretry\\sin\\s" +
           std::to_string(seconds) + "\\sseconds\n\r";
}

TEST(VirtualServer, RefusesAFloodWithTheHintAndBansACommandSentWhileThrottled) {
    VirtualServerOptions options;
    // Three commands in 2.5 seconds, and a ban of ten seconds for a command sent while throttled.
    options.flood = {3, 2500ms, 10s};
    // ReceivedLines is compared at the end of the test, so the lines have to be kept.
    options.recordLines = true;
    VirtualServer server(DemoPopulation(), options);
    TestClient client(server.Port());
    TestClient other(server.Port());  // same address, a budget of its own, open before the ban
    client.ReadGreeting();
    other.ReadGreeting();
    // Blank lines are neither answered nor counted.
    client.Send("version\n\r\n\r  \n\rwhoami\n\r\n\rversion\n\r");
    // Six line ends were sent but three replies are read, as three of the lines are blank. These
    // three commands use up the budget.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(client.ReadReply().ends_with(kOk)) << i;
    // The window admits a command again 2.5 s after the first: rounded up to 3.
    EXPECT_EQ(client.Query("version"),
              "error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s3\\sseconds\n\r");
    EXPECT_EQ(server.FloodRefusals(), 1u);
    EXPECT_EQ(server.Bans(), 0u);

    // The help command arrives while the session is throttled and brings the ban. The version
    // behind it is already on its way when the connection closes.
    client.Send("help\n\rversion\n\r");
    std::string rest;
    EXPECT_EQ(client.ReadToEnd(rest), TestClient::End::kClosed);
    // Nothing but the ban line may come, so neither of the two commands was answered.
    EXPECT_EQ(rest, Banned(10));
    EXPECT_EQ(server.Bans(), 1u);

    // The ban stops new connections only. This one was open before it and has its own unused
    // budget.
    EXPECT_TRUE(other.Query("version").ends_with(kOk));
    TestClient again(server.Port());
    std::string refused;
    EXPECT_EQ(again.ReadToEnd(refused), TestClient::End::kClosed);
    // A banned address still gets the greeting, then the ban line, then the close. Ten seconds are
    // announced as long as less than one has passed.
    EXPECT_EQ(refused, std::string(quorin::sim::kGreeting) + Banned(10));

    // The line after the one that was banned was never read as a command.
    auto lines = server.ReceivedLines();
    std::vector<std::string> texts;
    for (const auto& received : lines) texts.push_back(received.line);
    // The fourth entry is the refused version, the fifth is the help that brought the ban, and the
    // last came from the other client. Refused commands are recorded too, blank lines are not.
    EXPECT_EQ(texts, (std::vector<std::string>{"version", "whoami", "version", "version", "help", "version"}));
    ASSERT_EQ(lines.size(), 6u);
    // Entries 0 to 4 belong to the flooding client and entry 5 to the other one.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(lines[i].connection, lines[0].connection) << i;
    EXPECT_NE(lines[5].connection, lines[0].connection);
}

TEST(VirtualServer, ACommandAfterWaitingTheHintRunsAndBansNothing) {
    // A ban time of zero switches banning off, so the two rounds differ only in what a command
    // sent while throttled would cause.
    for (auto banTime : {0ms, 10000ms}) {
        SCOPED_TRACE(banTime.count());
        VirtualServerOptions options;
        options.flood = {3, 1s, banTime};
        VirtualServer server(DemoPopulation(), options);
        TestClient client(server.Port());
        client.ReadGreeting();
        const std::string flooding =
            "error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s1\\sseconds\n\r";
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(client.Query("version").ends_with(kOk));
        EXPECT_EQ(client.Query("version"), flooding);
        // Without a ban time a command while throttled is refused once more, the session kept.
        if (banTime == 0ms) {
            EXPECT_EQ(client.Query("version"), flooding);
        }
        std::this_thread::sleep_for(1s);  // waiting out the hint is what is tested
        // One second after the last refusal the window is empty, so the full budget of three is
        // back.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(client.Query("version").ends_with(kOk)) << i;
        // The round without a ban sent one more command while throttled, which makes two refusals
        // against one.
        EXPECT_EQ(server.FloodRefusals(), banTime == 0ms ? 2u : 1u);
        EXPECT_EQ(server.Bans(), 0u);
    }
}

TEST(VirtualServer, BanRefusesNewConnectionsUntilItEndsAndDropClosesAllAtOnce) {
    VirtualServer server;
    TestClient first(server.Port());
    TestClient second(server.Port());
    first.ReadGreeting();
    second.ReadGreeting();
    ASSERT_EQ(first.Query("login serveradmin demo-pass"), kOk);
    // Both connections must be known to the server before it is told to drop them.
    ASSERT_TRUE(server.WaitForConnections(2, 5s));

    // Taken before the call to Ban, so the ban cannot have begun earlier than this moment.
    auto banned = std::chrono::steady_clock::now();
    server.Ban("127.0.0.1", 1500ms);
    EXPECT_TRUE(second.Query("version").ends_with(kOk));  // open connections stay
    server.DropConnections();
    // Checked without waiting: the count must already be zero when DropConnections returns.
    EXPECT_EQ(server.OpenConnections(), 0u);
    for (TestClient* client : {&first, &second}) {
        std::string rest;
        // Any kind of end will do, as long as the connection is no longer open.
        EXPECT_NE(client->ReadToEnd(rest), TestClient::End::kOpen);
        // Dropped clients are told nothing, not even about the ban in force.
        EXPECT_EQ(rest, "");
    }

    TestClient refused(server.Port());
    std::string received;
    EXPECT_EQ(refused.ReadToEnd(received), TestClient::End::kClosed);
    // Just under 1.5 seconds are left, which rounds up to 2. This holds while more than one second
    // of the ban remains.
    EXPECT_EQ(received, std::string(quorin::sim::kGreeting) + Banned(2));

    std::this_thread::sleep_until(banned + 1600ms);  // the ban ending is what is tested
    TestClient after(server.Port());
    after.ReadGreeting();
    EXPECT_TRUE(after.Query("version").ends_with(kOk));
    // The first, the second, the refused one and the last: a connection turned away by the ban is
    // counted as well.
    EXPECT_EQ(server.Connections(), 4u);
    // A ban set by calling Ban counts like one brought on by a flood.
    EXPECT_EQ(server.Bans(), 1u);
    EXPECT_EQ(server.FloodRefusals(), 0u);
}

TEST(VirtualServer, QuitAnswersThenCloses) {
    VirtualServer server;
    TestClient client(server.Port());
    client.ReadGreeting();
    // Both commands travel in one write, so version is already sent by the time quit is handled.
    client.Send("quit\n\rversion\n\r");
    std::string rest;
    EXPECT_EQ(client.ReadToEnd(rest), TestClient::End::kClosed);
    // A single ok is the answer to quit; a reply to version would add text after it.
    EXPECT_EQ(rest, "error id=0 msg=ok\n\r");
}

}  // namespace
