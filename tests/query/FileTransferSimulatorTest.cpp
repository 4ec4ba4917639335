// UploadFile and DownloadFile end to end against the simulator's live server and its transfer
// port: the bytes that come back are the bytes that went up, refusals come through, and a
// transfer cut halfway is finished by a resume in either direction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <thread>

#include "Population.h"
#include "TransferDataPort.h"
#include "VirtualServer.h"
#include "query/QuorinTS3A.h"

namespace quorin {
namespace file_transfer_simulator_test {

using namespace std::chrono_literals;
using namespace quorin::transfer_testing;
namespace fs = std::filesystem;

// Lobby (1) and a Vault (2) with a password.
constexpr const char* Channels =
    "channel cid=1 name=Lobby\n"
    "channel cid=2 name=Vault password=key\n"
    "login name=admin password=pw\n";

template <typename Call>
auto Within20s(const char* what, Call&& call) {
    auto running = std::async(std::launch::async, std::forward<Call>(call));
    if (running.wait_for(20s) != std::future_status::ready) {
        std::cerr << what << " did not return within 20 s\n";
        std::abort();
    }
    return running.get();
}

// A source that ends after `cut` of its bytes, as a connection cut halfway leaves an upload.
class TCutSource : public std::streambuf {
public:
    TCutSource(const std::string& bytes, std::size_t cut) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + cut);
    }
};

class FileTransferSimulator : public ::testing::Test {
protected:
    FileTransferSimulator() : server(sim::ParsePopulation(Channels)), client("127.0.0.1", server.Port(), false) {
        client.Login("admin", "pw");
        client.Use(1);
        std::random_device random;
        dir = fs::temp_directory_path() / ("quorin-simtransfer-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(dir);
    }
    ~FileTransferSimulator() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string Download(std::int64_t cid, const std::string& name, const TFileTransferOptions& options = {}) {
        std::ostringstream sink;
        Within20s("a download", [&] { return client.DownloadFile(cid, name, sink, options); });
        return sink.str();
    }

    // A data connection the client closed ends on the server a moment later, and only then does
    // the server hold all of an upload's part: waits until it lists no transfer any more.
    void AwaitNoTransfers() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            TFtListResponse transfers;
            try {
                client.FtList(transfers);
            } catch (const TTS3Error&) {
                return;  // none listed: the server answers with an empty result
            }
            if (transfers.serverftfid.empty()) return;
            std::this_thread::sleep_for(10ms);
        }
        FAIL() << "the server still lists a transfer after 10 s";
    }

    sim::VirtualServer server;
    TQuorinTS3 client;
    fs::path dir;
};

TEST_F(FileTransferSimulator, WhatGoesUpComesBackByteForByte) {
    struct TCase {
        std::string name;
        std::size_t size;
    };
    const TCase cases[] = {
        {"/empty", 0},
        {"/one", 1},
        {"/Grüße aus dem Süden ✓.txt", 70000},
        {"/large.bin", 10u << 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = PatternBytes(c.size);
        const fs::path source = dir / "source";
        const fs::path target = dir / "target";
        std::ofstream(source, std::ios::binary | std::ios::trunc) << bytes;
        const auto up = Within20s("an upload", [&] { return client.UploadFile(1, c.name, source); });
        EXPECT_EQ(up.sent, c.size);
        const auto down = Within20s("a download", [&] { return client.DownloadFile(1, c.name, target); });
        EXPECT_EQ(down.size, c.size);
        std::ifstream in(target, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);
    }
    const auto files = client.FtGetFileList(1, "/");
    EXPECT_EQ(files.name.size(), std::size(cases));
}

TEST_F(FileTransferSimulator, RefusalsComeWithTheServersStatus) {
    std::istringstream first("first");
    Within20s("an upload", [&] { return client.UploadFile(1, "/doc", first, 5); });
    const auto status = [&](auto&& call) -> std::int64_t {
        try {
            Within20s("a refused transfer", call);
        } catch (const TFileTransferError& e) {
            return e.status;
        }
        return 0;
    };
    std::istringstream second("second");
    EXPECT_EQ(status([&] { return client.UploadFile(1, "/doc", second, 6); }), 2050);
    std::istringstream third("third!");
    EXPECT_EQ(status([&] { return client.UploadFile(1, "/doc", third, 6, {.overwrite = true}); }), 0);
    EXPECT_EQ(Download(1, "/doc"), "third!");
    std::ostringstream sink;
    EXPECT_EQ(status([&] { return client.DownloadFile(1, "/missing", sink); }), 2051);
    EXPECT_EQ(status([&] { return client.DownloadFile(2, "/doc", sink, {.cpw = "wrong"}); }), 781);
    std::istringstream vault("vault");
    EXPECT_EQ(status([&] { return client.UploadFile(2, "/v", vault, 5, {.cpw = "key"}); }), 0);
    EXPECT_EQ(Download(2, "/v", {.cpw = "key"}), "vault");
}

// An upload cut halfway leaves the server its part; a resume sends the rest. A download cut
// halfway leaves the target its part; a resume fetches the rest. Both end identical.
TEST_F(FileTransferSimulator, ResumeFinishesATransferCutHalfwayInEitherDirection) {
    const std::string bytes = PatternBytes(3 << 20);
    TCutSource cut(bytes, bytes.size() / 3);
    std::istream partial(&cut);
    EXPECT_THROW(Within20s("a cut upload", [&] { return client.UploadFile(1, "/r.bin", partial, bytes.size()); }),
                 TFileTransferError);
    AwaitNoTransfers();
    std::istringstream whole(bytes);
    const auto resumed = Within20s(
        "a resumed upload", [&] { return client.UploadFile(1, "/r.bin", whole, bytes.size(), {.resume = true}); });
    EXPECT_LT(resumed.sent, bytes.size());
    EXPECT_EQ(resumed.size, bytes.size());
    EXPECT_TRUE(Download(1, "/r.bin") == bytes);

    const fs::path target = dir / "r.bin";
    const auto stopAtAThird = [&](std::uint64_t done, std::uint64_t) { return done < bytes.size() / 3; };
    EXPECT_THROW(Within20s("a cut download",
                           [&] { return client.DownloadFile(1, "/r.bin", target, {.onProgress = stopAtAThird}); }),
                 TFileTransferError);
    const auto held = fs::file_size(target);
    EXPECT_GT(held, 0u);
    EXPECT_LT(held, bytes.size());
    const auto finished =
        Within20s("a resumed download", [&] { return client.DownloadFile(1, "/r.bin", target, {.resume = true}); });
    EXPECT_EQ(finished.sent, bytes.size() - held);
    std::ifstream in(target, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);
}

// Behind a remapping NAT the server names a port of its own configuration, closed here: the
// caller's host and port reach the real one.
TEST(FileTransferSimulatorNat, TheCallersPortReachesTheRealTransferPort) {
    std::uint16_t closed = 0;
    {
        const sim::UniqueFd gone = sim::ListenTcp("127.0.0.1", 0);
        closed = sim::LocalPort(gone.Get());
    }
    sim::VirtualServerOptions options;
    options.files.advertisedPort = closed;
    sim::VirtualServer server(sim::ParsePopulation(Channels), options);
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    client.Login("admin", "pw");
    client.Use(1);
    const TFileTransferOptions direct{.host = "127.0.0.1", .port = server.FileTransferPort()};
    std::istringstream data("behind nat");
    Within20s("an upload", [&] { return client.UploadFile(1, "/nat", data, 10, direct); });
    std::ostringstream sink;
    Within20s("a download", [&] { return client.DownloadFile(1, "/nat", sink, direct); });
    EXPECT_EQ(sink.str(), "behind nat");
    std::ostringstream unreachable;
    EXPECT_THROW(Within20s("a download to the advertised port",
                           [&] { return client.DownloadFile(1, "/nat", unreachable, {.timeoutMs = 2000}); }),
                 TFileTransferError);
}

}  // namespace file_transfer_simulator_test
}  // namespace quorin
