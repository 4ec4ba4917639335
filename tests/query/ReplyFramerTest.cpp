#include <gtest/gtest.h>

#include "query/QuorinTS3A.h"
#include "query/protocol/SecretMasking.h"

namespace quorin {
namespace {

using Items = std::vector<std::pair<TReplyFramer::TKind, std::string>>;
constexpr auto ReplyKind = TReplyFramer::TKind::Reply;
constexpr auto NotificationKind = TReplyFramer::TKind::Notification;

Items FeedInPieces(std::string_view bytes, std::size_t piece, bool notifications) {
    TReplyFramer framer(notifications);
    Items items;
    for (std::size_t pos = 0; pos < bytes.size(); pos += piece) {
        framer.Feed(bytes.substr(pos, piece));
        while (framer.HasItem()) {
            auto item = framer.TakeItem();
            items.emplace_back(item.kind, item.bytes);
        }
    }
    return items;
}

TEST(ReplyFramer, FramesTheSameWhereverTheBytesAreSplit) {
    const std::string stream =
        "TS3\n\rWelcome\n\rerror id=0 msg=ok\n\r"
        "x=1|x=2\n\rnotifyclientmoved ctid=5 clid=7\n\rerror id=0 msg=ok\n\r"
        "error id=256 msg=command\\snot\\sfound\n\r";
    const Items expected = {
        {ReplyKind, "TS3\n\rWelcome\n\rerror id=0 msg=ok\n\r"},
        {NotificationKind, "notifyclientmoved ctid=5 clid=7"},
        {ReplyKind, "x=1|x=2\n\rerror id=0 msg=ok\n\r"},
        {ReplyKind, "error id=256 msg=command\\snot\\sfound\n\r"},
    };
    for (std::size_t piece : {1u, 2u, 3u, 7u, 64u, 4096u})
        EXPECT_EQ(FeedInPieces(stream, piece, true), expected) << piece;
}

TEST(ReplyFramer, EndsARepliesOnlyAtAnErrorLine) {
    const std::vector<std::pair<std::string, Items>> cases = {
        // The first line ends a reply only with the blank after "error".
        {"errorx=1\n\rerror id=0 msg=ok\n\r", {{ReplyKind, "errorx=1\n\rerror id=0 msg=ok\n\r"}}},
        // Case-sensitive; a CR without LF before it ends no line.
        {"x=1\n\rERROR id=0\n\rdata\rerror id=0\n\r", {}},
        {"x=1\n\rerror\n\r", {{ReplyKind, "x=1\n\rerror\n\r"}}},
        {"x=1\n\r", {}},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(FeedInPieces(bytes, 1, true), expected) << bytes;
}

TEST(ReplyFramer, KeepsNotificationsInTheReplyWhenNotTakingThemOut) {
    EXPECT_EQ(FeedInPieces("notifyx a=1\n\rerror id=0 msg=ok\n\r", 5, false),
              (Items{{ReplyKind, "notifyx a=1\n\rerror id=0 msg=ok\n\r"}}));
}

TEST(ReplyFramer, RefusesAReplyBeyondItsSizeLimit) {
    TReplyFramer framer(false, 100);
    framer.Feed(std::string(60, 'a'));
    EXPECT_THROW(framer.Feed(std::string(60, 'a')), TConnectionError);
}

// Large replies are framed into a buffer sized after the previous large reply; replies that are
// smaller, a little larger or much larger than that one all come out whole, and the size limit
// still holds.
TEST(ReplyFramer, FramesLargeRepliesOfChangingSizesWhole) {
    TReplyFramer framer(false, 600'000);
    const auto reply = [](std::size_t dataBytes, char fill) {
        return "x=" + std::string(dataBytes, fill) + "\n\rerror id=0 msg=ok\n\r";
    };
    for (const auto& [dataBytes, fill] : std::vector<std::pair<std::size_t, char>>{
             {200'000, 'a'}, {210'000, 'b'}, {90'000, 'c'}, {500'000, 'd'}, {70'000, 'e'}, {499'000, 'f'}}) {
        const std::string bytes = reply(dataBytes, fill);
        for (std::size_t pos = 0; pos < bytes.size(); pos += 65536)
            framer.Feed(std::string_view(bytes).substr(pos, 65536));
        ASSERT_TRUE(framer.HasItem()) << dataBytes;
        EXPECT_TRUE(framer.TakeItem().bytes == bytes) << dataBytes;
        EXPECT_FALSE(framer.HasItem());
    }
    EXPECT_THROW(framer.Feed(reply(700'000, 'g')), TConnectionError);
}

// A buffer handed back for reuse (the data line of a reply that is over) takes over the reply in
// progress, an unfinished line included; one smaller than the current buffer is not taken.
TEST(ReplyFramer, RecycledBufferKeepsTheReplyInProgress) {
    for (const std::size_t capacity : {std::size_t{16}, std::size_t{1'000'000}}) {
        TReplyFramer framer(true);
        framer.Feed("x=1\n\rnotifyclientmoved ctid=5\n\ry=");
        std::string spare = "old data line";
        spare.reserve(capacity);
        framer.Recycle(std::move(spare));
        framer.Feed("2\n\rerror id=0 msg=ok\n\r");
        ASSERT_TRUE(framer.HasItem());
        EXPECT_EQ(framer.TakeItem().bytes, "notifyclientmoved ctid=5") << capacity;
        ASSERT_TRUE(framer.HasItem());
        EXPECT_EQ(framer.TakeItem().bytes, "x=1\n\ry=2\n\rerror id=0 msg=ok\n\r") << capacity;
    }
}

TEST(TrafficLog, MasksSecretValuesOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"login client_login_name=serveradmin client_login_password=s3cr\\/t\n\r",
         "login client_login_name=serveradmin client_login_password=***\n\r"},
        {"client_login_password=abc\n\r", "client_login_password=***\n\r"},
        {"clientmove cid=5 cpw=pw\\s1 clid=1|clid=2", "clientmove cid=5 cpw=*** clid=1|clid=2"},
        {"token=AbC|token=dEf pw_clear=x tcpw=y pw=z channel_password=q virtualserver_password=r",
         "token=***|token=*** pw_clear=*** tcpw=*** pw=*** channel_password=*** virtualserver_password=***"},
        {"pwx=1 mypw=2 desc=pw", "pwx=1 mypw=2 desc=pw"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(MaskSecrets(text), expected);
}

}  // namespace
}  // namespace quorin
