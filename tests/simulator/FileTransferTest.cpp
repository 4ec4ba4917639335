#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Population.h"
#include "QueryText.h"
#include "TestClient.h"
#include "Ts3simProcess.h"
#include "VirtualServer.h"

namespace quorin::sim {
namespace file_transfer_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Lobby (1) and a Vault (2) with a password; an admin login and one with the guest query rights.
constexpr const char* kFilesPopulation =
    "channel cid=1 name=Lobby\n"
    "channel cid=2 name=Vault password=key\n"
    "login name=admin password=pw\n"
    "login name=guest password=pw rights=guest\n";

std::unique_ptr<TestClient> FilesSession(std::uint16_t port, const std::string& login = "admin") {
    auto client = std::make_unique<TestClient>(port);
    client->ReadGreeting();
    EXPECT_EQ(client->Query("login " + login + " pw"), kOk);
    EXPECT_EQ(client->Query("use 1"), kOk);
    return client;
}

// The unescaped value of key in the first row of reply ("" when absent).
std::string FilesValue(const std::string& reply, const std::string& key) {
    std::string row(1, ' ');
    row += std::string_view(reply).substr(0, reply.find_first_of("|\n"));
    std::size_t at = row.find(" " + key + "=");
    if (at == std::string::npos) return {};
    at += key.size() + 2;
    return UnescapeValue(row.substr(at, row.find(' ', at) - at));
}

// Bytes that differ from position to position, so that a shifted or repeated piece shows.
std::string FilesPattern(std::size_t size, unsigned seed = 1) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A plain data connection to the transfer port; every wait is bounded.
class DataLink {
public:
    explicit DataLink(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("data connect failed");
    }
    ~DataLink() { ::close(fd_); }
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    // Sends what the server takes within the limit; false when it closed or stopped taking bytes.
    bool Send(std::string_view bytes, std::chrono::milliseconds limit = 10s) {
        const auto deadline = Clock::now() + limit;
        while (!bytes.empty()) {
            pollfd entry{fd_, POLLOUT, 0};
            if (::poll(&entry, 1, Left(deadline)) <= 0) return false;
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    void HalfClose() { ::shutdown(fd_, SHUT_WR); }

    struct End {
        std::string bytes;
        bool closed = false;  // EOF or RST came within the limit
        std::chrono::milliseconds after{0};
    };
    // Reads until the server ends the connection or the limit passes.
    End ReadToEnd(std::chrono::milliseconds limit = 10s) {
        const auto start = Clock::now();
        const auto deadline = start + limit;
        End end;
        char chunk[65536];
        for (;;) {
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, Left(deadline)) <= 0) break;
            ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                end.closed = true;
                break;
            }
            end.bytes.append(chunk, static_cast<std::size_t>(got));
        }
        end.after = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return end;
    }

private:
    static int Left(Clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::max<long long>(left, 0));
    }
    int fd_ = -1;
};

std::string InitUpload(TestClient& client, const std::string& name, std::size_t size, const std::string& flags,
                       int cid = 1, const std::string& cpw = "") {
    return client.Query("ftinitupload clientftfid=5 name=" + EscapeValue(name) + " cid=" + std::to_string(cid) +
                        " cpw=" + EscapeValue(cpw) + " size=" + std::to_string(size) + " " + flags);
}

std::string InitDownload(TestClient& client, const std::string& name, std::uint64_t seekpos = 0, int cid = 1,
                         const std::string& cpw = "") {
    return client.Query("ftinitdownload clientftfid=6 name=" + EscapeValue(name) + " cid=" + std::to_string(cid) +
                        " cpw=" + EscapeValue(cpw) + " seekpos=" + std::to_string(seekpos));
}

// Uploads bytes whole (key, bytes, half-close) and reads to the server's close.
DataLink::End Upload(std::uint16_t port, const std::string& reply, const std::string& bytes) {
    DataLink link(port);
    EXPECT_TRUE(link.Send(FilesValue(reply, "ftkey") + bytes)) << reply;
    link.HalfClose();
    return link.ReadToEnd();
}

// Downloads with a half-close after the key (a client may do so: it has nothing more to send).
std::string Download(std::uint16_t port, const std::string& reply) {
    DataLink link(port);
    EXPECT_TRUE(link.Send(FilesValue(reply, "ftkey")));
    link.HalfClose();
    DataLink::End end = link.ReadToEnd();
    EXPECT_TRUE(end.closed) << "the download did not end";
    return end.bytes;
}

std::string Stored(const VirtualServer& server, const std::string& path, int cid = 1) {
    return server.Files()->Read(1, cid, path, 0, 64u << 20);
}

TEST(FileTransfer, UploadThenDownloadGivesTheSameBytes) {
    VirtualServer server(ParsePopulation(kFilesPopulation));
    const std::uint16_t port = server.FileTransferPort();
    ASSERT_NE(port, 0);
    auto admin = FilesSession(server.Port());
    const struct {
        std::string name;
        std::size_t size;
    } cases[] = {{"/empty", 0}, {"/one", 1}, {"/Bericht März 2024 – Grüße.bin", 1 << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = FilesPattern(c.size, static_cast<unsigned>(c.size));
        std::string reply = InitUpload(*admin, c.name, c.size, "overwrite=0 resume=0");
        ASSERT_EQ(FilesValue(reply, "port"), std::to_string(port)) << reply;
        EXPECT_EQ(FilesValue(reply, "seekpos"), "0");
        EXPECT_EQ(FilesValue(reply, "ip"), "");
        DataLink::End end = Upload(port, reply, bytes);
        EXPECT_TRUE(end.closed);
        EXPECT_GE(end.after, 150ms) << "closed before the pause after the last byte";
        EXPECT_EQ(admin->Query("ftgetfileinfo cid=1 cpw= name=" + EscapeValue(c.name))
                      .rfind("cid=1 name=" + EscapeValue(c.name) + " size=" + std::to_string(c.size) + " datetime=", 0),
                  0u);

        reply = InitDownload(*admin, c.name);
        EXPECT_EQ(FilesValue(reply, "size"), std::to_string(c.size)) << reply;
        EXPECT_TRUE(Download(port, reply) == bytes);
    }
    // A used ticket is gone: its key opens nothing a second time.
    std::string reply = InitDownload(*admin, "/one");
    EXPECT_EQ(Download(port, reply).size(), 1u);
    DataLink again(port);
    ASSERT_TRUE(again.Send(FilesValue(reply, "ftkey")));
    DataLink::End end = again.ReadToEnd(2s);
    EXPECT_TRUE(end.closed);
    EXPECT_EQ(end.bytes, "");
}

TEST(FileTransfer, KeysCarryEscapedSlashesThatTheDataPortTakesUnescaped) {
    VirtualServer server(ParsePopulation(kFilesPopulation));
    auto admin = FilesSession(server.Port());
    // About two keys in five hold a '/'; 200 tickets without one would be a key alphabet without it.
    std::string reply;
    for (int i = 0; i < 200 && reply.find("\\/", reply.find("ftkey=")) == std::string::npos; ++i) {
        reply = InitUpload(*admin, "/k", 3, "overwrite=1 resume=0");
        reply = reply.substr(0, reply.find(" port="));
    }
    ASSERT_NE(reply.find("\\/", reply.find("ftkey=")), std::string::npos) << "no key with a '/'";
    const std::string key = FilesValue(reply, "ftkey");
    ASSERT_EQ(key.size(), 32u);
    EXPECT_TRUE(Upload(server.FileTransferPort(), reply, "abc").closed);
    EXPECT_EQ(Stored(server, "/k"), "abc");
}

TEST(FileTransfer, CutTransfersResumeInBothDirections) {
    VirtualServer server(ParsePopulation(kFilesPopulation));
    const std::uint16_t port = server.FileTransferPort();
    auto admin = FilesSession(server.Port());
    const std::string bytes = FilesPattern(100000, 7);

    std::string reply = InitUpload(*admin, "/video.bin", bytes.size(), "overwrite=0 resume=0");
    {
        DataLink link(port);
        ASSERT_TRUE(link.Send(FilesValue(reply, "ftkey") + bytes.substr(0, 40000)));
    }  // cut after 40000 bytes
    const auto deadline = Clock::now() + 3s;
    while (server.Files()->Find(1, 1, "/video.bin").value_or(FileEntry{}).size < 40000 && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(Stored(server, "/video.bin"), bytes.substr(0, 40000));

    reply = InitUpload(*admin, "/video.bin", bytes.size(), "overwrite=0 resume=1");
    ASSERT_EQ(FilesValue(reply, "seekpos"), "40000") << reply;
    EXPECT_TRUE(Upload(port, reply, bytes.substr(40000)).closed);
    reply = InitDownload(*admin, "/video.bin");
    EXPECT_TRUE(Download(port, reply) == bytes);

    // A download from seekpos names the whole size and sends the rest.
    reply = InitDownload(*admin, "/video.bin", 70000);
    EXPECT_EQ(FilesValue(reply, "size"), "100000");
    EXPECT_TRUE(Download(port, reply) == bytes.substr(70000));
}

TEST(FileTransfer, SurplusBytesAndUnknownKeysAreClosedAtOnce) {
    VirtualServerOptions options;
    options.files.closeDelay = 3s;  // "at once" shows as far less than this
    VirtualServer server(ParsePopulation(kFilesPopulation), options);
    const std::uint16_t port = server.FileTransferPort();
    auto admin = FilesSession(server.Port());

    std::string reply = InitUpload(*admin, "/ten", 10, "overwrite=0 resume=0");
    DataLink surplus(port);
    ASSERT_TRUE(surplus.Send(FilesValue(reply, "ftkey") + "0123456789abcde"));
    DataLink::End end = surplus.ReadToEnd(5s);
    EXPECT_TRUE(end.closed);
    EXPECT_LT(end.after, 1500ms);
    EXPECT_EQ(Stored(server, "/ten"), "0123456789");

    // All ten bytes, then more while the server waits to close.
    reply = InitUpload(*admin, "/ten", 10, "overwrite=1 resume=0");
    DataLink late(port);
    ASSERT_TRUE(late.Send(FilesValue(reply, "ftkey") + "ABCDEFGHIJ"));
    const auto stored = Clock::now() + 3s;
    while (Stored(server, "/ten") != "ABCDEFGHIJ" && Clock::now() < stored) std::this_thread::sleep_for(5ms);
    const auto start = Clock::now();
    ASSERT_TRUE(late.Send("K"));
    EXPECT_TRUE(late.ReadToEnd(5s).closed);
    EXPECT_LT(Clock::now() - start, 1500ms);
    EXPECT_EQ(Stored(server, "/ten"), "ABCDEFGHIJ");

    DataLink unknown(port);
    ASSERT_TRUE(unknown.Send(std::string(32, 'Q') + "data"));
    end = unknown.ReadToEnd(5s);
    EXPECT_TRUE(end.closed);
    EXPECT_LT(end.after, 1500ms);
    EXPECT_FALSE(server.Files()->Find(1, 1, "/data"));
}

TEST(FileTransfer, UnusedTicketsExpireAndStalledUploadsCloseKeepingThePart) {
    VirtualServerOptions options;
    options.files.ticketLifetime = 1s;  // long enough for the second ticket to be used under a loaded CI
    options.files.stallTimeout = 400ms;
    VirtualServer server(ParsePopulation(kFilesPopulation), options);
    const std::uint16_t port = server.FileTransferPort();
    auto admin = FilesSession(server.Port());

    std::string expiring = InitUpload(*admin, "/late", 4, "overwrite=0 resume=0");
    ASSERT_EQ(admin->Query("ftlist").rfind("clid=", 0), 0u);
    const auto deadline = Clock::now() + 5s;
    while (admin->Query("ftlist") != "error id=1281 msg=database\\sempty\\sresult\\sset\n\r" && Clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    DataLink link(port);
    ASSERT_TRUE(link.Send(FilesValue(expiring, "ftkey") + "data"));
    DataLink::End end = link.ReadToEnd(5s);
    EXPECT_TRUE(end.closed);
    EXPECT_EQ(server.Files()->Find(1, 1, "/late").value_or(FileEntry{"", false, 99, 0}).size, 0u)
        << "an expired ticket took bytes";

    std::string reply = InitUpload(*admin, "/stall", 100, "overwrite=0 resume=0");
    DataLink stalled(port);
    ASSERT_TRUE(stalled.Send(FilesValue(reply, "ftkey") + std::string(30, 's')));
    end = stalled.ReadToEnd(5s);
    EXPECT_TRUE(end.closed) << "a stalled upload stayed open";
    EXPECT_GE(end.after, 300ms);
    EXPECT_EQ(Stored(server, "/stall"), std::string(30, 's'));
    EXPECT_EQ(FilesValue(InitUpload(*admin, "/stall", 100, "overwrite=0 resume=1"), "seekpos"), "30");
}

TEST(FileTransfer, AdvertisedAddressAndPortAreNamedOnlyWhenAsked) {
    VirtualServerOptions options;
    options.files.advertise = "198.51.100.7";
    options.files.advertisedPort = 1;
    VirtualServer server(ParsePopulation(kFilesPopulation), options);
    auto admin = FilesSession(server.Port());
    std::string reply = InitUpload(*admin, "/a", 1, "overwrite=0 resume=0");
    EXPECT_EQ(FilesValue(reply, "ip"), "198.51.100.7") << reply;
    EXPECT_EQ(FilesValue(reply, "port"), "1");
    EXPECT_NE(server.FileTransferPort(), 1);  // the bytes still move over the real port
    EXPECT_TRUE(Upload(server.FileTransferPort(), reply, "x").closed);
    EXPECT_EQ(FilesValue(InitDownload(*admin, "/a"), "ip"), "198.51.100.7");
}

TEST(FileTransfer, RefusedSetUpsAreRowsWithStatusAndAnOkErrorLine) {
    VirtualServer server(ParsePopulation(kFilesPopulation));
    auto admin = FilesSession(server.Port());
    std::string reply = InitUpload(*admin, "/taken", 2, "overwrite=0 resume=0");
    ASSERT_TRUE(Upload(server.FileTransferPort(), reply, "ab").closed);
    auto guest = FilesSession(server.Port(), "guest");
    const std::string ok = kOk;
    const struct {
        TestClient* client;
        std::string command;
        std::string reply;
    } cases[] = {
        {admin.get(), "ftinitupload clientftfid=9 name=\\/taken cid=1 cpw= size=1 overwrite=0 resume=0",
         "clientftfid=9 status=2050 msg=file\\salready\\sexists size=2\n\r" + ok},
        {admin.get(), "ftinitupload clientftfid=9 name=\\/taken cid=1 cpw= size=1 overwrite=1 resume=1",
         "clientftfid=9 status=2056 msg=overwrite\\sexcludes\\sresume\n\r" + ok},
        {admin.get(), "ftinitupload clientftfid=9 name=\\/new cid=1 cpw= size=1 overwrite=0 resume=1",
         "clientftfid=9 status=2054 msg=invalid\\sfile\\spath\n\r" + ok},
        {admin.get(), "ftinitupload clientftfid=9 name=\\/no\\/dir cid=1 cpw= size=1 overwrite=0 resume=0",
         "clientftfid=9 status=2051 msg=file\\snot\\sfound\n\r" + ok},
        {admin.get(), "ftinitdownload clientftfid=9 name=\\/missing cid=1 cpw= seekpos=0",
         "clientftfid=9 status=2051 msg=file\\snot\\sfound\n\r" + ok},
        {admin.get(), "ftinitupload clientftfid=9 name=\\/v cid=2 cpw=wrong size=1 overwrite=0 resume=0",
         "clientftfid=9 status=781 msg=invalid\\spassword\n\r" + ok},
        {admin.get(), "ftinitdownload clientftfid=9 name=\\/v cid=2 cpw= seekpos=0",
         "clientftfid=9 status=781 msg=invalid\\spassword\n\r" + ok},
        {admin.get(), "ftinitupload clientftfid=9 name=\\/..\\/..\\/etc cid=1 cpw= size=1 overwrite=1 resume=0",
         "clientftfid=9 status=2054 msg=invalid\\sfile\\spath\n\r" + ok},
        {guest.get(), "ftinitupload clientftfid=9 name=\\/g cid=1 cpw= size=1 overwrite=0 resume=0",
         "clientftfid=9 status=2568 msg=insufficient\\sclient\\spermissions\n\r" + ok},
        {guest.get(), "ftinitdownload clientftfid=9 name=\\/taken cid=1 cpw= seekpos=0",
         "clientftfid=9 status=2568 msg=insufficient\\sclient\\spermissions\n\r" + ok},
        {guest.get(), "ftgetfilelist cid=1 cpw= path=\\/",
         "error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=149\n\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.client->Query(c.command), c.reply) << c.command;
    // With overwrite=1 the file takes the new bytes.
    reply = InitUpload(*admin, "/taken", 3, "overwrite=1 resume=0");
    ASSERT_EQ(FilesValue(reply, "seekpos"), "0") << reply;
    EXPECT_TRUE(Upload(server.FileTransferPort(), reply, "xyz").closed);
    EXPECT_EQ(Stored(server, "/taken"), "xyz");
}

TEST(FileTransfer, StopEndsARunningUploadAndDeleteRemovesItsPart) {
    VirtualServer server(ParsePopulation(kFilesPopulation));
    auto admin = FilesSession(server.Port());
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        std::string reply = InitUpload(*admin, "/part", 10, "overwrite=1 resume=0");
        DataLink link(server.FileTransferPort());
        ASSERT_TRUE(link.Send(FilesValue(reply, "ftkey") + "abcd"));
        const auto deadline = Clock::now() + 3s;
        while (Stored(server, "/part") != "abcd" && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
        EXPECT_EQ(
            admin->Query("ftstop serverftfid=" + FilesValue(reply, "serverftfid") + " delete=" + (remove ? "1" : "0")),
            kOk);
        ASSERT_TRUE(link.Send("efgh"));  // a stopped transfer's next bytes close it
        EXPECT_TRUE(link.ReadToEnd(3s).closed);
        EXPECT_EQ(server.Files()->Find(1, 1, "/part").has_value(), !remove);
        if (!remove) {
            EXPECT_EQ(Stored(server, "/part"), "abcd");
        }
    }
    // A ticket whose directory went away before its bytes came stores nothing.
    ASSERT_EQ(admin->Query("ftcreatedir cid=1 cpw= dirname=\\/gone"), kOk);
    std::string reply = InitUpload(*admin, "/gone/x", 3, "overwrite=0 resume=0");
    ASSERT_EQ(admin->Query("ftdeletefile cid=1 cpw= name=\\/gone"), kOk);
    DataLink link(server.FileTransferPort());
    ASSERT_TRUE(link.Send(FilesValue(reply, "ftkey") + "xyz"));
    EXPECT_TRUE(link.ReadToEnd(3s).closed);
    EXPECT_FALSE(server.Files()->Find(1, 1, "/gone/x"));
    EXPECT_EQ(admin->Query("ftgetfilelist cid=1 cpw= path=\\/").find("name=gone"), std::string::npos);
}

TEST(FileTransfer, FolderStoreKeepsFilesAcrossServersAndRefusesEscapes) {
    const auto folder = std::filesystem::temp_directory_path() / ("qsim-files-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string bytes = FilesPattern(5000, 3);
    {
        VirtualServerOptions options;
        options.files.folder = folder / "store";
        VirtualServer server(ParsePopulation(kFilesPopulation), options);
        auto admin = FilesSession(server.Port());
        ASSERT_EQ(admin->Query("ftcreatedir cid=2 cpw=key dirname=\\/Ordner\\sé"), kOk);
        std::string reply = InitUpload(*admin, "/Ordner é/daten.bin", bytes.size(), "overwrite=0 resume=0", 2, "key");
        ASSERT_TRUE(Upload(server.FileTransferPort(), reply, bytes).closed);
        for (const char* escape :
             {"ftcreatedir cid=1 cpw= dirname=\\/..", "ftcreatedir cid=1 cpw= dirname=\\/a\\/..\\/..",
              "ftcreatedir cid=1 cpw= dirname=\\/\\/..\\/x", "ftcreatedir cid=1 cpw= dirname=\\/c:x",
              "ftrenamefile cid=2 cpw=key oldname=\\/Ordner\\sé newname=\\/..\\/..\\/..\\/gone"})
            EXPECT_EQ(admin->Query(escape), "error id=2054 msg=invalid\\sfile\\spath\n\r") << escape;
    }
    std::ifstream disk(
        folder / "store" / "virtualserver_1" / "channel_2" / std::filesystem::path(u8"Ordner é") / "daten.bin",
        std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(disk), {}) == bytes, true) << "not in the folder";
    std::vector<std::string> outside;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (item.path().lexically_relative(folder / "store").string().rfind("..", 0) == 0)
            outside.push_back(item.path().string());
    }
    EXPECT_TRUE(outside.empty()) << outside.front();

    // A new server on the same folder serves what the first one kept, changed when the folder says.
    const auto kept =
        folder / "store" / "virtualserver_1" / "channel_2" / std::filesystem::path(u8"Ordner é") / "daten.bin";
    std::filesystem::last_write_time(
        kept, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1700000000))));
    VirtualServerOptions options;
    options.files.folder = folder / "store";
    VirtualServer server(ParsePopulation(kFilesPopulation), options);
    auto admin = FilesSession(server.Port());
    EXPECT_EQ(admin->Query("ftgetfilelist cid=2 cpw=key path=\\/Ordner\\sé"),
              "cid=2 path=\\/Ordner\\sé name=daten.bin size=5000 datetime=1700000000 type=1\n\r" + std::string(kOk));
    EXPECT_TRUE(Download(server.FileTransferPort(), InitDownload(*admin, "/Ordner é/daten.bin", 0, 2, "key")) == bytes);
    std::filesystem::remove_all(folder);
}

TEST(FileTransfer, Ts3simPrintsTheTransferPortItsRepliesName) {
    const auto folder = std::filesystem::temp_directory_path() / ("ts3sim-files-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Ts3sim process({"--port", "0", "--ft-port", "0", "--ft-advertise", "127.0.0.1", "--password", "pw", "--files",
                    folder.string()});
    std::string banner = process.ReadLine();
    ASSERT_EQ(banner.rfind("ts3sim listening on 127.0.0.1:", 0), 0u) << banner;
    std::string ftLine = process.ReadLine();
    ASSERT_EQ(ftLine.rfind("ts3sim ft listening on 127.0.0.1:", 0), 0u) << ftLine;
    const std::string ftPort = ftLine.substr(ftLine.rfind(':') + 1);

    TestClient client(static_cast<std::uint16_t>(std::stoi(banner.substr(banner.rfind(':') + 1))));
    client.ReadGreeting();
    ASSERT_EQ(client.Query("login serveradmin pw"), kOk);
    ASSERT_EQ(client.Query("use 1"), kOk);
    std::string reply = InitUpload(client, "/hello.txt", 5, "overwrite=0 resume=0");
    ASSERT_EQ(FilesValue(reply, "port"), ftPort) << reply;
    EXPECT_EQ(FilesValue(reply, "ip"), "127.0.0.1");
    const auto port = static_cast<std::uint16_t>(std::stoi(ftPort));
    EXPECT_TRUE(Upload(port, reply, "hello").closed);
    EXPECT_EQ(Download(port, InitDownload(client, "/hello.txt")), "hello");
    std::ifstream disk(folder / "virtualserver_1" / "channel_1" / "hello.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(disk), {}), "hello")
        << "--files keeps the bytes in the folder";
    std::filesystem::remove_all(folder);
}

}  // namespace file_transfer_test
}  // namespace quorin::sim
