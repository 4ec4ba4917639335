// Faults a server or a network can inflict on a connection, for the base and the threaded
// client alike. Every fault must end in a defined result (a reply, or an exception of the
// library's own) within its time limit, leave no lock taken, and leave the client in a state in
// which the next command either works or is refused at once. Leaks show in the ASan build.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "../query/ClientFixture.h"
#include "../threaded/FastClient.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;
using sim::Silence;

std::chrono::milliseconds Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d); }

// The socket of this process whose peer is `port`: the client end of a loopback connection to a
// server of this process.
int SocketConnectedTo(std::uint16_t port) {
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) continue;
        const in_port_t wire = peer.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port
                                                          : reinterpret_cast<sockaddr_in*>(&peer)->sin_port;
        if (ntohs(wire) == port) return fd;
    }
    return -1;
}

// The base client under test. Its only lock is the one SendCommand takes. It reads the socket
// only while a command runs; the test looks at the socket itself to learn what has arrived.
class TBaseClient : public TQuorinTS3 {
public:
    static constexpr bool Threaded = false;
    TBaseClient(const std::string& host, std::uint16_t port, bool log)
        : TQuorinTS3(host, port, log), socket_(SocketConnectedTo(port)) {}
    bool LockFree() {
        if (!Busy.try_lock()) return false;
        Busy.unlock();
        return true;
    }
    void Release() {}
    // Whether the end of the connection (FIN or RST) reached the socket within the limit.
    bool WaitForConnectionEnd(std::chrono::milliseconds limit) const { return Await(POLLRDHUP, limit); }
    // Whether bytes not yet read lie in the socket within the limit.
    bool WaitForUnreadBytes(std::chrono::milliseconds limit) const { return Await(POLLIN, limit); }

private:
    bool Await(short events, std::chrono::milliseconds limit) const {
        if (socket_ < 0) return false;
        const auto until = Clock::now() + limit;
        for (;;) {
            const auto left = Ms(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd entry{socket_, events, 0};
            const int ready = poll(&entry, 1, static_cast<int>(left.count()));
            if (ready > 0) return true;
            if (ready == 0 || errno != EINTR) return false;
        }
    }
    int socket_;
};

// The threaded client under test, polling every 20 ms.
class TThreadedClient : public TFastClient {
public:
    static constexpr bool Threaded = true;
    TThreadedClient(const std::string& host, std::uint16_t port, bool log) : TFastClient(host, port, log) {
        // Shared with the handler, which the reader may still run while this object is destroyed.
        OnDisconnected = [end = end_](const std::string&) {
            {
                const std::lock_guard lock(end->mutex);
                end->seen = true;
            }
            end->changed.notify_all();
        };
    }
    bool LockFree() const { return !HoldsReply(); }
    void Release() { ReleaseResponseLock(); }
    // Whether the reader has met the end of the connection within the limit.
    bool WaitForConnectionEnd(std::chrono::milliseconds limit) {
        std::unique_lock lock(end_->mutex);
        return end_->changed.wait_for(lock, limit, [this] { return end_->seen; });
    }

private:
    struct TEndSeen {
        std::mutex mutex;
        std::condition_variable changed;
        bool seen = false;
    };
    std::shared_ptr<TEndSeen> end_ = std::make_shared<TEndSeen>();
};

// How one command ended.
enum class TEnd { Reply, TimedOut, Refused, ServerError };

std::ostream& operator<<(std::ostream& out, TEnd end) {
    constexpr const char* names[] = {"a reply", "TTimeoutError", "TConnectionError", "TTS3Error"};
    return out << names[static_cast<int>(end)];
}

struct TResult {
    TEnd end;
    Clock::duration took;
    Lines lines;  // the reply's lines when there was one
    std::string message;
};

// Sends one command and waits for its reply. Any exception other than the three that a fault
// may end in escapes and fails the test.
template <class Client>
TResult Attempt(Client& client, const std::string& command) {
    const auto start = Clock::now();
    TResult result{TEnd::Reply, {}, {}, {}};
    try {
        client.SendCommand(command, true, true);
        result.lines = client.ReplyLines;
        client.Release();
    } catch (const TTimeoutError& e) {
        result.end = TEnd::TimedOut;
        result.message = e.what();
    } catch (const TConnectionError& e) {
        result.end = TEnd::Refused;
        result.message = e.what();
    }
    result.took = Clock::now() - start;
    return result;
}

// Connects a client to the server and runs one command, so that the greeting is behind it.
template <class Client>
std::unique_ptr<Client> Open(sim::ScriptedServer& server, const std::string& host = "127.0.0.1") {
    auto client = std::make_unique<Client>(host, server.Port(), false);
    server.Expect(Ok());
    const TResult first = Attempt(*client, "whoami");
    EXPECT_EQ(first.end, TEnd::Reply);
    return client;
}

// The read limit of the cases that wait for a time-out, and how late that time-out may come
// (the threaded client counts silence in whole polls; sanitizer builds are slow).
constexpr auto Limit = 200ms;
constexpr auto Late = 1000ms;
// A broken connection must end the wait long before the read limit of those cases.
constexpr auto LongLimit = 5000ms;
constexpr auto AtOnce = 1500ms;

void ExpectTimeOutWithinLimit(const TResult& result) {
    EXPECT_EQ(result.end, TEnd::TimedOut);
    EXPECT_GE(Ms(result.took), Limit - 25ms);  // one poll early at most
    EXPECT_LT(Ms(result.took), Limit + Late);
}

void ExpectAtOnce(const TResult& result, TEnd end) {
    EXPECT_EQ(result.end, end) << result.message;
    EXPECT_LT(Ms(result.took), AtOnce);
}

// Deterministic random bytes, every value possible (only ASCII when asked), NUL, lone CR and
// lone LF among them, but never the line end LF CR, and no line that could begin with "error"
// or "notify" (no 'e', no 'n').
std::string Garbage(std::uint32_t seed, std::size_t size, bool asciiOnly) {
    std::mt19937 random(seed);
    std::string bytes{'\0', '\r', 'x', '\n', 'y', '\x7f', '\x01'};
    while (bytes.size() < size) {
        char c = static_cast<char>(random() % (asciiOnly ? 128u : 256u));
        if (c == 'e' || c == 'n') c = '?';
        if (c == '\r' && bytes.back() == '\n') continue;
        bytes += c;
    }
    if (bytes.back() == '\n') bytes.back() = '\0';  // a line end may follow
    return bytes;
}

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t need = c < 0x80                 ? 1
                           : c >= 0xC2 && c <= 0xDF ? 2
                           : c >= 0xE0 && c <= 0xEF ? 3
                           : c >= 0xF0 && c <= 0xF4 ? 4
                                                    : 0;
        if (need == 0 || i + need > text.size()) return false;
        std::uint32_t cp = need == 1 ? c : c & (0xFF >> (need + 1));
        for (std::size_t k = 1; k < need; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += need;
    }
    return true;
}

std::string AsciiOf(std::string_view text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return out;
}

struct TTypeNames {
    template <class T>
    static std::string GetName(int) {
        return T::Threaded ? "Threaded" : "Base";
    }
};

template <class Client>
class Faults : public ::testing::Test {
protected:
    void SetUp() override { client = Open<Client>(server); }

    sim::ScriptedServer server;
    std::unique_ptr<Client> client;
};

using ClientTypes = ::testing::Types<TBaseClient, TThreadedClient>;
TYPED_TEST_SUITE(Faults, ClientTypes, TTypeNames);

TYPED_TEST(Faults, SilenceTimesOutAtTheLimitAndLateRepliesNeverAnswerALaterCommand) {
    auto& client = *this->client;
    client.SetReadTimeout(Limit.count());
    this->server.Expect(Silence());
    this->server.Expect(Silence());
    for (const char* command : {"clientlist", "whoami"}) {
        SCOPED_TRACE(command);
        ExpectTimeOutWithinLimit(Attempt(client, command));
        EXPECT_TRUE(client.LockFree());
    }
    // The server wakes up and answers both in order: both answers are dropped as late.
    this->server.Push(Line("late=1") + Line(OkLine) + Line("late=2") + Line(OkLine));
    this->server.Expect(ReplyLines({"mine=3", OkLine}));
    const TResult third = Attempt(client, "serverinfo");
    EXPECT_EQ(third.end, TEnd::Reply) << third.message;
    EXPECT_EQ(third.lines, (Lines{"mine=3", OkLine}));
    EXPECT_TRUE(client.LockFree());
}

TYPED_TEST(Faults, BrokenConnectionEndsTheWaitAtOnceAndTheNextCommandIsRefusedAtOnce) {
    struct TCase {
        const char* name;
        Script answer;
    };
    std::vector<TCase> cases;
    cases.push_back({"close before any byte", Script().Close()});
    cases.push_back({"close in the middle of a line", Script().Send("clid=1 client_nick").Close()});
    cases.push_back({"close between data line and error line", Script().Send(Line("clid=1")).Close()});
    cases.push_back(
        {"close between LF and CR of the error line", Script().Send(Line("clid=1") + "error id=0 msg=ok\n").Close()});
    cases.push_back({"close after a slow start", Script().Trickle(Line("clid=1 cid=2"), 3, 5ms).Close()});
    cases.push_back({"reset before any byte", Script().Reset()});
    cases.push_back({"reset in the middle of a reply", Script().Send(Line("clid=1") + "err").Reset()});
    for (TCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::ScriptedServer server;
        auto client = Open<TypeParam>(server);
        client->SetReadTimeout(LongLimit.count());
        server.Expect(std::move(c.answer));
        // A connection that breaks while a reply is awaited ends the wait: the base client
        // raises TTimeoutError, the threaded one TConnectionError with the reason.
        ExpectAtOnce(Attempt(*client, "clientlist"), TypeParam::Threaded ? TEnd::Refused : TEnd::TimedOut);
        EXPECT_TRUE(client->LockFree());
        ExpectAtOnce(Attempt(*client, "whoami"), TEnd::Refused);
        EXPECT_TRUE(client->LockFree());
        client->Quit();  // leaving a broken connection raises nothing
    }
}

TYPED_TEST(Faults, ConnectionClosedWhileIdleRefusesTheNextCommandAtOnce) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        sim::ScriptedServer server;
        auto client = Open<TypeParam>(server);
        client->SetReadTimeout(LongLimit.count());
        // Answered in full, then the server goes away, as after "quit" or a flood ban.
        server.Expect(reset ? Script().Send(Line(OkLine)).Pause(20ms).Reset() : Script().Send(Line(OkLine)).Close());
        EXPECT_EQ(Attempt(*client, "use sid=1").lines, Lines{OkLine});
        ASSERT_TRUE(client->WaitForConnectionEnd(10s)) << "the end of the connection did not reach the client";
        // The base client learns of the end when it looks at the socket before sending, the
        // threaded client's reader as it happens: nothing is sent.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ExpectAtOnce(Attempt(*client, "whoami"), TEnd::Refused);
            EXPECT_TRUE(client->LockFree());
        }
        EXPECT_EQ(server.Lines(), (Lines{"whoami", "use sid=1"}));
    }
}

TYPED_TEST(Faults, GarbageWithoutAnErrorLineEndsInATimeOut) {
    auto& client = *this->client;
    client.SetReadTimeout(Limit.count());
    std::string garbage;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) garbage += Garbage(seed, 500, false) + (seed < 8 ? "\n\r" : "");
    this->server.Expect(Script().Send(garbage));
    ExpectTimeOutWithinLimit(Attempt(client, "clientlist"));
    EXPECT_TRUE(client.LockFree());
    // The stream cannot be framed any more; what follows still ends within its limit.
    this->server.Expect(Ok());
    const TResult next = Attempt(client, "whoami");
    EXPECT_LT(Ms(next.took), Limit + Late);
    EXPECT_TRUE(next.end == TEnd::Reply || next.end == TEnd::TimedOut) << next.end;
    EXPECT_TRUE(client.LockFree());
}

TYPED_TEST(Faults, GarbageLinesBeforeARealErrorLineMakeAReply) {
    auto& client = *this->client;
    client.SetReadTimeout(LongLimit.count());
    for (bool asciiOnly : {true, false}) {
        SCOPED_TRACE(asciiOnly ? "ASCII garbage" : "any bytes");
        Lines garbage;
        std::string bytes;
        for (std::uint32_t seed = 10; seed < 18; ++seed) {
            garbage.push_back(Garbage(seed, 300 + seed, asciiOnly));
            bytes += Line(garbage.back());
        }
        this->server.Expect(Script().Trickle(bytes + Line(OkLine), 512, 1ms));
        const TResult result = Attempt(client, "clientlist");
        ASSERT_EQ(result.end, TEnd::Reply) << result.message;
        // The reply ends at the real error line. ReplyLines breaks only where the framer does, at
        // LF CR (which the garbage may hold too), so the lines are compared joined by it.
        EXPECT_EQ(result.lines.back(), OkLine);
        EXPECT_GT(result.lines.size(), garbage.size());
        std::string sentText, gotText;
        for (const std::string& line : garbage) sentText += (sentText.empty() ? "" : "\n\r") + line;
        for (std::size_t i = 0; i + 1 < result.lines.size(); ++i) gotText += (i == 0 ? "" : "\n\r") + result.lines[i];
        if (asciiOnly) {
            // ASCII is valid UTF-8: every byte, NUL and control bytes included, comes back.
            EXPECT_EQ(gotText, sentText);
        } else {
            // Invalid sequences become U+FFFD; no ASCII byte is lost or added.
            EXPECT_TRUE(IsUtf8(gotText));
            EXPECT_EQ(AsciiOf(gotText), AsciiOf(sentText));
        }
        EXPECT_TRUE(client.LockFree());
    }
}

TYPED_TEST(Faults, InvalidUtf8BecomesReplacementCharactersAndTheReplyStaysIntact) {
    auto& client = *this->client;
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct TCase {
        std::string bytes, text;
    };
    const std::vector<TCase> cases = {
        {"J\xC3\xBCrgen \xE2\x82\xAC", "Jürgen €"},  // well-formed
        {"\xC3(", R + "("},                          // lead byte without its continuation
        {"a\xFF"
         "b\xFE",
         "a" + R + "b" + R},                                                 // bytes that never occur
        {"\xC0\xAF", R + R},                                                 // overlong "/"
        {"\xED\xA0\x80", R + R + R},                                         // a surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},                                 // above U+10FFFF
        {"\xE2\x82x", R + "x"},                                              // cut short, one U+FFFD
        {"\x80\xBF", R + R},                                                 // lone continuations
        {"end \xF0\x9F\x98", "end " + R},                                    // cut short at the line end
        {std::string("nul\0byte\xC3", 9), std::string("nul\0byte", 8) + R},  // NUL kept
    };
    std::string reply;
    Lines expected;
    for (const TCase& c : cases) {
        reply += Line("v=" + c.bytes);
        expected.push_back("v=" + c.text);
    }
    expected.push_back(OkLine);
    this->server.Expect(Reply(reply + Line(OkLine)));
    const TResult result = Attempt(client, "clientlist");
    ASSERT_EQ(result.end, TEnd::Reply) << result.message;
    EXPECT_EQ(result.lines, expected);
    EXPECT_TRUE(client.LockFree());

    if constexpr (TypeParam::Threaded) {
        std::vector<std::string> texts;
        client.OnNotify = [&](const std::string&, const std::string& text) { texts.push_back(text); };
        this->server.Push(Line("notifytextmessage targetmode=3 msg=\xFFhi\xC3"));
        const auto until = Clock::now() + 2s;
        while (texts.empty() && Clock::now() < until) CheckSynchronize(50);
        EXPECT_EQ(texts, std::vector<std::string>{"targetmode=3 msg=" + R + "hi" + R});
    }
}

TYPED_TEST(Faults, ReplyArrivingOneBytePerMillisecondCompletesWithoutATimeOut) {
    auto& client = *this->client;
    client.SetReadTimeout(100);
    std::string data = "clid=1 client_nickname=Slow\\sDown";
    while (data.size() < 360) data += "|clid=" + std::to_string(data.size());
    this->server.Expect(Script().Trickle(Line(data) + Line(OkLine), 1, 1ms));
    const TResult result = Attempt(client, "clientlist");
    ASSERT_EQ(result.end, TEnd::Reply) << result.message;
    EXPECT_EQ(result.lines, (Lines{data, OkLine}));
    EXPECT_GE(Ms(result.took), 300ms);  // three times the read limit, never 100 ms without a byte
    EXPECT_TRUE(client.LockFree());
}

// A notification line with its number.
std::string Notification(int n) {
    static const char* const names[] = {"notifyclientmoved ctid=5 reasonid=0",
                                        "notifytextmessage targetmode=1 msg=hi\\sthere",
                                        "notifycliententerview cfid=0 ctid=1 client_nickname=A\\pB"};
    return std::string(names[n % 3]) + " n=" + std::to_string(n);
}

TYPED_TEST(Faults, NotificationStormAroundAndInsideReplies) {
    auto& client = *this->client;
    client.SetReadTimeout(LongLimit.count());
    std::vector<int> delivered;
    if constexpr (TypeParam::Threaded) {
        client.OnNotify = [&](const std::string& name, const std::string& text) {
            const int n = std::stoi(text.substr(text.rfind("n=") + 2));
            EXPECT_EQ(name + " " + text, Notification(n));
            delivered.push_back(n);
        };
    }
    int sent = 0;
    auto storm = [&](int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes += Line(Notification(sent++));
        return bytes;
    };
    // While no command runs.
    const std::string idle = storm(300);
    const int idleEnd = sent;
    this->server.Push(idle);
    if constexpr (TypeParam::Threaded) {
        const auto until = Clock::now() + 10s;
        while (static_cast<int>(delivered.size()) < idleEnd && Clock::now() < until) CheckSynchronize(50);
        ASSERT_EQ(static_cast<int>(delivered.size()), idleEnd) << "the storm while idle was not delivered";
    } else {
        ASSERT_TRUE(client.WaitForUnreadBytes(10s)) << "the storm while idle did not arrive";
    }
    // Before the data, between the data lines, before the error line and after it, the whole
    // written in pieces that cut lines (and line ends) anywhere.
    const std::string before = storm(200);
    const std::string between = storm(200);
    const std::string inside = storm(200);
    const int insideEnd = sent;
    const std::string after = storm(200);
    const Lines data = {"clid=1 cid=1", "clid=2 cid=5"};
    this->server.Expect(
        Script().Trickle(before + Line(data[0]) + between + Line(data[1]) + inside + Line(OkLine) + after, 997, 1ms));
    const TResult first = Attempt(client, "clientlist");
    ASSERT_EQ(first.end, TEnd::Reply) << first.message;
    this->server.Expect(ReplyLines({"client_id=7", OkLine}));
    const TResult second = Attempt(client, "whoami");
    ASSERT_EQ(second.end, TEnd::Reply) << second.message;
    EXPECT_TRUE(client.LockFree());

    if constexpr (TypeParam::Threaded) {
        // Taken out of the replies, and every one delivered on this thread in the order sent.
        EXPECT_EQ(first.lines, (Lines{data[0], data[1], OkLine}));
        EXPECT_EQ(second.lines, (Lines{"client_id=7", OkLine}));
        const auto until = Clock::now() + 5s;
        while (static_cast<int>(delivered.size()) < sent && Clock::now() < until) CheckSynchronize(50);
        ASSERT_EQ(static_cast<int>(delivered.size()), sent);
        for (int n = 0; n < sent; ++n) ASSERT_EQ(delivered[n], n);
    } else {
        // The base client hands out no notifications: those received before a reply's error line
        // are lines of that reply, in place. Those after it lead the next reply or are dropped
        // when they were read with the reply.
        Lines expected;
        for (int n = 0; n < insideEnd; ++n) {
            expected.push_back(Notification(n));
            if (n == idleEnd + 199) expected.push_back(data[0]);
            if (n == idleEnd + 399) expected.push_back(data[1]);
        }
        expected.push_back(OkLine);
        EXPECT_EQ(first.lines, expected);
        ASSERT_GE(second.lines.size(), 2u);
        std::string leading;
        for (std::size_t i = 0; i + 2 < second.lines.size(); ++i) leading += Line(second.lines[i]);
        EXPECT_TRUE(after.ends_with(leading)) << leading;
        EXPECT_EQ(Lines(second.lines.end() - 2, second.lines.end()), (Lines{"client_id=7", OkLine}));
    }
}

TYPED_TEST(Faults, ErrorLineNobodyAskedForIsDropped) {
    auto& client = *this->client;
    client.SetReadTimeout(LongLimit.count());
    const std::string banned = Line("error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned");
    // While idle: both clients drop it before the next command goes out (the base client reads
    // it only then). An error line that arrives after a command went out cannot be told apart
    // from that command's reply.
    if constexpr (TypeParam::Threaded) {
        // The reader has taken it in once it has delivered the notification behind it.
        bool passed = false;
        client.OnNotify = [&](const std::string&, const std::string&) { passed = true; };
        this->server.Push(banned + Line("notifyserveredited"));
        const auto until = Clock::now() + 10s;
        while (!passed && Clock::now() < until) CheckSynchronize(50);
        client.OnNotify = nullptr;
        ASSERT_TRUE(passed) << "the reader did not take in the error line";
    } else {
        this->server.Push(banned);
        ASSERT_TRUE(client.WaitForUnreadBytes(10s)) << "the error line did not arrive";
    }
    int seq = 0;
    auto expectOwnReplies = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ++seq;
            this->server.Expect(ReplyLines({"seq=" + std::to_string(seq), OkLine}));
            const TResult result = Attempt(client, "echo");
            EXPECT_EQ(result.lines, (Lines{"seq=" + std::to_string(seq), OkLine}))
                << result.end << " " << result.message;
        }
    };
    expectOwnReplies(3);
    // Right behind a reply, in the same write: it was read before the next command went out, so
    // it cannot be that command's reply, however soon the command follows (many rounds, since
    // the threaded client's reader and caller race here).
    for (int round = 0; round < 2000 && !::testing::Test::HasFailure(); ++round) {
        ++seq;
        this->server.Expect(Reply(Line("seq=" + std::to_string(seq)) + Line(OkLine) + banned));
        const TResult result = Attempt(client, "echo");
        EXPECT_EQ(result.lines, (Lines{"seq=" + std::to_string(seq), OkLine})) << "round " << round;
        expectOwnReplies(1);
    }
    EXPECT_TRUE(client.LockFree());
}

TYPED_TEST(Faults, ConnectFailuresNameHostPortAndReason) {
    std::uint16_t freePort;
    {
        sim::ScriptedServer probe;
        freePort = probe.Port();
    }
    struct TCase {
        std::string host;
        std::uint16_t port;
        std::string reason;  // "" when it depends on the resolver
    };
    std::vector<TCase> cases = {
        {"127.0.0.1", freePort, "Connection refused"},
        {"bad..name", 10011, ""},  // refused by the resolver without a query
    };
    if (HasIpv6Loopback()) cases.push_back({"[::1]", freePort, "Connection refused"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.host);
        const auto start = Clock::now();
        try {
            TypeParam client(c.host, c.port, false);
            ADD_FAILURE() << "connected";
        } catch (const TConnectError& e) {
            const std::string prefix = "Verbindung zu " + c.host + ":" + std::to_string(c.port) + " nicht möglich: ";
            const std::string message = e.what();
            ASSERT_EQ(message.substr(0, prefix.size()), prefix);
            if (c.reason.empty()) {
                EXPECT_GT(message.size(), prefix.size());
            } else {
                EXPECT_EQ(message.substr(prefix.size()), c.reason);
            }
        }
        EXPECT_LT(Clock::now() - start, 5s);
    }
}

TYPED_TEST(Faults, Ipv6LoopbackCarriesRepliesAndFaults) {
    if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address ::1";
    sim::ScriptedServer server("::1");
    auto client = Open<TypeParam>(server, "[::1]");
    client->SetReadTimeout(LongLimit.count());
    server.Expect(Script().Trickle(Line("clid=1 client_nickname=Σοφία") + Line(OkLine), 5, 1ms));
    EXPECT_EQ(Attempt(*client, "clientlist").lines, (Lines{"clid=1 client_nickname=Σοφία", OkLine}));
    server.Expect(Script().Send("clid=2").Reset());
    ExpectAtOnce(Attempt(*client, "clientlist"), TypeParam::Threaded ? TEnd::Refused : TEnd::TimedOut);
    ExpectAtOnce(Attempt(*client, "whoami"), TEnd::Refused);
    EXPECT_TRUE(client->LockFree());
}

// Runs Attempt on a thread of its own: a command that a hostile server holds for ever ends the
// test program with a message instead of stopping the run.
template <class Client>
TResult AttemptWithin(Client& client, const std::string& command, std::chrono::seconds limit = 10s) {
    auto attempt = std::async(std::launch::async, [&] { return Attempt(client, command); });
    if (attempt.wait_for(limit) != std::future_status::ready) {
        std::cerr << "\"" << command << "\" still waits after " << limit.count() << " s" << std::endl;
        std::abort();
    }
    return attempt.get();
}

// A flood refusal is waited out only up to FloodControl.maxFloodWaitMs: one that names a wait of
// years comes back at once as the command's reply, and the line is not sent again.
TYPED_TEST(Faults, AFloodHintBeyondTheCapComesBackAtOnce) {
    auto& client = *this->client;
    client.SetReadTimeout(LongLimit.count());
    const std::string refusal = "error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s99999999\\sseconds";
    this->server.Expect(Reply(Line(refusal)));
    const TResult result = AttemptWithin(client, "clientlist");
    ExpectAtOnce(result, TEnd::Reply);
    EXPECT_EQ(result.lines, Lines{refusal});
    EXPECT_EQ(this->server.Lines(), (Lines{"whoami", "clientlist"}));
}

// The threaded client's wait for a refused line's next turn ends with its connection.
TYPED_TEST(Faults, AFloodWaitEndsWithTheConnection) {
    if constexpr (!TypeParam::Threaded) GTEST_SKIP() << "the base client sees the end only when it reads";
    auto& client = *this->client;
    client.SetReadTimeout(LongLimit.count());
    this->server.Expect(Script()
                            .Send(Line("error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s8\\sseconds"))
                            .Pause(50ms)
                            .Close());
    ExpectAtOnce(AttemptWithin(client, "clientlist"), TEnd::Refused);
}

// Bytes that keep coming, one every 20 ms, never end the reply: its deadline does, and the
// message names that deadline.
TYPED_TEST(Faults, AReplyThatNeverEndsTimesOutAtItsDeadline) {
    auto& client = *this->client;
    client.SetReadTimeout(Limit.count());
    client.ReplyDeadline = 600;
    this->server.Expect(Script().Trickle(std::string(300, 'x'), 1, 20ms));  // 6 s of bytes
    const TResult result = AttemptWithin(client, "clientlist");
    ExpectAtOnce(result, TEnd::TimedOut);
    EXPECT_GE(Ms(result.took), 600ms - 25ms);
    EXPECT_NE(result.message.find("nicht innerhalb von 0,6 Sekunden vollständig"), std::string::npos) << result.message;
}

// Notifications alone keep no reply's wait alive: silence of the reply itself counts.
TYPED_TEST(Faults, NotificationsAloneDoNotHoldAReply) {
    if constexpr (!TypeParam::Threaded) GTEST_SKIP() << "the base client does not take notifications out";
    auto& client = *this->client;
    client.SetReadTimeout(Limit.count());
    Script stream;
    for (int i = 0; i < 150; ++i)
        stream.Send(Line("notifyclientmoved ctid=2 reasonid=0 clid=" + std::to_string(i))).Pause(20ms);
    this->server.Expect(std::move(stream));  // 3 s of notifications, no reply
    const TResult result = AttemptWithin(client, "clientlist");
    ExpectTimeOutWithinLimit(result);
    EXPECT_NE(result.message.find("nicht innerhalb von 0,2 Sekunden erfüllt"), std::string::npos) << result.message;
}

// A ban's hint is honoured up to FloodControl.maxBanWaitMs: the background reconnect tries again.
TYPED_TEST(Faults, ABanHintBeyondTheCapDelaysTheReconnectOnlyToTheCap) {
    if constexpr (!TypeParam::Threaded) {
        GTEST_SKIP() << "the base client does not reconnect on its own";
    } else {
        auto& client = *this->client;
        client.SetReadTimeout(LongLimit.count());
        client.FloodControl.maxBanWaitMs = 300;
        client.AutoReconnect = true;
        const std::string login = "login client_login_name=a client_login_password=b";
        this->server.Expect(Ok());
        EXPECT_EQ(AttemptWithin(client, login).end, TEnd::Reply);  // remembered for the reconnect
        this->server.Expect(Script().Close());
        EXPECT_EQ(AttemptWithin(client, "version").end, TEnd::Refused);
        // The first attempt, after 1 s, is banned "for years"; the next comes after the back-off's 2 s.
        this->server.Expect(Reply(Line("error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned "
                                       "extra_msg=you\\smay\\sretry\\sin\\s99999999\\sseconds"))
                                .Close());
        this->server.Expect(Ok());
        EXPECT_TRUE(this->server.WaitForConnections(3, 6s)) << "no attempt after the ban";
    }
}

}  // namespace
}  // namespace quorin
