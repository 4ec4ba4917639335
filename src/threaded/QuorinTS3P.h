#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "../query/QuorinTS3A.h"
#include "Events.h"
#include "LoopingThread.h"
#include "MainThreadQueue.h"
#include "Semaphore.h"

namespace quorin {

// Handler for a notification: the event's word (with its "notify" prefix) and its key=value
// pairs, still escaped as on the wire.
using TTS3NotifyEvent = std::function<void(const std::string& eventName, const std::string& eventText)>;

// A handler field that the reader thread may test and call while the user sets it. Reads back
// as a copy of its handler, so that a caller can save it and restore it later.
template <class Handler>
class TLockedHandler {
public:
    TLockedHandler() = default;
    TLockedHandler(const TLockedHandler&) = delete;
    TLockedHandler& operator=(const TLockedHandler& other) { return *this = other.Get(); }
    TLockedHandler& operator=(Handler handler) {
        const std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
        return *this;
    }
    TLockedHandler& operator=(std::nullptr_t) { return *this = Handler(); }
    explicit operator bool() const {
        const std::lock_guard lock(mutex_);
        return static_cast<bool>(handler_);
    }
    Handler Get() const {
        const std::lock_guard lock(mutex_);
        return handler_;
    }
    operator Handler() const { return Get(); }

private:
    mutable std::mutex mutex_;
    Handler handler_;
};

// A handler for one of the typed events of <quorin/Events.h>.
template <class Event>
using TEventHandler = TLockedHandler<std::function<void(const Event&)>>;

// A query client that reads the connection on a thread of its own for its whole life. It hands
// each reply to the waiting caller, measures time-outs by counting silent polls, and takes
// notification lines ("notify...") out of the stream and delivers them to OnNotify on the main
// thread (the thread that calls CheckSynchronize). It keeps the session open with "whoami" when
// no command went out for KeepAliveInterval, and with AutoReconnect builds a broken connection
// and its session again in the background. One calling thread at a time.
class TThreadedQuorinTS3 : public TQuorinTS3 {
public:
    TThreadedQuorinTS3(const std::string& host, std::uint16_t port, bool log);
    TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log);
    ~TThreadedQuorinTS3() override;

    // Called with each notification on the main thread; unset after construction.
    TLockedHandler<TTS3NotifyEvent> OnNotify;
    // Called on the main thread with the records of the notifications named after them, once per
    // row, in arrival order and after OnNotify for the same line; unset after construction. As
    // with OnNotify, a notification that arrives while its handler is unset is not delivered to
    // it. A handler may send commands on this client.
    TEventHandler<TClientEnterViewEvent> OnClientEnterView;
    TEventHandler<TClientLeftViewEvent> OnClientLeftView;
    TEventHandler<TClientMovedEvent> OnClientMoved;
    TEventHandler<TTextMessageEvent> OnTextMessage;
    TEventHandler<TServerEditedEvent> OnServerEdited;
    TEventHandler<TChannelEditedEvent> OnChannelEdited;
    TEventHandler<TChannelCreatedEvent> OnChannelCreated;
    TEventHandler<TChannelDeletedEvent> OnChannelDeleted;
    TEventHandler<TChannelMovedEvent> OnChannelMoved;
    TEventHandler<TChannelDescriptionChangedEvent> OnChannelDescriptionChanged;
    TEventHandler<TChannelPasswordChangedEvent> OnChannelPasswordChanged;
    TEventHandler<TTokenUsedEvent> OnTokenUsed;
    // The most notification lines of this client that wait for CheckSynchronize; when a further
    // one arrives the oldest waiting is dropped (see DroppedNotifications), so that a main thread
    // that stops calling CheckSynchronize cannot exhaust memory. 0: no bound.
    std::atomic<std::size_t> MaxQueuedNotifications{0};
    // The notification lines dropped so far because MaxQueuedNotifications was reached.
    std::uint64_t DroppedNotifications() const;
    // Called with the reason on the reader thread when an open connection fails, once per
    // connection.
    TLockedHandler<std::function<void(const std::string& reason)>> OnDisconnected;
    // Called on the main thread (through CheckSynchronize) when AutoReconnect has built the
    // connection and its session again.
    TLockedHandler<std::function<void()>> OnReconnected;
    // Reconnects a broken connection in the background: the first attempt after 1 s, then after
    // twice the time before (with some jitter) up to 60 s, until it succeeds or the client is
    // destroyed; a ban waits at least the time the server names. Meanwhile commands raise
    // TConnectionError at once. A command that was on the wire when the connection broke raises
    // and is never sent again: it may have run.
    std::atomic<bool> AutoReconnect{false};
    // Read time-out of each socket read of the reader, in ms.
    static constexpr std::int32_t DefaultPollIntervalMs = 1000;
    std::atomic<std::int32_t> PollInterval{DefaultPollIntervalMs};

    void CheckError(TError& error) override;
    void CheckFtInitError(TFtInitError& error) override;
    // Sets the reply time-out (silence after which a reply counts as lost); negative: none.
    void SetReadTimeout(std::int32_t milliseconds) override;
    // Gives the published reply back so that the reader may publish the next one; does nothing
    // when no reply is held.
    void ReleaseResponseLock();
    void Reconnect() override;

protected:
    // For subclasses (tests) that need the reader to poll at another pace from its first read on.
    TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log, std::int32_t pollIntervalMs);

    void SendLine(const std::string& command, bool waitForReply, bool appendLineEnd) override;
    TError ReplayLine(const std::string& line) override;
    void FinishReply() override { ReleaseResponseLock(); }
    bool DecodeUTF8IsOwn() const override;
    // Called by the sender once the command counts as sent and before its bytes go out: from
    // here on the reader may answer it. Lets tests put the reader's work exactly there.
    virtual void CommandCounted() {}
    // Whether a published reply is still held (not yet given back to the reader).
    bool HoldsReply() const { return ReplyHeld; }
    // One round of the reader: read what arrived (or note the silence) and frame it. False ends
    // the reader.
    bool ThreadRun();

private:
    enum class TWake { None, Reply, TimedOut, Failed, TooLarge };

    void StartReader();
    // Stops the reader and waits for it to end; the connection stays open.
    void StopReader();
    // `sentBefore`: CommandsSent when the reply's last bytes had been read.
    void HandleReply(std::string bytes, std::uint64_t sentBefore);
    void HandleSilence();
    // The reader stops for good; a waiting sender is woken with `wake`.
    void HandleFailure(TWake wake, const std::string& reason);
    void Deliver(const std::string& notification);
    // Ends a send whose reply nobody will wait for: frees the locks the sender took, or, when the
    // reader has already answered an `awaited` command, waits for that and gives the reply back.
    void EndUnansweredSend(bool awaited);
    // Sends "whoami" from the reader when no command went out for KeepAliveInterval and none is
    // under way; its reply is dropped.
    void KeepAliveIfDue();
    // The reconnect itself; the caller holds ReconnectMutex.
    void ReconnectLocked();
    // The background reconnects of AutoReconnect.
    void Supervise();
    // Asks the background reconnect to start.
    void WantReconnect();
    // Notes the time a ban names, from a reply's error line, for the next reconnect attempt.
    void NoteBan(const TError& error);

    TBinarySemaphore CommandLock;
    TBinarySemaphore ResponseLock;
    TBinarySemaphore ReplySignal;

    std::atomic<std::int32_t> WaitElapsed{-1};
    std::atomic<std::int32_t> WaitLimit{DefaultReplyTimeoutMs};
    std::atomic<bool> TimedOut{false};
    std::atomic<TWake> Wake{TWake::None};
    std::atomic<bool> ReaderFailed{false};
    // Set by the caller while it holds a published reply; only the calling thread uses it.
    bool ReplyHeld = false;

    // Guards Awaiting, Owed, UnusableReason, ReplayAwaiting and ReplayReply, which the sender,
    // the reconnect and the reader change.
    std::mutex StateMutex;
    bool Awaiting = false;
    // Replies still to come of commands that timed out or were sent without waiting.
    std::size_t Owed = 0;
    // Commands sent so far, counted before each goes out: bytes read before a command was counted
    // cannot be its reply.
    std::atomic<std::uint64_t> CommandsSent{0};
    // A line of the session being built again waits for its reply, which the reader leaves in
    // ReplayReply instead of publishing it.
    bool ReplayAwaiting = false;
    std::optional<std::string> ReplayReply;
    std::condition_variable ReplayArrived;

    // Guards NotifyFramer: the reader feeds it, the sender clears what is left of a stale reply.
    std::mutex FramerMutex;
    TReplyFramer NotifyFramer{true};

    // Queued deliveries reach the client only through this, and not after its destruction.
    struct TDeliveryTarget {
        std::recursive_mutex mutex;
        TThreadedQuorinTS3* client;
    };
    std::shared_ptr<TDeliveryTarget> DeliveryTarget;
    // This client's notifications waiting in the main-thread queue, for their bound.
    std::shared_ptr<TQueueLane> NotifyLane;

    // One reconnect at a time, by the caller or in the background.
    std::mutex ReconnectMutex;
    // Orders closing the old connection before a connect against the destructor's cancelling
    // of it.
    std::mutex ConnectGuard;
    // The earliest time a reconnect may try, after a ban (steady clock ticks).
    std::atomic<Clock::rep> BannedUntil{0};
    std::mutex SupervisorMutex;
    std::condition_variable SupervisorWake;
    bool ReconnectWanted = false;  // guarded by SupervisorMutex
    std::thread Supervisor;

    // The reader of the current connection; a reconnect starts a new one.
    std::unique_ptr<TLoopingThread> Reader;
};

}  // namespace quorin
