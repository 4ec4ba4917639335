/*
 * Runs each command line given to Write as one blocking HTTP request and queues the answer as
 * reply bytes for Read. RunLine answers "use" and "quit" itself and passes other lines to Perform;
 * a translated answer goes through Deliver into pending, and a request without one goes through
 * Fail into failure. The mutex guards both strings, and Read hands out pending bytes before it
 * reports a failure. Connect must come before Write, and after Shutdown a Close must come before
 * the next Connect. Over HTTPS a verify callback notes the server's fingerprint and compares it
 * with the pin, if one is set.
 */
#include "../transport/WebQueryStream.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>

#include "../protocol/Errors.h"
#include "../protocol/Messages.h"
#include "../protocol/ValueLookup.h"
#include "WebQueryTranslation.h"

namespace quorin {
namespace {

// The query protocol ends its lines with LF CR, in that order, not CR LF.
constexpr std::string_view LineEnd = "\n\r";
constexpr std::string_view OkLine = "error id=0 msg=ok\n\r";
// An answer larger than this ends its request: no reply of a query server comes near it, and the
// client's own reply limit (MaxReplyBytes) is checked only once the answer is in.
constexpr std::size_t AnswerLimit = std::size_t{1} << 30;

// What the certificate check of one request saw: the server's certificate and whether it was the
// pinned one. The TLS library calls back on the thread that runs the request.
struct TCertificateProbe {
    // Filled by Perform before the handshake; VerifyCertificate writes the two members below, and
    // FailureText reads them once the request is over.
    std::string pinned;  // normalized: "b64:..." or "hex:...", empty when nothing is pinned
    std::string fingerprint;
    bool pinMismatch = false;
};
// OpenSSL's verify callback has no parameter for user data, so Perform leaves the probe here. It
// is set just around curl_easy_perform, which runs the handshake on the calling thread; being
// thread_local, it keeps streams on different threads apart.
thread_local TCertificateProbe* CurrentProbe = nullptr;

// EVP_EncodeBlock pads to a multiple of four and adds a NUL, hence the extra byte. For a 32-byte
// SHA-256 digest the buffer is 4 * 11 + 1 = 45 bytes, 44 are reported as written, and dropping the
// one '=' leaves 43.
std::string Base64Unpadded(const unsigned char* bytes, unsigned length) {
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(length));
    out.resize(static_cast<std::size_t>(written));
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

// Lower case, because NormalizedPin lowers its hex digits and the two are compared as plain
// strings.
std::string Hex(const unsigned char* bytes, unsigned length) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out += Digits[bytes[i] >> 4];
        out += Digits[bytes[i] & 0xF];
    }
    return out;
}

// A pin as given ("SHA256:" and base64, or hex with or without colons) in one comparable form.
std::string NormalizedPin(std::string pin) {
    // The prefix has to go first: its 'S' and 'H' are no hex digits and would make a hex pin count
    // as base64.
    if (pin.size() >= 7 && (pin.compare(0, 7, "SHA256:") == 0 || pin.compare(0, 7, "sha256:") == 0)) pin.erase(0, 7);
    std::string hex;
    for (const char c : pin) {
        if (c == ':') continue;
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit) {
            // Clearing matters: 64 hex digits followed by some other character would otherwise
            // still pass the length test below and be taken for a hex pin.
            hex.clear();
            break;
        }
        hex += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    // A SHA-256 digest is 64 hex digits but 43 base64 characters, so the length tells the forms
    // apart even when a base64 text happens to hold hex digits alone.
    if (hex.size() == 64) return "hex:" + hex;
    while (!pin.empty() && pin.back() == '=') pin.pop_back();
    return "b64:" + pin;
}

// OpenSSL calls this for the certificates of the chain, with its own verdict in `preverified`;
// returning 0 ends the handshake. Depth 0 is the server's own certificate, the one that gets
// fingerprinted and compared with the pin. With a pin, errors at other depths are passed over,
// since the issuer does not count then; without one, OpenSSL's verdict stands at every depth.
int VerifyCertificate(int preverified, X509_STORE_CTX* store) {
    TCertificateProbe* probe = CurrentProbe;
    if (probe == nullptr || X509_STORE_CTX_get_error_depth(store) != 0)
        return probe && !probe->pinned.empty() ? 1 : preverified;
    X509* certificate = X509_STORE_CTX_get_current_cert(store);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (certificate == nullptr || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return 0;
    // Noted before the verdict, so that a refused certificate can still be named in the error
    // text.
    probe->fingerprint = "SHA256:" + Base64Unpadded(digest, length);
    if (probe->pinned.empty()) return preverified;
    const bool match =
        probe->pinned == "hex:" + Hex(digest, length) || probe->pinned == "b64:" + Base64Unpadded(digest, length);
    // Tells FailureText that the pin was the reason, which curl's result code alone would not
    // show.
    probe->pinMismatch = !match;
    return match ? 1 : 0;
}

CURLcode InstallCertificateCheck(CURL*, void* context, void*) {
    // curl calls this after its own setup of the context, so the mode set here replaces curl's.
    // That is what makes a pin work: Perform turns curl's peer check off for it, and
    // SSL_VERIFY_PEER with this callback puts the pin check in its place.
    SSL_CTX_set_verify(static_cast<SSL_CTX*>(context), SSL_VERIFY_PEER, VerifyCertificate);
    return CURLE_OK;
}

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* out) {
    auto& body = *static_cast<std::string*>(out);
    // The body never grows past AnswerLimit, so the subtraction cannot wrap. Returning less than
    // was offered makes curl stop with a write error, which RunLine turns into a broken stream.
    if (size * count > AnswerLimit - body.size()) return 0;  // ends the request
    body.append(data, size * count);
    return size * count;
}

// curl calls this during a transfer and also, more rarely, while it waits; a nonzero result aborts
// the request. This is how Shutdown on another thread ends a running Perform.
int Progress(void* shutDown, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(shutDown)->load() ? 1 : 0;
}

// An address of 127.0.0.0/8 or ::1, written as such (a name is not trusted to resolve there).
bool IsLoopbackAddress(std::string_view host) {
    if (host == "::1" || host == "[::1]") return true;
    if (host.substr(0, 4) != "127.") return false;
    // Requiring digits and three dots turns down a name such as "127.example.org" and also the
    // short form "127.1".
    int dots = 0;
    for (const char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

std::string UrlHost(const std::string& host) {
    // A colon in the host marks an IPv6 address, which needs brackets in a URL to keep its colons
    // apart from the port's: "::1" becomes "[::1]", while "[::1]" stays as it is.
    if (!host.empty() && host.front() != '[' && host.find(':') != std::string::npos) return "[" + host + "]";
    return host;
}

// A command word as a path segment: letters, digits, '_' and '-' as they are, the rest encoded.
std::string PathSegment(std::string_view word) {
    std::string out;
    for (const char c : word) {
        // Through unsigned char, so that a byte from 0x80 up is not sign-extended: 0xC3 gives
        // "%C3". Three characters and the NUL fill `encoded` exactly.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out += c;
        } else {
            char encoded[4];
            std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
            out += encoded;
        }
    }
    return out;
}

std::string Trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == '\r' || line.front() == ' ')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    return std::string(line);
}

std::string_view FirstWord(std::string_view line) { return line.substr(0, line.find(' ')); }

// The value of "key=" among the words of a line, if there (still escaped).
std::optional<std::string> ParamOf(std::string_view line, std::string_view key) {
    const std::optional<TRawValue> value = FindValue(line, key);
    if (!value) return std::nullopt;
    return std::string(value->text);
}

// RunLine puts the text into the URL path as it stands, so digits alone are let through: no slash
// or other path character can come in with a "use".
bool IsNumber(std::string_view text) {
    if (text.empty() || text.size() > 10) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// TeamSpeak 6 reports versions from 6 on; TeamSpeak 3 the 3.x ones.
bool IsTs6Version(std::string_view version) {
    if (!version.empty() && (version.front() == 'v' || version.front() == 'V')) version.remove_prefix(1);
    // "v6.0.1" gives 6 and true, "3.13.7" gives 3 and false, and a text without a leading digit
    // gives false. The bound on `major` stops the loop long before an int could overflow.
    int major = 0;
    std::size_t i = 0;
    for (; i < version.size() && version[i] >= '0' && version[i] <= '9' && major < 1000; ++i)
        major = major * 10 + (version[i] - '0');
    return i > 0 && major >= 6;
}

void InitCurlOnce() {
    // Streams may be constructed on several threads, and curl's global setup should run once,
    // before the first easy handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct TListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

struct TWebQueryStream::TState {
    std::string host;
    std::uint16_t port;
    TWebQueryOptions options;
    std::string where;    // host:port, for messages
    std::string baseUrl;  // scheme://host:port/

    // Used by Connect and Write alone, which never run at once.
    std::string path;  // "", "<sid>/" or "byport/<port>/"
    // Unset until a `version` request succeeds. Close and Connect keep it, so a reconnect skips
    // that request.
    std::optional<bool> ts6;
    // What Write got after the last '\n'; it is not under the mutex, so Close and Connect must not
    // overlap a Write.
    std::string partLine;

    // Atomic because Progress reads it in the middle of a request without the mutex. It stays set
    // until Close.
    std::atomic<bool> shutDown{false};
    std::atomic<bool> connected{false};
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::string pending;   // reply bytes for Read; under mutex
    std::string failure;   // why the stream broke, empty while usable; under mutex
    // Kept apart from pending so that the view Read returned stays valid while Deliver appends
    // further replies.
    std::string returned;  // what the last Read returned, owned by the reader

    struct TAnswer {
        CURLcode code = CURLE_OK;
        long httpStatus = 0;
        std::string body;
        std::string error;
        TCertificateProbe probe;
    };

    TAnswer Perform(std::string_view command, const std::string& body) {
        TAnswer answer;
        const std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
        if (!curl) {
            answer.code = CURLE_FAILED_INIT;
            answer.error = "curl_easy_init";
            return answer;
        }
        CURL* c = curl.get();
        std::unique_ptr<curl_slist, TListDeleter> headers;
        const auto addHeader = [&](const std::string& header) {
            // Appending returns the head of the same list, so it is released first; a plain reset
            // would free the list it had just been given.
            headers.reset(curl_slist_append(headers.release(), header.c_str()));
        };
        // Without a key no header: a TeamSpeak 6 server serves such requests as a guest.
        if (!options.apiKey.empty()) addHeader("x-api-key: " + options.apiKey);
        addHeader("Content-Type: application/json");
        addHeader("Connection: close");
        // An empty value removes the "Expect: 100-continue" curl adds to larger bodies, so that no
        // request waits for an interim answer.
        addHeader("Expect:");
        char errorText[CURL_ERROR_SIZE] = {};
        const std::string url = baseUrl + path + PathSegment(command);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        // curl does not copy these bytes, so `body` must live until curl_easy_perform returns.
        // Setting them also makes the request a POST.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // No proxy from the environment: the key goes to the server named and nowhere else.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
        // Keeps curl from using signals for its timeouts, which does not go with requests on
        // several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.requestTimeoutMs));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakeBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
        // Progress is not called at all unless this is 0, and Shutdown could then not end a
        // request.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &shutDown);
        if (options.https) {
            const bool pinned = !options.pinnedSha256.empty();
            if (pinned) answer.probe.pinned = NormalizedPin(options.pinnedSha256);
            // The pin names the one certificate to accept: chain and names are not asked for then.
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, pinned ? 0L : 1L);
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, pinned ? 0L : 2L);
            if (!options.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str());
            // Installed with and without a pin: without one it still collects the fingerprint for
            // the error text.
            curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, InstallCertificateCheck);
        }
        CurrentProbe = &answer.probe;
        answer.code = curl_easy_perform(c);
        CurrentProbe = nullptr;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.httpStatus);
        // curl fills the buffer for only some errors; the general text for the code stands in
        // otherwise.
        answer.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(answer.code);
        return answer;
    }

    // Why a request came to nothing, as a TConnectError for Connect or a reason for Read.
    std::string FailureText(const TAnswer& answer, std::string_view command) const {
        // The order counts: a pin mismatch also ends in one of the TLS codes tested next, and a
        // shutdown also ends in an error code that the last line would report as a plain request
        // failure.
        if (answer.probe.pinMismatch)
            return messages::Fill(messages::WebQueryCertificateNotPinned,
                                  {where, options.pinnedSha256, answer.probe.fingerprint});
        if (options.https && (answer.code == CURLE_PEER_FAILED_VERIFICATION || answer.code == CURLE_SSL_CONNECT_ERROR ||
                              answer.code == CURLE_SSL_CACERT_BADFILE))
            return messages::Fill(
                messages::WebQueryCertificateRefused,
                {where, answer.probe.fingerprint.empty() ? "?" : answer.probe.fingerprint, answer.error});
        if (shutDown) return messages::Fill(messages::ConnectionBroken, {where, messages::ConnectCancelled});
        // The transfer went well but the body was no usable answer, so the HTTP status is the best
        // hint left.
        if (answer.code == CURLE_OK)
            return messages::Fill(messages::WebQueryNoStatus, {command, std::to_string(answer.httpStatus)});
        return messages::Fill(messages::WebQueryRequestFailed, {command, where, answer.error});
    }

    void Deliver(std::string_view bytes) {
        {
            const std::lock_guard lock(mutex);
            pending += bytes;
        }
        changed.notify_all();
    }

    void Fail(const std::string& reason) {
        {
            const std::lock_guard lock(mutex);
            // The first reason is kept. Replies already in pending stay too, and Read hands them
            // out before it raises this.
            if (failure.empty()) failure = reason;
            connected = false;  // as a broken TCP connection: usable again only after Connect
        }
        changed.notify_all();
    }

    void RunLine(const std::string& line) {
        const std::string_view word = FirstWord(line);
        if (word == "use") {
            const std::optional<std::string> port = ParamOf(line, "port");
            std::optional<std::string> sid = ParamOf(line, "sid");
            // After trimming, a line longer than four characters has something behind "use ", so
            // substr(4) cannot throw for a bare "use".
            if (!sid && line.size() > 4) {
                // For "use 12 -virtual" the next blank is at 6, which gives 6 - 4 = 2 characters,
                // "12". Without a further blank the count is huge and substr takes the rest.
                const std::string bare = line.substr(4, line.find(' ', 4) - 4);  // "use 1"
                if (IsNumber(bare)) sid = bare;
            }
            // A numeric port wins over a sid. The path changes only for a valid number, so after a
            // refused "use" later requests still go to the server chosen before.
            if (port && IsNumber(*port)) {
                path = "byport/" + *port + "/";
            } else if (sid && IsNumber(*sid)) {
                path = *sid + "/";
            } else {
                Deliver("error id=1538 msg=invalid\\sparameter\n\r");
                return;
            }
            // The server is not asked here, so this line does not show that the chosen virtual
            // server exists.
            Deliver(OkLine);
            return;
        }
        if (word == "quit") {
            // The reply goes in before the failure, so Read first returns the ok line and raises
            // TConnectionError on its next call.
            Deliver(OkLine);
            Fail(messages::Fill(messages::ConnectionBroken, {where, messages::ClosedByServer}));
            return;
        }
        const webquery::TRequest request = webquery::RequestFromLine(line);
        const TAnswer answer = Perform(request.command, request.body);
        std::optional<std::string> reply;
        // The body decides, not the HTTP status: an error the server describes in JSON becomes an
        // ordinary error line and leaves the stream usable.
        if (answer.code == CURLE_OK) reply = webquery::ReplyFromAnswer(answer.body);
        if (reply) {
            Deliver(*reply);
        } else {
            Fail(FailureText(answer, request.command));
        }
    }

    void RequireOpen() const {
        const std::lock_guard lock(mutex);
        if (!connected || shutDown || !failure.empty())
            throw TConnectionError(messages::Fill(
                messages::ConnectionBroken, {where, failure.empty() ? messages::StreamNotConnected.Text() : failure}));
    }
};

TWebQueryStream::TWebQueryStream(const std::string& host, std::uint16_t port, const TWebQueryOptions& options)
    : state_(std::make_unique<TState>()) {
    InitCurlOnce();
    TState& s = *state_;
    s.host = host;
    s.port = port;
    s.options = options;
    // For messages the host stays as given, while baseUrl brackets an IPv6 address.
    s.where = host + ":" + std::to_string(port);
    s.baseUrl = std::string(options.https ? "https://" : "http://") + UrlHost(host) + ":" + std::to_string(port) + "/";
}

// Defined here because the unique_ptr needs the complete TState to delete it, and the header only
// declares that type.
TWebQueryStream::~TWebQueryStream() = default;

void TWebQueryStream::Connect() {
    TState& s = *state_;
    {
        const std::lock_guard lock(s.mutex);
        // Leftovers of an earlier connection go first, or Read could return old replies ahead of
        // the new greeting.
        s.connected = false;
        s.pending.clear();
        s.failure.clear();
    }
    s.partLine.clear();
    if (s.shutDown) throw TConnectError(messages::Fill(messages::ConnectFailed, {s.where, messages::ConnectCancelled}));
    if (!s.options.https && !s.options.allowPlainHttp && !IsLoopbackAddress(s.host))
        throw TConnectError(messages::Fill(messages::WebQueryPlainHttp, {s.where}));
    // `version` belongs to the instance, so its path must be empty, also after a "use" on the
    // connection before.
    s.path.clear();
    std::string welcome = "Welcome to WebQuery";
    if (!s.ts6) {
        const TState::TAnswer answer = s.Perform("version", "{}");
        const std::optional<std::string> reply =
            answer.code == CURLE_OK ? webquery::ReplyFromAnswer(answer.body) : std::nullopt;
        if (!reply)
            throw TConnectError(messages::Fill(messages::ConnectFailed, {s.where, s.FailureText(answer, "version")}));
        // Told once, from the version a key could read; a refused key leaves the dialect open.
        if (reply->find("\n\rerror id=0 ") != std::string::npos) {
            // The reply looks like "version=6.0.1 build=1\n\rerror id=0 msg=ok\n\r". The test
            // above needs a data line ahead of a zero status; this cuts out that line.
            const std::string_view dataLine = std::string_view(*reply).substr(0, reply->find("\n\r"));
            s.ts6 = IsTs6Version(TextValue(FindValue(dataLine, "version")));
        }
    }
    if (s.ts6) {
        welcome = *s.ts6 ? "Welcome to the TeamSpeak ServerQuery interface, type \"help\" for a list of commands."
                         : "Welcome to the TeamSpeak 3 ServerQuery interface, type \"help\" for a list of commands and "
                           "\"help <command>\" for information on a specific command.";
    }
    {
        const std::lock_guard lock(s.mutex);
        // The greeting and the connected flag change under one lock, so a Read on another thread
        // cannot see one without the other.
        s.pending = "TS3" + std::string(LineEnd) + welcome + std::string(LineEnd);
        s.connected = true;
    }
    s.changed.notify_all();
}

bool TWebQueryStream::Connected() const { return state_->connected; }

// A negative timeout waits without limit, 0 only looks, and a positive one waits that long; an
// empty view means that nothing came in time. The view returned holds until the next Read that has
// bytes to give.
std::string_view TWebQueryStream::Read(int timeoutMs) {
    TState& s = *state_;
    std::unique_lock lock(s.mutex);
    const auto ready = [&] { return !s.pending.empty() || !s.failure.empty() || s.shutDown || !s.connected; };
    if (timeoutMs < 0) {
        s.changed.wait(lock, ready);
    } else if (!ready() && (timeoutMs == 0 || !s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))) {
        return {};
    }
    // Tested before any failure, so replies that arrived ahead of a break are not lost.
    if (!s.pending.empty()) {
        s.returned.swap(s.pending);
        s.pending.clear();
        return s.returned;
    }
    const std::string reason =
        !s.failure.empty() ? s.failure
                           : messages::Fill(messages::ConnectionBroken, {s.where, messages::StreamNotConnected});
    throw TConnectionError(reason);
}

void TWebQueryStream::Write(std::string_view bytes) {
    TState& s = *state_;
    s.RequireOpen();
    s.partLine += bytes;
    // "a\nb\nc" runs a and b and keeps c. After an LF CR the '\r' stays at the front of the rest,
    // where Trimmed drops it.
    for (std::size_t end; (end = s.partLine.find('\n')) != std::string::npos;) {
        // A copy, since the erase below would invalidate a view into partLine.
        const std::string line = Trimmed(std::string_view(s.partLine).substr(0, end));
        s.partLine.erase(0, end + 1);
        if (line.empty()) continue;
        s.RunLine(line);
        {
            const std::lock_guard lock(s.mutex);
            // The lines left in partLine are dropped by the next Connect or Close.
            if (!s.failure.empty()) break;  // nothing after a line that got no answer is sent
        }
    }
}

void TWebQueryStream::Shutdown() {
    TState& s = *state_;
    {
        const std::lock_guard lock(s.mutex);
        // Set under the mutex although it is atomic: otherwise it could change between Read's look
        // at it and its wait, and the notify would be missed.
        s.shutDown = true;
    }
    s.changed.notify_all();
}

void TWebQueryStream::Close() {
    TState& s = *state_;
    {
        const std::lock_guard lock(s.mutex);
        s.connected = false;
        // Lifts an earlier Shutdown, so that Connect works again. A waiting Read wakes up because
        // connected is false, and raises TConnectionError.
        s.shutDown = false;
        s.pending.clear();
        s.failure.clear();
    }
    s.partLine.clear();
    s.changed.notify_all();
}

std::string TWebQueryStream::Refusal(std::string_view word) const {
    static constexpr std::string_view NotCarried[] = {"login", "logout", "help", "servernotifyregister",
                                                      "servernotifyunregister"};
    // The two letters cover the whole family, such as ftgetfilelist; the other names must match in
    // full. "use" and "quit" are not refused, as RunLine answers them.
    bool refused = word.substr(0, 2) == "ft";
    for (const std::string_view name : NotCarried) refused = refused || word == name;
    return refused ? messages::Fill(messages::WebQueryNotCarried, {word}) : std::string();
}

}  // namespace quorin
