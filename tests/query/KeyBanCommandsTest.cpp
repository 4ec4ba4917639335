/*
 * Checks the query client's privilege key, message, complaint and ban commands in both directions:
 * the exact line a call sends, and the record it fills from a scripted reply. Calls mostly go
 * through Sent(), which runs them against the server and yields the line that went out; a reply
 * can be handed to it as a second argument. Fields() turns a record into a tuple so that two
 * records compare in one step, and TKeyBanRecordingClient notes which virtual forms a call passes
 * through. Many records start with stale values, so that a field the client forgets to write shows
 * up in the comparison.
 */
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;

// Every field of a record, so that one comparison covers the whole record and prints it readably.
// The structured bindings fail to compile when a record gains or loses a field.
auto Fields(const TPrivelegeKeyListResponse& r) {
    // The names bind in declaration order, so the tuple compares field with field. A new field has
    // to go into the std::tie as well as the binding: a name that is bound but not tied drops out
    // of the comparison without any failure. The tuple holds references into r, so for a
    // temporary, as in Fields(TPrivelegeKeyListResponse{}), it is valid only until the end of that
    // expression.
    const auto& [a, b, c, d, e, f] = r;
    return std::tie(a, b, c, d, e, f);
}
auto Fields(const TMessageListResponse& r) {
    const auto& [a, b, c, d, e] = r;
    return std::tie(a, b, c, d, e);
}
auto Fields(const TMessageGetResponse& r) {
    const auto& [a, b, c, d, e] = r;
    return std::tie(a, b, c, d, e);
}
auto Fields(const TComplainListResponse& r) {
    const auto& [a, b, c, d, e, f] = r;
    return std::tie(a, b, c, d, e, f);
}
auto Fields(const TBanListResponse& r) {
    // Neighbouring columns share a type, such as the strings for ip, name and uid, so the compiler
    // does not notice two of them swapped. The braced literals in the tests must therefore follow
    // the record's declaration order.
    const auto& [a, b, c, d, e, f, g, h, i, j, k] = r;
    return std::tie(a, b, c, d, e, f, g, h, i, j, k);
}
auto Fields(const TBanClientResponse& r) {
    const auto& [a, b] = r;
    return std::tie(a, b);
}

// Records whatever general form of the overloaded commands a call reaches through the virtual call.
class TKeyBanRecordingClient : public TQuorinTS3 {
public:
    using TQuorinTS3::ComplainList;
    using TQuorinTS3::PrivilegeKeyAdd;
    using TQuorinTS3::TQuorinTS3;
    // Holds names in the order the overrides were entered. The client serves a whole table of
    // cases, so the list must be cleared before each call that is to be judged by it.
    std::vector<std::string> reached;

    // This override hides the shorter base overloads; the using declarations above bring them back
    // for calls made on this class, such as client->PrivilegeKeyAdd(1, "", "", key). It records
    // first and then runs the base version, so the command line still goes out and can be
    // compared.
    void PrivilegeKeyAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                         const std::string& tokendescription, const std::string& tokencustomset,
                         TPrivilegeKeyAddResponse& response) override {
        reached.push_back("PrivilegeKeyAdd");
        TQuorinTS3::PrivilegeKeyAdd(tokentype, tokenid1, tokenid2, tokendescription, tokencustomset, response);
    }
    // The form without an id is expected to arrive here too, so a subclass that overrides only
    // this one sees both kinds of call.
    void ComplainList(std::int64_t tcldbid, TComplainListResponse& response) override {
        reached.push_back("ComplainList");
        TQuorinTS3::ComplainList(tcldbid, response);
    }
};

using KeyBanCommands = TClientFixture<TKeyBanRecordingClient>;

// Each row pairs a call with its full command line. The rows also fix which arguments are left
// out: an empty key description or custom set, a negative complaint id, and an empty ip, name or
// uid of a ban vanish, while an empty banreason is still sent.
TEST_F(KeyBanCommands, SendTheirLines) {
    struct Case {
        // Takes the base class, so overloads are chosen from TQuorinTS3 alone and the recording
        // overrides can be reached only through virtual dispatch.
        std::function<void(TQuorinTS3&)> call;
        // Written as it goes over the wire, with each backslash doubled for C++: a blank becomes
        // \s, a pipe \p, a slash \/ and a backslash \\. The argument a|b\c is thus expected as
        // a\pb\\c.
        std::string line;
        std::vector<std::string> reached;  // the general forms a forwarding overload must pass through
    };
    // Targets for the calls below, captured by reference; this test looks only at what is sent, so
    // their contents are not compared.
    TPrivelegeKeyListResponse keys;
    TPrivilegeKeyAddResponse key;
    TMessageListResponse messages;
    TMessageGetResponse message;
    TComplainListResponse complaints;
    TBanListResponse bans;
    TBanClientResponse ban;
    std::int64_t banid = 0;
    // Rows that look alike differ on purpose. With tokentype false, tokenid2 goes out as 0 even
    // when 7 was passed. ComplainList(0) sends tcldbid=0 while ComplainList(-5) sends the bare
    // command. The long TokenAdd does not pass through the virtual PrivilegeKeyAdd, but the short
    // one does.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.PrivilegeKeyList(keys); }, "privilegekeylist", {}},
        {[&](TQuorinTS3& c) { c.TokenList(keys); }, "privilegekeylist", {}},
        {[&](TQuorinTS3& c) { c.PrivilegeKeyAdd(true, 5, 7, "my key", "ident=a value=b|c", key); },
         "privilegekeyadd tokentype=1 tokenid1=5 tokenid2=7 tokendescription=my\\skey "
         "tokencustomset=ident=a\\svalue=b\\pc",
         {"PrivilegeKeyAdd"}},
        {[&](TQuorinTS3& c) { c.PrivilegeKeyAdd(false, 5, 7, "", "", key); },
         "privilegekeyadd tokentype=0 tokenid1=5 tokenid2=0",
         {"PrivilegeKeyAdd"}},
        {[&](TQuorinTS3& c) { c.PrivilegeKeyAdd(6, "", "x", key); },
         "privilegekeyadd tokentype=0 tokenid1=6 tokenid2=0 tokencustomset=x",
         {"PrivilegeKeyAdd"}},
        {[&](TQuorinTS3& c) { c.TokenAdd(true, 5, 0, "d", "", key); },
         "privilegekeyadd tokentype=1 tokenid1=5 tokenid2=0 tokendescription=d",
         {}},
        {[&](TQuorinTS3& c) { c.TokenAdd(false, 5, 7, "", "", key); },
         "privilegekeyadd tokentype=0 tokenid1=5 tokenid2=0",
         {}},
        {[&](TQuorinTS3& c) { c.TokenAdd(6, "d", "", key); },
         "privilegekeyadd tokentype=0 tokenid1=6 tokenid2=0 tokendescription=d",
         {"PrivilegeKeyAdd"}},
        {[&](TQuorinTS3& c) { c.PrivilegeKeyDelete("a+b/c d"); }, "privilegekeydelete token=a+b\\/c\\sd", {}},
        {[&](TQuorinTS3& c) { c.TokenDelete("a+b/c d"); }, "privilegekeydelete token=a+b\\/c\\sd", {}},
        {[&](TQuorinTS3& c) { c.PrivilegeKeyUse("k|1"); }, "privilegekeyuse token=k\\p1", {}},
        {[&](TQuorinTS3& c) { c.TokenUse("k|1"); }, "privilegekeyuse token=k\\p1", {}},
        {[&](TQuorinTS3& c) { c.MessageList(messages); }, "messagelist", {}},
        {[&](TQuorinTS3& c) { c.MessageAdd("uid=", "hi there", "a|b\\c"); },
         "messageadd cluid=uid= subject=hi\\sthere message=a\\pb\\\\c",
         {}},
        {[&](TQuorinTS3& c) { c.MessageDel(3); }, "messagedel msgid=3", {}},
        {[&](TQuorinTS3& c) { c.MessageGet(3, message); }, "messageget msgid=3", {}},
        {[&](TQuorinTS3& c) { c.MessageUpdateFlag(3, false); }, "messageupdateflag msgid=3 flag=0", {}},
        {[&](TQuorinTS3& c) { c.MessageUpdateFlag(3, true); }, "messageupdateflag msgid=3 flag=1", {}},
        {[&](TQuorinTS3& c) { c.ComplainList(complaints); }, "complainlist", {"ComplainList"}},
        {[&](TQuorinTS3& c) { c.ComplainList(0, complaints); }, "complainlist tcldbid=0", {"ComplainList"}},
        {[&](TQuorinTS3& c) { c.ComplainList(-5, complaints); }, "complainlist", {"ComplainList"}},
        {[&](TQuorinTS3& c) { c.ComplainList(12, complaints); }, "complainlist tcldbid=12", {"ComplainList"}},
        {[&](TQuorinTS3& c) { c.ComplainAdd(4, "rude guy"); }, "complainadd tcldbid=4 message=rude\\sguy", {}},
        {[&](TQuorinTS3& c) { c.ComplainDelAll(4); }, "complaindelall tcldbid=4", {}},
        {[&](TQuorinTS3& c) { c.ComplainDel(4, 9); }, "complaindel tcldbid=4 fcldbid=9", {}},
        {[&](TQuorinTS3& c) { c.BanClient(3, 600, "", ban); }, "banclient clid=3 time=600 banreason=", {}},
        {[&](TQuorinTS3& c) { c.BanClient(3, 0, "go away", ban); }, "banclient clid=3 time=0 banreason=go\\saway", {}},
        {[&](TQuorinTS3& c) { c.BanList(bans); }, "banlist", {}},
        {[&](TQuorinTS3& c) { c.BanAdd("", "", "", 0, "x", banid); }, "banadd time=0 banreason=x", {}},
        {[&](TQuorinTS3& c) { c.BanAdd("1.2.3.4", "bad name", "u/1=", 60, "", banid); },
         "banadd ip=1.2.3.4 name=bad\\sname uid=u\\/1= time=60 banreason=",
         {}},
        {[&](TQuorinTS3& c) { c.BanAdd("", "", "u", -1, "", banid); }, "banadd uid=u time=-1 banreason=", {}},
        {[&](TQuorinTS3& c) { c.BanDel(8); }, "bandel banid=8", {}},
        {[&](TQuorinTS3& c) { c.BanDelAll(); }, "bandelall", {}},
    };
    for (const auto& c : cases) {
        // Without this, names from earlier rows would pile up and the comparison of reached would
        // fail from the second forwarding row on.
        client->reached.clear();
        EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
        // Compares the whole list, so an empty expectation also proves that no recorded form was
        // entered, and a form entered twice fails.
        EXPECT_EQ(client->reached, c.reached) << c.line;
    }
}

TEST_F(KeyBanCommands, BothKeyListsReadTheSameRows) {
    // Three rows separated by pipes, with fields missing in different places: the second has no
    // token_id2 or token_created, the third no token or ids.
    const std::string rows =
        "token=AbC+\\/1 token_type=1 token_id1=5 token_id2=2 token_created=1700000000 token_description=for\\sbob"
        "|token=x token_type=2 token_id1=6"
        "|token_type=0 token_created=0";
    // Each brace is one column across the three rows. A missing text reads as "", a missing number
    // as -1 and a missing flag as false. Only token_type=1 gives true here, so the second row's 2
    // is false; the third row's token_created=0 stays 0 and is not confused with the -1 of the
    // second.
    const TPrivelegeKeyListResponse expected{{"AbC+/1", "x", ""}, {true, false, false}, {5, 6, -1},
                                             {2, -1, -1},         {1700000000, -1, 0},  {"for bob", "", ""}};
    const std::vector<std::function<void(TPrivelegeKeyListResponse&)>> lists = {
        [&](TPrivelegeKeyListResponse& r) { client->PrivilegeKeyList(r); },
        [&](TPrivelegeKeyListResponse& r) { client->TokenList(r); },
    };
    for (const auto& list : lists) {
        // Starts with one stale row: if the client appended instead of replacing, four rows would
        // come back instead of three.
        TPrivelegeKeyListResponse keys{{"old"}, {true}, {1}, {1}, {1}, {"old"}};
        Sent([&] { list(keys); }, ReplyLines({rows, OkLine}));
        EXPECT_EQ(Fields(keys), Fields(expected));
        // Reuses the filled record, so a reply without rows has to empty it and not leave the
        // three earlier rows standing.
        Sent([&] { list(keys); }, Ok());
        EXPECT_EQ(Fields(keys), Fields(TPrivelegeKeyListResponse{}));
    }

    const std::vector<std::function<void(TPrivilegeKeyAddResponse&)>> adds = {
        [&](TPrivilegeKeyAddResponse& r) { client->PrivilegeKeyAdd(true, 1, 2, "", "", r); },
        [&](TPrivilegeKeyAddResponse& r) { client->TokenAdd(true, 1, 2, "", "", r); },
    };
    for (const auto& add : adds) {
        TPrivilegeKeyAddResponse key{"old"};
        Sent([&] { add(key); }, ReplyLines({"token=Ab\\/c+d=", OkLine}));
        EXPECT_EQ(key.token, "Ab/c+d=");
        // The token of the previous reply is still in key here; a successful reply that names none
        // must reset it to "".
        Sent([&] { add(key); }, Ok());
        EXPECT_EQ(key.token, "");
    }
}

TEST_F(KeyBanCommands, ListsFillEveryFieldOfEveryRow) {
    // The stale row is longer-lived than it looks: values left in any column would give three
    // entries where two are expected.
    TMessageListResponse messages{{9}, {"old"}, {"old"}, {9}, {true}};
    Sent([&] { client->MessageList(messages); },
         ReplyLines(
             {"msgid=1 cluid=abc= subject=Hi\\sthere timestamp=1700000000 flag_read=1|msgid=2 flag_read=0", OkLine}));
    EXPECT_EQ(Fields(messages),
              Fields(TMessageListResponse{{1, 2}, {"abc=", ""}, {"Hi there", ""}, {1700000000, -1}, {true, false}}));

    TComplainListResponse complaints;
    // The second row carries only tcldbid, yet every column must get an entry for it, because the
    // columns belong together by index. In the first row, spams\p\/all unescapes to spams|/all.
    Sent([&] { client->ComplainList(complaints); },
         ReplyLines(
             {"tcldbid=3 tname=Bob fcldbid=4 fname=Al\\sice message=spams\\p\\/all timestamp=17|tcldbid=5", OkLine}));
    EXPECT_EQ(Fields(complaints), Fields(TComplainListResponse{
                                      {3, 5}, {"Bob", ""}, {4, -1}, {"Al ice", ""}, {"spams|/all", ""}, {17, -1}}));

    TBanListResponse bans;
    Sent([&] { client->BanList(bans); },
         ReplyLines({"banid=5 ip=1.2.3.4 name= uid= created=100 duration=0 invokername=Server\\sAdmin invokercldbid=1 "
                     "invokeruid=x\\/y= reason=spam enforcements=3|banid=6 uid=abc= duration=3600",
                     OkLine}));
    // A field present but empty (name= in the first row) and one that is absent (name in the
    // second) both read as "". For numbers the difference stays visible: duration=0 gives 0, while
    // the second row's absent created gives -1.
    EXPECT_EQ(Fields(bans), Fields(TBanListResponse{{5, 6},
                                                    {"1.2.3.4", ""},
                                                    {"", ""},
                                                    {"", "abc="},
                                                    {100, -1},
                                                    {0, 3600},
                                                    {"Server Admin", ""},
                                                    {1, -1},
                                                    {"x/y=", ""},
                                                    {"spam", ""},
                                                    {3, -1}}));
    Sent([&] { client->BanList(bans); }, Ok());
    EXPECT_EQ(Fields(bans), Fields(TBanListResponse{}));
}

TEST_F(KeyBanCommands, SingleValueRepliesFillTheirFields) {
    TMessageGetResponse message{9, "old", "old", "old", 9};
    // The escaped text splits as line, \n, one, \s, two, so the message holds a real line break
    // followed by "one two".
    Sent([&] { client->MessageGet(1, message); },
         ReplyLines({"msgid=1 cluid=abc= subject=Hi message=line\\none\\stwo timestamp=1700000000", OkLine}));
    EXPECT_EQ(Fields(message), Fields(TMessageGetResponse{1, "abc=", "Hi", "line\none two", 1700000000}));
    // The record still holds the first reply; naming only the subject must reset the other fields
    // to -1 or "" so that two messages never mix.
    Sent([&] { client->MessageGet(1, message); }, ReplyLines({"subject=only", OkLine}));
    EXPECT_EQ(Fields(message), Fields(TMessageGetResponse{-1, "", "only", "", -1}));

    std::int64_t banid = 0;
    Sent([&] { client->BanAdd("1.2.3.4", "", "", 0, "", banid); }, ReplyLines({"banid=42", OkLine}));
    EXPECT_EQ(banid, 42);
}

TEST_F(KeyBanCommands, ClientBanReadsOneIdPerLine) {
    struct Case {
        // A whole script instead of one row, since the cases differ in how many lines carry a
        // banid.
        Script answer;
        TBanClientResponse expected;
    };
    // The ids come on lines of their own, not as pipe-separated rows, and fill the record in order
    // of arrival. With a single line the second id becomes -1, not the 7 set beforehand.
    const std::vector<Case> cases = {
        {ReplyLines({"banid=11", "banid=12", OkLine}), {11, 12}},
        {ReplyLines({"banid=11", OkLine}), {11, -1}},
    };
    for (const auto& c : cases) {
        TBanClientResponse ban{7, 7};
        Sent([&] { client->BanClient(1, 0, "", ban); }, c.answer);
        EXPECT_EQ(Fields(ban), Fields(c.expected));
    }
    // With this flag set, error 1281 (empty result set) does not raise; the call ends normally and
    // must still replace both 7s with the record's defaults.
    client->IgnoreEmptyResult = true;
    TBanClientResponse ban{7, 7};
    Sent([&] { client->BanClient(1, 0, "", ban); }, Reply(Line("error id=1281 msg=database\\sempty\\sresult\\sset")));
    EXPECT_EQ(Fields(ban), Fields(TBanClientResponse{}));
}

// The first reply of a connection carries the server's greeting in front of its lines.
TEST_F(KeyBanCommands, ClientBanAsTheFirstCommandSkipsTheGreeting) {
    TBanClientResponse ban;
    Sent([&] { client->BanClient(1, 0, "", ban); }, ReplyLines({"banid=11", "banid=12", OkLine}));
    // Stops the test before front() is called on an empty container, which would be undefined
    // behaviour.
    ASSERT_FALSE(client->ReplyLines.empty());
    // Shows that the greeting really is among the stored lines, so the ids have to be found by
    // content. Taken by position, the first id would be looked for in "TS3".
    EXPECT_EQ(client->ReplyLines.front(), "TS3");
    EXPECT_EQ(Fields(ban), Fields(TBanClientResponse{11, 12}));
}

TEST_F(KeyBanCommands, ErrorsRaiseBeforeAnythingIsWritten) {
    // The data line in front of the error line would change every record that is read too early.
    const std::string line = "token=new msgid=8 tcldbid=8 banid=8 banid1=8 subject=new";
    // From here on each record holds recognisable old values, which have to survive the failing
    // calls unchanged.
    TPrivelegeKeyListResponse keys{{"old"}, {true}, {1}, {1}, {1}, {"old"}};
    TPrivilegeKeyAddResponse key{"old"};
    TMessageListResponse messages{{1}, {"old"}, {"old"}, {1}, {true}};
    TMessageGetResponse message{1, "old", "old", "old", 1};
    TComplainListResponse complaints{{1}, {"old"}, {1}, {"old"}, {"old"}, {1}};
    TBanListResponse bans{{1}, {"old"}, {"old"}, {"old"}, {1}, {1}, {"old"}, {1}, {"old"}, {"old"}, {1}};
    TBanClientResponse ban{1, 1};
    std::int64_t banid = 1;
    // Calls that fill the same kind of record share one variable, as both key lists do with keys,
    // so a premature write by either one is caught by the single check at the end. BanDelAll has
    // no output and is here only for the exception.
    const std::vector<std::function<void()>> calls = {
        [&] { client->PrivilegeKeyList(keys); },
        [&] { client->TokenList(keys); },
        [&] { client->PrivilegeKeyAdd(1, "", "", key); },
        [&] { client->TokenAdd(true, 1, 2, "", "", key); },
        [&] { client->MessageList(messages); },
        [&] { client->MessageGet(1, message); },
        [&] { client->ComplainList(complaints); },
        [&] { client->BanList(bans); },
        [&] { client->BanClient(1, 0, "", ban); },
        [&] { client->BanAdd("1.2.3.4", "", "", 0, "", banid); },
        [&] { client->BanDelAll(); },
    };
    for (const auto& call : calls) {
        // The reply must be queued before the call that consumes it. A client that parsed before
        // checking the status would set key.token to "new" and banid to 8.
        server.Expect(ReplyLines({line, "error id=2568 msg=insufficient\\sclient\\spermissions"}));
        EXPECT_THROW(call(), TTS3Error);
    }
    // Checked after all the calls, so a failure here names the changed record but not which of the
    // calls sharing it wrote too early.
    EXPECT_EQ(Fields(keys), Fields(TPrivelegeKeyListResponse{{"old"}, {true}, {1}, {1}, {1}, {"old"}}));
    EXPECT_EQ(key.token, "old");
    EXPECT_EQ(Fields(messages), Fields(TMessageListResponse{{1}, {"old"}, {"old"}, {1}, {true}}));
    EXPECT_EQ(Fields(message), Fields(TMessageGetResponse{1, "old", "old", "old", 1}));
    EXPECT_EQ(Fields(complaints), Fields(TComplainListResponse{{1}, {"old"}, {1}, {"old"}, {"old"}, {1}}));
    EXPECT_EQ(Fields(bans),
              Fields(TBanListResponse{{1}, {"old"}, {"old"}, {"old"}, {1}, {1}, {"old"}, {1}, {"old"}, {"old"}, {1}}));
    EXPECT_EQ(Fields(ban), Fields(TBanClientResponse{1, 1}));
    EXPECT_EQ(banid, 1);
}

}  // namespace
}  // namespace quorin
