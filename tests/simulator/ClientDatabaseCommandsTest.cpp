/*
 * Drives the simulated server over real client connections and compares its text replies to the
 * commands about clients, their database records, custom properties and query logins. Each test
 * parses a population text into its own VirtualServer, so edits and deletions in one test do not
 * reach another. Session then opens a connection, logs in and selects server 1, and the test sends
 * commands through Query, which returns the reply as text. Within a test the order of commands
 * matters, because later replies depend on what earlier ones changed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Population.h"
#include "TestClient.h"
#include "VirtualServer.h"

namespace quorin::sim {
namespace client_database_test {

// Lobby (1) and Games (2); Viola (dbid 20) in the lobby, Bert (dbid 21) in Games.
constexpr const char* kPopulation =
    "channel cid=1 name=Lobby\n"
    "channel cid=2 name=Games\n"
    "client clid=5 cid=1 nickname=Viola dbid=20 uid=violaUid= created=1600000000 lastconnected=1700000000 "
    "ip=198.51.100.5\n"
    "client clid=6 cid=2 nickname=Bert dbid=21 uid=bertUid=\n"
    "login name=admin password=pw\n";
// Viola's two custom properties and Bert's one.
constexpr const char* kCustomProperties =
    "custom dbid=20 ident=forum_id value=4711\n"
    "custom dbid=20 ident=team value=Blue\\sFox\n"
    "custom dbid=21 ident=team value=Red\n";

// A logged-in query session on server 1 named `nickname`.
std::unique_ptr<TestClient> Session(VirtualServer& server, const std::string& nickname) {
    // Returned by pointer, so the connection stays open for as long as the test keeps the result.
    auto client = std::make_unique<TestClient>(server.Port());
    // The greeting has to be read before the first command; otherwise its text would still be
    // waiting in front of the reply to login.
    client->ReadGreeting();
    // EXPECT and not ASSERT, because googletest's fatal assertions work only in functions that
    // return void.
    EXPECT_EQ(client->Query("login admin pw"), kOk);
    // The nickname goes into the command as it is, so a caller has to pass one that needs no
    // escaping, such as Admin or Target.
    EXPECT_EQ(client->Query("use 1 client_nickname=" + nickname), kOk);
    return client;
}

// The keys of the first row of a reply, in order.
std::vector<std::string> FirstRowKeys(const std::string& reply) {
    std::vector<std::string> keys;
    // Cuts at the first bar, which separates rows, or at the line end if there is only one row. If
    // neither occurs, find_first_of gives npos and the whole text is taken. An empty row yields no
    // keys.
    std::string row = reply.substr(0, reply.find_first_of("|\n"));
    std::size_t start = 0;
    while (start < row.size()) {
        std::size_t end = row.find(' ', start);
        // The last pair has no space behind it, so it ends with the row. In "cid=1
        // client_away_message" the first pair spans 0 to 5 and the second 6 to 25; start then
        // becomes 26, past the size, and the loop ends.
        if (end == std::string::npos) end = row.size();
        std::string pair = row.substr(start, end - start);
        // A property with an empty value is written without an equals sign. find then gives npos,
        // and the whole text is the key, so such properties are listed too.
        keys.push_back(pair.substr(0, pair.find('=')));
        start = end + 1;
    }
    return keys;
}

TEST(ClientDatabaseCommands, ClientInfoGivesEveryKeyInTheServersOrderAndEditsPersist) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = Session(server, "Admin");
    // The comparison is between whole vectors, so a missing, an additional or a misplaced key
    // fails the test. The values play no part, which keeps changing ones such as the idle time out
    // of it.
    const std::vector<std::string> expected = {"cid",
                                               "client_idle_time",
                                               "client_unique_identifier",
                                               "client_nickname",
                                               "client_version",
                                               "client_platform",
                                               "client_input_muted",
                                               "client_output_muted",
                                               "client_outputonly_muted",
                                               "client_input_hardware",
                                               "client_output_hardware",
                                               "client_default_channel",
                                               "client_meta_data",
                                               "client_is_recording",
                                               "client_version_sign",
                                               "client_security_hash",
                                               "client_login_name",
                                               "client_database_id",
                                               "client_channel_group_id",
                                               "client_servergroups",
                                               "client_created",
                                               "client_lastconnected",
                                               "client_totalconnections",
                                               "client_away",
                                               "client_away_message",
                                               "client_type",
                                               "client_flag_avatar",
                                               "client_talk_power",
                                               "client_talk_request",
                                               "client_talk_request_msg",
                                               "client_description",
                                               "client_is_talker",
                                               "client_month_bytes_uploaded",
                                               "client_month_bytes_downloaded",
                                               "client_total_bytes_uploaded",
                                               "client_total_bytes_downloaded",
                                               "client_is_priority_speaker",
                                               "client_unread_messages",
                                               "client_nickname_phonetic",
                                               "client_needed_serverquery_view_power",
                                               "client_default_token",
                                               "client_icon_id",
                                               "client_is_channel_commander",
                                               "client_country",
                                               "client_channel_group_inherited_channel_id",
                                               "client_badges",
                                               "client_myteamspeak_id",
                                               "client_integrations",
                                               "client_myteamspeak_avatar",
                                               "client_signed_badges",
                                               "client_base64HashClientUID",
                                               "connection_filetransfer_bandwidth_sent",
                                               "connection_filetransfer_bandwidth_received",
                                               "connection_packets_sent_total",
                                               "connection_bytes_sent_total",
                                               "connection_packets_received_total",
                                               "connection_bytes_received_total",
                                               "connection_bandwidth_sent_last_second_total",
                                               "connection_bandwidth_sent_last_minute_total",
                                               "connection_bandwidth_received_last_second_total",
                                               "connection_bandwidth_received_last_minute_total",
                                               "connection_connected_time",
                                               "connection_client_ip"};
    EXPECT_EQ(FirstRowKeys(admin->Query("clientinfo clid=5")), expected);

    // Fatal, since the checks below read back what this edit stored. The doubled backslash reaches
    // the server as \s, the protocol's escape for a space.
    ASSERT_EQ(admin->Query("clientedit clid=5 client_description=Plays\\sbass client_is_talker=1"), kOk);
    std::string info = admin->Query("clientinfo clid=5");
    // The two pairs stand next to each other in the key order above, so one search covers both.
    EXPECT_NE(info.find(" client_description=Plays\\sbass client_is_talker=1 "), std::string::npos) << info;
    // The spaces around the pair make the match exact: the first keeps it from matching the tail
    // of a longer key, the second keeps 20 from matching 200.
    EXPECT_NE(info.find(" client_database_id=20 "), std::string::npos) << info;
    // The edit was made through the connected client's clid 5, yet it has to show in the database
    // record 20 as well.
    EXPECT_NE(admin->Query("clientdbinfo cldbid=20").find(" client_description=Plays\\sbass "), std::string::npos);
    // The query client names its login.
    std::string own = admin->Query("clientfind pattern=adm");
    // "clid=" has five characters, so the id starts at 5 and ends before the first space. For a
    // reply that begins "clid=7 " the space is at 6, and 6 - 5 = 1 character gives "7".
    std::string clid = own.substr(5, own.find(' ') - 5);
    EXPECT_NE(admin->Query("clientinfo clid=" + clid).find(" client_login_name=admin "), std::string::npos);
}

TEST(ClientDatabaseCommands, DatabaseKeepsClientsThatLeftUntilDeleted) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = Session(server, "Admin");
    // The complete record. client_description stands without an equals sign because it is empty.
    const std::string viola =
        "cldbid=20 client_unique_identifier=violaUid= client_nickname=Viola client_created=1600000000 "
        "client_lastconnected=1700000000 client_totalconnections=1 client_description client_lastip=198.51.100.5";
    // Only the start of the record, because the population text gives Bert no times or address to
    // compare with.
    const std::string bert = "cldbid=21 client_unique_identifier=bertUid= client_nickname=Bert";
    // The count is that of all records, 2, though duration=1 limits the reply to one row.
    EXPECT_EQ(admin->Query("clientdblist start=0 duration=1 -count"), "count=2 " + viola + "\n\r" + std::string(kOk));
    // rfind with position 0 tests whether the reply starts with the text. start=1 skips Viola, and
    // a duration beyond the end simply gives the rows that are left.
    EXPECT_EQ(admin->Query("clientdblist start=1 duration=5").rfind(bert, 0), 0u);

    // Bert leaves; his record stays and is found by name and by unique identifier.
    ASSERT_EQ(admin->Query("clientkick reasonid=5 clid=6"), kOk);
    // The steps run in this order against one server: those up to clientdbdelete need Bert's
    // record, the ones after it need it gone. Commands that look for a connected client, such as
    // clientinfo and clientgetids, answer 512 as soon as he has left, while the database commands
    // still find him. After the deletion a search or name lookup gives 1281 for an empty result,
    // whereas clientdbinfo, a second clientdbdelete and custominfo give 512.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"clientinfo clid=6", "error id=512 msg=invalid\\sclientID\n\r"},
        {"clientdbfind pattern=ber", "cldbid=21\n\r" + std::string(kOk)},
        {"clientdbfind pattern=bertUid= -uid", "cldbid=21\n\r" + std::string(kOk)},
        {"clientgetdbidfromuid cluid=bertUid=", "cluid=bertUid= cldbid=21\n\r" + std::string(kOk)},
        {"clientgetnamefromuid cluid=bertUid=", "cluid=bertUid= cldbid=21 name=Bert\n\r" + std::string(kOk)},
        {"clientgetnamefromdbid cldbid=21", "cluid=bertUid= cldbid=21 name=Bert\n\r" + std::string(kOk)},
        {"clientgetids cluid=violaUid=", "cluid=violaUid= clid=5 name=Viola\n\r" + std::string(kOk)},
        {"clientgetids cluid=bertUid=", "error id=512 msg=invalid\\sclientID\n\r"},
        {"clientdbedit cldbid=21 client_description=gone", kOk},
        {"clientdbdelete cldbid=21", kOk},
        {"clientdbinfo cldbid=21", "error id=512 msg=invalid\\sclientID\n\r"},
        {"clientdbfind pattern=ber", "error id=1281 msg=database\\sempty\\sresult\\sset\n\r"},
        {"clientgetnamefromdbid cldbid=21", "error id=1281 msg=database\\sempty\\sresult\\sset\n\r"},
        {"clientdbdelete cldbid=21", "error id=512 msg=invalid\\sclientID\n\r"},
        {"clientedit clid=5 client_nickname=Other", "error id=1538 msg=invalid\\sparameter\n\r"},
        {"custominfo cldbid=21", "error id=512 msg=invalid\\sclientID\n\r"},
    };
    // A failure does not stop the loop, so the command is printed with it to tell which step went
    // wrong.
    for (const auto& [command, reply] : steps) EXPECT_EQ(admin->Query(command), reply) << command;
}

TEST(ClientDatabaseCommands, CustomPropertiesAreListedPerClientAndSearched) {
    // One side has to be a std::string, since two character pointers cannot be added. The custom
    // lines come after the client lines whose dbid they name.
    VirtualServer server(ParsePopulation(std::string(kPopulation) + kCustomProperties));
    auto admin = Session(server, "Admin");
    EXPECT_EQ(admin->Query("custominfo cldbid=20"),
              "cldbid=20 ident=forum_id value=4711|ident=team value=Blue\\sFox\n\r" + std::string(kOk));
    // The percent signs stand for any text and case does not count, so %fox% finds Blue\sFox. Bert
    // also has a team, but Red does not match.
    EXPECT_EQ(admin->Query("customsearch ident=team pattern=%fox%"),
              "cldbid=20 ident=team value=Blue\\sFox\n\r" + std::string(kOk));
    // Viola's forum_id is 4711, which contains no 9, so the search comes back empty and reports
    // that as an error and not as an empty list.
    EXPECT_EQ(admin->Query("customsearch ident=forum_id pattern=9"),
              "error id=1281 msg=database\\sempty\\sresult\\sset\n\r");
}

TEST(ClientDatabaseCommands, QueryLoginSetForTheSessionLogsInOnTheNextConnection) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = Session(server, "Admin");
    std::string reply = admin->Query("clientsetserverquerylogin client_login_name=robot");
    // Fatal because the next line cuts at a fixed offset: substr would throw if the reply were
    // shorter than 22 characters.
    ASSERT_EQ(reply.rfind("client_login_password=", 0), 0u) << reply;
    // "client_login_password=" is 22 characters long. With an eight-character password the line
    // end is at 30, and 30 - 22 = 8 gives the length to take.
    std::string password = reply.substr(22, reply.find("\n\r") - 22);
    // The password is chosen by the server, so only its length can be checked.
    EXPECT_GE(password.size(), 8u);

    TestClient next(server.Port());
    next.ReadGreeting();
    // A failed attempt comes first, to show that it is refused and that the same connection can
    // still log in afterwards.
    EXPECT_EQ(next.Query("login robot wrong"), "error id=520 msg=invalid\\sloginname\\sor\\spassword\n\r");
    EXPECT_EQ(next.Query("login robot " + password), kOk);
    EXPECT_NE(next.Query("whoami").find(" client_login_name=robot "), std::string::npos);
    // It has the Guest Server Query group's rights: it may look, not move.
    EXPECT_EQ(next.Query("use sid=1"), kOk);
    // Server 1 is already selected, so the refusal concerns the move itself. Only the start of the
    // error line is compared.
    EXPECT_EQ(next.Query("clientmove clid=5 cid=2").rfind("error id=2568 ", 0), 0u);
}

TEST(ClientDatabaseCommands, ServeradminKeepsItsLoginWhenItSetsAQueryLogin) {
    VirtualServer server(DemoPopulation("demo-pass"));
    // Session is not used here, because it logs in as admin while this population is used with the
    // serveradmin login.
    auto admin = std::make_unique<TestClient>(server.Port());
    admin->ReadGreeting();
    ASSERT_EQ(admin->Query("login serveradmin demo-pass"), kOk);
    ASSERT_EQ(admin->Query("use sid=1"), kOk);
    ASSERT_EQ(admin->Query("clientsetserverquerylogin client_login_name=helper").rfind("client_login_password=", 0),
              0u);
    // A new connection is needed for the proof: the first one is logged in already and would not
    // show whether the old name and password still work.
    TestClient again(server.Port());
    again.ReadGreeting();
    EXPECT_EQ(again.Query("login serveradmin demo-pass"), kOk);
}

TEST(ClientDatabaseCommands, PokeReachesAQuerySessionAndIsRefusedForAnUnknownClient) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = Session(server, "Admin");
    // Both sessions use the same login and differ only in nickname, which is how the searches
    // below tell them apart.
    auto target = Session(server, "Target");
    std::string found = admin->Query("clientfind pattern=target");
    // Checked before cutting, since an error line would otherwise give a meaningless id.
    ASSERT_EQ(found.rfind("clid=", 0), 0u) << found;
    std::string clid = found.substr(5, found.find(' ') - 5);
    // The target looks up the poking session, because the notification it gets has to name that
    // session's clid.
    std::string me = target->Query("clientfind pattern=admin");
    std::string adminClid = me.substr(5, me.find(' ') - 5);

    EXPECT_EQ(admin->Query("clientpoke msg=wake\\sup clid=" + clid), kOk);
    // The notification arrives on the target's own connection, unasked, so it is read directly and
    // not as the answer to a command. The full line is compared, including the message in its
    // escaped form.
    EXPECT_EQ(target->ReadUntil("\n\r"),
              "notifyclientpoke invokerid=" + adminClid + " invokername=Admin invokeruid=admin msg=wake\\sup\n\r");
    EXPECT_EQ(admin->Query("clientpoke msg=hi clid=5"), kOk);  // a voice client: nothing to deliver here
    // No client has clid 99, so this is refused, unlike the poke to the voice client before it,
    // which is accepted.
    EXPECT_EQ(admin->Query("clientpoke msg=hi clid=99"), "error id=512 msg=invalid\\sclientID\n\r");
    EXPECT_EQ(admin->Query("clientfind pattern=nobody"), "error id=512 msg=invalid\\sclientID\n\r");
}

}  // namespace client_database_test
}  // namespace quorin::sim
