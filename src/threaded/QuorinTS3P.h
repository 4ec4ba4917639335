#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "../query/QuorinTS3A.h"
#include "ConnectionMachine.h"
#include "Events.h"
#include "MainThread.h"

namespace quorin {

class TLoopingThread;
class TQueuedBatch;
struct TQueueLane;

/// Handler for a notification: the event's word (with its "notify" prefix, as "notifyclientmoved")
/// and its key=value pairs, still escaped as on the wire.
using TTS3NotifyEvent = std::function<void(const std::string& eventName, const std::string& eventText)>;

/// A handler field that the reader thread may test and call while the user sets it. Reads back
/// as a copy of its handler, so that a caller can save it and restore it later. Any thread may
/// set, test or read it at any time; a handler being called while it is replaced runs to its end
/// as it was.
/// @tparam Handler the std::function type of the handler.
template <class Handler>
class TLockedHandler {
public:
    /// Unset.
    TLockedHandler() = default;
    TLockedHandler(const TLockedHandler&) = delete;
    /// Takes a copy of the handler `other` holds now.
    TLockedHandler& operator=(const TLockedHandler& other) { return *this = other.Get(); }
    /// Sets the handler (an empty one unsets it).
    TLockedHandler& operator=(Handler handler) {
        const std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
        return *this;
    }
    /// Unsets the handler.
    TLockedHandler& operator=(std::nullptr_t) { return *this = Handler(); }
    /// Whether a handler is set.
    explicit operator bool() const {
        const std::lock_guard lock(mutex_);
        return static_cast<bool>(handler_);
    }
    /// A copy of the handler (empty when unset).
    Handler Get() const {
        const std::lock_guard lock(mutex_);
        return handler_;
    }
    /// Get(), so that the field can be saved as its handler type.
    operator Handler() const { return Get(); }

private:
    mutable std::mutex mutex_;
    Handler handler_;
};

/// A handler for one of the typed events of <quorin/Events.h>.
template <class Event>
using TEventHandler = TLockedHandler<std::function<void(const Event&)>>;

/// A query client that reads the connection on a thread of its own for its whole life. It hands
/// each reply to the waiting caller, measures time-outs by counting silent polls, and takes
/// notification lines ("notify...") out of the stream and delivers them to OnNotify on the main
/// thread (the thread that calls CheckSynchronize). It keeps the session open with "whoami" when
/// no command went out for KeepAliveInterval, and with AutoReconnect builds a broken connection
/// and its session again in the background.
///
/// Commands may come from any number of threads: each command method runs whole before another
/// thread's command starts, and a handler run by CheckSynchronize may send commands while other
/// threads wait for theirs. Handlers run on two threads: OnDisconnected on the reader, every
/// other one on the main thread. A handler may send commands, set handlers and call Reconnect;
/// an exception it raises on the reader is caught and dropped (on the main thread it leaves
/// CheckSynchronize). On a background reconnect OnReconnected comes before any notification of
/// the new connection.
///
/// With TConnectMode::InBackground the constructor returns at once and the background makes the
/// first connection as it makes a reconnect: the first attempt at once, then after the same
/// back-off (ban waits included), until one is up or the client is destroyed, whatever
/// AutoReconnect says; a failed attempt is reported to nobody. Until then commands raise
/// TConnectionError at once. Once the server's greeting has been read OnConnected runs, where the
/// session is built (login, use, registrations) that later reconnects build again.
class TThreadedQuorinTS3 : public TQuorinTS3 {
public:
    /// Connects over TCP to `host`:`port` and starts the reader.
    /// @param host a name or address; "[...]" an IPv6 address (see TTcpStream).
    /// @param port the query port (10011 on a default TS3 server).
    /// @param log whether to write the traffic log "QuorinTS3.log" beside the executable
    ///            (TTrafficLogTarget::FromFlag).
    /// @param mode TConnectMode::Now connects in the constructor; TConnectMode::InBackground
    ///             returns at once and connects on the background thread (see OnConnected).
    /// @throws TConnectError with TConnectMode::Now when the connection cannot be made.
    /// @throws TFileError when the log file cannot be opened.
    TThreadedQuorinTS3(const std::string& host, std::uint16_t port, bool log, TConnectMode mode = TConnectMode::Now);
    /// As above over another transport (an SSH stream, say), which the client owns and connects.
    /// @param connection the transport, not yet connected.
    /// @param log whether to write the traffic log beside the executable.
    /// @param mode when to connect (see the constructor above).
    /// @throws TConnectError with TConnectMode::Now when the connection cannot be made.
    TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log, TConnectMode mode = TConnectMode::Now);
    /// With the traffic log written where `log` says (see TTrafficLogTarget); the sink is called
    /// on the reader thread too.
    /// @param host a name or address; "[...]" an IPv6 address.
    /// @param port the query port.
    /// @param log the log's file, sink, both or neither.
    /// @param mode when to connect (see the first constructor).
    /// @throws TConnectError with TConnectMode::Now when the connection cannot be made.
    /// @throws TFileError when the log file cannot be opened.
    TThreadedQuorinTS3(const std::string& host, std::uint16_t port, TTrafficLogTarget log,
                       TConnectMode mode = TConnectMode::Now);
    /// Another transport, with the traffic log written where `log` says.
    /// @param connection the transport, not yet connected; the client owns it.
    /// @param log the log's file, sink, both or neither; the sink is called on the reader too.
    /// @param mode when to connect (see the first constructor).
    /// @throws TConnectError with TConnectMode::Now when the connection cannot be made.
    /// @throws TFileError when the log file cannot be opened.
    TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log,
                       TConnectMode mode = TConnectMode::Now);
    /// Cancels a connect or reconnect under way, wakes every command still waiting (it raises
    /// TConnectionError), stops the reader and the background thread and closes the connection.
    /// Notifications still queued for CheckSynchronize are not delivered any more.
    ~TThreadedQuorinTS3() override;

    /// Called with each notification line on the main thread (in CheckSynchronize), in arrival
    /// order; unset after construction. A line that arrives while it is unset is not delivered to
    /// it. It may send commands on this client, set handlers and call Reconnect.
    TLockedHandler<TTS3NotifyEvent> OnNotify;
    /// @name Typed event handlers
    /// Called on the main thread (in CheckSynchronize) with the records of the notifications
    /// named after them, once per row, in arrival order and after OnNotify for the same line;
    /// unset after construction. As with OnNotify, a notification that arrives while its handler
    /// is unset is not delivered to it. A handler may send commands on this client.
    /// @{
    TEventHandler<TClientEnterViewEvent> OnClientEnterView;  ///< Each row of `notifycliententerview`.
    TEventHandler<TClientLeftViewEvent> OnClientLeftView;    ///< Each row of `notifyclientleftview`.
    TEventHandler<TClientMovedEvent> OnClientMoved;          ///< Each row of `notifyclientmoved`.
    TEventHandler<TTextMessageEvent> OnTextMessage;          ///< Each row of `notifytextmessage`.
    TEventHandler<TServerEditedEvent> OnServerEdited;        ///< Each row of `notifyserveredited`.
    TEventHandler<TChannelEditedEvent> OnChannelEdited;      ///< Each row of `notifychanneledited`.
    TEventHandler<TChannelCreatedEvent> OnChannelCreated;    ///< Each row of `notifychannelcreated`.
    TEventHandler<TChannelDeletedEvent> OnChannelDeleted;    ///< Each row of `notifychanneldeleted`.
    TEventHandler<TChannelMovedEvent> OnChannelMoved;        ///< Each row of `notifychannelmoved`.
    TEventHandler<TChannelDescriptionChangedEvent>
        OnChannelDescriptionChanged;  ///< Each row of `notifychanneldescriptionchanged`.
    TEventHandler<TChannelPasswordChangedEvent>
        OnChannelPasswordChanged;                ///< Each row of `notifychannelpasswordchanged`.
    TEventHandler<TTokenUsedEvent> OnTokenUsed;  ///< Each row of `notifytokenused`.
    /// @}
    /// The most notification lines of this client that wait for CheckSynchronize; when a further
    /// one arrives the oldest waiting is dropped (see DroppedNotifications), so that a main thread
    /// that stops calling CheckSynchronize cannot exhaust memory. 0: no bound.
    std::atomic<std::size_t> MaxQueuedNotifications{100000};
    /// The notification lines dropped so far because MaxQueuedNotifications was reached.
    /// @return their number, from construction on; safe from any thread.
    std::uint64_t DroppedNotifications() const;
    /// Called with the reason on the reader thread when an open connection fails, once per
    /// connection, after a command waiting for its reply has been woken (it raises
    /// TConnectionError). An exception it raises is dropped.
    TLockedHandler<std::function<void(const std::string& reason)>> OnDisconnected;
    /// Called on the main thread (through CheckSynchronize) when a background reconnect has built
    /// the connection and its session again, before any notification of the new connection.
    TLockedHandler<std::function<void()>> OnReconnected;
    /// Called once on the main thread (through CheckSynchronize) when a client made with
    /// TConnectMode::InBackground has its first connection up and the server's greeting read,
    /// before any notification of it. Its commands (login, use, registrations) build the session
    /// that reconnects build again.
    TLockedHandler<std::function<void()>> OnConnected;
    /// Reconnects a broken connection in the background: the first attempt after 1 s, then after
    /// twice the time before (with some jitter) up to 60 s, until it succeeds or the client is
    /// destroyed; a ban waits at least the time the server names. Meanwhile commands raise
    /// TConnectionError at once. A command that was on the wire when the connection broke raises
    /// and is never sent again: it may have run. A session ended with Quit is not reconnected.
    std::atomic<bool> AutoReconnect{false};
    /// The reader's read time-out by default, in ms.
    static constexpr std::int32_t DefaultPollIntervalMs = 1000;
    /// Read time-out of each socket read of the reader, in ms: how often it looks at the keep-alive
    /// and the reply time-out while nothing arrives. Read before each read.
    std::atomic<std::int32_t> PollInterval{DefaultPollIntervalMs};

    /// Sets the reply time-out (silence after which a reply counts as lost, and a waiting command
    /// raises TTimeoutError); safe from any thread.
    /// @param milliseconds the time-out in ms; negative: none.
    void SetReadTimeout(std::int32_t milliseconds) override;
    /// For callers of SendCommand that give the reply back: there is nothing to give back any
    /// more, since a reply is read on the caller's thread and holds the client only while the
    /// command method that asked for it runs. Does nothing.
    void ReleaseResponseLock();
    /// Connects anew and builds the session again (see TQuorinTS3::Reconnect). Called on the
    /// reader thread (from OnDisconnected) it hands the reconnect to the background, which tries
    /// at once and reports success through OnReconnected, and returns at once.
    /// @throws TConnectError when the connection cannot be made, TTS3Error when the server
    ///         refuses a line of the session (not when called on the reader thread).
    void Reconnect() override;

protected:
    /// For subclasses (tests) that need the reader to poll at another pace from its first read on.
    /// @param connection the transport, not yet connected.
    /// @param log whether to write the traffic log beside the executable.
    /// @param pollIntervalMs the reader's first PollInterval, in ms.
    /// @param mode when to connect.
    TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log, std::int32_t pollIntervalMs,
                       TConnectMode mode = TConnectMode::Now);
    /// As above, with the traffic log written where `log` says.
    /// @param connection the transport, not yet connected.
    /// @param log the log's file, sink, both or neither.
    /// @param pollIntervalMs the reader's first PollInterval, in ms.
    /// @param mode when to connect.
    TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log, std::int32_t pollIntervalMs,
                       TConnectMode mode = TConnectMode::Now);

    /// One line on the wire and, when awaited, its reply, which the reader hands over.
    /// @throws TConnectionError when the connection is down or breaks while waiting,
    ///         TTimeoutError when the reply does not come in time.
    void SendLine(const std::string& command, bool waitForReply, bool appendLineEnd) override;
    /// One line of the session being built again, its flood retries included.
    /// @return the reply's error line.
    TError ReplayLine(const std::string& line) override;
    /// The wait before a refused line goes again; ends early also when the connection ends.
    /// @return false when cut short.
    bool AwaitRetry(std::chrono::milliseconds wait) override;
    /// True for this class itself, false for a subclass (which may replace DecodeUTF8).
    bool DecodeUTF8IsOwn() const override;
    /// Called by the sender once the command counts as sent and before its bytes go out: from
    /// here on the reader may answer it. Lets tests put the reader's work exactly there.
    virtual void CommandCounted() {}
    /// Whether the calling thread still holds the client's turn (a command method of it runs).
    bool HoldsReply() const { return Floor.HeldHere(); }
    /// One round of the reader: read what arrived (or note the silence) and frame it.
    /// @return false to end the reader.
    bool ThreadRun();

private:
    using TMachine = TConnectionMachine;

    // The connection's state and everything that waits for it. Every event is applied with the
    // mutex held, and wakes every waiter.
    struct TLink {
        std::mutex mutex;
        // Waited on by senders and by a reconnect that waits for the wire: the exchange changed.
        std::condition_variable changed;
        // Waited on by the background reconnect and by a reader that awaits a reconnect's end:
        // the phase changed. Kept apart so that a round trip wakes nobody but its sender.
        std::condition_variable life;
        TMachine machine;
        // Notifications read while a reconnect builds the session; queued when it has. Bounded
        // as the queue is (MaxQueuedNotifications): the oldest go first, counted as dropped.
        std::deque<std::unique_ptr<TQueuedBatch>> held;
        std::size_t heldLines = 0;  // the lines in `held`
    };
    // How one line went, for its sender.
    struct TExchangeEnd {
        TMachine::TOutcome outcome = TMachine::TOutcome::Pending;
        std::string reply;
        std::string reason;            // of a lost connection
        std::int32_t deadlineMs = -1;  // the whole reply's limit; negative: none
        bool deadlinePassed = false;   // a time-out of the whole reply, not of silence
    };

    // Applies an event of the exchange that wakes the senders when it returns true.
    template <class Event>
    bool ApplyMaybeWaking(Event event) {
        std::unique_lock lock(Link.mutex);
        const bool wakes = event(Link.machine);
        if (!wakes) return false;
        lock.unlock();
        Link.changed.notify_all();
        return true;
    }
    // Applies an event of the exchange; wakes the senders.
    template <class Event>
    void ApplyToExchange(Event event) {
        ApplyMaybeWaking([&](TMachine& machine) {
            event(machine);
            return true;
        });
    }
    // Applies an event of the connection's life; wakes every waiter.
    template <class Event>
    auto Apply(Event event) {
        std::unique_lock lock(Link.mutex);
        auto result = event(Link.machine);
        lock.unlock();
        Link.changed.notify_all();
        Link.life.notify_all();
        return result;
    }
    // The line out and, when awaited, how its wait ended; raises when it may not go out.
    TExchangeEnd Exchange(const std::string& bytes, const TMachine::TLine& line, const std::string& command);
    [[noreturn]] void RaiseRefusal(TMachine::TRefusal refusal, const std::string& reason, const std::string& command);

    void StartReader();
    // Stops the reader and waits for it to end; the connection stays open.
    void StopReader();
    // `sentBefore`: lines counted when the reply's last bytes had been read.
    void HandleReply(std::string bytes, std::uint64_t sentBefore);
    void HandleLoss(const std::string& reason, bool tooLarge);
    // Sends "whoami" from the reader when no command went out for KeepAliveInterval and none is
    // under way; its reply is dropped.
    void KeepAliveIfDue();
    // The notifications of one read, delivered on the main thread by one queued call.
    struct TDeliveryBatch;
    // Adds the notification to `batch` if a handler is set for it; a batch made for it (when
    // null) has room for `lines`.
    void Deliver(std::string&& notification, std::unique_ptr<TDeliveryBatch>& batch, std::size_t lines);
    std::unique_ptr<TDeliveryBatch> NewDeliveryBatch(std::size_t lines);
    // The batches the main thread has delivered since the last call.
    std::vector<std::unique_ptr<TQueuedBatch>> TakeSpentBatches();
    // Queues the batch to the main thread, or holds it while a reconnect builds the session;
    // leaves `batch` null.
    void QueueDeliveries(std::unique_ptr<TDeliveryBatch>& batch);

    // Waits until a reconnect may begin and runs it; the exception of a failed one is rethrown
    // when `rethrow`. Returns whether it succeeded (false also when it could not begin).
    bool RunReconnect(bool background, bool rethrow);
    // The new connection and the lines of its session.
    void Rebuild();
    // For the first connection: waits until its greeting has been read (or it ended); raises when
    // the server stays silent for the reply time-out.
    void AwaitGreeting();
    // One line of the session being built again, its flood retries included.
    TError ReplayOne(const std::string& line);
    // Waits while the connection (or the one being built) is up; false when it ended or the
    // client is being destroyed first.
    bool AwaitWhileConnected(std::chrono::milliseconds wait, bool rebuild);
    // The background reconnects.
    void Supervise();
    // Notes the time a ban names, from a reply's error line, for the next reconnect attempt.
    void NoteBan(const TError& error);

    std::atomic<std::int32_t> WaitLimit{DefaultReplyTimeoutMs};
    // Whether DecodeUTF8 is the library's own, as a caller last saw it (the reader may not ask
    // the object itself: a subclass may be gone while it still runs).
    std::atomic<bool> OwnDecoder{true};

    TLink Link;

    // Guards NotifyFramer: the reader feeds it, the sender clears what is left of a stale reply.
    std::mutex FramerMutex;
    TReplyFramer NotifyFramer{true};

    // Queued deliveries reach the client only through this, and not after its destruction.
    struct TDeliveryTarget {
        std::recursive_mutex mutex;
        TThreadedQuorinTS3* client;
        // Batches the main thread delivered, back for the reader to reuse (their lines freed
        // by the thread that allocated them).
        std::mutex spentMutex;
        std::vector<std::unique_ptr<TQueuedBatch>> spent;
    };
    std::shared_ptr<TDeliveryTarget> DeliveryTarget;
    // This client's notifications waiting in the main-thread queue, for their bound.
    std::shared_ptr<TQueueLane> NotifyLane;

    // Orders a reconnect's closing of the old connection before its connect against the
    // destructor's cancelling of it.
    std::mutex ConnectGuard;
    // The earliest time a reconnect may try, after a ban (steady clock ticks).
    std::atomic<Clock::rep> BannedUntil{0};
    std::thread Supervisor;

    // The reader of the current connection; only a reconnect (holding the phase Rebuilding) and
    // the destructor replace it.
    std::unique_ptr<TLoopingThread> Reader;
    std::atomic<std::thread::id> ReaderId;
    // The connection the current reader reads (TConnectionMachine::Generation).
    std::uint64_t ReaderGeneration = 0;
};

}  // namespace quorin
