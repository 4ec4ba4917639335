/*
 * Runs the ts3sim program as a child process and checks what it prints, how it answers a query
 * client and how it exits. The child's first line carries the result of its start: a banner with
 * the port, or a message that refuses the options. Where there is a banner, the test cuts the port
 * from it and connects a TestClient, so the banner has to be read before any client is made.
 * Standard output and error share one pipe, which lets ReadLine see both kinds of line.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestClient.h"
#include "Ts3simProcess.h"

using namespace std::chrono_literals;

namespace {

TEST(Ts3sim, ServesAFilePopulationPrintsMovesAndStopsOnSignal) {
    // A stop ends the process, so each signal gets a child, a port and a pair of files of its own.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        auto directory = std::filesystem::temp_directory_path();
        // The process id in the names keeps test programs that run at the same time from
        // overwriting each other's files.
        auto populationPath = directory / ("ts3sim-test-" + std::to_string(::getpid()) + ".txt");
        auto portPath = directory / ("ts3sim-test-" + std::to_string(::getpid()) + ".port");
        // The temporary stream is closed at the end of this statement, so the whole population is
        // on disk before the child starts and reads it.
        std::ofstream(populationPath) << "channel cid=1 name=Lobby\nchannel cid=12 name=Meeting\\sRoom\n"
                                         "client clid=3 cid=1 nickname=Jürgen\nlogin name=serveradmin password=pw\n";
        // Port 0 lets the system choose a free port. A budget of 100 commands in one second is far
        // above the three sent here, so flood control stays out of the way.
        Ts3sim process({"--port", "0", "--population", populationPath.string(), "--port-file", portPath.string(),
                        "--idle-timeout", "30", "--flood", "100/1"});
        std::string banner = process.ReadLine();
        // rfind with position 0 tests for a prefix. The check must stop the test, since the port
        // is cut from this text next.
        ASSERT_EQ(banner.rfind("ts3sim listening on 127.0.0.1:", 0), 0u) << banner;
        std::uint16_t port = static_cast<std::uint16_t>(std::stoi(banner.substr(banner.rfind(':') + 1)));
        std::string portFile;
        // Read only after the banner has arrived, which relies on the program having written the
        // port file by then.
        std::getline(std::ifstream(portPath), portFile);
        EXPECT_EQ(portFile, std::to_string(port));

        TestClient client(port);
        client.ReadGreeting();
        EXPECT_EQ(client.Query("login serveradmin pw"), "error id=0 msg=ok\n\r");
        EXPECT_EQ(client.Query("use sid=1"), "error id=0 msg=ok\n\r");
        EXPECT_EQ(client.Query("clientmove cid=12 clid=3"), "error id=0 msg=ok\n\r");
        EXPECT_EQ(process.ReadLine(), "moved clid=3 \"Jürgen\" from cid=1 to cid=12");
        // Stop returns -1 for a process that the signal itself killed, so 0 shows that the program
        // caught the signal and exited normally.
        EXPECT_EQ(process.Stop(signal), 0);
        std::filesystem::remove(populationPath);
        std::filesystem::remove(portPath);
    }
}

// The options allow two commands in three seconds and set a ban of seven seconds, a number that
// then has to turn up in the ban message.
TEST(Ts3sim, FloodBanOptionSetsTheBanTime) {
    Ts3sim process({"--flood", "2/3", "--flood-ban", "7"});
    std::string banner = process.ReadLine();
    ASSERT_EQ(banner.rfind("ts3sim listening on 127.0.0.1:", 0), 0u) << banner;
    TestClient client(static_cast<std::uint16_t>(std::stoi(banner.substr(banner.rfind(':') + 1))));
    client.ReadGreeting();
    // Four commands go out in one write: two fit the budget, the third is refused with the hint,
    // and the fourth, sent while throttled, brings the ban.
    client.Send("version\n\rversion\n\rversion\n\rversion\n\r");
    std::string received;
    EXPECT_EQ(client.ReadToEnd(received), TestClient::End::kClosed);
    // Only the end is compared, because the replies to the two accepted commands come first.
    EXPECT_TRUE(
        received.ends_with("error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s3\\sseconds\n\r"
                           "error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned "
                           "extra_msg=you\\smay\\sretry\\sin\\s7\\sseconds\n\r"))
        << received;
}

// Each case pairs a command line with the start of the message it must print, so text that follows
// in the program's line is left open.
TEST(Ts3sim, RejectsBadOptionsWithAMessage) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--flood", "10"}, "ts3sim: --flood needs N/SECONDS"},
        {{"--flood-ban", "-1"}, "ts3sim: --flood-ban needs a number from 0"},
        {{"--port", "70000"}, "ts3sim: --port needs a number from 0 to 65535"},
        {{"--bogus", "1"}, "ts3sim: unknown option --bogus"},
        {{"--dialect", "ts6", "--port", "0"}, "ts3sim: --dialect ts6 serves no raw query port"},
        {{"--dialect", "ts5"}, "ts3sim: --dialect needs ts3 or ts6"},
        {{"--population", "/nonexistent/population.txt"}, "ts3sim: cannot read population file"},
        {{"--max-line", "10"}, "ts3sim: --max-line needs a number from 64"},
        {{"--flood-hint", "minutes"}, "ts3sim: --flood-hint needs seconds or ms"},
        {{"--idle-counts", "bytes"}, "ts3sim: --idle-counts needs lines or commands"},
        {{"--max-connections-per-ip", "-1"}, "ts3sim: --max-connections-per-ip needs a number from 0"},
        {{"--control-port", "70000"}, "ts3sim: --control-port needs a number from 0 to 65535"},
        {{"--ssh-port", "0", "--ssh-connection-rate", "5"}, "ts3sim: --ssh-connection-rate needs N/SECONDS"},
        {{"--ssh-port", "0", "--ssh-connection-rate", "5/0"}, "ts3sim: --ssh-connection-rate needs a number from 1"},
        {{"--ssh-port", "0", "--ssh-rate-refusal", "-1"}, "ts3sim: --ssh-rate-refusal needs a number from 0"},
        {{"--ssh-connection-rate", "5/1"}, "ts3sim: --ssh-connection-rate and --ssh-rate-refusal need --ssh-port"},
        // Reachable from other machines, the documented password would let anyone in.
        {{"--bind", "0.0.0.0"},
         "ts3sim: --bind 0.0.0.0 is reachable from other machines: give serveradmin a "
         "password of your own with --password"},
        {{"--bind", "::", "--ssh-port", "0"}, "ts3sim: --bind :: is reachable from other machines"},
        {{"--bind", "[::ffff:10.0.0.1]"}, "ts3sim: --bind [::ffff:10.0.0.1] is reachable from other machines"},
    };
    for (const auto& [arguments, message] : cases) {
        Ts3sim process(arguments);
        EXPECT_EQ(process.ReadLine().rfind(message, 0), 0u) << message;
        // WaitForExit gives -1 for a timeout or a death by signal, so a value above 0 asks for a
        // normal exit with a failure status.
        EXPECT_GT(process.WaitForExit(), 0) << message;
    }
}

}  // namespace
