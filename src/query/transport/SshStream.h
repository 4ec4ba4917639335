#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ByteStream.h"

namespace quorin {

// How the server's SSH host key is checked, before the password is sent.
struct TSshHostKeyCheck {
    // The key's SHA-256 fingerprint as OpenSSH prints it ("SHA256:" and the unpadded base64
    // digest). When set, this key alone is accepted and no known-hosts file is read.
    std::string fingerprint;
    // An OpenSSH known-hosts file; empty: the user's ~/.ssh/known_hosts (found in the password
    // database, as OpenSSH finds it). A port other than 22 is written "[host]:port" in it. The
    // system-wide /etc/ssh/ssh_known_hosts is read too. A key that a line marked "@revoked" lists
    // for the host (by name, pattern or hashed name) is refused whatever the other lines say.
    // Lines marked "@cert-authority" are not used: a key that only they vouch for is unknown.
    std::string knownHostsFile;
    // Accept a key the file does not know yet and record it there. A changed or revoked key is
    // refused all the same.
    bool trustOnFirstUse = false;
};

// The query over SSH (TS3 3.3 and later on port 10022; the only query of a TeamSpeak 6 server).
// The SSH user and password are the query login: no "login" command follows. One session
// channel runs a shell without a terminal, so lines of any length pass as over TCP. A refused
// host key raises THostKeyError, a refused password TConnectError; ~/.ssh/config is never read.
// Read and Write may run on two threads at once (the threaded client's reader and caller); every
// libssh call of the session is serialized, and no lock is held while waiting for the socket.
class TSshStream final : public TByteStream {
public:
    TSshStream(const std::string& host, std::uint16_t port, const std::string& user, const std::string& password,
               const TSshHostKeyCheck& check, int connectTimeoutMs = 10000);
    ~TSshStream() override;
    TSshStream(const TSshStream&) = delete;
    TSshStream& operator=(const TSshStream&) = delete;

    // TCP connect, key exchange, host key check, password, channel and shell, all within the one
    // connect time-out (a negative one: without limit).
    void Connect() override;
    bool Connected() const override;
    std::string_view Read(int timeoutMs) override;
    void Write(std::string_view bytes) override;
    // Also cancels a connect in progress, in whichever step it waits, and any later one until
    // Close.
    void Shutdown() override;
    // Sends "quit" while the session is up (a TeamSpeak 6 server reports the client as gone only
    // then), then closes the channel and the session. Connect does the same with a session still
    // up, but leaves a Shutdown in force.
    void Close() override;
    /// @return the SSH server's host, an IPv6 address without its brackets
    std::string PeerHost() const override;

private:
    struct TSession;
    std::unique_ptr<TSession> session_;
};

}  // namespace quorin
