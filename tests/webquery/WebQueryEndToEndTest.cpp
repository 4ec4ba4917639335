// Both clients over WebQuery against the simulator's WebQuery front (HttpFront) in front of a live
// VirtualServer, over real HTTP and HTTPS on loopback, compared with the same server's raw query.
#ifdef QSIM_WITH_WEBQUERY

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>

#include "HttpFront.h"
#include "VirtualServer.h"
#include "query/QuorinTS3A.h"
#include "query/transport/WebQueryStream.h"
#include "threaded/QuorinTS3P.h"

namespace quorin {
namespace webquery_end_to_end_test {

using Fields = std::vector<std::string>;

// The tests lean on the ids and names that come from this text: server 1 is selected by id and by
// port 9987, "Mus" must find Music, clients 2 and 3 are moved by id, and the key names are passed
// to Options. Changing the order or the names here changes what the tests expect.
constexpr const char* Population =
    "server sid=1 name=First port=9987\n"
    "channel name=Lobby\n"
    "channel name=Music\n"
    "client nickname=Alice\n"
    "client nickname=Bob\n"
    "server sid=2 name=Second port=9988\n"
    "channel name=Hall\n"
    "apikey key=read-key scope=read\n"
    "apikey key=write-key scope=write\n"
    "apikey key=manage-key scope=manage\n";

// Runs the step on a thread of its own and gives it 20 seconds. Checks inside a step still count
// for the running test, but a fatal one such as ASSERT_FALSE leaves only the step.
template <class Step>
void Within20s(const char* what, Step step) {
    auto done = std::async(std::launch::async, std::move(step));
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "hung: %s\n", what);
        // Returning or throwing is no way out here: the destructor of a future made by std::async
        // waits for its task, so a hung step would hang the test too. Aborting ends the whole
        // process after naming the step.
        std::abort();
    }
    // Rethrows whatever the step threw, so an exception no test expected fails that test instead
    // of being lost with the thread.
    done.get();
}

template <class T>
Fields Texts(const std::vector<T>& values) {
    Fields out;
    for (const T& value : values) {
        // std::to_string has no overload for std::string, so the choice must be made at compile
        // time; a plain if would not compile for text columns.
        if constexpr (std::is_same_v<T, std::string>) {
            out.push_back(value);
        } else {
            out.push_back(std::to_string(value));
        }
    }
    return out;
}

Fields Join(std::initializer_list<Fields> parts) {
    Fields out;
    for (const Fields& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

class TWebQueryEndToEnd : public ::testing::Test {
protected:
    // Each test calls this first: Options and Stream dereference front_, which is empty until
    // then. The dialect goes to both the server and its front so that the two agree.
    void Start(sim::Dialect dialect = sim::Dialect::kTs3, bool https = false, sim::FloodLimit flood = {},
               const std::string& certificate = {}, const std::string& key = {}) {
        sim::VirtualServerOptions options;
        options.dialect = dialect;
        options.flood = flood;
        // The server must exist before the front, which is built on *server_. The password given
        // here is the one the raw clients log in with.
        server_.emplace(sim::ParsePopulation(Population, "secret"), options);
        sim::HttpFrontOptions web;
        web.dialect = dialect;
        web.https = https;
        web.certificateFile = certificate;
        web.keyFile = key;
        front_.emplace(*server_, web);
    }

    TWebQueryOptions Options(const std::string& key = "manage-key") const {
        TWebQueryOptions options;
        options.apiKey = key;
        // The scheme follows the front: a certificate fingerprint means HTTPS, so a test chooses
        // it once, in Start.
        options.https = !front_->Fingerprint().empty();
        // Both timeouts are well under the 20 seconds of Within20s, so a single stalled connect or
        // request can end as a client error before the process is aborted.
        options.connectTimeoutMs = 5000;
        options.requestTimeoutMs = 5000;
        return options;
    }

    std::unique_ptr<TWebQueryStream> Stream(const TWebQueryOptions& options) const {
        return std::make_unique<TWebQueryStream>("127.0.0.1", front_->Port(), options);
    }

    std::optional<sim::VirtualServer> server_;
    // Declared after server_ and so destroyed before it; the front never outlives the server it
    // was given.
    std::optional<sim::HttpFront> front_;
};

struct TCommandCase {
    const char* name;
    // Flattens one response to text, column after column, so that responses of different types can
    // be compared by the same loop.
    std::function<Fields(TQuorinTS3&)> fields;
};

TEST_F(TWebQueryEndToEnd, CommandsGiveTheRecordsTheRawQueryGives) {
    Start();
    const std::vector<TCommandCase> cases = {
        {"version",
         [](TQuorinTS3& c) {
             const TVersionResponse v = c.Version();
             return Fields{v.version, std::to_string(v.build), v.platform};
         }},
        {"clientlist -uid -away",
         [](TQuorinTS3& c) {
             const TClientListResponse l = c.ClientList({.uid = true, .away = true});
             return Join({Texts(l.clid), Texts(l.cid), Texts(l.client_nickname), Texts(l.client_unique_identifier),
                          Texts(l.client_away)});
         }},
        {"channellist -topic -flags",
         [](TQuorinTS3& c) {
             const TChannelListResponse l = c.ChannelList({.topic = true, .flags = true});
             return Join({Texts(l.cid), Texts(l.pid), Texts(l.channel_name), Texts(l.channel_topic),
                          Texts(l.channel_flag_default)});
         }},
        {"channelinfo",
         [](TQuorinTS3& c) {
             const TChannelInfoResponse i = c.ChannelInfo(2);
             return Fields{std::to_string(i.pid), i.channel_name, i.channel_topic, i.channel_description};
         }},
        {"servergrouplist",
         [](TQuorinTS3& c) {
             const TServerGroupListResponse l = c.ServerGroupList();
             return Join({Texts(l.sgid), Texts(l.name), Texts(l.type)});
         }},
        {"serverlist",
         [](TQuorinTS3& c) {
             const TServerListResponse l = c.ServerList();
             return Join({Texts(l.virtualserver_id), Texts(l.virtualserver_port), Texts(l.virtualserver_status)});
         }},
        {"channelfind",
         [](TQuorinTS3& c) {
             const TChannelFindResponse f = c.ChannelFind("Mus");
             return Join({Texts(f.cid), Texts(f.channelname)});
         }},
    };
    Within20s("commands compared", [&] {
        TQuorinTS3 raw("127.0.0.1", server_->Port(), false);
        // Only the raw client logs in; the WebQuery client is identified by the key in its
        // options. Both then select server 1, so that they ask about the same channels and
        // clients.
        raw.Login("serveradmin", "secret");
        raw.Use(1);
        TQuorinTS3 web(Stream(Options()), false);
        web.Use(1);
        for (const TCommandCase& c : cases) {
            const Fields overRaw = c.fields(raw);
            EXPECT_EQ(c.fields(web), overRaw) << c.name;
            // Two empty results would compare equal and prove nothing. This matters for the list
            // commands; version and channelinfo always give three and four fields.
            EXPECT_FALSE(overRaw.empty()) << c.name;
        }
    });
}

TEST_F(TWebQueryEndToEnd, ValuesTravelExactlyAndRowsMoveTogether) {
    Start();
    Within20s("escaping and rows", [&] {
        TQuorinTS3 web(Stream(Options()), false);
        // The cast picks the overload that takes a port; a plain int, as in Use(1) elsewhere,
        // selects by id.
        web.Use(static_cast<std::uint16_t>(9987), false);  // by port
        // The names hold characters with a meaning in the raw query's syntax, such as the pipe
        // between rows, the space between fields and the backslash of escapes, along with
        // non-ASCII text, a slash and a tab.
        for (const std::string& name : {std::string("Bar | Tools\\Bench / Grüße 日本"), std::string("  two  blanks  "),
                                        std::string("tab\there")}) {
            const std::int64_t cid = web.ChannelCreate(name);
            const TChannelInfoResponse info = web.ChannelInfo(cid);
            EXPECT_EQ(info.channel_name, name);
            EXPECT_EQ(info.channel_topic, "");
            // One call moves both clients. The result is read from the server itself, so a command
            // that carried only one of the two rows would fail one of the checks below.
            web.ClientMove(std::vector<std::int64_t>{2, 3}, cid, "");
            EXPECT_EQ(server_->ChannelOf(2), std::optional<int>(static_cast<int>(cid))) << name;
            EXPECT_EQ(server_->ChannelOf(3), std::optional<int>(static_cast<int>(cid))) << name;
        }
        // A nickname set over WebQuery lasts: one internal query client per key.
        web.ClientUpdate("client_nickname", "Web Bot|1");
        EXPECT_EQ(web.WhoAmI().client_nickname, "Web Bot|1");
    });
}

struct TRefusalCase {
    const char* key;
    std::function<void(TQuorinTS3&)> call;
    std::int64_t id;
};

TEST_F(TWebQueryEndToEnd, KeyAndCommandErrorsRaiseTheServersError) {
    Start();
    const std::vector<TRefusalCase> cases = {
        {"read-key", [](TQuorinTS3& c) { c.ClientUpdate("client_away", "1"); }, 5120},  // out of scope
        {"no-such-key", [](TQuorinTS3& c) { c.WhoAmI(); }, 5122},
        {"", [](TQuorinTS3& c) { c.WhoAmI(); }, 5124},
        {"manage-key", [](TQuorinTS3& c) { c.ExecuteWithParams("nosuchcommand", "a", "1"); }, 1538},
    };
    for (const TRefusalCase& c : cases) {
        Within20s("errors", [&] {
            // Built outside the try: even a wrong or empty key must not fail here, only at the
            // first command.
            TQuorinTS3 web(Stream(Options(c.key)), false);
            try {
                c.call(web);
                ADD_FAILURE() << c.key << ": no error";
            } catch (const TTS3Error& e) {
                EXPECT_EQ(e.Error.id, c.id) << c.key << ": " << e.what();
            }
        });
    }
}

TEST_F(TWebQueryEndToEnd, Ts6NamesTheMissingPermissionAndTheDialect) {
    Start(sim::Dialect::kTs6);
    Within20s("ts6", [&] {
        TQuorinTS3 web(Stream(Options()), false);
        EXPECT_EQ(web.WhoAmI().virtualserver_id, 0);   // the instance path
        TQuorinTS3 guest(Stream(Options("")), false);  // no key: a guest
        // No command has been sent by this test through guest yet, so the dialect is still empty;
        // the answer to Version sets it. For web, WhoAmI was enough.
        EXPECT_EQ(guest.Dialect(), "");
        EXPECT_FALSE(guest.Version().version.empty());
        EXPECT_EQ(guest.Dialect(), "ts6");
        EXPECT_EQ(web.Dialect(), "ts6");
        web.Use(1);
        // The same call gave 0 before Use(1), which shows that selecting a server changes where
        // later commands go.
        EXPECT_EQ(web.WhoAmI().virtualserver_id, 1);
        try {
            // Even the manage key is refused this command, and the error must carry the name of
            // the permission as well as the id.
            web.ServerProcessStop();
            ADD_FAILURE() << "serverprocessstop was not refused";
        } catch (const TTS3Error& e) {
            EXPECT_EQ(e.Error.id, 2568);
            EXPECT_EQ(e.Error.failed_perm, "b_serverinstance_stop");
        }
    });
}

TEST_F(TWebQueryEndToEnd, RefusedCommandsSayWebQueryDoesNotCarryThem) {
    Start();
    Within20s("refused", [&] {
        TThreadedQuorinTS3 web(Stream(Options()), false);
        // Read after the client is built, so that requests made while connecting are not counted
        // against the refused commands.
        const int before = front_->Requests();
        EXPECT_THROW(web.Login("serveradmin", "secret"), TArgumentError);
        EXPECT_THROW(web.ServerNotifyRegister("server"), TArgumentError);
        EXPECT_THROW(web.FtGetFileList(1, "", "/"), TArgumentError);
        // An unchanged count shows that the three commands were refused in the client, without a
        // request. The Version call after it shows the client is still usable.
        EXPECT_EQ(front_->Requests(), before);
        EXPECT_EQ(web.Version().platform.empty(), false);
    });
}

TEST_F(TWebQueryEndToEnd, AFloodRefusalIsWaitedOutAndSentAgain) {
    sim::FloodLimit flood;
    flood.commands = 3;
    flood.period = std::chrono::milliseconds(1000);
    flood.banTime = std::chrono::milliseconds(0);
    Start(sim::Dialect::kTs3, false, flood);
    std::string received;
    Within20s("flood", [&] {
        TTrafficLogTarget log;
        // Appends to a string that outlives the step; it is read only after Within20s has
        // returned, when the step is over.
        log.sink = [&](std::string_view bytes) { received += bytes; };
        TQuorinTS3 web(Stream(Options()), log);
        // The server takes 3 commands per 1000 ms and the client's own limit is 100, so the six
        // calls below overrun the server's limit. Each must still succeed, which means the refusal
        // is handled inside the client.
        web.FloodControl.commands = 100;  // not paced from the start: the server's 524 comes
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(web.Version().version.empty()) << i;
    });
    // The refusal never reaches the caller, so the traffic log is the only proof that it happened.
    // The doubled backslashes stand for the query escape \s, a space.
    EXPECT_NE(received.find("error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s1\\sseconds"),
              std::string::npos)
        << received;
}

std::string WriteTemp(const std::string& name, const std::string& text) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quorin-webquery-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out. The caller removes the file.
    std::ofstream(path) << text;
    return path.string();
}

TEST_F(TWebQueryEndToEnd, HttpsTrustsTheGivenCertificateAndRefusesOthers) {
    Start(sim::Dialect::kTs3, true);
    const std::string caFile = WriteTemp("front.pem", front_->CertificatePem());
    struct TCase {
        const char* what;
        std::string caFile;
        std::string pinned;
        // Decides which branch must run: true means Version is answered, false means a
        // TConnectError is raised.
        bool accepted;
    };
    const std::vector<TCase> cases = {
        {"CA file", caFile, "", true},
        {"pin", "", front_->Fingerprint(), true},
        {"unknown certificate", "", "", false},
    };
    for (const TCase& c : cases) {
        TWebQueryOptions options = Options();
        options.caFile = c.caFile;
        options.pinnedSha256 = c.pinned;
        Within20s("https", [&] {
            try {
                // Built inside the try, because a refused certificate may already surface while
                // connecting.
                TThreadedQuorinTS3 web(Stream(options), false);
                EXPECT_FALSE(web.Version().version.empty());
                EXPECT_TRUE(c.accepted) << c.what;
            } catch (const TConnectError& e) {
                EXPECT_FALSE(c.accepted) << c.what << ": " << e.what();
                // The message must give the fingerprint of the certificate presented, the same
                // value the pin case passes as pinnedSha256.
                EXPECT_NE(std::string(e.what()).find(front_->Fingerprint()), std::string::npos) << e.what();
            }
        });
    }
    std::filesystem::remove(caFile);
}

TEST_F(TWebQueryEndToEnd, HttpsRefusesACertificateForAnotherHost) {
    const std::string certs = QUORIN_WEBQUERY_CERTS;
    Start(sim::Dialect::kTs3, true, {}, certs + "/otherhost.pem", certs + "/otherhost.key");
    TWebQueryOptions options = Options();
    // The CA is given as trusted, so that the host name is what remains to refuse: the client
    // connects to 127.0.0.1.
    options.caFile = certs + "/ca.pem";
    Within20s("wrong host", [&] {
        try {
            // No command follows, so the constructor itself must raise the error.
            TQuorinTS3 web(Stream(options), false);
            ADD_FAILURE() << "a certificate for elsewhere.invalid was accepted for 127.0.0.1";
        } catch (const TConnectError& e) {
            EXPECT_NE(std::string(e.what()).find(front_->Fingerprint()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
        }
    });
    // The handshake failed before the front counted any request.
    EXPECT_EQ(front_->Requests(), 0);
}

TEST_F(TWebQueryEndToEnd, AKeyMadeOverTheRawQueryServesUntilDeleted) {
    Start();
    Within20s("api keys", [&] {
        TQuorinTS3 raw("127.0.0.1", server_->Port(), false);
        raw.Login("serveradmin", "secret");
        raw.Use(1);
        // A lifetime of 0 makes a key that does not expire, reported below as "unlimited".
        const TApiKeyAddResponse made = raw.ApiKeyAdd("read", 0);
        ASSERT_FALSE(made.apikey.empty());
        EXPECT_EQ(made.scope, "read");
        EXPECT_EQ(made.time_left, "unlimited");
        const TApiKeyListResponse keys = raw.ApiKeyList();
        EXPECT_NE(std::find(keys.id.begin(), keys.id.end(), made.id), keys.id.end());

        TQuorinTS3 web(Stream(Options(made.apikey)), false);
        EXPECT_FALSE(web.ClientList().clid.empty());
        // Deleted over the raw connection while the web client that has just used it is still
        // open. The next command must fail with 5122, the id an unknown key gets, so an earlier
        // success does not keep a key valid.
        raw.ApiKeyDel(made.id);
        try {
            web.ClientList();
            ADD_FAILURE() << "a deleted key still served";
        } catch (const TTS3Error& e) {
            EXPECT_EQ(e.Error.id, 5122);
        }
    });
}

}  // namespace webquery_end_to_end_test
}  // namespace quorin

#endif  // QSIM_WITH_WEBQUERY
