// The WebQuery front over real HTTP and HTTPS on loopback (libcurl as the client), compared with
// the same server's raw query where the answer must be the same.
#ifdef QSIM_WITH_WEBQUERY

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HttpFront.h"
#include "QueryText.h"
#include "TestClient.h"
#include "Ts3simProcess.h"
#include "VirtualServer.h"

using namespace std::chrono_literals;

namespace quorin::sim {
namespace webquery_front_test {

using Json = nlohmann::ordered_json;

// Sends single blocking curl requests to an HttpFront that stands before a VirtualServer, and
// checks the transport result, the HTTP status and the JSON that come back. The fixture's Start
// builds the server and then the front; Get and Post turn a path and a key into an HttpRequest,
// and Fetch carries it out. Comparisons with the raw query use a TestClient on the same server,
// whose text reply RowsOfRawReply turns into JSON. Channels, keys, connections and bans stay in
// the server between the requests of a test, so their order matters. The last test drives a ts3sim
// process instead.
struct HttpAnswer {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
    std::string headers;
    std::string error;

    // The false turns parse exceptions off: a body that is empty or no JSON gives a discarded
    // value, for which is_object() is false.
    Json JsonBody() const { return Json::parse(body, nullptr, false); }
    // Gives the query's own code from the body, which is separate from the HTTP status. A body
    // that is no object or has no status gives -1, so an empty answer fails a check for 0 instead
    // of throwing.
    long long Code() const {
        Json json = JsonBody();
        return json.is_object() && json.contains("status") ? json["status"]["code"].get<long long>() : -1;
    }
};

// Filled with designated initialisers, so callers name the members in the order declared here and
// leave the rest at their defaults.
struct HttpRequest {
    std::string url{};
    std::string body{};  // non-empty: POST with this JSON body
    std::string apiKey{};
    std::string caPem{};  // HTTPS: trust this certificate
    bool verify = true;
};

// Serves curl as callback for both body and header data. The bytes carry no terminating zero,
// hence the explicit length, and a return value other than the size handed in would make curl
// abort the transfer.
std::size_t AppendTo(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// One request on a fresh connection, bounded by a 10 s time-out; never follows a redirect.
HttpAnswer Fetch(const HttpRequest& request) {
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    char error[CURL_ERROR_SIZE] = "";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // curl_slist_append copies the text, so the temporary string may go at once. An empty key adds
    // no header at all.
    if (!request.apiKey.empty()) headers = curl_slist_append(headers, ("x-api-key: " + request.apiKey).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendTo);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
    if (!request.body.empty()) {
        // Setting the post fields makes the request a POST. curl keeps this pointer without
        // copying, so the request must outlive curl_easy_perform.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_blob ca{};
    if (!request.caPem.empty()) {
        ca.data = const_cast<char*>(request.caPem.data());
        ca.len = request.caPem.size();
        // Here curl takes its own copy of the certificate, unlike the post fields above.
        ca.flags = CURL_BLOB_COPY;
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &ca);
    }
    if (!request.verify) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    answer.result = curl_easy_perform(curl);
    // The status stays 0 when no HTTP response came, for instance after a failed TLS handshake.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.error = error;
    // curl uses the header list in place, so it is freed after the transfer and not before.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

// The rows of a raw query reply, its values unescaped, as WebQuery gives them.
Json RowsOfRawReply(const std::string& reply) {
    Json rows = Json::array();
    // Cuts off the closing status line by its last match; blanks inside values are escaped in a
    // raw reply, so a value cannot look like it. Without a match rfind gives npos and the whole
    // text stays.
    std::string data = reply.substr(0, reply.rfind("error id="));
    while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) data.pop_back();
    if (data.empty()) return rows;
    std::size_t start = 0;
    // For "a|b" start runs 0, 2, 4 and the loop ends after two rows. The less-or-equal matters for
    // "a|": the second round starts at 2, equal to the size, and adds an empty object for the
    // empty last row.
    while (start <= data.size()) {
        std::size_t end = std::min(data.find('|', start), data.size());
        Json row = Json::object();
        // Rows and parts are cut while the text is still escaped, since a '|' or blank within a
        // value is an escape sequence there. Unescaping first would split such values.
        std::string text = data.substr(start, end - start);
        std::size_t partStart = 0;
        while (partStart < text.size()) {
            std::size_t partEnd = std::min(text.find(' ', partStart), text.size());
            std::string part = text.substr(partStart, partEnd - partStart);
            // The first '=' divides name from value, so a value that itself ends in '=', as Base64
            // text may, stays whole.
            std::size_t equals = part.find('=');
            if (equals == std::string::npos)
                row[part] = "";
            else
                row[part.substr(0, equals)] = UnescapeValue(part.substr(equals + 1));
            partStart = partEnd + 1;
        }
        rows.push_back(row);
        start = end + 1;
    }
    return rows;
}

// The tests lean on this order and these counts: Lobby and Music are channels 1 and 2 of the first
// server, the clients moved by number are 2 and 3, and the key list is counted. A line added or
// moved here can break tests far below.
constexpr std::string_view kPopulation =
    "server sid=1 name=First port=9987\n"
    "channel name=Lobby\n"
    "channel name=Music\n"
    "client nickname=Alice\n"
    "client nickname=Bob\n"
    "server sid=2 name=Second port=9988\n"
    "channel name=Hall\n"
    "apikey key=read-key scope=read\n"
    "apikey key=write-key scope=write\n"
    "apikey key=manage-key scope=manage\n"
    "apikey key=old-key scope=manage expires_at=1000\n";

class WebQueryFrontTest : public ::testing::Test {
protected:
    // Must run before Url, Get or Post, which dereference the optionals. Call it once per test: a
    // second call would replace the server while the old front still stands on it.
    void Start(Dialect dialect = Dialect::kTs3, FloodLimit flood = {}, bool https = false) {
        VirtualServerOptions options;
        options.dialect = dialect;
        options.flood = flood;
        // The second argument is the password that the raw clients use when they log in as
        // serveradmin.
        server_.emplace(ParsePopulation(kPopulation, "secret"), options);
        HttpFrontOptions web;
        // Front and server get the same dialect, because the tests expect both to follow the rules
        // of one server generation.
        web.dialect = dialect;
        web.https = https;
        front_.emplace(*server_, web);
    }

    // A front with a certificate fingerprint is spoken to over https, one without over http. The
    // path is appended as it stands, so callers percent-encode it themselves.
    std::string Url(std::string_view path) const {
        return std::string(front_->Fingerprint().empty() ? "http" : "https") +
               "://127.0.0.1:" + std::to_string(front_->Port()) + std::string(path);
    }
    HttpAnswer Get(std::string_view path, const std::string& key = "manage-key") {
        return Fetch({.url = Url(path), .apiKey = key});
    }
    // The dumped body is not empty even for an empty object, which becomes "{}", so Fetch sends a
    // POST here whatever the JSON.
    HttpAnswer Post(std::string_view path, const Json& body, const std::string& key = "manage-key") {
        return Fetch({.url = Url(path), .body = body.dump(), .apiKey = key});
    }

    // Declared before the front so that it is destroyed after it; the front is built on this
    // server.
    std::optional<VirtualServer> server_;
    std::optional<HttpFront> front_;
};

TEST_F(WebQueryFrontTest, AnswersAsTheRawQueryDoesAndClosesEveryConnection) {
    Start();
    TestClient raw(server_->Port());
    raw.ReadGreeting();
    ASSERT_EQ(raw.Query("login serveradmin secret"), kOk);
    // Puts the raw session on the virtual server that a path without a number means in the TS3
    // dialect, so both sides list the same channels and clients.
    ASSERT_EQ(raw.Query("use sid=1"), kOk);
    ASSERT_EQ(Get("/version").Code(), 0);  // the key's query client is online from here on

    // (path of the request, the same command over the raw query)
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/version", "version"},
        {"/clientlist?-uid&-away", "clientlist -uid -away"},
        {"/1/channellist?-topic&-flags", "channellist -topic -flags"},
        {"/serverlist", "serverlist"},
        {"/servergrouplist", "servergrouplist"},
        {"/channelinfo?cid=2", "channelinfo cid=2"},
    };
    for (const auto& [path, command] : cases) {
        SCOPED_TRACE(path);
        HttpAnswer answer = Get(path);
        ASSERT_EQ(answer.result, CURLE_OK) << answer.error;
        EXPECT_EQ(answer.status, 200);
        EXPECT_NE(answer.headers.find("Connection: close"), std::string::npos) << answer.headers;
        Json json = answer.JsonBody();
        ASSERT_TRUE(json.is_object()) << answer.body;
        // Objects of ordered_json compare member by member in sequence, so this also fails on a
        // changed order or on an extra member such as extra_message. The same holds for the rows
        // below.
        EXPECT_EQ(json["status"], Json({{"code", 0}, {"message", "ok"}}));
        EXPECT_EQ(json["body"], RowsOfRawReply(raw.Query(command)));
    }
    // No rows: no body.
    Json edit = Post("/clientupdate", {{"client_away", "0"}}).JsonBody();
    EXPECT_FALSE(edit.contains("body")) << edit.dump();
    EXPECT_EQ(edit["status"]["code"], 0);
}

TEST_F(WebQueryFrontTest, ValuesGoUnescapedBothWaysAndRowsBecomeAnArray) {
    Start();
    // Blanks, '|', '\', '/', non-ASCII letters and an empty value.
    const std::string name = "Bar | Tools\\Bench / Grüße 日本";
    Json created = Post("/channelcreate", {{"channel_name", name}, {"channel_topic", ""}}).JsonBody();
    ASSERT_EQ(created["status"]["code"], 0) << created.dump();
    // Later requests use the id from the reply, so the test does not depend on how many channels
    // the population holds. The conversion throws if the id is not a JSON string.
    const std::string cid = created["body"][0]["cid"];
    Json info = Get("/channelinfo?cid=" + cid).JsonBody();
    EXPECT_EQ(info["body"][0]["channel_name"], name);
    EXPECT_EQ(info["body"][0]["channel_topic"], "");
    // The same value in a query string, percent-encoded.
    Json found = Get("/channelfind?pattern=Tools%5CBench%20%2F%20Gr%C3%BC%C3%9Fe").JsonBody();
    // The pattern decodes to "Tools\Bench / Grüße", a middle part of the name, so a hit shows that
    // percent-decoding and query escaping both worked.
    ASSERT_EQ(found["status"]["code"], 0) << found.dump();
    EXPECT_EQ(found["body"][0]["channel_name"], name);

    // Several rows: the first holds the shared parameter; numbers are taken as their text.
    Json moved = Post("/clientmove", Json::array({{{"cid", std::stoi(cid)}, {"clid", "2"}}, {{"clid", 3}}})).JsonBody();
    ASSERT_EQ(moved["status"]["code"], 0) << moved.dump();
    // Asks the server itself where the clients are, not the reply: client 3 was sent without a cid
    // and must have taken the one of the first row.
    EXPECT_EQ(server_->ChannelOf(2), std::stoi(cid));
    EXPECT_EQ(server_->ChannelOf(3), std::stoi(cid));
    // Several rows in a query string: a key given again begins the next row, whatever its name.
    Json granted = Get("/channeladdperm?cid=" + cid +
                       "&permsid=i_channel_needed_join_power&permvalue=5"
                       "&permsid=i_channel_needed_subscribe_power&permvalue=7")
                       .JsonBody();
    // The first row is cid, i_channel_needed_join_power and 5; the second permsid opens a row with
    // i_channel_needed_subscribe_power and 7, which has no cid of its own.
    ASSERT_EQ(granted["status"]["code"], 0) << granted.dump();
    Json perms = Get("/channelpermlist?cid=" + cid + "&-permsid").JsonBody();
    std::map<std::string, std::string> values;
    // Collected by name so that the order of the list does not matter. A permission that is absent
    // reads as an empty string below and fails its check.
    for (const auto& row : perms["body"]) values[row["permsid"]] = row["permvalue"];
    EXPECT_EQ(values["i_channel_needed_join_power"], "5") << perms.dump();
    EXPECT_EQ(values["i_channel_needed_subscribe_power"], "7") << perms.dump();
    // An option word is a member with an empty value.
    Json withUid = Post("/clientlist", {{"-uid", ""}}).JsonBody();
    EXPECT_TRUE(withUid["body"][0].contains("client_unique_identifier")) << withUid.dump();
    Json withoutUid = Post("/clientlist", Json::object()).JsonBody();
    EXPECT_FALSE(withoutUid["body"][0].contains("client_unique_identifier")) << withoutUid.dump();

    // A key that could end a pair or a row is refused, never passed on.
    HttpAnswer injected = Post("/clientupdate", {{"client_nickname=x client_away", "1"}});
    // Written unchecked into a raw command, this key would read as two parameters,
    // client_nickname=x and client_away=1.
    EXPECT_EQ(injected.status, 400);
    EXPECT_EQ(injected.Code(), 1538);
    // The body is valid JSON, a quoted string, but neither an object nor an array of rows.
    EXPECT_EQ(Post("/clientmove", "not an object").Code(), 1538);
}

TEST_F(WebQueryFrontTest, KeysAreCheckedForPresenceValidityAndScope) {
    Start();
    // Query code and HTTP status are listed apart because they do not run in step: in this table
    // 5120, 5122 and 5124 come with 401 and 1538 with 400, while the server's 768 comes with 200.
    struct Case {
        std::string key;
        std::string path;
        long long code;
        long status;
    };
    // The commands from login to help are refused even to the manage key, with the same code as a
    // command outside a key's scope.
    const std::vector<Case> cases = {
        {"", "/version", 5124, 401},             // no key
        {"no-such-key", "/version", 5122, 401},  // invalid
        {"old-key", "/version", 5122, 401},      // expired
        {"read-key", "/clientlist", 0, 200},
        {"read-key", "/clientupdate?client_away=1", 5120, 401},  // out of scope
        {"write-key", "/clientupdate?client_away=1", 0, 200},
        {"write-key", "/apikeylist", 5120, 401},
        {"manage-key", "/apikeylist?cldbid=*", 0, 200},
        {"manage-key", "/nosuchcommand", 1538, 400},  // unknown command
        {"manage-key", "/login?client_login_name=serveradmin", 5120, 401},
        {"manage-key", "/use?sid=2", 5120, 401},
        {"manage-key", "/quit", 5120, 401},
        {"manage-key", "/servernotifyregister?event=server", 5120, 401},
        {"manage-key", "/ftgetfilelist?cid=1&cpw=&path=%2F", 5120, 401},
        {"manage-key", "/help", 5120, 401},
        {"manage-key", "/channelinfo?cid=999", 768, 200},  // the server's own refusal
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key + " " + test.path);
        HttpAnswer answer = Get(test.path, test.key);
        // A failed transfer ends the test here, since code and status would then say nothing about
        // keys.
        ASSERT_EQ(answer.result, CURLE_OK) << answer.error;
        EXPECT_EQ(answer.Code(), test.code) << answer.body;
        EXPECT_EQ(answer.status, test.status);
    }
    // The key may also come as a query parameter.
    HttpAnswer inQuery = Fetch({.url = Url("/version?api-key=read-key")});
    // No x-api-key header went out with this request, so the parameter alone must have carried the
    // key.
    EXPECT_EQ(inQuery.Code(), 0) << inQuery.body;
}

TEST_F(WebQueryFrontTest, KeysMadeAndDeletedOverTheRawQueryHoldAtOnce) {
    Start();
    TestClient raw(server_->Port());
    raw.ReadGreeting();
    ASSERT_EQ(raw.Query("login serveradmin secret"), kOk);
    std::string added = raw.Query("apikeyadd scope=read lifetime=0");
    Json row = RowsOfRawReply(added);
    ASSERT_EQ(row.size(), 1u) << added;
    const std::vector<std::string> keys = {"apikey", "id",        "sid",        "cldbid",
                                           "scope",  "time_left", "created_at", "expires_at"};
    std::vector<std::string> shown;
    // The items come in the order of the reply, as Json keeps insertion order; the comparison
    // therefore checks the order of the columns too.
    for (const auto& [key, value] : row[0].items()) shown.push_back(key);
    EXPECT_EQ(shown, keys);
    EXPECT_EQ(row[0]["scope"], "read");
    // A lifetime of 0 means no expiry; leaving lifetime out gives the two weeks checked further
    // down.
    EXPECT_EQ(row[0]["time_left"], "unlimited");
    const std::string secret = row[0]["apikey"];
    const std::string id = row[0]["id"];

    EXPECT_EQ(Get("/whoami", secret).Code(), 0);
    Json listed = RowsOfRawReply(raw.Query("apikeylist cldbid=* -count"));
    ASSERT_EQ(listed.size(), 4u) << listed.dump();  // three of the population (one expired) and the new one
    // With -count the first row carries the total. The expired old-key is not among the rows:
    // read, write, manage and the new key make 4.
    EXPECT_EQ(listed[0]["count"], "4");
    EXPECT_EQ(listed[3]["id"], id);
    // The list leaves the key's text out, so the reply to apikeyadd is where the test has to take
    // it from.
    EXPECT_FALSE(listed[3].contains("apikey"));

    std::string fortnight = raw.Query("apikeyadd scope=write");
    // Without a lifetime a key lasts 14 * 86400 = 1209600 seconds.
    EXPECT_EQ(RowsOfRawReply(fortnight)[0]["time_left"], std::to_string(14 * 86400)) << fortnight;
    EXPECT_EQ(raw.Query("apikeyadd scope=everything"), "error id=1538 msg=invalid\\sparameter\n\r");

    // Keys of a population file are checked as they are read.
    EXPECT_THROW(ParsePopulation("apikey key=k scope=all\n"), std::exception);
    EXPECT_THROW(ParsePopulation("apikey scope=read\n"), std::exception);

    ASSERT_EQ(raw.Query("apikeydel id=" + id), kOk);
    EXPECT_EQ(server_->OpenConnections(), 2u);  // the raw client and the key's
    EXPECT_EQ(Get("/whoami", secret).Code(), 5122);
    // The refusal above comes at once, but the closing of the key's connection is given up to 5 s.
    // Reaching 1 also shows that the refused request opened no new client.
    EXPECT_TRUE(server_->WaitForOpenConnections(1, 5s)) << "the deleted key's query client stays";
    EXPECT_EQ(raw.Query("apikeydel id=" + id), "error id=1281 msg=database\\sempty\\sresult\\sset\n\r");
}

TEST_F(WebQueryFrontTest, EachKeyKeepsOneQueryClientAcrossRequests) {
    Start();
    ASSERT_EQ(Post("/clientupdate", {{"client_nickname", "Web Bot"}}).Code(), 0);
    Json again = Get("/whoami").JsonBody();
    EXPECT_EQ(again["body"][0]["client_nickname"], "Web Bot");
    const std::string clid = again["body"][0]["client_id"];
    // Naming the virtual server in the path must lead to the same query client as the plain path
    // does.
    EXPECT_EQ(Get("/1/whoami").JsonBody()["body"][0]["client_id"], clid);
    // Another key, another query client.
    Json other = Get("/whoami", "write-key").JsonBody();
    EXPECT_NE(other["body"][0]["client_id"], clid);
    EXPECT_NE(other["body"][0]["client_nickname"], "Web Bot");
    // Four requests with two keys leave two connections, one per key, although the HTTP connection
    // closed after each request.
    EXPECT_EQ(server_->OpenConnections(), 2u);
}

TEST_F(WebQueryFrontTest, RequestsAtOnceWithOneKeyEachGetTheirOwnAnswer) {
    Start();
    // Four clients at once with the same key, each asking for another channel: an answer that
    // went to the wrong request, or a reply split between two, shows as a wrong channel name.
    const std::vector<std::pair<std::string, std::string>> channels = {{"1", "Lobby"}, {"2", "Music"}};
    // One list per thread, so the threads write without a lock; the lists are read after the
    // joins.
    std::vector<std::string> wrong[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop goes on changing t while the
        // thread runs.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                // Thread 0 asks for channels 1, 2, 1 and so on, thread 1 for 2, 1, 2, so
                // neighbouring threads want different channels at the same step.
                const auto& [cid, name] = channels[static_cast<std::size_t>((t + i) % 2)];
                Json info = Get("/channelinfo?cid=" + cid).JsonBody();
                // The tests run from left to right: the members are not touched unless the answer
                // is an object, and the body is not read after an error code.
                if (!info.is_object() || info["status"]["code"] != 0 || info["body"][0]["channel_name"] != name)
                    wrong[t].push_back(cid + ": " + info.dump());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();  // each request is bounded by curl's time-out
    // The streamed text is evaluated on a failure alone, so front() is not called on an empty
    // list.
    for (const auto& answers : wrong) EXPECT_TRUE(answers.empty()) << answers.front();
    EXPECT_EQ(server_->OpenConnections(), 1u);  // one query client for the key
}

TEST_F(WebQueryFrontTest, PathsChooseTheVirtualServerByIdOrPort) {
    Start();
    struct Case {
        std::string path;
        long long code;
        std::string sid;  // of whoami's virtualserver_id, when it answers
    };
    const std::vector<Case> cases = {
        {"/whoami", 0, "1"},  // TS3: the first virtual server
        {"/2/whoami", 0, "2"}, {"/byport/9987/whoami", 0, "1"}, {"/byport/9988/whoami", 0, "2"},
        {"/1/whoami", 0, "1"}, {"/7/whoami", 1024, ""},         {"/byport/1/whoami", 1024, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        Json json = Get(test.path).JsonBody();
        EXPECT_EQ(json["status"]["code"], test.code) << json.dump();
        // A refused path returns no whoami row, so there the code is the whole check.
        if (!test.sid.empty()) {
            EXPECT_EQ(json["body"][0]["virtualserver_id"], test.sid);
        }
    }
    EXPECT_EQ(Get("/x/y/whoami").status, 400);
}

TEST_F(WebQueryFrontTest, TheFloodLimitAnswersWithItsHintAndThenBlocks) {
    // The first number admits three commands; the fourth, still inside the 60 s window, is the one
    // refused.
    Start(Dialect::kTs3, FloodLimit{3, 60s, 60s});
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Get("/version").Code(), 0) << i;
    HttpAnswer refused = Get("/version");
    // The refusal comes from the query server, so HTTP itself reports success.
    EXPECT_EQ(refused.status, 200);
    Json json = refused.JsonBody();
    EXPECT_EQ(json["status"]["code"], 524) << refused.body;
    // The server's own hint: the time until its window admits a command again (60 s here).
    EXPECT_EQ(json["status"]["extra_message"], "please wait 60 seconds");
    // Sending on through it bans the address: an empty answer.
    HttpAnswer banned = Get("/version");
    // The connection is not simply cut: curl sees a complete HTTP response that has no body.
    EXPECT_EQ(banned.result, CURLE_OK) << banned.error;
    EXPECT_EQ(banned.body, "");
    EXPECT_EQ(server_->Bans(), 1u);
    // And so is every later request from the address, with any key.
    HttpAnswer later = Get("/version", "read-key");
    EXPECT_EQ(later.result, CURLE_OK) << later.error;
    EXPECT_EQ(later.body, "");
}

TEST_F(WebQueryFrontTest, Ts6ServesTheInstancePathAndGuestsAndNamesTheMissingPermission) {
    Start(Dialect::kTs6);
    // Without a key, as a guest: version and whoami only.
    Json version = Get("/version", "").JsonBody();
    EXPECT_EQ(version["status"]["code"], 0) << version.dump();
    EXPECT_EQ(version["body"][0]["version"], "6.0.0-beta13.1");
    EXPECT_EQ(Get("/whoami", "").Code(), 0);
    EXPECT_EQ(Get("/clientlist", "").Code(), 5124);
    // The instance path selects no virtual server on TS6.
    EXPECT_EQ(Get("/whoami").JsonBody()["body"][0]["virtualserver_id"], "0");
    EXPECT_EQ(Get("/1/whoami").JsonBody()["body"][0]["virtualserver_id"], "1");
    // Asked again after the request to server 1, because the key keeps its query client: the
    // choice made by one path must not carry over to the next.
    EXPECT_EQ(Get("/whoami").JsonBody()["body"][0]["virtualserver_id"], "0");
    Json refused = Get("/serverprocessstop").JsonBody();
    EXPECT_EQ(refused["status"]["code"], 2568);
    EXPECT_EQ(refused["status"]["failed_permission"], "b_serverinstance_stop") << refused.dump();
}

TEST_F(WebQueryFrontTest, Ts3NamesNoPermissionAndWantsAKeyForEveryRequest) {
    Start();
    Json refused = Get("/serverprocessstop").JsonBody();
    EXPECT_EQ(refused["status"]["code"], 2568);
    // The TS3 counterpart of the check above: same code 2568, but no member that names the
    // permission.
    EXPECT_FALSE(refused["status"].contains("failed_permission")) << refused.dump();
    EXPECT_EQ(Get("/version", "").Code(), 5124);
}

std::string FingerprintOfPem(const std::string& pem) {
    // The BIO reads straight from the string without a copy, so pem must live until the
    // certificate is parsed.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // Text that holds no certificate gives an empty string, so a failed fetch shows up as a
    // mismatch and not as a crash.
    if (cert == nullptr) return {};
    unsigned char* der = nullptr;
    // With a null pointer passed in, OpenSSL allocates the DER buffer, which is why OPENSSL_free
    // has to follow.
    int length = i2d_X509(cert, &der);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(der, static_cast<std::size_t>(length), digest, &digestLength, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    X509_free(cert);
    // The 32 digest bytes encode to 44 characters, and EVP_EncodeBlock writes a zero after them,
    // so 64 leaves room. Resized to 44 and stripped of one '=', the text has 43 characters after
    // "SHA256:".
    std::string base64(64, '\0');
    base64.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, static_cast<int>(digestLength))));
    while (!base64.empty() && base64.back() == '=') base64.pop_back();
    return "SHA256:" + base64;
}

// The certificate the server presented, PEM, from curl's certificate chain.
std::string PresentedCertificate(const std::string& url) {
    CURL* curl = curl_easy_init();
    // Takes the response body, which curl would otherwise print to standard output.
    std::string sink;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Checking is off because the certificate is to be looked at, not trusted; with it on, a
    // self-signed one would end the transfer.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    // Has to be set before the transfer, or curl collects no certificate data.
    curl_easy_setopt(curl, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    std::string pem;
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_certinfo* info = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CERTINFO, &info);
        // Entry 0 is the server's own certificate, given as a list of "name:value" texts. The list
        // belongs to the handle, so the PEM text is copied out before the cleanup.
        for (curl_slist* entry = info && info->num_of_certs > 0 ? info->certinfo[0] : nullptr; entry;
             entry = entry->next) {
            std::string_view field = entry->data;
            if (field.starts_with("Cert:")) pem = field.substr(5);
        }
    }
    curl_easy_cleanup(curl);
    return pem;
}

TEST_F(WebQueryFrontTest, HttpsPresentsTheCertificateWhoseFingerprintItGives) {
    Start(Dialect::kTs3, {}, true);
    ASSERT_TRUE(front_->Fingerprint().starts_with("SHA256:")) << front_->Fingerprint();
    EXPECT_EQ(FingerprintOfPem(front_->CertificatePem()), front_->Fingerprint());
    // Compares what really crosses the wire with what the front reports about itself in the line
    // above.
    EXPECT_EQ(FingerprintOfPem(PresentedCertificate(Url("/version"))), front_->Fingerprint());

    // Trusted as its own CA, it verifies for 127.0.0.1.
    HttpAnswer trusted = Fetch({.url = Url("/version"), .apiKey = "read-key", .caPem = front_->CertificatePem()});
    ASSERT_EQ(trusted.result, CURLE_OK) << trusted.error;
    EXPECT_EQ(trusted.Code(), 0) << trusted.body;
    // Not trusted, it does not.
    HttpAnswer unknown = Fetch({.url = Url("/version"), .apiKey = "read-key"});
    EXPECT_EQ(unknown.result, CURLE_PEER_FAILED_VERIFICATION) << unknown.error;
    // Plain HTTP to the HTTPS port gets no answer.
    HttpAnswer plain =
        Fetch({.url = "http://127.0.0.1:" + std::to_string(front_->Port()) + "/version", .apiKey = "read-key"});
    // An answer without JSON gives -1 from Code(), so the check passes whether the connection
    // fails or an error text comes back.
    EXPECT_NE(plain.Code(), 0);
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

TEST(WebQueryProcessTest, Ts3simPrintsItsWebPortsAndLoadsAGivenCertificate) {
    auto directory = std::filesystem::temp_directory_path() /
                     ("webquery-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(directory);
    const auto population = directory / "population.txt";
    // serveradmin's password from the file, not ts3sim's --password: the keys' clients log in with it.
    std::ofstream(population) << kPopulation << "login name=serveradmin password=file-pass\n";
    // A certificate of the test's own, for --https-cert and --https-key.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The field counts from zero, so 2 stands for X.509 version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 7);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid for 86400 seconds, one day, from now.
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("own"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate self-signed.
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    // Signing comes last because the signature covers the fields set above; a later change would
    // invalidate it.
    X509_sign(cert, key, EVP_sha256());
    const auto certFile = directory / "cert.pem";
    const auto keyFile = directory / "key.pem";
    {
        BIO* out = BIO_new_file(certFile.c_str(), "w");
        PEM_write_bio_X509(out, cert);
        // Freeing the BIO flushes and closes the file, which has to happen before ts3sim reads it.
        BIO_free(out);
        out = BIO_new_file(keyFile.c_str(), "w");
        PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
        BIO_free(out);
    }
    BIO* pemOut = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(pemOut, cert);
    char* pemData = nullptr;
    const long pemLength = BIO_get_mem_data(pemOut, &pemData);
    // The pointer leads into the BIO's own memory, so the text is copied before the BIO is freed.
    const std::string pem(pemData, static_cast<std::size_t>(pemLength));
    BIO_free(pemOut);
    X509_free(cert);
    EVP_PKEY_free(key);

    // Port 0 lets the system pick free ports; the test learns them from the lines that the process
    // prints.
    Ts3sim process({"--population", population.string(), "--http-port", "0", "--https-port", "0", "--https-cert",
                    certFile.string(), "--https-key", keyFile.string()});
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) lines.push_back(process.ReadLine());
    ASSERT_TRUE(lines[0].starts_with("ts3sim listening on 127.0.0.1:")) << lines[0];
    ASSERT_TRUE(lines[1].starts_with("ts3sim http listening on 127.0.0.1:")) << lines[1];
    ASSERT_TRUE(lines[2].starts_with("ts3sim https listening on 127.0.0.1:")) << lines[2];
    EXPECT_EQ(lines[3], "ts3sim https certificate " + FingerprintOfPem(pem));
    auto portOf = [](const std::string& line) { return SplitWords(line).back().substr(10); };

    HttpAnswer http = Fetch({.url = "http://127.0.0.1:" + portOf(lines[1]) + "/2/serverinfo", .apiKey = "read-key"});
    EXPECT_EQ(http.JsonBody()["body"][0]["virtualserver_name"], "Second") << http.body;
    HttpAnswer https =
        Fetch({.url = "https://127.0.0.1:" + portOf(lines[2]) + "/version", .apiKey = "read-key", .verify = false});
    EXPECT_EQ(https.Code(), 0) << https.error;
    EXPECT_EQ(FingerprintOfPem(PresentedCertificate("https://127.0.0.1:" + portOf(lines[2]) + "/version")),
              FingerprintOfPem(pem));
    // The process is stopped before the directory with its population, certificate and key goes
    // away.
    process.Stop(SIGTERM);
    std::filesystem::remove_all(directory);
}

}  // namespace webquery_front_test
}  // namespace quorin::sim

#endif  // QSIM_WITH_WEBQUERY
