#include "SshFront.h"

#include <fcntl.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "QueryText.h"
#include "VirtualServer.h"

namespace quorin::sim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLoopMillis = 100;                         // longest single wait of a session loop
constexpr auto kLoginLimit = std::chrono::seconds(10);   // from accept to a running shell
constexpr auto kClosingLimit = std::chrono::seconds(2);  // for the client to answer our close
constexpr auto kKeyExchangeLimit = std::chrono::seconds(10);
constexpr int kMaxPasswordFailures = 3;
constexpr std::size_t kMaxToClient = 1 << 20;    // stop reading the backend while this much waits
constexpr std::size_t kMaxFromClient = 1 << 20;  // leave the client's data to libssh while this much waits
constexpr auto kSshAcceptPause = std::chrono::milliseconds(100);  // after running out of descriptors
constexpr std::string_view kHostKeyAlgorithms = "rsa-sha2-512,rsa-sha2-256,ssh-rsa";
// What TS6 tells a connection over its rate, with reason 11 (SSH_DISCONNECT_BY_APPLICATION).
constexpr const char* kRateDisconnectMessage = "please wait 1 seconds";

ssh_bind Bind(void* bind) { return static_cast<ssh_bind>(bind); }

// Creates the file, so that the name is taken, and leaves it empty on disk; the caller has to
// unlink it. An empty TMPDIR counts as unset.
std::string TemporaryKeyPath() {
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory && *directory ? directory : "/tmp") + "/qsim-hostkey-XXXXXX";
    // mkstemp replaces the six X's inside path itself, so path holds the real name afterwards.
    int fd = ::mkstemp(path.data());
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "mkstemp " + path);
    ::close(fd);
    return path;
}

// IPv4 only, with a blocking connect; Serve makes the socket non-blocking later. Any failure gives
// an empty fd, which ends the session.
UniqueFd ConnectLoopback(std::uint16_t port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    return fd;
}

// After our last bytes: half-closes `fd` and reads what the peer still sends until it closes,
// for at most kClosingLimit or until stop is readable, so that closing sends no RST (which could
// make the peer drop our last bytes unread). Closes fd.
void DrainUntilPeerCloses(int fd, int stop) {
    ::shutdown(fd, SHUT_WR);
    const auto deadline = Clock::now() + kClosingLimit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(std::min<long long>(left, kLoopMillis))) < 0 && errno != EINTR) break;
        if (fds[1].revents != 0) break;
        if (fds[0].revents == 0) continue;
        char chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
    }
    ::close(fd);
}

}  // namespace

struct SshFront::Session {
    int socket = -1;  // owned by libssh, which closes it
    PeerAddress peer;
    ssh_session ssh = nullptr;
    std::thread thread;
    std::atomic<bool> done{false};
    bool overRate = false;  // disconnected right after the key exchange
};

// The state of one SSH connection. Only its session's thread touches it.
namespace {

struct Link {
    const std::function<bool(const std::string&, const std::string&)>* authenticate = nullptr;
    std::function<bool(bool accepted)> countPassword;  // true: the address is banned now
    std::atomic<int>* passwordAttempts = nullptr;
    std::atomic<int>* ptyRequests = nullptr;
    std::atomic<int>* refusedChannels = nullptr;

    ssh_session session = nullptr;
    ssh_channel channel = nullptr;
    ssh_channel_callbacks_struct channelCallbacks{};
    bool authenticated = false;
    int failures = 0;
    std::string user;
    std::string password;
    bool pty = false;
    bool shellRequested = false;
    bool clientEof = false;
    bool inputHeld = false;  // client bytes left in libssh's channel buffer
    bool clientClosed = false;
    bool refusedLogin = false;  // too many wrong passwords

    UniqueFd backend;
    // Input that came before the backend connection (with the shell request, or before a
    // hidden login that must go first).
    std::string earlyInput;
    short backendEvents = 0;  // the events the backend fd is registered with (0: not registered)
    OutputQueue toBackend;
    bool backendHalfClosed = false;
    // Set when the backend closes, when a write to it fails or when it refuses the hidden login.
    // The channel is closed once toClient has drained.
    bool backendEnded = false;
    std::string toClient;

    // Lines of the backend read one by one: while the hidden login reply is due, and with a PTY
    // (the prompt follows each reply).
    bool hideLoginReply = false;
    int linesSeen = 0;
    std::string pendingLine;

    // The PTY line editor.
    std::string editLine;
    std::size_t editCharacters = 0;  // UTF-8 code points in editLine
    bool droppingCharacter = false;  // the bytes of a character beyond the line limit go
    // The line end that may still be the first half of a pair, or 0 if there is none.
    char lastLineEnd = 0;

    void FromBackend(std::string_view bytes);
    void CompleteLine(std::string line);
    void FromClient(std::string_view bytes);
    // While the backend does not take the client's bytes (or the client does not read its echo),
    // they stay in libssh, which then grants the client no more window.
    bool HoldClientInput() const {
        return toBackend.Size() + earlyInput.size() >= kMaxFromClient || toClient.size() >= kMaxToClient;
    }
    void EditorInput(std::string_view bytes);
};

void Link::FromBackend(std::string_view bytes) {
    if (!hideLoginReply && !pty && pendingLine.empty()) {
        toClient.append(bytes);
        return;
    }
    pendingLine.append(bytes);
    // A line ends at LF; the CR right after it belongs to it. An LF at the very end waits for
    // the next byte (or the backend's end) to know.
    for (;;) {
        std::size_t lf = pendingLine.find('\n');
        if (lf == std::string::npos || (lf + 1 == pendingLine.size() && !backendEnded)) break;
        std::size_t end = lf + 1 < pendingLine.size() && pendingLine[lf + 1] == '\r' ? lf + 2 : lf + 1;
        std::string line = pendingLine.substr(0, end);
        pendingLine.erase(0, end);
        CompleteLine(std::move(line));
        if (!hideLoginReply && !pty) {
            toClient += pendingLine;
            pendingLine.clear();
            return;
        }
    }
    if (backendEnded) {
        toClient += pendingLine;
        pendingLine.clear();
    }
}

// The reply to the hidden login is swallowed when it is ok; any other (3329 for a banned
// address, or a refused login) reaches the client, as the answer a raw connection gets.
void Link::CompleteLine(std::string line) {
    ++linesSeen;
    bool reply = line.rfind("error id=", 0) == 0;
    if (hideLoginReply && linesSeen == 3) {
        hideLoginReply = false;
        if (line.rfind("error id=0 ", 0) == 0) return;
    }
    toClient += line;
    if (pty && (reply || linesSeen == 2)) toClient += SshFront::kPrompt;
}

// Called from OnData. Until the backend exists, input collects in earlyInput, which Serve queues
// behind the hidden login to keep the order.
void Link::FromClient(std::string_view bytes) {
    if (pty) {
        EditorInput(bytes);
    } else if (backend) {
        toBackend.Append(bytes);
    } else {
        earlyInput.append(bytes);
    }
}

// What a real server's line editor does for a terminal: echo, backspace, and lines cut at
// kMaxPtyLine characters. CR, LF, CR LF and LF CR each end one line. It counts and erases UTF-8
// code points, not bytes: a backspace takes a whole `ü`, and a character's bytes arriving in
// separate packets stay together.
void Link::EditorInput(std::string_view bytes) {
    auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            droppingCharacter = false;
            bool pair = lastLineEnd != 0 && lastLineEnd != c && editLine.empty();
            lastLineEnd = pair ? 0 : c;
            if (pair) continue;
            toClient += "\r\n";
            if (editLine.empty()) {
                toClient += SshFront::kPrompt;
            } else {
                if (backend) {
                    toBackend.Append(editLine + "\n");
                } else {
                    earlyInput += editLine + "\n";
                }
                editLine.clear();
                editCharacters = 0;
            }
            continue;
        }
        lastLineEnd = 0;
        if (c == '\x7f' || c == '\b') {
            droppingCharacter = false;
            if (!editLine.empty()) {
                while (editLine.size() > 1 && continuation(editLine.back())) editLine.pop_back();
                editLine.pop_back();
                --editCharacters;
                toClient += "\b \b";
            }
        } else if (continuation(c) && (droppingCharacter || !editLine.empty())) {
            if (!droppingCharacter) {
                editLine += c;
                toClient += c;
            }
        } else if (editCharacters < SshFront::kMaxPtyLine) {
            droppingCharacter = false;
            editLine += c;
            ++editCharacters;
            toClient += c;
        } else {
            droppingCharacter = true;
        }
    }
}

extern "C" {

static int OnPassword(ssh_session, const char* user, const char* password, void* userdata) {
    auto& link = *static_cast<Link*>(userdata);
    ++*link.passwordAttempts;
    if (*link.authenticate && (*link.authenticate)(user, password)) {
        link.authenticated = true;
        link.user = user;
        link.password = password;
        link.countPassword(true);
        return SSH_AUTH_SUCCESS;
    }
    if (link.countPassword(false) || ++link.failures >= kMaxPasswordFailures) link.refusedLogin = true;
    return SSH_AUTH_DENIED;
}

static int OnData(ssh_session, ssh_channel, void* data, uint32_t length, int, void* userdata) {
    auto& link = *static_cast<Link*>(userdata);
    if (link.HoldClientInput()) {
        link.inputHeld = true;
        return 0;
    }
    link.FromClient(std::string_view(static_cast<const char*>(data), length));
    return static_cast<int>(length);
}

// Serve passes this on as a half-close once the input already queued has been written, so the
// backend can still answer.
static void OnEof(ssh_session, ssh_channel, void* userdata) { static_cast<Link*>(userdata)->clientEof = true; }

static void OnClose(ssh_session, ssh_channel, void* userdata) { static_cast<Link*>(userdata)->clientClosed = true; }

static int OnPty(ssh_session, ssh_channel, const char*, int, int, int, int, void* userdata) {
    auto& link = *static_cast<Link*>(userdata);
    ++*link.ptyRequests;
    // The PTY mode decides how both directions are parsed, so it cannot change once a shell was
    // requested. A refused request is still counted.
    if (link.shellRequested) return -1;
    link.pty = true;
    return 0;
}

static int OnWindowChange(ssh_session, ssh_channel, int, int, int, int, void*) { return 0; }

// Connecting to the backend is left to Serve's loop, outside the callback. A second shell request
// on the channel is refused.
static int OnShell(ssh_session, ssh_channel, void* userdata) {
    auto& link = *static_cast<Link*>(userdata);
    if (link.shellRequested) return -1;
    link.shellRequested = true;
    return 0;
}

// Allows one session channel per connection, and only after login. link.channel stays set after
// the channel closes, so a later open is refused too.
static ssh_channel OnChannelOpen(ssh_session session, void* userdata) {
    auto& link = *static_cast<Link*>(userdata);
    if (link.channel != nullptr || !link.authenticated) {
        ++*link.refusedChannels;
        return nullptr;
    }
    link.channel = ssh_channel_new(session);
    if (link.channel == nullptr) return nullptr;
    ssh_set_channel_callbacks(link.channel, &link.channelCallbacks);
    return link.channel;
}

// libssh wants a callback for each registered fd. The registration serves only to wake
// ssh_event_dopoll; Serve does the reading and writing itself.
static int OnFd(socket_t, int, void*) { return 0; }

}  // extern "C"

}  // namespace

BackendConnector AdoptingBackend(VirtualServer& server, bool frontLogsIn) {
    return [&server, frontLogsIn](const PeerAddress& client) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return UniqueFd();
        server.Adopt(UniqueFd(ends[0]), client, frontLogsIn ? 1 : 0);
        return UniqueFd(ends[1]);
    };
}

// The returned check owns its list and only reads it, so several sessions can call it at once. An
// empty list refuses everyone.
std::function<bool(const std::string&, const std::string&)> QueryLoginCheck(std::vector<QueryLogin> logins) {
    return [logins = std::move(logins)](const std::string& user, const std::string& password) {
        return std::any_of(logins.begin(), logins.end(),
                           [&](const QueryLogin& login) { return login.name == user && login.password == password; });
    };
}

SshFront::SshFront(SshFrontOptions options, std::uint16_t backendPort, bool loginToBackend)
    : SshFront(
          std::move(options), [backendPort](const PeerAddress&) { return ConnectLoopback(backendPort); },
          loginToBackend) {}

// No destructor runs when a constructor throws, so the failure paths below release what was
// acquired. The accept thread starts last because it uses the bind and the listener.
SshFront::SshFront(SshFrontOptions options, BackendConnector connectBackend, bool loginToBackend)
    : options_(std::move(options)), connectBackend_(std::move(connectBackend)), loginToBackend_(loginToBackend) {
    ssh_key key = nullptr;
    if (options_.hostKeyFile.empty()) {
        if (ssh_pki_generate(SSH_KEYTYPE_RSA, 2048, &key) != SSH_OK) throw std::runtime_error("cannot make an RSA key");
        keyFile_ = TemporaryKeyPath();
        ownsKeyFile_ = true;
        if (ssh_pki_export_privkey_file(key, nullptr, nullptr, nullptr, keyFile_.c_str()) != SSH_OK) {
            ssh_key_free(key);
            ::unlink(keyFile_.c_str());
            throw std::runtime_error("cannot write the host key to " + keyFile_);
        }
    } else {
        keyFile_ = options_.hostKeyFile;
        if (ssh_pki_import_privkey_file(keyFile_.c_str(), nullptr, nullptr, nullptr, &key) != SSH_OK)
            throw std::runtime_error("cannot read the host key " + keyFile_);
    }
    // For use only while the key still belongs to this function, before it is handed to the bind.
    // A key file named in the options is left on disk.
    auto fail = [&](const std::string& message) {
        ssh_key_free(key);
        if (ownsKeyFile_) ::unlink(keyFile_.c_str());
        throw std::runtime_error(message);
    };
    if (ssh_key_type(key) != SSH_KEYTYPE_RSA) fail("the host key " + keyFile_ + " is not an RSA key");
    keyType_ = ssh_key_type_to_char(ssh_key_type(key));
    unsigned char* hash = nullptr;
    std::size_t hashLength = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) != 0) fail("cannot hash the key");
    char* fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
    ssh_clean_pubkey_hash(&hash);
    if (fingerprint == nullptr) fail("cannot hash the key");
    fingerprint_ = fingerprint;
    ssh_string_free_char(fingerprint);

    ssh_bind bind = ssh_bind_new();
    bind_ = bind;
    // The bind owns the key from here on.
    if (bind == nullptr || ssh_bind_options_set(bind, SSH_BIND_OPTIONS_IMPORT_KEY, key) != SSH_OK ||
        ssh_bind_options_set(bind, SSH_BIND_OPTIONS_HOSTKEY_ALGORITHMS, std::string(kHostKeyAlgorithms).c_str()) !=
            SSH_OK) {
        if (bind != nullptr) ssh_bind_free(bind);
        if (ownsKeyFile_) ::unlink(keyFile_.c_str());
        throw std::runtime_error("cannot set up the SSH server");
    }
    try {
        listener_ = ListenTcp(options_.bindAddress, options_.port);
    } catch (...) {
        ssh_bind_free(bind);
        if (ownsKeyFile_) ::unlink(keyFile_.c_str());
        throw;
    }
    // Asks the socket rather than the options, since port 0 lets the OS choose.
    port_ = LocalPort(listener_.Get());
    acceptThread_ = std::thread([this] { Accept(); });
}

// The flag is set before the wake, so that a woken loop sees it. Accept joins all sessions before
// it returns, so after the join no thread uses the bind any more.
SshFront::~SshFront() {
    stop_ = true;
    stopPipe_.Wake();
    acceptThread_.join();
    ssh_bind_free(Bind(bind_));
    if (ownsKeyFile_) ::unlink(keyFile_.c_str());
}

std::uint16_t SshFront::Port() const { return port_; }
std::string SshFront::Fingerprint() const { return fingerprint_; }
std::string SshFront::KeyType() const { return keyType_; }
std::string SshFront::HostKeyFile() const { return keyFile_; }
int SshFront::PasswordAttempts() const { return passwordAttempts_; }
int SshFront::PtyRequests() const { return ptyRequests_; }
int SshFront::RefusedChannels() const { return refusedChannels_; }
int SshFront::SessionsAccepted() const { return accepted_; }
int SshFront::SessionsEnded() const { return ended_; }
int SshFront::SessionsRefused() const { return refusedSessions_; }
int SshFront::Bans() const { return bans_; }
int SshFront::RateDisconnects() const { return rateDisconnects_; }

SshFront::RateVerdict SshFront::RateOf(const std::string& address) {
    if (options_.rateConnections <= 0) return RateVerdict::kServe;
    const auto now = Clock::now();
    if (auto refusal = rateRefusedUntil_.find(address); refusal != rateRefusedUntil_.end()) {
        if (now < refusal->second) return RateVerdict::kRefuse;
        rateRefusedUntil_.erase(refusal);
    }
    // Times older than the window go, and with them the addresses that have none left.
    for (auto it = recentConnections_.begin(); it != recentConnections_.end();) {
        auto& times = it->second;
        while (!times.empty() && times.front() <= now - options_.rateWindow) times.pop_front();
        it = times.empty() ? recentConnections_.erase(it) : std::next(it);
    }
    auto& times = recentConnections_[address];
    times.push_back(now);
    if (static_cast<long long>(times.size()) <= options_.rateConnections) return RateVerdict::kServe;
    recentConnections_.erase(address);
    if (options_.rateRefusalTime.count() > 0) rateRefusedUntil_[address] = now + options_.rateRefusalTime;
    return RateVerdict::kDisconnect;
}

bool SshFront::IsBanned(const std::string& address) {
    std::lock_guard lock(bansMutex_);
    auto ban = bannedUntil_.find(address);
    if (ban == bannedUntil_.end()) return false;
    if (ban->second > Clock::now()) return true;
    bannedUntil_.erase(ban);
    return false;
}

bool SshFront::PasswordRefused(const std::string& address) {
    if (options_.loginAttempts <= 0 || options_.banTime.count() <= 0) return false;
    {
        std::lock_guard lock(bansMutex_);
        if (++failures_[address] < options_.loginAttempts) return false;
        failures_.erase(address);
        bannedUntil_[address] = Clock::now() + options_.banTime;
    }
    ++bans_;
    if (options_.onBan) options_.onBan(address, options_.banTime);
    return true;
}

void SshFront::PasswordAccepted(const std::string& address) {
    std::lock_guard lock(bansMutex_);
    failures_.erase(address);
}

void SshFront::Accept() {
    auto reap = [this](bool all) {
        std::list<std::unique_ptr<Session>> finished;
        {
            std::lock_guard lock(sessionsMutex_);
            for (auto it = sessions_.begin(); it != sessions_.end();) {
                if (all || (*it)->done) {
                    finished.push_back(std::move(*it));
                    it = sessions_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& session : finished) session->thread.join();
    };
    Clock::time_point acceptPausedUntil;
    while (!stop_) {
        const bool paused = Clock::now() < acceptPausedUntil;
        pollfd fds[2] = {{listener_.Get(), static_cast<short>(paused ? 0 : POLLIN), 0},
                         {stopPipe_.ReadFd(), POLLIN, 0}};
        // Bounded so that ended sessions are joined now and then even without new connections.
        if (::poll(fds, 2, paused ? static_cast<int>(kSshAcceptPause.count()) : 1000) < 0 && errno != EINTR) break;
        reap(false);
        if (stop_ || (fds[0].revents & POLLIN) == 0) continue;
        for (;;) {
            PeerAddress peer;
            bool exhausted = false;
            UniqueFd fd = AcceptConnection(listener_.Get(), &peer, &exhausted);
            if (!fd) {
                // The connection stays queued and the listener readable: wait before the next try.
                if (exhausted) acceptPausedUntil = Clock::now() + kSshAcceptPause;
                break;
            }
            const RateVerdict rate = accepted_ - ended_ >= options_.maxSessions || IsBanned(peer.ip)
                                         ? RateVerdict::kRefuse
                                         : RateOf(peer.ip);
            if (rate == RateVerdict::kRefuse) {
                ++refusedSessions_;
                continue;  // closed at once, before a thread or a byte of SSH
            }
            ssh_session ssh = ssh_new();
            if (ssh == nullptr) continue;
            if (ssh_bind_accept_fd(Bind(bind_), ssh, fd.Get()) != SSH_OK) {
                if (ssh_get_fd(ssh) == fd.Get()) fd.Release();
                ssh_free(ssh);
                continue;
            }
            auto session = std::make_unique<Session>();
            session->socket = fd.Release();
            session->peer = peer;
            session->ssh = ssh;
            session->overRate = rate == RateVerdict::kDisconnect;
            std::lock_guard lock(sessionsMutex_);
            if (stop_) {
                ssh_free(ssh);
                break;
            }
            ++accepted_;
            Session& started = *session;
            sessions_.push_back(std::move(session));
            started.thread = std::thread([this, &started] { Serve(started); });
        }
    }
    reap(true);
}

void SshFront::Serve(Session& state) {
    Link link;
    link.authenticate = &options_.authenticate;
    link.countPassword = [this, &state](bool accepted) {
        if (accepted) {
            PasswordAccepted(state.peer.ip);
            return false;
        }
        return PasswordRefused(state.peer.ip);
    };
    link.passwordAttempts = &passwordAttempts_;
    link.ptyRequests = &ptyRequests_;
    link.refusedChannels = &refusedChannels_;
    link.session = state.ssh;
    ssh_session session = state.ssh;

    ssh_server_callbacks_struct serverCallbacks{};
    serverCallbacks.userdata = &link;
    serverCallbacks.auth_password_function = OnPassword;
    serverCallbacks.channel_open_request_session_function = OnChannelOpen;
    ssh_callbacks_init(&serverCallbacks);
    link.channelCallbacks.userdata = &link;
    link.channelCallbacks.channel_data_function = OnData;
    link.channelCallbacks.channel_eof_function = OnEof;
    link.channelCallbacks.channel_close_function = OnClose;
    link.channelCallbacks.channel_pty_request_function = OnPty;
    link.channelCallbacks.channel_pty_window_change_function = OnWindowChange;
    link.channelCallbacks.channel_shell_request_function = OnShell;
    ssh_callbacks_init(&link.channelCallbacks);

    ssh_set_server_callbacks(session, &serverCallbacks);
    // The key exchange runs without blocking, so that a stop or the time limit ends it at once.
    ssh_set_blocking(session, 0);
    auto exchangeDeadline = Clock::now() + kKeyExchangeLimit;
    int exchange = SSH_AGAIN;
    while (!stop_ && (exchange = ssh_handle_key_exchange(session)) == SSH_AGAIN && Clock::now() < exchangeDeadline) {
        pollfd fds[2] = {{state.socket, POLLIN, 0}, {stopPipe_.ReadFd(), POLLIN, 0}};
        ::poll(fds, 2, kLoopMillis);
    }
    ssh_event event = nullptr;
    bool shellStarted = false;
    bool exchanged = !stop_ && exchange == SSH_OK;
    if (exchanged && state.overRate) {
        // ssh_disconnect below sends it, encrypted with the keys just agreed.
        ssh_session_set_disconnect_message(session, kRateDisconnectMessage);
        ++rateDisconnects_;
        exchanged = false;
    }
    if (exchanged) {
        ssh_set_auth_methods(session, SSH_AUTH_METHOD_PASSWORD);
        event = ssh_event_new();
    }
    if (event != nullptr && ssh_event_add_session(event, session) == SSH_OK &&
        ssh_event_add_fd(event, stopPipe_.ReadFd(), POLLIN, OnFd, nullptr) == SSH_OK) {
        auto loginDeadline = Clock::now() + kLoginLimit;
        std::optional<Clock::time_point> closingDeadline;
        while (!stop_) {
            if (!shellStarted && link.shellRequested && link.channel != nullptr) {
                shellStarted = true;
                link.backend = connectBackend_(state.peer);
                if (!link.backend) break;
                ::fcntl(link.backend.Get(), F_SETFL, ::fcntl(link.backend.Get(), F_GETFL) | O_NONBLOCK);
                if (loginToBackend_) {
                    link.hideLoginReply = true;
                    link.toBackend.Append("login client_login_name=" + EscapeValue(link.user) +
                                          " client_login_password=" + EscapeValue(link.password) + "\n");
                }
                link.toBackend.Append(std::exchange(link.earlyInput, {}));
            }
            if (link.refusedLogin || (!shellStarted && Clock::now() >= loginDeadline)) break;

            // The backend's fd is polled for what it can take now.
            short wanted = 0;
            if (link.backend) {
                if (link.toClient.size() < kMaxToClient && !link.backendEnded) wanted |= POLLIN;
                if (!link.toBackend.Empty()) wanted |= POLLOUT;
            }
            if (wanted != link.backendEvents) {
                if (link.backendEvents != 0) ssh_event_remove_fd(event, link.backend.Get());
                if (wanted != 0) ssh_event_add_fd(event, link.backend.Get(), wanted, OnFd, nullptr);
                link.backendEvents = wanted;
            }

            if (ssh_event_dopoll(event, kLoopMillis) == SSH_ERROR) break;
            if (link.clientClosed || (ssh_get_status(session) & (SSH_CLOSED | SSH_CLOSED_ERROR)) != 0) break;

            // Backend: read what is there, write what waits.
            if (link.backend && !link.backendEnded) {
                if ((wanted & POLLIN) != 0) {
                    std::string bytes;
                    ReadResult result = ReadSome(link.backend.Get(), bytes);
                    if (result == ReadResult::kClosed) link.backendEnded = true;
                    if (result != ReadResult::kNothing) link.FromBackend(bytes);
                }
                if (link.backend && !link.toBackend.Flush(link.backend.Get())) link.backendEnded = true;
                if (link.backend && link.clientEof && link.toBackend.Empty() && !link.inputHeld &&
                    !link.backendHalfClosed) {
                    ::shutdown(link.backend.Get(), SHUT_WR);
                    link.backendHalfClosed = true;
                }
            }
            // The client's bytes left in libssh, once there is room for them again.
            while (link.inputHeld && link.channel != nullptr && !link.HoldClientInput()) {
                char chunk[65536];
                int got = ssh_channel_read_nonblocking(link.channel, chunk, sizeof chunk, 0);
                if (got > 0) {
                    link.FromClient(std::string_view(chunk, static_cast<std::size_t>(got)));
                } else {
                    link.inputHeld = false;
                }
            }
            // Client: as much as its window takes.
            while (link.channel != nullptr && !link.toClient.empty() && !ssh_channel_is_closed(link.channel)) {
                std::size_t window = ssh_channel_window_size(link.channel);
                if (window == 0) break;
                std::size_t size = std::min(window, link.toClient.size());
                int written = ssh_channel_write(link.channel, link.toClient.data(), static_cast<uint32_t>(size));
                if (written <= 0) break;
                link.toClient.erase(0, static_cast<std::size_t>(written));
            }
            if (link.backendEnded && link.toClient.empty() && link.channel != nullptr) {
                if (!closingDeadline) {
                    if (link.backendEvents != 0) ssh_event_remove_fd(event, link.backend.Get());
                    link.backendEvents = 0;
                    link.backend.Reset();
                    ssh_channel_send_eof(link.channel);
                    ssh_channel_close(link.channel);
                    closingDeadline = Clock::now() + kClosingLimit;
                } else if (Clock::now() >= *closingDeadline) {
                    break;
                }
            }
        }
    }
    if (link.backendEvents != 0) ssh_event_remove_fd(event, link.backend.Get());
    link.backend.Reset();
    if (event != nullptr) {
        ssh_event_remove_fd(event, stopPipe_.ReadFd());
        ssh_event_remove_session(event, session);
        ssh_event_free(event);
    }
    if (link.channel != nullptr) {
        if (!ssh_channel_is_closed(link.channel)) {
            ssh_channel_send_eof(link.channel);
            ssh_channel_close(link.channel);
        }
        ssh_channel_free(link.channel);  // before ssh_disconnect, which frees what is left
        link.channel = nullptr;
    }
    // The socket outlives libssh's close for the client to read the rate disconnect.
    const int lingering = state.overRate ? ::fcntl(state.socket, F_DUPFD_CLOEXEC, 0) : -1;
    ssh_blocking_flush(session, 500);
    // libssh writes the disconnect at once only when told the socket takes it (a fresh
    // connection's does); else it would stay in libssh's buffer and close with the socket.
    if (lingering >= 0) ssh_set_fd_towrite(session);
    ssh_disconnect(session);
    ssh_free(session);
    if (lingering >= 0) DrainUntilPeerCloses(lingering, stopPipe_.ReadFd());
    link.password.assign(link.password.size(), '\0');
    ++ended_;
    state.done = true;
}

}  // namespace quorin::sim
