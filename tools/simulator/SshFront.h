#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Population.h"
#include "Socket.h"

namespace quorin::sim {

/// Where an SshFront listens, its host key, how it checks passwords and which limits of a real
/// server it applies. The defaults suit tests: loopback, a port the OS chooses, a fresh key.
struct SshFrontOptions {
    std::string bindAddress = "127.0.0.1";  ///< A numeric IPv4 or IPv6 address to listen on.
    std::uint16_t port = 0;                 ///< The port; 0: the OS chooses (see SshFront::Port).
    std::string hostKeyFile;                ///< A private key file libssh reads; empty: an RSA key generated at start.
    /// Decides a password login; unset: every password is refused.
    std::function<bool(const std::string& user, const std::string& password)> authenticate;
    /// SSH connections served at once, those still in the key exchange included: each has a
    /// thread. Connections beyond it are closed right after accept.
    int maxSessions = 32;
    /// Wrong passwords from one address, over all its connections, that ban the address for
    /// banTime: its connection is closed, and so is every new one from it at accept until the
    /// ban ends. A password accepted from the address starts the count anew. Zero (either): never.
    int loginAttempts = 3;
    std::chrono::milliseconds banTime = std::chrono::seconds(600);  ///< How long a ban for wrong passwords lasts.
    /// Told of every ban the front imposes (ts3sim bans the address at its query server too).
    std::function<void(const std::string& address, std::chrono::milliseconds banTime)> onBan;
    /// The connection rate limit of TS6: the connection that makes more than rateConnections
    /// from one address within rateWindow completes the key exchange and is then disconnected
    /// (SSH_MSG_DISCONNECT reason 11, "please wait 1 seconds"); every new connection from that
    /// address during rateRefusalTime after it is closed at accept, before a byte of SSH. The
    /// count starts anew when the refusal begins. Zero rateConnections: no limit (the default).
    int rateConnections = 0;
    std::chrono::milliseconds rateWindow = std::chrono::seconds(1);         ///< The window of rateConnections.
    std::chrono::milliseconds rateRefusalTime = std::chrono::seconds(600);  ///< How long the refusal lasts.
};

/// Opens the backend connection for one SSH session: a connected stream socket whose other end a
/// query server serves. `client` is the SSH client's address. An empty fd refuses the session.
using BackendConnector = std::function<UniqueFd(const PeerAddress& client)>;

class VirtualServer;

/// Each session gets one end of a new socketpair; `server` adopts the other end (no TCP port).
/// @param server the server that serves the sessions; must outlive the front.
/// @param frontLogsIn the front sends its own hidden `login` first (loginToBackend), which the
///        server then does not count against the flood limit, so that over SSH the client's
///        commands meet the same budget as over the raw port.
/// @return the connector for the SshFront constructor.
BackendConnector AdoptingBackend(VirtualServer& server, bool frontLogsIn = true);
/// Accepts exactly the given query logins (name and password).
/// @param logins the logins, as Population::logins holds them.
/// @return a check for SshFrontOptions::authenticate.
std::function<bool(const std::string&, const std::string&)> QueryLoginCheck(std::vector<QueryLogin> logins);

/// The query over SSH, as TeamSpeak servers offer it beside (TS3) or instead of (TS6) the raw TCP
/// query: an SSH server on its own port whose sessions each get a connection to a query server.
/// The SSH user and password are the query login. Each connection may open one `session`
/// channel (a second one is refused); its `shell` passes bytes both ways unchanged. A client that
/// asks for a PTY gets what a real server gives it: a line editor with a prompt, echo, and input
/// lines cut at 4096 characters (UTF-8 code points). A refused hidden login (e.g. 3329 for a
/// banned address) reaches the client as it would over the raw port.
///
/// Threads: one accepts connections; each SSH connection has a thread of its own that alone
/// uses its libssh session. Every wait is bounded; the destructor closes every session and joins
/// every thread. Every public member may be called from any thread.
/// @code
///   VirtualServer server(DemoPopulation("secret"), {.listen = false});
///   SshFrontOptions options;
///   options.authenticate = QueryLoginCheck(server.Snapshot().logins);
///   SshFront front(options, AdoptingBackend(server), true);
///   // connect TSshStream to 127.0.0.1:front.Port(), pinning front.Fingerprint()
/// @endcode
class SshFront {
public:
    /// Serves SSH for `backendPort`, a raw query port of a ScriptedServer or VirtualServer on
    /// 127.0.0.1. loginToBackend: after authentication the front logs the session in at the
    /// backend as that user (for the VirtualServer), without the client seeing that exchange.
    /// @param options where it listens, its key, its password check and limits.
    /// @param backendPort the query port on 127.0.0.1 each session connects to.
    /// @param loginToBackend whether the front logs each session in at the backend.
    /// @throws std::runtime_error when the host key cannot be made or read, or the SSH server
    ///         cannot be set up; std::system_error when it cannot listen.
    SshFront(SshFrontOptions options, std::uint16_t backendPort, bool loginToBackend);
    /// The same with any backend, e.g. one end of a socketpair handed to VirtualServer::Adopt.
    /// @param options where it listens, its key, its password check and limits.
    /// @param connectBackend opens each session's backend connection (see AdoptingBackend).
    /// @param loginToBackend whether the front logs each session in at the backend.
    /// @throws std::runtime_error when the host key cannot be made or read, or the SSH server
    ///         cannot be set up; std::system_error when it cannot listen.
    SshFront(SshFrontOptions options, BackendConnector connectBackend, bool loginToBackend);
    ~SshFront();  ///< Stops serving, closes every session, joins its threads.
    SshFront(const SshFront&) = delete;
    SshFront& operator=(const SshFront&) = delete;

    std::uint16_t Port() const;       ///< The SSH port it listens on.
    std::string Fingerprint() const;  ///< "SHA256:" + unpadded base64 of the key's SHA-256, as OpenSSH prints it
    std::string KeyType() const;      ///< e.g. "ssh-rsa"
    std::string HostKeyFile() const;  ///< the private key file in use (generated keys: a temp file the front deletes)
    int PasswordAttempts() const;     ///< passwords received so far (tests: none before the host key was checked)
    int PtyRequests() const;          ///< PTY requests received so far
    int RefusedChannels() const;      ///< channels refused (a second one on a connection)

    int SessionsAccepted() const;  ///< SSH connections accepted so far.
    int SessionsEnded() const;     ///< Those of them whose thread has ended.
    /// Connections closed at accept: too many sessions, a banned address, or one whose
    /// connection rate is refused.
    int SessionsRefused() const;
    int RateDisconnects() const;  ///< connections disconnected after the key exchange for their rate
    int Bans() const;             ///< bans imposed so far

    static constexpr std::string_view kPrompt = "ts3> ";  ///< The prompt the line editor shows a client with a PTY.
    static constexpr std::size_t kMaxPtyLine = 4096;      ///< The editor's input line limit, in code points.

private:
    struct Session;
    friend struct Session;

    void Accept();
    void Serve(Session& session);
    bool IsBanned(const std::string& address);
    // Counts a wrong password from address; true when that bans it.
    bool PasswordRefused(const std::string& address);
    void PasswordAccepted(const std::string& address);
    enum class RateVerdict { kServe, kDisconnect, kRefuse };
    // Counts a connection from address against the rate limit (accepting thread only).
    RateVerdict RateOf(const std::string& address);

    SshFrontOptions options_;
    BackendConnector connectBackend_;
    const bool loginToBackend_;

    std::string keyFile_;
    bool ownsKeyFile_ = false;
    std::string fingerprint_;
    std::string keyType_;
    void* bind_ = nullptr;  // ssh_bind, used by the accepting thread only once serving

    UniqueFd listener_;
    std::uint16_t port_ = 0;
    WakePipe stopPipe_;  // written once on stop and never drained: every loop sees it readable
    std::atomic<bool> stop_{false};

    std::atomic<int> passwordAttempts_{0};
    std::atomic<int> ptyRequests_{0};
    std::atomic<int> refusedChannels_{0};
    std::atomic<int> accepted_{0};
    std::atomic<int> ended_{0};
    std::atomic<int> refusedSessions_{0};
    std::atomic<int> bans_{0};
    std::atomic<int> rateDisconnects_{0};

    std::mutex bansMutex_;                 // guards failures_ and bannedUntil_
    std::map<std::string, int> failures_;  // wrong passwords in a row, by address
    std::map<std::string, std::chrono::steady_clock::time_point> bannedUntil_;

    // The connection rate, used by the accepting thread only: recent connection times and the
    // end of a refusal, by address.
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> recentConnections_;
    std::map<std::string, std::chrono::steady_clock::time_point> rateRefusedUntil_;

    std::mutex sessionsMutex_;  // guards sessions_
    std::list<std::unique_ptr<Session>> sessions_;
    std::thread acceptThread_;
};

}  // namespace quorin::sim
