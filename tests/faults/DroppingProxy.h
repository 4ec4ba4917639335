#pragma once

// A TCP proxy on loopback between query clients and a server that drops connections at random:
// with a FIN, with an RST, in the middle of a reply (part of the server's bytes forwarded, then a
// FIN), or right after the server answered the last line of the session a new connection builds
// (that reply and the FIN reach the client together). Each accepted connection draws one plan
// from the seeded generator; the plans other than the last wait until the session has been
// answered and then a random delay, so that the session itself is never cut.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Socket.h"

namespace quorin::testing {

// How the proxy ends a connection. None: it lives until the client or the server closes it.
enum class TDrop { None, Close, Reset, MidReply, AfterSession };
inline constexpr std::size_t DropKinds = 5;

struct TDroppingProxyOptions {
    std::uint16_t upstreamPort = 0;
    // The lines a client sends first on every connection to build its session (login, use, ...);
    // "whoami" lines (keepalives) and blank lines do not count.
    std::size_t sessionLines = 0;
    std::uint64_t seed = 1;
    // Relative weight of each plan, indexed by TDrop.
    std::array<unsigned, DropKinds> weights{1, 1, 1, 1, 1};
    // Close, Reset and MidReply wait this long (at random in between) after the session's answer.
    std::chrono::milliseconds minDelay{20};
    std::chrono::milliseconds maxDelay{1000};
};

class TDroppingProxy {
public:
    explicit TDroppingProxy(TDroppingProxyOptions options)
        : options_(options), random_(options.seed), listener_(sim::ListenTcp("127.0.0.1", 0)) {
        port_ = sim::LocalPort(listener_.Get());
        thread_ = std::thread([this] { Run(); });
    }
    ~TDroppingProxy() {
        stop_ = true;
        wake_.Wake();
        thread_.join();
    }
    TDroppingProxy(const TDroppingProxy&) = delete;
    TDroppingProxy& operator=(const TDroppingProxy&) = delete;

    std::uint16_t Port() const { return port_; }
    // Off: no connection is dropped any more, whatever its plan; on again: the plans resume.
    void SetDropping(bool on) { dropping_ = on; }
    std::size_t Drops(TDrop kind) const { return drops_[static_cast<std::size_t>(kind)]; }
    std::size_t Connections() const { return connections_; }

private:
    using Clock = std::chrono::steady_clock;

    // Finds the lines of one direction of the stream. Lines end at LF; a CR right after the LF
    // (the second byte of the query's "\n\r") belongs to that line end.
    class TLineScanner {
    public:
        // Calls onLine(offsetOfLf, headOfLine) for each line that ends in `bytes`; headOfLine holds
        // up to 32 bytes of its start. Stops early when onLine returns false.
        template <class F>
        void Feed(std::string_view bytes, F&& onLine) {
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const char c = bytes[i];
                if (std::exchange(afterLf_, false) && c == '\r') continue;
                if (c != '\n') {
                    if (head_.size() < 32) head_ += c;
                    continue;
                }
                afterLf_ = true;
                std::string head = std::move(head_);
                head_.clear();
                if (!head.empty() && head.back() == '\r') head.pop_back();
                if (!onLine(i, head)) return;
            }
        }

    private:
        std::string head_;
        bool afterLf_ = false;
    };

    struct TPair {
        sim::UniqueFd client, server;
        sim::OutputQueue toClient, toServer;
        TDrop plan = TDrop::None;
        std::chrono::milliseconds delay{0};
        TLineScanner clientLines, serverLines;
        std::size_t linesSent = 0, sessionLinesSent = 0;
        // The number of the reply (counting from 1) that answers the session's last line.
        std::optional<std::size_t> sessionReply;
        std::size_t replies = 0;
        // The session's last reply ended at its LF; the CR of its line end may still follow.
        bool sessionEndPending = false;
        bool sessionAnswered = false;
        std::optional<Clock::time_point> dropAt;
        bool dead = false;
    };

    void Run() {
        std::vector<std::unique_ptr<TPair>> pairs;
        std::vector<pollfd> fds;
        while (!stop_) {
            fds.clear();
            fds.push_back({listener_.Get(), POLLIN, 0});
            fds.push_back({wake_.ReadFd(), POLLIN, 0});
            for (const auto& pair : pairs) {
                fds.push_back(
                    {pair->client.Get(), static_cast<short>(POLLIN | (pair->toClient.Empty() ? 0 : POLLOUT)), 0});
                fds.push_back(
                    {pair->server.Get(), static_cast<short>(POLLIN | (pair->toServer.Empty() ? 0 : POLLOUT)), 0});
            }
            const std::size_t closingAt = fds.size();
            closing_.AppendPollFds(fds);
            sim::Poll(fds.data(), fds.size(), NextTimeout(pairs));
            if (fds[1].revents != 0) wake_.Drain();
            for (std::size_t i = 0; i < pairs.size(); ++i) Serve(*pairs[i], fds[2 + 2 * i], fds[3 + 2 * i]);
            closing_.Service(fds.data() + closingAt, fds.size() - closingAt);
            const auto now = Clock::now();
            for (const auto& pair : pairs) {
                const bool timed = pair->plan == TDrop::Close || pair->plan == TDrop::Reset;
                if (!pair->dead && timed && pair->dropAt && now >= *pair->dropAt && dropping_) Drop(*pair, pair->plan);
            }
            std::erase_if(pairs, [](const auto& pair) { return pair->dead; });
            if (fds[0].revents != 0) AcceptAll(pairs);
        }
    }

    int NextTimeout(const std::vector<std::unique_ptr<TPair>>& pairs) const {
        const auto now = Clock::now();
        auto wait = std::chrono::milliseconds(sim::kMaxPollMillis);
        for (const auto& pair : pairs) {
            if (!pair->dropAt || pair->plan == TDrop::MidReply) continue;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*pair->dropAt - now);
            wait = std::clamp(left, std::chrono::milliseconds(0), wait);
        }
        return static_cast<int>(wait.count());
    }

    void AcceptAll(std::vector<std::unique_ptr<TPair>>& pairs) {
        for (;;) {
            sim::UniqueFd client = sim::AcceptConnection(listener_.Get());
            if (!client) return;
            ++connections_;
            auto pair = std::make_unique<TPair>();
            pair->client = std::move(client);
            pair->server = ConnectUpstream();
            if (!pair->server) continue;  // the client sees its connection closed
            std::discrete_distribution<std::size_t> kind(options_.weights.begin(), options_.weights.end());
            std::uniform_int_distribution<std::int64_t> delay(options_.minDelay.count(), options_.maxDelay.count());
            pair->plan = static_cast<TDrop>(kind(random_));
            pair->delay = std::chrono::milliseconds(delay(random_));
            pairs.push_back(std::move(pair));
        }
    }

    sim::UniqueFd ConnectUpstream() const {
        sim::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd) return fd;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(options_.upstreamPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
        const int on = 1;
        ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sim::MakeNonBlocking(fd.Get());
        return fd;
    }

    void Serve(TPair& pair, const pollfd& client, const pollfd& server) {
        if (client.revents != 0) {
            std::string bytes;
            const sim::ReadResult result = sim::ReadSome(pair.client.Get(), bytes);
            if (result == sim::ReadResult::kClosed) return End(pair);
            if (result == sim::ReadResult::kData) {
                CountClientLines(pair, bytes);
                pair.toServer.Append(std::move(bytes));
            }
        }
        if (!pair.toServer.Flush(pair.server.Get())) return End(pair);
        if (server.revents != 0) {
            std::string bytes;
            const sim::ReadResult result = sim::ReadSome(pair.server.Get(), bytes);
            if (result == sim::ReadResult::kClosed) {
                // The server ended the session (quit, a kick): the client gets the rest, then a FIN.
                pair.toClient.Flush(pair.client.Get());
                closing_.Add(std::move(pair.client));
                pair.server.Reset();
                pair.dead = true;
                return;
            }
            if (result == sim::ReadResult::kData && ForwardServerBytes(pair, bytes)) return;
        }
        if (!pair.toClient.Flush(pair.client.Get())) End(pair);
    }

    void CountClientLines(TPair& pair, std::string_view bytes) {
        pair.clientLines.Feed(bytes, [&](std::size_t, const std::string& line) {
            if (line.empty()) return true;  // the server answers no blank line
            ++pair.linesSent;
            if (line != "whoami" && !pair.sessionReply && ++pair.sessionLinesSent == options_.sessionLines)
                pair.sessionReply = pair.linesSent;
            return true;
        });
    }

    // Forwards what the server sent, or the part of it the pair's plan lets through before the
    // drop. True when the pair was dropped.
    bool ForwardServerBytes(TPair& pair, std::string_view bytes) {
        std::optional<std::size_t> cut;
        TDrop kind = TDrop::None;
        if (pair.sessionEndPending) cut = SessionAnswered(pair, bytes, 0, kind);
        if (!cut) {
            pair.serverLines.Feed(bytes, [&](std::size_t lf, const std::string& line) {
                if (!line.starts_with("error id=")) return true;
                ++pair.replies;
                if (pair.sessionAnswered && pair.plan == TDrop::MidReply && pair.dropAt &&
                    Clock::now() >= *pair.dropAt && dropping_) {
                    // Anywhere before the LF of this reply's error line, so that it stays incomplete.
                    cut = std::uniform_int_distribution<std::size_t>(0, lf)(random_);
                    kind = TDrop::MidReply;
                    return false;
                }
                if (pair.sessionReply && pair.replies == *pair.sessionReply) {
                    cut = SessionAnswered(pair, bytes, lf + 1, kind);
                    return !cut;
                }
                return true;
            });
        }
        if (!cut) {
            pair.toClient.Append(bytes);
            return false;
        }
        pair.toClient.Append(bytes.substr(0, *cut));
        Drop(pair, kind);
        return true;
    }

    // The session's last reply ended at its LF; `next` is the offset after that LF in `bytes`.
    // Returns where to cut when the plan drops right after this reply.
    std::optional<std::size_t> SessionAnswered(TPair& pair, std::string_view bytes, std::size_t next, TDrop& kind) {
        if (next >= bytes.size()) {
            pair.sessionEndPending = true;  // the CR of the line end may come with the next bytes
            return std::nullopt;
        }
        pair.sessionEndPending = false;
        pair.sessionAnswered = true;
        const std::size_t end = bytes[next] == '\r' ? next + 1 : next;
        if (pair.plan == TDrop::AfterSession) {
            if (!dropping_) return std::nullopt;
            kind = TDrop::AfterSession;
            return end;
        }
        if (pair.plan != TDrop::None) pair.dropAt = Clock::now() + pair.delay;
        return std::nullopt;
    }

    void Drop(TPair& pair, TDrop kind) {
        ++drops_[static_cast<std::size_t>(kind)];
        if (kind == TDrop::Reset) {
            sim::CloseWithReset(std::move(pair.client));
        } else {
            pair.toClient.Flush(pair.client.Get());
            closing_.Add(std::move(pair.client));
        }
        closing_.Add(std::move(pair.server));
        pair.dead = true;
    }

    // The client closed or the connection broke: the server sees a FIN.
    void End(TPair& pair) {
        if (pair.dead) return;
        pair.client.Reset();
        closing_.Add(std::move(pair.server));
        pair.dead = true;
    }

    TDroppingProxyOptions options_;
    std::mt19937_64 random_;  // used by the proxy's thread only
    sim::UniqueFd listener_;
    std::uint16_t port_ = 0;
    sim::WakePipe wake_;
    sim::ClosingSockets closing_;
    std::atomic<bool> dropping_{true};
    std::atomic<bool> stop_{false};
    std::array<std::atomic<std::size_t>, DropKinds> drops_{};
    std::atomic<std::size_t> connections_{0};
    std::thread thread_;
};

}  // namespace quorin::testing
