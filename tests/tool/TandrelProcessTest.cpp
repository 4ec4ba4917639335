// End-to-end tests of the real tandrel program: a copy of the binary in a directory of its own,
// its settings and list files beside it, standard input from a pipe, and a live simulator (or a
// scripted server) on loopback. Each test compares the whole standard output, the exit code and
// the moves the server carried out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Population.h"
#include "QueryText.h"
#include "ScriptedServer.h"
#include "SshFront.h"
#ifdef QSIM_WITH_WEBQUERY
#include "HttpFront.h"
#endif
#include "VirtualServer.h"
#include "tool/CommandLine.h"
#include "tool/NicknameList.h"
#include "tool/Settings.h"

namespace {

namespace fs = std::filesystem;
namespace sim = quorin::sim;
using namespace std::chrono_literals;

// Long enough for a run under the sanitizers that ends in the tool's own 5 s reply time-out.
constexpr auto kRunLimit = 30s;

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1;  // -1: killed or ended by a signal
    bool timedOut = false;
    // The program's largest resident set, or this test's when that was larger: the count of a
    // spawned program starts from the process that spawned it.
    long peakKiB = 0;
    long spawnerPeakKiB = 0;   // this test's largest resident set when it spawned the program
    long peakAtPromptKiB = 0;  // the program's own, read when it asked for the channel
};

// The program's own largest resident set so far (its VmHWM); 0 when it cannot be read.
long PeakOfProcess(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Replaces in place and resumes the search behind the inserted text, so a replacement that
// contains the placeholder is not expanded again. `from` must not be empty: an empty string is
// found at each position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The message of a TTS3Error for an error reply without a missing permission.
std::string QueryFailed(const std::string& command, const std::string& text, int id) {
    // The parts are joined with CR LF, although the dialogue lines around the message end in a
    // plain LF. The expected output is compared byte for byte, so the difference matters.
    return "Die Abfrage konnte nicht ausgeführt werden.\r\nBefehlsname: " + command + "\r\nFehlertext: " + text +
           "\r\nFehlercode: " + std::to_string(id);
}

// Owns both ends of a pipe. Either end can be closed early, which is how Run signals end of input
// and gets to see end of output; the destructor closes what is left.
class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps these descriptors out of the spawned program. An inherited write end
        // of its own standard input would keep that input from ever reaching its end.
        if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    // A copy would hold the same descriptor numbers and close them a second time.
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int Read() const { return fds_[0]; }
    int Write() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        // Marks the end as closed, so that the destructor does not close the number again after it
        // may have been given to another file.
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

// A fresh directory, removed with everything in it.
class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = (fs::temp_directory_path() / "tandrel-e2e-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in the buffer with the name it chose, which is why it gets
        // the string's writable data and the path is taken from the pattern afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        // The error code overload is used because an exception must not leave a destructor.
        fs::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The directory as the tool names it: with a trailing separator.
    std::string Path() const { return path_.string() + "/"; }

    // Readable by its owner only, as a settings file with a password should be.
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        fs::permissions(path_ / name, fs::perms::owner_read | fs::perms::owner_write);
    }

protected:
    fs::path path_;
};

// A fresh directory holding a copy of tandrel; the program finds its files next to itself.
class ToolDirectory : public TempDirectory {
public:
    ToolDirectory() {
        // A hard link runs as a program of this directory just like a copy (the executable's path
        // is the one it was started by); a copy when the link cannot be made across file systems.
        std::error_code noLink;
        fs::create_hard_link(TANDREL_PATH, path_ / "tandrel", noLink);
        if (noLink) {
            fs::copy_file(TANDREL_PATH, path_ / "tandrel");
            // Adds the owner's rights to those the copy already has, so that it can be started.
            fs::permissions(path_ / "tandrel", fs::perms::owner_all, fs::perm_options::add);
        }
    }

    // Runs the copy with the arguments and `input` on standard input, then closed; without input,
    // standard input stays open and empty until the program has ended, so reading it would hang.
    // Kills it after `limit`. With `answerAtPrompt` (and no input), standard input stays open
    // until the channel prompt has come; then the program's memory is read and the answer given.
    RunResult Run(const std::optional<std::string>& input, const std::vector<std::string>& arguments = {},
                  const std::string& workingDirectory = {},
                  std::chrono::milliseconds limit = std::chrono::milliseconds(kRunLimit),
                  const std::string& answerAtPrompt = {}) const {
        Pipe in, out, err;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in.Read(), STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out.Write(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err.Write(), STDERR_FILENO);
        if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const std::string program = (path_ / "tandrel").string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        RunResult result;
        rusage self{};
        ::getrusage(RUSAGE_SELF, &self);
        result.spawnerPeakKiB = self.ru_maxrss;
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) throw std::runtime_error("posix_spawn failed");
        in.CloseRead();
        out.CloseWrite();
        err.CloseWrite();

        // The input is a few bytes: it fits the pipe, so writing it first cannot block. A tool
        // that ends without reading gives EPIPE, which is ignored.
        ::signal(SIGPIPE, SIG_IGN);
        if (input) {
            for (std::size_t done = 0; done < input->size();) {
                const ssize_t n = ::write(in.Write(), input->data() + done, input->size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            in.CloseWrite();
        }

        const auto deadline = std::chrono::steady_clock::now() + limit;
        pollfd streams[2] = {{out.Read(), POLLIN, 0}, {err.Read(), POLLIN, 0}};
        std::string* targets[2] = {&result.out, &result.err};
        int open = 2;
        bool answered = false;
        while (open > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            const int ready = ::poll(streams, 2, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            for (int i = 0; i < 2; ++i) {
                if (streams[i].fd < 0 || streams[i].revents == 0) continue;
                char chunk[4096];
                const ssize_t n = ::read(streams[i].fd, chunk, sizeof chunk);
                if (n > 0) {
                    targets[i]->append(chunk, static_cast<std::size_t>(n));
                    if (!answerAtPrompt.empty() && !answered &&
                        result.out.find("Enter Channel ID: ") != std::string::npos) {
                        result.peakAtPromptKiB = PeakOfProcess(pid);
                        // A few bytes into an empty pipe; a program that has ended gives EPIPE.
                        const ssize_t written = ::write(in.Write(), answerAtPrompt.data(), answerAtPrompt.size());
                        static_cast<void>(written);
                        in.CloseWrite();
                        answered = true;
                    }
                } else {
                    streams[i].fd = -1;
                    --open;
                }
            }
        }
        while (true) {
            int status = 0;
            rusage usage{};
            if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                result.peakKiB = usage.ru_maxrss;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                result.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        return result;
    }
};

// Turns the moves into lines of text, so that expectations can be written as plain strings and a
// mismatch is readable in the test's output.
std::vector<std::string> Formatted(const std::vector<sim::MoveReport>& moves) {
    std::vector<std::string> lines;
    for (const auto& move : moves) lines.push_back(sim::FormatMove(move));
    return lines;
}

// A loopback port that nothing listens on (bound once by the OS, then released).
std::uint16_t UnusedPort() {
    // The address leaves the port at 0, which makes bind pick a free one; getsockname then tells
    // which. The socket never listens, so a later connection to that port is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot find a free port");
    ::close(fd);
    return ntohs(address.sin_port);
}

// Has no Nickname, so runs with it show no "Changing my name" step. It ends with a line break
// inside [Settings], which lets a case append further keys such as "Nickname=Tom\n".
const std::string kSettings = "[Settings]\nHost=127.0.0.1\nPort={port}\nUser=serveradmin\nPass=pw\nServer=1\n";
const std::string kLoggedIn = "Connecting... OK\nLogging in... OK\n";
// No line break follows the prompt: the id comes through a pipe and is not echoed, so the next
// step's text continues on the same line.
const std::string kMovedAndDone = "Enter Channel ID: Making client list... OK\nMoving clients... OK\nDone\n";
const std::string kBom = "\xEF\xBB\xBF";

// Goes through ICU's string, whose elements are UTF-16 units, and writes each with its low byte
// first: "P" becomes 50 00 and "ü" (U+00FC) becomes FC 00. A character outside the 16-bit range
// takes two units, written in their order.
std::string Utf16LittleEndian(const std::string& utf8) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    std::string bytes = "\xFF\xFE";
    for (int32_t i = 0; i < text.length(); ++i) {
        bytes += static_cast<char>(text[i] & 0xFF);
        bytes += static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

// Channels with the ids 0 and -1 next to the lobby, one client in each.
const std::string kOddChannels =
    "channel cid=1 name=Lobby\nchannel cid=-1 name=Minus\\sOne\nchannel cid=0 name=Zero\n"
    "client clid=3 cid=1 nickname=Anna\nclient clid=4 cid=-1 nickname=Ben\nclient clid=5 cid=0 nickname=Cleo\n"
    "login name=serveradmin password=pw\n";

// One complete run: the files beside the program, its standard input, and what must come out. The
// last two fields have defaults, so a row names them only when it needs its own population or a
// UTF-16 settings file. An empty `list` would be an empty file, which is not the same as none.
struct Case {
    const char* name;
    std::string settings;             // "{port}" stands for the server's port
    std::optional<std::string> list;  // the bytes of Tandrel.txt; none: no such file
    std::string input;
    std::string expectedOutput;  // "{dir}" stands for the tool's directory
    int expectedExitCode;
    std::vector<std::string> expectedMoves;
    std::string population = {};   // population file text; empty: the demo population
    bool settingsInUtf16 = false;  // tandrel.ini written in UTF-16 little endian with its byte-order mark
};

// Demo population: Lobby (1): Jürgen 3, Red Fox 4, Tom 10; Gaming (5): Ærøskøbing 5, Pipe|Dream 8;
// Meeting Room (12): Σοφία 6, Жанна 7; AFK (14): AC/DC Fan 9; Private Room (7) has a password.
const std::vector<Case> kCases = {
    {"listed users outside the target channel are moved, the one inside is not",
     kSettings,
     kBom + "Jürgen\nRed Fox\nΣοφία\n",
     "12\n",
     kLoggedIn + kMovedAndDone,
     0,
     {"moved clid=3 \"Jürgen\" from cid=1 to cid=12", "moved clid=4 \"Red Fox\" from cid=1 to cid=12"}},
    {"a refused nickname change is reported and the run goes on",
     kSettings + "Nickname=Tom\n",
     "jürgen\n",
     "12\n",
     kLoggedIn + "Changing my name... FAILED! (ignoring)\n" + kMovedAndDone,
     0,
     {"moved clid=3 \"Jürgen\" from cid=1 to cid=12"}},
    {"letter case is ignored in Latin, Greek and Cyrillic names",
     kSettings,
     kBom + "JÜRGEN\nred fox\nΣΟΦΊΑ\nжАННА\næRØSKØBING\nac/dc fan\n",
     "14\n",
     kLoggedIn + kMovedAndDone,
     0,
     {"moved clid=3 \"Jürgen\" from cid=1 to cid=14", "moved clid=4 \"Red Fox\" from cid=1 to cid=14",
      "moved clid=5 \"Ærøskøbing\" from cid=5 to cid=14", "moved clid=6 \"Σοφία\" from cid=12 to cid=14",
      "moved clid=7 \"Жанна\" from cid=12 to cid=14"}},
    {"list lines are taken whole: a trailing or doubled blank does not match",
     kSettings,
     "Tom \nRed  Fox\n\nPipe|Dream\n",
     "12\n",
     kLoggedIn + kMovedAndDone,
     0,
     {"moved clid=8 \"Pipe|Dream\" from cid=5 to cid=12"}},
    {"a UTF-16 list with CR LF line ends",
     kSettings,
     std::string("\xFF\xFE"
                 "\xA3\x03\xBF\x03\xC6\x03\xAF\x03\xB1\x03\r\0\n\0T\0o\0m\0\r\0\n\0",
                 26),
     "5\n",
     kLoggedIn + kMovedAndDone,
     0,
     {"moved clid=6 \"Σοφία\" from cid=12 to cid=5", "moved clid=10 \"Tom\" from cid=1 to cid=5"}},
    {"no listed user outside the target channel: no move is sent and the step is OK",
     kSettings,
     "Nobody Here\nTom\n",
     "1\n",
     kLoggedIn + kMovedAndDone,
     0,
     {}},
    {"two clients with a listed nickname are both moved, the one already there is not",
     kSettings,
     "kim\n",
     "12\n",
     kLoggedIn + kMovedAndDone,
     0,
     {"moved clid=3 \"Kim\" from cid=1 to cid=12", "moved clid=5 \"KIM\" from cid=1 to cid=12"},
     "channel cid=1 name=Lobby\nchannel cid=12 name=Meeting\\sRoom\nclient clid=3 cid=1 nickname=Kim\n"
     "client clid=4 cid=12 nickname=Kim\nclient clid=5 cid=1 nickname=KIM\nclient clid=6 cid=1 nickname=Kimberly\n"
     "login name=serveradmin password=pw\n"},
    {"a negative channel id is taken as it is",
     kSettings,
     "Anna\nBen\nCleo\n",
     "-1\n",
     kLoggedIn + kMovedAndDone,
     0,
     {"moved clid=3 \"Anna\" from cid=1 to cid=-1", "moved clid=5 \"Cleo\" from cid=0 to cid=-1"},
     kOddChannels},
    {"input that ends before a number gives channel 0",
     kSettings,
     "Anna\nBen\nCleo\n",
     "",
     kLoggedIn + kMovedAndDone,
     0,
     {"moved clid=3 \"Anna\" from cid=1 to cid=0", "moved clid=4 \"Ben\" from cid=-1 to cid=0"},
     kOddChannels},
    {"input with only blank lines gives channel 0",
     kSettings,
     "Anna\n",
     " \n\n\t\n",
     kLoggedIn + kMovedAndDone,
     0,
     {"moved clid=3 \"Anna\" from cid=1 to cid=0"},
     kOddChannels},
    {"a settings file with a UTF-8 byte-order mark, as Windows editors save it",
     kBom + kSettings + "Nickname=Gather Bot\n",
     "Tom\n",
     "12\n",
     kLoggedIn + "Changing my name... OK\n" + kMovedAndDone,
     0,
     {"moved clid=10 \"Tom\" from cid=1 to cid=12"}},
    {"a settings file in UTF-16 with CR LF line ends",
     "[Settings]\r\nHost=127.0.0.1\r\nPort={port}\r\nPass=pw\r\nNickname=Gather Bot\r\n",
     "Tom\n",
     "12\n",
     kLoggedIn + "Changing my name... OK\n" + kMovedAndDone,
     0,
     {"moved clid=10 \"Tom\" from cid=1 to cid=12"},
     {},
     true},

    {"wrong password",
     "[Settings]\nHost=127.0.0.1\nPort={port}\nPass=wrong\n",
     "Tom\n",
     "12\n",
     "Connecting... OK\nLogging in...TTS3Error: " + QueryFailed("login", "invalid loginname or password", 520) + "\n",
     1,
     {}},
    {"unknown login name",
     "[Settings]\nHost=127.0.0.1\nPort={port}\nUser=admin\nPass=pw\n",
     "Tom\n",
     "12\n",
     "Connecting... OK\nLogging in...TTS3Error: " + QueryFailed("login", "invalid loginname or password", 520) + "\n",
     1,
     {}},
    {"a protocol the tool does not speak",
     "[Settings]\nHost=127.0.0.1\nPort={port}\nPass=pw\nProtocol=telnet\n",
     "Tom\n",
     "12\n",
     "Connecting...TSettingsError: Protocol telnet is none of raw, ssh, http and https\n",
     1,
     {}},
    {"missing list file",
     kSettings,
     std::nullopt,
     "12\n",
     kLoggedIn + "TFileOpenError: Cannot open file \"{dir}Tandrel.txt\". No such file or directory\n",
     1,
     {}},
    {"unknown virtual server",
     "[Settings]\nHost=127.0.0.1\nPort={port}\nPass=pw\nServer=2\nNickname=Gather Bot\n",
     "Tom\n",
     "12\n",
     kLoggedIn + "TTS3Error: " + QueryFailed("use", "invalid serverID", 1024) + "\n",
     1,
     {}},
    {"channel id that is not a number",
     kSettings,
     "Tom\n",
     "twelve\n",
     kLoggedIn + "Enter Channel ID: TInvalidInputError: Invalid numeric input: \"twelve\"\n",
     1,
     {}},
    {"a channel id beyond 32 bits is refused, not wrapped to 12",
     kSettings,
     "Tom\n",
     "4294967308\n",
     kLoggedIn + "Enter Channel ID: TInvalidInputError: Invalid numeric input: \"4294967308\"\n",
     1,
     {}},
    {"move into a channel that does not exist",
     kSettings,
     "Tom\n",
     "99\n",
     kLoggedIn + "Enter Channel ID: Making client list... OK\nMoving clients...TTS3Error: " +
         QueryFailed("clientmove", "invalid channelID", 768) + "\n",
     1,
     {}},
    {"move into a channel with a password",
     kSettings,
     "Tom\nJürgen\n",
     "7\n",
     kLoggedIn + "Enter Channel ID: Making client list... OK\nMoving clients...TTS3Error: " +
         QueryFailed("clientmove", "invalid password", 781) + "\n",
     1,
     {}},
};

// Started without arguments, the tool shows the dialogue byte for byte as it always has.
TEST(TandrelProcess, RunsTheDialogueAgainstTheVirtualServer) {
    // Each row gets a server and a directory of its own, because a run moves clients and the
    // recorded moves are compared as a whole.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        sim::VirtualServer server(c.population.empty() ? sim::DemoPopulation("pw")
                                                       : sim::ParsePopulation(c.population));
        ToolDirectory directory;
        std::string settings = c.settings;
        ReplaceAll(settings, "{port}", std::to_string(server.Port()));
        // The port must be filled in before the conversion: in UTF-16 the characters of "{port}"
        // are two bytes apart and ReplaceAll would not find them.
        directory.WriteFile("tandrel.ini", c.settingsInUtf16 ? Utf16LittleEndian(settings) : settings);
        // The bytes may include zeros. The UTF-16 row therefore gives its literal an explicit
        // length of 26: 2 for the mark, 10 for the five Greek letters, 4 for CR LF, 6 for "Tom"
        // and 4 for CR LF.
        if (c.list) directory.WriteFile("Tandrel.txt", *c.list);

        // The row with 4294967308 relies on that number being 2^32 + 12: cut to 32 bits it would
        // become 12, an existing channel, and the run would look like a success.
        const RunResult result = directory.Run(c.input);

        std::string expected = c.expectedOutput;
        ReplaceAll(expected, "{dir}", directory.Path());
        // ASSERT leaves the test at the first run that hangs, instead of waiting out the full
        // limit again for the rows that follow.
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.exitCode, c.expectedExitCode);
        EXPECT_EQ(result.err, "");
        // Gives the server up to two seconds to record the expected moves. The result is not
        // checked here, because the comparison in the next line shows missing, wrong and surplus
        // moves alike.
        server.WaitForMoves(c.expectedMoves.size(), 2s);
        EXPECT_EQ(Formatted(server.Moves()), c.expectedMoves);
    }
}

// Beside the program: working settings and the list "Tom", "Red Fox" (both in the Lobby).
// Elsewhere: settings that also rename the tool, and the list "Jürgen", "Σοφία" (already in the
// Meeting Room) and "Nobody Online". The output tells which files were read.
TEST(TandrelProcess, RunsUnattendedWithOptions) {
    // One run with arguments. Which list was read shows in who was moved, and which settings file
    // was read shows in whether the rename step appears.
    struct OptionCase {
        const char* name;
        std::vector<std::string> arguments;  // "{elsewhere}" stands for the other directory
        std::optional<std::string> input;    // none: standard input stays open and empty
        std::string expectedOutput;          // "{elsewhere}" as above
        int expectedExitCode;
        std::vector<std::string> expectedMoves;
        bool fromElsewhere = false;    // started in the other directory
        std::string expectedErr = {};  // "{elsewhere}" as above
    };
    // Of the settings files written below, only other.ini has a valid Nickname, so this extra line
    // shows that --config took effect.
    const std::string renamed = kLoggedIn + "Changing my name... OK\n";
    // Red Fox comes before Tom although the list file names Tom first: the expected order is that
    // of the client ids, 4 and then 10.
    const std::string wouldMoveBoth =
        "Would move \"Red Fox\" (clid 4)\nWould move \"Tom\" (clid 10)\n"
        "Listed names: 2 online, 0 of them already in the channel, 0 not found\nDone\n";
    // The counts in the --verbose row for channel 12 follow from names.txt: Jürgen and Σοφία are
    // online, which makes 2; Σοφία is already in the Meeting Room, which makes 1; "Nobody Online"
    // is the 1 not found. With --channel the id is printed after the prompt and the line is ended,
    // unlike an id that is read from standard input.
    const OptionCase cases[] = {
        {"--config and --list relative to the working directory",
         {"--config", "other.ini", "--list=names.txt"},
         "12\n",
         renamed + kMovedAndDone,
         0,
         {"moved clid=3 \"Jürgen\" from cid=1 to cid=12"},
         true},
        {"--config by its full path; the list beside the program",
         {"--config={elsewhere}other.ini"},
         "5\n",
         renamed + kMovedAndDone,
         0,
         {"moved clid=4 \"Red Fox\" from cid=1 to cid=5", "moved clid=10 \"Tom\" from cid=1 to cid=5"}},
        {"--channel: no prompt, standard input is not read",
         {"--channel", "12"},
         std::nullopt,
         kLoggedIn + "Enter Channel ID: 12\nMaking client list... OK\nMoving clients... OK\nDone\n",
         0,
         {"moved clid=4 \"Red Fox\" from cid=1 to cid=12", "moved clid=10 \"Tom\" from cid=1 to cid=12"}},
        {"--dry-run names who would move and moves nobody",
         {"--dry-run", "--channel=12"},
         std::nullopt,
         kLoggedIn + "Enter Channel ID: 12\nMaking client list... OK\n" + wouldMoveBoth,
         0,
         {}},
        {"--dry-run and --verbose name them once",
         {"--verbose", "--dry-run", "--channel=12"},
         std::nullopt,
         kLoggedIn + "Enter Channel ID: 12\nMaking client list... OK\n" + wouldMoveBoth,
         0,
         {}},
        {"--dry-run into a channel with a password: no move is tried, so none is refused",
         {"--dry-run"},
         "7\n",
         kLoggedIn + "Enter Channel ID: Making client list... OK\n" + wouldMoveBoth,
         0,
         {}},
        {"--verbose names the moved clients and counts the listed names",
         {"--verbose", "--list", "{elsewhere}names.txt"},
         "12\n",
         kLoggedIn + "Enter Channel ID: Making client list... OK\nMoving clients... OK\nMoved \"Jürgen\" (clid 3)\n"
                     "Listed names: 2 online, 1 of them already in the channel, 1 not found\nDone\n",
         0,
         {"moved clid=3 \"Jürgen\" from cid=1 to cid=12"}},
        {"--verbose when nobody needs to move is a success",
         {"--verbose", "--channel", "1"},
         std::nullopt,
         kLoggedIn + "Enter Channel ID: 1\nMaking client list... OK\nMoving clients... OK\n"
                     "Listed names: 2 online, 2 of them already in the channel, 0 not found\nDone\n",
         0,
         {}},
        {"a named settings file that is missing is an error, not the defaults",
         {"--config", "{elsewhere}missing.ini", "--channel", "12"},
         std::nullopt,
         "TFileOpenError: Cannot open file \"{elsewhere}missing.ini\". No such file or directory\n",
         1,
         {}},
        {"a misspelt key: the run goes on and the warning names the key, not its value",
         {"--config={elsewhere}typo.ini", "--channel=12"},
         std::nullopt,
         kLoggedIn + "Enter Channel ID: 12\nMaking client list... OK\nMoving clients... OK\nDone\n",
         0,
         {"moved clid=4 \"Red Fox\" from cid=1 to cid=12", "moved clid=10 \"Tom\" from cid=1 to cid=12"},
         false,
         "tandrel: warning: {elsewhere}typo.ini: unknown key \"Nickame\" in [Settings] is ignored\n"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::VirtualServer server(sim::DemoPopulation("pw"));
        ToolDirectory directory;
        TempDirectory elsewhere;
        // The three settings files share this text with the live port, so a run reaches the same
        // server whichever one it reads, and they differ only in the line appended below.
        std::string settings = kSettings;
        ReplaceAll(settings, "{port}", std::to_string(server.Port()));
        directory.WriteFile("tandrel.ini", settings);
        directory.WriteFile("Tandrel.txt", "Tom\nRed Fox\n");
        elsewhere.WriteFile("other.ini", settings + "Nickname=Elsewhere Bot\n");
        // The value "Bot Nick" would show up in the exact comparison of standard error if the
        // warning printed more than the key. As the key is not recognised, the rename step must be
        // absent too.
        elsewhere.WriteFile("typo.ini", settings + "Nickame=Bot Nick\n");
        elsewhere.WriteFile("names.txt", "Jürgen\nΣοφία\nNobody Online\n");
        std::vector<std::string> arguments = c.arguments;
        // The directory's name is known only now, so full paths in the table are written with a
        // placeholder. Path() ends with a separator, which is why "{elsewhere}other.ini" needs
        // none.
        for (std::string& argument : arguments) ReplaceAll(argument, "{elsewhere}", elsewhere.Path());

        // An empty working directory means that the program inherits the one of the test process.
        // Only the row with relative file names is started elsewhere.
        const RunResult result = directory.Run(c.input, arguments, c.fromElsewhere ? elsewhere.Path() : "");

        std::string expectedOutput = c.expectedOutput, expectedErr = c.expectedErr;
        ReplaceAll(expectedOutput, "{elsewhere}", elsewhere.Path());
        ReplaceAll(expectedErr, "{elsewhere}", elsewhere.Path());
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.out, expectedOutput);
        // Warnings belong on standard error and leave the dialogue on standard output unchanged.
        // In rows without an expected warning the stream must be empty.
        EXPECT_EQ(result.err, expectedErr);
        EXPECT_EQ(result.exitCode, c.expectedExitCode);
        server.WaitForMoves(c.expectedMoves.size(), 2s);
        EXPECT_EQ(Formatted(server.Moves()), c.expectedMoves);
    }
}

// A command line the tool cannot follow ends before anything else happens: the reason and the
// usage on standard error, nothing on standard output, no connection, exit code 2.
TEST(TandrelProcess, RefusesAWrongCommandLineWithExitCode2) {
    // The arguments of one refused call and the reason expected for it, without the "tandrel: " in
    // front and the usage text behind it.
    struct UsageCase {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // "--list --dry-run" shows that a following option is not taken as the file name, and "--help
    // --bogus" that a request for help does not excuse a wrong option beside it.
    const UsageCase cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--channel", "12", "12"}, "unexpected argument \"12\""},
        {{"--config"}, "--config needs a file name"},
        {{"--list", "--dry-run"}, "--list needs a file name"},
        {{"--channel", "twelve"}, "--channel needs a whole number, not \"twelve\""},
        {{"--dry-run=yes"}, "--dry-run takes no value"},
        {{"--verbose", "--verbose"}, "--verbose is given more than once"},
        {{"--help", "--bogus"}, "unknown option --bogus"},
    };
    // Has no replies scripted; it is there to count connections. The settings point to it, so a
    // program that went on despite the wrong arguments would show up in that count.
    sim::ScriptedServer server;
    ToolDirectory directory;
    directory.WriteFile("tandrel.ini",
                        "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) + "\nPass=pw\n");
    directory.WriteFile("Tandrel.txt", "Tom\n");
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // Standard input stays open and empty, so a program that went on to prompt for a channel
        // would run into the time limit.
        const RunResult result = directory.Run(std::nullopt, c.arguments);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.out, "");
        // The usage text comes from the tool's own function, so a change of its wording needs no
        // change here.
        EXPECT_EQ(result.err, "tandrel: " + c.reason + "\n\n" + tandrel::UsageText());
        EXPECT_EQ(result.exitCode, 2);
    }
    // Checked once after the loop: the server is shared by the rows, and none of them may have
    // connected.
    EXPECT_EQ(server.ConnectionsAccepted(), 0u);
}

TEST(TandrelProcess, HelpAndVersionExitWithoutConnecting) {
    sim::ScriptedServer server;
    ToolDirectory directory;
    directory.WriteFile("tandrel.ini",
                        "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) + "\nPass=pw\n");
    directory.WriteFile("Tandrel.txt", "Tom\n");
    struct InfoCase {
        std::vector<std::string> arguments;
        std::string expectedOutput;
    };
    // In the second row a valid option precedes --help: the help still replaces the run, so the
    // channel given is not acted on.
    const InfoCase cases[] = {
        {{"--help"}, tandrel::UsageText()},
        {{"--channel", "12", "--help"}, tandrel::UsageText()},
        {{"--version"}, std::string("tandrel ") + QUORIN_VERSION + "\n"},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const RunResult result = directory.Run(std::nullopt, c.arguments);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.out, c.expectedOutput);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
    }
    // The comparison above uses UsageText() on both sides and would hold even if an option were
    // missing from it. This loop checks that the text really names the options and the exit codes.
    for (const char* option : {"--config FILE", "--list FILE", "--channel ID", "--dry-run", "--verbose", "--help",
                               "--version", "0 done", "1 an error", "2 a usage error"})
        EXPECT_NE(tandrel::UsageText().find(option), std::string::npos) << option;
    EXPECT_EQ(server.ConnectionsAccepted(), 0u);
}

// Over SSH the session is the login: the dialogue is the same, no "login" goes on the wire, and
// the host key is checked before the password leaves.
TEST(TandrelProcess, RunsTheDialogueOverSsh) {
    struct SshCase {
        const char* name;
        std::string keyAndLogin;  // settings lines; "{key}" stands for the server's fingerprint
        std::string expectedStart;
        int expectedExitCode;
        std::size_t expectedMoves;
        int expectedPasswords;
    };
    const SshCase cases[] = {
        {"pinned key", "HostKey={key}\nPass=pw\n", kLoggedIn + kMovedAndDone, 0, 2, 1},
        {"another key pinned", "HostKey=SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\nPass=pw\n",
         "Connecting...THostKeyError: ", 1, 0, 0},
        {"unknown key", "KnownHosts={dir}known_hosts\nPass=pw\n", "Connecting...THostKeyError: ", 1, 0, 0},
        {"wrong password", "HostKey={key}\nPass=wrong\n", "Connecting...TConnectError: ", 1, 0, 1},
    };
    for (const SshCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::VirtualServerOptions options;
        options.listen = false;
        sim::VirtualServer server(sim::DemoPopulation("pw"), options);
        sim::SshFrontOptions frontOptions;
        frontOptions.authenticate = [](const std::string& user, const std::string& password) {
            return user == "serveradmin" && password == "pw";
        };
        sim::SshFront front(frontOptions, sim::AdoptingBackend(server), true);
        ToolDirectory directory;
        std::string settings = "[Settings]\nProtocol=ssh\nHost=127.0.0.1\nPort=" + std::to_string(front.Port()) +
                               "\nUser=serveradmin\n" + c.keyAndLogin;
        ReplaceAll(settings, "{key}", front.Fingerprint());
        ReplaceAll(settings, "{dir}", directory.Path());
        directory.WriteFile("tandrel.ini", settings);
        directory.WriteFile("Tandrel.txt", "Tom\nRed Fox\n");

        const RunResult result = directory.Run("12\n");

        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.out.substr(0, c.expectedStart.size()), c.expectedStart) << result.out;
        if (c.expectedExitCode != 0 && c.expectedPasswords == 0) {
            // The refusal names what a user needs to check and pin the key.
            EXPECT_NE(result.out.find(front.Fingerprint()), std::string::npos) << result.out;
            EXPECT_NE(result.out.find(front.KeyType()), std::string::npos) << result.out;
        }
        EXPECT_EQ(result.exitCode, c.expectedExitCode);
        EXPECT_EQ(front.PasswordAttempts(), c.expectedPasswords);
        server.WaitForMoves(c.expectedMoves, 2s);
        EXPECT_EQ(server.Moves().size(), c.expectedMoves);
    }
}

#ifdef QSIM_WITH_WEBQUERY
// Over WebQuery the API key stands for the login: the dialogue is the same, and no "login" is
// sent (the stream would refuse it and the run would fail).
TEST(TandrelProcess, RunsTheDialogueOverWebQuery) {
    for (const bool https : {false, true}) {
        SCOPED_TRACE(https ? "https" : "http");
        sim::Population population = sim::DemoPopulation("pw");
        sim::ApiKey key;
        key.key = "tool-key";
        key.id = 1;
        key.scope = "manage";
        population.apiKeys.push_back(key);
        sim::VirtualServer server(std::move(population));
        sim::HttpFrontOptions web;
        web.https = https;
        sim::HttpFront front(server, web);
        ToolDirectory directory;
        std::string settings = std::string("[Settings]\nProtocol=") + (https ? "https" : "http") +
                               "\nHost=127.0.0.1\nPort=" + std::to_string(front.Port()) + "\nApiKey=tool-key\n";
        if (https) {
            directory.WriteFile("front.pem", front.CertificatePem());
            settings += "CaFile=" + directory.Path() + "front.pem\n";
        }
        directory.WriteFile("tandrel.ini", settings);
        directory.WriteFile("Tandrel.txt", "Tom\nRed Fox\n");

        const RunResult result = directory.Run("12\n");

        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.out, kLoggedIn + kMovedAndDone);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_TRUE(server.WaitForMoves(2, 2s));
        EXPECT_EQ(server.Moves().size(), 2u);
    }
}

// HTTPS without a way to trust the server's self-signed certificate ends the run naming it.
TEST(TandrelProcess, RefusesAnUntrustedCertificateOverHttps) {
    sim::Population population = sim::DemoPopulation("pw");
    sim::ApiKey key;
    key.key = "tool-key";
    key.scope = "manage";
    population.apiKeys.push_back(key);
    sim::VirtualServer server(std::move(population));
    sim::HttpFrontOptions web;
    web.https = true;
    sim::HttpFront front(server, web);
    ToolDirectory directory;
    directory.WriteFile("tandrel.ini", "[Settings]\nProtocol=https\nHost=127.0.0.1\nPort=" +
                                           std::to_string(front.Port()) + "\nApiKey=tool-key\n");
    directory.WriteFile("Tandrel.txt", "Tom\n");

    const RunResult result = directory.Run("12\n");

    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.out.substr(0, 28), "Connecting...TConnectError: ") << result.out;
    EXPECT_NE(result.out.find(front.Fingerprint()), std::string::npos) << result.out;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(front.Requests(), 0);
}
#endif

TEST(TandrelProcess, MovesInTheNameItGaveItself) {
    sim::VirtualServer server(sim::DemoPopulation("pw"));
    ToolDirectory directory;
    directory.WriteFile("tandrel.ini", "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) +
                                           "\nPass=pw\nNickname=Gather Bot\n");
    directory.WriteFile("Tandrel.txt", "Tom\nRed Fox\n");

    // The input begins with a blank line and has words after the number, so the whole program is
    // seen to skip the first and drop the second.
    const RunResult result = directory.Run(" \n 12 and the rest of the line\n");

    EXPECT_EQ(result.out, kLoggedIn + "Changing my name... OK\n" + kMovedAndDone);
    EXPECT_EQ(result.exitCode, 0);
    // Asserted, because the loop below would check nothing if no move had been recorded.
    ASSERT_TRUE(server.WaitForMoves(2, 2s));
    for (const sim::MoveReport& move : server.Moves()) EXPECT_EQ(move.invokerName, "Gather Bot");
}

TEST(TandrelProcess, ReportsAServerThatCannotBeReached) {
    const std::uint16_t port = UnusedPort();
    ToolDirectory directory;
    directory.WriteFile("tandrel.ini", "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\nPass=pw\n");
    directory.WriteFile("Tandrel.txt", "Tom\n");

    const RunResult result = directory.Run("12\n");

    // The failure ends the line that the connecting step began, with no "OK" before it. It goes to
    // standard output like the dialogue; standard error stays empty and the exit code is 1.
    EXPECT_EQ(result.out, "Connecting...TConnectError: Verbindung zu 127.0.0.1:" + std::to_string(port) +
                              " nicht möglich: Connection refused\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "");
}

TEST(TandrelProcess, ReportsALoginThatIsNotAnsweredInTime) {
    sim::ScriptedServer server;
    // Lets the connection succeed and the login arrive, but sends nothing back.
    server.Expect(sim::Silence());
    ToolDirectory directory;
    directory.WriteFile("tandrel.ini",
                        "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) + "\nPass=pw\n");
    directory.WriteFile("Tandrel.txt", "Tom\n");

    const RunResult result = directory.Run("12\n");

    // The tool's own 5-second limit is far below kRunLimit, so a run that was not killed gave up
    // by itself.
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.out,
              "Connecting... OK\nLogging in...TTimeoutError: Die Abfrage wurde nicht innerhalb von 5 Sekunden "
              "erfüllt.\r\nEntweder hast du die Verbindung verloren, wurdest für Flooden gekickt oder der Server "
              "war zu langsam.\r\nTritt der Fehler beim Einloggen auf, warte einige Minuten und erhöhe die "
              "\u201EBefehle bis Flood\u201C.\n");
    EXPECT_EQ(result.exitCode, 1);
    // The login is the only line the server received: after the time-out the tool sends no further
    // command.
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"login client_login_name=serveradmin client_login_password=pw"});
}

// Without tandrel.ini the tool goes to localhost:10011 as serveradmin with an empty password,
// selects server 1 and keeps its name. That needs the real query port on this machine.
TEST(TandrelProcess, UsesTheDefaultsWithoutASettingsFile) {
    // Optional, so that the server can be created inside the try block, where a taken port is
    // caught, and still live until the end of the test.
    std::optional<sim::VirtualServer> server;
    try {
        sim::VirtualServerOptions options;
        options.port = 10011;
        server.emplace(sim::DemoPopulation(""), options);
    } catch (const std::exception& error) {
        // A port in use says nothing about the tool, so the test is skipped with the reason
        // instead of failing.
        GTEST_SKIP() << "port 10011 on 127.0.0.1 is taken on this machine (" << error.what()
                     << "), so the default settings cannot be served";
    }
    ToolDirectory directory;
    // Only the list is written. The missing tandrel.ini is the point of the test.
    directory.WriteFile("Tandrel.txt", "Tom\n");

    const RunResult result = directory.Run("12\n");

    EXPECT_EQ(result.out, kLoggedIn + kMovedAndDone);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(server->WaitForMoves(1, 2s));
    const std::vector<sim::MoveReport> moves = server->Moves();
    // Asserted because the next line reads the first element, which must exist.
    ASSERT_EQ(Formatted(moves), std::vector<std::string>{"moved clid=10 \"Tom\" from cid=1 to cid=12"});
    // rfind with start position 0 can match only at the very beginning, so this tests for a
    // prefix. The rest of the name is left open; an unchanged name shows that the tool did not
    // rename itself.
    EXPECT_EQ(moves[0].invokerName.rfind("serveradmin from ", 0), 0u) << moves[0].invokerName;
}

// Whatever text a server puts where the tool shows it (an error's text, the name of a missing
// permission, a nickname) or a settings file holds (a key, a value), it reaches the terminal as
// escapes: no title, colour, clear screen, hidden text, reordering or faked line gets through.
TEST(TandrelProcess, ShowsTextFromTheServerAndItsFilesAsEscapes) {
    struct HostileText {
        const char* name;
        std::string text;
        std::string shown;
        std::string shownFromServer = {};  // empty: as `shown`
    };
    const HostileText texts[] = {
        {"window title", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"clear screen and scroll-back", "\x1B[2J\x1B[3J\x1B[H", "\\x1B[2J\\x1B[3J\\x1B[H"},
        {"colour and hidden text", "\x1B[32mok\x1B[8msecret\x1B[0m", "\\x1B[32mok\\x1B[8msecret\\x1B[0m"},
        {"C1 controls", "\u009B2J\u009D0;owned\u009C", "\\u009B2J\\u009D0;owned\\u009C"},
        {"a lone 0x9B byte (CSI to a Latin-1 terminal)",
         "\x9B"
         "2J",
         "\\x9B2J",
         // The library reads a server's text as UTF-8, a byte outside it as U+FFFD.
         "\uFFFD2J"},
        {"bidirectional override and isolate", "Tom\u202Etxt.exe\u2066x\u2069", "Tom\\u202Etxt.exe\\u2066x\\u2069"},
        {"a faked line", "ok\r\nDone", "ok\\r\\nDone"},
    };
    const auto settingsFor = [](const sim::ScriptedServer& server) {
        return "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) + "\nPass=pw\n";
    };
    const auto lineFree = [](const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; };
    for (const HostileText& t : texts) {
        SCOPED_TRACE(t.name);
        const std::string& fromServer = t.shownFromServer.empty() ? t.shown : t.shownFromServer;
        {
            SCOPED_TRACE("the text of an error");
            sim::ScriptedServer server;
            server.Expect(sim::Reply(sim::Line("error id=520 msg=" + sim::EscapeValue(t.text))));
            server.SetDefault(sim::Ok());
            ToolDirectory directory;
            directory.WriteFile("tandrel.ini", settingsFor(server));
            directory.WriteFile("Tandrel.txt", "Tom\n");
            const RunResult result = directory.Run("12\n");
            ASSERT_FALSE(result.timedOut);
            EXPECT_EQ(result.out,
                      "Connecting... OK\nLogging in...TTS3Error: " + QueryFailed("login", fromServer, 520) + "\n");
            EXPECT_EQ(result.exitCode, 1);
        }
        {
            SCOPED_TRACE("the name of a missing permission");
            sim::ScriptedServer server;
            server.Expect(sim::Ok());
            server.Expect(
                sim::Reply(sim::Line("error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=4353")));
            server.Expect(sim::ReplyLines(
                {"permid=4353 permsid=" + sim::EscapeValue(t.text) + " permvalue=1", "error id=0 msg=ok"}));
            server.SetDefault(sim::Ok());
            ToolDirectory directory;
            directory.WriteFile("tandrel.ini", settingsFor(server));
            directory.WriteFile("Tandrel.txt", "Tom\n");
            const RunResult result = directory.Run("12\n");
            ASSERT_FALSE(result.timedOut);
            EXPECT_EQ(result.out, kLoggedIn +
                                      "TTS3Error: Die Abfrage konnte nicht ausgeführt werden, da du nicht die nötigen "
                                      "Rechte besitzt.\r\nBefehlsname: use\r\nFehlertext: insufficient client "
                                      "permissions\r\nFehlercode: 2568\r\nFehlendes Recht: #4353 (" +
                                      fromServer + ")\n");
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(server.Lines()[2], "permget permid=4353");
        }
        // A line of the list or of the settings holds no line break, so no listed name does.
        if (lineFree(t.text)) {
            SCOPED_TRACE("a nickname and a key of the settings file");
            sim::ScriptedServer server;
            server.Expect(sim::Ok());
            server.Expect(sim::Ok());
            server.Expect(sim::ReplyLines(
                {"clid=5 cid=1 client_database_id=7 client_nickname=" + sim::EscapeValue(t.text) + " client_type=0",
                 "error id=0 msg=ok"}));
            server.SetDefault(sim::Ok());
            ToolDirectory directory;
            directory.WriteFile("tandrel.ini", settingsFor(server) + t.text + "=1\n");
            directory.WriteFile("Tandrel.txt", kBom + t.text + "\n");
            const RunResult result = directory.Run(std::nullopt, {"--dry-run", "--channel=12"});
            ASSERT_FALSE(result.timedOut);
            EXPECT_EQ(result.out, kLoggedIn + "Enter Channel ID: 12\nMaking client list... OK\nWould move \"" +
                                      fromServer +
                                      "\" (clid 5)\nListed names: 1 online, 0 of them already in the channel, 0 not "
                                      "found\nDone\n");
            EXPECT_EQ(result.err, "tandrel: warning: " + directory.Path() + "tandrel.ini: unknown key \"" + t.shown +
                                      "\" in [Settings] is ignored\n");
            EXPECT_EQ(result.exitCode, 0);
        }
    }

    // A value of the settings file within an error message.
    ToolDirectory directory;
    directory.WriteFile("tandrel.ini", "[Settings]\nHost=127.0.0.1\nProtocol=\x1B]0;owned\x07\u202E\n");
    const RunResult result = directory.Run(std::nullopt);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.out,
              "Connecting...TSettingsError: Protocol \\x1B]0;owned\\x07\\u202E is none of raw, ssh, http and https\n");
    EXPECT_EQ(result.exitCode, 1);
}

// A settings file or list that is no regular file (a link to a device, a FIFO) or holds more
// than its limit is refused unread, with the file named, where the dialogue reads it: neither
// memory nor time goes into it. A file of exactly the limit is read. Each run's memory is the
// program's largest resident set.
TEST(TandrelProcess, RefusesFilesThatAreNotRegularOrTooLarge) {
    enum class What { kSettings, kList };
    struct FileCase {
        const char* name;
        What what;
        std::function<void(const fs::path&)> make;
        std::string expectedOutput;  // "{dir}" stands for the tool's directory
        int expectedExitCode;        // 1: refused, and then unread
    };
    const auto linkToZero = [](const fs::path& file) { fs::create_symlink("/dev/zero", file); };
    const auto fifo = [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
    const auto sparseGiB = [](const fs::path& file) {
        std::ofstream{file};
        fs::resize_file(file, std::uintmax_t{1} << 30);
    };
    const auto bytes = [](std::string text) {
        return [text](const fs::path& file) {
            std::ofstream(file, std::ios::binary) << text;
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        };
    };
    // "Tom" and then different four-letter names, to exactly `size` bytes.
    const auto listOf = [](std::size_t size) {
        std::string list = "Tom\n";
        for (std::size_t n = 0; list.size() + 5 <= size; ++n) {
            std::string name = "0000\n";
            for (std::size_t i = 0, rest = n; i < 4; ++i, rest /= 26) name[3 - i] = static_cast<char>('a' + rest % 26);
            list += name;
        }
        list.resize(size, '\n');
        return list;
    };
    const auto settingsOf = [](std::size_t size, std::uint16_t port) {
        std::string settings = "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\nPass=pw\n";
        while (settings.size() < size)
            settings += std::string(std::min<std::size_t>(80, size - settings.size()), ';') + "\n";
        settings.resize(size);
        return settings;
    };
    sim::VirtualServer server(sim::DemoPopulation("pw"));
    const std::string settings = "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) + "\nPass=pw\n";
    const std::string notRegular = "\". Not a regular file\n";
    const FileCase cases[] = {
        {"a settings file linked to /dev/zero", What::kSettings, linkToZero,
         "TFileOpenError: Cannot open file \"{dir}tandrel.ini" + notRegular, 1},
        {"a settings FIFO that no one writes", What::kSettings, fifo,
         "TFileOpenError: Cannot open file \"{dir}tandrel.ini" + notRegular, 1},
        {"a sparse settings file of 1 GiB", What::kSettings, sparseGiB,
         "TFileOpenError: Cannot open file \"{dir}tandrel.ini\". File too large (more than 64 KiB)\n", 1},
        {"a settings file one byte over its limit", What::kSettings,
         bytes(settingsOf(tandrel::kSettingsFileLimit + 1, server.Port())),
         "TFileOpenError: Cannot open file \"{dir}tandrel.ini\". File too large (more than 64 KiB)\n", 1},
        {"a settings file of exactly its limit", What::kSettings,
         bytes(settingsOf(tandrel::kSettingsFileLimit, server.Port())), kLoggedIn + kMovedAndDone, 0},
        {"a list linked to /dev/zero", What::kList, linkToZero,
         kLoggedIn + "TFileOpenError: Cannot open file \"{dir}Tandrel.txt" + notRegular, 1},
        {"a list FIFO that no one writes", What::kList, fifo,
         kLoggedIn + "TFileOpenError: Cannot open file \"{dir}Tandrel.txt" + notRegular, 1},
        {"a sparse list of 1 GiB", What::kList, sparseGiB,
         kLoggedIn + "TFileOpenError: Cannot open file \"{dir}Tandrel.txt\". File too large (more than 4 MiB)\n", 1},
        {"a list one byte over its limit", What::kList, bytes(listOf(tandrel::kListFileLimit + 1)),
         kLoggedIn + "TFileOpenError: Cannot open file \"{dir}Tandrel.txt\". File too large (more than 4 MiB)\n", 1},
        {"a list of exactly its limit, of many different names", What::kList, bytes(listOf(tandrel::kListFileLimit)),
         kLoggedIn + kMovedAndDone, 0},
    };
    // A list of one name, for the memory that any run takes.
    ToolDirectory small;
    small.WriteFile("tandrel.ini", settings);
    small.WriteFile("Tandrel.txt", "Nobody\n");
    const RunResult baseline = small.Run(std::nullopt, {}, {}, 10s, "1\n");
    ASSERT_EQ(baseline.exitCode, 0);
    ASSERT_GT(baseline.peakAtPromptKiB, 0) << "no /proc/PID/status to read the memory from";
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ToolDirectory directory;
        if (c.what == What::kSettings) {
            c.make(directory.Path() + "tandrel.ini");
            directory.WriteFile("Tandrel.txt", "Tom\n");
        } else {
            directory.WriteFile("tandrel.ini", settings);
            c.make(directory.Path() + "Tandrel.txt");
        }

        // A tool that waited for a FIFO's writer would be stopped after 10 s.
        const RunResult result = directory.Run(std::nullopt, {}, {}, 10s, "12\n");

        std::string expected = c.expectedOutput;
        ReplaceAll(expected, "{dir}", directory.Path());
        ASSERT_FALSE(result.timedOut) << result.out;
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.exitCode, c.expectedExitCode);
        EXPECT_EQ(result.err, "");
        if (c.expectedExitCode != 0) {
            // Refused unread: nowhere near its size (a spawned program counts from this test's size).
            EXPECT_LE(result.peakKiB, result.spawnerPeakKiB + (64 << 10)) << "largest resident set in KiB";
        } else {
            // Read: a small multiple of the limit (measured: 36 MiB more than for one name, 69 MiB
            // under AddressSanitizer).
            ASSERT_GT(result.peakAtPromptKiB, 0);
            EXPECT_LE(result.peakAtPromptKiB - baseline.peakAtPromptKiB,
                      24 * static_cast<long>(tandrel::kListFileLimit >> 10))
                << "largest resident set in KiB: " << result.peakAtPromptKiB << ", for one name "
                << baseline.peakAtPromptKiB;
        }
    }
    // Tom moved with the first file that was read; with the second he was there already.
    server.WaitForMoves(2, 500ms);
    EXPECT_EQ(Formatted(server.Moves()), std::vector<std::string>{"moved clid=10 \"Tom\" from cid=1 to cid=12"});
}

// The settings file holds the query password: one that other users may read is named in a
// warning (POSIX permissions), and the dialogue goes on as ever.
TEST(TandrelProcess, WarnsWhenOtherUsersCanReadThePassword) {
    struct ModeCase {
        fs::perms mode;
        bool withPassword;
        bool warns;
    };
    using P = fs::perms;
    const ModeCase cases[] = {
        {P::owner_read | P::owner_write, true, false},
        {P::owner_read | P::owner_write | P::group_read | P::others_read, true, true},
        {P::owner_read | P::owner_write | P::group_read, true, true},
        {P::owner_read | P::others_read, true, true},
        {P::owner_read | P::owner_write | P::group_read | P::others_read, false, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(static_cast<int>(c.mode)) + (c.withPassword ? " with" : " without") +
                     " a password");
        sim::VirtualServer server(sim::DemoPopulation(c.withPassword ? "pw" : ""));
        ToolDirectory directory;
        directory.WriteFile("tandrel.ini", "[Settings]\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) +
                                               (c.withPassword ? "\nPass=pw\n" : "\n"));
        directory.WriteFile("Tandrel.txt", "Tom\n");
        fs::permissions(directory.Path() + "tandrel.ini", c.mode);

        const RunResult result = directory.Run("12\n");

        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.out, kLoggedIn + kMovedAndDone);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, c.warns ? "tandrel: warning: " + directory.Path() +
                                            "tandrel.ini holds the password and can be read by other users; make "
                                            "it readable by its owner only (chmod 600)\n"
                                      : "");
    }
}

}  // namespace
