/*
 * Times file transfers through the library client against bare sockets doing the same work, all
 * inside one process. A detached thread serves the data port and tells an upload from a download
 * by the first byte of the key it receives. The library runs get that key and port from a scripted
 * query server's canned answer, while the raw runs connect and send the key themselves. Both sides
 * take their payload from one shared chunk, and the end of a connection, not a length, marks the
 * end of a raw transfer.
 */
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedServer.h"
#include "query/QuorinTS3A.h"

// 200 MiB up and down over loopback: the client's UploadFile and DownloadFile (with their ftinit
// and, for the upload, ftgetfileinfo round trips) against a raw socket that moves the same bytes
// to and from the same data port in 64 KiB writes ("transfer-up/copy", "transfer-down/copy").
namespace quorin::bench {
namespace {

// 200 * 1,048,576 = 209,715,200 bytes, which is exactly 3,200 chunks of 65,536, so the last chunk
// is a full one too.
constexpr std::uint64_t TransferBytes = std::uint64_t{200} << 20;
constexpr std::size_t TransferChunk = 64 * 1024;
// 32 characters each; the first tells the data port which way the bytes go.
const std::string UploadKey = "u0123456789abcdefghijklmnopqrstu";
const std::string DownloadKey = "d0123456789abcdefghijklmnopqrstu";

// Built once on first use, then read by both the benchmark's thread and the data port's thread
// without a lock, so it must stay unchanged afterwards. The cast keeps the low byte: index 2 gives
// 262, stored as 6.
const std::vector<char>& ChunkOfBytes() {
    static const std::vector<char> chunk = [] {
        std::vector<char> bytes(TransferChunk);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131);
        return bytes;
    }();
    return chunk;
}

// recv may return less than asked for, hence the loop. False means the peer closed or an error
// came first, with the buffer possibly part filled.
bool ReadExactly(int fd, char* into, std::size_t size) {
    while (size > 0) {
        const ssize_t got = recv(fd, into, size, 0);
        if (got <= 0) return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool SendAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the whole benchmark process.
        const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Counts bytes until the peer closes; an error ends the count the same way, so the caller can't
// tell the two apart.
std::uint64_t DrainToEnd(int fd) {
    std::vector<char> buffer(TransferChunk);
    std::uint64_t total = 0;
    for (ssize_t got; (got = recv(fd, buffer.data(), buffer.size(), 0)) > 0;) total += static_cast<std::uint64_t>(got);
    return total;
}

// The data port: one connection at a time, the key first; an upload is read to its end, a
// download gets TransferBytes. Lives as long as the program.
class TBenchDataPort {
public:
    // The address leaves the port at zero, so the system picks a free one and getsockname reads it
    // back. The thread starts last because Serve needs the listening socket, and being detached it
    // needs this object to outlive it.
    TBenchDataPort() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 8) != 0)
            throw std::runtime_error("the bench data port cannot listen");
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }
    std::uint16_t Port() const { return port_; }

private:
    void Serve() {
        for (;;) {
            // Connections are handled in turn; a further one waits in the listen backlog until the
            // current one is closed.
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            char key[32];
            if (ReadExactly(fd, key, sizeof key)) {
                if (key[0] == 'u') {
                    DrainToEnd(fd);
                } else {
                    const auto& chunk = ChunkOfBytes();
                    for (std::uint64_t left = TransferBytes; left > 0;) {
                        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
                        if (!SendAll(fd, chunk.data(), n)) break;
                        left -= n;
                    }
                }
            }
            // This close is what ends the client's DrainToEnd: after an upload it says that
            // everything was read, after a download that no more will come.
            close(fd);
        }
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
};

TBenchDataPort& DataPort() {
    static TBenchDataPort port;
    return port;
}

// The caller owns the returned descriptor and must close it. The key is sent before returning, so
// payload can follow at once.
int ConnectRaw(const std::string& key) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(DataPort().Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        throw std::runtime_error("raw copy cannot connect");
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    SendAll(fd, key.data(), key.size());
    return fd;
}

// The same bytes as the raw copy's, served chunk after chunk.
class TRepeatingSource : public std::streambuf {
public:
    explicit TRepeatingSource(std::uint64_t size) : left_(size) {}

protected:
    // Hands out the shared chunk itself as the read area, without copying. setg wants a non-const
    // pointer, hence the const_cast; the bytes are still only read. The count drops when a chunk
    // is handed out, and at zero the stream ends.
    int_type underflow() override {
        if (left_ == 0) return traits_type::eof();
        auto& chunk = const_cast<std::vector<char>&>(ChunkOfBytes());
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, chunk.size()));
        left_ -= n;
        setg(chunk.data(), chunk.data(), chunk.data() + n);
        return traits_type::to_int_type(chunk[0]);
    }

private:
    std::uint64_t left_;
};

// Takes every byte and keeps none.
class TDiscardingSink : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    // With no put area, single characters arrive here; not_eof keeps the result from being taken
    // for a failure.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// A query server whose every answer serves both transfer commands and ftgetfileinfo.
sim::ScriptedServer& QueryServer(const std::string& key) {
    auto* server = new sim::ScriptedServer();  // lives as long as the program
    // The key is part of the fixed answer, so uploads and downloads each need a server of their
    // own. The size field matches what the data port moves.
    server->SetDefault(sim::Reply(
        sim::Line("clientftfid=1 serverftfid=1 ftkey=" + key + " port=" + std::to_string(DataPort().Port()) +
                  " seekpos=0 proto=1 cid=1 name=\\/bench size=" + std::to_string(TransferBytes) + " datetime=1") +
        sim::Line("error id=0 msg=ok")));
    return *server;
}

void TransferUp_copy(benchmark::State& state) {
    const auto& chunk = ChunkOfBytes();
    for (auto _ : state) {
        const int fd = ConnectRaw(UploadKey);
        for (std::uint64_t left = TransferBytes; left > 0;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
            SendAll(fd, chunk.data(), n);
            left -= n;
        }
        // Half-closing tells the data port that the upload is over. Without it both ends would
        // wait in DrainToEnd for the other to close. Waiting for the port's close puts the reading
        // of the last bytes within the measured time.
        shutdown(fd, SHUT_WR);
        DrainToEnd(fd);
        close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TransferBytes));
}

void TransferUp_library(benchmark::State& state) {
    // Static because the benchmark library may call this function several times while settling the
    // iteration count; the server is made once, the client anew for each call.
    static sim::ScriptedServer& server = QueryServer(UploadKey);
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    for (auto _ : state) {
        // A source runs forward once and then reports its end, so each iteration needs a fresh
        // one.
        TRepeatingSource source(TransferBytes);
        std::istream data(&source);
        benchmark::DoNotOptimize(client.UploadFile(1, "/bench", data, TransferBytes).sent);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TransferBytes));
}

void TransferDown_copy(benchmark::State& state) {
    for (auto _ : state) {
        const int fd = ConnectRaw(DownloadKey);
        // The data port closes after its last byte, which ends the loop without the client knowing
        // the size.
        benchmark::DoNotOptimize(DrainToEnd(fd));
        close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TransferBytes));
}

void TransferDown_library(benchmark::State& state) {
    static sim::ScriptedServer& server = QueryServer(DownloadKey);
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    for (auto _ : state) {
        TDiscardingSink discard;
        std::ostream sink(&discard);
        benchmark::DoNotOptimize(client.DownloadFile(1, "/bench", sink).sent);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TransferBytes));
}

// Real time counts because the data port works on another thread, whose effort this thread's CPU
// time would leave out. The "/copy" suffix makes these runs the baseline in the ratio table, as
// their groups have no "/raw".
BENCHMARK(TransferUp_copy)->Name("transfer-up/copy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TransferUp_library)->Name("transfer-up/library")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TransferDown_copy)->Name("transfer-down/copy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TransferDown_library)->Name("transfer-down/library")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorin::bench
