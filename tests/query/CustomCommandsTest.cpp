/*
 * Checks the custom-property, plugin and parameterless commands from both ends: the exact text a
 * call puts on the wire, and the record it builds from the reply. The fixture supplies `client`
 * and a scripted `server`. Sent runs a call, optionally with a scripted reply, and gives back the
 * line that was sent, while server.Expect queues a reply for a call that is expected to throw.
 * Results are compared through Fields, and several records start with old values so that anything
 * a call fails to reset shows up.
 */
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using CustomCommands = TClientFixture<TQuorinTS3>;

// Every field of a record, so that one comparison covers the whole record and prints it readably.
// The structured bindings fail to compile when a record gains or loses a field.
auto Fields(const TCustomSearchResponse& r) {
    // The tuple holds references into `r`, not copies. Passing a temporary record is fine within
    // one comparison, but a stored result would dangle once that record is gone.
    const auto& [a, b, c] = r;
    return std::tie(a, b, c);
}
auto Fields(const TCustomInfoResponse& r) {
    const auto& [a, b, c] = r;
    return std::tie(a, b, c);
}

struct TLineCase {
    std::function<void(TQuorinTS3&)> call;
    std::string line;
};

TEST_F(CustomCommands, SendTheirLines) {
    // The lambdas below capture these records by reference, so both must be declared before the
    // table and outlive it.
    TCustomSearchResponse found;
    TCustomInfoResponse info;
    const std::vector<TLineCase> cases = {
        {[&](TQuorinTS3& c) { c.CustomSearch("a b", "%x%", found); }, "customsearch ident=a\\sb pattern=%x%"},
        {[&](TQuorinTS3& c) { c.CustomSearch("", "a|b/c", found); }, "customsearch ident= pattern=a\\pb\\/c"},
        {[&](TQuorinTS3& c) { c.CustomInfo(5, info); }, "custominfo cldbid=5"},
        {[&](TQuorinTS3& c) { c.PluginCmd("p", "hello world", std::uint8_t{2}); },
         "plugincmd name=p data=hello\\sworld targetmode=2"},
        {[&](TQuorinTS3& c) { c.PluginCmd("p q", "", std::uint8_t{255}); },
         "plugincmd name=p\\sq data= targetmode=255"},
        {[&](TQuorinTS3& c) { c.PluginCmd("p", "x", std::int64_t{7}, std::uint8_t{2}); },
         "plugincmd name=p data=x targetmode=2 target=7"},
        {[&](TQuorinTS3& c) { c.PluginCmd("p", "x", std::int64_t{-1}, std::uint8_t{0}); },
         "plugincmd name=p data=x targetmode=0 target=-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

TEST_F(CustomCommands, ParameterlessCommandsSendTheirWordAndCheckTheReply) {
    const std::vector<TLineCase> cases = {
        {[](TQuorinTS3& c) { c.DummyConnectFailed(); }, "dummy_connectfailed"},
        {[](TQuorinTS3& c) { c.DummyConnectionLost(); }, "dummy_connectionlost"},
        {[](TQuorinTS3& c) { c.DummyNewIP(); }, "dummy_newip"},
        {[](TQuorinTS3& c) { c.ConnectionInfoAutoUpdate(); }, "connectioninfoautoupdate"},
        {[](TQuorinTS3& c) { c.SetConnectionInfo(); }, "setconnectioninfo"},
        {[](TQuorinTS3& c) { c.ClientSiteReport(); }, "clientsitereport"},
        {[](TQuorinTS3& c) { c.VerifyServerPassword(); }, "verifyserverpassword"},
        {[](TQuorinTS3& c) { c.VerifyChannelPassword(); }, "verifychannelpassword"},
    };
    // Each command runs twice: once to compare its line, then against an unknown-command error.
    // The second run raises only if the command reads its reply instead of just sending.
    for (const auto& c : cases) {
        EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
        // The reply has to be queued before the call, because the call itself waits for the
        // answer.
        server.Expect(Reply(Line("error id=256 msg=command\\snot\\sfound")));
        try {
            c.call(*client);
            ADD_FAILURE() << c.line << " raised nothing";
        } catch (const TTS3Error& e) {
            // With no parameters, the command name held in the error is the same text as the whole
            // line.
            EXPECT_EQ(e.Error.command, c.line);
        }
    }
}

TEST_F(CustomCommands, SearchReadsEveryRow) {
    // The old row must vanish: the reply replaces the vectors and does not append to them.
    TCustomSearchResponse found{{9}, {"old"}, {"old"}};
    Sent([&] { client->CustomSearch("forum", "%", found); },
         ReplyLines({"cldbid=3 ident=forum value=bob\\sthe\\sbuilder|cldbid=4 ident=forum value=|ident=x", OkLine}));
    // Row three has only an ident, so its id becomes -1 and its value an empty string. Row two
    // sends "value=" with nothing behind it and also ends up empty, so a missing value and an
    // empty one look alike.
    EXPECT_EQ(Fields(found),
              Fields(TCustomSearchResponse{{3, 4, -1}, {"forum", "forum", "x"}, {"bob the builder", "", ""}}));
    // A reply without a data line empties the three rows read just before.
    Sent([&] { client->CustomSearch("forum", "%", found); }, Ok());
    EXPECT_EQ(Fields(found), Fields(TCustomSearchResponse{}));
}

TEST_F(CustomCommands, InfoReadsTheClientOnceAndEachProperty) {
    struct Case {
        std::string dataLine;
        TCustomInfoResponse expected;
    };
    // The client id is taken from the first row only: in the second case cldbid=6 is ignored and 5
    // stays. Without any cldbid the id is -1, while the properties are still read.
    const std::vector<Case> cases = {
        {"cldbid=5 ident=a value=1|ident=b value=2", {5, {"a", "b"}, {"1", "2"}}},
        {"cldbid=5 ident=a\\sb value=x\\/y|cldbid=6 ident=c", {5, {"a b", "c"}, {"x/y", ""}}},
        {"ident=a value=1", {-1, {"a"}, {"1"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TCustomInfoResponse info{9, {"old"}, {"old"}};
        // An empty dataLine stands for a reply with no data line at all, not for a blank line in
        // front of the ok line.
        Sent([&] { client->CustomInfo(5, info); }, c.dataLine.empty() ? Ok() : ReplyLines({c.dataLine, OkLine}));
        EXPECT_EQ(Fields(info), Fields(c.expected)) << c.dataLine;
    }
}

TEST_F(CustomCommands, ErrorsRaiseBeforeAnyRecordIsWritten) {
    // The data line in front of the error line would change a record that is read too early.
    const std::string line = "cldbid=8 ident=new value=new";
    TCustomSearchResponse found{{1}, {"old"}, {"old"}};
    TCustomInfoResponse info{1, {"old"}, {"old"}};
    server.Expect(ReplyLines({line, "error id=1281 msg=database\\sempty\\sresult\\sset"}));
    EXPECT_THROW(client->CustomSearch("a", "b", found), TTS3Error);
    // The first call used up its reply, so the second needs its own.
    server.Expect(ReplyLines({line, "error id=1281 msg=database\\sempty\\sresult\\sset"}));
    EXPECT_THROW(client->CustomInfo(1, info), TTS3Error);
    EXPECT_EQ(Fields(found), Fields(TCustomSearchResponse{{1}, {"old"}, {"old"}}));
    EXPECT_EQ(Fields(info), Fields(TCustomInfoResponse{1, {"old"}, {"old"}}));
}

}  // namespace
}  // namespace quorin
