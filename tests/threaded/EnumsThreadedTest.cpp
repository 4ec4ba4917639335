// The protocol's named numbers on the threaded client: its events read their reasonid as a
// TReasonId, and the forms that take names reach it unhidden, sending the lines of their numeric
// forms.
#include <variant>

#include "../query/ClientFixture.h"
#include "FastClient.h"
#include "threaded/EventParsing.h"

namespace quorin {
namespace enums_threaded_test {

using namespace quorin::testing;

// The Reason() of the first record of a notification line; nullopt when its records have none.
std::optional<TReasonId> FirstReason(const std::string& line) {
    const TEventRows rows = ParseNotification(line);
    // visit instantiates the lambda for each alternative of TEventRows, and the instances must
    // share one return type. It is written out because the two branches would deduce different
    // ones, TReasonId and nullopt_t.
    return std::visit(
        [](const auto& records) -> std::optional<TReasonId> {
            // Decided at compile time for each alternative: a record type without Reason() drops
            // this branch, where a plain if would not compile.
            if constexpr (requires { records.front().Reason(); }) {
                // front() on an empty vector is undefined, so a line that gave no records falls
                // through to nullopt.
                if (!records.empty()) return records.front().Reason();
            }
            // Not the same as TReasonId::Absent, which comes from an event type that has Reason()
            // when its line left reasonid out.
            return std::nullopt;
        },
        rows);
}

TEST(EventReasons, EveryEventCarryingAReasonIdReadsItAsTheEnum) {
    const struct {
        std::string line;
        TReasonId expected;
    } cases[] = {
        {"notifycliententerview cfid=0 ctid=1 reasonid=0 clid=19 client_nickname=Viewer", TReasonId::Own},
        {"notifyclientmoved ctid=3 reasonid=0 clid=700", TReasonId::Own},
        {"notifyclientmoved ctid=12 reasonid=1 invokerid=3 invokername=Admin invokeruid=serveradmin clid=7",
         TReasonId::Moved},
        {"notifyclientleftview cfid=4 ctid=0 reasonid=3 reasonmsg=connection\\slost clid=16",
         TReasonId::ConnectionLost},
        {"notifyclientmoved ctid=1 reasonid=4 invokerid=9 invokername=Moderator reasonmsg=test clid=20",
         TReasonId::ChannelKick},
        {"notifyclientleftview cfid=1 ctid=0 reasonid=5 invokerid=3 invokername=Admin reasonmsg=bye clid=5",
         TReasonId::ServerKick},
        {"notifyclientleftview cfid=1 ctid=0 reasonid=6 reasonmsg=spam invokerid=3 bantime=60 clid=5",
         TReasonId::Banned},
        {"notifyclientleftview cfid=1230 ctid=0 reasonid=8 reasonmsg=Verlassen clid=5", TReasonId::Left},
        {"notifychanneledited cid=17 reasonid=9 channel_description=x", TReasonId::Requested},
        {"notifychanneledited cid=17 reasonid=10 invokerid=4 invokername=Bob channel_icon_id=300", TReasonId::Edited},
        {"notifyserveredited reasonid=10 invokerid=460 invokername=Admin virtualserver_name=My\\sServer",
         TReasonId::Edited},
        {"notifychannelmoved cid=3 cpid=1 order=0 reasonid=1 invokerid=3 invokername=Alice", TReasonId::Moved},
        {"notifyclientleftview cfid=2 ctid=0 reasonid=11 reasonmsg=shutdown clid=9", TReasonId::ServerShutdown},
        // TeamSpeak 6 leaves reasonid out of notifyserveredited.
        {"notifyserveredited invokerid=460 invokername=Admin virtualserver_name=x", TReasonId::Absent},
        // A number without a name stays that number.
        {"notifyclientleftview cfid=2 ctid=0 reasonid=2 clid=9", static_cast<TReasonId>(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // An optional without a value equals no TReasonId, so an event type that lost its Reason()
        // fails here, also in the case that expects Absent.
        EXPECT_EQ(FirstReason(c.line), c.expected);
    }
    // Events without a reasonid have no Reason().
    EXPECT_EQ(FirstReason("notifytextmessage targetmode=2 msg=hi invokerid=4"), std::nullopt);
    EXPECT_EQ(FirstReason("notifychanneldeleted invokerid=0 invokername=Server cid=243"), std::nullopt);
}

using EnumFormsThreaded = TClientFixture<TFastClient>;

// The calls go through a reference to TThreadedQuorinTS3, so overload lookup starts in that class.
// A function of the same name declared there would hide inherited forms that take the enums, and
// the table would no longer compile.
TEST_F(EnumFormsThreaded, SendTheLinesOfTheirNumericForms) {
    // id and key are captured by reference in the cases that need them, so they must outlive the
    // loop. Their values are not checked, only the line sent.
    std::int64_t id = 0;
    TPrivilegeKeyAddResponse key;
    const struct {
        std::function<void(TThreadedQuorinTS3&)> call;
        std::string line;
    } cases[] = {
        {[](TThreadedQuorinTS3& c) { c.SendTextMessage(TTextMessageTarget::Client, 7, "hi"); },
         "sendtextmessage targetmode=1 target=7 msg=hi"},
        {[](TThreadedQuorinTS3& c) { c.ClientKick(7, TKickReason::Channel, "bye"); },
         "clientkick reasonid=4 reasonmsg=bye clid=7"},
        {[](TThreadedQuorinTS3& c) {
             // The vector form puts both ids into one command: reasonid stands once, in the first
             // row, and the second row is clid=8 alone.
             c.ClientKick(std::vector<std::int64_t>{7, 8}, TKickReason::Server, "");
         },
         "clientkick reasonid=5 clid=7|clid=8"},
        {[&](TThreadedQuorinTS3& c) { c.ServerGroupAdd("Mods", TGroupType::Regular, id); },
         "servergroupadd name=Mods type=1"},
        {[](TThreadedQuorinTS3& c) { c.ChannelGroupCopy(2, 0, "C", TGroupType::Template); },
         "channelgroupcopy scgid=2 tcgid=0 name=C type=0"},
        {[](TThreadedQuorinTS3& c) { c.ServerGroupAutoDelPerm(TGroupAutoUpdateType::ServerAdmin, std::int64_t{9}); },
         "servergroupautodelperm sgtype=45 permid=9"},
        {[&](TThreadedQuorinTS3& c) { c.TokenAdd(TTokenType::ChannelGroup, 5, 3, "", "", key); },
         "privilegekeyadd tokentype=1 tokenid1=5 tokenid2=3"},
    };
    // Sent gives back the line that the call sent. It is compared as a whole, so the order of the
    // keys counts as well as the numbers.
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

}  // namespace enums_threaded_test
}  // namespace quorin
