/*
 * Drives the channel commands of TQuorinTS3 against a scripted server and checks both directions:
 * the text line a call sends and the record or id it fills from the reply. Sent runs one call,
 * with a scripted reply where the test needs one, and gives back the line that went out. Tests
 * that read replies start from records or ids holding old values, so anything a call fails to
 * overwrite shows up. Tie turns a response into a tuple, so one comparison covers the whole
 * record. The last test swaps in a subclass of the client that records which overload the short
 * calls end up in.
 */
#include <array>
#include <cstdint>
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using ChannelCommands = TClientFixture<TQuorinTS3>;

// Every field, so that whole records compare and print.
auto Tie(const TChannelListResponse& r) {
    // The tuple holds references into r, so it must not outlive the record; a temporary response
    // is fine inside one EXPECT_EQ, where the comparison ends before the temporary dies. A field
    // added to the response but not listed here would drop out of the comparisons without failing
    // a test.
    return std::tie(r.cid, r.pid, r.channel_order, r.channel_name, r.channel_topic, r.channel_flag_default,
                    r.channel_flag_password, r.channel_flag_permanent, r.channel_flag_semi_permanent, r.channel_codec,
                    r.channel_codec_quality, r.channel_needed_talk_power, r.channel_icon_id, r.seconds_empty,
                    r.total_clients_family, r.channel_maxclients, r.channel_maxfamilyclients, r.total_clients,
                    r.channel_needed_subscribe_power);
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
// The two arrays run in parallel, one entry per row, so comparing both also catches a name that
// slipped to another row's cid.
auto Tie(const TChannelFindResponse& r) { return std::tie(r.cid, r.channelname); }

// `base` with the changes that `edit` makes.
template <class R, class Edit>
R With(R base, Edit edit) {
    // base is a by-value copy, so the edit never reaches the caller's record. A test case can then
    // name just the fields that differ from a default-constructed response.
    edit(base);
    return base;
}

// A record a caller reused: one stale element in every array.
TChannelListResponse StaleList() {
    // No expected array in the tests that parse a list contains 99 or "stale", so one that is
    // appended to instead of replaced, or not cleared at all, fails the comparison.
    return {.cid = {99},
            .pid = {99},
            .channel_order = {99},
            .channel_name = {"stale"},
            .channel_topic = {"stale"},
            .channel_flag_default = {true},
            .channel_flag_password = {true},
            .channel_flag_permanent = {true},
            .channel_flag_semi_permanent = {true},
            .channel_codec = {7},
            .channel_codec_quality = {7},
            .channel_needed_talk_power = {99},
            .channel_icon_id = {99},
            .seconds_empty = {99},
            .total_clients_family = {99},
            .channel_maxclients = {99},
            .channel_maxfamilyclients = {99},
            .total_clients = {99},
            .channel_needed_subscribe_power = {99}};
}

TEST_F(ChannelCommands, SendTheirLines) {
    struct Case {
        // The client comes in as a parameter, which lets the table be built without touching the
        // fixture; the loop at the end passes *client.
        std::function<void(TQuorinTS3&)> call;
        std::string line;
    };
    // These outputs only satisfy the signatures. Several cases write to the same ones, which does
    // no harm because this test compares nothing but the sent lines.
    TChannelListResponse list;
    TChannelInfoResponse info;
    TChannelFindResponse found;
    std::int64_t cid = 0;
    // The expected lines pin the optional parts and the escaping. ChannelList adds one switch per
    // true argument, in a fixed order. ChannelMove writes order=3 but leaves the key out for 0 and
    // for -1, while cpid is written even when it is 0. In values a blank becomes \s, a bar \p and
    // a slash \/, so "x/y z" goes out as x\/y\sz.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.ChannelList(false, false, false, false, false, false, list); }, "channellist"},
        {[&](TQuorinTS3& c) { c.ChannelList(true, true, true, true, true, true, list); },
         "channellist -topic -flags -voice -limits -icon -secondsempty"},
        {[&](TQuorinTS3& c) { c.ChannelList(false, true, false, true, false, true, list); },
         "channellist -flags -limits -secondsempty"},
        {[&](TQuorinTS3& c) { c.ChannelInfo(5, info); }, "channelinfo cid=5"},
        {[&](TQuorinTS3& c) { c.ChannelFind("Default Chan|nel", found); }, "channelfind pattern=Default\\sChan\\pnel"},
        {[](TQuorinTS3& c) { c.ChannelMove(5, 2, 3); }, "channelmove cid=5 cpid=2 order=3"},
        {[](TQuorinTS3& c) { c.ChannelMove(5, 2, 0); }, "channelmove cid=5 cpid=2"},
        {[](TQuorinTS3& c) { c.ChannelMove(5, 0, -1); }, "channelmove cid=5 cpid=0"},
        {[](TQuorinTS3& c) { c.ChannelCreate("Lobby 1"); }, "channelcreate channel_name=Lobby\\s1"},
        {[](TQuorinTS3& c) { c.ChannelCreate("a", "channel_topic", "x/y z"); },
         "channelcreate channel_name=a channel_topic=x\\/y\\sz"},
        {[&](TQuorinTS3& c) {
             // Two keys with three values: the pairs are formed by position up to the number of
             // keys, so "ignored" never reaches the line. Too many values are accepted, unlike too
             // few.
             c.ChannelCreate("a", {"cpid", "channel_flag_permanent"}, {"3", "1", "ignored"}, cid);
         },
         "channelcreate channel_name=a cpid=3 channel_flag_permanent=1"},
        {[](TQuorinTS3& c) { c.ChannelDelete(5, false); }, "channeldelete cid=5 force=0"},
        {[](TQuorinTS3& c) { c.ChannelDelete(5, true); }, "channeldelete cid=5 force=1"},
        {[](TQuorinTS3& c) { c.ChannelEdit(5, "channel_name", "New Name"); },
         "channeledit cid=5 channel_name=New\\sName"},
        {[](TQuorinTS3& c) {
             // The vector type is spelled out to choose the array form of ChannelEdit. Two string
             // literals in bare braces could also initialise a std::string, through its
             // constructor from a pair of iterators, and so fit the single-key form.
             c.ChannelEdit(5, std::vector<std::string>{"a", "b"}, {"1", "x|y"});
         },
         "channeledit cid=5 a=1 b=x\\py"},
        {[](TQuorinTS3& c) { c.ChannelEdit(5, std::vector<std::string>{}, {}); }, "channeledit cid=5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

TEST_F(ChannelCommands, RefusesFewerValuesThanKeysBeforeSending) {
    // A starting value that no reply supplies, so the later check shows that the refused create
    // left the caller's id alone.
    std::int64_t cid = 7;
    EXPECT_THROW(client->ChannelCreate("a", {"k1", "k2"}, {"v1"}, cid), TArgumentError);
    EXPECT_THROW(client->ChannelEdit(5, std::vector<std::string>{"k1"}, {}), TArgumentError);
    EXPECT_EQ(cid, 7);
    // A valid call follows the two refused ones. Had either of them sent something, its line would
    // stand in the server's list ahead of channeldelete, so the exact one-element comparison
    // proves the argument check runs before any sending.
    Sent([&] { client->ChannelDelete(1, true); });
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"channeldelete cid=1 force=1"}));
}

TEST_F(ChannelCommands, ChannelListFillsTheArraysOfTheOptionsAskedFor) {
    // The second row lacks some keys and reports a codec above 255 and a password flag of 2.
    const std::string rows =
        "cid=1 pid=0 channel_order=0 channel_name=Default\\sChannel channel_topic=Welcome\\p\\/all "
        "channel_flag_default=1 channel_flag_password=0 channel_flag_permanent=1 channel_flag_semi_permanent=0 "
        "channel_codec=4 channel_codec_quality=6 channel_needed_talk_power=0 channel_icon_id=0 seconds_empty=-1 "
        "total_clients_family=2 channel_maxclients=-1 channel_maxfamilyclients=-1 total_clients=2 "
        "channel_needed_subscribe_power=0|"
        "cid=2 pid=1 channel_name=Sub channel_flag_password=2 channel_flag_semi_permanent=1 channel_codec=300 "
        "channel_needed_talk_power=25 channel_icon_id=4294967295 seconds_empty=3600 channel_maxclients=10 "
        "channel_needed_subscribe_power=50";
    const TChannelListResponse stale = StaleList();
    struct Case {
        std::string name;
        // The order matches the parameters of ChannelList, since the loop passes o[0] to o[5]
        // straight through. Empty braces in a case mean all six are false.
        std::array<bool, 6> options;  // topic, flags, voice, limits, icon, secondsempty
        std::string dataLine;
        TChannelListResponse expected;
    };
    // The first two cases get the same reply with every key in it, so arrays left empty in the
    // first are empty because the option was not asked for, not because the data was absent. In
    // the second row, codec 300 keeps its low eight bits, 300 - 256 = 44, and the missing quality
    // gives 255, which is -1 in an unsigned byte. Other missing numbers read -1, missing text
    // reads empty and missing flags read false.
    const std::vector<Case> cases = {
        {"no options",
         {},
         rows,
         With(TChannelListResponse{},
              [](TChannelListResponse& r) {
                  r.cid = {1, 2};
                  r.pid = {0, 1};
                  // The second row has no channel_order key. It still gets an entry, -1, so that
                  // index 1 means the same channel in every filled array.
                  r.channel_order = {0, -1};
                  r.channel_name = {"Default Channel", "Sub"};
                  r.total_clients = {2, -1};
                  r.channel_needed_subscribe_power = {0, 50};
              })},
        {"every option",
         {true, true, true, true, true, true},
         rows,
         {.cid = {1, 2},
          .pid = {0, 1},
          .channel_order = {0, -1},
          .channel_name = {"Default Channel", "Sub"},
          .channel_topic = {"Welcome|/all", ""},
          .channel_flag_default = {true, false},
          .channel_flag_password = {false, false},
          .channel_flag_permanent = {true, false},
          .channel_flag_semi_permanent = {false, true},
          .channel_codec = {4, 44},
          .channel_codec_quality = {6, 255},
          .channel_needed_talk_power = {0, 25},
          .channel_icon_id = {0, 4294967295},
          .seconds_empty = {-1, 3600},
          .total_clients_family = {2, -1},
          .channel_maxclients = {-1, 10},
          .channel_maxfamilyclients = {-1, -1},
          .total_clients = {2, -1},
          .channel_needed_subscribe_power = {0, 50}}},
        {"voice and secondsempty, no rows", {false, false, true, false, false, true}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh stale copy, so one case cannot clean up for the next. The
        // case without rows then shows that all arrays are cleared, including those whose option
        // is off.
        TChannelListResponse list = stale;
        const auto& o = c.options;
        // Without a data line the reply is the status line alone; passing the empty string to
        // ReplyLines would put an empty line in front of it.
        Sent([&] { client->ChannelList(o[0], o[1], o[2], o[3], o[4], o[5], list); },
             c.dataLine.empty() ? Ok() : ReplyLines({c.dataLine, OkLine}));
        EXPECT_EQ(Tie(list), Tie(c.expected));
    }
}

TEST_F(ChannelCommands, ChannelInfoReadsEveryField) {
    // Old values for every field, copied anew for each case. The short replies depend on this
    // most: with few keys or none, a field that the call skips would keep its old content and
    // differ from the expected record.
    const TChannelInfoResponse stale = {.pid = 9,
                                        .channel_name = "s",
                                        .channel_topic = "s",
                                        .channel_description = "s",
                                        .channel_password = "s",
                                        .channel_codec = 1,
                                        .channel_codec_quality = 1,
                                        .channel_maxclients = 9,
                                        .channel_maxfamilyclients = 9,
                                        .channel_order = 9,
                                        .channel_flag_permanent = true,
                                        .channel_flag_semi_permanent = true,
                                        .channel_flag_default = true,
                                        .channel_flag_password = true,
                                        .channel_codec_latency_factor = 1,
                                        .channel_codec_is_unencrypted = true,
                                        .channel_security_salt = "s",
                                        .channel_delete_delay = 9,
                                        .channel_flag_maxclients_unlimited = true,
                                        .channel_flag_maxfamilyclients_unlimited = true,
                                        .channel_flag_maxfamilyclients_inherited = true,
                                        .channel_filepath = "s",
                                        .channel_needed_talk_power = 9,
                                        .channel_forced_silence = true,
                                        .channel_name_phonetic = "s",
                                        .channel_icon_id = 9,
                                        .channel_flag_private = true,
                                        .seconds_empty = 9};
    struct Case {
        std::string dataLine;
        TChannelInfoResponse expected;
    };
    // The first reply names every field, with escapes in the texts and two edge values. A latency
    // factor of 257 does not fit in eight bits and reads 257 - 256 = 1, and channel_security_salt=
    // with nothing after the sign reads as empty text.
    const std::vector<Case> cases = {
        {"pid=0 channel_name=Default\\sChannel channel_topic=Hi\\p\\/all channel_description=Line\\none "
         "channel_password=pw channel_codec=4 channel_codec_quality=6 channel_maxclients=-1 "
         "channel_maxfamilyclients=-1 channel_order=0 channel_flag_permanent=1 channel_flag_semi_permanent=0 "
         "channel_flag_default=1 channel_flag_password=0 channel_codec_latency_factor=257 "
         "channel_codec_is_unencrypted=1 channel_security_salt= channel_delete_delay=0 "
         "channel_flag_maxclients_unlimited=1 channel_flag_maxfamilyclients_unlimited=0 "
         "channel_flag_maxfamilyclients_inherited=1 channel_filepath=files\\/virtualserver_1\\/channel_1 "
         "channel_needed_talk_power=10 channel_forced_silence=0 channel_name_phonetic=def "
         "channel_icon_id=4294967295 channel_flag_private=1 seconds_empty=120",
         {.pid = 0,
          .channel_name = "Default Channel",
          .channel_topic = "Hi|/all",
          .channel_description = "Line\none",
          .channel_password = "pw",
          .channel_codec = 4,
          .channel_codec_quality = 6,
          .channel_maxclients = -1,
          .channel_maxfamilyclients = -1,
          .channel_order = 0,
          .channel_flag_permanent = true,
          .channel_flag_semi_permanent = false,
          .channel_flag_default = true,
          .channel_flag_password = false,
          .channel_codec_latency_factor = 1,
          .channel_codec_is_unencrypted = true,
          .channel_security_salt = "",
          .channel_delete_delay = 0,
          .channel_flag_maxclients_unlimited = true,
          .channel_flag_maxfamilyclients_unlimited = false,
          .channel_flag_maxfamilyclients_inherited = true,
          .channel_filepath = "files/virtualserver_1/channel_1",
          .channel_needed_talk_power = 10,
          .channel_forced_silence = false,
          .channel_name_phonetic = "def",
          .channel_icon_id = 4294967295,
          .channel_flag_private = true,
          .seconds_empty = 120}},
        // Missing keys give the readers' defaults; a flag reads true for 1 only.
        {"pid=3 channel_name=Lobby channel_flag_default=2", With(TChannelInfoResponse{},
                                                                 [](TChannelInfoResponse& r) {
                                                                     // All fields not edited here must equal those of a
                                                                     // default-constructed response, so the defaults of
                                                                     // the struct and those used for missing keys have to
                                                                     // stay the same. Changing one side alone breaks this
                                                                     // case and the empty one below.
                                                                     r.pid = 3;
                                                                     r.channel_name = "Lobby";
                                                                 })},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataLine);
        TChannelInfoResponse info = stale;
        Sent([&] { client->ChannelInfo(1, info); }, c.dataLine.empty() ? Ok() : ReplyLines({c.dataLine, OkLine}));
        EXPECT_EQ(Tie(info), Tie(c.expected));
    }
}

TEST_F(ChannelCommands, ChannelFindReadsTheNameUnderEitherKey) {
    TChannelFindResponse found{{99}, {"stale"}};
    Sent([&] { client->ChannelFind("a", found); },
         ReplyLines({"cid=15 channel_name=Default\\sChannel|cid=16 channelname=Old\\sStyle|cid=17|"
                     "cid=18 channel_name=first channelname=second",
                     OkLine}));
    // One entry per row, in reply order. Row 17 has no name under either key and gets an empty
    // string instead of being skipped, which keeps the arrays parallel. Row 18 has both keys, and
    // the value of channel_name is kept.
    const TChannelFindResponse expected{{15, 16, 17, 18}, {"Default Channel", "Old Style", "", "first"}};
    EXPECT_EQ(Tie(found), Tie(expected));

    // The same record goes in again, now holding four rows. A reply without data must empty both
    // arrays rather than leave the former result in place.
    Sent([&] { client->ChannelFind("a", found); }, Ok());
    EXPECT_EQ(Tie(found), Tie(TChannelFindResponse{}));
}

TEST_F(ChannelCommands, ChannelCreateHandsBackTheNewId) {
    std::int64_t cid = 7;
    Sent([&] { client->ChannelCreate("a", {}, {}, cid); }, ReplyLines({"cid=42", OkLine}));
    EXPECT_EQ(cid, 42);
    // The reply reports success but carries no id. The output must then become -1, not stay at the
    // 42 from the call before, so a caller cannot take an old id for the new channel.
    Sent([&] { client->ChannelCreate("a", {}, {}, cid); }, Ok());
    EXPECT_EQ(cid, -1);
}

TEST_F(ChannelCommands, AnErrorReplyRaisesBeforeAnythingIsWritten) {
    TChannelListResponse list = StaleList();
    // Only pid is set to a value the caller would notice, and it is a key that the scripted reply
    // below also carries, with 2.
    const TChannelInfoResponse staleInfo = With(TChannelInfoResponse{}, [](TChannelInfoResponse& r) { r.pid = 9; });
    TChannelInfoResponse info = staleInfo;
    TChannelFindResponse found{{99}, {"stale"}};
    std::int64_t cid = 7;
    const std::vector<std::function<void()>> calls = {
        [&] { client->ChannelList(true, true, true, true, true, true, list); },
        [&] { client->ChannelInfo(1, info); },
        [&] { client->ChannelFind("x", found); },
        [&] { client->ChannelCreate("x", {}, {}, cid); },
        [&] { client->ChannelEdit(1, "channel_name", "x"); },
    };
    for (const auto& call : calls) {
        // The reply holds a readable data line before the error line. A call that stored the data
        // first and looked at the status afterwards would still throw, but would already have
        // written cid 1 or pid 2 into the caller's variables.
        server.Expect(ReplyLines({"cid=1 pid=2 channel_name=x", "error id=768 msg=invalid\\schannelID"}));
        EXPECT_THROW(call(), TTS3Error);
    }
    // The outputs are checked after all the calls have run, against the values they started with.
    // ChannelEdit has no output, so for it the exception is the whole test.
    EXPECT_EQ(Tie(list), Tie(StaleList()));
    EXPECT_EQ(Tie(info), Tie(staleInfo));
    EXPECT_EQ(Tie(found), Tie(TChannelFindResponse{{99}, {"stale"}}));
    EXPECT_EQ(cid, 7);
}

// Sees every call that reaches the array form of ChannelCreate.
class TCreateSpy : public TQuorinTS3 {
public:
    using TQuorinTS3::ChannelCreate;
    using TQuorinTS3::TQuorinTS3;
    // Overriding one overload hides the others of the same name in the base class, so the using
    // declaration above is needed for the short forms to be callable on the spy. The inherited
    // constructors let the fixture build it just like the plain client.
    void ChannelCreate(const std::string& channel_name, const std::vector<std::string>& keys,
                       const std::vector<std::string>& values, std::int64_t& cid) override {
        // The tuple of references is converted to a tuple of values on insertion, so the record
        // stays valid after the arguments are gone. Forwarding to the base class keeps the real
        // behaviour: the line is still sent and cid is still filled.
        seen.push_back(std::tie(channel_name, keys, values));
        TQuorinTS3::ChannelCreate(channel_name, keys, values, cid);
    }
    std::vector<std::tuple<std::string, std::vector<std::string>, std::vector<std::string>>> seen;
};
using ChannelCreateForms = TClientFixture<TCreateSpy>;

// Checks the sent line and the recorded arguments together. The short forms must call the array
// form virtually, so that a subclass overriding that single method sees every creation; a short
// form that built its own line would pass the line checks but be absent from seen.
TEST_F(ChannelCreateForms, ShortFormsGoThroughTheArrayForm) {
    EXPECT_EQ(Sent([&] { client->ChannelCreate("a b"); }, ReplyLines({"cid=9", OkLine})),
              "channelcreate channel_name=a\\sb");
    EXPECT_EQ(Sent([&] { client->ChannelCreate("c", "k", "v"); }, ReplyLines({"cid=10", OkLine})),
              "channelcreate channel_name=c k=v");
    using Call = std::tuple<std::string, std::vector<std::string>, std::vector<std::string>>;
    // The exact comparison covers order and number too: one entry per call, with empty key and
    // value lists for the name-only form and one-element lists for the single-pair form.
    EXPECT_EQ(client->seen, (std::vector<Call>{{"a b", {}, {}}, {"c", {"k"}, {"v"}}}));
}

}  // namespace
}  // namespace quorin
