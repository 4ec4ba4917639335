#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "query/protocol/Errors.h"
#include "query/transport/TcpStream.h"

namespace quorin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int Check(int result, const char* what) {
    if (result < 0) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    return result;
}

// A socket on 127.0.0.1 with a port of its own. Bound but not listening it refuses connections;
// Listen(0) plus one queued connection fills its accept queue, so that the kernel drops every
// further connection request and a connect to it stays in progress until the connector gives up.
class TLoopbackPort {
public:
    TLoopbackPort() : fd_(Check(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket")) {
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Check(bind(fd_, Address(), sizeof(address_)), "bind");
        socklen_t length = sizeof(address_);
        Check(getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &length), "getsockname");
    }
    ~TLoopbackPort() {
        for (const int fd : {fd_, filler_, accepted_})
            if (fd >= 0) close(fd);
    }
    TLoopbackPort(const TLoopbackPort&) = delete;
    TLoopbackPort& operator=(const TLoopbackPort&) = delete;

    static std::unique_ptr<TLoopbackPort> Refusing() { return std::make_unique<TLoopbackPort>(); }
    static std::unique_ptr<TLoopbackPort> Open() {
        auto port = std::make_unique<TLoopbackPort>();
        Check(listen(port->fd_, 16), "listen");
        return port;
    }
    static std::unique_ptr<TLoopbackPort> Full() {
        auto port = std::make_unique<TLoopbackPort>();
        Check(listen(port->fd_, 0), "listen");
        port->filler_ = Check(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
        Check(connect(port->filler_, port->Address(), sizeof(port->address_)), "connect");
        if (!port->Incoming(5000)) throw std::runtime_error("the filling connection was not queued");
        tcp_info info{};
        socklen_t length = sizeof(info);
        if (getsockopt(port->fd_, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_unacked <= info.tcpi_sacked)
            throw std::runtime_error("the accept queue is not full");  // queued connections, backlog
        return port;
    }

    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }
    std::uint16_t Port() const { return ntohs(address_.sin_port); }
    // A connection waits in the accept queue.
    bool Incoming(int timeoutMs) const {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, timeoutMs) == 1;
    }
    // Takes the next connection off the accept queue and keeps it; returns its socket.
    int Accept() {
        if (accepted_ >= 0) close(accepted_);
        accepted_ = Check(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC), "accept");
        return accepted_;
    }

    // The address as one entry of an address list.
    addrinfo Entry() const {
        addrinfo entry{};
        entry.ai_family = AF_INET;
        entry.ai_socktype = SOCK_STREAM;
        entry.ai_addrlen = sizeof(address_);
        entry.ai_addr = const_cast<sockaddr*>(Address());
        return entry;
    }

private:
    int fd_;
    int filler_ = -1;
    int accepted_ = -1;
    sockaddr_in address_{};
};

std::string ConnectMessage(const std::string& where, const std::string& reason) {
    return "Verbindung zu " + where + " nicht möglich: " + reason;
}

// Checks that a connection is real: the server takes it and bytes go both ways.
void ExpectCarriesBytes(TTcpStream& stream, TLoopbackPort& server) {
    ASSERT_TRUE(stream.Connected());
    ASSERT_TRUE(server.Incoming(5000));
    const int peer = server.Accept();
    stream.Write("ping");
    char received[4] = {};
    pollfd p{peer, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    ASSERT_EQ(recv(peer, received, sizeof(received), MSG_WAITALL), 4);
    EXPECT_EQ(std::string(received, 4), "ping");
    ASSERT_EQ(send(peer, "pong", 4, MSG_NOSIGNAL), 4);
    std::string back;
    for (int reads = 0; back.size() < 4 && reads < 4; ++reads) back += stream.Read(5000);
    EXPECT_EQ(back, "pong");
}

TEST(TcpStream, ConnectFailuresNameTheReason) {
    const auto refusing = TLoopbackPort::Refusing();
    const auto full = TLoopbackPort::Full();
    struct TCase {
        std::string host;
        std::uint16_t port;
        std::string reason;  // "" when the resolver's wording may vary
    };
    const std::vector<TCase> cases = {
        {"127.0.0.1", refusing->Port(), "Connection refused"},
        {"127.0.0.1", full->Port(), "Connection timed out"},
        // An empty label: the resolver rejects the name before asking any name server.
        {"bad..name", 10011, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.host + ":" + std::to_string(c.port));
        TTcpStream stream(c.host, c.port, 300);
        try {
            stream.Connect();
            ADD_FAILURE() << "connected";
        } catch (const TConnectError& e) {
            const std::string prefix = ConnectMessage(c.host + ":" + std::to_string(c.port), "");
            const std::string message = e.what();
            ASSERT_EQ(message.substr(0, prefix.size()), prefix);
            if (c.reason.empty()) {
                EXPECT_GT(message.size(), prefix.size());
            } else {
                EXPECT_EQ(message.substr(prefix.size()), c.reason);
            }
        }
        EXPECT_FALSE(stream.Connected());
    }
}

// Shutdown is how a client's destruction stops a reconnect: it cancels a connect under way, and
// every later one until Close.
TEST(TcpStream, ShutdownCancelsConnectsUntilClose) {
    const auto full = TLoopbackPort::Full();
    TTcpStream hanging("127.0.0.1", full->Port(), 10000);
    std::string message;
    const auto start = Clock::now();
    std::thread connector([&] {
        try {
            hanging.Connect();
        } catch (const TConnectError& e) {
            message = e.what();
        }
    });
    hanging.Shutdown();  // before or during the connect: either way it ends at once
    connector.join();
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(message, ConnectMessage("127.0.0.1:" + std::to_string(full->Port()), "Verbindungsaufbau abgebrochen"));

    const auto open = TLoopbackPort::Open();
    TTcpStream stream("127.0.0.1", open->Port());
    stream.Shutdown();
    EXPECT_THROW(stream.Connect(), TConnectError);
    stream.Close();
    stream.Connect();
    ExpectCarriesBytes(stream, *open);

    // Shut down while connected: the reader sees the end, and the next Connect, which drops the
    // old socket, is cancelled as well until Close.
    stream.Shutdown();
    EXPECT_THROW(stream.Read(5000), TConnectionError);
    try {
        stream.Connect();
        ADD_FAILURE() << "connected after Shutdown";
    } catch (const TConnectError& e) {
        EXPECT_EQ(std::string(e.what()),
                  ConnectMessage("127.0.0.1:" + std::to_string(open->Port()), "Verbindungsaufbau abgebrochen"));
    }
    EXPECT_FALSE(stream.Connected());
    stream.Close();
    stream.Connect();
    ExpectCarriesBytes(stream, *open);
}

// Once closed, the stream owns no descriptor any more: a Shutdown then leaves alone the socket
// that took over its number.
TEST(TcpStream, ShutdownAfterCloseSparesTheSocketThatReusedTheNumber) {
    const auto open = TLoopbackPort::Open();
    const auto other = TLoopbackPort::Open();
    // The lowest free number, which the stream's socket takes and the next socket after Close.
    const int number = Check(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
    close(number);
    TTcpStream stream("127.0.0.1", open->Port());
    stream.Connect();
    ASSERT_TRUE(open->Incoming(5000));
    open->Accept();
    stream.Close();
    const int reused = Check(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
    struct TClosing {
        int fd;
        ~TClosing() { close(fd); }
    } closing{reused};
    ASSERT_EQ(reused, number);
    Check(connect(reused, other->Address(), sizeof(sockaddr_in)), "connect");

    stream.Shutdown();
    ASSERT_TRUE(other->Incoming(5000));
    const int peer = other->Accept();
    ASSERT_EQ(send(reused, "ping", 4, MSG_NOSIGNAL), 4);
    ASSERT_EQ(send(peer, "pong", 4, MSG_NOSIGNAL), 4);
    char received[4] = {};
    pollfd p{reused, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    ASSERT_EQ(recv(reused, received, sizeof(received), MSG_WAITALL), 4);
    EXPECT_EQ(std::string(received, 4), "pong");
    ASSERT_EQ(recv(peer, received, sizeof(received), MSG_WAITALL), 4);
    EXPECT_EQ(std::string(received, 4), "ping");
}

// The time-out holds for all addresses of a connect together, not for each of them.
TEST(TcpStream, OneDeadlineCoversEveryAddress) {
    constexpr auto Limit = 1000ms;
    struct TCase {
        const char* name;
        std::vector<std::function<std::unique_ptr<TLoopbackPort>()>> ports;
        bool connects;
    };
    const std::vector<TCase> cases = {
        {"refused, then open", {TLoopbackPort::Refusing, TLoopbackPort::Open}, true},
        {"four that never answer",
         {TLoopbackPort::Full, TLoopbackPort::Full, TLoopbackPort::Full, TLoopbackPort::Full},
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TLoopbackPort>> ports;
        std::vector<addrinfo> list;
        for (const auto& make : c.ports) {
            ports.push_back(make());
            list.push_back(ports.back()->Entry());
        }
        for (std::size_t i = 0; i + 1 < list.size(); ++i) list[i].ai_next = &list[i + 1];

        const auto start = Clock::now();
        try {
            const int fd = ConnectToFirst(list.data(), start + Limit, "list:1");
            close(fd);
            EXPECT_TRUE(c.connects);
            EXPECT_TRUE(ports.back()->Incoming(5000));
        } catch (const TConnectError& e) {
            const auto elapsed = Clock::now() - start;
            EXPECT_FALSE(c.connects) << e.what();
            EXPECT_EQ(std::string(e.what()), ConnectMessage("list:1", "Connection timed out"));
            EXPECT_GE(elapsed, Limit - 50ms);
            // Each address on its own time-out would take four times as long.
            EXPECT_LT(elapsed, 2 * Limit);
        }
    }
}

std::atomic<int> signalsHandled{0};

void CountSignal(int) { signalsHandled.fetch_add(1, std::memory_order_relaxed); }

// A handler without SA_RESTART, so that each signal interrupts the poll of the connect with EINTR.
class TInterruptingSignal {
public:
    TInterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = CountSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        Check(sigaction(SIGUSR1, &action, &previous_), "sigaction");
    }
    ~TInterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }

private:
    struct sigaction previous_ {};
};

// Sends SIGUSR1 to a thread every few milliseconds until stopped, at most MaxSignals times;
// after AfterSignals signals it runs `then` once.
class TSignalSender {
public:
    static constexpr int MaxSignals = 600;

    TSignalSender(pthread_t target, int afterSignals, std::function<void()> then)
        : thread_([this, target, afterSignals, then = std::move(then)] {
              std::unique_lock lock(mutex_);
              for (int sent = 0; sent < MaxSignals && !stop_; ++sent) {
                  if (sent == afterSignals && then) then();
                  pthread_kill(target, SIGUSR1);
                  stopped_.wait_for(lock, 5ms, [this] { return stop_; });
              }
          }) {}
    ~TSignalSender() { Stop(); }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

// Signals that interrupt the wait for the connection neither end it early nor restart its time:
// a connection that never comes fails once the time-out has passed, one that comes in time (the
// kernel repeats the dropped request after about a second) is connected and carries bytes.
TEST(TcpStream, ConnectEndsRightWhenSignalsInterruptTheWait) {
    const TInterruptingSignal handler;
    struct TCase {
        const char* name;
        bool makeRoom;  // take the filling connection off the full queue while the connect waits
        int timeoutMs;
    };
    for (const TCase& c : {TCase{"the queue stays full", false, 1000}, TCase{"room is made", true, 20000}}) {
        SCOPED_TRACE(c.name);
        const auto server = TLoopbackPort::Full();
        TTcpStream stream("127.0.0.1", server->Port(), c.timeoutMs);
        signalsHandled = 0;
        const auto start = Clock::now();
        std::string failure;
        {
            TSignalSender sender(pthread_self(), 20,
                                 c.makeRoom ? std::function<void()>([&] { server->Accept(); }) : nullptr);
            try {
                stream.Connect();
            } catch (const TConnectError& e) {
                failure = e.what();
            }
        }
        const auto elapsed = Clock::now() - start;
        EXPECT_GT(signalsHandled.load(), 0);
        if (c.makeRoom) {
            EXPECT_EQ(failure, "");
            ExpectCarriesBytes(stream, *server);
        } else {
            EXPECT_FALSE(stream.Connected());
            EXPECT_EQ(failure, ConnectMessage("127.0.0.1:" + std::to_string(server->Port()), "Connection timed out"));
            // Restarting the full time after each signal would last until the signals stop (three
            // seconds) and a time-out beyond.
            EXPECT_LT(elapsed, 2500ms);
        }
    }
}

}  // namespace
}  // namespace quorin
