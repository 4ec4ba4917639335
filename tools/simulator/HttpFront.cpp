/*
 * Takes HTTP or HTTPS requests, runs each accepted one as a query command line over a socket pair
 * whose other end the VirtualServer has adopted, and answers with JSON. Handle is the main path:
 * ParsePath finds the command and the server, the key and its scope are checked, the parameters
 * become a line, and Run sends it on the key's KeySession. A session outlives the request, so Run
 * first brings its selected server in line with the path. sessionsMutex guards the session map,
 * while each session's own mutex makes requests with one key take turns. The constructor binds the
 * port before it starts the listening thread.
 */
#include "HttpFront.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <vector>

#include "VirtualServer.h"
#include "WebQueryJson.h"

namespace quorin::sim {

namespace {

using Clock = std::chrono::steady_clock;

// What WebQuery does not carry: the session, file transfer and event commands.
bool NotCarried(const std::string& command) {
    // Lower case is enough here, because ParsePath has already folded the command before Handle
    // asks.
    static const std::array<std::string_view, 7> kRefused = {
        "help", "login", "logout", "quit", "servernotifyregister", "servernotifyunregister", "use"};
    // The prefix test covers the file transfer commands without listing them: "ftinitupload" is
    // refused although it is not in the array.
    return command.starts_with("ft") || std::find(kRefused.begin(), kRefused.end(), command) != kRefused.end();
}

// The scope a command needs: "manage" for the keys, the instance and whole virtual servers,
// "read" for what only shows (lists, infos, finds, lookups), "write" for every other command.
int NeededScope(const std::string& command) {
    static const std::array<std::string_view, 15> kManage = {
        "apikeyadd",    "apikeydel",     "apikeylist",    "instanceedit",         "servercreate",
        "serverdelete", "serverstart",   "serverstop",    "serverprocessstop",    "serversnapshotcreate",
        "bindinglist",  "queryloginadd", "querylogindel", "serversnapshotdeploy", "clientsetserverquerylogin"};
    // These names are listed because the patterns further down would miss most of them: without
    // its entry "logview" would fall through to the write scope.
    static const std::array<std::string_view, 8> kRead = {"version",      "whoami",
                                                          "hostinfo",     "customsearch",
                                                          "permoverview", "serveridgetbyport",
                                                          "logview",      "servergroupsbyclientid"};
    // The manage list has to be tested before the patterns: "apikeylist" and "bindinglist" end in
    // "list" and would otherwise be open to a read key.
    if (std::find(kManage.begin(), kManage.end(), command) != kManage.end()) return 2;
    if (std::find(kRead.begin(), kRead.end(), command) != kRead.end()) return 0;
    // A new command whose name fits one of these patterns counts as read unless it is added to
    // kManage, so check the name when the engine gains one.
    if (command.ends_with("list") || command.ends_with("info") || command.ends_with("find") ||
        command.find("get") != std::string::npos)
        return 0;
    // Unknown names land here too: with a read key a misspelled command is refused for its scope
    // (0 < 1) and does not reach the engine.
    return 1;
}

// Uses the same numbers as NeededScope, so that Handle can compare the two with "<". "read" and
// any text that is not known rank 0, the least.
int ScopeRank(const std::string& scope) { return scope == "manage" ? 2 : scope == "write" ? 1 : 0; }

// The word goes into the query line as it stands, so a space, a pipe or a line break must not get
// through. An empty word is refused as well.
bool IsCommandWord(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// At most nine digits keep std::stoi in range: 999999999 is below the int limit of 2147483647. A
// sign is refused too, so a path can't produce the -1 that KeySession uses as a mark.
std::optional<int> PathNumber(std::string_view text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(std::string(text));
}

// Where a request runs: the instance path, a sid or a port.
struct Target {
    enum class Kind { kInstance, kSid, kPort } kind = Kind::kInstance;
    // The sid for kSid and the port for kPort; it stays 0 for kInstance.
    int number = 0;
    std::string command;
};

// Splits the path at its slashes and lets the number of parts choose the kind: "/version" has one,
// "/3/clientlist" gives sid 3, "/byport/9987/clientlist" gives port 9987. "/byport/clientlist" is
// refused, since with two parts the first must be a number.
std::optional<Target> ParsePath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 1;
    if (path.empty() || path.front() != '/') return std::nullopt;
    // With "<=" a trailing slash still yields an empty last part. "/version/" becomes "version"
    // and "", and is refused because "version" is no sid; "/" becomes one empty part, which
    // IsCommandWord refuses.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    Target target;
    if (parts.size() == 1) {
        target.command = parts[0];
    } else if (parts.size() == 2 && PathNumber(parts[0])) {
        target.kind = Target::Kind::kSid;
        target.number = *PathNumber(parts[0]);
        target.command = parts[1];
    } else if (parts.size() == 3 && parts[0] == "byport" && PathNumber(parts[1])) {
        target.kind = Target::Kind::kPort;
        target.number = *PathNumber(parts[1]);
        target.command = parts[2];
    } else {
        return std::nullopt;
    }
    if (!IsCommandWord(target.command)) return std::nullopt;
    // The command lists and Handle compare in lower case, so "/ClientList" must become
    // "clientlist" before the target is handed on.
    std::transform(target.command.begin(), target.command.end(), target.command.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return target;
}

// The OpenSSL objects of the certificate, freed with their owner.
struct Certificate {
    // Both holders start empty with their free function already set, so a later reset only has to
    // supply the object, and an exception halfway frees what was made.
    std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
};

// Takes the value in OpenSSL's configuration syntax, such as "critical,CA:TRUE". The certificate
// is passed as issuer and subject at once, which fits a self-signed one. Call it before X509_sign,
// because the signature covers the extensions.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("cannot make the certificate's extension");
    X509_add_ext(cert, extension, -1);
    // X509_add_ext put a copy into the certificate, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// Self-signed, P-256, ten years, for "localhost" and 127.0.0.1 (name and address).
Certificate GenerateCertificate() {
    Certificate made;
    made.key.reset(EVP_EC_gen("P-256"));
    made.cert.reset(X509_new());
    if (!made.key || !made.cert) throw std::runtime_error("cannot make a certificate");
    X509* cert = made.cert.get();
    // The field counts from zero: 2 means X.509 version 3, the version that may carry extensions.
    X509_set_version(cert, 2);
    std::uint32_t serial = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
    // The shift clears the top bit, which keeps the serial positive even in a 32-bit long, and "|
    // 1" keeps it from being zero: 0 becomes 1, 0xFFFFFFFF becomes 0x7FFFFFFF.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>((serial >> 1) | 1));
    // Valid from an hour ago, so that a client whose clock runs a little behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3650L * 86400);
    X509_set_pubkey(cert, made.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // Copies the subject, so it has to come after the CN was added; equal issuer and subject are
    // what make the certificate self-issued.
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // Signing comes last because a later change to a field would no longer match the signature.
    if (X509_sign(cert, made.key.get(), EVP_sha256()) == 0) throw std::runtime_error("cannot sign the certificate");
    return made;
}

// A file that can't be opened leaves its BIO null and the read is skipped, so a missing file and a
// file without PEM end in the same exception. One certificate is read from the file; further ones
// in it are not loaded.
Certificate LoadCertificate(const std::string& certificateFile, const std::string& keyFile) {
    Certificate loaded;
    std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new_file(certificateFile.c_str(), "r"), BIO_free);
    if (certBio) loaded.cert.reset(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    if (!loaded.cert) throw std::runtime_error("cannot read a PEM certificate from " + certificateFile);
    std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new_file(keyFile.c_str(), "r"), BIO_free);
    if (keyBio) loaded.key.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!loaded.key) throw std::runtime_error("cannot read a PEM private key from " + keyFile);
    // Testing the pair here gives an error that names both files, where the TLS set-up could only
    // report that the server is not valid.
    if (X509_check_private_key(loaded.cert.get(), loaded.key.get()) != 1)
        throw std::runtime_error(keyFile + " is not the private key of " + certificateFile);
    return loaded;
}

std::string CertificateFingerprint(X509* cert) {
    unsigned char* der = nullptr;
    // With a null pointer passed in, i2d_X509 allocates the buffer itself, hence the OPENSSL_free
    // once the digest is taken.
    int length = i2d_X509(cert, &der);
    if (length <= 0) throw std::runtime_error("cannot encode the certificate");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(der, static_cast<std::size_t>(length), digest, &digestLength, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    // EVP_EncodeBlock writes whole groups of four and a terminating zero. For the 32 digest bytes
    // that is 4 * 11 + 1 = 45; 44 are kept by the resize, and dropping the one "=" leaves 43.
    std::string base64(4 * ((digestLength + 2) / 3) + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, static_cast<int>(digestLength));
    base64.resize(static_cast<std::size_t>(written));
    while (!base64.empty() && base64.back() == '=') base64.pop_back();
    return "SHA256:" + base64;
}

std::string CertificatePemText(X509* cert) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), cert);
    char* data = nullptr;
    long length = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the memory BIO and go with it, so they are copied out by length before
    // it is freed.
    return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace

// The state shared by the HTTP server's threads and the steps of a request. Send, ReadUntil,
// Exchange and Open take no lock themselves: they work on a session whose mutex Run holds.
struct HttpFront::Impl {
    // One key's internal query client: a connection the VirtualServer adopted.
    struct KeySession {
        std::mutex mutex;  // one request at a time
        UniqueFd fd;
        std::string input;  // read and not yet taken
        // With -1 the sid behind the port is not known here, so a following request by sid sends
        // `use` again, even if it means the same server.
        int sid = 0;        // selected server, 0: none, -1: chosen by port
        int port = 0;       // the port of the last `use port=`
    };

    Impl(HttpFront& front, VirtualServer& server, HttpFrontOptions options)
        : front(front), server(server), options(std::move(options)) {}

    HttpFront& front;
    VirtualServer& server;
    HttpFrontOptions options;
    // Set once in the constructor from the first server of the snapshot; it stays 1 when there is
    // none, and does not follow servers created or deleted later.
    int firstSid = 1;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::mutex sessionsMutex;
    // Shared pointers, because Handle may erase an entry while another thread is still running a
    // command on it. The empty name can't clash with a real key, as Handle treats an empty key as
    // no key.
    std::map<std::string, std::shared_ptr<KeySession>> sessions;  // by key ("" the TS6 guest)

    // The lock covers just the lookup, so a slow command on one key doesn't hold up the others. A
    // new session has no connection yet; Run opens it.
    std::shared_ptr<KeySession> SessionOf(const std::string& key) {
        std::lock_guard lock(sessionsMutex);
        auto& session = sessions[key];
        if (!session) session = std::make_shared<KeySession>();
        return session;
    }

    bool Send(KeySession& session, const std::string& line) {
        std::string bytes = line + "\n";
        std::size_t sent = 0;
        // One deadline for the whole line, however many partial writes it takes on the
        // non-blocking socket.
        const auto deadline = Clock::now() + options.replyTimeout;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a connection the server has closed into an error;
            // otherwise SIGPIPE would end the process.
            ssize_t n = ::send(session.fd.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(session, POLLOUT, deadline)) continue;
            return false;
        }
        return true;
    }

    bool WaitFor(KeySession& session, short events, Clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A negative time would make poll wait without limit, so a deadline that has passed, or is
        // less than a millisecond away, ends here.
        if (left <= 0) return false;
        ::pollfd fd{session.fd.Get(), events, 0};
        // Also true when the other end hung up, which poll reports unasked; the caller's next send
        // or read then finds out.
        return ::poll(&fd, 1, static_cast<int>(left)) > 0;
    }

    // Reads until `complete` finds the end of what is awaited in session.input (its length
    // taken); nullopt when the connection closed or the time ran out.
    template <typename Complete>
    std::optional<std::string> ReadUntil(KeySession& session, Complete complete) {
        const auto deadline = Clock::now() + options.replyTimeout;
        std::size_t searched = 0;
        for (;;) {
            // Asked before the first wait, since the awaited text may already be in the buffer. A
            // result of 0 means "not complete yet"; bytes after the end stay for the next call.
            if (std::size_t end = complete(session.input, searched)) {
                std::string taken = session.input.substr(0, end);
                session.input.erase(0, end);
                return taken;
            }
            searched = session.input.size();
            if (!WaitFor(session, POLLIN, deadline)) return std::nullopt;
            if (ReadSome(session.fd.Get(), session.input) == ReadResult::kClosed) return std::nullopt;
        }
    }

    // The reply to one command: everything up to and including its error line.
    std::optional<std::string> Exchange(KeySession& session, const std::string& line) {
        if (!Send(session, line)) return std::nullopt;
        return ReadUntil(session, [](const std::string& input, std::size_t searched) -> std::size_t {
            // The marker "\rerror id=" has 10 characters, so one cut in two by a read can begin up
            // to 9 before the part already searched. Stepping back 12 covers that: after 100
            // characters the search resumes at 88.
            std::size_t from = searched > 12 ? searched - 12 : 0;
            // A reply without data begins with its error line; after data the line follows a "\r".
            // Tying the search to one of these keeps the same words inside a line from ending the
            // reply early.
            std::size_t error = input.starts_with("error id=") ? 0 : input.find("\rerror id=", from);
            if (error == std::string::npos) return 0;
            std::size_t end = input.find(kLineEnd, error);
            // Waits for the line end too, so that ErrorOf doesn't read a code that has arrived
            // only in part.
            return end == std::string::npos ? 0 : end + kLineEnd.size();
        });
    }

    static int ErrorOf(const std::string& reply) {
        // Looks from the back, as the error line is the last one. "error id=" is 9 characters
        // long, and atoi stops at the space after the number: "error id=1281 msg=..." gives 1281.
        std::size_t id = reply.rfind("error id=");
        return id == std::string::npos ? -1 : std::atoi(reply.c_str() + id + 9);
    }

    // Opens the key's query client: greeting, hidden login and (TS3) the first server.
    // nullopt: no connection; otherwise an empty string, or the refusal to answer with.
    std::optional<std::string> Open(KeySession& session, bool logIn, const PeerAddress& peer) {
        // Everything tied to the old connection is cleared, so that neither leftover bytes nor an
        // outdated selection carry over to the new one.
        session.fd.Reset();
        session.input.clear();
        session.sid = 0;
        session.port = 0;
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
        const bool selectFirst = logIn && options.dialect == Dialect::kTs3;
        // The number is how many commands Open itself is about to send: 2 for a TS3 key (login and
        // use), 1 for a TS6 key, 0 for the guest. It has to change with the steps below.
        server.Adopt(UniqueFd(ends[0]), peer, (logIn ? 1 : 0) + (selectFirst ? 1 : 0));
        session.fd.Reset(ends[1]);
        MakeNonBlocking(session.fd.Get());
        const std::string_view greeting = Greeting(options.dialect);
        auto greeted = ReadUntil(session, [greeting](const std::string& input, std::size_t) -> std::size_t {
            return input.size() >= greeting.size() ? greeting.size() : 0;
        });
        // A closed connection, a timeout and a different greeting all count as no connection.
        if (!greeted || *greeted != greeting) return Close(session);
        if (!logIn) return std::string();
        std::string login = "login";
        AppendPair(login, "client_login_name", options.loginName);
        AppendPair(login, "client_login_password", options.loginPassword);
        auto reply = Exchange(session, login);
        if (!reply || ErrorOf(*reply) == 3329) return Close(session);
        // The login was refused: the connection is dropped so that the next request tries afresh,
        // and the reply goes back as this request's answer.
        if (ErrorOf(*reply) != 0) {
            session.fd.Reset();
            return reply;
        }
        if (selectFirst) {
            reply = Exchange(session, "use sid=" + std::to_string(firstSid));
            if (!reply) return Close(session);
            // If `use` fails, sid stays 0 and the session stays open. Run then selects the server
            // its path needs and passes on that error if it fails as well.
            if (ErrorOf(*reply) == 0) session.sid = firstSid;
        }
        return std::string();
    }

    // Returns nullopt so that a caller can close and report "no answer" in one return statement.
    std::optional<std::string> Close(KeySession& session) {
        session.fd.Reset();
        return std::nullopt;
    }

    // Carries out one request's command line on the key's query client; nullopt: no answer.
    std::optional<std::string> Run(KeySession& session, bool logIn, const Target& target, const std::string& line,
                                   const PeerAddress& peer) {
        // Held for the whole request: replies carry no mark of the command they belong to, so two
        // requests on one connection would mix up their answers.
        std::lock_guard lock(session.mutex);
        // Between requests the server says nothing to an idle query client unless it closes it
        // (its idle time-out, a kick, a restart): then a new one is opened.
        if (session.fd) {
            pollfd idle{session.fd.Get(), POLLIN, 0};
            if (::poll(&idle, 1, 0) > 0) {
                session.fd.Reset();
                session.input.clear();
            }
        }
        if (!session.fd) {
            auto opened = Open(session, logIn, peer);
            // A text that isn't empty is the refused login, which is passed on as the answer.
            if (!opened || !opened->empty()) return opened;
        }
        if (target.kind == Target::Kind::kPort) {
            // Two requests in a row for the same port need just one `use`.
            if (session.sid != -1 || session.port != target.number) {
                auto reply = Exchange(session, "use port=" + std::to_string(target.number));
                if (!reply) return Close(session);
                if (ErrorOf(*reply) != 0) return reply;
                session.sid = -1;
                session.port = target.number;
            }
        } else {
            // A path without a sid means firstSid on TS3, and 0, no server, on TS6: "/clientlist"
            // wants firstSid, "/4/clientlist" wants 4.
            int wanted = target.kind == Target::Kind::kSid           ? target.number
                         : options.dialect == Dialect::kTs3 && logIn ? firstSid
                                                                     : 0;
            if (wanted == 0 && session.sid != 0) {
                // The instance on TS6: a query client that has selected no server; a new one.
                auto opened = Open(session, logIn, peer);
                if (!opened || !opened->empty()) return opened;
            } else if (wanted != 0 && session.sid != wanted) {
                auto reply = Exchange(session, "use sid=" + std::to_string(wanted));
                if (!reply) return Close(session);
                if (ErrorOf(*reply) != 0) return reply;
                // Recorded after the server accepted it; on a refusal the old selection is kept
                // here, so the next request compares against what is still in force.
                session.sid = wanted;
            }
        }
        auto reply = Exchange(session, line);
        // A ban (3329, flooding on through a 524) closes the query client: no answer at all.
        if (!reply || ErrorOf(*reply) == 3329) return Close(session);
        return reply;
    }

    void Answer(httplib::Response& response, int status, std::string json) {
        response.status = status;
        response.set_content(std::move(json), "application/json");
    }

    void Handle(const httplib::Request& request, httplib::Response& response) {
        // Counted before the checks, so refused requests are included.
        ++front.requests_;
        std::optional<Target> target = ParsePath(request.path);
        if (!target) return Answer(response, 400, StatusOnlyJson(1538, "invalid parameter"));
        if (NotCarried(target->command))
            return Answer(response, 401, StatusOnlyJson(5120, "command not available over webquery"));
        std::string key = request.get_header_value("x-api-key");
        // The header wins when both are given.
        if (key.empty()) key = request.get_param_value("api-key");
        bool guest = false;
        if (key.empty()) {
            if (options.dialect != Dialect::kTs6 || (target->command != "version" && target->command != "whoami"))
                return Answer(response, 401, StatusOnlyJson(5124, "no api key"));
            guest = true;
        } else {
            std::optional<ApiKey> found = server.FindApiKey(key);
            if (!found) {
                // A deleted or expired key's query client leaves (once its last request is done).
                std::lock_guard lock(sessionsMutex);
                sessions.erase(key);
                return Answer(response, 401, StatusOnlyJson(5122, "invalid api key"));
            }
            if (ScopeRank(found->scope) < NeededScope(target->command))
                return Answer(response, 401, StatusOnlyJson(5120, "insufficient api key scope"));
        }
        std::string line;
        try {
            if (request.method == "POST" && !request.body.empty()) {
                line = CommandLineFromJson(target->command, request.body);
            } else {
                // In the order given (a key given again begins the next row): from the target
                // itself, since the parsed parameters are sorted by name.
                std::vector<std::pair<std::string, std::string>> parameters;
                // For "?cid=1&cid=2" this keeps both pairs and their order.
                const std::size_t query = request.target.find('?');
                std::string_view rest = query == std::string::npos ? std::string_view()
                                                                   : std::string_view(request.target).substr(query + 1);
                while (!rest.empty()) {
                    // The query is split before it is decoded, so an encoded "&" or "=" inside a
                    // value stays part of that value.
                    const std::size_t amp = rest.find('&');
                    const std::string_view part = rest.substr(0, amp);
                    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
                    if (part.empty()) continue;
                    const std::size_t equals = part.find('=');
                    std::string name = httplib::detail::decode_url(std::string(part.substr(0, equals)), true);
                    // A part without "=" becomes a name with an empty value, as "?-uid" does.
                    std::string value = equals == std::string_view::npos
                                            ? std::string()
                                            : httplib::detail::decode_url(std::string(part.substr(equals + 1)), true);
                    // The key is for this front alone and must not become a parameter of the
                    // command.
                    if (name != "api-key") parameters.emplace_back(std::move(name), std::move(value));
                }
                line = CommandLineFromPairs(target->command, parameters);
            }
        } catch (const WebQueryRequestError&) {
            return Answer(response, 400, StatusOnlyJson(1538, "invalid parameter"));
        }
        // Used just when Run has to open a connection; a kept session goes on with the address it
        // was opened for.
        PeerAddress peer{request.remote_addr, static_cast<std::uint16_t>(request.remote_port)};
        // The temporary shared pointer lives to the end of this statement, so the session outlasts
        // Run even if its map entry is erased meanwhile.
        std::optional<std::string> reply = Run(*SessionOf(guest ? std::string() : key), !guest, *target, line, peer);
        if (!reply) {
            // The server closed the query client (a flood ban): an empty answer, as real servers give.
            response.status = 200;
            return;
        }
        WebQueryAnswer answer = AnswerFromReply(*reply, options.dialect);
        // The engine's "command not found" is WebQuery's 1538 with 400.
        if (answer.code == 256) return Answer(response, 400, StatusOnlyJson(1538, "invalid parameter"));
        Answer(response, 200, std::move(answer.json));
    }
};

HttpFront::HttpFront(VirtualServer& server, HttpFrontOptions options)
    : impl_(std::make_unique<Impl>(*this, server, std::move(options))) {
    Impl& impl = *impl_;
    Population state = server.Snapshot();
    if (!state.servers.empty()) impl.firstSid = state.servers.front().info.sid;
    // Without a given password the one stored for that login name is used; if no login has the
    // name, it stays empty.
    if (impl.options.loginPassword.empty()) {
        for (const QueryLogin& login : state.logins)
            if (login.name == impl.options.loginName) impl.options.loginPassword = login.password;
    }
    if (impl.options.https) {
        // One is generated just when both file names are empty. If one of the two is given,
        // loading fails on the other and the constructor throws.
        Certificate certificate = impl.options.certificateFile.empty() && impl.options.keyFile.empty()
                                      ? GenerateCertificate()
                                      : LoadCertificate(impl.options.certificateFile, impl.options.keyFile);
        fingerprint_ = CertificateFingerprint(certificate.cert.get());
        certificatePem_ = CertificatePemText(certificate.cert.get());
        // The callback runs inside this constructor call, so it may refer to the local
        // certificate; OpenSSL takes its own references to both objects. Returning false shows up
        // below in is_valid.
        impl.http = std::make_unique<httplib::SSLServer>([&certificate](SSL_CTX& context) {
            return SSL_CTX_use_certificate(&context, certificate.cert.get()) == 1 &&
                   SSL_CTX_use_PrivateKey(&context, certificate.key.get()) == 1 &&
                   SSL_CTX_check_private_key(&context) == 1;
        });
    } else {
        impl.http = std::make_unique<httplib::Server>();
    }
    if (!impl.http->is_valid()) throw std::runtime_error("cannot set up the HTTPS server with this certificate");
    // Every answer closes its connection, as TS6 does (and a client must not reuse one anyway).
    impl.http->set_keep_alive_max_count(1);
    impl.http->set_read_timeout(std::chrono::seconds(5));
    impl.http->set_write_timeout(std::chrono::seconds(5));
    impl.http->set_payload_max_length(4 << 20);
    // Refers to the heap object behind impl_, which stays in place until the destructor has joined
    // the thread.
    auto handler = [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.Handle(request, response);
    };
    // Both patterns match whatever path comes in, so that ParsePath decides and an odd path gets a
    // JSON error.
    impl.http->Get(".*", handler);
    impl.http->Post(".*", handler);
    const std::string& address = impl.options.bindAddress;
    if (impl.options.port == 0) {
        // Binding on the constructor's own thread lets a failure reach the caller as an exception,
        // and port_ is known before the first request.
        int port = impl.http->bind_to_any_port(address);
        if (port <= 0) throw std::runtime_error("cannot listen on " + address);
        port_ = static_cast<std::uint16_t>(port);
    } else {
        if (!impl.http->bind_to_port(address, impl.options.port))
            throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(impl.options.port));
        port_ = impl.options.port;
    }
    impl.thread = std::thread([&impl] { impl.http->listen_after_bind(); });
    // stop() before the loop runs would be lost: wait for it (bounded).
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!impl.http->is_running() && Clock::now() < deadline) std::this_thread::yield();
}

HttpFront::~HttpFront() {
    // Stop and join come first, so that no handler is left using the sessions when impl_ is
    // destroyed and their connections close.
    impl_->http->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace quorin::sim
