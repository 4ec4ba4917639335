/*
 * Runs the plain and the threaded TeamSpeak client over a TWebQueryStream against servers started
 * inside the test, and checks both ends: what the client returns or throws, and which HTTP
 * requests reached the server. A test scripts the server's answers, builds a stream to its port,
 * drives the client inside Bounded and then compares the recorded paths, bodies or request heads.
 * The client asks for the version before its first command, so the expected path lists begin with
 * "/version". The certificate test serves HTTPS instead and computes the expected fingerprints
 * itself with OpenSSL.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <future>

#include "WebQueryServers.h"
#include "query/QuorinTS3A.h"
#include "query/records/ApiKeyRecords.h"
#include "query/transport/WebQueryStream.h"
#include "threaded/QuorinTS3P.h"

namespace quorin {
namespace webquery_stream_test {

using namespace quorin::webquery_servers;
using nlohmann::json;
using nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// File names are appended with a leading slash, as in Certs + "/server.pem", so the directory
// needs no slash at its end.
const std::string Certs = QUORIN_WEBQUERY_CERTS;

// Both timeouts are 5 s, below the 20 s of Bounded, so one stalled connect or request can surface
// as an exception before the whole program is aborted. The default key is the one the first test
// looks for in the recorded requests.
TWebQueryOptions Plain(const std::string& key = "K-read") {
    TWebQueryOptions options;
    options.apiKey = key;
    options.connectTimeoutMs = 5000;
    options.requestTimeoutMs = 5000;
    return options;
}

// Runs `step` on a thread of its own and gives it 20 s: a step that hangs fails the program.
template <class Step>
void Bounded(const char* what, Step step) {
    // std::launch::async forces a real thread; a deferred step would not start until get(), and
    // wait_for would report it as not ready.
    auto done = std::async(std::launch::async, std::move(step));
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "hung: %s\n", what);
        // Returning or throwing here would not help: the destructor of a future from std::async
        // waits for its thread, so a hung step would hang the test too.
        std::abort();
    }
    // get() rethrows in the test's own thread whatever the step threw, so an unexpected exception
    // fails that test instead of being lost.
    done.get();
}

// Answers "version" with a TeamSpeak 3 version and everything else with `rest`.
TScriptedWebQuery::THandler Ts3Then(std::function<TAnswer(const TSeenRequest&)> rest) {
    return [rest = std::move(rest)](const TSeenRequest& request) {
        const std::string& path = request.path;
        // Compares only the last 8 characters, so "/version" matches and so does a path with a
        // server prefix such as "/1/version". The size check comes first because size() - 8 would
        // wrap around for a shorter path.
        if (path.size() >= 8 && path.compare(path.size() - 8, 8, "/version") == 0) return VersionAnswer("3.13.7");
        return rest(request);
    };
}

std::unique_ptr<TWebQueryStream> StreamTo(const TScriptedWebQuery& server, const TWebQueryOptions& options = Plain()) {
    return std::make_unique<TWebQueryStream>("127.0.0.1", server.Port(), options);
}

TEST(WebQueryStream, RequestsCarryTheKeyAndTheParametersAndFollowUse) {
    // Blank, pipe, slash and backslash are characters the raw query escapes, and the umlaut is not
    // ASCII; the name must come back from ClientList unchanged.
    const std::string nickname = "A B|c/d\\ä";
    TScriptedWebQuery server(Ts3Then([&](const TSeenRequest& request) {
        // Matches only with the prefix that Use(1) puts before the command; without it the handler
        // would give an answer without rows and the checks below would fail.
        if (request.path == "/1/clientlist")
            return Ok(ordered_json::array({{{"clid", "5"},
                                            {"cid", "1"},
                                            {"client_database_id", "3"},
                                            {"client_nickname", nickname},
                                            {"client_type", "0"},
                                            {"client_unique_identifier", ""}},
                                           {{"clid", "6"},
                                            {"cid", "2"},
                                            {"client_database_id", "4"},
                                            {"client_nickname", "B"},
                                            {"client_type", "1"},
                                            {"client_unique_identifier", "uid="}}}));
        if (request.path == "/byport/9987/channelfind")
            return Ok(ordered_json::array({{{"cid", "2"}, {"channel_name", "Lobby"}}}));
        return Ok();
    }));
    Bounded("requests over WebQuery", [&] {
        TQuorinTS3 client(StreamTo(server), false);
        client.Use(1);
        const TClientListResponse clients = client.ClientList({.uid = true});
        // The assertion leaves only this lambda when it fails; the checks after Bounded still run.
        ASSERT_EQ(clients.clid, (std::vector<std::int64_t>{5, 6}));
        EXPECT_EQ(clients.client_nickname, (std::vector<std::string>{nickname, "B"}));
        EXPECT_EQ(clients.client_unique_identifier, (std::vector<std::string>{"", "uid="}));
        // Selecting by port changes the prefix of the following requests from "/1" to
        // "/byport/9987".
        client.Use(static_cast<std::uint16_t>(9987), false);
        TChannelFindResponse found;
        client.ChannelFind("a b", found);
        EXPECT_EQ(found.cid, (std::vector<std::int64_t>{2}));
        client.ClientMove(std::vector<std::int64_t>{5, 6}, 2, "");
    });
    const std::vector<TSeenRequest> seen = server.Seen();
    // Neither call of Use shows up as a request: a selection lives only in the path of later
    // commands. Asserted, not expected, because the lines below index the recorded requests up to
    // 3.
    ASSERT_EQ(server.Paths(), (std::vector<std::string>{"/version", "/1/clientlist", "/byport/9987/channelfind",
                                                        "/byport/9987/clientmove"}));
    // An option travels as a key that keeps its dash and has an empty value.
    EXPECT_EQ(json::parse(seen[1].body), json::parse(R"({"-uid":""})"));
    EXPECT_EQ(json::parse(seen[2].body), json::parse(R"({"pattern":"a b"})"));
    // Two clients make two rows: the target channel stands only in the first, and the empty
    // password passed to ClientMove is not sent at all.
    EXPECT_EQ(json::parse(seen[3].body), json::parse(R"([{"clid":"5","cid":"2"},{"clid":"6"}])"));
    // Holds for the version request too: the key travels apart from the body, and "close" means
    // that a connection is not kept for the next request.
    for (const TSeenRequest& request : seen) {
        EXPECT_EQ(request.method, "POST") << request.path;
        EXPECT_EQ(request.apiKey, "K-read") << request.path;
        EXPECT_EQ(request.connection, "close") << request.path;
        EXPECT_EQ(request.body.find("K-read"), std::string::npos) << request.path;
    }
}

struct TDialectCase {
    std::string version;
    std::string dialect;
};

TEST(WebQueryStream, TellsTheDialectFromTheVersionAskedOnce) {
    for (const TDialectCase& c : std::vector<TDialectCase>{{"3.13.7", "ts3"}, {"6.0.0-beta3", "ts6"}}) {
        // Gives the version answer to whoami as well; the test ignores what WhoAmI returns and
        // needs only its success.
        TScriptedWebQuery server([&](const TSeenRequest&) { return VersionAnswer(c.version); });
        Bounded("dialect", [&] {
            TQuorinTS3 client(StreamTo(server), false);
            client.WhoAmI();
            EXPECT_EQ(client.Dialect(), c.dialect) << c.version;
            // What was learned about the dialect must outlive the reconnect: the expected paths
            // hold two whoami but a single version request.
            client.Reconnect();
            client.WhoAmI();
            EXPECT_EQ(client.Dialect(), c.dialect) << c.version;
        });
        EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/version", "/whoami", "/whoami"})) << c.version;
    }
}

// The refusal a server gives, and the id and message the thrown error must carry.
struct TErrorCase {
    TAnswer answer;
    std::int64_t id;
    std::string msg;
};

TEST(WebQueryStream, ErrorsComeFromTheStatusWhateverTheHttpStatus) {
    // HTTP 401 stands here for three different ids and HTTP 200 for a refusal, so neither the id
    // nor the failure itself can be derived from the HTTP status.
    const std::vector<TErrorCase> cases = {
        {Refused(401, 5122, "invalid apikey"), 5122, "invalid apikey"},
        {Refused(401, 5120, "apikey scope insufficient"), 5120, "apikey scope insufficient"},
        {Refused(401, 5124, "no apikey"), 5124, "no apikey"},
        {Refused(400, 1538, "invalid parameter"), 1538, "invalid parameter"},
        {Refused(200, 2568, "insufficient client permissions", {{"failed_permission", "b_virtualserver_client_list"}}),
         2568, "insufficient client permissions"},
    };
    for (const TErrorCase& c : cases) {
        TScriptedWebQuery server(Ts3Then([&](const TSeenRequest&) { return c.answer; }));
        std::string received;
        Bounded("error answer", [&] {
            TTrafficLogTarget log;
            // Collects the logged traffic over the whole life of the client, to be searched after
            // Bounded returns.
            log.sink = [&](std::string_view bytes) { received += bytes; };
            TQuorinTS3 client(StreamTo(server), log);
            try {
                client.ClientList();
                // Reached only if ClientList returned normally, that is, if the refusal was taken
                // for a success.
                ADD_FAILURE() << "no error for " << c.id;
            } catch (const TTS3Error& e) {
                EXPECT_EQ(e.Error.id, c.id);
                EXPECT_EQ(e.Error.msg, c.msg);
                // Only this case names a permission. It must arrive both as a field of the error
                // and in the text of what(), where someone reading a log would see it.
                if (c.id == 2568) {
                    EXPECT_EQ(e.Error.failed_perm, "b_virtualserver_client_list");
                    EXPECT_NE(std::string(e.what()).find("b_virtualserver_client_list"), std::string::npos) << e.what();
                }
            }
        });
        if (c.id == 2568) {
            // The log shows the refusal in the raw query's form, not as JSON: the permission is
            // the last pair, directly before the line end "\n\r".
            EXPECT_NE(received.find(" failed_permission=b_virtualserver_client_list\n\r"), std::string::npos)
                << received;
        }
    }
}

TEST(WebQueryStream, RefusesWhatWebQueryDoesNotCarryBeforeSendingIt) {
    TScriptedWebQuery server(Ts3Then([](const TSeenRequest&) { return Ok(); }));
    Bounded("refused commands", [&] {
        TQuorinTS3 client(StreamTo(server), false);
        // Pairs each call with the command word its error must quote. The last one goes through
        // SendCommand, so the check covers hand-written commands as well as the typed methods.
        const std::vector<std::pair<std::string, std::function<void()>>> calls = {
            {"login", [&] { client.Login("serveradmin", "pw"); }},
            {"logout", [&] { client.Logout(); }},
            {"servernotifyregister", [&] { client.ServerNotifyRegister("server"); }},
            {"ftgetfilelist", [&] { client.FtGetFileList(1, "", "/"); }},
            {"help", [&] { client.SendCommand("help", true, true); }},
        };
        for (const auto& [word, call] : calls) {
            try {
                call();
                ADD_FAILURE() << word << " was not refused";
            } catch (const TArgumentError& e) {
                // The message must name both the transport and the command, so that a caller can
                // tell which call does not work over WebQuery.
                EXPECT_NE(std::string(e.what()).find("WebQuery"), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("\"" + word + "\""), std::string::npos) << e.what();
            }
        }
        client.WhoAmI();  // the stream stays usable
    });
    // None of the five refused words appears, which proves that they were stopped on the client's
    // side.
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/version", "/whoami"}));
}

TEST(WebQueryStream, AFloodRefusalIsSentAgainAfterTheTimeItNames) {
    // Counts the whoami requests across calls of the handler, so that just the first one is
    // refused.
    std::atomic<int> whoami{0};
    TScriptedWebQuery server(Ts3Then([&](const TSeenRequest&) {
        // The wait is given only in the text "please wait 1 seconds"; the client has to read the
        // number out of it.
        if (whoami++ == 0) return Refused(200, 524, "client is flooding", {{"extra_message", "please wait 1 seconds"}});
        return Ok(ordered_json::array({{{"client_id", "7"}}}));
    }));
    // Taken before the client exists, so the measured time also holds the version request. The
    // check below is a lower limit only, and a slow machine cannot break it.
    const auto started = Clock::now();
    Bounded("flood retry", [&] {
        TQuorinTS3 client(StreamTo(server), false);
        EXPECT_EQ(client.WhoAmI().client_id, 7);
    });
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(1000));
    // The second whoami is the repeat; the version is not asked again for it.
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/version", "/whoami", "/whoami"}));
}

// The second request's connection is closed unanswered; the third is answered.
TEST(WebQueryStream, ARequestLeftUnansweredRaisesAndIsNotSentAgain) {
    const std::string version = RawHttpAnswer(VersionAnswer("3.13.7"));
    const std::string whoami = RawHttpAnswer(Ok(ordered_json::array({{{"client_id", "9"}}})));
    {
        // The answers are used up in order, one per request: version, nothing for clientlist, then
        // whoami.
        TRawHttpServer server({version, "", whoami});
        Bounded("unanswered request, plain client", [&] {
            TQuorinTS3 client(std::make_unique<TWebQueryStream>("127.0.0.1", server.Port(), Plain()), false);
            // The client cannot know whether the server carried out the command before the
            // connection closed, so it must report the failure rather than repeat it.
            EXPECT_THROW(client.ClientList(), TTimeoutError);  // as when a TCP connection breaks
            client.Reconnect();
            EXPECT_EQ(client.WhoAmI().client_id, 9);
        });
        const std::vector<std::string> heads = server.Heads();
        // A silent repeat would show as a second "/clientlist" and would take the answer meant for
        // whoami.
        EXPECT_EQ(heads, (std::vector<std::string>{"POST /version HTTP/1.1", "POST /clientlist HTTP/1.1",
                                                   "POST /whoami HTTP/1.1"}));
    }
    {
        TRawHttpServer server({version, "", whoami});
        Bounded("unanswered request, threaded client", [&] {
            TThreadedQuorinTS3 client(std::make_unique<TWebQueryStream>("127.0.0.1", server.Port(), Plain()), false);
            // Same script as for the plain client, but the error expected here is TConnectionError
            // where the plain client raises TTimeoutError.
            EXPECT_THROW(client.ClientList(), TConnectionError);
            client.Reconnect();
            EXPECT_EQ(client.WhoAmI().client_id, 9);
        });
        EXPECT_EQ(server.Heads(), (std::vector<std::string>{"POST /version HTTP/1.1", "POST /clientlist HTTP/1.1",
                                                            "POST /whoami HTTP/1.1"}));
    }
}

TEST(WebQueryStream, TheThreadedClientWorksOverItAndItsKeepaliveIsHarmless) {
    TScriptedWebQuery server(Ts3Then([](const TSeenRequest& request) {
        // The keepalive sends whoami too, so it gets an answer of its own; any other command
        // receives the channel row.
        if (request.path == "/whoami") return Ok(ordered_json::array({{{"client_id", "3"}}}));
        return Ok(ordered_json::array({{{"cid", "1"}, {"channel_name", "Lobby"}}}));
    }));
    Bounded("threaded client", [&] {
        TThreadedQuorinTS3 client(StreamTo(server), false);
        // Set low so that the keepalive fires soon, while the test has sent no command of its own.
        client.KeepAliveInterval = 100;
        // Waits for the version request and one more. Asserted because the next line reads the
        // path at index 1.
        ASSERT_TRUE(server.AwaitSeen(2));  // the keepalive's whoami
        EXPECT_EQ(server.Paths()[1], "/whoami");
        // Keepalives may fall between these calls. The channel name and the client id show that
        // each caller still gets the reply to its own command.
        const TChannelListResponse channels = client.ChannelList();
        EXPECT_EQ(channels.channel_name, (std::vector<std::string>{"Lobby"}));
        EXPECT_EQ(client.WhoAmI().client_id, 3);
        EXPECT_EQ(client.Dialect(), "ts3");
    });
}

// "SHA256:" and the unpadded base64 of the certificate's DER, or its hex with colons.
std::string FingerprintOf(const std::string& pemFile, bool hex = false) {
    FILE* file = std::fopen(pemFile.c_str(), "r");
    // The returned text can equal no fingerprint, so a comparison fails and shows which file is
    // absent.
    if (file == nullptr) return "missing " + pemFile;
    X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    X509_digest(certificate, EVP_sha256(), digest, &length);
    X509_free(certificate);
    std::string out = "SHA256:";
    if (hex) {
        // Room for two hex digits, a colon and the terminating zero.
        char byte[4];
        for (unsigned i = 0; i < length; ++i) {
            // The last byte gets no colon: the 32 bytes of a SHA-256 digest become 64 digits and
            // 31 colons after the prefix.
            std::snprintf(byte, sizeof byte, i + 1 < length ? "%02X:" : "%02X", digest[i]);
            out += byte;
        }
        return out;
    }
    // Base64 needs 4 characters for each started group of 3 bytes, and EVP_EncodeBlock also writes
    // a terminating zero. For 32 bytes that is 4 * 11 + 1 = 45; the returned length is 44, and
    // removing the one '=' leaves 43.
    std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
    encoded.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, static_cast<int>(length))));
    while (encoded.back() == '=') encoded.pop_back();
    return out + encoded;
}

// One certificate a server presents, what the client is told to trust, and whether the connection
// must succeed.
struct TCertificateCase {
    std::string what;
    std::string serverCertificate;  // a file of Certs
    std::string caFile;
    std::string pinned;
    bool accepted;
};

TEST(WebQueryStream, VerifiesTheCertificateAndNamesItsFingerprintWhenRefused) {
    const std::string server = Certs + "/server.pem";
    const std::string other = Certs + "/otherhost.pem";
    // Both notations of FingerprintOf must work as a pin. The last case pins the fingerprint of
    // server.pem while the server presents otherhost.pem.
    const std::vector<TCertificateCase> cases = {
        {"CA file", server, Certs + "/ca.pem", "", true},
        {"pin", server, "", FingerprintOf(server), true},
        {"pin in hex", server, "", FingerprintOf(server, true), true},
        {"unknown certificate", server, "", "", false},
        {"certificate for another host", other, Certs + "/ca.pem", "", false},
        {"another certificate than the pinned one", other, "", FingerprintOf(server), false},
    };
    for (const TCertificateCase& c : cases) {
        // Swaps the four characters ".pem" for ".key": server.pem is used with server.key beside
        // it.
        const std::string key = c.serverCertificate.substr(0, c.serverCertificate.size() - 4) + ".key";
        TScriptedWebQuery https(Ts3Then([](const TSeenRequest&) { return Ok(); }), c.serverCertificate, key);
        TWebQueryOptions options = Plain();
        options.https = true;
        options.caFile = c.caFile;
        options.pinnedSha256 = c.pinned;
        Bounded("certificate check", [&] {
            // Construction and first command share the try block, so the test does not depend on
            // which of them makes the connection.
            try {
                TQuorinTS3 client(std::make_unique<TWebQueryStream>("127.0.0.1", https.Port(), options), false);
                client.WhoAmI();
                EXPECT_TRUE(c.accepted) << c.what;
            } catch (const TConnectError& e) {
                EXPECT_FALSE(c.accepted) << c.what << ": " << e.what();
                const std::string message = e.what();
                EXPECT_NE(message.find("127.0.0.1:" + std::to_string(https.Port())), std::string::npos) << message;
                // Must be the fingerprint of the certificate presented, not of the pinned one, so
                // that the user can compare it with the server's own.
                EXPECT_NE(message.find(FingerprintOf(c.serverCertificate)), std::string::npos) << message;
            }
        });
        // The key goes only to a server whose certificate passed.
        EXPECT_EQ(https.Seen().size(), c.accepted ? 2u : 0u) << c.what;
    }
}

TEST(WebQueryStream, PlainHttpBeyondLoopbackAddressesNeedsLeave) {
    TScriptedWebQuery server(Ts3Then([](const TSeenRequest&) { return Ok(); }));
    // An IPv4 address mapped into IPv6 reaches this loopback server, but is no loopback address
    // as written: refused until allowed.
    TWebQueryOptions options = Plain();
    Bounded("plain HTTP", [&] {
        // The server is reachable at this address, so a failure to connect cannot be the cause:
        // the next check, that nothing was seen, shows the refusal comes before the key is sent.
        EXPECT_THROW(TQuorinTS3(std::make_unique<TWebQueryStream>("::ffff:127.0.0.1", server.Port(), options), false),
                     TConnectError);
        EXPECT_TRUE(server.Seen().empty());
        // The only setting that differs between the two attempts, so it alone decides the outcome.
        options.allowPlainHttp = true;
        TQuorinTS3 client(std::make_unique<TWebQueryStream>("::ffff:127.0.0.1", server.Port(), options), false);
        client.WhoAmI();
    });
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/version", "/whoami"}));
}

TEST(WebQueryStream, QuitClosesTheStream) {
    TScriptedWebQuery server(Ts3Then([](const TSeenRequest&) { return Ok(); }));
    Bounded("quit", [&] {
        TQuorinTS3 client(StreamTo(server), false);
        client.Quit();
        // After Quit a command must fail at once and not open a new connection; the path list
        // below holds no whoami.
        EXPECT_THROW(client.WhoAmI(), TConnectionError);
    });
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/version"}));
}

TEST(WebQueryStream, ApiKeysAreMadeListedAndDeletedAndTheLogMasksTheKey) {
    // Returned for each apikeyadd, so it passes through the logged traffic three times in this
    // test.
    const std::string secret = "eyJpYXQiOjE3MDAwMDAwMDB9.c2VjcmV0";
    TScriptedWebQuery server(Ts3Then([&](const TSeenRequest& request) {
        if (request.path == "/apikeyadd")
            return Ok(ordered_json::array({{{"apikey", secret},
                                            {"id", "3"},
                                            {"sid", "1"},
                                            {"cldbid", "2"},
                                            {"scope", "read"},
                                            {"time_left", "86400"},
                                            {"created_at", "1700000000"},
                                            {"expires_at", "1700086400"}}}));
        // The rows carry no key. One time_left is a number and the other a word, which is why the
        // response keeps that column as strings.
        if (request.path == "/apikeylist")
            return Ok(ordered_json::array({{{"id", "3"},
                                            {"sid", "1"},
                                            {"cldbid", "2"},
                                            {"scope", "read"},
                                            {"time_left", "86400"},
                                            {"created_at", "1700000000"},
                                            {"expires_at", "1700086400"}},
                                           {{"id", "4"},
                                            {"sid", "0"},
                                            {"cldbid", "2"},
                                            {"scope", "manage"},
                                            {"time_left", "unlimited"},
                                            {"created_at", "1700000001"},
                                            {"expires_at", "0"}}}));
        return Ok();
    }));
    std::string logged;
    Bounded("api keys", [&] {
        TTrafficLogTarget log;
        log.sink = [&](std::string_view bytes) { logged += bytes; };
        TQuorinTS3 client(StreamTo(server), log);
        const TApiKeyAddResponse added = client.ApiKeyAdd("read", 1);
        // Masking concerns the log only; the caller must receive the key in full.
        EXPECT_EQ(added.apikey, secret);
        EXPECT_EQ(added.id, 3);
        EXPECT_EQ(added.scope, "read");
        EXPECT_EQ(added.expires_at, 1700086400);
        const TApiKeyListResponse keys = client.ApiKeyList();
        EXPECT_EQ(keys.id, (std::vector<std::int64_t>{3, 4}));
        EXPECT_EQ(keys.scope, (std::vector<std::string>{"read", "manage"}));
        EXPECT_EQ(keys.time_left, (std::vector<std::string>{"86400", "unlimited"}));
        client.ApiKeyDel(4);
        client.ApiKeyAdd("manage", 0);
        // Gives no lifetime, unlike the call before it, which passes 0; the two must stay distinct
        // in the request.
        client.ApiKeyAdd("write");
    });
    const std::vector<TSeenRequest> seen = server.Seen();
    // The version request plus five commands; the checks below index up to 5.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(json::parse(seen[1].body), json::parse(R"({"scope":"read","lifetime":"1"})"));
    EXPECT_EQ(json::parse(seen[3].body), json::parse(R"({"id":"4"})"));
    // Zero is sent and not dropped as if it were unset. The simulator, for one, takes lifetime=0
    // as no expiry but a missing lifetime as 14 days.
    EXPECT_EQ(json::parse(seen[4].body), json::parse(R"({"scope":"manage","lifetime":"0"})"));
    EXPECT_EQ(json::parse(seen[5].body), json::parse(R"({"scope":"write"})"));
    EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
    // Proves that the key's reply was logged at all; without this, an empty log would also pass
    // the check above.
    EXPECT_NE(logged.find("apikey=***"), std::string::npos) << logged;
}

}  // namespace webquery_stream_test
}  // namespace quorin
