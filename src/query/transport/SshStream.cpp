#include "SshStream.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "../protocol/Errors.h"
#include "../protocol/Messages.h"
#include "TcpStream.h"

namespace quorin {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t ChunkSize = 64 * 1024;
// A write that makes no progress for this long fails, as a TCP send does after its time-out.
constexpr int WriteStallLimitMs = 30000;
// How long Close waits for the server to end the session after "quit".
constexpr int QuitReplyLimitMs = 1000;
constexpr std::string_view QuitLine = "quit\n\r";

Clock::time_point DeadlineIn(int milliseconds) {
    return milliseconds < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(milliseconds);
}

// Rounded up so that poll never wakes before the deadline; -1 for the deadline that never comes.
int MillisecondsLeft(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// Polls without any lock held; false when the time ran out, also when it had before the call, so
// that a loop around it ends in time however often the descriptors are ready. EINTR is retried
// with the time left.
bool PollUntil(pollfd* fds, nfds_t count, Clock::time_point deadline) {
    for (;;) {
        if (deadline != Clock::time_point::max() && Clock::now() >= deadline) return false;
        const int ready = poll(fds, count, MillisecondsLeft(deadline));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;  // the caller's next libssh call reports the failure
    }
}

void Signal(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = write(eventFd, &one, sizeof(one));
}

void Drain(int eventFd) {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t ignored = read(eventFd, &count, sizeof(count));
}

struct KeyDeleter {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};

// "SHA256:" and the unpadded base64 digest, as OpenSSH prints a fingerprint.
std::string Sha256Fingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    std::size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK) return {};
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    if (!text) return {};
    std::string fingerprint = text;
    ssh_string_free_char(text);
    return fingerprint;
}

bool SameFingerprint(std::string_view pinned, std::string_view received) {
    constexpr std::string_view Prefix = "SHA256:";
    if (pinned.substr(0, Prefix.size()) == Prefix) pinned.remove_prefix(Prefix.size());
    if (received.substr(0, Prefix.size()) == Prefix) received.remove_prefix(Prefix.size());
    while (!pinned.empty() && pinned.back() == '=') pinned.remove_suffix(1);
    return !pinned.empty() && pinned == received;
}

// The blank- or tab-separated fields of a known-hosts line, up to `count`.
std::vector<std::string_view> LeadingFields(std::string_view line, std::size_t count) {
    std::vector<std::string_view> fields;
    constexpr std::string_view Blanks = " \t";
    while (fields.size() < count) {
        const std::size_t start = line.find_first_not_of(Blanks);
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const std::size_t end = std::min(line.find_first_of(Blanks), line.size());
        fields.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return fields;
}

// Whether libssh matches the host patterns `hosts` (wildcards, "[host]:port", a hashed name) for
// `host` on a line that lists `key` as "type base64".
bool ListsKeyFor(const std::string& host, std::string_view hosts, std::string_view type, std::string_view base64,
                 ssh_key key) {
    const std::string line = std::string(hosts) + " " + std::string(type) + " " + std::string(base64);
    ssh_knownhosts_entry* entry = nullptr;
    const int rc = ssh_known_hosts_parse_line(host.c_str(), line.c_str(), &entry);
    const bool listed =
        rc == SSH_OK && entry && entry->publickey && ssh_key_cmp(entry->publickey, key, SSH_KEY_CMP_PUBLIC) == 0;
    ssh_knownhosts_entry_free(entry);
    return listed;
}

// Whether `line` reads "@revoked <host patterns> <type> <base64> [comment]" and revokes `key` for
// `host` ("[name]:port" unless the port is 22), as OpenSSH reads it: a pattern "!p" that
// matches the host keeps the line from applying; a hashed name ("|1|salt|hash") stands alone.
bool RevokesKeyFor(std::string_view line, const std::string& host, ssh_key key) {
    const std::vector<std::string_view> fields = LeadingFields(line, 4);
    if (fields.size() < 4 || fields[0] != "@revoked") return false;
    const std::string_view hosts = fields[1], type = fields[2], base64 = fields[3];
    if (hosts.front() == '|') return ListsKeyFor(host, hosts, type, base64, key);
    std::string positive;
    for (std::size_t start = 0; start <= hosts.size();) {
        const std::size_t end = std::min(hosts.find(',', start), hosts.size());
        const std::string_view pattern = hosts.substr(start, end - start);
        start = end + 1;
        if (pattern.empty()) continue;
        if (pattern.front() != '!') {
            positive += (positive.empty() ? "" : ",") + std::string(pattern);
        } else if (pattern.size() > 1 && ListsKeyFor(host, pattern.substr(1), type, base64, key)) {
            return false;
        }
    }
    return !positive.empty() && ListsKeyFor(host, positive, type, base64, key);
}

// Whether the known-hosts file at `path` marks `key` "@revoked" for `host`. A file that cannot be
// read revokes nothing (libssh accepts nothing from it either).
bool RevokedIn(const char* path, const std::string& host, ssh_key key) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (RevokesKeyFor(line, host, key)) return true;
    return false;
}

}  // namespace

struct TSshStream::TSession {
    std::string host;  // without the brackets of an IPv6 address
    std::uint16_t port;
    std::string where;
    std::string user;
    std::string password;
    TSshHostKeyCheck check;
    int connectTimeoutMs;

    // Serializes every libssh call of the session and its channel; never held while polling.
    std::mutex mutex;
    ssh_session session = nullptr;
    ssh_channel channel = nullptr;
    int fd = -1;  // the session's socket
    std::atomic<bool> connected{false};
    // Set by Shutdown, cleared by Close alone: fails Read and Write, cancels a connect under way
    // and every later one.
    std::atomic<bool> shutDown{false};
    // Wakes the reader: data that a writer took in, or Shutdown. Also wakes a connect's handshake
    // for Shutdown.
    int readerWake = -1;
    // Wakes a writer waiting for the window: the reader may have taken in the window adjust it
    // waits for. Also written by Shutdown.
    int writerWake = -1;
    // Guarded by the mutex: a writer waits for writerWake (set and cleared in its locked sections).
    bool writerWaiting = false;
    std::vector<char> buffer = std::vector<char>(ChunkSize);

    // With the mutex held: frees the channel and the session; sends nothing.
    void Release() {
        connected = false;
        if (channel) ssh_channel_free(channel);
        channel = nullptr;
        if (session) {
            // libssh leaves a socket it was handed open (its own error handling may have closed
            // it already; then it reports none).
            const int open = ssh_get_fd(session);
            ssh_disconnect(session);
            ssh_free(session);
            if (open >= 0) close(open);
        }
        session = nullptr;
        fd = -1;
    }

    [[noreturn]] void FailConnect(const std::string& reason) {
        Release();
        throw TConnectError(messages::Fill(messages::ConnectFailed, {where, reason}));
    }

    [[noreturn]] void FailStep(const char* step) {
        if (session && Clock::now() < connectDeadline) {
            FailConnect(messages::Fill(messages::SshStepFailed, {step, ssh_get_error(session)}));
        }
        FailConnect(messages::ConnectTimedOut.Text());
    }

    // Raises TConnectionError for a Read or Write that cannot go on: not connected, or shut down
    // (which leaves the session up for Close to say "quit").
    void RequireOpen() const {
        if (!session || !connected || shutDown)
            throw TConnectionError(messages::Fill(messages::ConnectionBroken, {where, messages::StreamNotConnected}));
    }

    [[noreturn]] void FailConnection(const std::string& reason) {
        connected = false;
        throw TConnectionError(messages::Fill(messages::ConnectionBroken, {where, reason}));
    }

    // Runs a non-blocking libssh step until it stops answering `again`, polling the socket in
    // between, all before the connect deadline; a Shutdown ends it (TConnectError naming the
    // cancellation). The mutex is held: nothing else runs yet, but Shutdown, which takes no lock.
    template <class Step>
    int Drive(Step step, int again) {
        for (;;) {
            // Shutdown sets the flag before it signals readerWake: a poll that the signal ended
            // finds the flag set here.
            if (shutDown) FailConnect(messages::ConnectCancelled.Text());
            const int rc = step();
            if (rc != again) return rc;
            if (fd < 0) fd = ssh_get_fd(session);
            if (fd < 0) FailConnect(messages::ConnectTimedOut.Text());
            pollfd p[2] = {{fd, static_cast<short>(POLLIN | (OutputPending() ? POLLOUT : 0)), 0},
                           {readerWake, POLLIN, 0}};
            if (!PollUntil(p, 2, connectDeadline)) FailConnect(messages::ConnectTimedOut.Text());
            if (p[1].revents & POLLIN) Drain(readerWake);
        }
    }

    // Ends the session, if any: says "quit" while it is up, then frees it. Leaves shutDown alone.
    void End();

    void CheckHostKey();
    // Whether a known-hosts file of the session (the user's or the system-wide one, those whose
    // other lines libssh reads) marks `key` "@revoked" for the host; libssh skips such lines.
    bool Revoked(ssh_key key);
    // Hands queued output to the socket as far as it takes it now; true while some is left. (The
    // session's poll flags are no guide: they keep asking for room after the output has gone.)
    // May take in received packets as well.
    bool OutputPending() { return ssh_blocking_flush(session, 0) == SSH_AGAIN; }
    // Something for Read: channel data (or its end) that a libssh call took in from the socket.
    bool ChannelHasNews() { return ssh_channel_poll(channel, 0) != 0; }

    Clock::time_point connectDeadline;

    // Declared after the lock of a reader's locked section, so that it runs before the unlock: a
    // writer waiting for the window then learns that packets may have been taken in.
    struct TWriterNudge {
        TSession& s;
        ~TWriterNudge() {
            if (s.writerWaiting) Signal(s.writerWake);
        }
    };
};

void TSshStream::TSession::CheckHostKey() {
    ssh_key raw = nullptr;
    if (ssh_get_server_publickey(session, &raw) != SSH_OK) FailStep(messages::SshHostKeyLookup);
    const std::unique_ptr<ssh_key_struct, KeyDeleter> key(raw);
    const std::string fingerprint = Sha256Fingerprint(key.get());
    if (fingerprint.empty()) FailStep(messages::SshHostKeyLookup);
    const std::string type = ssh_key_type_to_char(ssh_key_type(key.get()));
    const auto refuse = [&](const char* text) {
        Release();
        throw THostKeyError(messages::Fill(text, {where, type, fingerprint}));
    };
    if (!check.fingerprint.empty()) {
        if (SameFingerprint(check.fingerprint, fingerprint)) return;
        Release();
        throw THostKeyError(messages::Fill(messages::HostKeyNotPinned, {where, check.fingerprint, type, fingerprint}));
    }
    // Before the other lines are asked: a revoked key is refused even where a line accepts it
    // and is never recorded as new.
    if (Revoked(key.get())) refuse(messages::HostKeyRevoked);
    switch (ssh_session_is_known_server(session)) {
        case SSH_KNOWN_HOSTS_OK:
            return;
        case SSH_KNOWN_HOSTS_CHANGED:
        case SSH_KNOWN_HOSTS_OTHER:  // known with a key of another type
            refuse(messages::HostKeyChanged);
            return;
        case SSH_KNOWN_HOSTS_UNKNOWN:
        case SSH_KNOWN_HOSTS_NOT_FOUND:
            if (!check.trustOnFirstUse) refuse(messages::HostKeyUnknown);
            if (ssh_session_update_known_hosts(session) != SSH_OK) {
                const std::string reason = ssh_get_error(session);
                Release();
                throw TConnectError(messages::Fill(messages::HostKeyNotRecorded, {where, type, fingerprint, reason}));
            }
            return;
        case SSH_KNOWN_HOSTS_ERROR:
            break;
    }
    FailStep(messages::SshHostKeyLookup);
}

bool TSshStream::TSession::Revoked(ssh_key key) {
    // The host name and the files as libssh holds them once the connect applied its options.
    const auto option = [&](ssh_options_e which) {
        char* value = nullptr;
        if (ssh_options_get(session, which, &value) != SSH_OK || !value) FailStep(messages::SshHostKeyLookup);
        std::string text = value;
        ssh_string_free_char(value);
        return text;
    };
    const std::string name = option(SSH_OPTIONS_HOST);
    const std::string hostPort = port == 22 ? name : "[" + name + "]:" + std::to_string(port);
    for (const ssh_options_e file : {SSH_OPTIONS_KNOWNHOSTS, SSH_OPTIONS_GLOBAL_KNOWNHOSTS})
        if (RevokedIn(option(file).c_str(), hostPort, key)) return true;
    return false;
}

TSshStream::TSshStream(const std::string& host, std::uint16_t port, const std::string& user,
                       const std::string& password, const TSshHostKeyCheck& check, int connectTimeoutMs)
    : session_(std::make_unique<TSession>()) {
    TSession& s = *session_;
    s.host = host;
    if (!s.host.empty() && s.host.front() == '[') {
        s.host.erase(0, 1);
        if (!s.host.empty() && s.host.back() == ']') s.host.pop_back();
    }
    s.port = port;
    s.where = host + ":" + std::to_string(port);
    s.user = user;
    s.password = password;
    s.check = check;
    s.connectTimeoutMs = connectTimeoutMs;
    s.readerWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    s.writerWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.readerWake < 0 || s.writerWake < 0) {
        const std::string reason = std::strerror(errno);
        if (s.readerWake >= 0) close(s.readerWake);
        if (s.writerWake >= 0) close(s.writerWake);
        throw TConnectError(messages::Fill(messages::ConnectFailed, {s.where, reason}));
    }
}

TSshStream::~TSshStream() {
    Close();
    close(session_->readerWake);
    close(session_->writerWake);
}

void TSshStream::Connect() {
    TSession& s = *session_;
    s.End();  // an old session goes; a Shutdown since the last Close still holds
    const std::lock_guard lock(s.mutex);
    s.connectDeadline = DeadlineIn(s.connectTimeoutMs);
    // Drained before the flag is read: a Shutdown that the check misses signals after the drain,
    // and the handshake's poll sees it.
    Drain(s.readerWake);
    Drain(s.writerWake);
    if (s.shutDown) s.FailConnect(messages::ConnectCancelled.Text());

    addrinfo hints{};
    hints.ai_family = s.host.find(':') != std::string::npos ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(s.port);
    if (const int rc = getaddrinfo(s.host.c_str(), service.c_str(), &hints, &found); rc != 0)
        s.FailConnect(rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc));
    int socket;
    try {
        socket = ConnectToFirst(found, s.connectDeadline, s.where, &s.shutDown);
    } catch (...) {
        freeaddrinfo(found);
        throw;
    }
    freeaddrinfo(found);
    // libssh writes only when poll reported room; a blocking socket could still stall it.
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) {
        const std::string reason = std::strerror(errno);
        close(socket);
        s.FailConnect(reason);
    }

    s.session = ssh_new();
    if (!s.session) {
        close(socket);
        s.FailConnect(messages::Fill(messages::SshStepFailed, {messages::SshKeyExchange, "ssh_new"}));
    }
    const bool processConfig = false;
    const int verbosity = SSH_LOG_NOLOG;
    const unsigned int port = s.port;
    // The session's own time-out backs up the deadline checked here between the steps.
    const long timeoutSeconds = s.connectTimeoutMs < 0 ? 24L * 3600 : s.connectTimeoutMs / 1000 + 1;
    bool optionsSet = ssh_options_set(s.session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig) == SSH_OK &&
                      ssh_options_set(s.session, SSH_OPTIONS_LOG_VERBOSITY, &verbosity) == SSH_OK &&
                      ssh_options_set(s.session, SSH_OPTIONS_HOST, s.host.c_str()) == SSH_OK &&
                      ssh_options_set(s.session, SSH_OPTIONS_PORT, &port) == SSH_OK &&
                      ssh_options_set(s.session, SSH_OPTIONS_USER, s.user.c_str()) == SSH_OK &&
                      ssh_options_set(s.session, SSH_OPTIONS_TIMEOUT, &timeoutSeconds) == SSH_OK;
    if (optionsSet && !s.check.knownHostsFile.empty())
        optionsSet = ssh_options_set(s.session, SSH_OPTIONS_KNOWNHOSTS, s.check.knownHostsFile.c_str()) == SSH_OK;
    if (!optionsSet || ssh_options_set(s.session, SSH_OPTIONS_FD, &socket) != SSH_OK) {
        close(socket);
        s.FailStep(messages::SshKeyExchange);
    }
    // From here on Release closes the socket.
    s.fd = socket;
    ssh_set_blocking(s.session, 0);

    if (s.Drive([&] { return ssh_connect(s.session); }, SSH_AGAIN) != SSH_OK) s.FailStep(messages::SshKeyExchange);
    s.CheckHostKey();  // before the password leaves

    const int auth =
        s.Drive([&] { return ssh_userauth_password(s.session, nullptr, s.password.c_str()); }, SSH_AUTH_AGAIN);
    if (auth == SSH_AUTH_DENIED || auth == SSH_AUTH_PARTIAL) {
        s.Release();
        throw TConnectError(messages::Fill(messages::SshPasswordRefused, {s.where, s.user}));
    }
    if (auth != SSH_AUTH_SUCCESS) s.FailStep(messages::SshKeyExchange);

    s.channel = ssh_channel_new(s.session);
    if (!s.channel || s.Drive([&] { return ssh_channel_open_session(s.channel); }, SSH_AGAIN) != SSH_OK)
        s.FailStep(messages::SshChannel);
    // No terminal: with one the server edits lines and cuts them at 4096 characters.
    if (s.Drive([&] { return ssh_channel_request_shell(s.channel); }, SSH_AGAIN) != SSH_OK)
        s.FailStep(messages::SshShell);
    if (s.shutDown) s.FailConnect(messages::ConnectCancelled.Text());
    if (Clock::now() >= s.connectDeadline) s.FailConnect(messages::ConnectTimedOut.Text());
    s.connected = true;
}

bool TSshStream::Connected() const { return session_->connected; }

std::string_view TSshStream::Read(int timeoutMs) {
    TSession& s = *session_;
    const Clock::time_point deadline = DeadlineIn(timeoutMs);
    for (;;) {
        short events = POLLIN;
        int fd;
        {
            const std::lock_guard lock(s.mutex);
            // Every libssh call below may take in a window adjust that a waiting writer needs.
            const TSession::TWriterNudge nudge{s};
            s.RequireOpen();
            const int got = ssh_channel_read_nonblocking(s.channel, s.buffer.data(),
                                                         static_cast<std::uint32_t>(s.buffer.size()), 0);
            if (got > 0) return {s.buffer.data(), static_cast<std::size_t>(got)};
            if (got == SSH_ERROR) s.FailConnection(ssh_get_error(s.session));
            if (got < 0 || ssh_channel_is_eof(s.channel) || ssh_channel_is_closed(s.channel))
                s.FailConnection(messages::ClosedByServer.Text());
            if (s.OutputPending()) events |= POLLOUT;  // a window adjust, say
            if (s.ChannelHasNews()) continue;          // taken in by the flush
            fd = s.fd;
        }
        if (MillisecondsLeft(deadline) == 0) return {};
        pollfd p[2] = {{fd, events, 0}, {s.readerWake, POLLIN, 0}};
        if (!PollUntil(p, 2, deadline)) return {};
        if (p[1].revents & POLLIN) Drain(s.readerWake);
    }
}

void TSshStream::Write(std::string_view bytes) {
    TSession& s = *session_;
    Clock::time_point stallDeadline = DeadlineIn(WriteStallLimitMs);
    for (;;) {
        short events = POLLIN;
        int fd;
        {
            const std::lock_guard lock(s.mutex);
            s.writerWaiting = false;
            s.RequireOpen();
            bool progressed = false;
            if (!bytes.empty()) {
                const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), ChunkSize));
                const int sent = ssh_channel_write(s.channel, bytes.data(), piece);
                if (sent == SSH_ERROR) s.FailConnection(ssh_get_error(s.session));
                if (sent > 0) {
                    bytes.remove_prefix(static_cast<std::size_t>(sent));
                    stallDeadline = DeadlineIn(WriteStallLimitMs);
                    progressed = true;
                }
            }
            const std::uint32_t window = ssh_channel_window_size(s.channel);
            const bool pending = s.OutputPending();
            // Writing also takes in what arrived (a window adjust, a reply): the reader must know.
            if (s.ChannelHasNews()) Signal(s.readerWake);
            if (bytes.empty()) {
                // What libssh still holds goes out with the reader's next flush, which this wakes.
                if (pending) Signal(s.readerWake);
                return;
            }
            if (progressed) continue;  // the window has room for more
            // The flush or the look at the channel took in a window adjust: no one else will
            // signal it, and the socket may stay quiet.
            if (ssh_channel_window_size(s.channel) > window) continue;
            // Waits for room in the socket (pending) or for a window adjust.
            if (pending) events |= POLLOUT;
            fd = s.fd;
            // Set before the mutex is given up, so the wake-up cannot be lost: the window adjust
            // arrives by a libssh call of the reader's or by the socket. The reader's call runs
            // under the mutex after this section; leaving that section it sees writerWaiting and
            // signals writerWake (TWriterNudge). The eventfd stays readable until drained, so a
            // signal given between this unlock and the poll below still ends the poll. An adjust
            // not yet taken in makes the socket readable, which the poll watches as well.
            s.writerWaiting = true;
        }
        pollfd p[2] = {{fd, events, 0}, {s.writerWake, POLLIN, 0}};
        const bool ready = PollUntil(p, 2, stallDeadline);
        if (p[1].revents & POLLIN) Drain(s.writerWake);
        if (!ready) {
            const std::lock_guard lock(s.mutex);
            s.writerWaiting = false;
            s.FailConnection(
                messages::Fill(messages::SshStepFailed, {messages::SshTransfer, std::strerror(ETIMEDOUT)}));
        }
    }
}

void TSshStream::Shutdown() {
    TSession& s = *session_;
    s.shutDown = true;
    Signal(s.readerWake);
    Signal(s.writerWake);
}

std::string TSshStream::PeerHost() const { return session_->host; }

void TSshStream::Close() {
    TSession& s = *session_;
    s.End();
    // Drained before the flag is cleared: a Shutdown that comes after still has its signal.
    Drain(s.readerWake);
    Drain(s.writerWake);
    s.shutDown = false;
}

void TSshStream::TSession::End() {
    TSession& s = *this;
    std::unique_lock lock(s.mutex);
    if (!s.session) return;
    if (s.channel && s.connected && ssh_channel_is_open(s.channel) && !ssh_channel_is_eof(s.channel) &&
        ssh_channel_write(s.channel, QuitLine.data(), QuitLine.size()) == static_cast<int>(QuitLine.size())) {
        // The server answers "quit" and ends the session; until it has answered, closing the
        // channel could overtake the line. A server that stays silent is left after the limit.
        const Clock::time_point deadline = DeadlineIn(QuitReplyLimitMs);
        for (;;) {
            const int got = ssh_channel_read_nonblocking(s.channel, s.buffer.data(),
                                                         static_cast<std::uint32_t>(s.buffer.size()), 0);
            if (Clock::now() >= deadline) break;
            // Its answer to "quit" means the line was read; what else arrives is dropped.
            if (got > 0 && std::string_view(s.buffer.data(), static_cast<std::size_t>(got)).find("error id=") !=
                               std::string_view::npos)
                break;
            if (got > 0) continue;
            if (got < 0 || ssh_channel_is_eof(s.channel) || ssh_channel_is_closed(s.channel)) break;
            const bool pending = s.OutputPending();
            if (s.ChannelHasNews()) continue;
            pollfd p{s.fd, static_cast<short>(POLLIN | (pending ? POLLOUT : 0)), 0};
            lock.unlock();
            const bool ready = PollUntil(&p, 1, deadline);
            lock.lock();
            if (!ready || !s.session) break;
        }
    }
    if (!s.session) return;
    if (s.channel && ssh_channel_is_open(s.channel)) {
        ssh_channel_send_eof(s.channel);
        ssh_channel_close(s.channel);
    }
    s.Release();
}

}  // namespace quorin
