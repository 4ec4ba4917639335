#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ByteStream.h"

namespace quorin {

/// How the server's SSH host key is checked, before the password is sent. With every field left
/// as it is, the key must already be in the user's known-hosts file. Example, pinning the key that
/// `ssh-keyscan -p 10022 host | ssh-keygen -lf -` shows:
/// @code
///   quorin::TSshHostKeyCheck check{.fingerprint = "SHA256:q0x...J5s"};
/// @endcode
struct TSshHostKeyCheck {
    /// The key's SHA-256 fingerprint as OpenSSH prints it ("SHA256:" and the unpadded base64
    /// digest). When set, this key alone is accepted and no known-hosts file is read.
    std::string fingerprint;
    /// An OpenSSH known-hosts file; empty: the user's ~/.ssh/known_hosts (found in the password
    /// database, as OpenSSH finds it). A port other than 22 is written "[host]:port" in it. The
    /// system-wide /etc/ssh/ssh_known_hosts is read too. A key that a line marked "@revoked" lists
    /// for the host (by name, pattern or hashed name) is refused whatever the other lines say.
    /// Lines marked "@cert-authority" are not used: a key that only they vouch for is unknown.
    std::string knownHostsFile;
    /// Accept a key the file does not know yet and record it there. A changed or revoked key is
    /// refused all the same. Only for a first connection over a network that can be trusted.
    bool trustOnFirstUse = false;
};

/// The query over SSH (TS3 3.3 and later on port 10022; the only query of a TeamSpeak 6 server).
/// The SSH user and password are the query login: no "login" command follows. One session
/// channel runs a shell without a terminal, so lines of any length pass as over TCP. A refused
/// host key raises THostKeyError, a refused password TConnectError; ~/.ssh/config is never read.
/// Read and Write may run on two threads at once (the threaded client's reader and caller); every
/// libssh call of the session is serialized, and no lock is held while waiting for the socket.
/// On TeamSpeak 6 this is the only way in:
/// @code
///   auto ssh = std::make_unique<quorin::TSshStream>("127.0.0.1", 10022, "serveradmin", password,
///                                                   quorin::TSshHostKeyCheck{.fingerprint = pinned});
///   quorin::TThreadedQuorinTS3 client(std::move(ssh), false);
///   client.Use(1);  // no Login: the SSH login was the query login
/// @endcode
class TSshStream final : public TByteStream {
public:
    /// Keeps where and how to connect; does not connect yet (Connect does).
    /// @param host a host name, an IPv4 address, or an IPv6 address in brackets ("[::1]").
    /// @param port the SSH query port (10022 on TS3 and TS6).
    /// @param user the query login name (e.g. "serveradmin").
    /// @param password its password; sent only after the host key passed `check`.
    /// @param check how the server's host key is checked.
    /// @param connectTimeoutMs the limit of each whole Connect, in ms; negative: none.
    TSshStream(const std::string& host, std::uint16_t port, const std::string& user, const std::string& password,
               const TSshHostKeyCheck& check, int connectTimeoutMs = 10000);
    /// Closes as Close does.
    ~TSshStream() override;
    TSshStream(const TSshStream&) = delete;
    TSshStream& operator=(const TSshStream&) = delete;

    /// TCP connect, key exchange, host key check, password, channel and shell, all within the one
    /// connect time-out (a negative one: without limit).
    /// @throws THostKeyError when the host key is refused (the password has not been sent).
    /// @throws TConnectError when a step fails, the password is refused, the time-out passes or
    ///         the connect is cancelled; the message names the step and libssh's reason.
    void Connect() override;
    /// @copydoc TByteStream::Connected
    bool Connected() const override;
    /// @copydoc TByteStream::Read
    std::string_view Read(int timeoutMs) override;
    /// @copydoc TByteStream::Write
    void Write(std::string_view bytes) override;
    /// Wakes a blocked Read or Write, which then raise TConnectionError. Also cancels a connect in
    /// progress, in whichever step it waits, and any later one until Close.
    void Shutdown() override;
    /// Sends "quit" while the session is up (a TeamSpeak 6 server reports the client as gone only
    /// then), then closes the channel and the session. Connect does the same with a session still
    /// up, but leaves a Shutdown in force.
    void Close() override;
    /// @return the SSH server's host, an IPv6 address without its brackets
    std::string PeerHost() const override;

private:
    struct TSession;
    std::unique_ptr<TSession> session_;
};

}  // namespace quorin
