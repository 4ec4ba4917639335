#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Population.h"
#include "QueryEngine.h"
#include "QueryText.h"
#include "Socket.h"
#include "TransferPort.h"

namespace quorin::sim {

struct FloodLimit {
    int commands = 0;  // commands allowed per period; 0 turns flood protection off
    std::chrono::milliseconds period{3000};
    // A command sent while the connection is refused for flooding bans its address for this
    // long, as real servers do; zero: never ban (the command just gets 524 again).
    std::chrono::milliseconds banTime = std::chrono::seconds(600);
    // The hint of a 524, in the two forms real servers were seen to give:
    // `extra_msg=please\swait\s1\sseconds` or `extra_msg=retry\sin\s1985ms`.
    enum class Hint { kSeconds, kMilliseconds } hint = Hint::kSeconds;
};

struct VirtualServerOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;  // 0: the OS chooses
    // false: no listening socket at all (Port() is 0); connections come only through Adopt().
    bool listen = true;
    Dialect dialect = Dialect::kTs3;  // chooses the greeting
    // A connection that sends no line for this long is closed, as real servers do after 300 s.
    // Zero: never.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(300);
    // Whether a blank line (which gets no answer) resets the idle timer as a command does;
    // false: only commands (and overlong lines) count, the strict reading of a real server.
    bool blankLinesKeepAlive = true;
    FloodLimit flood;
    // Query connections open at once from one address, adopted ones (SSH) included
    // (serverinstance_serverquery_max_connections_per_ip). One more is closed right after accept,
    // before the greeting. Zero (the default here, so that a test may open many from
    // 127.0.0.1): no limit; ts3sim sets the real servers' 5.
    int maxConnectionsPerIp = 0;
    // Wrong passwords (`login` refused with 520) from one address, over all its connections, that
    // ban it for flood.banTime, as real servers ban a password guesser: the last of them is
    // answered with 3329 and its connection closed. A login accepted from the address starts the
    // count anew. Zero (or a zero banTime): never.
    int loginAttempts = 3;
    // The longest command line taken (bytes before its line end). A longer one is not kept: its
    // bytes are dropped as they come and, once it ends, it is answered with
    // `error id=1541 msg=invalid\sparameter\ssize`, as a real server refuses an overlong command.
    // 64 KiB: far more than any command a real server carries out needs (its longest values,
    // a channel description of 8 KiB, escaped at most twice as long).
    std::size_t maxLineLength = 64 * 1024;
    // While more than this waits to be written to a connection, its next commands wait unread (the
    // reply to a command, however long, is written whole). Notifications still go to it; when
    // more than another outputLimit of them come while it is over the limit (counted from the
    // first command whose events find it so), the connection is closed as lost.
    std::size_t outputLimit = 1 << 20;
    // Record every non-blank line received (ReceivedLines); off by default (memory).
    bool recordLines = false;
    // Called for every move carried out, outside any lock, on the thread that carried it out
    // (the server thread, or the caller of MoveOnItsOwn).
    std::function<void(const MoveReport&)> onMove;
    /// The channels' file areas (in memory or in a folder) and the transfer port the ft* commands
    /// name, listening on bindAddress.
    FileTransferSettings files;
};

// A live query server with state: any number of simultaneous connections, each its own
// session, answering from a Population that commands such as clientmove change.
class VirtualServer {
public:
    explicit VirtualServer(Population population = DemoPopulation(), VirtualServerOptions options = {});
    ~VirtualServer();
    VirtualServer(const VirtualServer&) = delete;
    VirtualServer& operator=(const VirtualServer&) = delete;

    std::uint16_t Port() const { return port_; }
    /// The transfer port the ft* replies name; 0 when VirtualServerOptions::files turned it off.
    std::uint16_t FileTransferPort() const { return transfer_ ? transfer_->Port() : 0; }
    /// The file areas of the servers' channels (their bytes as the transfer port keeps them);
    /// nullptr when the transfer port is off.
    const FileStore* Files() const { return files_.get(); }

    std::vector<MoveReport> Moves() const;
    bool WaitForMoves(std::size_t count, std::chrono::milliseconds limit) const;
    // A copy of the current state, query clients of open sessions included.
    Population Snapshot() const;
    std::optional<int> ChannelOf(int clid, int sid = 1) const;
    // A voice client switches channels itself; registered sessions get notifyclientmoved with
    // reasonid=0. Returns the error id the move would get (0 when done).
    int MoveOnItsOwn(int clid, int cid, int sid = 1);

    // Serves an already connected stream socket (e.g. one end of a socketpair whose other end an
    // SshFront holds) as if it had been accepted from `peer`. Safe from any thread. frontLines:
    // the first lines are the front's own (its hidden login): they do not count against the
    // flood limit.
    void Adopt(UniqueFd connection, PeerAddress peer, int frontLines = 0);

    std::size_t OpenConnections() const;
    bool WaitForOpenConnections(std::size_t count, std::chrono::milliseconds limit) const;

    struct ReceivedLine {
        ConnectionId connection;
        std::string line;
    };
    // In arrival order, all connections; needs VirtualServerOptions::recordLines.
    std::vector<ReceivedLine> ReceivedLines() const;
    bool WaitForReceivedLines(std::size_t count, std::chrono::milliseconds limit) const;
    std::size_t FloodRefusals() const;  // 524 answers given so far
    std::size_t Bans() const;           // bans imposed so far (by flooding or by Ban)
    std::size_t Connections() const;    // connections accepted or adopted so far, in all
    // Connections closed at accept for the per-address limit (maxConnectionsPerIp).
    std::size_t RefusedConnections() const;
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds limit) const;
    // Bans an address (as PeerAddress::ip gives it, e.g. "127.0.0.1") for `duration` from now;
    // on TS6 sessions registered for event=bans get notifybanupdate with `reason`.
    void Ban(const std::string& address, std::chrono::milliseconds duration, std::string_view reason = {});
    // Closes every open connection at once, without a message, as a restarting server or a
    // broken network does. Safe from any thread; returns once they are closed, except on the
    // server thread itself (an onMove callback), where they close right after.
    void DropConnections();

    // Fidelity and control (the control port's commands): voice clients steered from outside,
    // and a server that stops and comes back.
    struct JoinResult {
        int error = 0;  // the error id a real server would give (0 when done)
        int clid = 0;
    };
    // A voice client enters cid (0: the default channel); registered sessions get
    // notifycliententerview.
    JoinResult Join(const std::string& nickname, int cid = 0, int sid = 1);
    // A voice client leaves (reasonid=8); the error id, 0 when done.
    int Leave(int clid, int sid = 1);
    // A voice client sends a text message (targetmode 1 to the client `target`, 2 to its channel,
    // 3 to the server): notifytextmessage as for a query client's. The error id, 0 when done.
    int Say(int clid, int targetmode, const std::string& text, int target = 0, int sid = 1);
    // Stops listening and closes every connection as lost, keeping the state; connections handed
    // to Adopt meanwhile are closed at once. Returns once done (except on the server thread).
    void StopListening();
    // Listens again on the same port; false when the port cannot be had (the error in *reason).
    bool StartListening(std::string* reason = nullptr);
    bool Listening() const;

private:
    struct Connection;

    void Run();
    void AcceptAll(std::map<ConnectionId, Connection>& connections);
    void Open(std::map<ConnectionId, Connection>& connections, UniqueFd fd, const PeerAddress& peer,
              int frontLines = 0);
    // Carries out a StopListening or StartListening asked for; true when it closed connections.
    bool ApplyListening(std::map<ConnectionId, Connection>& connections);
    void Receive(std::map<ConnectionId, Connection>& connections, Connection& connection);
    // Carries out the lines read and not yet handled, while the connection's output has room.
    void HandleInput(std::map<ConnectionId, Connection>& connections, Connection& connection);
    bool MayHandleInput(const Connection& connection) const;
    void HandleLine(std::map<ConnectionId, Connection>& connections, Connection& connection, const std::string& line);
    bool RefuseFlood(Connection& connection);
    // Counts a refused or accepted login of the connection's address; bans it at the limit.
    void CountLogin(Connection& connection, EngineResult& result);
    void Deliver(std::map<ConnectionId, Connection>& connections, std::vector<Delivery>& deliveries);
    void Record(const std::vector<MoveReport>& moves);

    VirtualServerOptions options_;

    // guards engine_, moves_, pending_, adopted_, open_, the counters, received_, bans_ and drops
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    QueryEngine engine_;
    std::vector<MoveReport> moves_;
    std::vector<Delivery> pending_;  // notifications raised outside the server thread
    struct Adopted {
        UniqueFd fd;
        PeerAddress peer;
        int frontLines = 0;
    };
    std::vector<Adopted> adopted_;  // connections handed in by Adopt
    std::size_t open_ = 0;
    std::size_t connections_ = 0;
    std::size_t floodRefusals_ = 0;
    std::size_t bans_ = 0;
    std::size_t refusedConnections_ = 0;
    std::vector<ReceivedLine> received_;
    std::map<std::string, std::chrono::steady_clock::time_point> bannedUntil_;  // by address
    std::uint64_t dropsRequested_ = 0;
    std::uint64_t dropsDone_ = 0;
    bool serving_ = true;  // false once the server thread has ended
    // Listening: what was asked for last, what the server thread did, and its last failure.
    bool wantListening_ = true;
    std::uint64_t listeningRequested_ = 0;
    std::uint64_t listeningDone_ = 0;
    bool listening_ = false;
    std::string listenError_;

    // Server thread only: wrong passwords in a row, by address; when accepting may go on after
    // running out of descriptors.
    std::map<std::string, int> loginFailures_;
    std::chrono::steady_clock::time_point acceptPausedUntil_;
    bool suspended_ = false;  // StopListening carried out: no connection is served

    std::shared_ptr<FileStore> files_;
    std::unique_ptr<TransferPort> transfer_;
    UniqueFd listener_;
    WakePipe wake_;
    ClosingSockets closing_;
    ConnectionId nextId_ = 1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace quorin::sim
