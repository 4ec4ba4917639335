#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ByteStream.h"

namespace quorin {

/// How a TWebQueryStream reaches the server's WebQuery (HTTP on port 10080, HTTPS on 10443).
struct TWebQueryOptions {
    /// The API key, sent in the header "x-api-key" of every request (never in the body); empty:
    /// no key (a TeamSpeak 6 server answers `version` and `whoami` to a guest).
    std::string apiKey;
    /// HTTPS with the certificate verified, host name included (see caFile and pinnedSha256).
    bool https = false;
    /// HTTPS: trust this CA or self-signed certificate (a PEM file) instead of the system's CAs.
    /// The host name is still checked against the certificate.
    std::string caFile;
    /// HTTPS: accept exactly this certificate, whoever signed it and whatever names it holds:
    /// "SHA256:" and the SHA-256 digest of its DER form, in unpadded base64 (as the connect error
    /// prints it) or in hex (colons between the bytes allowed, as `openssl x509 -fingerprint
    /// -sha256` prints it).
    std::string pinnedSha256;
    /// Plain HTTP to an address other than loopback sends the API key in clear, so it is refused
    /// unless this is set; HTTP to 127.0.0.0/8 and ::1 needs no leave.
    bool allowPlainHttp = false;
    /// The time for the TCP connect and the TLS handshake of each request.
    std::int32_t connectTimeoutMs = 10000;
    /// The time for each request as a whole, from the connect to the last byte of its answer.
    std::int32_t requestTimeoutMs = 10000;
};

/// The query over a TeamSpeak server's WebQuery (TS3 3.12 and later, TeamSpeak 6): each command
/// line written becomes one HTTP request, "POST /<sid>/<command>" (or "/<command>", or
/// "/byport/<port>/<command>") with the parameters as a JSON object, and each JSON answer becomes
/// the reply lines the server would have sent over TCP, its values escaped and its status as the
/// error line. So every method of both clients, the flood control and the records work over it.
///
/// Each request goes on a connection of its own with "Connection: close"; redirects are never
/// followed, and no proxy (from http_proxy and the like) is used. "use sid=N" and "use port=N"
/// are answered here and choose the path of later requests; "quit" closes the stream. The stream
/// refuses "login", "logout", "help", the file transfer commands (ft*) and the notification
/// commands before anything is sent (see Refusal): WebQuery carries none of them, nor
/// notifications. Connect asks the server's `version` once, so that the greeting it makes up
/// tells Dialect() "ts3" or "ts6".
///
/// Threads: Write runs the request and returns when its answer is in; Read, on another thread,
/// takes the reply. A request that got no answer (the server closed, the time ran out) breaks the
/// stream: Read raises TConnectionError and the line is never sent again.
class TWebQueryStream final : public TByteStream {
public:
    /// @param host a name or an address; an IPv6 address may be written with or without brackets.
    /// @param port the WebQuery port (10080 for HTTP, 10443 for HTTPS on a default server).
    /// @param options the key, HTTPS and its certificate check, the time limits.
    TWebQueryStream(const std::string& host, std::uint16_t port, const TWebQueryOptions& options);
    ~TWebQueryStream() override;
    TWebQueryStream(const TWebQueryStream&) = delete;
    TWebQueryStream& operator=(const TWebQueryStream&) = delete;

    /// Checks that the server answers (its `version`, on the first connect only) and makes up the
    /// greeting. Later requests go to the instance again until a "use".
    /// @throws TConnectError when plain HTTP to a host beyond loopback was not allowed, the server
    /// cannot be reached, or its certificate cannot be verified (naming the host and the
    /// certificate's fingerprint, "SHA256:" and unpadded base64 of its DER form).
    void Connect() override;
    bool Connected() const override;
    /// The reply lines of the requests written so far, as a server would have sent them.
    /// @throws TConnectionError once a request got no usable answer, or the stream was shut down.
    std::string_view Read(int timeoutMs) override;
    /// Runs one request for each complete line of `bytes` (a part line waits for its end).
    /// @throws TConnectionError when the stream is not connected or was shut down.
    void Write(std::string_view bytes) override;
    /// Also ends a request under way.
    void Shutdown() override;
    void Close() override;
    /// Why WebQuery cannot carry the command `word`, or "" when it can.
    std::string Refusal(std::string_view word) const override;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace quorin
