// The reader: reads the connection, frames replies and notifications, counts silence, sends the
// keepalive, and reports a failed connection. It calls no virtual method of the client.
#include "../query/protocol/ErrorIds.h"
#include "../query/protocol/ServerHints.h"
#include "DeliveryBatch.h"
#include "LoopingThread.h"
#include "QuorinTS3P.h"
#include "ThreadedLines.h"

namespace quorin {

namespace {

constexpr std::string_view KeepAliveLine = "whoami\n\r";

// Runs a handler of the reader thread; what it raises goes no further.
template <class Handler, class... Args>
void RunDroppingExceptions(const Handler& handler, const Args&... args) noexcept {
    if (!handler) return;
    try {
        handler(args...);
    } catch (...) {
    }
}

}  // namespace

bool TThreadedQuorinTS3::ThreadRun() {
    try {
        const Clock::time_point readStart = Clock::now();
        const std::string_view received = Connection->Read(PollInterval);
        if (received.empty()) {
            TakeSpentBatches();  // nothing to reuse them for now: freed
            const std::int32_t poll = PollInterval, limit = WaitLimit;
            ApplyMaybeWaking([this, poll, limit](TMachine& machine) {
                return machine.Current(ReaderGeneration) && machine.PollSilent(poll, limit);
            });
        } else {
            std::uint64_t sentBefore;
            {
                const std::lock_guard lock(Link.mutex);                     // wakes nobody
                if (!Link.machine.Current(ReaderGeneration)) return false;  // a reconnect stops this reader
                sentBefore = Link.machine.Sent();
            }
            std::vector<TReplyFramer::TItem> items;
            {
                const std::lock_guard lock(FramerMutex);
                NotifyFramer.Feed(received);
                while (NotifyFramer.HasItem()) items.push_back(NotifyFramer.TakeItem());
            }
            // Bytes beyond the whole notifications read are a reply's (or the start of a line):
            // notifications alone do not keep a reply's wait alive.
            std::size_t notificationBytes = 0;
            std::size_t notifications = 0;
            for (const auto& item : items) {
                if (item.kind != TReplyFramer::TKind::Notification) continue;
                notificationBytes += item.bytes.size() + 2;
                ++notifications;
            }
            if (received.size() > notificationBytes) {
                const std::lock_guard lock(Link.mutex);  // wakes nobody
                if (Link.machine.Current(ReaderGeneration)) Link.machine.ReplyBytesArrived();
            } else {
                // Only notifications: the time this read waited was silence for the reply.
                const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - readStart);
                const auto silence = static_cast<std::int32_t>(std::min<std::int64_t>(waited.count(), PollInterval));
                const std::int32_t limit = WaitLimit;
                ApplyMaybeWaking([this, silence, limit](TMachine& machine) {
                    return machine.Current(ReaderGeneration) && machine.PollSilent(silence, limit);
                });
            }
            // The notifications before a reply are queued before its sender is woken.
            std::unique_ptr<TDeliveryBatch> batch;
            for (auto& item : items) {
                if (item.kind == TReplyFramer::TKind::Notification) {
                    Deliver(std::move(item.bytes), batch, notifications);
                } else {
                    QueueDeliveries(batch);
                    HandleReply(std::move(item.bytes), sentBefore);
                }
            }
            QueueDeliveries(batch);
            // After the replies: a refusal that came with the greeting is waiting when it ends.
            std::unique_lock lock(Link.mutex);
            if (Link.machine.Current(ReaderGeneration) && Link.machine.GreetingRead(received)) {
                lock.unlock();
                Link.life.notify_all();
            }
        }
        KeepAliveIfDue();
    } catch (const TReplyTooLargeError& e) {
        HandleLoss(e.what(), true);
        return false;
    } catch (const std::exception& e) {
        // A reader stopped on purpose (a reconnect, the destructor) reports no failure.
        if (!Reader->Stopping() && !Stopping.Given()) HandleLoss(e.what(), false);
        return false;
    }
    return true;
}

void TThreadedQuorinTS3::HandleReply(std::string bytes, std::uint64_t sentBefore) {
    const std::string_view errorLine = threaded::LastLineOf(bytes);
    if (errorLine.starts_with("error id=33")) {
        TError error;
        ReadErrorFields(errorLine, error);
        NoteBan(error);
    }
    ApplyMaybeWaking([&](TMachine& machine) {
        return machine.Current(ReaderGeneration) && machine.ReplyFramed(std::move(bytes), sentBefore);
    });
}

void TThreadedQuorinTS3::HandleLoss(const std::string& reason, bool tooLarge) {
    const bool autoReconnect = AutoReconnect;
    // Wakes the waiting sender first: OnDisconnected may need what the sender holds.
    TMachine::TLossAction action = Apply([&](TMachine& machine) {
        if (!machine.Current(ReaderGeneration)) return TMachine::TLossAction{};  // an older connection's end
        return machine.ConnectionLost(reason, tooLarge, autoReconnect);
    });
    // A writer blocked on a stalled stream is woken too.
    Connection->Shutdown();
    bool report = action.report;
    if (action.awaitRebuild) {
        // Lost while a reconnect builds the session: whether that counts as a lost connection
        // depends on how the reconnect ends.
        std::unique_lock lock(Link.mutex);
        Link.life.wait(lock, [&] { return Link.machine.Phase() != TMachine::TPhase::Rebuilding; });
        report = Link.machine.TakeLossReport();
    }
    if (report) RunDroppingExceptions(OnDisconnected.Get(), reason);
}

void TThreadedQuorinTS3::KeepAliveIfDue() {
    if (!KeepAliveDue()) return;
    const bool commandUnderWay = !Floor.Free();  // a command under way is enough
    bool due;
    {
        const std::lock_guard lock(Link.mutex);  // wakes nobody: nobody waits for a keepalive to begin
        // Within the flood pacing, or not at all.
        due = Link.machine.Current(ReaderGeneration) && Link.machine.KeepAliveAllowed(commandUnderWay) &&
              Pacer.TryReserve();
        if (due) Link.machine.BeginKeepAlive();
    }
    if (!due) return;
    struct TEnd {
        TThreadedQuorinTS3& client;
        ~TEnd() {
            client.ApplyToExchange([](TMachine& machine) { machine.KeepAliveEnded(); });
        }
    } end{*this};
    LogTraffic(KeepAliveLine);
    Connection->Write(KeepAliveLine);
    NoteSent();
}

void TThreadedQuorinTS3::NoteBan(const TError& error) {
    if (error.id != TErrorId::Banned && error.id != TErrorId::FloodBan) return;
    if (const auto retry = BanRetryHint(error.extra_msg)) {
        // Waited out up to the cap only: a hint of years is no ban a real server imposes.
        const std::chrono::milliseconds wait =
            std::min<std::chrono::milliseconds>(*retry, std::chrono::milliseconds(Pacer.Settings().maxBanWaitMs));
        BannedUntil = (Clock::now() + wait).time_since_epoch().count();
    }
}

}  // namespace quorin
