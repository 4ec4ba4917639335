// The notifications of a read reach the main thread as one batch: in the order they were read,
// across reads that cut a line (an escape too) and across clients, bounded line by line, and
// safe against a handler that raises or destroys its client amid the batch.
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "../query/ClientFixture.h"
#include "FastClient.h"

namespace quorin {
namespace notification_batch_test {

using namespace quorin::testing;
using Clock = std::chrono::steady_clock;

std::string Move(int clid) { return Line("notifyclientmoved ctid=2 reasonid=0 clid=" + std::to_string(clid)); }

// Runs deliveries until the log holds `count` entries, at most 10 s.
void DeliverUntil(const std::vector<std::string>& log, std::size_t count) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (log.size() < count && Clock::now() < until) CheckSynchronize(20);
}

void DrainDeliveries() {
    while (CheckSynchronize()) {
    }
}

class NotificationBatch : public TClientFixture<TFastClient> {
protected:
    // Once the command's reply is back, the reader has queued every notification before it.
    void Command(TFastClient& target, sim::ScriptedServer& at, const std::string& before) {
        at.Expect(Reply(before + Line(OkLine)));
        target.SendCommand("whoami", true, true);
        target.ReleaseResponseLock();
    }
};

TEST_F(NotificationBatch, LinesCutAcrossReadsKeepTheirOrderAndTheirEscapes) {
    sim::ScriptedServer otherServer;
    TFastClient other("127.0.0.1", otherServer.Port(), false);
    std::vector<std::string> log;
    client->OnClientMoved = [&](const TClientMovedEvent& e) { log.push_back("moved " + std::to_string(e.clid)); };
    client->OnTextMessage = [&](const TTextMessageEvent& e) { log.push_back("text " + e.msg); };
    other.OnClientMoved = [&](const TClientMovedEvent& e) { log.push_back("other " + std::to_string(e.clid)); };
    // The first read ends amid a line, right after the backslash of an escape; its whole lines
    // are delivered before the rest of the cut line is even sent.
    server.Push(Move(1) + Move(2) + "notifytextmessage targetmode=3 msg=hi\\");
    DeliverUntil(log, 2);
    ASSERT_EQ(log, (std::vector<std::string>{"moved 1", "moved 2"}));
    server.Push("sall invokerid=0 invokername=Server\n\r" + Move(3));
    DeliverUntil(log, 4);
    // Then a read of each client; the queue keeps the order in which they were read.
    Command(*client, server, Move(4) + Move(5));
    Command(other, otherServer, Move(6));
    Command(*client, server, Move(7));
    DrainDeliveries();
    EXPECT_EQ(log, (std::vector<std::string>{"moved 1", "moved 2", "text hi all", "moved 3", "moved 4", "moved 5",
                                             "other 6", "moved 7"}));
}

TEST_F(NotificationBatch, TheBoundCountsLinesAcrossReads) {
    client->MaxQueuedNotifications = 4;
    std::vector<std::string> log;
    client->OnClientMoved = [&](const TClientMovedEvent& e) { log.push_back(std::to_string(e.clid)); };
    // However the reads cut them, six lines queued without a delivery keep the newest four.
    Command(*client, server, Move(1) + Move(2) + Move(3));
    Command(*client, server, Move(4) + Move(5) + Move(6));
    EXPECT_EQ(client->DroppedNotifications(), 2u);
    DrainDeliveries();
    EXPECT_EQ(log, (std::vector<std::string>{"3", "4", "5", "6"}));
}

TEST_F(NotificationBatch, AfterAHandlerRaisesTheRestOfTheReadFollowsAtTheNextCheck) {
    std::vector<std::string> log;
    client->OnClientMoved = [&](const TClientMovedEvent& e) {
        log.push_back(std::to_string(e.clid));
        if (e.clid == 2) throw std::runtime_error("handler failed");
    };
    Command(*client, server, Move(1) + Move(2) + Move(3) + Move(4));
    EXPECT_THROW(DrainDeliveries(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
    DrainDeliveries();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(client->DroppedNotifications(), 0u);
}

TEST_F(NotificationBatch, AHandlerThatChecksAgainSeesTheRestOfItsReadFirst) {
    std::vector<std::string> log;
    client->OnClientMoved = [&](const TClientMovedEvent& e) {
        log.push_back(std::to_string(e.clid));
        if (e.clid == 1) DrainDeliveries();  // a modal loop inside a handler
    };
    Command(*client, server, Move(1) + Move(2) + Move(3));
    Command(*client, server, Move(4));
    DrainDeliveries();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(NotificationBatch, AHandlerThatDestroysItsClientEndsItsBatchOnly) {
    sim::ScriptedServer otherServer;
    TFastClient other("127.0.0.1", otherServer.Port(), false);
    std::vector<std::string> log;
    client->OnClientMoved = [&](const TClientMovedEvent& e) {
        log.push_back(std::to_string(e.clid));
        if (e.clid == 2) client.reset();
    };
    other.OnClientMoved = [&](const TClientMovedEvent& e) { log.push_back("other " + std::to_string(e.clid)); };
    Command(*client, server, Move(1) + Move(2) + Move(3));
    Command(other, otherServer, Move(4));
    DrainDeliveries();
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "other 4"}));
}

}  // namespace notification_batch_test
}  // namespace quorin
