#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "../query/QuorinTS3A.h"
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

// A query client that reads the connection on a thread of its own for its whole life. It hands
// each reply to the waiting caller, measures time-outs by counting silent polls, and takes
// notification lines ("notify...") out of the stream and delivers them to OnNotify on the main
// thread (the thread that calls CheckSynchronize). One calling thread at a time.
class TThreadedQuorinTS3 : public TQuorinTS3 {
public:
    TThreadedQuorinTS3(const std::string& host, std::uint16_t port, bool log);
    TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log);
    ~TThreadedQuorinTS3() override;

    // Called with each notification on the main thread; unset after construction.
    TLockedHandler<TTS3NotifyEvent> OnNotify;
    // Called once on the reader thread when the connection fails.
    TLockedHandler<std::function<void()>> OnDisconnected;
    // Read time-out of each socket read of the reader, in ms.
    static constexpr std::int32_t DefaultPollIntervalMs = 1000;
    std::atomic<std::int32_t> PollInterval{DefaultPollIntervalMs};

    void SendCommand(const std::string& command, bool waitForReply, bool appendLineEnd) override;
    void CheckError(TError& error) override;
    void CheckFtInitError(TFtInitError& error) override;
    // Sets the reply time-out (silence after which a reply counts as lost); negative: none.
    void SetReadTimeout(std::int32_t milliseconds) override;
    // Gives the published reply back so that the reader may publish the next one; does nothing
    // when no reply is held.
    void ReleaseResponseLock();

protected:
    // For subclasses (tests) that need the reader to poll at another pace from its first read on.
    TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log, std::int32_t pollIntervalMs);

    void FinishReply() override { ReleaseResponseLock(); }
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
    // `sentBefore`: CommandsSent when the reply's last bytes had been read.
    void HandleReply(std::string bytes, std::uint64_t sentBefore);
    void HandleSilence();
    // The reader stops for good; a waiting sender is woken with `wake`.
    void HandleFailure(TWake wake, const std::string& reason);
    void Deliver(const std::string& notification);
    // Ends a send whose reply nobody will wait for: frees the locks the sender took, or, when the
    // reader has already answered an `awaited` command, waits for that and gives the reply back.
    void EndUnansweredSend(bool awaited);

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

    // Guards Awaiting, Owed and UnusableReason, which the sender and the reader both change.
    std::mutex StateMutex;
    bool Awaiting = false;
    // Replies still to come of commands that timed out or were sent without waiting.
    std::size_t Owed = 0;
    // Commands sent so far, counted before each goes out: bytes read before a command was counted
    // cannot be its reply.
    std::atomic<std::uint64_t> CommandsSent{0};

    // Guards NotifyFramer: the reader feeds it, the sender clears what is left of a stale reply.
    std::mutex FramerMutex;
    TReplyFramer NotifyFramer{true};

    // Queued deliveries reach the client only through this, and not after its destruction.
    struct TDeliveryTarget {
        std::recursive_mutex mutex;
        TThreadedQuorinTS3* client;
    };
    std::shared_ptr<TDeliveryTarget> DeliveryTarget;

    TLoopingThread ReaderThread;
};

}  // namespace quorin
