// The reconnect: a caller's Reconnect and the background's, which makes a new connection and
// builds its session again line by line. None of it calls a virtual method of the client.
#include <exception>
#include <random>

#include "../query/protocol/ServerHints.h"
#include "../query/protocol/Utf8.h"
#include "../query/protocol/ValueLookup.h"
#include "MainThreadQueue.h"
#include "QuorinTS3P.h"
#include "ThreadedLines.h"

namespace quorin {

using threaded::FirstWord;
using threaded::LastLineOf;
using threaded::NotConnected;
using TOutcome = TConnectionMachine::TOutcome;

namespace {

constexpr std::chrono::seconds FirstReconnectDelay{1};
constexpr std::chrono::seconds LongestReconnectDelay{60};

// 1 s, then twice the time before up to 60 s; after the first, up to a fifth more at random, so
// that the clients of a restarted server do not all come back at once.
std::chrono::milliseconds ReconnectDelay(int attempt, std::minstd_rand& random) {
    const std::chrono::milliseconds base = std::min<std::chrono::milliseconds>(
        FirstReconnectDelay * (std::int64_t{1} << std::min(attempt, 6)), LongestReconnectDelay);
    if (attempt == 0) return base;
    std::uniform_int_distribution<std::int64_t> jitter(0, base.count() / 5);
    return std::min<std::chrono::milliseconds>(base + std::chrono::milliseconds(jitter(random)), LongestReconnectDelay);
}

}  // namespace

void TThreadedQuorinTS3::Reconnect() {
    if (ReaderId.load() == std::this_thread::get_id()) {
        // From OnDisconnected: the reader cannot wait for its own end.
        Apply([](TMachine& machine) {
            machine.RequestReconnectNow();
            return true;
        });
        return;
    }
    if (!RunReconnect(false, true)) throw NotConnected("reconnect");
}

bool TThreadedQuorinTS3::RunReconnect(bool background, bool rethrow) {
    {
        std::unique_lock lock(Link.mutex);
        for (;;) {
            const TMachine::TRebuildStart start = Link.machine.BeginRebuild(background);
            if (start == TMachine::TRebuildStart::Begin) break;
            if (start != TMachine::TRebuildStart::Wait) return false;
            Link.changed.wait(lock);  // until the line under way, or the other reconnect, has ended
        }
    }
    std::exception_ptr failure;
    std::string reason;
    try {
        Rebuild();
    } catch (const std::exception& e) {
        failure = std::current_exception();
        reason = e.what();
    }
    const bool succeeded = !failure;
    const bool autoReconnect = AutoReconnect;
    {
        const std::lock_guard lock(Link.mutex);
        const TMachine::TRebuildEnd end = Link.machine.RebuildEnded(succeeded, reason, autoReconnect);
        // Queued under the lock, so that no notification of the new connection comes first.
        if (end.reconnected || end.connected) {
            QueueToMainThread([target = DeliveryTarget, connected = end.connected] {
                const std::lock_guard lock(target->mutex);
                if (!target->client) return;
                auto& slot = connected ? target->client->OnConnected : target->client->OnReconnected;
                if (const auto handler = slot.Get()) handler();
            });
        }
        std::deque<std::unique_ptr<TQueuedBatch>> held = std::move(Link.held);
        Link.held.clear();
        Link.heldLines = 0;
        if (succeeded)
            for (auto& batch : held) QueueToMainThread(std::move(batch), NotifyLane, MaxQueuedNotifications);
    }
    Link.changed.notify_all();
    Link.life.notify_all();
    if (!succeeded) {
        StopReader();
        Connection->Close();
        if (rethrow) std::rethrow_exception(failure);
    }
    return succeeded;
}

void TThreadedQuorinTS3::Rebuild() {
    StopReader();
    {
        const std::lock_guard guard(ConnectGuard);
        if (Stopping.Given()) throw TConnectionError(messages::ConnectCancelled);
        Connection->Close();
    }
    {
        const std::lock_guard framer(FramerMutex);
        NotifyFramer.ClearPartial();
        while (NotifyFramer.HasItem()) NotifyFramer.TakeItem();
    }
    ForgetConnection();
    Connection->Connect();
    StartReader();
    AwaitGreeting();
    for (const std::string& line : Session.ReplayLines()) {
        const TError error = ReplayOne(line);
        if (error.id != 0) throw TTS3Error(error);
    }
    std::optional<std::string> refusal;
    {
        const std::lock_guard lock(Link.mutex);
        refusal = Link.machine.TakeUnclaimedReply();
    }
    if (refusal) {
        // Nothing was replayed, and the server refused the connection.
        TError error;
        ReadErrorFields(LastLineOf(*refusal), error);
        NoteBan(error);
        if (error.id != 0) throw TTS3Error(error);
    }
}

void TThreadedQuorinTS3::AwaitGreeting() {
    const std::int32_t limit = WaitLimit > 0 ? WaitLimit.load() : DefaultReplyTimeoutMs;
    std::unique_lock lock(Link.mutex);
    // Ends early when the connection is lost or the client destroyed: what follows sees that.
    if (!Link.life.wait_for(lock, std::chrono::milliseconds(limit), [&] { return !Link.machine.AwaitsGreeting(); }))
        throw TTimeoutError::Silence(limit);
}

TError TThreadedQuorinTS3::ReplayLine(const std::string& line) { return ReplayOne(line); }

bool TThreadedQuorinTS3::AwaitRetry(std::chrono::milliseconds wait) { return AwaitWhileConnected(wait, false); }

bool TThreadedQuorinTS3::AwaitWhileConnected(std::chrono::milliseconds wait, bool rebuild) {
    std::unique_lock lock(Link.mutex);
    return !Link.life.wait_for(lock, wait, [&] { return Link.machine.Refusal(rebuild) != TMachine::TRefusal::None; });
}

TError TThreadedQuorinTS3::ReplayOne(const std::string& line) {
    const std::string bytes = line + std::string(threaded::LineEnd);
    const TFloodControl control = Pacer.Settings();
    for (std::int32_t retries = 0;; ++retries) {
        if (!AwaitSendSlot()) throw NotConnected(line);
        const std::int32_t limit = WaitLimit > 0 ? WaitLimit.load() : DefaultReplyTimeoutMs;
        TExchangeEnd end = Exchange(bytes, {true, true, true, limit, false}, line);
        switch (end.outcome) {
            case TOutcome::Reply:
                break;
            case TOutcome::TimedOut:
                if (end.deadlinePassed) throw TTimeoutError::ReplyUnfinished(end.deadlineMs);
                throw TTimeoutError::Silence(limit);
            case TOutcome::Lost:
            case TOutcome::TooLarge:
                throw TConnectionError(messages::Fill(messages::LostWhileAwaiting, {FirstWord(line), end.reason}));
            case TOutcome::Pending:
            case TOutcome::Destroyed:
                throw NotConnected(line);
        }
        const std::string errorLine = DecodeUTF8Bytes(std::string(LastLineOf(end.reply)));
        // As for a command: an error line without a plain error number is no answer.
        if (!ReadErrorId(errorLine))
            throw TProtocolError(messages::Fill(messages::MalformedErrorLine, {FirstWord(line)}));
        TError error;
        ReadErrorFields(errorLine, error);
        error.command = FirstWord(line);
        NoteBan(error);
        if (!FloodRetryDue(error, control, retries)) return error;
        if (!AwaitWhileConnected(FloodWaitHint(error.extra_msg) + FloodMargin, true)) throw NotConnected(line);
    }
}

void TThreadedQuorinTS3::Supervise() {
    std::minstd_rand random(std::random_device{}());
    int attempt = 0;
    for (;;) {
        bool now, firstAtOnce;
        {
            std::unique_lock lock(Link.mutex);
            Link.life.wait(lock, [&] {
                return Link.machine.Phase() == TMachine::TPhase::Destroyed || Link.machine.ReconnectWanted();
            });
            if (Link.machine.Phase() == TMachine::TPhase::Destroyed) return;
            now = Link.machine.TakeReconnectNow();
            // The first connection's attempt at once: the back-off after it starts as after a loss.
            firstAtOnce = now && Link.machine.FirstConnection();
            if (!now && !AutoReconnect && !Link.machine.FirstConnection()) {
                Link.machine.StopBackingOff();
                continue;
            }
        }
        if (!now) {
            std::chrono::milliseconds delay = ReconnectDelay(attempt, random);
            const Clock::time_point bannedUntil{Clock::duration(BannedUntil.load())};
            const Clock::time_point start = Clock::now();
            if (bannedUntil > start + delay)
                delay = std::chrono::ceil<std::chrono::milliseconds>(bannedUntil - start) + FloodMargin;
            std::unique_lock lock(Link.mutex);
            // Ends early for destruction, or for a Reconnect handed over meanwhile.
            Link.life.wait_until(lock, start + delay, [&] {
                return Link.machine.Phase() == TMachine::TPhase::Destroyed || Link.machine.TakeReconnectNow();
            });
            if (Link.machine.Phase() == TMachine::TPhase::Destroyed) return;
            if (!AutoReconnect && !Link.machine.FirstConnection()) {
                Link.machine.StopBackingOff();  // turned off during the back-off
                continue;
            }
        }
        const bool reconnected = RunReconnect(true, false);
        const std::lock_guard lock(Link.mutex);
        // Built again, by this attempt or by a caller's meanwhile: the next loss starts afresh.
        if (reconnected || Link.machine.Phase() == TMachine::TPhase::Open) {
            attempt = 0;
        } else if (!firstAtOnce) {
            ++attempt;
        }
    }
}

}  // namespace quorin
