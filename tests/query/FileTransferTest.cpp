// UploadFile and DownloadFile against a scripted query server and a data port of the test's own
// (TransferDataPort.h): what goes over the data connection, what the query lines ask, and what a
// failure leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>

#include "ClientFixture.h"
#include "TransferDataPort.h"

namespace quorin {
namespace file_transfer_test {

using namespace quorin::testing;
using namespace quorin::transfer_testing;
namespace fs = std::filesystem;
using TMode = TTransferDataPort::TMode;

std::string UploadTicket(std::uint16_t port, std::int64_t seekpos = 0, const std::string& extra = "") {
    return Line("clientftfid=1 serverftfid=7 ftkey=" + EscapedDataKey + " port=" + std::to_string(port) +
                " seekpos=" + std::to_string(seekpos) + " proto=1" + extra) +
           Line(OkLine);
}

std::string DownloadTicket(std::uint16_t port, std::uint64_t size, const std::string& extra = "") {
    return Line("clientftfid=1 serverftfid=8 ftkey=" + EscapedDataKey + " port=" + std::to_string(port) +
                " size=" + std::to_string(size) + " proto=1" + extra) +
           Line(OkLine);
}

std::string FileInfo(std::uint64_t size) {
    return Line("cid=5 name=\\/file size=" + std::to_string(size) + " datetime=1700000000") + Line(OkLine);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs `call` on a thread and waits for it with a limit: a transfer that hangs aborts the program.
template <typename Call>
auto Bounded(const char* what, Call&& call) {
    auto running = std::async(std::launch::async, std::forward<Call>(call));
    if (running.wait_for(20s) != std::future_status::ready) {
        std::cerr << what << " did not return within 20 s\n";
        std::abort();
    }
    return running.get();
}

// The error a transfer raised; fails the test when it raised none.
template <typename Call>
TFileTransferError RaisedBy(Call&& call) {
    try {
        Bounded("a transfer expected to fail", std::forward<Call>(call));
    } catch (const TFileTransferError& e) {
        return e;
    }
    ADD_FAILURE() << "no TFileTransferError";
    return TFileTransferError("", "");
}

class FileTransfer : public TClientFixture<TQuorinTS3> {
protected:
    void SetUp() override {
        TClientFixture::SetUp();
        client->SetReadTimeout(5000);
        std::random_device random;
        dir = fs::temp_directory_path() / ("quorin-transfer-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::vector<std::string> LinesStartingWith(const std::string& word) const {
        std::vector<std::string> found;
        for (const auto& line : server.Lines())
            if (line.rfind(word, 0) == 0) found.push_back(line);
        return found;
    }

    fs::path dir;
};

// Both ways, the bytes arrive as they are: the key unescaped with nothing after it, the file's
// bytes and no more; names with blanks and non-ASCII letters go escaped on the query line.
TEST_F(FileTransfer, UploadsAndDownloadsEveryByteWithTheKeyAloneBeforeThem) {
    struct TCase {
        std::string name;
        std::string escaped;
        std::size_t size;
    };
    const TCase cases[] = {
        {"/empty", "\\/empty", 0},
        {"/one", "\\/one", 1},
        {"/Mein Ordner/Grüße an alle ✓.txt", "\\/Mein\\sOrdner\\/Grüße\\san\\salle\\s✓.txt", 64 * 1024 + 1},
        {"/large.bin", "\\/large.bin", 10u << 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = PatternBytes(c.size);
        const fs::path source = dir / "source";
        const fs::path target = dir / "target";
        WriteFile(source, bytes);
        WriteFile(target, "old bytes of another file");
        {
            TTransferDataPort port(TMode::Receive);
            server.Expect(Reply(UploadTicket(port.Port())));
            server.Expect(Reply(FileInfo(c.size)));
            const TFileTransferResult up =
                Bounded("an upload", [&] { return client->UploadFile(5, c.name, source, {.cpw = "secret"}); });
            EXPECT_EQ(up.sent, c.size);
            EXPECT_EQ(up.size, c.size);
            EXPECT_EQ(up.serverftfid, 7);
            ASSERT_TRUE(port.WaitDone(5s));
            EXPECT_EQ(port.Key(), DataKey);
            EXPECT_TRUE(port.Received() == bytes) << port.Received().size() << " bytes instead of " << c.size;
        }
        {
            TTransferDataPort port(TMode::Send, bytes);
            server.Expect(Reply(DownloadTicket(port.Port(), c.size)));
            const TFileTransferResult down =
                Bounded("a download", [&] { return client->DownloadFile(5, c.name, target); });
            EXPECT_EQ(down.sent, c.size);
            EXPECT_EQ(down.size, c.size);
            EXPECT_EQ(down.serverftfid, 8);
            EXPECT_EQ(port.Key(), DataKey);
            EXPECT_TRUE(ReadAll(target) == bytes);
        }
        const auto uploads = LinesStartingWith("ftinitupload");
        const auto downloads = LinesStartingWith("ftinitdownload");
        ASSERT_FALSE(uploads.empty());
        ASSERT_FALSE(downloads.empty());
        EXPECT_NE(uploads.back().find(" name=" + c.escaped + " cid=5 cpw=secret size=" + std::to_string(c.size) +
                                      " overwrite=0 resume=0"),
                  std::string::npos)
            << uploads.back();
        EXPECT_NE(downloads.back().find(" name=" + c.escaped + " cid=5 cpw= seekpos=0"), std::string::npos)
            << downloads.back();
        EXPECT_EQ(LinesStartingWith("ftgetfileinfo").back(), "ftgetfileinfo cid=5 cpw=secret name=" + c.escaped);
    }
    // Every transfer of the connection asked with a clientftfid of its own.
    std::vector<std::string> ids;
    for (const auto& line : server.Lines()) {
        if (line.rfind("ftinit", 0) != 0) continue;
        const std::size_t at = line.find("clientftfid=");
        ids.push_back(line.substr(at, line.find(' ', at) - at));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a clientftfid was used twice";
    EXPECT_EQ(ids.size(), 2 * std::size(cases));
}

// A refusal (a status row with "error id=0", or an error line) raises with the server's status
// and text, opens no data connection and leaves a download's target alone.
TEST_F(FileTransfer, RefusalRaisesWithTheServersStatusAndTouchesNothing) {
    struct TCase {
        const char* what;
        bool upload;
        std::string reply;
        std::int64_t status;
        std::string msg;
    };
    const TCase cases[] = {
        {"exists", true, Line("clientftfid=1 status=2050 msg=file\\salready\\sexists") + Line(OkLine), 2050,
         "file already exists"},
        {"not found", false, Line("clientftfid=1 status=2051 msg=file\\snot\\sfound") + Line(OkLine), 2051,
         "file not found"},
        {"password row", false, Line("clientftfid=1 status=781 msg=invalid\\spassword") + Line(OkLine), 781,
         "invalid password"},
        {"password line", true, Line("error id=781 msg=invalid\\spassword"), 781, "invalid password"},
    };
    const fs::path target = dir / "kept";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(target, "kept as it was");
        TTransferDataPort port(TMode::Receive);
        server.Expect(Reply(c.reply));
        std::istringstream data("abc");
        const TFileTransferError e = RaisedBy([&] {
            if (c.upload) return client->UploadFile(5, "/file.txt", data, 3);
            return client->DownloadFile(5, "/file.txt", target, {.resume = false});
        });
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.msg, c.msg);
        EXPECT_EQ(e.name, "/file.txt");
        EXPECT_NE(std::string(e.what()).find("/file.txt"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.msg), std::string::npos) << e.what();
        EXPECT_EQ(port.Accepted(), 0u);
        EXPECT_EQ(ReadAll(target), "kept as it was");
    }
}

// Returning false from onProgress stops the server's side with "ftstop ... delete=0" (the
// partial file stays for a resume) and raises; a download keeps what it had written.
TEST_F(FileTransfer, CancelFromProgressStopsTheServersSideAndRaises) {
    const std::string bytes = PatternBytes(1 << 20);
    const auto afterFirstChunk = [](std::uint64_t done, std::uint64_t) { return done == 0; };
    {
        TTransferDataPort port(TMode::Receive);
        server.Expect(Reply(UploadTicket(port.Port())));
        server.Expect(Ok());
        std::istringstream data(bytes);
        const TFileTransferError e =
            RaisedBy([&] { return client->UploadFile(5, "/up", data, bytes.size(), {.onProgress = afterFirstChunk}); });
        EXPECT_EQ(e.status, -1);
        EXPECT_EQ(server.Lines().back(), "ftstop serverftfid=7 delete=0");
        ASSERT_TRUE(port.WaitDone(5s));
        EXPECT_GT(port.ReceivedCount(), 0u);
        EXPECT_LT(port.ReceivedCount(), bytes.size());
    }
    {
        TTransferDataPort port(TMode::SendThenStall, bytes);
        server.Expect(Reply(DownloadTicket(port.Port(), bytes.size())));
        server.Expect(Ok());
        const fs::path target = dir / "down";
        RaisedBy([&] { return client->DownloadFile(5, "/down", target, {.onProgress = afterFirstChunk}); });
        EXPECT_EQ(server.Lines().back(), "ftstop serverftfid=8 delete=0");
        const std::string kept = ReadAll(target);
        EXPECT_GT(kept.size(), 0u);
        EXPECT_LT(kept.size(), bytes.size());
        EXPECT_TRUE(kept == bytes.substr(0, kept.size()));
    }
}

// A data port that falls silent, ends early or sends more than the file fails the download, and
// the target never holds the file's full size (so that it cannot pass for complete).
TEST_F(FileTransfer, DownloadFailsOnSilenceShortOrSurplusDataAndNeverLooksComplete) {
    const std::string bytes = PatternBytes(200 * 1024);
    struct TCase {
        const char* what;
        TMode mode;
        std::string sent;
        const char* reason;
    };
    const TCase cases[] = {
        {"stalls halfway", TMode::SendThenStall, bytes.substr(0, bytes.size() / 2), "silent"},
        {"stalls after all", TMode::SendThenStall, bytes, "silent"},
        {"too few", TMode::Send, bytes.substr(0, bytes.size() - 1), "ended after"},
        {"too many", TMode::Send, bytes + "surplus", "more than"},
    };
    const fs::path target = dir / "partial";
    SetMessageLanguage(TMessageLanguage::English);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTransferDataPort port(c.mode, c.sent);
        server.Expect(Reply(DownloadTicket(port.Port(), bytes.size())));
        const auto start = std::chrono::steady_clock::now();
        const TFileTransferError e =
            RaisedBy([&] { return client->DownloadFile(5, "/f", target, {.timeoutMs = 300}); });
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        const std::string kept = ReadAll(target);
        EXPECT_LT(kept.size(), bytes.size());
        EXPECT_TRUE(kept == bytes.substr(0, kept.size()));
    }
    SetMessageLanguage(TMessageLanguage::German);
}

// An upload whose data port stops reading fails within the silence limit, and one whose size the
// server reports differently afterwards fails too.
TEST_F(FileTransfer, UploadFailsOnAStalledPortOrASizeTheServerDoesNotHold) {
    {
        TTransferDataPort port(TMode::StallAfterKey);
        server.Expect(Reply(UploadTicket(port.Port())));
        const std::uint64_t size = std::uint64_t{256} << 20;  // far more than the socket buffers hold
        TPatternSource pattern(size);
        std::istream data(&pattern);
        const auto start = std::chrono::steady_clock::now();
        RaisedBy([&] { return client->UploadFile(5, "/stalled", data, size, {.timeoutMs = 300}); });
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    }
    {
        TTransferDataPort port(TMode::Receive);
        server.Expect(Reply(UploadTicket(port.Port())));
        server.SetDefault(Reply(FileInfo(9)));
        std::istringstream data("0123456789");
        const TFileTransferError e = RaisedBy([&] { return client->UploadFile(5, "/short", data, 10); });
        EXPECT_NE(std::string(e.what()).find("9"), std::string::npos) << e.what();
        EXPECT_EQ(port.Received(), "0123456789");
    }
}

// Resumed, an upload skips the bytes the server names in seekpos and a download asks from the
// bytes the target (or the stream) already holds.
TEST_F(FileTransfer, ResumeContinuesFromWhatEachSideAlreadyHolds) {
    const std::string bytes = "0123456789";
    {
        TTransferDataPort port(TMode::Receive);
        server.Expect(Reply(UploadTicket(port.Port(), 4)));
        server.Expect(Reply(FileInfo(10)));
        std::istringstream data(bytes);
        const auto up =
            Bounded("an upload", [&] { return client->UploadFile(5, "/r", data, bytes.size(), {.resume = true}); });
        EXPECT_EQ(up.sent, 6u);
        EXPECT_EQ(up.size, 10u);
        ASSERT_TRUE(port.WaitDone(5s));
        EXPECT_EQ(port.Received(), "456789");
        EXPECT_NE(LinesStartingWith("ftinitupload").back().find(" size=10 overwrite=0 resume=1"), std::string::npos);
    }
    {
        const fs::path target = dir / "resumed";
        WriteFile(target, "0123");
        TTransferDataPort port(TMode::Send, "456789");
        server.Expect(Reply(DownloadTicket(port.Port(), 10)));
        const auto down =
            Bounded("a download", [&] { return client->DownloadFile(5, "/r", target, {.resume = true}); });
        EXPECT_EQ(down.sent, 6u);
        EXPECT_EQ(ReadAll(target), bytes);
        EXPECT_NE(LinesStartingWith("ftinitdownload").back().find(" seekpos=4"), std::string::npos);
    }
    {
        std::ostringstream sink;
        sink << "01234567";
        TTransferDataPort port(TMode::Send, "89");
        server.Expect(Reply(DownloadTicket(port.Port(), 10)));
        Bounded("a download", [&] { return client->DownloadFile(5, "/r", sink, {.resume = true}); });
        EXPECT_EQ(sink.str(), bytes);
        EXPECT_NE(LinesStartingWith("ftinitdownload").back().find(" seekpos=8"), std::string::npos);
    }
}

// Behind NAT the advertised port is wrong: a caller's host and port take its place; "ip=0.0.0.0"
// means the query host. Without the override the closed advertised port fails the transfer.
TEST_F(FileTransfer, CallersHostAndPortOverrideTheAdvertisedOnes) {
    std::uint16_t closed = 0;
    {
        const sim::UniqueFd gone = sim::ListenTcp("127.0.0.1", 0);
        closed = sim::LocalPort(gone.Get());
    }
    {
        TTransferDataPort port(TMode::Send, "abc");
        server.Expect(Reply(DownloadTicket(closed, 3, " ip=0.0.0.0,10.1.2.3")));
        std::ostringstream sink;
        Bounded("a download",
                [&] { return client->DownloadFile(5, "/nat", sink, {.host = "127.0.0.1", .port = port.Port()}); });
        EXPECT_EQ(sink.str(), "abc");
    }
    {
        TTransferDataPort port(TMode::Send, "abc");
        server.Expect(Reply(DownloadTicket(port.Port(), 3, " ip=0.0.0.0")));
        std::ostringstream sink;
        Bounded("a download", [&] { return client->DownloadFile(5, "/nat", sink); });
        EXPECT_EQ(sink.str(), "abc");
    }
    server.Expect(Reply(DownloadTicket(closed, 3)));
    std::ostringstream sink;
    const TFileTransferError e = RaisedBy([&] { return client->DownloadFile(5, "/nat", sink, {.timeoutMs = 2000}); });
    EXPECT_EQ(e.status, -1);
    EXPECT_EQ(sink.str(), "");
}

// The key is a secret: the traffic log shows the reply with it masked.
TEST(FileTransferLog, MasksTheKeyInTheTrafficLog) {
    sim::ScriptedServer server;
    std::string log;
    std::mutex logMutex;
    TQuorinTS3 client("127.0.0.1", server.Port(), TTrafficLogTarget{.sink = [&](std::string_view bytes) {
                          const std::lock_guard lock(logMutex);
                          log.append(bytes);
                      }});
    TTransferDataPort port(TMode::Send, "x");
    server.Expect(Reply(DownloadTicket(port.Port(), 1)));
    std::ostringstream sink;
    Bounded("a download", [&] { return client.DownloadFile(1, "/x", sink); });
    EXPECT_EQ(sink.str(), "x");
    const std::lock_guard lock(logMutex);
    EXPECT_NE(log.find("ftinitdownload"), std::string::npos);
    EXPECT_EQ(log.find("abcdefghijklmnop"), std::string::npos) << log;
}

}  // namespace file_transfer_test
}  // namespace quorin
