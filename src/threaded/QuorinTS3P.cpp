// The threaded client's life: construction, destruction and the reader's start and stop. The
// sender's path is in HandOver.cpp, the reader's in Reader.cpp, the reconnect in Supervisor.cpp
// and the notifications' way to the main thread in EventDispatch.cpp; the state they share is
// the TConnectionMachine of ConnectionMachine.h.
#include "QuorinTS3P.h"

#include <typeinfo>

#include "../query/transport/TcpStream.h"
#include "LoopingThread.h"
#include "MainThreadQueue.h"

namespace quorin {

TThreadedQuorinTS3::TThreadedQuorinTS3(const std::string& host, std::uint16_t port, bool log, TConnectMode mode)
    : TThreadedQuorinTS3(std::make_unique<TTcpStream>(host, port), log, mode) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log, TConnectMode mode)
    : TThreadedQuorinTS3(std::move(connection), log, DefaultPollIntervalMs, mode) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(const std::string& host, std::uint16_t port, TTrafficLogTarget log,
                                       TConnectMode mode)
    : TThreadedQuorinTS3(std::make_unique<TTcpStream>(host, port), std::move(log), mode) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log,
                                       TConnectMode mode)
    : TThreadedQuorinTS3(std::move(connection), std::move(log), DefaultPollIntervalMs, mode) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, bool log, std::int32_t pollIntervalMs,
                                       TConnectMode mode)
    : TThreadedQuorinTS3(std::move(connection), TTrafficLogTarget::FromFlag(log), pollIntervalMs, mode) {}

TThreadedQuorinTS3::TThreadedQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log,
                                       std::int32_t pollIntervalMs, TConnectMode mode)
    : TQuorinTS3(std::move(connection), std::move(log), mode),
      PollInterval(pollIntervalMs),
      DeliveryTarget(std::make_shared<TDeliveryTarget>()),
      NotifyLane(NewQueueLane()) {
    DeliveryTarget->client = this;
    NotifyFramer.OnLine = [this](std::string_view line) { TakeLine(line); };
    SetReadTimeout(DefaultReplyTimeoutMs);
    LongTimeout = SnapshotReplyTimeoutMs;
    if (mode == TConnectMode::InBackground) {
        const std::lock_guard lock(Link.mutex);
        Link.machine.ConnectInBackground();
    } else {
        StartReader();
    }
    Supervisor = std::thread([this] { Supervise(); });
}

// The threads call no virtual method of the client, so that they may outlive a subclass's part
// of it: they run until here, where every wait of theirs ends.
TThreadedQuorinTS3::~TThreadedQuorinTS3() {
    Apply([](TMachine& machine) {
        machine.Destroy();
        return true;
    });
    Floor.Close();
    Stopping.Give();
    {
        const std::lock_guard lock(DeliveryTarget->mutex);
        DeliveryTarget->client = nullptr;
    }
    {
        // A spent batch holds the target: none is kept from here on (TDeliveryBatch::Spent).
        const std::lock_guard lock(DeliveryTarget->spentMutex);
        DeliveryTarget->spent.clear();
    }
    // After this no connect starts any more, and one under way is cancelled.
    {
        const std::lock_guard guard(ConnectGuard);
        Connection->Shutdown();
    }
    Supervisor.join();
    StopReader();
}

void TThreadedQuorinTS3::StartReader() {
    {
        const std::lock_guard lock(Link.mutex);
        ReaderGeneration = Link.machine.Generation();  // no reader runs: written before it starts
    }
    Reader = std::make_unique<TLoopingThread>([this, first = true]() mutable {
        if (std::exchange(first, false)) ReaderId = std::this_thread::get_id();
        return ThreadRun();
    });
    Reader->Start();
}

void TThreadedQuorinTS3::StopReader() {
    if (!Reader) return;
    Reader->Stop();
    Connection->Shutdown();  // wakes the reader at once instead of after its poll
    Reader->StopAndJoin();
    Reader.reset();
    ReaderId = std::thread::id();
}

void TThreadedQuorinTS3::SetReadTimeout(std::int32_t milliseconds) { WaitLimit = milliseconds; }

bool TThreadedQuorinTS3::DecodeUTF8IsOwn() const { return typeid(*this) == typeid(TThreadedQuorinTS3); }

}  // namespace quorin
