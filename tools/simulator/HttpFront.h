#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "QueryText.h"
#include "Socket.h"

namespace quorin::sim {

class VirtualServer;

/// How an HttpFront serves.
struct HttpFrontOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;  ///< 0: the OS chooses
    /// HTTPS instead of HTTP; without certificateFile and keyFile a self-signed certificate for
    /// "localhost" and 127.0.0.1 is made at start.
    bool https = false;
    std::string certificateFile;  ///< PEM
    std::string keyFile;          ///< PEM, the certificate's private key
    /// TS6: a path without a sid runs at the instance, and requests without a key are served as
    /// a guest (`version` and `whoami` only). TS3: a path without a sid runs on the first virtual
    /// server, and every request needs a key.
    Dialect dialect = Dialect::kTs3;
    /// The query login each key's internal query client logs in with, unseen by the client.
    std::string loginName = "serveradmin";
    std::string loginPassword;
    /// The longest wait for the engine's reply to one request.
    std::chrono::milliseconds replyTimeout = std::chrono::seconds(10);
};

/// The query as WebQuery (HTTP or HTTPS with an API key, JSON answers), as TS3 3.12+ and TS6
/// serve it, in front of a VirtualServer: each request becomes one command line for the server,
/// its reply one JSON answer. Each key has one internal query client, a connection adopted by the
/// server (no TCP port), kept across requests: a nickname set with `clientupdate` lasts, and the
/// server's flood limit counts its commands. Every answer closes its connection.
///
/// Paths: `/<command>`, `/<sid>/<command>`, `/byport/<port>/<command>`; GET with the parameters
/// in the query string, POST with a JSON body; the key in `x-api-key` or `?api-key=`.
/// Status codes: 401 for 5120 (the key's scope, or a command WebQuery does not carry), 5122
/// (invalid key), 5124 (no key); 400 for an unknown command (1538); 200 for every other answer.
///
/// Threads: the HTTP server's own; requests with the same key wait for each other.
class HttpFront {
public:
    /// Starts serving (returns once the port listens).
    /// @param server the server the requests go to; it must outlive the front
    /// @throws std::runtime_error when the port cannot be had or a certificate cannot be used
    HttpFront(VirtualServer& server, HttpFrontOptions options);
    /// Stops serving and joins the server's threads; the internal query clients are closed.
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    /// @return the port it listens on
    std::uint16_t Port() const { return port_; }
    /// @return HTTPS: "SHA256:" and the unpadded base64 of the SHA-256 of the certificate's DER
    /// (as OpenSSH writes key fingerprints); HTTP: empty
    std::string Fingerprint() const { return fingerprint_; }
    /// @return HTTPS: the certificate in use, PEM (a client may trust it as its CA file)
    std::string CertificatePem() const { return certificatePem_; }
    /// @return requests answered so far
    int Requests() const { return requests_.load(); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::string fingerprint_;
    std::string certificatePem_;
    std::atomic<int> requests_{0};
};

}  // namespace quorin::sim
