// The sender's path: a line out, and the reply the reader framed for it back to the caller.
#include "../query/WaitCursor.h"
#include "QuorinTS3P.h"
#include "ThreadedLines.h"

namespace quorin {

using threaded::FirstWord;
using threaded::NotConnected;
using TOutcome = TConnectionMachine::TOutcome;

namespace {

// Reports how a line's write ended, also when the send raises before its bytes went out.
template <class Report>
class TWriteEnding {
public:
    explicit TWriteEnding(Report report) : report_(std::move(report)) {}
    ~TWriteEnding() { report_(end_); }
    TWriteEnding(const TWriteEnding&) = delete;
    TWriteEnding& operator=(const TWriteEnding&) = delete;
    void Writing() { end_ = TConnectionMachine::TWriteEnd::Failed; }
    void Done() { end_ = TConnectionMachine::TWriteEnd::Done; }

private:
    Report report_;
    TConnectionMachine::TWriteEnd end_ = TConnectionMachine::TWriteEnd::Abandoned;
};

}  // namespace

void TThreadedQuorinTS3::SendLine(const std::string& command, bool waitForReply, bool appendLineEnd) {
    {
        const std::lock_guard lock(Link.mutex);
        if (const auto refusal = Link.machine.Refusal(false); refusal != TMachine::TRefusal::None)
            RaiseRefusal(refusal, Link.machine.LossReason(), command);
    }
    const std::string bytes = EncodeCommand(command, appendLineEnd);
    // Asked here, on the caller's thread, where the object is whole; the reader only reads it.
    OwnDecoder = DecodeUTF8IsOwn();
    if (!AwaitSendSlot()) throw NotConnected(command);
    {
        const std::lock_guard framer(FramerMutex);
        NotifyFramer.SetMaxReplyBytes(MaxReplyBytes);
    }
    const TMachine::TLine line{false, waitForReply, appendLineEnd && !command.empty(), -1, LastCommand == "quit"};
    const TWaitCursorScope cursor(SetScreenCursor, waitForReply ? WaitCursor : std::int16_t{0});
    TExchangeEnd end = Exchange(bytes, line, command);
    switch (end.outcome) {
        case TOutcome::Pending:
            return;  // not awaited
        case TOutcome::Reply:
            PublishReply(std::move(end.reply));
            return;
        case TOutcome::TimedOut:
            if (end.deadlinePassed) throw TTimeoutError::ReplyUnfinished(end.deadlineMs);
            throw TTimeoutError::Silence(WaitLimit);
        case TOutcome::Lost:
            throw TConnectionError(messages::Fill(messages::LostWhileAwaiting, {LastCommand, end.reason}));
        case TOutcome::TooLarge:
            throw TReplyTooLargeError(end.reason);
        case TOutcome::Destroyed:
            break;
    }
    throw NotConnected(command);
}

TThreadedQuorinTS3::TExchangeEnd TThreadedQuorinTS3::Exchange(const std::string& bytes, const TMachine::TLine& line,
                                                              const std::string& command) {
    TMachine::TWriteStart start;
    {
        std::unique_lock lock(Link.mutex);
        for (;;) {
            start = Link.machine.BeginWrite(line);
            if (start.start != TMachine::TStart::WaitForWire) break;
            Link.changed.wait(lock);  // a keepalive's write of a few bytes
        }
        if (start.start == TMachine::TStart::Refused) RaiseRefusal(start.refusal, Link.machine.LossReason(), command);
        if (start.dropStale) {
            // Nothing still belongs to an earlier line: what was received since is stale, but for
            // a notification cut in two by the reads.
            const std::lock_guard framer(FramerMutex);
            NotifyFramer.DropStaleReply();
        }
    }
    if (start.start == TMachine::TStart::Write) {
        TWriteEnding ending([this](TMachine::TWriteEnd end) {
            ApplyToExchange([end](TMachine& machine) { machine.WriteEnded(end); });
            // Part of a line on the wire: the stream can no longer be framed. The reader fails,
            // and the loss takes its course.
            if (end == TMachine::TWriteEnd::Failed) Connection->Shutdown();
        });
        if (!line.rebuild) CommandCounted();
        LogTraffic(bytes);
        ending.Writing();
        Connection->Write(bytes);
        ending.Done();
        NoteSent();
    }
    TExchangeEnd end;
    if (!line.awaitReply) return end;
    end.deadlineMs = DeadlineFor(line.rebuild ? line.limitMs : WaitLimit.load());
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(end.deadlineMs, 0));
    {
        std::unique_lock lock(Link.mutex);
        const auto answered = [&] { return Link.machine.Outcome() != TOutcome::Pending; };
        if (end.deadlineMs < 0) {
            Link.changed.wait(lock, answered);
        } else if (!Link.changed.wait_until(lock, deadline, answered)) {
            end.deadlinePassed = Link.machine.DeadlinePassed();
        }
        end.outcome = Link.machine.TakeOutcome(end.reply);
        end.reason = Link.machine.LossReason();
    }
    Link.changed.notify_all();  // the exchange is idle: a reconnect may be waiting for that
    return end;
}

void TThreadedQuorinTS3::RaiseRefusal(TMachine::TRefusal refusal, const std::string& reason,
                                      const std::string& command) {
    const auto unusable = [&](const std::string& why) {
        throw TConnectionError(messages::Fill(messages::ConnectionUnusable, {why, FirstWord(command)}));
    };
    switch (refusal) {
        case TMachine::TRefusal::Lost:
            unusable(reason);
            break;
        case TMachine::TRefusal::Reconnecting:
            unusable(messages::Reconnecting.Text());
            break;
        case TMachine::TRefusal::Closed:
            unusable(messages::SessionClosed.Text());
            break;
        case TMachine::TRefusal::Connecting:
            throw TConnectionError(messages::Fill(messages::StillConnecting, {FirstWord(command)}));
        case TMachine::TRefusal::None:
        case TMachine::TRefusal::Destroyed:
            break;
    }
    throw NotConnected(command);
}

void TThreadedQuorinTS3::ReleaseResponseLock() {}

}  // namespace quorin
