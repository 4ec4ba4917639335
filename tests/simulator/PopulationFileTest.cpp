/*
 * Feeds population text to ParsePopulation and checks the Population it returns, or the
 * std::runtime_error it throws. Good input covers explicit values, escapes and the defaults filled
 * in for whatever the text leaves out. Bad input is a table of texts, each paired with the message
 * fragment its error must contain.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Population.h"

using quorin::sim::ParsePopulation;
using quorin::sim::Population;

namespace {

TEST(PopulationFile, ReadsServersChannelsClientsAndLoginsWithEscapedValues) {
    const Population population = ParsePopulation(
        "# two servers\n"
        "server sid=1 port=9987 name=Main\\sServer\n"
        "channel cid=1 name=Lobby\n"
        "channel cid=12 pid=1 name=Meeting\\sRoom password=pw topic=a\\pb\\/c\n"
        "client clid=3 cid=12 nickname=Jürgen\\sB. uid=rQ2k9TfVxQ0bL3mJcS1uN8eYw4A= away=1 away_message\r\n"
        "client cid=1 nickname=Second badges=Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c\n"
        "\n"
        "server sid=4 port=10000\n"
        "client sid=1 cid=1 nickname=Late\n"
        "login name=admin password=s3\\scret\n",
        "unused");
    // ASSERT rather than EXPECT on sizes, because the indexing after it would be undefined on a
    // shorter vector.
    ASSERT_EQ(population.servers.size(), 2u);
    const auto& main = population.servers[0];
    EXPECT_EQ(main.info.name, "Main Server");
    ASSERT_EQ(main.channels.size(), 2u);
    EXPECT_EQ(main.channels[1].pid, 1);
    // The parser sees a\pb\/c: \p becomes "|" and \/ becomes "/".
    EXPECT_EQ(main.channels[1].topic, "a|b/c");
    ASSERT_EQ(main.clients.size(), 3u);
    EXPECT_EQ(main.clients[0].nickname, "Jürgen B.");
    EXPECT_TRUE(main.clients[0].away);
    // The key stands without "=" on a line ending in CR LF: it counts as empty, and the CR joins
    // neither key nor value.
    EXPECT_EQ(main.clients[0].awayMessage, "");
    EXPECT_EQ(main.clients[1].clid, 4);  // next free after 3
    // Only the first "=" splits key from value; later ones stay in the value.
    EXPECT_EQ(main.clients[1].badges, "Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c");
    // This client gives no uid, so one is made up, as long as the explicit one above.
    EXPECT_EQ(main.clients[1].uniqueIdentifier.size(), 28u);
    // Written after the sid=4 line, yet its own sid=1 puts it on the first server.
    EXPECT_EQ(main.clients[2].nickname, "Late");
    // A server without channels still has one to put query clients in.
    EXPECT_EQ(population.servers[1].info.sid, 4);
    ASSERT_EQ(population.servers[1].channels.size(), 1u);
    ASSERT_EQ(population.logins.size(), 1u);
    EXPECT_EQ(population.logins[0].password, "s3 cret");

    // With no login line, the second argument becomes the serveradmin password; above, the login
    // line wins over "unused".
    const Population defaults = ParsePopulation("client nickname=Solo\n", "given");
    ASSERT_EQ(defaults.logins.size(), 1u);
    EXPECT_EQ(defaults.logins[0].name, "serveradmin");
    EXPECT_EQ(defaults.logins[0].password, "given");
    // No server or channel line either: both are created, and the client joins that channel.
    EXPECT_EQ(defaults.servers.at(0).clients.at(0).cid, defaults.servers[0].channels.at(0).cid);
}

TEST(PopulationFile, RejectsMistakesNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"channel cid=1 name=A\nclient cid=2 nickname=X\n", "line 2: client cid 2"},
        {"channel cid=1 name=A\nchannel cid=1 name=B\n", "line 2: cid 1 twice"},
        {"channel cid=1 name=A\nclient cid=1 nickname=X colour=red\n", "line 2: unknown key \"colour\""},
        {"channel cid=1 name=A\nclient cid=1 nickname=X away=yes\n", "line 2: away needs 0 or 1"},
        {"# c\nserver port=99999\n", "line 2: port out of range"},
        {"user name=x\n", "line 1: unknown kind \"user\""},
        {"channel cid=1 name=A|B\n", "line 1: \"|\" must be escaped"},
        {"channel cid=1 name=A\nclient sid=7 cid=1 nickname=X\n", "line 2: sid 7"},
        {"token group=6\n", "line 1: token needs a token and a group"},
        {"login name=a notify=maybe\n", "line 1: notify needs 0 or 1"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ParsePopulation(text);
            // Reached only if nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
