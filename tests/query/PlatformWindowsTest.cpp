// The Windows platform layer: what TcpStreamTest and the file mode check in RoundTripTest cover
// on Linux (RoundTripTest checks the Winsock reason of a refused connect).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ScriptedServer.h"
#include "query/protocol/Errors.h"
#include "query/transport/Platform.h"
#include "query/transport/TcpStream.h"
#include "query/transport/TrafficLog.h"

namespace quorin {
namespace {

using namespace std::chrono_literals;

std::filesystem::path FromUtf8(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string ToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST(PlatformWindows, ExecutableDirectoryHoldsTheProgram) {
    const std::string directory = platform::ExecutableDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '\\');
    EXPECT_TRUE(std::filesystem::exists(FromUtf8(directory + "QueryTests.exe")));
}

// A log under a name with non-ASCII letters, held by this process alone: a second log of the
// process shares it, but no other writer (as another process would be) nor a reader can open it
// while it is open; afterwards it holds what was written, masked.
TEST(PlatformWindows, TrafficLogIsExclusiveUnderAWideName) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       FromUtf8("Prüfung Ωμέγα " + std::to_string(GetCurrentProcessId()) + ".log");
    const std::string path = ToUtf8(file);
    {
        TTrafficLog log(path);
        log.Write("login client_login_name=a client_login_password=secret\n");
        {
            TTrafficLog second(path);
            second.Write("login b secret\n");
        }
        const HANDLE other = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        EXPECT_EQ(other, INVALID_HANDLE_VALUE);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
        EXPECT_FALSE(std::ifstream(file, std::ios::binary).is_open());
        log.Write("whoami\n");
    }
    std::ifstream written(file, std::ios::binary);
    ASSERT_TRUE(written.is_open());
    std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "login client_login_name=a client_login_password=***\nlogin b ***\nwhoami\n");
    written.close();
    std::filesystem::remove(file);
}

// Shutdown cancels connects until Close, and wakes a reader waiting for bytes.
TEST(PlatformWindows, ShutdownCancelsConnectsAndWakesTheReader) {
    sim::ScriptedServer server;
    TTcpStream stream("127.0.0.1", server.Port());
    stream.Shutdown();
    EXPECT_THROW(stream.Connect(), TConnectError);
    stream.Close();
    stream.Connect();
    ASSERT_TRUE(stream.Connected());
    std::string greeting;
    for (int reads = 0; greeting.find("\n\r", greeting.find("\n\r") + 1) == std::string::npos && reads < 10; ++reads)
        greeting += stream.Read(5000);
    ASSERT_EQ(greeting.substr(0, 3), "TS3");

    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([&] { stream.Shutdown(); });
    EXPECT_THROW(
        {
            for (int reads = 0; reads < 100; ++reads) stream.Read(10000);
        },
        TConnectionError);
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    stream.Close();
}

}  // namespace
}  // namespace quorin
