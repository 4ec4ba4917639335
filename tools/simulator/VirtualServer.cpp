/*
 * Runs a line-based query server: one thread polls the listening socket and the clients, cuts
 * their input into lines, has engine_ execute them and queues the replies. The connections live in
 * a map inside Run and are touched by that thread alone. Other threads use the engine and the
 * counters under mutex_, leave notifications, adopted sockets and requests behind, and wake the
 * loop, which picks them up in its next round. Waiting methods sleep on changed_ until the state
 * they check has changed. Limits on flooding, failed logins, idle time, unread output and
 * connections per address are applied around the engine.
 */
#include "VirtualServer.h"

#include <algorithm>
#include <cerrno>
#include <deque>

#include "LineSplitter.h"
#include "QueryText.h"

namespace quorin::sim {
namespace {

using Clock = std::chrono::steady_clock;

// How long accepting waits after the process ran out of descriptors (or memory) for a new one.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// Whole seconds until `until`, rounded up and at least 1, as real servers state them.
// The answer to an address the ban list bans (secondsLeft 0: for ever).
std::string BanListRefusal(long long secondsLeft) {
    return secondsLeft > 0 ? BannedLine(secondsLeft) : ErrorLine(3329, "connection failed, you are banned");
}

// 1985 ms left gives 2. A moment already past gives 1, so a client is never told to wait 0
// seconds.
long long SecondsUntil(Clock::time_point until, Clock::time_point now) {
    return std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(until - now).count());
}

// 524 with the other hint real servers were seen to give: `extra_msg=retry\sin\s1985ms`.
std::string FloodingLineInMillis(long long millisToWait) {
    return ErrorLine(524, "client is flooding", "retry in " + std::to_string(millisToWait) + "ms");
}

}  // namespace

// What the loop knows about one client. Handlers ask for its end by setting closing or broken, and
// Run does the removal in one place; erasing it earlier would leave a dangling pointer in Run's
// polled list.
struct VirtualServer::Connection {
    ConnectionId id = 0;
    std::string address;  // the peer's, as bans name it
    UniqueFd fd;
    LineSplitter splitter;
    std::string unread;  // bytes read whose lines are not handled yet (at most one read's worth)
    OutputQueue output;
    std::size_t overflow = 0;  // notification bytes queued while the output was over its limit
    bool closing = false;      // close once the output is written
    bool broken = false;       // drop at once
    bool lost = false;         // timed out or dropped: its query client's connection was lost
    Clock::time_point lastLine = Clock::now();
    // Times of the commands admitted within the flood period, oldest first; RefuseFlood keeps it.
    std::deque<Clock::time_point> recentCommands;
    Clock::time_point throttledUntil;  // after a 524: until the window admits a command again
    int frontLines = 0;                // lines of an SSH front's own still to come: not counted
};

VirtualServer::VirtualServer(Population population, VirtualServerOptions options)
    : options_(std::move(options)),
      engine_(std::move(population), options_.dialect),
      listener_(options_.listen ? ListenTcp(options_.bindAddress, options_.port) : UniqueFd()) {
    if (listener_) port_ = LocalPort(listener_.Get());
    listening_ = static_cast<bool>(listener_);
    // The store and the tickets are shared: the engine gets both for the query commands, the
    // transfer port for the data connections. The port is created first because its real number is
    // what the replies name unless advertisedPort replaces it.
    if (options_.files.enabled) {
        files_ = options_.files.folder.empty() ? std::make_shared<FileStore>()
                                               : std::make_shared<FileStore>(options_.files.folder);
        auto tickets = std::make_shared<TransferTickets>(options_.files.ticketLifetime);
        transfer_ = std::make_unique<TransferPort>(files_, tickets, options_.bindAddress, options_.files);
        const std::uint16_t named =
            options_.files.advertisedPort != 0 ? options_.files.advertisedPort : transfer_->Port();
        engine_.UseFileTransfer(files_, std::move(tickets), named, options_.files.advertise);
    }
    // Started last, since the loop uses the listener and the engine at once and the set-up above
    // takes no lock.
    thread_ = std::thread([this] { Run(); });
}

VirtualServer::~VirtualServer() {
    stop_ = true;
    wake_.Wake();
    thread_.join();
}

std::vector<MoveReport> VirtualServer::Moves() const {
    std::lock_guard lock(mutex_);
    return moves_;
}

// count is the total since the server started, not the number of new moves. The result is false
// when the limit passes first.
bool VirtualServer::WaitForMoves(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return moves_.size() >= count; });
}

Population VirtualServer::Snapshot() const {
    std::lock_guard lock(mutex_);
    return engine_.State();
}

// Gives nullopt for an unknown server as well as for an unknown client.
std::optional<int> VirtualServer::ChannelOf(int clid, int sid) const {
    std::lock_guard lock(mutex_);
    for (const VirtualServerPopulation& server : engine_.State().servers) {
        if (server.info.sid != sid) continue;
        for (const Client& client : server.clients) {
            if (client.clid == clid) return client.cid;
        }
    }
    return std::nullopt;
}

// Callable from any thread: the notifications go through pending_ because the connections belong
// to the loop's thread. Record comes after the lock is released, as it takes mutex_ itself and may
// call onMove.
int VirtualServer::MoveOnItsOwn(int clid, int cid, int sid) {
    EngineResult result;
    {
        std::lock_guard lock(mutex_);
        result = engine_.MoveOnItsOwn(sid, clid, cid);
        for (Delivery& delivery : result.notifications) pending_.push_back(std::move(delivery));
    }
    Record(result.moves);
    wake_.Wake();
    return result.error;
}

// Takes ownership of the socket. It is made non-blocking first because one blocking read or write
// would hold up the loop for all clients.
void VirtualServer::Adopt(UniqueFd connection, PeerAddress peer, int frontLines) {
    MakeNonBlocking(connection.Get());
    {
        std::lock_guard lock(mutex_);
        adopted_.push_back({std::move(connection), std::move(peer), frontLines});
    }
    wake_.Wake();
}

std::size_t VirtualServer::OpenConnections() const {
    std::lock_guard lock(mutex_);
    return open_;
}

// Waits for the exact number, since open_ falls as well as rises. A value that is passed through
// quickly can be missed.
bool VirtualServer::WaitForOpenConnections(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return open_ == count; });
}

std::vector<VirtualServer::ReceivedLine> VirtualServer::ReceivedLines() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool VirtualServer::WaitForReceivedLines(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
}

std::size_t VirtualServer::FloodRefusals() const {
    std::lock_guard lock(mutex_);
    return floodRefusals_;
}

std::size_t VirtualServer::Bans() const {
    std::lock_guard lock(mutex_);
    return bans_;
}

std::size_t VirtualServer::RefusedConnections() const {
    std::lock_guard lock(mutex_);
    return refusedConnections_;
}

std::size_t VirtualServer::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool VirtualServer::WaitForConnections(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return connections_ >= count; });
}

// Affects later connections from the address; those already open stay open unless the caller
// closes them. The wake-up matters on the loop's own thread too: without it the notifications in
// pending_ would wait for the next poll timeout.
void VirtualServer::Ban(const std::string& address, std::chrono::milliseconds duration, std::string_view reason) {
    {
        std::lock_guard lock(mutex_);
        bannedUntil_[address] = Clock::now() + duration;
        ++bans_;
        for (Delivery& delivery : engine_.BanImposed(address, duration, reason))
            pending_.push_back(std::move(delivery));
    }
    changed_.notify_all();
    wake_.Wake();
}

// Each call draws a number and waits until the loop reports that number or a higher one, so one
// round can serve several callers. A call on the loop's own thread, such as from onMove, returns
// at once: it would wait for itself.
void VirtualServer::DropConnections() {
    std::unique_lock lock(mutex_);
    std::uint64_t request = ++dropsRequested_;
    wake_.Wake();
    if (std::this_thread::get_id() == thread_.get_id()) return;
    // serving_ turns false when the loop ends, which releases callers whose request will not be
    // carried out.
    changed_.wait(lock, [&] { return dropsDone_ >= request || !serving_; });
}

VirtualServer::JoinResult VirtualServer::Join(const std::string& nickname, int cid, int sid) {
    JoinResult joined;
    {
        std::lock_guard lock(mutex_);
        EngineResult result = engine_.JoinVoiceClient(sid, nickname, cid, joined.clid);
        joined.error = result.error;
        for (Delivery& delivery : result.notifications) pending_.push_back(std::move(delivery));
    }
    wake_.Wake();
    return joined;
}

int VirtualServer::Leave(int clid, int sid) {
    EngineResult result;
    {
        std::lock_guard lock(mutex_);
        result = engine_.LeaveVoiceClient(sid, clid);
        for (Delivery& delivery : result.notifications) pending_.push_back(std::move(delivery));
    }
    wake_.Wake();
    return result.error;
}

int VirtualServer::Say(int clid, int targetmode, const std::string& text, int target, int sid) {
    EngineResult result;
    {
        std::lock_guard lock(mutex_);
        result = engine_.VoiceTextMessage(sid, clid, targetmode, text, target);
        for (Delivery& delivery : result.notifications) pending_.push_back(std::move(delivery));
    }
    wake_.Wake();
    return result.error;
}

void VirtualServer::StopListening() {
    std::unique_lock lock(mutex_);
    wantListening_ = false;
    std::uint64_t request = ++listeningRequested_;
    wake_.Wake();
    if (std::this_thread::get_id() == thread_.get_id()) return;
    changed_.wait(lock, [&] { return listeningDone_ >= request || !serving_; });
}

// On success reason is set to an empty string. On the loop's own thread the request is left for
// the next round, so true means no more than that it was made and reason is not touched.
bool VirtualServer::StartListening(std::string* reason) {
    std::unique_lock lock(mutex_);
    wantListening_ = true;
    std::uint64_t request = ++listeningRequested_;
    wake_.Wake();
    if (std::this_thread::get_id() == thread_.get_id()) return true;
    changed_.wait(lock, [&] { return listeningDone_ >= request || !serving_; });
    if (reason != nullptr) *reason = serving_ ? listenError_ : "the server has ended";
    return serving_ && listenError_.empty();
}

bool VirtualServer::Listening() const {
    std::lock_guard lock(mutex_);
    return listening_;
}

// Carries out the latest StopListening or StartListening request. Just the last wish counts: a
// stop and a start made before the loop gets here leave the listener and the connections as they
// are.
bool VirtualServer::ApplyListening(std::map<ConnectionId, Connection>& connections) {
    bool want = false;
    std::uint64_t request = 0;
    {
        std::lock_guard lock(mutex_);
        want = wantListening_;
        request = listeningRequested_;
        if (request == listeningDone_) return false;
    }
    bool closed = false;
    std::string error;
    if (!want) {
        // A stop also ends the open connections. Here they are just marked; Run removes them later
        // in the same round. suspended_ makes Run discard sockets handed over by Adopt until the
        // next start.
        listener_.Reset();
        suspended_ = true;
        for (auto& [id, connection] : connections) connection.broken = connection.lost = true;
        closed = !connections.empty();
    } else {
        suspended_ = false;
        if (!listener_ && options_.listen) {
            try {
                // Binds port_, the number in use before, and not options_.port, which may be 0 and
                // would then yield a different port.
                listener_ = ListenTcp(options_.bindAddress, port_);
            } catch (const std::exception& failure) {
                error = failure.what();
            }
        }
    }
    {
        std::lock_guard lock(mutex_);
        listeningDone_ = request;
        listening_ = static_cast<bool>(listener_);
        listenError_ = error;
    }
    changed_.notify_all();
    return closed;
}

// onMove runs without the lock, so it may call methods of this class that take mutex_. It runs on
// the thread that caused the move: the loop's for a command, the caller's for MoveOnItsOwn.
void VirtualServer::Record(const std::vector<MoveReport>& moves) {
    if (moves.empty()) return;
    {
        std::lock_guard lock(mutex_);
        moves_.insert(moves_.end(), moves.begin(), moves.end());
    }
    changed_.notify_all();
    if (options_.onMove) {
        for (const MoveReport& move : moves) options_.onMove(move);
    }
}

// Each round builds the poll list, waits, takes over work from other threads, reads, accepts, then
// writes and removes ended connections. fds[0] is the wake pipe, fds[1] the listener, and fds[i +
// 2] belongs to polled[i].
void VirtualServer::Run() {
    std::map<ConnectionId, Connection> connections;
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    std::uint64_t drops = 0;      // drop requests seen
    std::uint64_t dropsDone = 0;  // drop requests carried out
    while (!stop_) {
        fds.clear();
        polled.clear();
        fds.push_back({wake_.ReadFd(), POLLIN, 0});
        auto now = Clock::now();
        auto nextWake = now + std::chrono::milliseconds(kMaxPollMillis);
        const bool acceptPaused = now < acceptPausedUntil_;
        if (acceptPaused) nextWake = std::min(nextWake, acceptPausedUntil_);
        // (A negative descriptor is left out by poll and WSAPoll alike.)
        fds.push_back({acceptPaused ? -1 : listener_.Get(), POLLIN, 0});
        for (auto& [id, connection] : connections) {
            // A connection whose output waits, or whose read lines wait for room, is not read.
            short events = MayHandleInput(connection) && connection.unread.empty() ? POLLIN : 0;
            // Asked for only while something is queued: an idle socket is nearly always writable,
            // and Poll would return at once each time.
            if (!connection.output.Empty()) events |= POLLOUT;
            fds.push_back({connection.fd.Get(), events, 0});
            polled.push_back(&connection);
            if (options_.idleTimeout.count() > 0)
                nextWake = std::min(nextWake, connection.lastLine + options_.idleTimeout);
        }
        std::size_t closingStart = fds.size();
        closing_.AppendPollFds(fds);
        // Rounded up, so that a remaining 0.4 ms becomes 1 ms and not a series of polls with
        // timeout 0. A deadline already past gives 0.
        auto timeout = std::chrono::ceil<std::chrono::milliseconds>(nextWake - now).count();
        if (Poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(timeout, 0))) < 0 && errno != EINTR)
            break;
        if (stop_) break;

        // Drained before the queues are taken. Work added after the swap then leaves the pipe
        // readable for the next round; draining afterwards could swallow its wake-up.
        if (fds[0].revents != 0) wake_.Drain();
        closing_.Service(fds.data() + closingStart, fds.size() - closingStart);
        {
            std::vector<Delivery> pending;
            std::vector<Adopted> adopted;
            {
                std::lock_guard lock(mutex_);
                pending.swap(pending_);
                adopted.swap(adopted_);
                // Read under the same lock as the adopted sockets: a connection handed over before
                // DropConnections was called is opened by now or opened below, and so is dropped
                // with the rest.
                drops = dropsRequested_;
            }
            Deliver(connections, pending);
            // Comes before the adopted sockets are opened because it sets suspended_.
            ApplyListening(connections);
            for (Adopted& next : adopted) {
                // A stopped server serves no connection: it ends at once.
                if (!suspended_) Open(connections, std::move(next.fd), next.peer, next.frontLines);
            }
            if (drops > dropsDone) {
                for (auto& [id, connection] : connections) connection.broken = connection.lost = true;
            }
        }
        // The pointers in polled are still valid: adding to a std::map moves no element, and
        // nothing is erased before the loop below.
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if ((fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) Receive(connections, *polled[i]);
        }
        if (fds[1].revents != 0) AcceptAll(connections);

        now = Clock::now();
        std::size_t ended = 0;
        for (auto it = connections.begin(); it != connections.end();) {
            Connection& connection = it->second;
            // closing and not broken, so that output already queued is still written; lost makes
            // the engine report a lost connection and not a normal leave.
            if (options_.idleTimeout.count() > 0 && now - connection.lastLine >= options_.idleTimeout)
                connection.closing = connection.lost = true;
            // Lines that waited for the output to shrink, until they are done or the output is full.
            while (!connection.broken) {
                // Handling and writing alternate: a flush that brings the output back under its
                // limit lets more of the read lines run in this round. The loop ends when no line
                // waits or the client does not take its output fast enough.
                if (!connection.unread.empty() && MayHandleInput(connection)) HandleInput(connections, connection);
                if (!connection.output.Flush(connection.fd.Get())) connection.broken = true;
                if (connection.unread.empty() || !MayHandleInput(connection)) break;
            }
            bool done = connection.broken || (connection.closing && connection.output.Empty());
            if (!done) {
                ++it;
                continue;
            }
            if (connection.broken) {
                connection.fd.Reset();
            } else {
                closing_.Add(std::move(connection.fd));
            }
            std::vector<Delivery> left;
            {
                std::lock_guard lock(mutex_);
                left =
                    engine_.Disconnect(it->first, connection.lost ? LeaveReason::kConnectionLost : LeaveReason::kLeft);
                --open_;
            }
            // Tells the other clients. The departing one is still in the map, but Deliver skips it
            // because it is closing or broken.
            Deliver(connections, left);
            ++ended;
            it = connections.erase(it);
        }
        bool dropped = drops > dropsDone;
        if (dropped) {
            dropsDone = drops;
            std::lock_guard lock(mutex_);
            // Published after the removals above, so that DropConnections returns when the
            // connections are gone and open_ no longer counts them.
            dropsDone_ = dropsDone;
        }
        if (ended > 0 || dropped) changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    // The notifications are dropped, as no client is left to receive them.
    for (auto& [id, connection] : connections) engine_.Disconnect(id);
    open_ = 0;
    serving_ = false;
    changed_.notify_all();
}

// Accepts until the queue is empty, so one round takes in a whole rush of clients.
void VirtualServer::AcceptAll(std::map<ConnectionId, Connection>& connections) {
    for (;;) {
        PeerAddress peer;
        bool exhausted = false;
        UniqueFd fd = AcceptConnection(listener_.Get(), &peer, &exhausted);
        if (!fd) {
            // Without a descriptor for it the connection stays queued and the listener readable:
            // polling it again at once would only spin.
            if (exhausted) acceptPausedUntil_ = Clock::now() + kAcceptPause;
            return;
        }
        Open(connections, std::move(fd), peer);
    }
}

void VirtualServer::Open(std::map<ConnectionId, Connection>& connections, UniqueFd fd, const PeerAddress& peer,
                         int frontLines) {
    if (options_.maxConnectionsPerIp > 0) {
        // Counts connections still in the map, closing ones included. With a limit of 5, the sixth
        // is refused: fd goes out of scope on return, which closes it. connections_ counts refused
        // ones too.
        auto same = std::count_if(connections.begin(), connections.end(),
                                  [&](const auto& entry) { return entry.second.address == peer.ip; });
        if (same >= options_.maxConnectionsPerIp) {
            // One too many from this address: closed before the greeting.
            {
                std::lock_guard lock(mutex_);
                ++connections_;
                ++refusedConnections_;
            }
            changed_.notify_all();
            return;
        }
    }
    Connection connection;
    connection.frontLines = frontLines;
    connection.id = nextId_++;
    connection.address = peer.ip;
    connection.fd = std::move(fd);
    connection.splitter = LineSplitter(options_.maxLineLength);
    connection.output.Append(Greeting(options_.dialect));
    {
        std::lock_guard lock(mutex_);
        // Comes before the ban checks, so a banned client is known to the engine and counted in
        // open_ like the others, and the normal removal in Run undoes both.
        engine_.Connect(connection.id, peer);
        ++open_;
        ++connections_;
        auto ban = bannedUntil_.find(peer.ip);
        auto now = Clock::now();
        // Two sources of bans: bannedUntil_ holds those from Ban, the engine its own list. A
        // banned client still gets the greeting, then the refusal, and closing keeps its commands
        // from being run. Expired entries are ignored.
        if (ban != bannedUntil_.end() && ban->second > now) {
            connection.output.Append(BannedLine(SecondsUntil(ban->second, now)));
            connection.closing = true;
        } else if (auto left = engine_.BanLeft(peer.ip)) {
            connection.output.Append(BanListRefusal(*left));
            connection.closing = true;
        }
    }
    changed_.notify_all();
    connections.emplace(connection.id, std::move(connection));
}

void VirtualServer::Receive(std::map<ConnectionId, Connection>& connections, Connection& connection) {
    // (A hang-up reported while the connection is not read shows when its output is written.)
    if (!MayHandleInput(connection) || !connection.unread.empty()) return;
    ReadResult result = ReadSome(connection.fd.Get(), connection.unread);
    if (result == ReadResult::kNothing) return;
    // The client ended the connection itself, so lost stays false and the engine is told it left.
    // Output not yet written is discarded.
    if (result == ReadResult::kClosed) {
        connection.broken = true;
        return;
    }
    HandleInput(connections, connection);
}

// The output limit is checked between lines, not within a reply, so one long reply may exceed it.
// After that no further line runs until the client has read enough.
bool VirtualServer::MayHandleInput(const Connection& connection) const {
    return !connection.closing && !connection.broken && connection.output.Size() <= options_.outputLimit;
}

// Stops between two lines when the output is full or the connection is to end; what is left stays
// in unread for a later call.
void VirtualServer::HandleInput(std::map<ConnectionId, Connection>& connections, Connection& connection) {
    std::string_view rest(connection.unread);
    std::string line;
    while (!rest.empty() && MayHandleInput(connection)) {
        LineSplitter::Next next = connection.splitter.Take(rest, line);
        if (next == LineSplitter::Next::kLine) {
            HandleLine(connections, connection, line);
        } else if (next == LineSplitter::Next::kTooLong) {
            // Counts as activity for the idle timeout, but is neither recorded nor charged to the
            // flood budget.
            connection.lastLine = Clock::now();
            connection.output.Append(ErrorLine(1541, "invalid parameter size"));
        }
    }
    // Removes the consumed part in one step: with 100 bytes read and 30 left in rest, the first 70
    // go. rest points into unread, so nothing may change that string inside the loop.
    connection.unread.erase(0, connection.unread.size() - rest.size());
}

void VirtualServer::HandleLine(std::map<ConnectionId, Connection>& connections, Connection& connection,
                               const std::string& line) {
    const bool blank = line.find_first_not_of(" \t") == std::string::npos;
    if (!blank || options_.blankLinesKeepAlive) connection.lastLine = Clock::now();
    if (blank) return;  // blank lines get no answer
    // Recorded before the flood check, so refused lines are listed as well.
    if (options_.recordLines) {
        {
            std::lock_guard lock(mutex_);
            received_.push_back({connection.id, line});
        }
        changed_.notify_all();
    }
    if (connection.frontLines > 0) {
        --connection.frontLines;  // the front's own line: free of the flood budget
    } else if (RefuseFlood(connection)) {
        return;
    }
    EngineResult result;
    {
        std::lock_guard lock(mutex_);
        result = engine_.Execute(connection.id, line);
        // A login from an address the ban list took in while the connection was open.
        if (result.login != EngineResult::Login::kNone) {
            // The login is replaced by a refusal and set to kNone, so CountLogin neither clears
            // nor raises the failure count for it.
            if (auto left = engine_.BanLeft(connection.address)) {
                result.reply = BanListRefusal(*left);
                result.closeAfterReply = true;
                result.login = EngineResult::Login::kNone;
            }
        }
    }
    // Comes before the reply is queued because it may replace it with a ban line. Called without
    // the lock, as Ban takes mutex_ itself.
    CountLogin(connection, result);
    // Must precede the marking of kicked connections below: Deliver skips closing ones, and a
    // kicked client would miss the notifications meant for it.
    Deliver(connections, result.notifications);
    connection.output.Append(std::move(result.reply));
    if (result.closeAfterReply) connection.closing = true;
    for (ConnectionId kicked : result.close) {
        auto target = connections.find(kicked);
        // closing lets the kicked client's queued output go out before its connection ends.
        if (target != connections.end()) target->second.closing = true;
    }
    Record(result.moves);
}

// Answers a command the flood limit refuses (524, or 3329 and a ban when it comes while the
// connection is throttled); false when the command may run.
bool VirtualServer::RefuseFlood(Connection& connection) {
    const FloodLimit& limit = options_.flood;
    if (limit.commands <= 0) return false;
    auto now = Clock::now();
    auto& recent = connection.recentCommands;
    while (!recent.empty() && now - recent.front() >= limit.period) recent.pop_front();
    // Example with 10 commands per 3 s: ten run at 0 s, one at 1 s is refused and sets
    // throttledUntil to 3 s. Another at 2 s brings the ban, one at 3 s runs. Without a banTime the
    // one at 2 s is refused like the first.
    if (now < connection.throttledUntil && limit.banTime.count() > 0) {
        Ban(connection.address, limit.banTime, "flooding");
        connection.output.Append(BannedLine(SecondsUntil(now + limit.banTime, now)));
        connection.closing = true;
        return true;
    }
    if (recent.size() < static_cast<std::size_t>(limit.commands)) {
        recent.push_back(now);
        return false;
    }
    // The refused command is not counted: the window admits one again when its oldest leaves.
    connection.throttledUntil = recent.front() + limit.period;
    if (limit.hint == FloodLimit::Hint::kMilliseconds) {
        auto millis = std::chrono::ceil<std::chrono::milliseconds>(connection.throttledUntil - now).count();
        connection.output.Append(FloodingLineInMillis(std::max<long long>(1, millis)));
    } else {
        connection.output.Append(FloodingLine(SecondsUntil(connection.throttledUntil, now)));
    }
    {
        std::lock_guard lock(mutex_);
        ++floodRefusals_;
    }
    changed_.notify_all();
    return true;
}

// Failures are counted per address, across connections, and a successful login clears them. With
// loginAttempts 3, the first two keep the engine's reply and the third brings the ban. The count
// is erased then, so it starts anew after the ban.
void VirtualServer::CountLogin(Connection& connection, EngineResult& result) {
    if (result.login == EngineResult::Login::kAccepted) {
        loginFailures_.erase(connection.address);
        return;
    }
    const std::chrono::milliseconds banTime = options_.flood.banTime;
    if (result.login != EngineResult::Login::kRefused || options_.loginAttempts <= 0 || banTime.count() <= 0) return;
    if (++loginFailures_[connection.address] < options_.loginAttempts) return;
    loginFailures_.erase(connection.address);
    Ban(connection.address, banTime);
    auto now = Clock::now();
    result.reply = BannedLine(SecondsUntil(now + banTime, now));
    result.closeAfterReply = true;
}

// Queues notifications for their targets; those for connections that are gone or ending are
// dropped.
void VirtualServer::Deliver(std::map<ConnectionId, Connection>& connections, std::vector<Delivery>& deliveries) {
    // Whether each target's output was over its limit before this batch (the events of one
    // command): a burst that one command raises counts as its reply does, however long.
    std::map<ConnectionId, bool> backedUp;
    for (Delivery& delivery : deliveries) {
        auto target = connections.find(delivery.to);
        if (target == connections.end()) continue;
        Connection& connection = target->second;
        if (connection.closing || connection.broken) continue;
        // try_emplace keeps the value from the target's first delivery in this batch, so output
        // added by the batch itself does not change it.
        auto seen = backedUp.try_emplace(delivery.to, connection.output.Size() > options_.outputLimit).first;
        // Example with a limit of 1000: a target with 1200 bytes waiting gets two events of 600.
        // The first raises overflow to 600 and is queued, the second makes 1200 and ends the
        // connection. The sum carries over between batches until one finds the output within its
        // limit.
        if (!seen->second) {
            connection.overflow = 0;
        } else if ((connection.overflow += delivery.bytes.size()) > options_.outputLimit) {
            // A session that does not read its events: closed as lost rather than kept growing.
            connection.broken = connection.lost = true;
            connection.output.Clear();
            continue;
        }
        connection.output.Append(std::move(delivery.bytes));
    }
}

}  // namespace quorin::sim
