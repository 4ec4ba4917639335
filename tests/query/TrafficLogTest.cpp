// The traffic log: what it masks, where it goes (a file the caller names, a sink, the default
// file beside the executable) and how clients of one process share a file.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "ClientFixture.h"
#include "query/protocol/SecretMasking.h"
#include "query/transport/TrafficLog.h"

namespace quorin {
namespace traffic_log_test {

using namespace quorin::testing;

std::filesystem::path FromUtf8(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string ToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// A directory of its own for each test, removed with it.
class TScratchDirectory {
public:
    TScratchDirectory() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("quorin-" + std::string(test->name()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~TScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TScratchDirectory(const TScratchDirectory&) = delete;
    TScratchDirectory& operator=(const TScratchDirectory&) = delete;

    // A name in the directory, in UTF-8.
    std::string File(const std::string& name) const { return ToUtf8(path_ / FromUtf8(name)); }

private:
    std::filesystem::path path_;
};

std::string ReadAll(const std::string& path) {
    std::ifstream file(FromUtf8(path), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST(SecretMasking, MasksEverySecretInAnyLetterCaseAndThePositionalLoginPassword) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The positional login: the name stays, every further word goes, "=" in it or not.
        {"login serveradmin s3cr\\/t\n\r", "login serveradmin ***\n\r"},
        {"LOGIN serveradmin pa=ss", "LOGIN serveradmin ***"},
        {"Login  serveradmin  two words", "Login  serveradmin  *** ***"},
        {"login client_login_name=bot s3cret", "login client_login_name=bot ***"},
        {"login client_login_name=bot client_login_password=s3cret",
         "login client_login_name=bot client_login_password=***"},
        {"login serveradmin", "login serveradmin"},
        // Only the login line: the reply and the next command keep their words.
        {"login a b\n\rerror id=0 msg=ok\n\rclientfind pattern=x login a b",
         "login a ***\n\rerror id=0 msg=ok\n\rclientfind pattern=x login a b"},
        {"clientlist login a b|loginx a b", "clientlist login a b|loginx a b"},
        // WebQuery and file transfer keys in replies.
        {"apikey=BAByFoiEXZfnSJyE6dbXFiW_nn_SdwkclpKc id=1 sid=0 cldbid=1 scope=manage time_left=unlimited",
         "apikey=*** id=1 sid=0 cldbid=1 scope=manage time_left=unlimited"},
        {"clientftfid=1 serverftfid=6 ftkey=Xy9kLm port=30033 size=0|clientftfid=2 ftkey=Qq1",
         "clientftfid=1 serverftfid=6 ftkey=*** port=30033 size=0|clientftfid=2 ftkey=***"},
        // Keys in any letter case.
        {"APIKEY=a FtKey=b Client_Login_Password=c CPW=d Token=e VirtualServer_Password=f",
         "APIKEY=*** FtKey=*** Client_Login_Password=*** CPW=*** Token=*** VirtualServer_Password=***"},
        // Keys that only look alike, and a secret's name as a value.
        {"apikeys=1 myftkey=2 ftkeyx=3 login=4 desc=apikey", "apikeys=1 myftkey=2 ftkeyx=3 login=4 desc=apikey"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(MaskSecrets(text), expected) << text;
        EXPECT_EQ(MaskSecrets(expected), expected) << expected;
    }
}

using RefusedLine = TClientFixture<TQuorinTS3>;

// The refusal of a command with a line break quotes the command up to the break, its secrets
// masked as the log masks them.
TEST_F(RefusedLine, QuotesTheCommandWithItsSecretsMasked) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"login serveradmin s3cret\nwhoami", "login serveradmin ***"},
        {"clientmove clid=1 cid=2 cpw=geheim\r", "clientmove clid=1 cid=2 cpw=***"},
        {"login client_login_name=a client_login_password=ab\ncd",
         "login client_login_name=a client_login_password=***"},
    };
    for (const auto& [command, quoted] : cases) {
        try {
            client->SendCommand(command, true, true);
            ADD_FAILURE() << "sent: " << command;
        } catch (const TArgumentError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Der Befehl enthält einen Zeilenumbruch und wird nicht gesendet: " + quoted);
        }
    }
    EXPECT_EQ(server.RawBytes(), "");
}

// What a login and two replies with keys leave in the log, without the greeting.
void LogSomeSecrets(TQuorinTS3& client, sim::ScriptedServer& server) {
    server.Expect(Ok());
    client.SendCommand("login serveradmin s3cret", true, true);
    server.Expect(ReplyLines({"apikey=BAByFoiEXZ id=1 sid=0", OkLine}));
    client.SendCommand("apikeyadd scope=manage", true, true);
    server.Expect(ReplyLines({"clientftfid=1 serverftfid=6 FTKEY=Xy9 port=30033", OkLine}));
    client.SendCommand("ftinitupload clientftfid=1 name=\\/a cid=1 cpw= size=3 overwrite=1 resume=0", true, true);
}

const std::string SecretsLogged =
    "login serveradmin ***\n\rerror id=0 msg=ok\n\r"
    "apikeyadd scope=manage\n\rapikey=*** id=1 sid=0\n\rerror id=0 msg=ok\n\r"
    "ftinitupload clientftfid=1 name=\\/a cid=1 cpw=*** size=3 overwrite=1 resume=0\n\r"
    "clientftfid=1 serverftfid=6 FTKEY=*** port=30033\n\rerror id=0 msg=ok\n\r";

// A file of the caller's choice and a sink get the same masked bytes; the file is its owner's.
TEST(TrafficLogTarget, FileOfTheCallersChoiceAndSinkGetTheSameMaskedBytes) {
    const TScratchDirectory directory;
    const std::string path = directory.File("query Ω.log");
    std::string sunk;
    int calls = 0;
    {
        sim::ScriptedServer server("127.0.0.1", false);
        TQuorinTS3 client("127.0.0.1", server.Port(),
                          TTrafficLogTarget{.path = path, .sink = [&](std::string_view bytes) {
                                                sunk.append(bytes);
                                                ++calls;
                                            }});
        LogSomeSecrets(client, server);
    }
    EXPECT_EQ(ReadAll(path), SecretsLogged);
    EXPECT_EQ(sunk, SecretsLogged);
    EXPECT_EQ(calls, 3 + 5);  // each command line and each received line
#ifndef _WIN32                // Windows: PlatformWindowsTest
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
}

// A sink alone writes no file; a file that cannot be created raises TFileError naming it.
TEST(TrafficLogTarget, SinkAloneWritesNoFileAndAnUncreatableFileRaises) {
    const TScratchDirectory directory;
    sim::ScriptedServer server("127.0.0.1", false);
    std::string sunk;
    {
        TQuorinTS3 client("127.0.0.1", server.Port(),
                          TTrafficLogTarget{.sink = [&](std::string_view bytes) { sunk.append(bytes); }});
        LogSomeSecrets(client, server);
    }
    EXPECT_EQ(sunk, SecretsLogged);
    ASSERT_TRUE(server.WaitForDisconnect(2s));

    const std::string missing = directory.File("no such directory/query.log");
    try {
        TQuorinTS3 client("127.0.0.1", server.Port(), TTrafficLogTarget{.path = missing});
        ADD_FAILURE() << "opened " << missing;
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Die Datei " + missing + " kann nicht erstellt werden: ", 0), 0u)
            << e.what();
    }
}

// Clients of one process that name the same file, under any spelling of its name, log into it at
// once: a later one neither fails nor empties it, and every line stays whole. Once all are gone,
// the next one empties it.
TEST(TrafficLogTarget, ClientsOfOneProcessShareAFile) {
    const TScratchDirectory directory;
    std::filesystem::create_directories(FromUtf8(directory.File("sub")));
    const std::string path = directory.File("shared.log");
    sim::ScriptedServer first("127.0.0.1", false), second("127.0.0.1", false);
    {
        TQuorinTS3 a("127.0.0.1", first.Port(), TTrafficLogTarget{.path = path});
        first.Expect(Ok());
        a.SendCommand("login a s3cret", true, true);
        TQuorinTS3 b("127.0.0.1", second.Port(), TTrafficLogTarget{.path = directory.File("sub/../shared.log")});
        second.Expect(Ok());
        b.SendCommand("login b s3cret", true, true);
        first.Expect(Ok());
        a.SendCommand("whoami", true, true);
    }
    EXPECT_EQ(ReadAll(path),
              "login a ***\n\rerror id=0 msg=ok\n\r"
              "login b ***\n\rerror id=0 msg=ok\n\r"
              "whoami\n\rerror id=0 msg=ok\n\r");
    { TQuorinTS3 c("127.0.0.1", second.Port(), TTrafficLogTarget{.path = path}); }
    EXPECT_EQ(ReadAll(path), "");
}

// Logs on one file opened and closed from several threads at once: each open finds the file
// either shared or free, never still locked by a log being closed.
TEST(TrafficLogTarget, LogsOpenAndCloseOneFileFromManyThreads) {
    const TScratchDirectory directory;
    const std::string path = directory.File("busy.log");
    constexpr int Threads = 4, Rounds = 200;
    std::atomic<int> failures{0}, lines{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < Rounds; ++round) {
                try {
                    TTrafficLog log(path);
                    log.Write("login a b\n\r");
                    ++lines;
                } catch (const TFileError&) {
                    ++failures;
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(lines.load(), Threads * Rounds);
    const std::string left = ReadAll(path);  // what the last logs open together wrote
    EXPECT_FALSE(left.empty());
    EXPECT_EQ(left.size() % std::string_view("login a ***\n\r").size(), 0u) << left;
    EXPECT_EQ(left.find("login a b"), std::string::npos);
}

#ifndef _WIN32  // Windows: PlatformWindowsTest (the file is shared with nobody)
// Sharing stays within the process: the file remains locked against any other writer, and a
// file another writer holds makes the constructor raise.
TEST(TrafficLogTarget, FileStaysLockedAgainstOtherWriters) {
    const TScratchDirectory directory;
    const std::string path = directory.File("locked.log");
    sim::ScriptedServer server("127.0.0.1", false);
    {
        TQuorinTS3 client("127.0.0.1", server.Port(), TTrafficLogTarget{.path = path});
        // Another open file description, as another process has: flock refuses it.
        const int other = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    }
    ASSERT_TRUE(server.WaitForDisconnect(2s));
    const int holder = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_THROW(TQuorinTS3("127.0.0.1", server.Port(), TTrafficLogTarget{.path = path}), TFileError);
    close(holder);
}
#endif

}  // namespace traffic_log_test
}  // namespace quorin
