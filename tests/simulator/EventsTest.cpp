/*
 * Drives a simulated query server through real client sessions and compares, byte for byte, the
 * notifications each session receives. Join opens a session that greets, logs in and selects
 * server 1, in that order. A session's own notifications arrive ahead of the reply to its command,
 * while Unasked collects what other sessions were sent. Client ids follow the order of joining and
 * freed ids are reused, so the expected texts depend on the sequence of joins and departures.
 * Within a test the steps share one server, and later expectations build on the state earlier
 * steps left.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Population.h"
#include "QueryText.h"
#include "TestClient.h"
#include "VirtualServer.h"

using namespace std::chrono_literals;
using quorin::sim::Dialect;
using quorin::sim::ParsePopulation;
using quorin::sim::VirtualServer;
using quorin::sim::VirtualServerOptions;

namespace {

// Full reply to "version", closing ok line included. Unasked uses it as an end marker, so it must
// match the server's answer exactly, or each check made through Unasked fails.
constexpr const char* kVersion = "version=3.13.7 build=1655727713 platform=Linux\n\rerror id=0 msg=ok\n\r";

// Lobby (1), Games (2) with Chess (3) below it, the voice client Viola in Chess; "viewer" may
// not register for events.
constexpr const char* kPopulation =
    "channel cid=1 name=Lobby\n"
    "channel cid=2 name=Games\n"
    "channel cid=3 pid=2 name=Chess\n"
    "client clid=5 cid=3 nickname=Viola\n"
    "login name=admin password=pw\n"
    "login name=viewer password=pw notify=0\n"
    "token token=abc group=6 customset=forum\\suser\n";

// Each call parses the population afresh, so a test can move, kick or delete without affecting
// another test's server.
VirtualServer MakeServer(Dialect dialect = Dialect::kTs3) {
    VirtualServerOptions options;
    options.dialect = dialect;
    return VirtualServer(ParsePopulation(kPopulation), options);
}

// A logged-in query session on server 1 under a fixed nickname.
std::unique_ptr<TestClient> Join(const VirtualServer& server, const std::string& nickname,
                                 const std::string& login = "admin") {
    // Checks here are EXPECT, not ASSERT, because ASSERT returns void and will not compile in a
    // function that returns a value. A failed login therefore still returns a client, and later
    // checks fail as well.
    auto client = std::make_unique<TestClient>(server.Port());
    client->ReadGreeting();
    EXPECT_EQ(client->Query("login " + login + " pw"), kOk);
    // Selecting the server is what puts the session in the Lobby and gives it a clid, so calls to
    // Join must be made in the order the expected clids assume.
    EXPECT_EQ(client->Query("use sid=1 client_nickname=" + nickname), kOk);
    return client;
}

// What the session received unasked since its last command: everything ahead of the reply to
// a "version" sent now (the server handles commands one after the other, so every
// notification raised before is already queued ahead of that reply).
std::string Unasked(TestClient& client) {
    // Query returns all that arrived up to and including the reply, so this also empties the
    // session's backlog and the next check starts from nothing.
    std::string reply = client.Query("version");
    if (!reply.ends_with(kVersion)) {
        ADD_FAILURE() << "no version reply: " << reply;
        // Handing back the whole text makes the caller's comparison fail too and shows what came
        // instead.
        return reply;
    }
    // The ends_with check above guarantees that the reply is at least as long as the marker, so
    // the subtraction cannot wrap around. With nothing unasked the result is "".
    return reply.substr(0, reply.size() - std::string(kVersion).size());
}

// Replies and notifications end in \n\r, in that order, not the usual \r\n.
std::string Line(const std::string& text) { return text + "\n\r"; }

// Holds only where Alice is the first to join, since it fixes her clid at 1. The uid is the login
// name, which is why Bob and Carol also appear with invokeruid=admin.
const std::string kByAlice = "invokerid=1 invokername=Alice invokeruid=admin";

// A query client logged in as admin entering the Lobby.
std::string EnterView(int clid, const std::string& nickname) {
    // Appended, not joined with +: GCC 12 at -O3 takes the temporaries for an overflow (falsely).
    std::string text = "notifycliententerview cfid=0 ctid=1 reasonid=0 clid=";
    text.append(std::to_string(clid)).append(" client_unique_identifier=admin client_nickname=").append(nickname);
    // Keys without "=" are sent with an empty value. The text is compared whole, so the order of
    // the keys counts as much as their values.
    return Line(text +
                " client_input_muted=0 client_output_muted=0 client_outputonly_muted=0 client_input_hardware=0 "
                "client_output_hardware=0 client_meta_data client_is_recording=0 client_database_id=1 "
                "client_channel_group_id=8 client_servergroups=2 client_away=0 client_away_message client_type=1 "
                "client_flag_avatar client_talk_power=0 client_talk_request=0 client_talk_request_msg "
                "client_description client_is_talker=0 client_is_priority_speaker=0 client_unread_messages=0 "
                "client_nickname_phonetic client_needed_serverquery_view_power=75 client_icon_id=0 "
                "client_is_channel_commander=0 client_country client_channel_group_inherited_channel_id=1 "
                "client_badges");
}

TEST(Events, EachCommandNotifiesExactlyTheSessionsRegisteredForIt) {
    // Declared before the sessions, so it is destroyed after them. The braced list that follows
    // evaluates its Join calls from left to right, which guarantees Alice clid 1, Bob 2, Carol 3
    // and Dave 4, all below Viola's 5.
    VirtualServer server = MakeServer();
    // clids 1 to 4 in join order, all in the Lobby.
    std::array<std::unique_ptr<TestClient>, 4> sessions = {Join(server, "Alice"), Join(server, "Bob"),
                                                           Join(server, "Carol"), Join(server, "Dave")};
    // Pairs of an index into sessions and the event to register. Index 3 is absent on purpose:
    // Dave must stay silent throughout.
    const std::vector<std::pair<int, std::string>> registrations = {
        {0, "event=server"},      {0, "event=textserver"},   {0, "event=textchannel"},
        {0, "event=textprivate"}, {0, "event=tokenused"},    {1, "event=channel id=3"},
        {1, "event=textchannel"}, {2, "event=channel id=0"}, {2, "event=textprivate"},
    };
    for (const auto& [who, event] : registrations)
        ASSERT_EQ(sessions[who]->Query("servernotifyregister " + event), kOk) << who << " " << event;

    struct Case {
        // Index into sessions, one less than the clid: actor 1 is Bob, clid 2.
        int actor;
        std::string command;
        std::string reply;                // after the actor's own notifications
        std::array<std::string, 4> seen;  // by Alice (server, text, token), Bob (Chess, textchannel),
                                          // Carol (every channel, textprivate), Dave (nothing)
    };
    // Viola goes from Chess (3) to Games (2). Bob, registered for channel 3, hears it because that
    // is the channel she leaves.
    const std::string moveViola = Line("notifyclientmoved ctid=2 reasonid=1 " + kByAlice + " clid=5");
    // A kick with reasonid=4 takes her out of the channel only, so she lands in the default
    // channel, the Lobby (ctid=1).
    const std::string kickViola =
        Line("notifyclientmoved ctid=1 reasonid=4 " + kByAlice + " reasonmsg=go\\saway clid=5");
    // Bob himself gets no such line: he goes from channel 1 to 2, and his registration covers only
    // channel 3.
    const std::string moveBob = Line("notifyclientmoved ctid=2 reasonid=1 " + kByAlice + " clid=2");
    const std::string serverText = Line("notifytextmessage targetmode=3 msg=hello\\sall " + kByAlice);
    const std::string channelText = Line("notifytextmessage targetmode=2 msg=hi " + kByAlice);
    const std::string bobsText =
        Line("notifytextmessage targetmode=2 msg=games invokerid=2 invokername=Bob invokeruid=admin");
    // Only the recipient gets a private text. Alice is registered for textprivate as well, yet
    // sees no echo of what she sends.
    const std::string toCarol = Line("notifytextmessage targetmode=1 msg=psst target=3 " + kByAlice);
    const std::string toAlice =
        Line("notifytextmessage targetmode=1 msg=back target=1 invokerid=3 invokername=Carol invokeruid=admin");
    // The new channel takes id 4, the next after Chess. channel_order names the channel it is
    // sorted behind, here 3, its sibling under Games.
    const std::string created = Line(
        "notifychannelcreated cid=4 cpid=2 channel_name=Chat channel_topic=talk channel_codec_quality=6 "
        "channel_order=3 channel_flag_permanent=1 channel_codec_is_unencrypted=1 "
        "channel_flag_maxfamilyclients_unlimited=0 channel_flag_maxfamilyclients_inherited=1 " +
        kByAlice);
    // One channeledit yields three notifications in this order. The password shows only as a flag
    // and the description only as a change, without its text. The empty channel_topic is missing
    // because Chess had no topic to begin with.
    const std::string edited =
        Line("notifychanneledited cid=3 reasonid=10 " + kByAlice + " channel_name=Go channel_flag_password=1") +
        Line("notifychannelpasswordchanged cid=3") + Line("notifychanneldescriptionchanged cid=3");
    // The move puts Chat at the top level behind the Lobby, which is why it survives the later
    // forced delete of Games.
    const std::string moved = Line("notifychannelmoved cid=4 cpid=0 order=1 reasonid=1 " + kByAlice);
    const std::string bobOut = Line("notifyclientmoved ctid=1 reasonid=1 " + kByAlice + " clid=2");
    const std::string chessGone = Line("notifychanneldeleted " + kByAlice + " cid=3");
    const std::string gamesGone = Line("notifychanneldeleted " + kByAlice + " cid=2");
    const std::string serverEdited =
        Line("notifyserveredited reasonid=10 " + kByAlice + " virtualserver_name=New\\sName");
    // clid=2 is Bob, who redeems the token. token1=6 is the group given in the population, and the
    // custom set comes back with its space still escaped.
    const std::string tokenUsed =
        Line("notifytokenused clid=2 cldbid=1 cluid=admin token=abc tokencustomset=forum\\suser token1=6 token2=0");
    // cfid=1 because the earlier channel kick left Viola in the Lobby. ctid=0 means she is gone
    // from the server.
    const std::string kickedViola =
        Line("notifyclientleftview cfid=1 ctid=0 reasonid=5 " + kByAlice + " reasonmsg=bye clid=5");

    // The rows depend on their order. Bob sits in Games only because of the clientmove row, and
    // the token is refused the second time because the first use consumed it. Refused commands
    // have {} as seen, four empty strings, so an error must notify nobody. Among them are moving
    // Games below its own child Chess, and deleting the default channel even with force=1.
    const std::vector<Case> cases = {
        // Bob watches Chess: the move out of it reaches him, the kick from Games does not.
        {0, "clientmove cid=2 clid=5", kOk, {moveViola, moveViola, moveViola, ""}},
        {0, "clientkick reasonid=4 reasonmsg=go\\saway clid=5", kOk, {kickViola, "", kickViola, ""}},
        {0, "sendtextmessage targetmode=3 msg=hello\\sall", kOk, {serverText, "", "", ""}},
        {0, "sendtextmessage targetmode=2 msg=hi", kOk, {channelText, channelText, "", ""}},
        // Bob moved away from the Lobby: channel texts follow the channel each sits in.
        {0, "clientmove cid=2 clid=2", kOk, {moveBob, "", moveBob, ""}},
        {0, "sendtextmessage targetmode=2 msg=hi", kOk, {channelText, "", "", ""}},
        {1, "sendtextmessage targetmode=2 msg=games", kOk, {"", bobsText, "", ""}},
        {0, "sendtextmessage targetmode=1 target=3 msg=psst", kOk, {"", "", toCarol, ""}},
        {2, "sendtextmessage targetmode=1 target=1 msg=back", kOk, {toAlice, "", "", ""}},
        {0, "sendtextmessage targetmode=1 target=99 msg=x", "error id=512 msg=invalid\\sclientID\n\r", {}},
        {0,
         "channelcreate channel_name=Chat cpid=2 channel_topic=talk",
         "cid=4\n\r" + std::string(kOk),
         {created, "", created, ""}},
        {0,
         "channelcreate channel_name=Chat cpid=2",
         "error id=771 msg=channel\\sname\\sis\\salready\\sin\\suse\n\r",
         {}},
        {0,
         "channeledit cid=3 channel_name=Go channel_topic channel_password=pw channel_description=rules",
         kOk,
         {edited, edited, edited, ""}},
        {0, "channelmove cid=4 cpid=0 order=1", kOk, {moved, "", moved, ""}},
        {0, "channelmove cid=2 cpid=3", "error id=1538 msg=invalid\\sparameter\n\r", {}},
        {0, "channeldelete cid=2", "error id=772 msg=channel\\snot\\sempty\n\r", {}},
        {0, "channeldelete cid=1 force=1", "error id=773 msg=can\\snot\\sdelete\\sdefault\\schannel\n\r", {}},
        // Bob is moved out first; children go before their parent; Bob hears only of Chess.
        {0,
         "channeldelete cid=2 force=1",
         kOk,
         {bobOut + chessGone + gamesGone, chessGone, bobOut + chessGone + gamesGone, ""}},
        // Unchanged keys are left out; serveredit is a server event only.
        {0, "serveredit virtualserver_name=New\\sName virtualserver_maxclients=32", kOk, {serverEdited, "", "", ""}},
        {1, "privilegekeyuse token=abc", kOk, {tokenUsed, "", "", ""}},
        {1, "privilegekeyuse token=abc", "error id=3840 msg=invalid\\sprivilegekey\n\r", {}},
        {0, "clientkick reasonid=5 reasonmsg=bye clid=5", kOk, {kickedViola, "", kickedViola, ""}},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.command);
        // Whatever the actor itself is notified of must precede the reply. A notification sent
        // after it would surface in that session's next check.
        EXPECT_EQ(sessions[step.actor]->Query(step.command), step.seen[step.actor] + step.reply);
        for (int i = 0; i < 4; ++i) {
            // The actor's notifications were already consumed by its Query above.
            if (i == step.actor) continue;
            EXPECT_EQ(Unasked(*sessions[i]), step.seen[i]) << "session " << i;
        }
    }
    // The state changed with the events.
    auto state = server.Snapshot().servers.at(0);
    EXPECT_EQ(state.info.name, "New Name");
    // The population's only token is used up by Bob's privilegekeyuse.
    EXPECT_TRUE(state.tokens.empty());
    std::vector<std::pair<int, int>> channels;
    for (const auto& channel : state.channels) channels.emplace_back(channel.cid, channel.pid);
    // Games and Chess are gone, and Chat now has parent 0, so just the Lobby and Chat remain.
    EXPECT_EQ(channels, (std::vector<std::pair<int, int>>{{1, 0}, {4, 0}}));
    // The Lobby counts 4: the four query sessions, Bob among them since the forced delete moved
    // him back. Viola was kicked from the server.
    EXPECT_EQ(sessions[1]->Query("channellist"),
              "cid=1 pid=0 channel_order=0 channel_name=Lobby total_clients=4 channel_needed_subscribe_power=0|"
              "cid=4 pid=0 channel_order=1 channel_name=Chat total_clients=0 channel_needed_subscribe_power=0\n\r" +
                  std::string(kOk));
    // Group 6 from the token is added to the admin login's group 2 rather than replacing it.
    EXPECT_NE(sessions[1]
                  ->Query("clientlist -groups")
                  .find("clid=2 cid=1 client_database_id=1 client_nickname=Bob "
                        "client_type=1 client_servergroups=2,6"),
              std::string::npos);
}

TEST(Events, QuerySessionsEnterAndLeaveAndAServerKickClosesTheKickedSession) {
    VirtualServer server = MakeServer();
    auto watcher = Join(server, "Walter");  // clid 1: server events
    auto games = Join(server, "Gina");      // clid 2: only channel Games, where nobody enters
    ASSERT_EQ(watcher->Query("servernotifyregister event=server"), kOk);
    ASSERT_EQ(games->Query("servernotifyregister event=channel id=2"), kOk);

    auto eve = Join(server, "Eve");  // clid 3
    EXPECT_EQ(Unasked(*watcher), EnterView(3, "Eve"));
    const std::string eveLeaves = Line("notifyclientleftview cfid=1 ctid=0 reasonid=8 reasonmsg=leaving clid=3");
    EXPECT_EQ(eve->Query("logout"), kOk);
    EXPECT_EQ(Unasked(*watcher), eveLeaves);
    // Selecting another server, or the same one under a new name, leaves too.
    eve = Join(server, "Eve");
    // The rename frees clid 3 and takes it again at once, so Eva enters under the id Eve had.
    EXPECT_EQ(eve->Query("use sid=1 client_nickname=Eva"), kOk);
    EXPECT_EQ(Unasked(*watcher), EnterView(3, "Eve") + eveLeaves + EnterView(3, "Eva"));
    EXPECT_EQ(eve->Query("quit"), kOk);
    EXPECT_EQ(Unasked(*watcher), eveLeaves);

    // A connection closed without quit: the left view comes once the server sees the end.
    auto frank = Join(server, "Frank");  // clid 3 again
    // Drops Frank's enter view, so that the read below returns the left view alone.
    Unasked(*watcher);
    frank->Close();
    // Waits for the line instead of using Unasked, because the server notices the closed
    // connection in its own time and a "version" sent now could be answered first.
    EXPECT_EQ(watcher->ReadUntil("clid=3\n\r"), eveLeaves);

    // A server kick of a query client: the others and the kicked session itself (registered) hear
    // it, then its connection is closed.
    auto kicked = Join(server, "Kim");  // clid 3
    ASSERT_EQ(kicked->Query("servernotifyregister event=server"), kOk);
    // Kim's enter view has to be out of the way, or it would precede the kick in the watcher's
    // next reply.
    Unasked(*watcher);
    const std::string kimKicked = Line(
        "notifyclientleftview cfid=1 ctid=0 reasonid=5 invokerid=1 invokername=Walter invokeruid=admin "
        "reasonmsg=spam clid=3");
    EXPECT_EQ(watcher->Query("clientkick reasonid=5 reasonmsg=spam clid=3"), kimKicked + kOk);
    std::string rest;
    // Reads until the server closes the connection, which shows that the notification was
    // delivered before the close.
    EXPECT_EQ(kicked->ReadToEnd(rest), TestClient::End::kClosed);
    EXPECT_EQ(rest, kimKicked);
    // The two left are Walter and Gina. Waiting for the count makes sure that the end of Kim's
    // connection has been handled before the next line looks for a second left view.
    EXPECT_TRUE(server.WaitForOpenConnections(2, 5s));
    EXPECT_EQ(Unasked(*watcher), "");  // no second left view when the kicked connection ends
    EXPECT_EQ(Unasked(*games), "");
}

TEST(Events, RegistrationErrorsAsARealServer) {
    for (Dialect dialect : {Dialect::kTs3, Dialect::kTs6}) {
        SCOPED_TRACE(dialect == Dialect::kTs3 ? "TS3" : "TS6");
        VirtualServer server = MakeServer(dialect);
        const std::string notFound = "error id=1539 msg=parameter\\snot\\sfound\n\r";
        const std::string invalid = "error id=1538 msg=invalid\\sparameter\n\r";
        const bool ts6 = dialect == Dialect::kTs6;
        TestClient admin(server.Port());
        admin.ReadGreeting();
        // One session runs these in order, and the refusals show which check comes first: login
        // (518), then a selected server (1024), then the arguments. An unknown event is 1538 on
        // TS6 but 1539 on TS3, where "bans" counts as unknown too.
        const std::vector<std::pair<std::string, std::string>> steps = {
            {"servernotifyregister event=server", "error id=518 msg=not\\slogged\\sin\n\r"},
            {"login admin pw", kOk},
            {"servernotifyregister event=server", "error id=1024 msg=invalid\\sserverID\n\r"},
            {"use sid=1", kOk},
            {"servernotifyregister event=everything", ts6 ? invalid : notFound},
            {"servernotifyregister", notFound},
            {"servernotifyregister id=0", notFound},
            {"servernotifyregister event=channel", notFound},
            {"servernotifyregister event=channel id=x", invalid},
            {"servernotifyregister event=channel id=99", "error id=768 msg=invalid\\schannelID\n\r"},
            {"servernotifyregister event=bans", ts6 ? kOk : notFound},
            {"servernotifyregister event=textchannel id=42", kOk},  // the id is ignored
        };
        for (const auto& [command, reply] : steps) EXPECT_EQ(admin.Query(command), reply) << command;

        // The viewer login has notify=0. It can log in and select the server like any other, and
        // is refused only when it registers, with the same error for each kind of event.
        auto viewer = Join(server, "Vic", "viewer");
        for (const char* event : {"event=server", "event=channel id=0", "event=textprivate"}) {
            EXPECT_EQ(viewer->Query(std::string("servernotifyregister ") + event),
                      "error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=43\n\r");
        }
    }
}

TEST(Events, Ts6UnregistersOneSourceAndTs3AllOfThem) {
    for (Dialect dialect : {Dialect::kTs3, Dialect::kTs6}) {
        SCOPED_TRACE(dialect == Dialect::kTs3 ? "TS3" : "TS6");
        const bool ts6 = dialect == Dialect::kTs6;
        VirtualServer server = MakeServer(dialect);
        auto alice = Join(server, "Alice");
        for (const char* event : {"event=server", "event=channel id=0", "event=textserver"})
            ASSERT_EQ(alice->Query(std::string("servernotifyregister ") + event), kOk);
        // TS6 leaves reasonid out of a server edit.
        EXPECT_EQ(alice->Query("serveredit virtualserver_welcomemessage=hi"),
                  Line(std::string("notifyserveredited ") + (ts6 ? "" : "reasonid=10 ") + kByAlice +
                       " virtualserver_welcomemessage=hi") +
                      kOk);

        // On TS6 this ends the server registration alone; on TS3 it ends all three, whatever event
        // is named. The commands below tell the two apart.
        EXPECT_EQ(alice->Query("servernotifyunregister event=server"), kOk);
        const std::string move = Line("notifyclientmoved ctid=1 reasonid=1 " + kByAlice + " clid=5");
        EXPECT_EQ(alice->Query("clientmove cid=1 clid=5"), (ts6 ? move : "") + kOk);  // channel id=0 stays on TS6
        // Silent in both dialects, since event=server is gone either way.
        EXPECT_EQ(alice->Query("serveredit virtualserver_welcomemessage=bye"), kOk);
        EXPECT_EQ(alice->Query("sendtextmessage targetmode=3 msg=x"),
                  (ts6 ? Line("notifytextmessage targetmode=3 msg=x " + kByAlice) : "") + kOk);
        // TS3 does not look at the event here, so even a made-up name gets ok, while TS6 checks
        // it.
        EXPECT_EQ(alice->Query("servernotifyunregister event=nonsense"),
                  ts6 ? "error id=1538 msg=invalid\\sparameter\n\r" : kOk);
        // Without an event TS6 drops everything that is left as well, so the text sent next brings
        // only its reply.
        EXPECT_EQ(alice->Query("servernotifyunregister"), kOk);
        EXPECT_EQ(alice->Query("sendtextmessage targetmode=3 msg=y"), kOk);
    }
}

}  // namespace
