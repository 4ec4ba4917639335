// The forms that take the protocol's numbers by name (records/Enums.h) and the named error ids
// (protocol/ErrorIds.h): each form sends the line of its numeric form, the forms returning an id
// return the one the reply names, an override of a numeric form serves its named form, and the
// error ids compare with what a real error reply raises.
#include <cstdint>

#include "ClientFixture.h"

namespace quorin {
namespace enum_forms_test {

using namespace quorin::testing;
using EnumForms = TClientFixture<TQuorinTS3>;

// The numeric form serves as the reference: its line is captured first and the named form must
// send the same one. The table therefore holds no protocol text, and a wrong enum value shows as
// two lines that differ in one number.
TEST_F(EnumForms, SendTheLineOfTheirNumericForm) {
    using Ids = std::vector<std::int64_t>;
    using Names = std::vector<std::string>;
    using Flags = std::vector<bool>;
    const auto auto45 = TGroupAutoUpdateType::ServerAdmin;
    // Targets for the forms that write their result into an argument. They are shared by the rows
    // and never checked, because the sent line is what counts here; the returned ids have their
    // own test below.
    std::int64_t id = 0;
    TPrivilegeKeyAddResponse key;
    const struct {
        const char* name;
        // Both calls take the client as a parameter, since the fixture's client is handed in by
        // the loop. Rows that capture by reference use locals of this test, which outlive the
        // loop.
        std::function<void(TQuorinTS3&)> named, numeric;
    } cases[] = {
        {"private message", [](TQuorinTS3& c) { c.SendTextMessage(TTextMessageTarget::Client, 7, "hi there"); },
         [](TQuorinTS3& c) { c.SendTextMessage(1, 7, "hi there"); }},
        {"channel message", [](TQuorinTS3& c) { c.SendTextMessage(TTextMessageTarget::Channel, 0, "a|b"); },
         [](TQuorinTS3& c) { c.SendTextMessage(2, 0, "a|b"); }},
        {"server message", [](TQuorinTS3& c) { c.SendTextMessage(TTextMessageTarget::Server, 1, ""); },
         [](TQuorinTS3& c) { c.SendTextMessage(3, 1, ""); }},
        {"channel kick", [](TQuorinTS3& c) { c.ClientKick(5, TKickReason::Channel, "go away"); },
         [](TQuorinTS3& c) { c.ClientKick(5, 4, "go away"); }},
        {"server kick of several",
         [](TQuorinTS3& c) {
             c.ClientKick(Ids{5, 6}, TKickReason::Server, "");
         },
         [](TQuorinTS3& c) {
             c.ClientKick(Ids{5, 6}, 5, "");
         }},
        {"server group", [&](TQuorinTS3& c) { c.ServerGroupAdd("Mods", TGroupType::Regular, id); },
         [&](TQuorinTS3& c) { c.ServerGroupAdd("Mods", 1, id); }},
        {"server group returned", [](TQuorinTS3& c) { c.ServerGroupAdd("T", TGroupType::Template); },
         [&](TQuorinTS3& c) { c.ServerGroupAdd("T", 0, id); }},
        {"server group copy", [&](TQuorinTS3& c) { c.ServerGroupCopy(1, 0, "Copy 1", TGroupType::Query, id); },
         [&](TQuorinTS3& c) { c.ServerGroupCopy(1, 0, "Copy 1", 2, id); }},
        {"server group copy returned", [](TQuorinTS3& c) { c.ServerGroupCopy(1, 9, "x", TGroupType::Regular); },
         [&](TQuorinTS3& c) { c.ServerGroupCopy(1, 9, "x", 1, id); }},
        {"channel group", [&](TQuorinTS3& c) { c.ChannelGroupAdd("Ops", TGroupType::Query, id); },
         [&](TQuorinTS3& c) { c.ChannelGroupAdd("Ops", 2, id); }},
        {"channel group returned", [](TQuorinTS3& c) { c.ChannelGroupAdd("Ops", TGroupType::Regular); },
         [&](TQuorinTS3& c) { c.ChannelGroupAdd("Ops", 1, id); }},
        {"channel group copy", [&](TQuorinTS3& c) { c.ChannelGroupCopy(2, 0, "C/1", TGroupType::Template, id); },
         [&](TQuorinTS3& c) { c.ChannelGroupCopy(2, 0, "C/1", 0, id); }},
        {"channel group copy returned", [](TQuorinTS3& c) { c.ChannelGroupCopy(2, 8, "C", TGroupType::Query); },
         [&](TQuorinTS3& c) { c.ChannelGroupCopy(2, 8, "C", 2, id); }},
        {"auto add by ids",
         [&](TQuorinTS3& c) {
             // The lists run in parallel: permission 9 goes with value 75 and flags 0 and 1,
             // permission 10 with value 1 and flags 1 and 0. As the two flag lists are opposites,
             // a named form that swapped them would send a different line.
             c.ServerGroupAutoAddPerm(auto45, Ids{9, 10}, Ids{75, 1}, Flags{0, 1}, Flags{1, 0});
         },
         [](TQuorinTS3& c) {
             c.ServerGroupAutoAddPerm(45, Ids{9, 10}, Ids{75, 1}, Flags{0, 1}, Flags{1, 0});
         }},
        {"auto add by names",
         [](TQuorinTS3& c) {
             c.ServerGroupAutoAddPerm(TGroupAutoUpdateType::ChannelGuest, Names{"b_x"}, Ids{1}, Flags{1}, Flags{0});
         },
         [](TQuorinTS3& c) { c.ServerGroupAutoAddPerm(10, Names{"b_x"}, Ids{1}, Flags{1}, Flags{0}); }},
        {"auto add one id",
         [](TQuorinTS3& c) {
             // The explicit std::int64_t selects the overload for a single permission id; a
             // std::string in its place selects the one for a permission name.
             c.ServerGroupAutoAddPerm(TGroupAutoUpdateType::QueryAdmin, std::int64_t{9}, 75, false, true);
         },
         [](TQuorinTS3& c) { c.ServerGroupAutoAddPerm(50, std::int64_t{9}, 75, false, true); }},
        {"auto add one name",
         [](TQuorinTS3& c) {
             // The space in the name has to be escaped on the wire, so this row also compares how
             // both forms write a name that needs escaping.
             c.ServerGroupAutoAddPerm(TGroupAutoUpdateType::ServerNormal, std::string("i_a b"), 2, true, false);
         },
         [](TQuorinTS3& c) { c.ServerGroupAutoAddPerm(30, std::string("i_a b"), 2, true, false); }},
        {"auto del by ids",
         [&](TQuorinTS3& c) {
             c.ServerGroupAutoDelPerm(auto45, Ids{4, 9});
         },
         [](TQuorinTS3& c) {
             c.ServerGroupAutoDelPerm(45, Ids{4, 9});
         }},
        {"auto del by names",
         [](TQuorinTS3& c) {
             // Two names, so that a named form passing on just the first one would be noticed.
             c.ServerGroupAutoDelPerm(TGroupAutoUpdateType::ChannelVoice, Names{"b_x", "i_y"});
         },
         [](TQuorinTS3& c) {
             c.ServerGroupAutoDelPerm(25, Names{"b_x", "i_y"});
         }},
        {"auto del one id",
         [](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(TGroupAutoUpdateType::ServerGuest, std::int64_t{9}); },
         [](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(15, std::int64_t{9}); }},
        {"auto del one name",
         [](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(TGroupAutoUpdateType::ChannelAdmin, std::string("b_x")); },
         [](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(40, std::string("b_x")); }},
        {"channel group key",
         [&](TQuorinTS3& c) { c.PrivilegeKeyAdd(TTokenType::ChannelGroup, 5, 3, "for Bob", "ident=x", key); },
         [&](TQuorinTS3& c) { c.PrivilegeKeyAdd(true, 5, 3, "for Bob", "ident=x", key); }},
        // A server group key carries tokenid2=0 whatever is passed.
        {"server group key", [&](TQuorinTS3& c) { c.PrivilegeKeyAdd(TTokenType::ServerGroup, 6, 7, "", "", key); },
         [&](TQuorinTS3& c) { c.PrivilegeKeyAdd(false, 6, 7, "", "", key); }},
        {"channel group token", [&](TQuorinTS3& c) { c.TokenAdd(TTokenType::ChannelGroup, 8, 2, "d", "", key); },
         [&](TQuorinTS3& c) { c.TokenAdd(true, 8, 2, "d", "", key); }},
        {"server group token", [&](TQuorinTS3& c) { c.TokenAdd(TTokenType::ServerGroup, 8, 2, "", "", key); },
         [&](TQuorinTS3& c) { c.TokenAdd(false, 8, 2, "", "", key); }},
        {"auto del, query guest",
         [](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(TGroupAutoUpdateType::QueryGuest, std::int64_t{1}); },
         [](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(20, std::int64_t{1}); }},
        {"auto del, channel operator",
         [](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(TGroupAutoUpdateType::ChannelOperator, std::int64_t{1}); },
         [](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(35, std::int64_t{1}); }},
    };
    // Both calls of a row run on the same connection, one after the other, each with its own
    // success reply queued by Sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string numeric = Sent([&] { c.numeric(*client); });
        // Sent returns an empty string when no line reached the server. Without this check, two
        // forms that both sent nothing would compare equal and pass.
        EXPECT_FALSE(numeric.empty());
        EXPECT_EQ(Sent([&] { c.named(*client); }), numeric);
    }
}

// Here the lines are written out in full, so the enum values are checked against literal protocol
// text and not just against another overload. Each row also scripts the reply from which the
// returned id must be read.
TEST_F(EnumForms, CreatingFormsReturnTheIdTheReplyNames) {
    const struct {
        const char* name;
        std::function<std::int64_t(TQuorinTS3&)> call;
        // The expected command, and the data row the server sends ahead of its status line. An
        // empty data row means the reply is the status line alone.
        std::string line, dataLine;
        std::int64_t id;
    } cases[] = {
        {"server group", [](TQuorinTS3& c) { return c.ServerGroupAdd("Mods", TGroupType::Regular); },
         "servergroupadd name=Mods type=1", "sgid=12", 12},
        {"server group copy", [](TQuorinTS3& c) { return c.ServerGroupCopy(1, 0, "a b", TGroupType::Template); },
         "servergroupcopy ssgid=1 tsgid=0 name=a\\sb type=0", "sgid=13", 13},
        {"channel group", [](TQuorinTS3& c) { return c.ChannelGroupAdd("Ops", TGroupType::Query); },
         "channelgroupadd name=Ops type=2", "cgid=21", 21},
        {"channel group copy", [](TQuorinTS3& c) { return c.ChannelGroupCopy(2, 0, "C", TGroupType::Regular); },
         "channelgroupcopy scgid=2 tcgid=0 name=C type=1", "cgid=22", 22},
        // A copy onto an existing group may name no id.
        {"copy naming none", [](TQuorinTS3& c) { return c.ServerGroupCopy(1, 9, "x", TGroupType::Regular); },
         "servergroupcopy ssgid=1 tsgid=9 name=x type=1", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 0, which no row expects, so an id that was never assigned fails the check,
        // also in the row that expects -1.
        std::int64_t id = 0;
        // For "sgid=12" the server answers with that row followed by the success line, and the
        // call must return 12. With no data row the call still succeeds and must return -1.
        const auto answer = c.dataLine.empty() ? Ok() : ReplyLines({c.dataLine, OkLine});
        // The call runs inside Sent, which assigns the id before it returns, so the id can be
        // checked on the next line.
        EXPECT_EQ(Sent([&] { id = c.call(*client); }, answer), c.line);
        EXPECT_EQ(id, c.id);
    }
}

// A client that answers the numeric forms itself, without the server.
class TNumericOverrideClient : public TQuorinTS3 {
public:
    using TQuorinTS3::TQuorinTS3;
    // std::to_string takes the std::uint8_t as an integer, so target mode 3 is recorded as the
    // digit 3 and not as a character.
    void SendTextMessage(std::uint8_t targetmode, std::int64_t target, const std::string& msg) override {
        seen.push_back("text " + std::to_string(targetmode) + " " + std::to_string(target) + " " + msg);
    }
    void ServerGroupAdd(const std::string& name, std::uint8_t type, std::int64_t& sgid) override {
        seen.push_back("group " + name + " " + std::to_string(type));
        // A recognisable id that no server supplied: the form returning an id must hand back what
        // this override wrote into its argument.
        sgid = 77;
    }
    // The calls that reached the overrides, in order, with the numbers they were given.
    std::vector<std::string> seen;
};

TEST(EnumFormsOverride, AnOverrideOfTheNumericFormServesTheNamedForm) {
    // Declared before the client, which needs its port; being destroyed in reverse order, the
    // client goes first.
    sim::ScriptedServer server;
    TNumericOverrideClient overriding("127.0.0.1", server.Port(), false);
    // The calls go through the base class because an override hides the base's other overloads of
    // the same name, so the named forms are not found on the derived type. Virtual dispatch still
    // leads from the base to the overrides.
    TQuorinTS3& client = overriding;
    client.SendTextMessage(TTextMessageTarget::Server, 1, "hi");
    // The named form passes type 2 to the override, which sets 77, and that value comes back as
    // the result.
    EXPECT_EQ(client.ServerGroupAdd("Mods", TGroupType::Query), 77);
    EXPECT_EQ(overriding.seen, (std::vector<std::string>{"text 3 1 hi", "group Mods 2"}));
    // No line at the server proves that the named forms have no sending path of their own beside
    // the numeric ones.
    EXPECT_TRUE(server.Lines().empty());
}

// Each row lets the server refuse a command with a given error line and compares the id in the
// raised exception with the named constant. The ids thus take the whole way through reply parsing
// instead of being compared with literals in the test.
TEST_F(EnumForms, ErrorIdsCompareWithTheIdOfARealErrorReply) {
    const struct {
        std::string errorLine;
        std::int64_t expected;
    } cases[] = {
        {"error id=256 msg=command\\snot\\sfound", TErrorId::CommandNotFound},
        {"error id=512 msg=invalid\\sclientID", TErrorId::InvalidClientId},
        {"error id=513 msg=nickname\\sis\\salready\\sin\\suse", TErrorId::NicknameInUse},
        {"error id=520 msg=invalid\\sloginname\\sor\\spassword", TErrorId::InvalidLogin},
        {"error id=768 msg=invalid\\schannelID", TErrorId::InvalidChannelId},
        {"error id=770 msg=already\\smember\\sof\\schannel", TErrorId::AlreadyMemberOfChannel},
        {"error id=771 msg=channel\\sname\\sis\\salready\\sin\\suse", TErrorId::ChannelNameInUse},
        {"error id=772 msg=channel\\snot\\sempty", TErrorId::ChannelNotEmpty},
        {"error id=1024 msg=invalid\\sserverID", TErrorId::InvalidServerId},
        {"error id=1033 msg=server\\sis\\snot\\srunning", TErrorId::ServerNotRunning},
        {"error id=1281 msg=database\\sempty\\sresult\\sset", TErrorId::DatabaseEmptyResult},
        {"error id=1538 msg=invalid\\sparameter", TErrorId::InvalidParameter},
        {"error id=1539 msg=parameter\\snot\\sfound", TErrorId::ParameterNotFound},
        {"error id=2050 msg=file\\salready\\sexists", TErrorId::FileExists},
        {"error id=2051 msg=file\\snot\\sfound", TErrorId::FileNotFound},
        {"error id=2053 msg=invalid\\sfile\\stransfer\\sid", TErrorId::InvalidTransferId},
        {"error id=2056 msg=overwrite\\sexcludes\\sresume", TErrorId::OverwriteExcludesResume},
        {"error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=0",
         TErrorId::InsufficientClientPermissions},
        {"error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned extra_msg=you\\smay\\sretry\\sin\\s226\\sseconds",
         TErrorId::Banned},
        {"error id=3331 msg=flood\\sban", TErrorId::FloodBan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorLine);
        // Reset for every row; a call that raised nothing leaves -1, which matches none of the
        // expected ids.
        std::int64_t raised = -1;
        Sent(
            [&] {
                // The exception is caught inside the callback. If it left the callback, it would
                // also leave Sent before the wait for the line, and end the whole test at the
                // first row.
                try {
                    // Which command is sent does not matter, as the scripted reply alone decides
                    // the error.
                    client->ClientPoke(5, "hi");
                } catch (const TTS3Error& e) {
                    raised = e.Error.id;
                }
            },
            Reply(Line(c.errorLine)));
        EXPECT_EQ(raised, c.expected);
    }
    // The flood refusal, with flood control off, raises as it came.
    client->FloodControl.enabled = false;
    // A separate variable from the one in the loop, again starting at -1. Flood control stays off
    // for the rest of this test; the next test gets a new client from the fixture.
    std::int64_t raised = -1;
    Sent(
        [&] {
            try {
                client->ClientPoke(5, "hi");
            } catch (const TTS3Error& e) {
                // With flood control off, the 524 has to arrive here as an exception, like the
                // other refusals.
                raised = e.Error.id;
            }
        },
        Reply(Line("error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s1\\sseconds")));
    EXPECT_EQ(raised, TErrorId::ClientFlooding);
    // Success raises nothing: the reply's id is Ok.
    Sent([&] { client->ClientPoke(5, "hi"); });
    // The successful poke just before is needed: the last reply until then was the flood refusal,
    // and the record read here must show id 0 from the newer reply.
    TError ok;
    client->CheckError(ok);
    EXPECT_EQ(ok.id, TErrorId::Ok);
}

}  // namespace enum_forms_test
}  // namespace quorin
