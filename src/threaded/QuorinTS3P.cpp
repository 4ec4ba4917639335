#include "QuorinTS3P.h"

#include "../query/WaitCursor.h"
#include "../query/protocol/Messages.h"
#include "../query/transport/TcpStream.h"

namespace quorin {
namespace {

TConnectionError NotConnected(const std::string& command) {
    return TConnectionError(messages::Fill(messages::NotConnected, {command.substr(0, command.find(' '))}));
}

}  // namespace

TThreadedQuorinTS3::TThreadedQuorinTS3(const std::string& host, std::uint16_t port, bool log)
    : TThreadedQuorinTS3(std::make_unique<TTcpStream>(host, port), log) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log)
    : TThreadedQuorinTS3(std::move(connection), log, DefaultPollIntervalMs) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log, std::int32_t pollIntervalMs)
    : TQuorinTS3(std::move(connection), log),
      PollInterval(pollIntervalMs),
      DeliveryTarget(std::make_shared<TDeliveryTarget>()),
      ReaderThread([this] { return ThreadRun(); }) {
    DeliveryTarget->client = this;
    NotifyFramer.OnLine = [this](std::string_view line) { TakeLine(line); };
    SetReadTimeout(DefaultReplyTimeoutMs);
    LongTimeout = SnapshotReplyTimeoutMs;
    ReaderThread.Start();
}

TThreadedQuorinTS3::~TThreadedQuorinTS3() {
    {
        const std::lock_guard lock(DeliveryTarget->mutex);
        DeliveryTarget->client = nullptr;
    }
    ReaderThread.Stop();
    CommandLock.Cancel();
    ResponseLock.Cancel();
    ReplySignal.Cancel();
    Connection->Shutdown();  // wakes the reader at once instead of after its poll
    ReaderThread.StopAndJoin();
}

void TThreadedQuorinTS3::SetReadTimeout(std::int32_t milliseconds) { WaitLimit = milliseconds; }

void TThreadedQuorinTS3::ReleaseResponseLock() {
    if (!ReplyHeld) return;
    ReplyHeld = false;
    WaitElapsed = -1;
    ResponseLock.Release();
}

void TThreadedQuorinTS3::SendCommand(const std::string& command, bool waitForReply, bool appendLineEnd) {
    {
        const std::lock_guard lock(StateMutex);
        RequireUsable(command);
    }
    const std::string bytes = EncodeCommand(command, appendLineEnd);
    // A reply still held belongs to a command that is over; the reader needs it back.
    ReleaseResponseLock();
    if (!CommandLock.Acquire()) throw NotConnected(command);
    {
        const std::lock_guard framer(FramerMutex);
        NotifyFramer.SetMaxReplyBytes(MaxReplyBytes);
    }
    TimedOut = false;
    Wake = TWake::None;
    // Held before the command counts as sent: the reader may publish a reply or a time-out from
    // then on, and its give-back must find the signal taken, or the wake-up would be lost.
    if (!ReplySignal.Acquire()) {
        CommandLock.Release();
        throw NotConnected(command);
    }
    const bool owesReply = appendLineEnd && !command.empty();
    {
        const std::lock_guard lock(StateMutex);
        if (ReaderFailed) {
            ReplySignal.Release();
            CommandLock.Release();
            RequireUsable(command);
            throw NotConnected(command);
        }
        if (Owed == 0) {
            // Nothing still belongs to an earlier command: what was received since is stale,
            // but for a notification cut in two by the reads.
            const std::lock_guard framer(FramerMutex);
            NotifyFramer.DropStaleReply();
        }
        Awaiting = waitForReply;
        // The server answers every non-empty line; the reply of one nobody waits for is dropped.
        if (!waitForReply && owesReply) ++Owed;
        ++CommandsSent;
    }
    WaitElapsed = waitForReply ? 0 : -1;
    CommandCounted();
    LogTraffic(bytes);
    try {
        Connection->Write(bytes);
    } catch (...) {
        EndUnansweredSend(waitForReply);
        throw;
    }
    if (!waitForReply) {
        EndUnansweredSend(false);
        return;
    }
    const TWaitCursorScope cursor(SetScreenCursor, WaitCursor);
    const bool woken = ReplySignal.Acquire();
    ReplySignal.Release();
    if (!woken) throw NotConnected(command);
    switch (Wake.load()) {
        case TWake::Reply:
            ReplyHeld = true;
            return;
        case TWake::TimedOut:
            ReplyHeld = true;
            ReleaseResponseLock();
            throw TTimeoutError();
        case TWake::TooLarge: {
            const std::lock_guard lock(StateMutex);
            throw TReplyTooLargeError(UnusableReason);
        }
        default:
            // The connection failed while the reply was awaited.
            throw TTimeoutError();
    }
}

void TThreadedQuorinTS3::EndUnansweredSend(bool awaited) {
    bool claimed;
    {
        const std::lock_guard lock(StateMutex);
        // The reader claims an awaited command by clearing Awaiting; it then publishes a reply or
        // a time-out and gives the signal and the command lock back itself.
        claimed = awaited && !Awaiting;
        Awaiting = false;
    }
    WaitElapsed = -1;
    if (!claimed) {
        ReplySignal.Release();
        CommandLock.Release();
        return;
    }
    const bool woken = ReplySignal.Acquire();
    ReplySignal.Release();
    if (woken && (Wake == TWake::Reply || Wake == TWake::TimedOut)) {
        ReplyHeld = true;
        ReleaseResponseLock();
    }
}

void TThreadedQuorinTS3::CheckError(TError& error) {
    if (!ReadErrorLine(error)) return;
    // The permission lookup below is a command of its own and needs the reader free.
    ReleaseResponseLock();
    NameFailedPermission(error);
    throw TTS3Error(error);
}

void TThreadedQuorinTS3::CheckFtInitError(TFtInitError& error) {
    try {
        TQuorinTS3::CheckFtInitError(error);
    } catch (const TTS3FtInitError&) {
        ReleaseResponseLock();
        throw;
    }
}

bool TThreadedQuorinTS3::ThreadRun() {
    std::vector<TReplyFramer::TItem> items;
    std::uint64_t sentBefore = 0;
    try {
        const std::string_view received = Connection->Read(PollInterval);
        if (received.empty()) {
            HandleSilence();
            return true;
        }
        sentBefore = CommandsSent;
        if (WaitLimit >= 0 && WaitElapsed >= 0) WaitElapsed = 0;
        const std::lock_guard lock(FramerMutex);
        NotifyFramer.Feed(received);
        while (NotifyFramer.HasItem()) items.push_back(NotifyFramer.TakeItem());
    } catch (const TReplyTooLargeError& e) {
        HandleFailure(TWake::TooLarge, e.what());
        return false;
    } catch (const std::exception& e) {
        if (!ReaderThread.Stopping()) HandleFailure(TWake::Failed, e.what());
        return false;
    }
    for (auto& item : items) {
        if (item.kind == TReplyFramer::TKind::Notification) {
            Deliver(item.bytes);
        } else {
            HandleReply(std::move(item.bytes), sentBefore);
        }
    }
    return true;
}

void TThreadedQuorinTS3::HandleReply(std::string bytes, std::uint64_t sentBefore) {
    {
        const std::lock_guard lock(StateMutex);
        if (Owed > 0) {
            --Owed;  // the late reply of a command that timed out
            return;
        }
        if (!Awaiting) return;                  // nobody asked for it
        if (CommandsSent > sentBefore) return;  // received before the awaited command went out
        Awaiting = false;
    }
    if (!ResponseLock.Acquire()) return;
    PublishReply(std::move(bytes));
    WaitElapsed = -1;
    Wake = TWake::Reply;
    ReplySignal.Release();
    CommandLock.Release();
}

void TThreadedQuorinTS3::HandleSilence() {
    if (WaitElapsed < 0) return;
    const std::int32_t elapsed = WaitElapsed += PollInterval;
    const std::int32_t limit = WaitLimit;
    if (limit < 0 || elapsed <= limit) return;
    {
        const std::lock_guard lock(StateMutex);
        WaitElapsed = -1;
        if (!Awaiting) return;
        Awaiting = false;
        ++Owed;  // its reply may still come and must not answer a later command
    }
    if (!ResponseLock.Acquire()) return;
    TimedOut = true;
    Wake = TWake::TimedOut;
    ReplySignal.Release();
    CommandLock.Release();
}

void TThreadedQuorinTS3::HandleFailure(TWake wake, const std::string& reason) {
    bool wasAwaiting;
    {
        const std::lock_guard lock(StateMutex);
        ReaderFailed = true;
        UnusableReason = reason;
        wasAwaiting = Awaiting;
        Awaiting = false;
    }
    if (const auto handler = OnDisconnected.Get()) handler();
    if (wasAwaiting) {
        WaitElapsed = -1;
        Wake = wake;
        ReplySignal.Release();
        CommandLock.Release();
    }
}

void TThreadedQuorinTS3::Deliver(const std::string& notification) {
    if (!OnNotify) return;
    const std::string text = DecodeUTF8(notification);
    const std::size_t blank = text.find(' ');
    std::string name = text.substr(0, blank);
    std::string eventText = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    QueueToMainThread([target = DeliveryTarget, name = std::move(name), eventText = std::move(eventText)] {
        const std::lock_guard lock(target->mutex);
        if (!target->client) return;
        if (const auto handler = target->client->OnNotify.Get()) handler(name, eventText);
    });
}

}  // namespace quorin
