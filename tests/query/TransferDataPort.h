#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "Socket.h"

// The test's own file transfer port, and the sources the transfer tests upload from.
namespace quorin::transfer_testing {

using namespace std::chrono_literals;

// poll()'s record as sim::Poll takes it.
#ifdef _WIN32
using TPollFd = sim::pollfd;
#else
using TPollFd = ::pollfd;
#endif

// The key the scripted ftinit* replies hand out: 32 characters, with the '/' that the reply
// escapes ("\/") and the client must write unescaped.
inline const std::string DataKey = "abcdefghijklmnopqrstuvwxyz/12345";
inline const std::string EscapedDataKey = "abcdefghijklmnopqrstuvwxyz\\/12345";

// Accepts one data connection on 127.0.0.1, reads the key (its first 32 bytes) and then plays its
// part: takes an upload to its end, sends a download and closes, or falls silent. Runs on a
// thread of its own; every wait is bounded (30 s in all), and the destructor ends it at once.
class TTransferDataPort {
public:
    enum class TMode {
        Receive,        // reads until the client's end, then closes
        Send,           // sends `payload`, then closes
        SendThenStall,  // sends `payload`, then neither reads nor closes
        StallAfterKey,  // reads the key and nothing more
    };

    // keep: whether the received bytes are kept (else only counted).
    explicit TTransferDataPort(TMode mode, std::string payload = {}, bool keep = true)
        : mode_(mode), payload_(std::move(payload)), keep_(keep), listener_(sim::ListenTcp("127.0.0.1", 0)) {
        port_ = sim::LocalPort(listener_.Get());
        thread_ = std::thread([this] { Run(); });
    }
    ~TTransferDataPort() {
        stop_ = true;
        thread_.join();
    }
    TTransferDataPort(const TTransferDataPort&) = delete;
    TTransferDataPort& operator=(const TTransferDataPort&) = delete;

    std::uint16_t Port() const { return port_; }
    // Holds the reading of an upload after the key until Open() (so that the client's sending
    // blocks once the socket buffers are full).
    void Hold() { held_ = true; }
    void Open() { held_ = false; }

    // True once the connection has ended (or, in the stalling modes, the stall has begun).
    bool WaitDone(std::chrono::milliseconds limit) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return done_; });
    }
    bool WaitForKey(std::chrono::milliseconds limit) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return key_.size() >= DataKey.size() || done_; });
    }
    std::string Key() const {
        const std::lock_guard lock(mutex_);
        return key_;
    }
    // The bytes after the key.
    std::string Received() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }
    std::uint64_t ReceivedCount() const {
        const std::lock_guard lock(mutex_);
        return count_;
    }
    std::size_t Accepted() const {
        const std::lock_guard lock(mutex_);
        return accepted_;
    }

private:
    using Clock = std::chrono::steady_clock;

    bool Wait(int fd, short events) const {
        TPollFd p{fd, events, 0};
        return sim::Poll(&p, 1, 50) > 0;
    }
    bool TimeLeft() const { return !stop_ && Clock::now() < deadline_; }
    void Finish() {
        const std::lock_guard lock(mutex_);
        done_ = true;
        changed_.notify_all();
    }
    void Take(std::string& bytes) {
        const std::lock_guard lock(mutex_);
        const std::size_t forKey = std::min(bytes.size(), DataKey.size() - key_.size());
        key_.append(bytes, 0, forKey);
        count_ += bytes.size() - forKey;
        if (keep_) received_.append(bytes, forKey);
        bytes.clear();
        changed_.notify_all();
    }
    bool HaveKey() const {
        const std::lock_guard lock(mutex_);
        return key_.size() >= DataKey.size();
    }

    void Run() {
        sim::UniqueFd connection;
        while (TimeLeft() && !connection) {
            if (Wait(listener_.Get(), POLLIN)) connection = sim::AcceptConnection(listener_.Get());
        }
        if (!connection) return Finish();
        {
            const std::lock_guard lock(mutex_);
            ++accepted_;
        }
        std::string bytes;
        bool closed = false;
        while (TimeLeft() && !closed && !HaveKey()) {
            if (!Wait(connection.Get(), POLLIN)) continue;
            closed = sim::ReadSome(connection.Get(), bytes) == sim::ReadResult::kClosed;
            Take(bytes);
        }
        if (mode_ == TMode::Receive) {
            while (TimeLeft() && !closed) {
                if (held_ || !Wait(connection.Get(), POLLIN)) {
                    if (held_) std::this_thread::sleep_for(5ms);
                    continue;
                }
                // Reading what is there until nothing is, so that one wake takes a burst.
                for (sim::ReadResult r = sim::ReadResult::kData; r == sim::ReadResult::kData && !closed;) {
                    r = sim::ReadSome(connection.Get(), bytes);
                    closed = r == sim::ReadResult::kClosed;
                    Take(bytes);
                }
            }
            return Finish();
        }
        if (mode_ == TMode::Send || mode_ == TMode::SendThenStall) {
            sim::OutputQueue out;
            out.Append(payload_);
            while (TimeLeft() && !out.Empty()) {
                if (!Wait(connection.Get(), POLLOUT)) continue;
                if (!out.Flush(connection.Get())) break;
            }
            if (mode_ == TMode::Send) return Finish();
        }
        Finish();
        while (TimeLeft()) std::this_thread::sleep_for(10ms);
    }

    const TMode mode_;
    const std::string payload_;
    const bool keep_;
    sim::UniqueFd listener_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    const Clock::time_point deadline_ = Clock::now() + 30s;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string key_;
    std::string received_;
    std::uint64_t count_ = 0;
    std::size_t accepted_ = 0;
    bool done_ = false;

    std::thread thread_;
};

// The byte at `offset` of the test files: a pattern that a shifted or dropped byte breaks.
inline char PatternByte(std::uint64_t offset) { return static_cast<char>((offset * 131 + (offset >> 16)) & 0xFF); }

inline std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = PatternByte(i);
    return bytes;
}

// A source of `size` pattern bytes made as they are read, so that a large upload takes no memory.
class TPatternSource : public std::streambuf {
public:
    explicit TPatternSource(std::uint64_t size) : size_(size), chunk_(64 * 1024) {}

protected:
    int_type underflow() override {
        if (made_ >= size_) return traits_type::eof();
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size_ - made_, chunk_.size()));
        for (std::size_t i = 0; i < n; ++i) chunk_[i] = PatternByte(made_ + i);
        made_ += n;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::uint64_t size_;
    std::uint64_t made_ = 0;
    std::vector<char> chunk_;
};

}  // namespace quorin::transfer_testing
