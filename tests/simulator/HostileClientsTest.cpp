// The simulator as a server that others run: clients that never read, lines without an end,
// password guessers, descriptors running out, nicknames made to steer a terminal. Memory and CPU
// are measured in a ts3sim child process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QueryEngine.h"
#include "QueryText.h"
#include "TestClient.h"
#include "Ts3simProcess.h"
#include "VirtualServer.h"

using namespace std::chrono_literals;

#if defined(__SANITIZE_THREAD__)
#define HOSTILE_CLIENTS_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HOSTILE_CLIENTS_TSAN 1
#endif
#endif

namespace hostile_clients_test {

// Resident memory per byte of heap the child holds: ThreadSanitizer's shadow of each touched
// page comes on top (AddressSanitizer's is an eighth, its quarantine is turned off).
#ifdef HOSTILE_CLIENTS_TSAN
constexpr long kResidentPerHeapByte = 4;
#else
constexpr long kResidentPerHeapByte = 1;
#endif

using quorin::sim::DemoPopulation;
using quorin::sim::VirtualServer;
using quorin::sim::VirtualServerOptions;

constexpr const char* kFullList = "clientlist -uid -away -voice -times -groups -info -icon -country -ip -badges";
constexpr const char* kVersion = "version=3.13.7 build=1655727713 platform=Linux\n\rerror id=0 msg=ok\n\r";
constexpr const char* kParameterSize = "error id=1541 msg=invalid\\sparameter\\ssize\n\r";

std::string BannedFor(int seconds) {
    return "error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned extra_msg=you\\smay\\sretry\\sin\\s" +
           std::to_string(seconds) + "\\sseconds\n\r";
}

std::uint16_t PortOf(const std::string& banner) {
    return static_cast<std::uint16_t>(std::stoi(banner.substr(banner.rfind(':') + 1)));
}

// A query session of the demo population, logged in and on server 1.
std::unique_ptr<TestClient> LoggedIn(std::uint16_t port) {
    auto client = std::make_unique<TestClient>(port);
    client->ReadGreeting();
    EXPECT_EQ(client->Query("login serveradmin demo-pass"), kOk);
    EXPECT_EQ(client->Query("use sid=1"), kOk);
    return client;
}

// A client that sends 150 full client lists and reads none of them, and one that sends 64 MiB
// without a line end: the server's peak memory grows by a few replies, not by 150 of them or
// by the line. The 150 replies still all come, in full, once the client reads; the endless
// line gets 1541 when it ends and the session goes on.
TEST(HostileClients, Ts3simStaysSmallWithAClientThatNeverReadsOrNeverEndsItsLine) {
    Ts3sim process({"--clients", "700"}, 0, {WithoutFreedBlockQuarantine()});
    const std::string banner = process.ReadLine();
    ASSERT_EQ(banner.rfind("ts3sim listening on 127.0.0.1:", 0), 0u) << banner;
    const std::uint16_t port = PortOf(banner);
    auto reader = LoggedIn(port);
    const std::size_t replyKb = reader->Query(kFullList).size() / 1024;
    ASSERT_GT(replyKb, 512u);  // about 0.55 MB: two of them pass the output a connection may keep waiting
    const long before = ProcessStatusKb(process.Pid(), "VmHWM");
    ASSERT_GT(before, 0);

    auto hog = LoggedIn(port);
    std::string lists;
    for (int i = 0; i < 150; ++i) lists.append(kFullList).append("\n");  // not string + "\n": GCC 12 -O2 warns falsely
    ASSERT_TRUE(hog->SendFor(lists, 5s));
    // The server has read them once it answers a command that came after them.
    EXPECT_EQ(reader->Query("version"), kVersion);
    // The output limit (1 MiB) and the replies that passed it, copies while they are joined included.
    const long afterLists = ProcessStatusKb(process.Pid(), "VmHWM");
    EXPECT_LT(afterLists - before, kResidentPerHeapByte * static_cast<long>(4 * replyKb + 4096))
        << "peak " << before << " kB, then " << afterLists << " kB; one reply is " << replyKb << " kB";
    for (int i = 0; i < 150; ++i) {
        const std::string reply = hog->ReadReply();
        ASSERT_TRUE(reply.rfind("clid=", 0) == 0 && reply.ends_with(kOk)) << "reply " << i << " of " << reply.size();
    }

    const long beforeLine = ProcessStatusKb(process.Pid(), "VmHWM");
    auto endless = LoggedIn(port);
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(endless->SendFor(chunk, 5s)) << "the server stopped reading at " << i;
    EXPECT_EQ(reader->Query("version"), kVersion);
    const long afterLine = ProcessStatusKb(process.Pid(), "VmHWM");
    EXPECT_LT(afterLine - beforeLine, kResidentPerHeapByte * 8192)
        << "peak " << beforeLine << " kB, then " << afterLine << " kB";
    EXPECT_EQ(endless->Query(""), kParameterSize);
    EXPECT_EQ(endless->Query("version"), kVersion);
}

// A line up to the limit (64 KiB before its end, CR LF or LF CR) is carried out; a longer one
// is answered with 1541, and the lines after it are read as before.
TEST(HostileClients, ALineLongerThanTheLimitIsRefusedAndTheSessionGoesOn) {
    VirtualServer server;
    TestClient client(server.Port());
    client.ReadGreeting();
    const std::size_t limit = 64 * 1024;
    auto version = [](std::size_t length) {
        std::string line = "version ";
        line.resize(length, 'x');
        return line;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::string reply;
    } cases[] = {
        {"at the limit, LF CR", version(limit) + "\n\r", kVersion},
        {"at the limit, CR LF", version(limit) + "\r\n", kVersion},
        {"one byte over", version(limit + 1) + "\n", kParameterSize},
        {"one byte over, CR LF", version(limit + 1) + "\r\n", kParameterSize},
        {"ten times the limit", version(10 * limit) + "\n\r", kParameterSize},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(client.SendFor(test.bytes, 5s));
        EXPECT_EQ(client.ReadReply(), test.reply);
        EXPECT_EQ(client.Query("version"), kVersion);
    }
}

// A session registered for events that never reads is closed as lost once they pile up beyond
// its output limit, rather than growing without end; the others see it leave (reasonid=3).
TEST(HostileClients, ASessionThatLetsItsEventsPileUpIsClosedAsLost) {
    VirtualServer server;
    auto deaf = LoggedIn(server.Port());
    ASSERT_EQ(deaf->Query("servernotifyregister event=textserver"), kOk);
    const std::string whoami = deaf->Query("whoami");
    const std::string deafClid = whoami.substr(
        whoami.find("client_id=") + 10, whoami.find(' ', whoami.find("client_id=")) - whoami.find("client_id=") - 10);
    auto watcher = LoggedIn(server.Port());
    ASSERT_EQ(watcher->Query("servernotifyregister event=server"), kOk);
    auto talker = LoggedIn(server.Port());
    ASSERT_TRUE(server.WaitForOpenConnections(3, 2s));

    const std::string message = "sendtextmessage targetmode=3 msg=" + std::string(1000, 'x') + "\n";
    std::string batch;
    for (int i = 0; i < 50; ++i) batch += message;
    bool closed = false;
    // 20 MB of events at most: kernel buffers take a few MB, the output limit 1 MiB and as much again.
    for (int round = 0; round < 400 && !closed; ++round) {
        ASSERT_TRUE(talker->SendFor(batch, 5s));
        for (int i = 0; i < 50; ++i) ASSERT_EQ(talker->ReadReply(), kOk);
        closed = server.OpenConnections() == 2;
    }
    EXPECT_TRUE(closed) << "20 MB of events queued for a session that reads none";
    EXPECT_NE(watcher->Query("version").find("notifyclientleftview cfid=1 ctid=0 reasonid=3 "
                                             "reasonmsg=connection\\slost clid=" +
                                             deafClid + "\n\r"),
              std::string::npos);
}

// Wrong passwords ban the address by default, as on a real server: the third in a row from it,
// over all its connections, is answered with 3329 (the flood ban's time) and its connection
// closed; new connections are refused, open ones stay. A login accepted in between starts the
// count anew. Without a ban time nothing is banned.
TEST(HostileClients, WrongPasswordsBanTheAddress) {
    const std::string wrong = "error id=520 msg=invalid\\sloginname\\sor\\spassword\n\r";
    {
        VirtualServer server(DemoPopulation("secret"));
        TestClient first(server.Port());
        TestClient second(server.Port());
        first.ReadGreeting();
        second.ReadGreeting();
        EXPECT_EQ(first.Query("login serveradmin guess1"), wrong);
        EXPECT_EQ(first.Query("login client_login_name=serveradmin client_login_password=guess2"), wrong);
        EXPECT_EQ(second.Query("login serveradmin secret"), kOk);
        EXPECT_EQ(first.Query("login serveradmin guess3"), wrong);
        EXPECT_EQ(second.Query("login serveradmin guess4"), wrong);
        EXPECT_EQ(server.Bans(), 0u);
        first.Send("login serveradmin guess5\n\rversion\n\r");
        std::string rest;
        EXPECT_EQ(first.ReadToEnd(rest), TestClient::End::kClosed);
        EXPECT_EQ(rest, BannedFor(600));
        EXPECT_EQ(server.Bans(), 1u);
        EXPECT_EQ(second.Query("version"), kVersion);
        TestClient refused(server.Port());
        std::string received;
        EXPECT_EQ(refused.ReadToEnd(received), TestClient::End::kClosed);
        EXPECT_EQ(received, std::string(quorin::sim::kGreeting) + BannedFor(600));
    }
    VirtualServerOptions options;
    options.flood.banTime = 0ms;
    VirtualServer server(DemoPopulation("secret"), options);
    TestClient client(server.Port());
    client.ReadGreeting();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(client.Query("login serveradmin guess"), wrong) << i;
    EXPECT_EQ(client.Query("login serveradmin secret"), kOk);
    EXPECT_EQ(server.Bans(), 0u);
}

// With no descriptor left, ts3sim neither accepts nor spins on its listener; the connection that
// waits is served as soon as one is free again. Both dialects: the raw port and the SSH port.
TEST(HostileClients, Ts3simWaitsWithoutSpinningWhenDescriptorsRunOut) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* banner;    // of the port to fill
        std::string greeting;  // the first bytes a served connection gets, up to their line end
        std::string lineEnd;
    } cases[] = {
        {"raw query",
         {"--idle-timeout", "0", "--max-connections-per-ip", "0"},
         "ts3sim listening on 127.0.0.1:",
         "TS3\n\r",
         "\n\r"},
        {"ssh", {"--dialect", "ts6"}, "ts3sim ssh listening on 127.0.0.1:", "SSH-2.0-", "\r\n"},
    };
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Ts3sim process(test.arguments, 16);
        const std::string banner = process.ReadLine();
        ASSERT_EQ(banner.rfind(test.banner, 0), 0u) << banner;
        std::vector<std::unique_ptr<TestClient>> served;
        std::unique_ptr<TestClient> waiting;
        for (int i = 0; i < 30 && !waiting; ++i) {
            auto client = std::make_unique<TestClient>(PortOf(banner));
            if (client->ReadUntil(test.lineEnd, 500ms).rfind(test.greeting, 0) == 0) {
                served.push_back(std::move(client));
            } else {
                waiting = std::move(client);
            }
        }
        ASSERT_TRUE(waiting) << "30 connections served with 16 descriptors";
        ASSERT_FALSE(served.empty());

        const long start = ProcessCpuTicks(process.Pid());
        std::this_thread::sleep_for(1s);  // the CPU time used meanwhile is what is measured
        const long used = ProcessCpuTicks(process.Pid()) - start;
        EXPECT_LT(used, ticksPerSecond / 5)
            << used << " ticks of CPU in one second (" << ticksPerSecond << " a second)";

        served.pop_back();  // frees a descriptor
        EXPECT_EQ(waiting->ReadUntil(test.lineEnd, 3s).rfind(test.greeting, 0), 0u);
    }
}

// Nicknames with control characters are refused with 1541, by clientupdate and by use, as a
// real server refuses them; the session keeps its name.
TEST(HostileClients, NicknamesWithControlCharactersAreRefused) {
    VirtualServer server;
    auto client = LoggedIn(server.Port());
    const std::string before = client->Query("whoami");
    const char* names[] = {
        "Red\\nFox",        // LF, as the protocol escapes it
        "Tab\\tName",       // TAB
        "Esc\x1b[2JName",   // ESC: clears a terminal
        "Bell\x07Name",     // BEL
        "Del\x7fName",      // DEL
        "Csi\xc2\x9b[31m",  // C1 CSI (U+009B)
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(client->Query(std::string("clientupdate client_nickname=") + name), kParameterSize);
        EXPECT_EQ(client->Query(std::string("use sid=1 client_nickname=") + name), kParameterSize);
    }
    EXPECT_EQ(client->Query("whoami"), before);
    EXPECT_EQ(client->Query("clientupdate client_nickname=Ünïcödé\\sBot\\p1"), kOk);
}

// The console line of a move quotes the nickname so that no byte of it reaches the terminal as a
// control: quotes and backslashes escaped, TAB, LF and CR as \t, \n, \r, other controls (C0, DEL,
// C1) and bytes that are no valid UTF-8 as \xHH; letters of any script stay as they are.
TEST(HostileClients, MoveLinesQuoteTheNicknameForTheTerminal) {
    const std::pair<std::string, std::string> cases[] = {
        {"Jürgen", "\"Jürgen\""},
        {"Σοφία 😀", "\"Σοφία 😀\""},
        {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
        {"a\tb\nc\rd", "\"a\\tb\\nc\\rd\""},
        {"\x1b]0;owned\x07\x1b[2J", "\"\\x1B]0;owned\\x07\\x1B[2J\""},
        {"del\x7f", "\"del\\x7F\""},
        {"c1\xc2\x9b[31m\xc2\x85", "\"c1\\xC2\\x9B[31m\\xC2\\x85\""},
        {"nbsp\xc2\xa0ok", "\"nbsp\xc2\xa0ok\""},
        {"bad\xff\xc0\xaf\xed\xa0\x80\xe2\x82", "\"bad\\xFF\\xC0\\xAF\\xED\\xA0\\x80\\xE2\\x82\""},
    };
    for (const auto& [nickname, quoted] : cases) {
        quorin::sim::MoveReport move{1, 3, nickname, 1, 12, 0, ""};
        EXPECT_EQ(quorin::sim::FormatMove(move), "moved clid=3 " + quoted + " from cid=1 to cid=12") << quoted;
    }
}

// ts3sim prints a move of a client whose name would steer the terminal on one line, quoted;
// --max-line sets the line limit.
TEST(HostileClients, Ts3simPrintsHostileNicknamesQuotedAndTakesTheLineLimit) {
    const auto path = std::filesystem::temp_directory_path() / ("hostile-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path)
        << "channel cid=1 name=Lobby\nchannel cid=12 name=Meeting\n"
           "client clid=3 cid=1 nickname=Evil\x1b[2J\\n\"name\"\\\\\nlogin name=serveradmin password=pw\n";
    Ts3sim process({"--population", path.string(), "--max-line", "100"});
    const std::string banner = process.ReadLine();
    ASSERT_EQ(banner.rfind("ts3sim listening on 127.0.0.1:", 0), 0u) << banner;
    TestClient client(PortOf(banner));
    client.ReadGreeting();
    EXPECT_EQ(client.Query("login serveradmin pw"), kOk);
    EXPECT_EQ(client.Query("use sid=1"), kOk);
    EXPECT_EQ(client.Query("clientmove cid=12 clid=3"), kOk);
    EXPECT_EQ(process.ReadLine(), "moved clid=3 \"Evil\\x1B[2J\\n\\\"name\\\"\\\\\" from cid=1 to cid=12");
    EXPECT_EQ(client.Query("version " + std::string(92, 'x')), kVersion);
    EXPECT_EQ(client.Query("version " + std::string(93, 'x')), kParameterSize);
    std::filesystem::remove(path);
}

}  // namespace hostile_clients_test
