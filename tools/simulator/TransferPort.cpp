/*
 * Hands out one-use keys for file transfers and moves the bytes over TCP connections that present
 * such a key. TransferTickets is a mutex-guarded list shared by the callers that issue, list and
 * stop transfers and by the port's own thread. That thread runs a poll loop: it collects a key,
 * claims the ticket, then writes incoming bytes to the file store or queues stored bytes for
 * sending. Progress links the two sides: once a ticket is off the list it returns false, and the
 * connection that asked is closed.
 */
#include "TransferPort.h"

#include <algorithm>
#include <ctime>

namespace quorin::sim {

namespace transfer_port {

constexpr std::size_t kKeyLength = 32;
// A download is read from the store in pieces of this size, and no more than two wait unsent.
constexpr std::size_t kDownloadChunk = 256 * 1024;
// Reads of an upload per connection and poll round, so that one fast sender does not starve the rest.
constexpr int kReadsPerRound = 16;
// How long accepting pauses when descriptors run out.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// Wall-clock seconds for the store's Resize and Write. The timeouts use steady_clock instead,
// which a change of the system time does not move.
std::int64_t TransferNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace transfer_port

TransferTickets::TransferTickets(std::chrono::milliseconds lifetime)
    : lifetime_(lifetime), random_(std::random_device{}()) {}

// The caller holds mutex_. A running ticket is spared because lifetime_ limits the wait for a
// connection, not the transfer: with 10 s, a ticket claimed after 9 s lives on until Finish, Stop
// or a newer upload removes it.
void TransferTickets::Expire() {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(tickets_, [&](const TransferTicket& ticket) { return !ticket.running && ticket.expires <= now; });
}

TransferTicket TransferTickets::Issue(TransferTicket ticket) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::lock_guard lock(mutex_);
    Expire();
    // The newer upload of a file wins even over a running one, whose connection finds out at its
    // next Progress call. Downloads of the same file may exist side by side.
    if (ticket.upload) {
        std::erase_if(tickets_, [&](const TransferTicket& other) {
            return other.upload && other.sid == ticket.sid && other.cid == ticket.cid && other.path == ticket.path;
        });
    }
    ticket.serverftfid = nextId_++;
    ticket.key.clear();
    for (std::size_t i = 0; i < transfer_port::kKeyLength; ++i) ticket.key += kAlphabet[random_() % kAlphabet.size()];
    ticket.done = 0;
    ticket.running = false;
    ticket.expires = std::chrono::steady_clock::now() + lifetime_;
    tickets_.push_back(ticket);
    return ticket;
}

// Returns copies, so the caller reads them without the lock. Claimed tickets are among them, with
// done as last reported.
std::vector<TransferTicket> TransferTickets::List(int sid) {
    std::lock_guard lock(mutex_);
    Expire();
    std::vector<TransferTicket> listed;
    for (const TransferTicket& ticket : tickets_) {
        if (ticket.sid == sid) listed.push_back(ticket);
    }
    return listed;
}

// Takes a running ticket away too, without touching its connection: a download notices in its next
// poll round, an upload when its next bytes arrive.
bool TransferTickets::Stop(int sid, int serverftfid) {
    std::lock_guard lock(mutex_);
    Expire();
    return std::erase_if(tickets_, [&](const TransferTicket& ticket) {
               return ticket.sid == sid && ticket.serverftfid == serverftfid;
           }) != 0;
}

// Finding and marking happen under one lock, so of two connections with the same key just one gets
// the ticket. The returned copy does not follow later changes to the list.
std::optional<TransferTicket> TransferTickets::Claim(std::string_view key) {
    std::lock_guard lock(mutex_);
    Expire();
    auto found = std::find_if(tickets_.begin(), tickets_.end(), [&](const TransferTicket& t) { return t.key == key; });
    if (found == tickets_.end() || found->running) return std::nullopt;
    found->running = true;
    return *found;
}

// done is the total since seekpos, not an increment, so reporting the same value twice does no
// harm.
bool TransferTickets::Progress(const std::string& key, std::uint64_t done) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(tickets_.begin(), tickets_.end(), [&](const TransferTicket& t) { return t.key == key; });
    if (found == tickets_.end()) return false;
    found->done = done;
    return true;
}

// A key no longer listed is no error: a connection whose ticket was withdrawn ends through here as
// well.
void TransferTickets::Finish(const std::string& key) {
    std::lock_guard lock(mutex_);
    std::erase_if(tickets_, [&](const TransferTicket& ticket) { return ticket.key == key; });
}

// One client's socket and its place in the transfer. The state goes from kKey to kDownload, or to
// kUpload and then kLinger; an upload with nothing left to send goes to kLinger directly. closeAt
// has a meaning in kLinger alone.
struct TransferPort::DataConnection {
    enum class State { kKey, kUpload, kLinger, kDownload };
    UniqueFd fd;
    State state = State::kKey;
    std::string keyBytes;
    TransferTicket ticket;
    std::uint64_t offset = 0;  // the position in the file of the next byte
    std::uint64_t end = 0;     // upload: the declared size; download: one past the last byte to send
    OutputQueue out;
    bool peerDone = false;  // the client closed its side
    std::chrono::steady_clock::time_point lastActivity;
    std::chrono::steady_clock::time_point closeAt;
};

TransferPort::TransferPort(std::shared_ptr<FileStore> store, std::shared_ptr<TransferTickets> tickets,
                           const std::string& address, const FileTransferSettings& settings)
    : store_(std::move(store)), tickets_(std::move(tickets)), settings_(settings) {
    // The socket is bound before the thread starts, so a failure leaves no thread behind. With
    // port 0, LocalPort reads back the number the system chose.
    listener_ = ListenTcp(address, settings_.port);
    port_ = LocalPort(listener_.Get());
    thread_ = std::thread([this] { Run(); });
}

TransferPort::~TransferPort() {
    // Set before the wake-up, so that the loop sees it as soon as Poll returns.
    stop_ = true;
    wake_.Wake();
    if (thread_.joinable()) thread_.join();
}

// Runs once the whole key is there. rest holds what came behind the key in the same read, which
// for an upload is already file content.
bool TransferPort::Start(DataConnection& connection, std::string rest, std::chrono::steady_clock::time_point now) {
    auto ticket = tickets_->Claim(std::string_view(connection.keyBytes).substr(0, transfer_port::kKeyLength));
    if (!ticket) return false;  // an unknown key is closed at once
    connection.ticket = std::move(*ticket);
    const TransferTicket& t = connection.ticket;
    connection.offset = t.seekpos;
    if (t.upload) {
        // What lies beyond seekpos (an earlier, cut upload's bytes) gives way to the new ones.
        if (!store_->Resize(t.sid, t.cid, t.path, t.seekpos, transfer_port::TransferNow(), t.size)) return false;
        connection.end = t.size;
        connection.state = DataConnection::State::kUpload;
        // Nothing is left to come, as with an empty file (size 0, seekpos 0). No byte would ever
        // trigger the change to kLinger in TakeUpload, so it is made here.
        if (connection.offset >= connection.end) {
            connection.state = DataConnection::State::kLinger;
            connection.closeAt = now + settings_.closeDelay;
        }
        return rest.empty() || TakeUpload(connection, rest, now);
    }
    auto file = store_->Find(t.sid, t.cid, t.path);
    // A file that grew since the ticket was issued is sent up to the ticket's size; one cut from
    // 1000 to 600 bytes ends at 600. A missing file gets end equal to seekpos, so the connection
    // closes without a byte.
    connection.end = file ? std::min(t.size, file->size) : t.seekpos;
    connection.state = DataConnection::State::kDownload;
    FillDownload(connection);
    return true;
}

bool TransferPort::TakeUpload(DataConnection& connection, std::string_view bytes,
                              std::chrono::steady_clock::time_point now) {
    if (connection.state != DataConnection::State::kUpload) return bytes.empty();  // surplus: closed at once
    const TransferTicket& t = connection.ticket;
    // In kUpload the offset is below end, so the difference cannot wrap. With 1000 bytes declared
    // and 990 stored, a read of 15 yields 10: those are written, then the surplus closes the
    // connection.
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), connection.end - connection.offset));
    // Asked before the write, so that a withdrawn upload stops without adding these bytes to a
    // file that a newer upload may be filling.
    if (!tickets_->Progress(t.key, connection.offset + take - t.seekpos)) return false;  // stopped meanwhile
    store_->Write(t.sid, t.cid, t.path, connection.offset, bytes.substr(0, take), transfer_port::TransferNow());
    connection.offset += take;
    if (take < bytes.size()) return false;  // surplus: the declared size is kept, the connection closed
    if (connection.offset == connection.end) {
        connection.state = DataConnection::State::kLinger;
        connection.closeAt = now + settings_.closeDelay;
    }
    return true;
}

// Tops the queue up while less than 512 KiB waits, which bounds the memory a slow client costs.
// With 300 KiB queued, one read of 256 KiB is added and the loop stops at 556 KiB.
void TransferPort::FillDownload(DataConnection& connection) {
    const TransferTicket& t = connection.ticket;
    while (connection.out.Size() < 2 * transfer_port::kDownloadChunk && connection.offset < connection.end) {
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(transfer_port::kDownloadChunk, connection.end - connection.offset));
        std::string chunk = store_->Read(t.sid, t.cid, t.path, connection.offset, count);
        if (chunk.empty()) {
            connection.end = connection.offset;  // the file became shorter meanwhile
            break;
        }
        // Advances by what was read, which may be less than count.
        connection.offset += chunk.size();
        connection.out.Append(std::move(chunk));
    }
}

bool TransferPort::Receive(DataConnection& connection, std::chrono::steady_clock::time_point now) {
    std::string bytes;  // one buffer for the reads of this round
    for (int round = 0; round < transfer_port::kReadsPerRound; ++round) {
        bytes.clear();
        ReadResult read = ReadSome(connection.fd.Get(), bytes);
        if (read == ReadResult::kNothing) return true;
        if (read == ReadResult::kClosed) {
            // Run stops asking for POLLIN from now on; an ended stream stays readable and would
            // make Poll return at once in each round.
            connection.peerDone = true;
            // After an upload's last byte the client's half-close is expected; before it, the end
            // of the connection leaves the part for a resume. A downloading client may half-close
            // once its key is out: the bytes still go to it (a client that is gone fails the writes).
            return connection.state == DataConnection::State::kLinger ||
                   connection.state == DataConnection::State::kDownload;
        }
        connection.lastActivity = now;
        switch (connection.state) {
            case DataConnection::State::kKey:
                // The key may arrive in pieces: after reads of 20 and 30 bytes, the first 32 are
                // the key and the other 18 go to Start as rest.
                connection.keyBytes += bytes;
                if (connection.keyBytes.size() >= transfer_port::kKeyLength) {
                    std::string rest = connection.keyBytes.substr(transfer_port::kKeyLength);
                    if (!Start(connection, std::move(rest), now)) return false;
                }
                break;
            case DataConnection::State::kUpload:
            case DataConnection::State::kLinger:
                if (!TakeUpload(connection, bytes, now)) return false;
                break;
            case DataConnection::State::kDownload:
                break;  // a downloading client has nothing to say: dropped
        }
    }
    // Bytes still in the socket keep it readable, so the next round goes on with them.
    return true;
}

void TransferPort::Run() {
    using Clock = std::chrono::steady_clock;
    std::vector<std::unique_ptr<DataConnection>> connections;
    std::vector<pollfd> fds;
    std::vector<std::unique_ptr<DataConnection>> kept;
    // Without a descriptor for it a connection stays queued and the listener readable: accepting
    // pauses a moment instead of spinning.
    Clock::time_point acceptPausedUntil;
    while (!stop_) {
        auto now = Clock::now();
        int timeout = kMaxPollMillis;
        const bool acceptPaused = now < acceptPausedUntil;
        if (acceptPaused) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(acceptPausedUntil - now).count();
            // The cast above drops fractions of a millisecond. Without the added one, the last 0.6
            // ms would become a timeout of 0 and the loop would spin.
            timeout = static_cast<int>(std::clamp<long long>(left + 1, 0, timeout));
        }
        fds.clear();
        fds.push_back({wake_.ReadFd(), POLLIN, 0});
        // The entry stays in place while accepting pauses, so connection i is at index 2 + i
        // either way.
        fds.push_back({listener_.Get(), static_cast<short>(acceptPaused ? 0 : POLLIN), 0});
        for (const auto& connection : connections) {
            short events = connection->peerDone ? 0 : POLLIN;
            if (!connection->out.Empty()) events |= POLLOUT;
            fds.push_back({connection->fd.Get(), events, 0});
            if (connection->state == DataConnection::State::kLinger) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(connection->closeAt - now).count();
                timeout = static_cast<int>(std::clamp<long long>(left + 1, 0, timeout));
            }
        }
        const std::size_t closingAt = fds.size();
        closing_.AppendPollFds(fds);
        Poll(fds.data(), fds.size(), timeout);
        if (stop_) break;
        now = Clock::now();
        if (fds[0].revents != 0) wake_.Drain();
        closing_.Service(fds.data() + closingAt, fds.size() - closingAt);

        kept.clear();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            DataConnection& connection = *connections[i];
            const short revents = fds[2 + i].revents;
            bool keep = true;
            bool graceful = false;
            if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !connection.peerDone) keep = Receive(connection, now);
            if (keep && connection.state == DataConnection::State::kDownload) {
                // Compared after the flush and refill: a change in either number means bytes
                // moved, which restarts the stall timeout.
                const std::uint64_t before = connection.offset;
                const std::size_t queued = connection.out.Size();
                if (!connection.out.Flush(connection.fd.Get())) {
                    keep = false;
                } else {
                    FillDownload(connection);
                    if (connection.offset != before || connection.out.Size() != queued) connection.lastActivity = now;
                    // Queued bytes are not counted as moved: offset 600 with 100 queued and
                    // seekpos 200 gives 300. Called in each round, this is also how a download
                    // learns that its ticket was withdrawn.
                    keep = tickets_->Progress(connection.ticket.key,
                                              connection.offset - connection.out.Size() - connection.ticket.seekpos);
                    if (keep && connection.offset == connection.end && connection.out.Empty()) {
                        keep = false;
                        graceful = true;  // every byte written: the client reads them, then EOF
                    }
                }
            }
            // A client gone altogether (not only half-closed) needs no pause before the close.
            const bool gone = connection.peerDone && (revents & (POLLHUP | POLLERR)) != 0;
            if (keep && connection.state == DataConnection::State::kLinger && (now >= connection.closeAt || gone)) {
                keep = false;
                graceful = true;
            }
            if (keep && now - connection.lastActivity >= settings_.stallTimeout) keep = false;
            if (keep) {
                kept.push_back(std::move(connections[i]));
                continue;
            }
            if (connection.state != DataConnection::State::kKey) tickets_->Finish(connection.ticket.key);
            if (graceful) {
                closing_.Add(std::move(connection.fd));
            } else {
                connection.fd.Reset();
            }
        }
        connections.swap(kept);

        // Accepting comes after the loop above because new connections have no entry in fds yet.
        // The limit of 64 lets the open transfers go on during a rush; the others wait in the
        // listener's queue.
        if ((fds[1].revents & POLLIN) != 0) {
            for (int accepted = 0; accepted < 64; ++accepted) {
                bool exhausted = false;
                UniqueFd fd = AcceptConnection(listener_.Get(), nullptr, &exhausted);
                if (!fd) {
                    if (exhausted) acceptPausedUntil = Clock::now() + transfer_port::kAcceptPause;
                    break;
                }
                auto connection = std::make_unique<DataConnection>();
                connection->fd = std::move(fd);
                // The stall timeout counts from here, so a client that connects and never sends
                // its key is closed too.
                connection->lastActivity = now;
                connections.push_back(std::move(connection));
                ++accepted_;
            }
        }
    }
}

}  // namespace quorin::sim
