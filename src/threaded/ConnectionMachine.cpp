/*
 * Takes events from the sending, reading and reconnecting sides and turns them into changes of one
 * phase and one exchange. A line passes BeginWrite, WriteEnded and, when its sender waits,
 * ReplyFramed or a timeout, until TakeOutcome frees the wire again. A count of owed replies keeps
 * answers matched to lines, because replies carry no mark of the line they belong to. A loss is
 * recorded beside the phase, and BeginRebuild wipes what the old connection left before
 * RebuildEnded picks the next phase. Nothing here locks, so callers must serialize the calls.
 */
#include "ConnectionMachine.h"

#include <utility>

namespace quorin {

using TPhase = TConnectionMachine::TPhase;
using TExchange = TConnectionMachine::TExchange;

// The phase alone decides, apart from a loss seen while Rebuilding. A reconnect's line has a place
// only in that phase: in Open or Connecting it gets Lost, where a command gets None or Connecting.
TConnectionMachine::TRefusal TConnectionMachine::Refusal(bool rebuild) const {
    switch (phase_) {
        case TPhase::Open:
            return rebuild ? TRefusal::Lost : TRefusal::None;
        case TPhase::Rebuilding:
            if (!rebuild) return first_ ? TRefusal::Connecting : TRefusal::Reconnecting;
            return linkLost_ ? TRefusal::Lost : TRefusal::None;
        case TPhase::Connecting:
            return rebuild ? TRefusal::Lost : TRefusal::Connecting;
        case TPhase::Broken:
        case TPhase::BackingOff:
            return TRefusal::Lost;
        case TPhase::Closed:
            return TRefusal::Closed;
        case TPhase::Destroyed:
            break;
    }
    return TRefusal::Destroyed;
}

TConnectionMachine::TWriteStart TConnectionMachine::BeginWrite(const TLine& line) {
    if (const TRefusal refusal = Refusal(line.rebuild); refusal != TRefusal::None)
        return {TStart::Refused, false, refusal};
    // An outcome nobody has taken counts as under way too: ReplyReady and TimedOut hold the wire
    // until TakeOutcome, or the next sender would overwrite them.
    if (LineUnderWay()) return {TStart::WaitForWire, false, TRefusal::None};
    line_ = line;
    elapsedMs_ = 0;
    ++sent_;
    // The exchange clears fresh_ whether or not a reply is there, so only the first line on a new
    // connection can be answered this way.
    if (std::exchange(fresh_, false) && reply_) {
        // The server spoke first on the new connection (a ban): that is this line's answer.
        answered_ = false;
        exchange_ = TExchange::ReplyReady;
        return {TStart::AlreadyAnswered, false, TRefusal::None};
    }
    // Read before this line adds its own debt: with owed_ at 0, a line nobody waits for still gets
    // dropStale true and leaves owed_ at 1.
    const bool dropStale = owed_ == 0;
    if (line.owesReply && !line.awaitReply) ++owed_;
    answered_ = false;
    reply_.reset();
    exchange_ = TExchange::Writing;
    // Closed from the start of the write, so no command can follow. The line's own reply still
    // gets through, as Outcome looks at the exchange before the phase.
    if (line.quits) phase_ = TPhase::Closed;
    return {TStart::Write, dropStale, TRefusal::None};
}

void TConnectionMachine::WriteEnded(TWriteEnd end) {
    if (exchange_ != TExchange::Writing) return;
    if (end == TWriteEnd::Done) {
        elapsedMs_ = 0;  // the reply's wait starts now
        exchange_ = !line_.awaitReply ? TExchange::Idle : answered_ ? TExchange::ReplyReady : TExchange::Awaiting;
        return;
    }
    // A line that did not go out whole gets no reply; one that went out in part leaves the
    // stream unframable, which its sender ends by shutting the stream down.
    if (end == TWriteEnd::Abandoned && line_.owesReply && !line_.awaitReply && owed_ > 0) --owed_;
    // The quit never left, so the session goes on, unless the connection failed meanwhile.
    if (end == TWriteEnd::Abandoned && line_.quits && phase_ == TPhase::Closed && !linkLost_) phase_ = TPhase::Open;
    answered_ = false;
    reply_.reset();
    exchange_ = TExchange::Idle;
}

// The order matters: a reply framed before the connection failed or destruction began is still
// handed over.
TConnectionMachine::TOutcome TConnectionMachine::Outcome() const {
    if (exchange_ == TExchange::ReplyReady) return TOutcome::Reply;
    if (exchange_ == TExchange::TimedOut) return TOutcome::TimedOut;
    if (phase_ == TPhase::Destroyed) return TOutcome::Destroyed;
    if (linkLost_) return tooLarge_ ? TOutcome::TooLarge : TOutcome::Lost;
    return TOutcome::Pending;
}

// Leaves everything untouched while Pending, so it can be called again after each wake-up.
// ReplyReady is set only with reply_ filled, which makes the dereference valid.
TConnectionMachine::TOutcome TConnectionMachine::TakeOutcome(std::string& reply) {
    const TOutcome outcome = Outcome();
    if (outcome == TOutcome::Pending) return outcome;
    if (outcome == TOutcome::Reply) reply = std::move(*reply_);
    reply_.reset();
    answered_ = false;
    exchange_ = TExchange::Idle;
    return outcome;
}

void TConnectionMachine::ReplyBytesArrived() {
    if (exchange_ == TExchange::Awaiting) elapsedMs_ = 0;  // the limit holds for silence, not for a long reply
}

// Returns false when a reply is ready or the line is still being written; the sender then goes by
// Outcome.
bool TConnectionMachine::DeadlinePassed() {
    if (exchange_ != TExchange::Awaiting) return false;
    exchange_ = TExchange::TimedOut;
    ++owed_;
    return true;
}

bool TConnectionMachine::ReplyFramed(std::string&& reply, std::uint64_t sentBefore) {
    // Debts are settled first, since replies come in the order of their lines: with owed_ at 1,
    // the next reply is the older line's even if a sender is waiting.
    if (owed_ > 0) {
        --owed_;  // the late reply of a line that timed out, or of one nobody waited for
        return false;
    }
    const bool awaited =
        exchange_ == TExchange::Awaiting || (exchange_ == TExchange::Writing && line_.awaitReply && !answered_);
    // A reply tied to a smaller count than sent_ predates the line under way. With sentBefore 4
    // and the fifth line out, 5 <= 4 fails and the reply is not taken for its answer.
    if (awaited && sent_ <= sentBefore) {
        reply_ = std::move(reply);
        if (exchange_ == TExchange::Writing) {
            answered_ = true;
        } else {
            exchange_ = TExchange::ReplyReady;
        }
        return true;
    }
    if (phase_ == TPhase::Rebuilding && fresh_ && exchange_ == TExchange::Idle && !reply_) {
        reply_ = std::move(reply);  // the server's answer to the connection itself
        return true;
    }
    return false;  // nobody asked for it
}

bool TConnectionMachine::PollSilent(std::int32_t pollMs, std::int32_t limitMs) {
    if (exchange_ != TExchange::Awaiting) return false;
    elapsedMs_ += pollMs;
    const std::int32_t limit = line_.rebuild ? line_.limitMs : limitMs;
    // The limit must be exceeded, not just reached: with polls of 500 and a limit of 1000, the
    // third poll (1500) times out.
    if (limit < 0 || elapsedMs_ <= limit) return false;
    exchange_ = TExchange::TimedOut;
    ++owed_;  // its reply may still come and must not answer a later line
    return true;
}

bool TConnectionMachine::KeepAliveAllowed(bool commandUnderWay) const {
    return phase_ == TPhase::Open && !LineUnderWay() && !commandUnderWay;
}

// The keepalive's reply is owed from the start, so ReplyFramed drops it. KeepAliveEnded frees the
// wire without waiting for it.
void TConnectionMachine::BeginKeepAlive() {
    if (!KeepAliveAllowed(false)) return;
    exchange_ = TExchange::KeepAlive;
    ++sent_;
    ++owed_;
}

void TConnectionMachine::KeepAliveEnded() {
    if (exchange_ == TExchange::KeepAlive) exchange_ = TExchange::Idle;
}

void TConnectionMachine::Lose(const std::string& reason, bool tooLarge) {
    linkLost_ = true;
    tooLarge_ = tooLarge;
    lossReason_ = reason;
}

// A loss is reported once. Open leaves its phase here, while Closed keeps it and relies on
// linkLost_ to ignore a repeat. During Rebuilding the phase stays too, for RebuildEnded to settle.
TConnectionMachine::TLossAction TConnectionMachine::ConnectionLost(const std::string& reason, bool tooLarge,
                                                                   bool autoReconnect) {
    switch (phase_) {
        case TPhase::Open:
            Lose(reason, tooLarge);
            phase_ = autoReconnect ? TPhase::BackingOff : TPhase::Broken;
            return {true, false};
        case TPhase::Closed:
            if (linkLost_) return {};
            Lose(reason, tooLarge);
            return {true, false};
        case TPhase::Rebuilding:
            if (linkLost_) return {};
            Lose(reason, tooLarge);
            return {false, true};
        case TPhase::Broken:
        case TPhase::BackingOff:
        case TPhase::Destroyed:
        case TPhase::Connecting:
            break;
    }
    return {};
}

bool TConnectionMachine::GreetingRead(std::string_view bytes) {
    if (!AwaitsGreeting()) return false;
    if (fresh_ && reply_) return greeted_ = true;  // answered (refused) instead of greeted
    for (const char byte : bytes) {
        // A line end is LF then CR, and the flag lives between calls, so a pair split over two
        // reads counts: "a\n\rb\n" gives 1, and a following "\r" makes it 2.
        if (greetingLastLf_ && byte == '\r') ++greetingLineEnds_;
        greetingLastLf_ = byte == '\n';
    }
    greeted_ = greetingLineEnds_ >= 2;
    return greeted_;
}

bool TConnectionMachine::TakeLossReport() { return std::exchange(lossUnreported_, false); }

TConnectionMachine::TRebuildStart TConnectionMachine::BeginRebuild(bool background) {
    if (phase_ == TPhase::Destroyed) return TRebuildStart::Refused;
    if (background && !ReconnectWanted()) return TRebuildStart::Skip;
    if (phase_ == TPhase::Rebuilding || LineUnderWay()) return TRebuildStart::Wait;
    // Must be read before phase_ is overwritten below.
    first_ = phase_ == TPhase::Connecting;
    greeted_ = greetingLastLf_ = false;
    greetingLineEnds_ = 0;
    phase_ = TPhase::Rebuilding;
    ++generation_;
    background_ = background;
    linkLost_ = tooLarge_ = false;
    lossReason_.clear();
    // The old stream's replies can no longer come; a debt kept here would swallow the new
    // connection's first replies. sent_ runs on across connections.
    owed_ = 0;
    reply_.reset();
    answered_ = false;
    fresh_ = true;
    lossUnreported_ = false;
    return TRebuildStart::Begin;
}

// Clearing fresh_ also stops ReplyFramed from storing another unasked reply. Once a line was
// begun, this yields nothing.
std::optional<std::string> TConnectionMachine::TakeUnclaimedReply() {
    if (!fresh_) return std::nullopt;
    fresh_ = false;
    return std::exchange(reply_, std::nullopt);
}

// Does nothing if the phase moved on, as when Destroy was called during the reconnect. A first
// connection that fails returns to Connecting whatever autoReconnect says.
TConnectionMachine::TRebuildEnd TConnectionMachine::RebuildEnded(bool succeeded, const std::string& failure,
                                                                 bool autoReconnect) {
    if (phase_ != TPhase::Rebuilding) return {};
    fresh_ = false;
    reply_.reset();
    exchange_ = TExchange::Idle;
    if (std::exchange(first_, false)) {
        // A first connection lost as it was built was never up: it is tried again, unreported.
        if (succeeded && !linkLost_) {
            phase_ = TPhase::Open;
            return {false, true};
        }
        if (!succeeded) Lose(failure, false);
        phase_ = TPhase::Connecting;
        return {};
    }
    const TPhase failedPhase = autoReconnect ? TPhase::BackingOff : TPhase::Broken;
    if (!succeeded) {
        Lose(failure, false);
        phase_ = failedPhase;
        return {};
    }
    // A background success is announced even if the link is already lost; TakeLossReport then
    // yields the loss once.
    const TRebuildEnd end{background_};
    if (linkLost_) {
        // Built, and lost in the same moment: reported by the reader, and attempted again.
        phase_ = failedPhase;
        lossUnreported_ = true;
    } else {
        phase_ = TPhase::Open;
    }
    return end;
}

void TConnectionMachine::ConnectInBackground() {
    if (phase_ != TPhase::Open || sent_ > 0) return;  // only before anything else happened
    phase_ = TPhase::Connecting;
    reconnectNow_ = true;
}

// From Closed this revives a session ended by quit. In Open only the flag is set, and a background
// BeginRebuild answers Skip.
void TConnectionMachine::RequestReconnectNow() {
    reconnectNow_ = true;
    if (phase_ == TPhase::Broken || phase_ == TPhase::Closed) phase_ = TPhase::BackingOff;
}

bool TConnectionMachine::TakeReconnectNow() { return std::exchange(reconnectNow_, false); }

// Connecting is left alone, so attempts at a first connection go on.
void TConnectionMachine::StopBackingOff() {
    if (phase_ == TPhase::BackingOff) phase_ = TPhase::Broken;
}

}  // namespace quorin
