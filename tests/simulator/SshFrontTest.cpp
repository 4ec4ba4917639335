#include <fcntl.h>
#include <gtest/gtest.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "QueryText.h"
#include "ScriptedServer.h"
#include "SshFront.h"
#include "TestClient.h"
#include "Ts3simProcess.h"
#include "VirtualServer.h"

using namespace std::chrono_literals;
using namespace quorin::sim;

namespace {

using Clock = std::chrono::steady_clock;

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= directories.size();) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string candidate = directories.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

#define SKIP_WITHOUT_OPENSSH()                                                               \
    do {                                                                                     \
        if (!FindProgram("ssh") || !FindProgram("sshpass"))                                  \
            GTEST_SKIP() << "the OpenSSH client (ssh) and sshpass are needed for this test"; \
    } while (0)

struct ProcessResult {
    int exitCode = -1;  // -1: killed at the time limit or by a signal
    std::string out;
    std::string err;
};

// Runs a program with `input` on its standard input; killed (SIGKILL) when it outlives `limit`.
ProcessResult RunProgram(std::vector<std::string> arguments, const std::string& input,
                         std::chrono::milliseconds limit = 15s) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (failed != 0) throw std::runtime_error("posix_spawn " + arguments[0]);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);

    ProcessResult result;
    std::size_t written = 0;
    int inFd = in[1];
    if (input.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    auto deadline = Clock::now() + limit;
    int open = 2;
    while (open > 0 && Clock::now() < deadline) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (::poll(fds, 3, static_cast<int>(std::max<long long>(left, 1))) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[65536];
            ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                (i == 0 ? result.out : result.err).append(chunk, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                (i == 0 ? out[0] : err[0]) = -1;
                --open;
            }
        }
        if (inFd >= 0 && fds[2].revents != 0) {
            ssize_t sent = ::write(inFd, input.data() + written, input.size() - written);
            if (sent > 0) written += static_cast<std::size_t>(sent);
            if (sent < 0 || written == input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    for (int fd : {inFd, out[0], err[0]}) {
        if (fd >= 0) ::close(fd);
    }
    // Its output ended: it exits a moment later (the pipes close before the process is reaped).
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended != pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return result;
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// `sshpass -p PASSWORD ssh ... -p PORT serveradmin@127.0.0.1`, never reading any OpenSSH
// configuration or known host file of this machine.
std::vector<std::string> OpenSsh(std::uint16_t port, const std::string& password,
                                 std::vector<std::string> extra = {"-T", "-o", "StrictHostKeyChecking=no"}) {
    std::vector<std::string> command = {"sshpass", "-p", password, "ssh"};
    command.insert(command.end(), extra.begin(), extra.end());
    for (const char* option : {"UserKnownHostsFile=/dev/null", "PreferredAuthentications=password",
                               "PubkeyAuthentication=no", "ConnectTimeout=5"}) {
        command.insert(command.end(), {"-o", option});
    }
    command.insert(command.end(), {"-F", "/dev/null", "-p", std::to_string(port), "serveradmin@127.0.0.1"});
    return command;
}

// One RSA key for every front of this program: generating one per test would only cost time.
// The file goes when the program ends.
std::string SharedHostKey() {
    struct TKeyFile {
        std::string path;
        ~TKeyFile() { std::filesystem::remove(path); }
    };
    static const TKeyFile file = [] {
        ssh_key key = nullptr;
        if (ssh_pki_generate(SSH_KEYTYPE_RSA, 2048, &key) != SSH_OK) throw std::runtime_error("ssh_pki_generate");
        TKeyFile made{
            (std::filesystem::temp_directory_path() / ("qsim-test-key-" + std::to_string(::getpid()))).string()};
        int rc = ssh_pki_export_privkey_file(key, nullptr, nullptr, nullptr, made.path.c_str());
        ssh_key_free(key);
        if (rc != SSH_OK) throw std::runtime_error("ssh_pki_export_privkey_file");
        return made;
    }();
    return file.path;
}

SshFrontOptions FrontOptions(std::string password = "pw") {
    SshFrontOptions options;
    options.hostKeyFile = SharedHostKey();
    options.authenticate = [password](const std::string& user, const std::string& given) {
        return user == "serveradmin" && given == password;
    };
    return options;
}

// A libssh session for serveradmin@127.0.0.1:port, not yet connected: 5 s time-out, no OpenSSH
// configuration of this machine read.
ssh_session NewSession(std::uint16_t port) {
    ssh_session session = ssh_new();
    long timeout = 5;
    int noConfig = 0;
    unsigned int sshPort = port;
    ssh_options_set(session, SSH_OPTIONS_HOST, "127.0.0.1");
    ssh_options_set(session, SSH_OPTIONS_PORT, &sshPort);
    ssh_options_set(session, SSH_OPTIONS_USER, "serveradmin");
    ssh_options_set(session, SSH_OPTIONS_TIMEOUT, &timeout);
    ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
    return session;
}

// A libssh client session with one shell channel; every read has a time limit.
class SshClient {
public:
    SshClient(std::uint16_t port, const std::string& password, bool pty = false) {
        session_ = NewSession(port);
        if (ssh_connect(session_) != SSH_OK) throw std::runtime_error(ssh_get_error(session_));
        authenticated_ = ssh_userauth_password(session_, nullptr, password.c_str()) == SSH_AUTH_SUCCESS;
        if (!authenticated_) return;
        channel_ = OpenChannel();
        if (channel_ == nullptr) throw std::runtime_error("no session channel");
        if (pty && ssh_channel_request_pty(channel_) != SSH_OK) throw std::runtime_error("pty refused");
        if (ssh_channel_request_shell(channel_) != SSH_OK) throw std::runtime_error("shell refused");
    }
    ~SshClient() {
        if (channel_ != nullptr) ssh_channel_free(channel_);
        ssh_disconnect(session_);
        ssh_free(session_);
    }
    SshClient(const SshClient&) = delete;
    SshClient& operator=(const SshClient&) = delete;

    bool Authenticated() const { return authenticated_; }

    // A further session channel on the same connection (nullptr when refused).
    ssh_channel OpenChannel() {
        ssh_channel channel = ssh_channel_new(session_);
        if (ssh_channel_open_session(channel) == SSH_OK) return channel;
        ssh_channel_free(channel);
        return nullptr;
    }

    void Send(const std::string& bytes) {
        ASSERT_EQ(ssh_channel_write(channel_, bytes.data(), static_cast<uint32_t>(bytes.size())),
                  static_cast<int>(bytes.size()));
    }

    // Writes without waiting for the server's window: what the server took within the limit.
    std::size_t WriteFor(std::string_view bytes, std::chrono::milliseconds limit) {
        ssh_set_blocking(session_, 0);
        std::size_t written = 0;
        const auto deadline = Clock::now() + limit;
        while (written < bytes.size() && Clock::now() < deadline) {
            const auto size = static_cast<uint32_t>(std::min<std::size_t>(bytes.size() - written, 1 << 16));
            const int sent = ssh_channel_write(channel_, bytes.data() + written, size);
            if (sent < 0) break;
            written += static_cast<std::size_t>(sent);
            if (sent == 0) std::this_thread::sleep_for(1ms);  // no window: the server holds back
        }
        ssh_set_blocking(session_, 1);
        return written;
    }

    // Reads until the received text ends with suffix, the channel ends or the limit passes.
    std::string ReadUntil(std::string_view suffix, std::chrono::milliseconds limit = 5s) {
        auto deadline = Clock::now() + limit;
        while (!(received_.size() >= suffix.size() &&
                 received_.compare(received_.size() - suffix.size(), suffix.size(), suffix) == 0) &&
               ReadOnce(deadline)) {
        }
        return std::exchange(received_, {});
    }

    // True once the server has sent EOF (the backend ended) within the limit.
    bool WaitForEof(std::chrono::milliseconds limit = 5s) {
        auto deadline = Clock::now() + limit;
        while (ReadOnce(deadline)) {
        }
        return ssh_channel_is_eof(channel_) != 0;
    }

    void CloseChannel() {
        ssh_channel_send_eof(channel_);
        ssh_channel_close(channel_);
    }

private:
    bool ReadOnce(Clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || ssh_channel_is_eof(channel_)) return false;
        char chunk[65536];
        int got = ssh_channel_read_timeout(channel_, chunk, sizeof chunk, 0, static_cast<int>(left));
        if (got < 0) return false;
        received_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    ssh_session session_ = nullptr;
    ssh_channel channel_ = nullptr;
    bool authenticated_ = false;
    std::string received_;
};

std::string After(const std::string& text, std::string_view prefix) {
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : std::string();
}

// The OpenSSH client, which the simulator's authors did not write, logs in to ts3sim over SSH
// with the query login and gets the greeting of the dialect, an answer to `version` and a
// session that is logged in without a `login` command. Its log shows the host key ts3sim
// announced; a TS6 ts3sim announces no raw port.
TEST(SshFront, OpenSshClientTalksToTs3simInBothDialects) {
    SKIP_WITHOUT_OPENSSH();
    struct Case {
        std::vector<std::string> arguments;
        std::string_view greeting;
        bool rawPort;
        std::string version;
    };
    const Case cases[] = {
        {{"--ssh-port", "0", "--password", "pw"}, kGreeting, true, "version=3.13.7 build=1655727713 platform=Linux"},
        {{"--ssh-port", "0", "--password", "pw", "--dialect", "ts6"},
         kTs6Greeting,
         false,
         "version=6.0.0-beta13.1 build=1721897200 platform=Linux"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.back());
        Ts3sim process(test.arguments);
        std::string line = process.ReadLine();
        if (test.rawPort) {
            ASSERT_FALSE(After(line, "ts3sim listening on 127.0.0.1:").empty()) << line;
            line = process.ReadLine();
        }
        std::string port = After(line, "ts3sim ssh listening on 127.0.0.1:");
        ASSERT_FALSE(port.empty()) << line;
        std::string fingerprint = After(process.ReadLine(), "ts3sim ssh host key ");
        ASSERT_EQ(fingerprint.rfind("SHA256:", 0), 0u) << fingerprint;

        ProcessResult ssh = RunProgram(
            OpenSsh(static_cast<std::uint16_t>(std::stoi(port)), "pw", {"-T", "-v", "-o", "StrictHostKeyChecking=no"}),
            "version\n\rwhoami\n\rquit\n\r");
        ASSERT_EQ(ssh.out.rfind(test.greeting, 0), 0u) << ssh.out << ssh.err;
        std::string replies = ssh.out.substr(test.greeting.size());
        EXPECT_EQ(replies.rfind(test.version + "\n\rerror id=0 msg=ok\n\r", 0), 0u) << replies;
        EXPECT_NE(replies.find(" client_login_name=serveradmin "), std::string::npos) << replies;
        EXPECT_TRUE(replies.ends_with("error id=0 msg=ok\n\r")) << "quit ends the session: " << replies;
        EXPECT_NE(ssh.err.find("Server host key: ssh-rsa " + fingerprint), std::string::npos) << ssh.err;
        EXPECT_NE(ssh.err.find("kex: host key algorithm: rsa-sha2-"), std::string::npos) << ssh.err;
    }
}

// Passwords are checked like a real server checks them and each one is counted; a client that
// does not trust the host key never sends its password; no refused login reaches the backend.
TEST(SshFront, RefusesWrongPasswordsAndGetsNoneBeforeTheHostKeyIsChecked) {
    SKIP_WITHOUT_OPENSSH();
    struct Case {
        const char* name;
        std::string password;
        std::vector<std::string> extra;
        int passwords;  // attempts the front must have counted
    };
    const Case cases[] = {
        {"wrong password", "not-the-password", {"-T", "-o", "StrictHostKeyChecking=no"}, 1},
        {"unknown host key", "pw", {"-T", "-o", "StrictHostKeyChecking=yes"}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        VirtualServer server(DemoPopulation("pw"));
        SshFront front(FrontOptions(), AdoptingBackend(server), true);
        ProcessResult ssh = RunProgram(OpenSsh(front.Port(), test.password, test.extra), "version\n\r");
        EXPECT_NE(ssh.exitCode, 0);
        EXPECT_EQ(ssh.out, "");
        EXPECT_GE(front.PasswordAttempts(), test.passwords);
        if (test.passwords == 0) {
            EXPECT_EQ(front.PasswordAttempts(), 0);
        }
        EXPECT_EQ(server.OpenConnections(), 0u);
    }
    VirtualServer server(DemoPopulation("pw"));
    SshFront front(FrontOptions(), AdoptingBackend(server), true);
    SshClient wrong(front.Port(), "nope");
    EXPECT_FALSE(wrong.Authenticated());
    EXPECT_EQ(front.PasswordAttempts(), 1);
}

// Wrong SSH passwords ban the address as wrong logins do at the raw port, and for as long
// (--flood-ban): after the third, a new SSH connection from it is closed before the SSH banner,
// and the raw port greets it with 3329.
TEST(SshFront, WrongPasswordsBanTheAddressAtBothPortsOfTs3sim) {
    Ts3sim process({"--ssh-port", "0", "--ssh-host-key", SharedHostKey(), "--flood-ban", "7"});
    const std::string raw = After(process.ReadLine(), "ts3sim listening on 127.0.0.1:");
    const std::string ssh = After(process.ReadLine(), "ts3sim ssh listening on 127.0.0.1:");
    ASSERT_FALSE(raw.empty());
    ASSERT_FALSE(ssh.empty());
    const auto sshPort = static_cast<std::uint16_t>(std::stoi(ssh));
    for (int i = 0; i < 3; ++i) {
        SshClient guesser(sshPort, "guess" + std::to_string(i));
        EXPECT_FALSE(guesser.Authenticated()) << i;
    }
    TestClient refused(static_cast<std::uint16_t>(std::stoi(raw)));
    std::string received;
    EXPECT_EQ(refused.ReadToEnd(received), TestClient::End::kClosed);
    EXPECT_EQ(received, std::string(kGreeting) +
                            "error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned "
                            "extra_msg=you\\smay\\sretry\\sin\\s7\\sseconds\n\r");
    TestClient closed(sshPort);
    std::string banner;
    EXPECT_EQ(closed.ReadToEnd(banner, 2s), TestClient::End::kClosed);
    EXPECT_EQ(banner, "");
}

// A client that writes to a backend that reads nothing is held back, as a raw connection is by
// its socket: the front keeps at most about 1 MiB for the backend and leaves the rest to the SSH
// window, rather than taking everything the client sends. Once the backend reads, every byte
// arrives, in order.
TEST(SshFront, HoldsBackAClientWhoseBackendDoesNotRead) {
    UniqueFd backend;
    SshFront front(
        FrontOptions(),
        [&backend](const PeerAddress&) {
            int ends[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return UniqueFd();
            backend.Reset(ends[0]);
            return UniqueFd(ends[1]);
        },
        false);
    SshClient client(front.Port(), "pw");
    ASSERT_TRUE(client.Authenticated());
    std::string bytes(64 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    const std::size_t written = client.WriteFor(bytes, 1s);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, std::size_t{16} << 20) << "the front took " << written << " bytes for a backend that reads none";

    ASSERT_TRUE(backend);
    std::string received;
    const auto deadline = Clock::now() + 10s;
    while (received.size() < written && Clock::now() < deadline) {
        pollfd wait{backend.Get(), POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0 && ReadSome(backend.Get(), received) == ReadResult::kClosed) break;
    }
    ASSERT_EQ(received.size(), written);
    EXPECT_TRUE(received == bytes.substr(0, written)) << "the bytes came changed or out of order";
}

// Each SSH connection has a thread: no more than 32 are served at once. The next is closed
// right after accept, before a byte of SSH; once one ends, a new one is served again.
TEST(SshFront, ServesAtMost32ConnectionsAtOnce) {
    VirtualServer server(DemoPopulation("pw"));
    SshFront front(FrontOptions(), AdoptingBackend(server), true);
    std::vector<std::unique_ptr<TestClient>> served;
    for (int i = 0; i < 32; ++i) {
        served.push_back(std::make_unique<TestClient>(front.Port()));
        ASSERT_EQ(served.back()->ReadUntil("\r\n", 2s).rfind("SSH-2.0-", 0), 0u) << i;
    }
    TestClient over(front.Port());
    std::string received;
    EXPECT_EQ(over.ReadToEnd(received, 2s), TestClient::End::kClosed);
    EXPECT_EQ(received, "");
    EXPECT_EQ(front.SessionsAccepted(), 32);
    served.pop_back();
    const auto deadline = Clock::now() + 5s;
    while (front.SessionsEnded() < 1 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(front.SessionsEnded(), 1);
    TestClient next(front.Port());
    EXPECT_EQ(next.ReadUntil("\r\n", 2s).rfind("SSH-2.0-", 0), 0u);
    EXPECT_EQ(front.SessionsAccepted(), 33);
}

// OpenSSH with -tt asks for a PTY: the front then plays the real server's line editor, with
// echo, a prompt after the greeting and after each reply, and input lines cut at 4096
// characters. Without -tt (the other tests) no PTY is requested and lines pass whole.
TEST(SshFront, PtyRequestGetsTheLineEditor) {
    SKIP_WITHOUT_OPENSSH();
    ScriptedServer server;
    server.Expect(Reply("error id=0 msg=ok\n\r"));
    server.Expect(Script().Send(Line("error id=256 msg=command\\snot\\sfound")).Close());
    SshFront front(FrontOptions(), server.Port(), false);
    std::string longLine(5000, 'x');
    ProcessResult ssh = RunProgram(OpenSsh(front.Port(), "pw", {"-tt", "-o", "StrictHostKeyChecking=no"}),
                                   "whoami\r" + longLine + "\r");
    EXPECT_EQ(front.PtyRequests(), 1);
    ASSERT_TRUE(server.WaitForLines(2, 5s));
    EXPECT_EQ(server.Lines()[0], "whoami");
    EXPECT_EQ(server.Lines()[1], std::string(SshFront::kMaxPtyLine, 'x'));
    // The greeting and the echo of the input may come in either order.
    for (const std::string& expected :
         {std::string(kGreeting) + std::string(SshFront::kPrompt), std::string("whoami\r\n"),
          std::string(SshFront::kMaxPtyLine, 'x') + "\r\n", "error id=0 msg=ok\n\r" + std::string(SshFront::kPrompt)}) {
        EXPECT_NE(ssh.out.find(expected), std::string::npos) << expected.substr(0, 40) << " in " << ssh.out;
    }
    EXPECT_EQ(ssh.out.find(std::string(SshFront::kMaxPtyLine + 1, 'x')), std::string::npos);
}

// Without a PTY the bytes pass unchanged both ways, a 100 kB line included; a client that
// closes its channel makes the front close the backend connection; a backend that closes
// ends the channel with EOF.
TEST(SshFront, PassesLongLinesUnchangedAndEndsWithEitherSide) {
    ScriptedServer server;
    std::string longLine(100000, 'a');
    for (std::size_t i = 0; i < longLine.size(); i += 97) longLine[i] = static_cast<char>('0' + i % 10);
    std::string longReply = "clid=1 client_nickname=" + longLine + "\n\rerror id=0 msg=ok\n\r";
    server.Expect(Reply(longReply));
    server.Expect(Script().Send(Line("error id=0 msg=ok")).Close());
    SshFront front(FrontOptions(), server.Port(), false);
    {
        SshClient client(front.Port(), "pw");
        ASSERT_TRUE(client.Authenticated());
        EXPECT_EQ(client.ReadUntil("specific command.\n\r"), kGreeting);
        client.Send("clientlist " + longLine + "\n\r");
        EXPECT_EQ(client.ReadUntil("error id=0 msg=ok\n\r"), longReply);
        ASSERT_TRUE(server.WaitForLines(1, 5s));
        EXPECT_EQ(server.Lines()[0], "clientlist " + longLine);
        client.CloseChannel();
        EXPECT_TRUE(server.WaitForDisconnect(5s));
    }
    SshClient client(front.Port(), "pw");
    client.ReadUntil("specific command.\n\r");
    client.Send("quit\n\r");
    EXPECT_EQ(client.ReadUntil("error id=0 msg=ok\n\r"), "error id=0 msg=ok\n\r");
    EXPECT_TRUE(client.WaitForEof());
    EXPECT_EQ(front.PtyRequests(), 0);
}

// One session channel per connection, as on a real server: a second one is refused and
// counted, and the first goes on working. Behind a VirtualServer the session is logged in as
// the SSH user; the client never sees that login.
TEST(SshFront, RefusesASecondChannelAndLogsInAtTheBackend) {
    VirtualServer server(DemoPopulation("pw"));
    SshFront front(FrontOptions(), AdoptingBackend(server), true);
    SshClient client(front.Port(), "pw");
    ASSERT_TRUE(client.Authenticated());
    EXPECT_EQ(client.ReadUntil("specific command.\n\r"), kGreeting);
    EXPECT_EQ(client.OpenChannel(), nullptr);
    EXPECT_EQ(front.RefusedChannels(), 1);
    client.Send("whoami\n\r");
    std::string whoami = client.ReadUntil("error id=0 msg=ok\n\r");
    EXPECT_EQ(whoami.rfind("virtualserver_status=unknown", 0), 0u) << "no login reply before: " << whoami;
    EXPECT_NE(whoami.find(" client_login_name=serveradmin "), std::string::npos) << whoami;
    // In-band logout and login work as over the raw query.
    client.Send("logout\n\r");
    EXPECT_EQ(client.ReadUntil("\n\r"), "error id=0 msg=ok\n\r");
    client.Send("whoami\n\r");
    EXPECT_NE(client.ReadUntil("error id=0 msg=ok\n\r").find(" client_login_name "), std::string::npos);
    client.Send("login serveradmin pw\n\r");
    EXPECT_EQ(client.ReadUntil("\n\r"), "error id=0 msg=ok\n\r");
}

// A banned address reads over SSH as over the raw port: the greeting, 3329 with the time the ban
// has left, and the end of the session (the front's hidden login does not swallow the 3329).
TEST(SshFront, BannedAddressGetsTheBanLineAsOverTheRawPort) {
    VirtualServer server(DemoPopulation("pw"));
    server.Ban("127.0.0.1", 60s);
    // The seconds left count down while the SSH session is set up (slowly on a loaded machine):
    // both lines are compared with the number taken out, and the number checked on its own.
    const std::string banned = std::string(kGreeting) +
                               "error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned "
                               "extra_msg=you\\smay\\sretry\\sin\\s";
    const auto expectBanLine = [&](const std::string& text) {
        ASSERT_EQ(text.rfind(banned, 0), 0u) << text;
        const std::string rest = text.substr(banned.size());
        const std::size_t digits = rest.find_first_not_of("0123456789");
        ASSERT_NE(digits, 0u) << text;
        EXPECT_EQ(rest.substr(digits), "\\sseconds\n\r") << text;
        const int seconds = std::stoi(rest.substr(0, digits));
        EXPECT_GE(seconds, 1);
        EXPECT_LE(seconds, 60);
    };
    TestClient raw(server.Port());
    std::string received;
    EXPECT_EQ(raw.ReadToEnd(received), TestClient::End::kClosed);
    expectBanLine(received);
    SshFront front(FrontOptions(), AdoptingBackend(server), true);
    SshClient client(front.Port(), "pw");
    ASSERT_TRUE(client.Authenticated());
    expectBanLine(client.ReadUntil("seconds\n\r"));
    EXPECT_TRUE(client.WaitForEof());
}

// The front's hidden login costs nothing of the flood budget: over SSH, as over the raw port,
// the eleventh command (the raw login counted) is the first refused with 524.
TEST(SshFront, HiddenLoginIsFreeOfTheFloodBudget) {
    VirtualServerOptions options;
    options.flood = {10, 60s, 0ms};
    VirtualServer server(DemoPopulation("pw"), options);
    std::string versions;
    for (int i = 0; i < 10; ++i) versions += "version\n\r";
    const std::string refused = "error id=524 msg=client\\sis\\sflooding extra_msg=please\\swait\\s";
    auto okCount = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = text.find(kOk); at != std::string::npos; at = text.find(kOk, at + 1)) ++count;
        return count;
    };

    TestClient raw(server.Port());
    raw.ReadGreeting();
    raw.Send("login serveradmin pw\n\r" + versions);
    std::string rawReplies = raw.ReadUntil("seconds\n\r");
    EXPECT_EQ(okCount(rawReplies), 10u) << rawReplies;
    EXPECT_NE(rawReplies.find(refused), std::string::npos) << rawReplies;

    SshFront front(FrontOptions(), AdoptingBackend(server), true);
    SshClient client(front.Port(), "pw");
    ASSERT_TRUE(client.Authenticated());
    client.ReadUntil("specific command.\n\r");
    client.Send(versions + "version\n\r");
    std::string sshReplies = client.ReadUntil("seconds\n\r");
    EXPECT_EQ(okCount(sshReplies), 10u) << sshReplies;
    EXPECT_NE(sshReplies.find(refused), std::string::npos) << sshReplies;
}

// The PTY line editor works in characters: a backspace takes a whole two-byte `ü` (one
// "\b \b" echoed), and the 4096-character cap keeps 4096 of them (8192 bytes).
TEST(SshFront, PtyLineEditorCountsCharacters) {
    ScriptedServer server;
    server.Expect(Reply("error id=0 msg=ok\n\r"));
    server.Expect(Reply("error id=0 msg=ok\n\r"));
    SshFront front(FrontOptions(), server.Port(), false);
    SshClient client(front.Port(), "pw", true);
    ASSERT_TRUE(client.Authenticated());
    std::string umlauts;
    for (std::size_t i = 0; i <= SshFront::kMaxPtyLine; ++i) umlauts += "\xC3\xBC";
    client.Send(
        "who\xC3\xBC\x7f"
        "ami\r");
    client.Send(umlauts + "\r");
    ASSERT_TRUE(server.WaitForLines(2, 5s));
    EXPECT_EQ(server.Lines()[0], "whoami");
    const std::string capped = server.Lines()[1];
    EXPECT_EQ(capped.size(), 2 * SshFront::kMaxPtyLine);
    EXPECT_TRUE(capped == umlauts.substr(0, 2 * SshFront::kMaxPtyLine)) << "the cap split or changed a character";
    std::string echo = client.ReadUntil(std::string(umlauts.substr(0, 2 * SshFront::kMaxPtyLine)) + "\r\n");
    EXPECT_NE(echo.find("who\xC3\xBC\b \bami\r\n"), std::string::npos) << echo;
}

// The destructor ends promptly with a connection stuck before the key exchange and a session
// with a running shell; the client sees its session end.
TEST(SshFront, StopsPromptlyWithSessionsOpen) {
    VirtualServer server(DemoPopulation("pw"));
    std::optional<SshFront> front(std::in_place, FrontOptions(), AdoptingBackend(server), true);
    TestClient silent(front->Port());
    SshClient client(front->Port(), "pw");
    EXPECT_EQ(client.ReadUntil("specific command.\n\r"), kGreeting);
    ASSERT_TRUE(server.WaitForOpenConnections(1, 2s));
    auto start = Clock::now();
    front.reset();
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_TRUE(client.WaitForEof(2s));
    EXPECT_TRUE(server.WaitForOpenConnections(0, 2s));
    std::string rest;
    EXPECT_NE(silent.ReadToEnd(rest, 2s), TestClient::End::kOpen);
}

// libssh reports the disconnect a client receives (reason code and text) in its log only: the
// error it leaves is that of the closed socket. The front's threads log into the same place.
std::mutex rateLogMutex;
std::string rateLogDisconnects;

void RateLogLine(int, const char*, const char* line, void*) {
    std::string_view text(line);
    if (text.find("Received SSH_MSG_DISCONNECT") == std::string_view::npos) return;
    std::lock_guard lock(rateLogMutex);
    rateLogDisconnects.append(text).append("\n");
}

// What a libssh client meets at the front: "served" once its password is accepted, else the
// disconnects it received from the front, else the error libssh reports. Every step has
// libssh's 5 s time limit.
std::string RateLimitProbe(std::uint16_t port) {
    {
        std::lock_guard lock(rateLogMutex);
        rateLogDisconnects.clear();
    }
    ssh_set_log_callback(RateLogLine);
    ssh_set_log_level(SSH_LOG_PACKET);
    ssh_session session = NewSession(port);
    std::string outcome;
    if (ssh_connect(session) != SSH_OK) {
        outcome = ssh_get_error(session);
    } else if (ssh_userauth_password(session, nullptr, "pw") == SSH_AUTH_SUCCESS) {
        outcome = "served";
    } else {
        outcome = ssh_get_error(session);
    }
    ssh_set_log_level(SSH_LOG_NOLOG);
    ssh_disconnect(session);
    ssh_free(session);
    std::lock_guard lock(rateLogMutex);
    // The front logs the client's own disconnect too ("Bye Bye"): only the other counts.
    std::istringstream lines(rateLogDisconnects);
    for (std::string line; outcome != "served" && std::getline(lines, line);) {
        if (line.find("Bye Bye") == std::string::npos) return line.substr(line.find("Received"));
    }
    return outcome;
}

// TS6's connection rate limit: the connection over the rate completes the key exchange and is
// disconnected with reason 11 and "please wait 1 seconds"; the next one from the address is
// closed before a byte of SSH, until the refusal time has passed since the one over the rate
// was accepted. Off, the same connections are all served.
TEST(SshFront, ConnectionRateDisconnectsWithReason11ThenRefusesForTheRefusalTime) {
    constexpr auto refusal = 2s;
    const std::string overRate = "Received SSH_MSG_DISCONNECT 11:please wait 1 seconds";
    struct Case {
        const char* name;
        int connections;  // rateConnections
        std::vector<std::string> outcomes;
    };
    const Case cases[] = {
        {"off", 0, {"served", "served", "served", "served"}},
        {"2 in 10 s", 2, {"served", "served", overRate, "refused"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SshFrontOptions options = FrontOptions();
        options.rateConnections = test.connections;
        options.rateWindow = 10s;
        options.rateRefusalTime = refusal;
        VirtualServer server(DemoPopulation("pw"));
        SshFront front(options, AdoptingBackend(server), true);
        int refused = 0;
        int disconnected = 0;
        Clock::time_point overRateAccepted;  // no earlier than the accept of the last probe
        for (std::size_t i = 0; i < test.outcomes.size(); ++i) {
            const std::string& expected = test.outcomes[i];
            if (expected == "refused") {
                TestClient client(front.Port());
                std::string banner;
                EXPECT_EQ(client.ReadToEnd(banner, 2s), TestClient::End::kClosed) << i;
                EXPECT_EQ(banner, "") << i;
                ++refused;
                continue;
            }
            EXPECT_EQ(RateLimitProbe(front.Port()), expected) << i;
            overRateAccepted = Clock::now();
            if (expected == overRate) ++disconnected;
        }
        EXPECT_EQ(front.SessionsRefused(), refused);
        EXPECT_EQ(front.RateDisconnects(), disconnected);
        if (disconnected == 0) continue;
        // The refusal began when the front accepted that connection, before overRateAccepted:
        // once the refusal time has passed from there, the address is served again, counted anew.
        std::this_thread::sleep_until(overRateAccepted + refusal + 50ms);
        EXPECT_EQ(RateLimitProbe(front.Port()), "served");
        EXPECT_EQ(front.SessionsRefused(), refused);
    }
}

// OpenSSH, which nobody here wrote, against ts3sim's flags: within the rate it is served; over
// it, it shows the disconnect with reason 11 and its text; then its handshake is refused.
TEST(SshFront, OpenSshSeesTheConnectionRateRefusalOfTs3sim) {
    SKIP_WITHOUT_OPENSSH();
    Ts3sim process({"--dialect", "ts6", "--password", "pw", "--ssh-host-key", SharedHostKey(), "--ssh-connection-rate",
                    "1/60", "--ssh-rate-refusal", "600"});
    const std::string port = After(process.ReadLine(), "ts3sim ssh listening on 127.0.0.1:");
    ASSERT_FALSE(port.empty());
    struct Step {
        const char* name;
        std::string_view out;  // what stdout starts with
        std::string error;     // what stderr holds
    };
    const Step steps[] = {
        {"served", kTs6Greeting, ""},
        {"over the rate", "", ":11: please wait 1 seconds"},
        // Closed before the server sent its identification (closed or reset, as the client's
        // identification had arrived or not).
        {"refused", "", "kex_exchange_identification: "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ProcessResult ssh = RunProgram(OpenSsh(static_cast<std::uint16_t>(std::stoi(port)), "pw"), "quit\n\r");
        EXPECT_EQ(ssh.out.rfind(step.out, 0), 0u) << ssh.out;
        if (step.out.empty()) {
            EXPECT_EQ(ssh.out, "");
            EXPECT_EQ(ssh.exitCode, 255) << ssh.err;
        }
        EXPECT_NE(ssh.err.find(step.error), std::string::npos) << ssh.err;
    }
}

// Generated keys are RSA, written to a file the front deletes; the fingerprint is OpenSSH's.
TEST(SshFront, GeneratesAnRsaHostKeyAndDeletesItsFile) {
    std::string file;
    {
        SshFrontOptions options;
        SshFront front(options, 1, false);
        file = front.HostKeyFile();
        EXPECT_EQ(front.KeyType(), "ssh-rsa");
        ASSERT_TRUE(std::filesystem::exists(file));
        if (auto keygen = FindProgram("ssh-keygen")) {
            ProcessResult listed = RunProgram({*keygen, "-l", "-E", "sha256", "-f", file}, "");
            EXPECT_NE(listed.out.find(" " + front.Fingerprint() + " "), std::string::npos)
                << listed.out << " vs " << front.Fingerprint();
        }
        SshFront loaded(FrontOptions(), 1, false);
        EXPECT_EQ(loaded.HostKeyFile(), SharedHostKey());
        EXPECT_NE(loaded.Fingerprint(), front.Fingerprint());
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(SharedHostKey()));
}

// A query session over SSH sets up a transfer like one over the raw port: the reply names the
// transfer port, and the bytes move over a plain TCP connection to it, there and back.
TEST(SshFront, FileTransferOfAnSshQueryUsesThePlainTransferPort) {
    VirtualServer server(DemoPopulation("pw"));
    SshFront front(FrontOptions(), AdoptingBackend(server), true);
    SshClient client(front.Port(), "pw");
    ASSERT_TRUE(client.Authenticated());
    EXPECT_EQ(client.ReadUntil("specific command.\n\r"), kGreeting);
    client.Send("use 1\n\r");
    ASSERT_EQ(client.ReadUntil("\n\r"), "error id=0 msg=ok\n\r");
    auto ticketOf = [](const std::string& reply, const std::string& key) {
        std::size_t at = reply.find(" " + key + "=");
        if (at == std::string::npos) return std::string();
        at += key.size() + 2;
        return UnescapeValue(reply.substr(at, reply.find_first_of(" \n", at) - at));
    };
    const std::string bytes = "bytes over a plain port, the query over SSH";
    client.Send("ftinitupload clientftfid=1 name=\\/ssh.txt cid=1 cpw= size=" + std::to_string(bytes.size()) +
                " overwrite=0 resume=0\n\r");
    std::string reply = client.ReadUntil("error id=0 msg=ok\n\r");
    ASSERT_EQ(ticketOf(reply, "port"), std::to_string(server.FileTransferPort())) << reply;
    {
        TestClient data(server.FileTransferPort());
        data.Send(ticketOf(reply, "ftkey") + bytes);
        std::string echoed;
        EXPECT_EQ(data.ReadToEnd(echoed), TestClient::End::kClosed);
        EXPECT_EQ(echoed, "");
    }
    client.Send("ftinitdownload clientftfid=2 name=\\/ssh.txt cid=1 cpw= seekpos=0\n\r");
    reply = client.ReadUntil("error id=0 msg=ok\n\r");
    ASSERT_EQ(ticketOf(reply, "size"), std::to_string(bytes.size())) << reply;
    TestClient data(server.FileTransferPort());
    data.Send(ticketOf(reply, "ftkey"));
    std::string received;
    EXPECT_EQ(data.ReadToEnd(received), TestClient::End::kClosed);
    EXPECT_EQ(received, bytes);
}

}  // namespace
