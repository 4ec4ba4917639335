#include <atomic>
#include <optional>

#include "../query/ClientFixture.h"
#include "CallCount.h"
#include "FastClient.h"
#include "query/transport/TcpStream.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Clock = std::chrono::steady_clock;
using sim::Silence;

struct TNotification {
    std::string name, text;
    bool operator==(const TNotification&) const = default;
};

// Pushes `bytes` and a notification behind them, and waits (up to 10 s) until the reader has
// delivered that notification: by then it has taken in `bytes`. Leaves OnNotify unset.
bool PushAndAwaitReader(sim::ScriptedServer& server, TThreadedQuorinTS3& client, const std::string& bytes) {
    bool seen = false;
    client.OnNotify = [&](const std::string& name, const std::string&) { seen = seen || name == "notifyreaderpassed"; };
    server.Push(bytes + Line("notifyreaderpassed"));
    const auto until = Clock::now() + 10s;
    while (!seen && Clock::now() < until) CheckSynchronize(50);
    client.OnNotify = nullptr;
    return seen;
}

class ThreadedClient : public TClientFixture<TFastClient> {
protected:
    void SetUp() override {
        TClientFixture::SetUp();
        // The reader takes in the greeting before the first command, which then discards it.
        ASSERT_TRUE(PushAndAwaitReader(server, *client, "")) << "the reader did not read the greeting";
        client->SetReadTimeout(2000);
    }
    // Drains the main-thread queue into `received`.
    void RunDeliveries(int waitMs = 500) {
        while (CheckSynchronize(waitMs)) waitMs = 50;
    }
    void ListenForNotifications() {
        client->OnNotify = [this](const std::string& name, const std::string& text) {
            received.push_back({name, text});
        };
    }
    std::vector<TNotification> received;
};

TEST_F(ThreadedClient, RepliesFollowOneAnotherAndLeaveTheGreetingBehind) {
    EXPECT_EQ(Sent([&] { client->SendCommand("whoami", true, true); }, ReplyLines({"client_id=1", OkLine})), "whoami");
    EXPECT_EQ(client->ReplyLines, (std::vector<std::string>{"client_id=1", OkLine}));
    client->ReleaseResponseLock();
    TVersionResponse version;
    Sent([&] { client->Version(version); }, ReplyLines({"version=3.13.7 build=9 platform=Linux", OkLine}));
    EXPECT_EQ(version.build, 9);
    Sent([&] { client->Use(std::int64_t{1}, false); });
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"whoami", "version", "use sid=1"}));
}

TEST_F(ThreadedClient, SilenceBeyondTheLimitTimesOutAndSlowBytesDoNot) {
    client->SetReadTimeout(150);
    server.Expect(Silence());
    const auto start = Clock::now();
    EXPECT_THROW(client->SendCommand("silent", true, true), TTimeoutError);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 150ms - 20ms);  // silence is counted in whole polls
    EXPECT_LT(waited, 2s);            // the limit, not the default of 5 s

    // The answer comes after all, while no command runs, and is dropped.
    ASSERT_TRUE(PushAndAwaitReader(server, *client, Line("late=1") + Line(OkLine)));
    // 600 ms in all, but never more than 40 ms without a byte.
    client->SetReadTimeout(300);
    Sent([&] { client->SendCommand("slow", true, true); }, Script().Trickle(Line("x=1") + Line(OkLine), 1, 25ms));
    EXPECT_EQ(client->ReplyLines, (std::vector<std::string>{"x=1", OkLine}));
}

TEST_F(ThreadedClient, ZeroTimeOutRaisesAtTheFirstSilentPollAndANegativeOneNever) {
    client->SetReadTimeout(0);
    server.Expect(Silence());
    const auto start = Clock::now();
    EXPECT_THROW(client->SendCommand("a", true, true), TTimeoutError);
    EXPECT_LT(Clock::now() - start, 1s);  // one poll of 20 ms, not the default of 5 s

    // The late reply of "a" comes after "b" went out, and "b"'s after a silence of 15 polls.
    client->SetReadTimeout(-1);
    Sent([&] { client->SendCommand("b", true, true); },
         Script().Send(Line("a=1") + Line(OkLine)).Pause(300ms).Send(Line("b=1") + Line(OkLine)));
    EXPECT_EQ(client->LastDataLine(), "b=1");
}

TEST_F(ThreadedClient, LateReplyNeverAnswersALaterCommandAlreadyOnTheWire) {
    client->SetReadTimeout(60);
    server.Expect(Silence());
    EXPECT_THROW(client->SendCommand("first", true, true), TTimeoutError);
    client->SetReadTimeout(2000);
    // The reply of "first" comes only once "second" is on the wire, right before its own.
    Sent([&] { client->SendCommand("second", true, true); },
         Reply(Line("late=1") + Line(OkLine) + Line("mine=2") + Line(OkLine)));
    EXPECT_EQ(client->ReplyLines, (std::vector<std::string>{"mine=2", OkLine}));
}

TEST_F(ThreadedClient, UnrequestedErrorLineIsDroppedWithoutStoppingTheReader) {
    ASSERT_TRUE(
        PushAndAwaitReader(server, *client, Line("error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned")));
    Sent([&] { client->SendCommand("whoami", true, true); }, ReplyLines({"client_id=4", OkLine}));
    EXPECT_EQ(client->LastDataLine(), "client_id=4");
}

TEST_F(ThreadedClient, NotificationsInsideAReplyAreTakenOutAndDelivered) {
    ListenForNotifications();
    server.Push(Line("notifytextmessage targetmode=1 msg=hi\\sthere invokerid=5"));
    Sent([&] { client->SendCommand("clientlist", true, true); },
         Reply(Line("clid=1|clid=2") + Line("notifyclientleftview") + Line(OkLine)));
    EXPECT_EQ(client->ReplyLines, (std::vector<std::string>{"clid=1|clid=2", OkLine}));
    client->ReleaseResponseLock();
    RunDeliveries();
    EXPECT_EQ(received, (std::vector<TNotification>{{"notifytextmessage", "targetmode=1 msg=hi\\sthere invokerid=5"},
                                                    {"notifyclientleftview", ""}}));
}

TEST_F(ThreadedClient, NotificationsWithoutHandlerOrWithAClearedOneAreDropped) {
    server.Push(Line("notifyclientmoved ctid=5 clid=7"));  // no handler yet
    Sent([&] { client->SendCommand("whoami", true, true); }, ReplyLines({"client_id=1", OkLine}));
    EXPECT_EQ(client->LastDataLine(), "client_id=1");
    client->ReleaseResponseLock();

    ListenForNotifications();
    Sent([&] { client->SendCommand("whoami", true, true); },
         Reply(Line("notifyclientmoved ctid=6 clid=7") + Line(OkLine)));
    client->ReleaseResponseLock();
    client->OnNotify = nullptr;  // cleared after the delivery was queued, before it ran
    RunDeliveries(200);
    EXPECT_TRUE(received.empty());
}

TEST_F(ThreadedClient, AHandlerReadsBackSoThatItCanBeSavedAndRestored) {
    ListenForNotifications();
    const TTS3NotifyEvent saved = client->OnNotify;
    const std::function<void(const std::string&)> noDisconnectHandler = client->OnDisconnected;
    ASSERT_TRUE(saved);
    EXPECT_FALSE(noDisconnectHandler);
    ASSERT_TRUE(PushAndAwaitReader(server, *client, ""));  // borrows OnNotify and clears it
    EXPECT_FALSE(client->OnNotify);
    client->OnNotify = saved;
    server.Push(Line("notifytextmessage msg=back"));
    RunDeliveries();
    EXPECT_EQ(received, (std::vector<TNotification>{{"notifytextmessage", "msg=back"}}));
}

TEST_F(ThreadedClient, UpperCaseErrorEndsNoReply) {
    Sent([&] { client->SendCommand("x", true, true); }, Reply(Line("ERROR id=0 msg=ok") + Line(OkLine)));
    EXPECT_EQ(client->ReplyLines, (std::vector<std::string>{"ERROR id=0 msg=ok", OkLine}));
}

TEST_F(ThreadedClient, ErrorRepliesReleaseTheReplyAndTheNextCommandWorks) {
    server.Expect(Reply(Line("error id=2568 msg=insufficient failed_permid=4353")));
    server.Expect(ReplyLines({"permid=4353 permsid=b_serverinstance_help_view permvalue=0", OkLine}));
    try {
        client->Logout();
        FAIL();
    } catch (const TTS3Error& e) {
        EXPECT_EQ(e.Error.failed_perm, "#4353 (b_serverinstance_help_view)");
    }
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"logout", "permget permid=4353"}));
    // Forwarding overloads and plain commands, back to back, errors included.
    Sent([&] { client->InstanceEdit("serverinstance_filetransfer_port", "1234"); });
    server.Expect(Reply(Line("error id=1538 msg=invalid\\sparameter")));
    EXPECT_THROW(client->InstanceEdit(std::vector<std::string>{"a"}, {"1"}), TTS3Error);
    TBindingListResponse bindings;
    Sent([&] { client->BindingList(bindings); }, ReplyLines({"ip=0.0.0.0", OkLine}));
    EXPECT_EQ(bindings.ip, std::vector<std::string>{"0.0.0.0"});
    TWhoAmIResponse me;
    Sent([&] { client->WhoAmI(me); }, ReplyLines({"client_id=9", OkLine}));
    EXPECT_EQ(me.client_id, 9);
}

// A command method of a subclass that fails after its reply was published.
TEST(ThreadedClientDecoder, ASubclassDecoderDecodesEveryReply) {
    sim::ScriptedServer server;
    TLatin1Client<TThreadedQuorinTS3> client("127.0.0.1", server.Port(), false);
    server.Expect(Reply(Line("client_nickname=J\xFCrgen") + Line(OkLine)));
    client.SendCommand("whoami", true, true);
    EXPECT_EQ(client.LastDataLine(), "client_nickname=Jürgen");
    client.ReleaseResponseLock();
}

class TFailingClient : public TFastClient {
public:
    using TFastClient::TFastClient;
    void UnreadableCommand() {
        const auto reply = Execute(Cmd("unreadable"));
        throw TConvertError("cannot read the reply");
    }
};

TEST(ThreadedClientFailures, CommandFailingAfterItsReplyStillGivesTheReplyBack) {
    sim::ScriptedServer server;
    TFailingClient client("127.0.0.1", server.Port(), false);
    server.Expect(ReplyLines({"x=1", OkLine}));
    EXPECT_THROW(client.UnreadableCommand(), TConvertError);
    server.Expect(ReplyLines({"client_id=3", OkLine}));
    TWhoAmIResponse me;
    client.WhoAmI(me);
    EXPECT_EQ(me.client_id, 3);
}

TEST(ThreadedClientFailures, SenderIsWokenAtOnceWhenTheConnectionBreaks) {
    sim::ScriptedServer server;
    TCallCount disconnects;  // declared before the client, whose reader calls it
    TThreadedQuorinTS3 client("127.0.0.1", server.Port(), false);
    client.OnDisconnected = [&](const std::string&) { disconnects.Add(); };
    client.SetReadTimeout(10000);
    server.Expect(Script().Send("x=1\n\r").Pause(50ms).Close());
    const auto start = Clock::now();
    try {
        client.SendCommand("clientlist", true, true);
        ADD_FAILURE() << "a reply from a closed connection";
    } catch (const TConnectionError& e) {
        EXPECT_NE(std::string(e.what()).find("vom Server geschlossen"), std::string::npos) << e.what();
    }
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_THROW(client.SendCommand("whoami", true, true), TConnectionError);
    client.Quit();
    // Reported on the reader once the waiting caller has been woken.
    EXPECT_TRUE(disconnects.WaitFor(1, 2s));
    EXPECT_EQ(disconnects.Count(), 1);
}

TEST(ThreadedClientFailures, ReplyBeyondTheSizeLimitRaisesAndLeavesTheConnectionUnusable) {
    sim::ScriptedServer server;
    TFastClient client("127.0.0.1", server.Port(), false);
    client.MaxReplyBytes = 1000;
    server.Expect(Reply(Line(std::string(5000, 'x')) + Line(OkLine)));
    EXPECT_THROW(client.SendCommand("clientlist", true, true), TReplyTooLargeError);
    try {
        client.SendCommand("whoami", true, true);
        FAIL();
    } catch (const TConnectionError& e) {
        EXPECT_NE(std::string(e.what()).find("größer als 1000 Bytes"), std::string::npos) << e.what();
    }
}

// A TCP stream whose first write fails.
class TFailingWriteStream : public TByteStream {
public:
    TFailingWriteStream(const std::string& host, std::uint16_t port) : tcp_(host, port) {}
    void Connect() override { tcp_.Connect(); }
    bool Connected() const override { return tcp_.Connected(); }
    std::string_view Read(int timeoutMs) override { return tcp_.Read(timeoutMs); }
    void Write(std::string_view bytes) override {
        if (!failed_.exchange(true)) throw TConnectionError("write failed");
        tcp_.Write(bytes);
    }
    void Shutdown() override { tcp_.Shutdown(); }
    void Close() override { tcp_.Close(); }

private:
    TTcpStream tcp_;
    std::atomic<bool> failed_{false};
};

// A failed write may have left part of its line on the wire: the connection counts as lost, and
// nothing of the failed command stays taken.
TEST(ThreadedClientFailures, FailedWriteLeavesNoLockTaken) {
    sim::ScriptedServer server;
    TThreadedQuorinTS3 client(std::make_unique<TFailingWriteStream>("127.0.0.1", server.Port()), false);
    client.PollInterval = 20;
    EXPECT_THROW(client.SendCommand("whoami", true, true), TConnectionError);
    EXPECT_THROW(client.SendCommand("whoami", true, true), TConnectionError);
    client.Reconnect();
    server.Expect(ReplyLines({"client_id=3", OkLine}));
    client.SendCommand("whoami", true, true);
    EXPECT_EQ(client.LastDataLine(), "client_id=3");
}

TEST(ThreadedClientFailures, QueuedDeliveryNeverRunsAgainstADestroyedClient) {
    sim::ScriptedServer server;
    std::vector<std::string> names;
    {
        TThreadedQuorinTS3 client("127.0.0.1", server.Port(), false);
        client.OnNotify = [&](const std::string& name, const std::string&) { names.push_back(name); };
        server.Expect(Reply(Line("notifyserveredited") + Line(OkLine)));
        client.SendCommand("whoami", true, true);
    }
    while (CheckSynchronize(100)) {
    }
    EXPECT_TRUE(names.empty());
}

// A threaded client whose reader polls every 10 s.
class TSlowPollClient : public TThreadedQuorinTS3 {
public:
    explicit TSlowPollClient(std::uint16_t port)
        : TThreadedQuorinTS3(std::make_unique<TTcpStream>("127.0.0.1", port), false, 10000) {}
};

TEST(ThreadedClientFailures, DestructionDoesNotWaitForTheReadersPoll) {
    sim::ScriptedServer server;
    auto client = std::make_unique<TSlowPollClient>(server.Port());
    // Once it has delivered a notification the reader goes back into its poll.
    ASSERT_TRUE(PushAndAwaitReader(server, *client, ""));
    const auto start = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - start, 2s);
}

}  // namespace
}  // namespace quorin
