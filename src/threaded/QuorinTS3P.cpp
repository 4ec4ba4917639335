#include "QuorinTS3P.h"

#include <random>
#include <tuple>
#include <typeinfo>
#include <variant>

#include "../query/WaitCursor.h"
#include "../query/protocol/Messages.h"
#include "../query/protocol/ServerHints.h"
#include "../query/protocol/Utf8.h"
#include "../query/transport/TcpStream.h"
#include "EventParsing.h"

namespace quorin {
namespace {

constexpr std::string_view LineEnd = "\n\r";
constexpr std::string_view KeepAliveLine = "whoami\n\r";
constexpr std::chrono::seconds FirstReconnectDelay{1};
constexpr std::chrono::seconds LongestReconnectDelay{60};

std::string FirstWord(const std::string& command) { return command.substr(0, command.find(' ')); }

TConnectionError NotConnected(const std::string& command) {
    return TConnectionError(messages::Fill(messages::NotConnected, {FirstWord(command)}));
}

// The last line of a reply's bytes (its error line), without the line end.
std::string_view LastLineOf(std::string_view reply) {
    if (reply.size() >= LineEnd.size() && reply.substr(reply.size() - LineEnd.size()) == LineEnd)
        reply.remove_suffix(LineEnd.size());
    const std::size_t end = reply.rfind(LineEnd);
    return end == std::string_view::npos ? reply : reply.substr(end + LineEnd.size());
}

bool IsBan(std::int64_t errorId) { return errorId == BannedErrorId || errorId == FloodBannedErrorId; }

// Gives a taken semaphore back when it goes out of scope.
class TSemaphoreRelease {
public:
    explicit TSemaphoreRelease(TBinarySemaphore& semaphore) : semaphore_(semaphore) {}
    ~TSemaphoreRelease() { semaphore_.Release(); }
    TSemaphoreRelease(const TSemaphoreRelease&) = delete;
    TSemaphoreRelease& operator=(const TSemaphoreRelease&) = delete;

private:
    TBinarySemaphore& semaphore_;
};

// 1 s, then twice the time before up to 60 s; after the first, up to a fifth more at random, so
// that the clients of a restarted server do not all come back at once.
std::chrono::milliseconds ReconnectDelay(int attempt, std::minstd_rand& random) {
    const std::chrono::milliseconds base = std::min<std::chrono::milliseconds>(
        FirstReconnectDelay * (std::int64_t{1} << std::min(attempt, 6)), LongestReconnectDelay);
    if (attempt == 0) return base;
    std::uniform_int_distribution<std::int64_t> jitter(0, base.count() / 5);
    return std::min<std::chrono::milliseconds>(base + std::chrono::milliseconds(jitter(random)), LongestReconnectDelay);
}

using TClient = TThreadedQuorinTS3;
constexpr auto EventHandlers =
    std::make_tuple(&TClient::OnClientEnterView, &TClient::OnClientLeftView, &TClient::OnClientMoved,
                    &TClient::OnTextMessage, &TClient::OnServerEdited, &TClient::OnChannelEdited,
                    &TClient::OnChannelCreated, &TClient::OnChannelDeleted, &TClient::OnChannelMoved,
                    &TClient::OnChannelDescriptionChanged, &TClient::OnChannelPasswordChanged, &TClient::OnTokenUsed);

template <class Event>
TEventHandler<Event>& HandlerOf(TClient& client) {
    return client.*std::get<TEventHandler<Event> TClient::*>(EventHandlers);
}

template <class Event>
bool HasHandlerFor(TClient& client, const std::vector<Event>&) {
    return static_cast<bool>(HandlerOf<Event>(client));
}
bool HasHandlerFor(TClient&, const std::monostate&) { return false; }

// Each record to its handler as it is set now; stops when a handler destroyed the client.
template <class Event>
void DeliverRecords(TClient* const& client, const std::vector<Event>& records) {
    for (const Event& record : records) {
        if (!client) return;
        if (const auto handler = HandlerOf<Event>(*client).Get()) handler(record);
    }
}
void DeliverRecords(TClient* const&, const std::monostate&) {}

}  // namespace

TThreadedQuorinTS3::TThreadedQuorinTS3(const std::string& host, std::uint16_t port, bool log)
    : TThreadedQuorinTS3(std::make_unique<TTcpStream>(host, port), log) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log)
    : TThreadedQuorinTS3(std::move(connection), log, DefaultPollIntervalMs) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log, std::int32_t pollIntervalMs)
    : TQuorinTS3(std::move(connection), log),
      PollInterval(pollIntervalMs),
      DeliveryTarget(std::make_shared<TDeliveryTarget>()),
      NotifyLane(NewQueueLane()) {
    DeliveryTarget->client = this;
    NotifyFramer.OnLine = [this](std::string_view line) { TakeLine(line); };
    SetReadTimeout(DefaultReplyTimeoutMs);
    LongTimeout = SnapshotReplyTimeoutMs;
    StartReader();
    Supervisor = std::thread([this] { Supervise(); });
}

TThreadedQuorinTS3::~TThreadedQuorinTS3() {
    {
        const std::lock_guard lock(DeliveryTarget->mutex);
        DeliveryTarget->client = nullptr;
    }
    // Every wait of the reader, the background reconnect and a replay ends now.
    Stopping.Give();
    { const std::lock_guard lock(SupervisorMutex); }
    SupervisorWake.notify_all();
    { const std::lock_guard lock(StateMutex); }
    ReplayArrived.notify_all();
    CommandLock.Cancel();
    ResponseLock.Cancel();
    ReplySignal.Cancel();
    // After this no connect starts any more, and one under way is cancelled.
    { const std::lock_guard guard(ConnectGuard); }
    Connection->Shutdown();
    Supervisor.join();
    StopReader();
}

void TThreadedQuorinTS3::StartReader() {
    Reader = std::make_unique<TLoopingThread>([this] { return ThreadRun(); });
    Reader->Start();
}

void TThreadedQuorinTS3::StopReader() {
    if (!Reader) return;
    Reader->Stop();
    Connection->Shutdown();  // wakes the reader at once instead of after its poll
    Reader->StopAndJoin();
    Reader.reset();
}

void TThreadedQuorinTS3::SetReadTimeout(std::int32_t milliseconds) { WaitLimit = milliseconds; }

void TThreadedQuorinTS3::ReleaseResponseLock() {
    if (!ReplyHeld) return;
    ReplyHeld = false;
    WaitElapsed = -1;
    ResponseLock.Release();
}

void TThreadedQuorinTS3::SendLine(const std::string& command, bool waitForReply, bool appendLineEnd) {
    {
        const std::lock_guard lock(StateMutex);
        RequireUsable(command);
    }
    const std::string bytes = EncodeCommand(command, appendLineEnd);
    // A reply still held belongs to a command that is over; the reader needs it back.
    ReleaseResponseLock();
    if (!CommandLock.Acquire()) throw NotConnected(command);
    if (!AwaitSendSlot()) {
        CommandLock.Release();
        throw NotConnected(command);
    }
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
        if (ReaderFailed || !UnusableReason.empty()) {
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
    NoteSent();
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
    try {
        const std::string_view received = Connection->Read(PollInterval);
        if (received.empty()) {
            HandleSilence();
        } else {
            const std::uint64_t sentBefore = CommandsSent;
            if (WaitLimit >= 0 && WaitElapsed >= 0) WaitElapsed = 0;
            std::vector<TReplyFramer::TItem> items;
            {
                const std::lock_guard lock(FramerMutex);
                NotifyFramer.Feed(received);
                while (NotifyFramer.HasItem()) items.push_back(NotifyFramer.TakeItem());
            }
            for (auto& item : items) {
                if (item.kind == TReplyFramer::TKind::Notification) {
                    Deliver(item.bytes);
                } else {
                    HandleReply(std::move(item.bytes), sentBefore);
                }
            }
        }
        KeepAliveIfDue();
    } catch (const TReplyTooLargeError& e) {
        HandleFailure(TWake::TooLarge, e.what());
        return false;
    } catch (const std::exception& e) {
        // A reader stopped on purpose (a reconnect, the destructor) reports no failure.
        if (!Reader->Stopping() && !Stopping.Given()) HandleFailure(TWake::Failed, e.what());
        return false;
    }
    return true;
}

void TThreadedQuorinTS3::HandleReply(std::string bytes, std::uint64_t sentBefore) {
    const std::string_view errorLine = LastLineOf(bytes);
    if (errorLine.starts_with("error id=33")) {
        TError error;
        ReadErrorFields(errorLine, error);
        NoteBan(error);
    }
    {
        const std::lock_guard lock(StateMutex);
        if (Owed > 0) {
            --Owed;  // the late reply of a command that timed out, or a keepalive's
            return;
        }
        if (ReplayAwaiting) {
            ReplayAwaiting = false;
            ReplayReply = std::move(bytes);
            ReplayArrived.notify_all();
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
    bool wasOpen;
    {
        const std::lock_guard lock(StateMutex);
        ReaderFailed = true;
        // While a reconnect builds the session, its failure is the reconnect's to report.
        wasOpen = UnusableReason.empty();
        if (wasOpen || wake == TWake::TooLarge) UnusableReason = reason;
        wasAwaiting = Awaiting;
        Awaiting = false;
    }
    ReplayArrived.notify_all();
    if (wasOpen) {
        if (const auto handler = OnDisconnected.Get()) handler(reason);
        if (AutoReconnect) WantReconnect();
    }
    if (wasAwaiting) {
        WaitElapsed = -1;
        Wake = wake;
        ReplySignal.Release();
        CommandLock.Release();
    }
}

void TThreadedQuorinTS3::KeepAliveIfDue() {
    if (!KeepAliveDue() || !CommandLock.TryAcquire()) return;  // a command under way is enough
    const TSemaphoreRelease release(CommandLock);
    {
        const std::lock_guard lock(StateMutex);
        if (ReaderFailed || !UnusableReason.empty() || !Pacer.TryReserve()) return;
        ++Owed;
        ++CommandsSent;
    }
    LogTraffic(KeepAliveLine);
    Connection->Write(KeepAliveLine);
    NoteSent();
}

// Parsed here on the reader, and only for a handler set now: the main thread (often a user
// interface) is left only the calls, and a line nobody listens to costs a lookup of its name.
void TThreadedQuorinTS3::Deliver(const std::string& notification) {
    // The names of the events with records are ASCII: looked up before the line is decoded.
    const std::string_view name = std::string_view(notification).substr(0, notification.find(' '));
    TEventRows rows = EventRowsFor(name);
    const bool typed = std::visit([this](const auto& records) { return HasHandlerFor(*this, records); }, rows);
    const bool notify = static_cast<bool>(OnNotify);
    if (!notify && !typed) return;
    // The own decoder keeps well-formed text (the usual case) as it is: it needs no copy.
    std::string decoded;
    std::string_view text = notification;
    if (!DecodeUTF8IsOwn() || WellFormedUTF8Prefix(notification) != notification.size())
        text = decoded = DecodeUTF8(notification);
    const std::size_t blank = text.find(' ');
    const std::string_view body = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    if (typed) {
        ReadEventRows(body, rows);
    } else {
        rows = std::monostate();
    }
    std::string eventName, eventText;
    if (notify) {
        eventName = text.substr(0, blank);
        eventText = body;
    }
    QueueToMainThread(
        [target = DeliveryTarget, notify, eventName = std::move(eventName), eventText = std::move(eventText),
         rows = std::move(rows)] {
            const std::lock_guard lock(target->mutex);
            if (!target->client) return;
            if (notify) {
                if (const auto handler = target->client->OnNotify.Get()) handler(eventName, eventText);
            }
            std::visit([&](const auto& records) { DeliverRecords(target->client, records); }, rows);
        },
        NotifyLane, MaxQueuedNotifications);
}

std::uint64_t TThreadedQuorinTS3::DroppedNotifications() const { return DroppedFromLane(*NotifyLane); }

void TThreadedQuorinTS3::NoteBan(const TError& error) {
    if (!IsBan(error.id)) return;
    if (const auto retry = BanRetryHint(error.extra_msg))
        BannedUntil = (Clock::now() + *retry).time_since_epoch().count();
}

void TThreadedQuorinTS3::Reconnect() {
    const std::lock_guard reconnecting(ReconnectMutex);
    try {
        ReconnectLocked();
    } catch (...) {
        if (AutoReconnect && !Stopping.Given()) WantReconnect();
        throw;
    }
}

void TThreadedQuorinTS3::ReconnectLocked() {
    {
        const std::lock_guard lock(StateMutex);
        UnusableReason = messages::Reconnecting;  // callers are refused from now on
    }
    // Waits for a command or keepalive still going out; the replay holds the lock throughout.
    if (!CommandLock.Acquire()) throw NotConnected("reconnect");
    const TSemaphoreRelease release(CommandLock);
    try {
        StopReader();
        {
            const std::lock_guard guard(ConnectGuard);
            if (Stopping.Given()) throw TConnectionError(messages::ConnectCancelled);
            Connection->Close();
        }
        {
            const std::lock_guard lock(StateMutex);
            Owed = 0;
            Awaiting = false;
            // The first reply on the new connection is the replay's, even one that comes before
            // the first line: a server that refuses the connection (a ban) speaks first.
            ReplayAwaiting = true;
            ReplayReply.reset();
            ReaderFailed = false;
        }
        {
            const std::lock_guard framer(FramerMutex);
            NotifyFramer.ClearPartial();
            while (NotifyFramer.HasItem()) NotifyFramer.TakeItem();
        }
        ForgetConnection();
        WaitElapsed = -1;
        Connection->Connect();
        StartReader();
        ReplaySession();
        const std::lock_guard lock(StateMutex);
        ReplayAwaiting = false;
        if (ReplayReply) {
            // Nothing was replayed, and the server refused the connection.
            TError refusal;
            ReadErrorFields(LastLineOf(*ReplayReply), refusal);
            if (refusal.id != 0) throw TTS3Error(refusal);
        }
    } catch (const std::exception& e) {
        StopReader();
        Connection->Close();
        const std::lock_guard lock(StateMutex);
        ReaderFailed = true;
        UnusableReason = e.what();
        throw;
    }
    const std::lock_guard lock(StateMutex);
    UnusableReason.clear();
}

TError TThreadedQuorinTS3::ReplayLine(const std::string& line) {
    const std::string bytes = line + std::string(LineEnd);
    const TFloodControl control = Pacer.Settings();
    for (std::int32_t retries = 0;; ++retries) {
        if (!AwaitSendSlot()) throw NotConnected(line);
        bool answered;
        {
            const std::lock_guard lock(StateMutex);
            answered = ReplayReply.has_value();
            if (!answered && ReaderFailed) throw NotConnected(line);
            ReplayAwaiting = !answered;
            ++CommandsSent;
        }
        if (!answered) {
            LogTraffic(bytes);
            Connection->Write(bytes);
            NoteSent();
        }
        std::string reply;
        {
            std::unique_lock lock(StateMutex);
            const std::int32_t limit = WaitLimit > 0 ? WaitLimit.load() : DefaultReplyTimeoutMs;
            ReplayArrived.wait_for(lock, std::chrono::milliseconds(limit),
                                   [&] { return ReplayReply || ReaderFailed || Stopping.Given(); });
            ReplayAwaiting = false;
            if (!ReplayReply) {
                if (ReaderFailed || Stopping.Given()) throw NotConnected(line);
                throw TTimeoutError();
            }
            reply = std::move(*ReplayReply);
            ReplayReply.reset();
        }
        TError error;
        ReadErrorFields(DecodeUTF8(std::string(LastLineOf(reply))), error);
        error.command = FirstWord(line);
        NoteBan(error);
        if (!FloodRetryDue(error, control, retries)) return error;
        if (!AwaitFloodHint(error)) throw NotConnected(line);
    }
}

void TThreadedQuorinTS3::WantReconnect() {
    {
        const std::lock_guard lock(SupervisorMutex);
        ReconnectWanted = true;
    }
    SupervisorWake.notify_all();
}

void TThreadedQuorinTS3::Supervise() {
    std::minstd_rand random(std::random_device{}());
    for (;;) {
        {
            std::unique_lock lock(SupervisorMutex);
            SupervisorWake.wait(lock, [&] { return ReconnectWanted || Stopping.Given(); });
            if (Stopping.Given()) return;
            ReconnectWanted = false;
        }
        for (int attempt = 0; AutoReconnect; ++attempt) {
            std::chrono::milliseconds delay = ReconnectDelay(attempt, random);
            const Clock::time_point bannedUntil{Clock::duration(BannedUntil.load())};
            const Clock::time_point now = Clock::now();
            if (bannedUntil > now + delay)
                delay = std::chrono::ceil<std::chrono::milliseconds>(bannedUntil - now) + FloodMargin;
            if (!Stopping.WaitFor(delay)) return;
            try {
                const std::lock_guard reconnecting(ReconnectMutex);
                {
                    const std::lock_guard lock(StateMutex);
                    if (UnusableReason.empty()) break;  // the caller reconnected meanwhile
                }
                if (!AutoReconnect) break;
                ReconnectLocked();
            } catch (const std::exception&) {
                if (Stopping.Given()) return;
                continue;
            }
            QueueToMainThread([target = DeliveryTarget] {
                const std::lock_guard lock(target->mutex);
                if (!target->client) return;
                if (const auto handler = target->client->OnReconnected.Get()) handler();
            });
            break;
        }
    }
}

bool TThreadedQuorinTS3::DecodeUTF8IsOwn() const { return typeid(*this) == typeid(TThreadedQuorinTS3); }

}  // namespace quorin
