/*
 * Serves canned answers over loopback TCP: an acceptor thread polls the listener and starts one
 * thread per connection, which cuts the received bytes into lines and looks each one up. The
 * answer table is const and therefore read without a lock, while the mutex covers the descriptor
 * and thread lists. Waits for input are cut into short polls so that the stop flag is noticed.
 */
#include "PreparedServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "QueryText.h"

namespace quorin::bench {
namespace {

constexpr int PollMs = 100;

}  // namespace

TPreparedServer::TPreparedServer(TAnswers answers)
    : answers_(std::move(answers)), listener_(sim::ListenTcp("127.0.0.1", 0)) {
    port_ = sim::LocalPort(listener_.Get());
    acceptor_ = std::thread([this] { Accept(); });
}

// The acceptor is joined first so that no connection can be added afterwards. The threads are then
// moved out and joined without the mutex, because each one needs it to remove its descriptor
// before it ends.
TPreparedServer::~TPreparedServer() {
    stop_ = true;
    acceptor_.join();
    std::vector<std::thread> connections;
    {
        const std::lock_guard lock(mutex_);
        for (const int fd : open_) ::shutdown(fd, SHUT_RDWR);  // wakes a send that waits for room
        connections.swap(connections_);
    }
    for (auto& connection : connections) connection.join();
}

void TPreparedServer::Accept() {
    while (!stop_) {
        pollfd p{listener_.Get(), POLLIN, 0};
        if (::poll(&p, 1, PollMs) <= 0) continue;
        sim::UniqueFd fd = sim::AcceptConnection(listener_.Get());
        if (!fd) continue;
        // Blocking from here on: one thread per connection waits in poll, recv and send.
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
        // Held until both lists are updated, so a connection that ends at once still finds its
        // descriptor in open_. Release passes the descriptor to the thread, which closes it.
        const std::lock_guard lock(mutex_);
        open_.push_back(fd.Get());
        connections_.emplace_back([this, fd = fd.Release()] { Serve(fd); });
    }
}

bool TPreparedServer::SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && !stop_) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return sent == bytes.size();
}

void TPreparedServer::Serve(int fd) {
    static const std::string NotFound = sim::ErrorLine(256, "command not found");
    std::string pending;
    bool open = SendAll(fd, std::string(sim::kGreeting));
    char chunk[65536];
    while (open && !stop_) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, PollMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(chunk, static_cast<std::size_t>(got));
        // A line ends at LF; a CR on either side of it (the client's "\n\r") is dropped.
        std::size_t start = 0;
        // For "version\n\ruse sid=1\n\r" the first pass yields "version"; the second finds "\ruse
        // sid=1" and trims the CR. The last CR stays in pending and is trimmed from the next line.
        for (std::size_t lf; open && (lf = pending.find('\n', start)) != std::string::npos; start = lf + 1) {
            std::string_view line(pending.data() + start, lf - start);
            while (!line.empty() && line.front() == '\r') line.remove_prefix(1);
            while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) continue;
            const auto answer = answers_.find(std::string(line));
            open = SendAll(fd, answer == answers_.end() ? NotFound : answer->second) && line != "quit";
        }
        pending.erase(0, start);
    }
    // Removing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that the system has already given to something else.
    const std::lock_guard lock(mutex_);
    open_.erase(std::find(open_.begin(), open_.end(), fd));
    ::close(fd);
}

}  // namespace quorin::bench
