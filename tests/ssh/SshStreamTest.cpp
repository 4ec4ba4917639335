#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libssh/libssh.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <type_traits>

#include "../query/ClientFixture.h"
#include "SshFront.h"
#include "VirtualServer.h"
#include "query/protocol/Messages.h"
#include "query/transport/SshStream.h"
#include "threaded/QuorinTS3P.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

constexpr const char* User = "serveradmin";
constexpr const char* Password = "s3cret-Pa55";

// Kept without a line end, since it is compared with an entry of ReplyLines, where line ends are
// already removed.
const std::string Ts3Welcome =
    "Welcome to the TeamSpeak 3 ServerQuery interface, type \"help\" for a list of commands and \"help "
    "<command>\" for information on a specific command.";

// The front accepts this one pair of user and password, so a test provokes a failed login just by
// passing another password to the stream.
sim::SshFrontOptions FrontOptions() {
    sim::SshFrontOptions options;
    options.authenticate = [](const std::string& user, const std::string& password) {
        return user == User && password == Password;
    };
    return options;
}

// A directory of its own for known-hosts files, removed with the object.
class TTempDir {
public:
    TTempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a string it can write to,
        // and the path is taken from that string afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorin-ssh-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TTempDir() {
        std::error_code ignored;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A missing file gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keys are allocated by libssh and have to go back through its own function, not through delete.
struct KeyDeleter {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using TKey = std::unique_ptr<ssh_key_struct, KeyDeleter>;

// "ssh-rsa AAAA..." of a key, as a known-hosts line holds it after the host.
std::string PublicKeyText(ssh_key key) {
    // libssh allocates this text. It is copied into the string first and then released with the
    // matching libssh call; a failed export gives an empty string.
    char* base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK) return {};
    std::string text = std::string(ssh_key_type_to_char(ssh_key_type(key))) + " " + base64;
    ssh_string_free_char(base64);
    return text;
}

// A scripted query server (the backend) behind an SSH front on loopback.
struct TSshServer {
    // With greeting false the backend says nothing by itself, for tests that need silence or push
    // a greeting of their own.
    explicit TSshServer(bool greeting = true)
        : server("127.0.0.1", greeting), front(FrontOptions(), server.Port(), false) {
        // As a real server answers "quit", the only line the tests leave to the default.
        server.SetDefault(Script().Send(Line(OkLine)).Close());
    }

    // The pin alone decides here: no known-hosts file is named and trust on first use is off.
    TSshHostKeyCheck Pinned() const { return {front.Fingerprint(), "", false}; }
    // The stream is returned unconnected, so a test can watch Connect itself succeed or fail.
    std::unique_ptr<TSshStream> Stream(const TSshHostKeyCheck& check, const std::string& password = Password) const {
        return std::make_unique<TSshStream>("127.0.0.1", front.Port(), User, password, check);
    }
    // The front's host key as a known-hosts line for its port.
    std::string KnownHostsLine() const {
        // The public part is derived from the front's private key file. An empty result means that
        // the file could not be read, which callers have to check before they cut the line apart.
        ssh_key raw = nullptr;
        if (ssh_pki_import_privkey_file(front.HostKeyFile().c_str(), nullptr, nullptr, nullptr, &raw) != SSH_OK)
            return {};
        const TKey key(raw);
        // Host and port stand in the bracketed form that known-hosts files use for a port other
        // than 22; a bare host name there stands for port 22.
        return "[127.0.0.1]:" + std::to_string(front.Port()) + " " + PublicKeyText(key.get()) + "\n";
    }

    // Must stay ahead of front: members are built in the order of their declaration, and front is
    // given this server's port.
    sim::ScriptedServer server;
    sim::SshFront front;
};

// A client over SSH (pinned host key) to a scripted server.
template <class Client>
class TSshClientFixture : public ::testing::Test {
protected:
    void SetUp() override { client = std::make_unique<Client>(ssh.Stream(ssh.Pinned()), false); }

    // Runs one call against a scripted answer and returns the line that the server received for
    // it. The answer is queued before the call, since the call may block until its reply is there.
    // The line is found by its position, behind those counted beforehand, and a call that sent
    // nothing gives an empty string and a failed expectation.
    std::string Sent(const std::function<void()>& call, Script answer = Ok()) {
        const std::size_t before = server.Lines().size();
        server.Expect(std::move(answer));
        call();
        EXPECT_TRUE(server.WaitForLines(before + 1, 5s));
        const auto lines = server.Lines();
        return lines.size() > before ? lines[before] : std::string();
    }

    // Declared before client, so the client is destroyed while the server is still there to take
    // its "quit".
    TSshServer ssh;
    sim::ScriptedServer& server = ssh.server;
    std::unique_ptr<Client> client;
};

using SshRoundTrip = TSshClientFixture<TQuorinTS3>;

TEST_F(SshRoundTrip, RepliesAndRecordsAsOverTcpWithoutLoginOrTerminal) {
    EXPECT_EQ(client->Dialect(), "");  // the greeting is read with the first reply
    EXPECT_EQ(Sent([&] { client->SendCommand("version", true, true); },
                   ReplyLines({"version=3.13.7 build=1 platform=Linux", OkLine})),
              "version");
    // The first reply also holds the two greeting lines, because nothing read them earlier.
    EXPECT_EQ(client->ReplyLines, (Lines{"TS3", Ts3Welcome, "version=3.13.7 build=1 platform=Linux", OkLine}));
    EXPECT_EQ(client->Dialect(), "ts3");

    TClientListResponse clients;
    // With all ten switches off, the command goes out as a bare "clientlist", which the raw bytes
    // below confirm.
    Sent([&] { client->ClientList(false, false, false, false, false, false, false, false, false, false, clients); },
         ReplyLines({"clid=1 cid=2 client_database_id=3 client_nickname=J\xC3\xBCrgen\\sB client_type=0|clid=4 cid=2 "
                     "client_database_id=5 client_nickname=Bot client_type=1",
                     OkLine}));
    // The response holds one vector for each column, and the same index in all of them means the
    // same client: index 1 is clid 4, "Bot", database id 5.
    EXPECT_EQ(clients.clid, (std::vector<std::int64_t>{1, 4}));
    EXPECT_EQ(clients.client_nickname, (Lines{"Jürgen B", "Bot"}));
    EXPECT_EQ(clients.client_database_id, (std::vector<std::int64_t>{3, 5}));

    // The SSH login is the query login: only the commands reach the server, and no terminal
    // (whose line editor would echo and cut lines) was asked for.
    EXPECT_EQ(server.RawBytes(), "version\n\rclientlist\n\r");
    EXPECT_EQ(ssh.front.PtyRequests(), 0);
    // One attempt for the whole test, so the second command ran on the SSH session of the first.
    EXPECT_EQ(ssh.front.PasswordAttempts(), 1);
    EXPECT_EQ(ssh.front.RefusedChannels(), 0);
}

// Both clients: the threaded one writes while its reader thread reads the same session.
template <class Client>
using SshBothClients = TSshClientFixture<Client>;
using ClientKinds = ::testing::Types<TQuorinTS3, TThreadedQuorinTS3>;
// The tests of this suite run once for each client type. Members of the fixture need "this->" in
// them, because the base class depends on the type parameter.
TYPED_TEST_SUITE(SshBothClients, ClientKinds);

TYPED_TEST(SshBothClients, LinesOfAHundredKilobytesPassWholeBothWays) {
    auto& client = this->client;
    // 102400 characters, sent once as part of the command and once in the reply, so a line cut or
    // joined wrongly in either direction fails the comparison.
    const std::string value(100 * 1024, 'x');
    const std::string command = "clientupdate client_description=" + value;
    EXPECT_EQ(this->Sent([&] { client->SendCommand(command, true, true); }, ReplyLines({"big=" + value, OkLine})),
              command);
    EXPECT_EQ(client->LastDataLine(), "big=" + value);
    // The next round trip still lines up.
    this->Sent([&] { client->SendCommand("whoami", true, true); }, ReplyLines({"client_id=7", OkLine}));
    EXPECT_EQ(client->ReplyLines, (Lines{"client_id=7", OkLine}));
}

// The base client raises TTimeoutError for a reply cut off, the threaded one TConnectionError
// with the reason.
TYPED_TEST(SshBothClients, ConnectionClosedMidReplyEndsTheWaitThenRefusesCommands) {
    this->server.Expect(Script().Send("x=1\n\rerr").Close());
    if constexpr (std::is_same_v<TypeParam, TThreadedQuorinTS3>) {
        EXPECT_THROW(this->client->SendCommand("clientlist", true, true), TConnectionError);
    } else {
        EXPECT_THROW(this->client->SendCommand("clientlist", true, true), TTimeoutError);
    }
    EXPECT_THROW(this->client->SendCommand("whoami", true, true), TConnectionError);
}

// The threaded client's destructor shuts the stream down before closing it: "quit" goes out all
// the same.
TYPED_TEST(SshBothClients, ClosingSendsQuitFirst) {
    this->Sent([&] { this->client->SendCommand("whoami", true, true); });
    this->client.reset();
    // The server may record "quit" only after the destructor has returned, so the test waits for
    // the second line before it compares.
    ASSERT_TRUE(this->server.WaitForLines(2, 5s));
    EXPECT_EQ(this->server.Lines(), (Lines{"whoami", "quit"}));
    EXPECT_TRUE(this->server.WaitForDisconnect(5s));
}

// The host key is checked before the password leaves: a refused key raises THostKeyError that
// names the key, and the server saw no password.
TEST(SshHostKey, AcceptsOnlyAKeyThatIsPinnedOrKnownForTheHostAndPort) {
    TSshServer ssh;
    // A second valid key of the same type, so that a refusal comes from the key's content and not
    // from an odd type or format.
    const TKey otherKey = [] {
        ssh_key key = nullptr;
        EXPECT_EQ(ssh_pki_generate(SSH_KEYTYPE_RSA, 2048, &key), SSH_OK);
        return TKey(key);
    }();
    const std::string portHost = "[127.0.0.1]:" + std::to_string(ssh.front.Port());
    const std::string thisKey = ssh.KnownHostsLine();
    ASSERT_FALSE(thisKey.empty());
    const std::string changedKey = portHost + " " + PublicKeyText(otherKey.get()) + "\n";
    // A SHA-256 value has 32 bytes, which is 256 bits; at 6 bits a character that makes 43 base64
    // characters without padding. The pin thus has the proper form but belongs to another key.
    const std::string samePinShape = "SHA256:" + std::string(43, 'A');

    enum class Outcome { Accepted, Refused };
    struct Case {
        const char* name;
        std::string knownHosts;  // file content; "-": no file
        std::string pin;
        bool trustOnFirstUse;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"no known-hosts file", "-", "", false, Outcome::Refused},
        {"host unknown to the file", "[127.0.0.2]:22 " + PublicKeyText(otherKey.get()) + "\n", "", false,
         Outcome::Refused},
        {"key listed for port 22 only", "127.0.0.1 " + thisKey.substr(portHost.size() + 1), "", false,
         Outcome::Refused},
        {"key known for host and port", thisKey, "", false, Outcome::Accepted},
        {"changed key", changedKey, "", false, Outcome::Refused},
        {"changed key, trust on first use", changedKey, "", true, Outcome::Refused},
        {"pinned fingerprint", "-", ssh.front.Fingerprint(), false, Outcome::Accepted},
        {"pinned fingerprint, the file holds another key", changedKey, ssh.front.Fingerprint(), false,
         Outcome::Accepted},
        {"another pinned fingerprint", thisKey, samePinShape, true, Outcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case keeps a key recorded in one from deciding the next.
        const TTempDir dir;
        TSshHostKeyCheck check{c.pin, dir.File("known_hosts"), c.trustOnFirstUse};
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Connect reads it.
        if (c.knownHosts != "-") std::ofstream(check.knownHostsFile) << c.knownHosts;
        // All cases share one front, so attempts are compared with the count just before the
        // connect and not with a fixed number.
        const int attempts = ssh.front.PasswordAttempts();
        const auto stream = ssh.Stream(check);
        if (c.outcome == Outcome::Accepted) {
            EXPECT_NO_THROW(stream->Connect());
            EXPECT_TRUE(stream->Connected());
            EXPECT_EQ(ssh.front.PasswordAttempts(), attempts + 1);
            continue;
        }
        try {
            stream->Connect();
            // Reached when Connect returns normally, which in a refused case is the failure.
            ADD_FAILURE() << "connected";
        } catch (const THostKeyError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("127.0.0.1:" + std::to_string(ssh.front.Port())), std::string::npos) << message;
            EXPECT_NE(message.find(ssh.front.KeyType()), std::string::npos) << message;
            EXPECT_NE(message.find(ssh.front.Fingerprint()), std::string::npos) << message;
        }
        EXPECT_FALSE(stream->Connected());
        // An unchanged count shows that the refusal came before any password was sent.
        EXPECT_EQ(ssh.front.PasswordAttempts(), attempts);
        if (c.knownHosts != "-") {
            EXPECT_EQ(ReadFile(check.knownHostsFile), c.knownHosts);  // nothing recorded
        }
    }
}

TEST(SshHostKey, TrustOnFirstUseRecordsTheKeyForLaterConnects) {
    TSshServer ssh;
    const TTempDir dir;
    TSshHostKeyCheck check{"", dir.File("known_hosts"), true};
    // The stream is a temporary and closes at the end of this line; what remains for the second
    // connect is the file.
    ssh.Stream(check)->Connect();
    const std::string recorded = ReadFile(check.knownHostsFile);
    // The expected line is searched for without its final newline, and other text around it is
    // allowed.
    EXPECT_NE(recorded.find(ssh.KnownHostsLine().substr(0, ssh.KnownHostsLine().size() - 1)), std::string::npos)
        << recorded;

    // With trust off, the second connect can succeed only through the key recorded by the first.
    check.trustOnFirstUse = false;
    const auto again = ssh.Stream(check);
    EXPECT_NO_THROW(again->Connect());
    // Unchanged content shows that a known key is not written a second time.
    EXPECT_EQ(ReadFile(check.knownHostsFile), recorded);
    EXPECT_EQ(ssh.front.PasswordAttempts(), 2);
}

// SHA-1 (FIPS 180-4), for the hashed host names of a known-hosts file.
std::string Sha1(std::string_view data) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string message(data);
    message += '\x80';
    while (message.size() % 64 != 56) message += '\0';
    const auto bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (int shift = 56; shift >= 0; shift -= 8) message += static_cast<char>(bits >> shift);
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t w[80];
        for (int t = 0; t < 16; ++t) {
            w[t] = 0;
            for (int i = 0; i < 4; ++i) w[t] = w[t] << 8 | static_cast<std::uint8_t>(message[block + 4 * t + i]);
        }
        for (int t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int t = 0; t < 80; ++t) {
            const std::uint32_t f = t < 20   ? (b & c) | (~b & d)
                                    : t < 40 ? b ^ c ^ d
                                    : t < 60 ? (b & c) | (b & d) | (c & d)
                                             : b ^ c ^ d;
            const std::uint32_t k = t < 20 ? 0x5A827999 : t < 40 ? 0x6ED9EBA1 : t < 60 ? 0x8F1BBCDC : 0xCA62C1D6;
            const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[t];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = next;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    std::string digest;
    for (const std::uint32_t word : h)
        for (int shift = 24; shift >= 0; shift -= 8) digest += static_cast<char>(word >> shift);
    return digest;
}

std::string Base64(std::string_view bytes) {
    constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = group << 8 | (i + j < bytes.size() ? static_cast<std::uint8_t>(bytes[i + j]) : 0);
        for (std::size_t j = 0; j < 4; ++j) text += j <= bytes.size() - i ? Alphabet[group >> (18 - 6 * j) & 63] : '=';
    }
    return text;
}

// A host name as `ssh-keygen -H` hides it: "|1|" base64(salt) "|" base64(HMAC-SHA1(salt, name)).
std::string HashedHostName(std::string_view name) {
    const std::string salt = "quorin-known-hosts!!";  // 20 bytes, as ssh-keygen draws them
    std::string inner(64, '\x36'), outer(64, '\x5c');
    for (std::size_t i = 0; i < salt.size(); ++i) inner[i] ^= salt[i], outer[i] ^= salt[i];
    return "|1|" + Base64(salt) + "|" + Base64(Sha1(outer + Sha1(inner + std::string(name))));
}

// The outcomes of a connect whose host key is checked against a known-hosts file.
enum class KeyVerdict { Accepted, Revoked, Unknown };

// A key that a line marked "@revoked" lists for the host is refused before the password, however
// the other lines or trust on first use would take it. As OpenSSH reads the file, the line
// applies where its host patterns match (a hashed name, wildcards, negation); "@cert-authority"
// lines vouch for no key here.
TEST(SshHostKey, RefusesAKeyRevokedForTheHostBeforeThePassword) {
    TSshServer ssh;
    const std::string port = std::to_string(ssh.front.Port());
    const std::string portHost = "[127.0.0.1]:" + port;
    const std::string plain = ssh.KnownHostsLine();
    ASSERT_FALSE(plain.empty());
    const std::string key = plain.substr(portHost.size() + 1);  // "ssh-rsa AAAA...\n"
    const auto revoked = [&](const std::string& hosts) { return "@revoked " + hosts + " " + key; };
    const TKey otherKey = [] {
        ssh_key generated = nullptr;
        EXPECT_EQ(ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &generated), SSH_OK);
        return TKey(generated);
    }();
    std::string tabbed = key;
    tabbed[tabbed.find(' ')] = '\t';
    tabbed.insert(tabbed.size() - 1, " stolen in March");

    struct Case {
        const char* name;
        std::string knownHosts;
        bool trustOnFirstUse;
        KeyVerdict verdict;
        bool pinned = false;
    };
    const std::vector<Case> cases = {
        {"revoked for every host, also listed plainly", plain + revoked("*"), false, KeyVerdict::Revoked},
        {"listed plainly after its revocation", revoked("*") + plain, false, KeyVerdict::Revoked},
        {"revoked only, trust on first use", revoked("*"), true, KeyVerdict::Revoked},
        {"revoked for host and port, tabs, a comment, among comment and blank lines",
         "# servers\n\n" + plain + "  \t@revoked\t" + portHost + "\t" + tabbed, false, KeyVerdict::Revoked},
        {"revoked under the hashed name", plain + revoked(HashedHostName(portHost)), false, KeyVerdict::Revoked},
        {"revoked by a wildcard pattern among others", plain + revoked("example.org,[127.0.0.?]:*"), false,
         KeyVerdict::Revoked},
        {"revoked for another host", plain + revoked("[127.0.0.2]:" + port), false, KeyVerdict::Accepted},
        {"revoked under another port's hashed name",
         plain + revoked(HashedHostName("[127.0.0.1]:" + std::to_string(ssh.front.Port() + 1))), false,
         KeyVerdict::Accepted},
        {"revoked for every host but this one", plain + revoked("*,!" + portHost), false, KeyVerdict::Accepted},
        {"another key revoked", plain + "@revoked * " + PublicKeyText(otherKey.get()) + "\n", false,
         KeyVerdict::Accepted},
        {"an unknown marker", plain + "@Revoked * " + key, false, KeyVerdict::Accepted},
        {"vouched for by a @cert-authority line only", "@cert-authority * " + key, false, KeyVerdict::Unknown},
        {"pinned fingerprint: no file is read", revoked("*"), false, KeyVerdict::Accepted, true},
    };
    const std::string where = "127.0.0.1:" + port;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TTempDir dir;
        TSshHostKeyCheck check{c.pinned ? ssh.front.Fingerprint() : "", dir.File("known_hosts"), c.trustOnFirstUse};
        std::ofstream(check.knownHostsFile) << c.knownHosts;
        const int attempts = ssh.front.PasswordAttempts();
        const auto stream = ssh.Stream(check);
        std::string outcome = "connected";
        try {
            stream->Connect();
        } catch (const THostKeyError& e) {
            outcome = e.what();
        }
        const char* refusal = c.verdict == KeyVerdict::Revoked ? messages::HostKeyRevoked : messages::HostKeyUnknown;
        if (c.verdict == KeyVerdict::Accepted) {
            EXPECT_EQ(outcome, "connected");
            EXPECT_EQ(ssh.front.PasswordAttempts(), attempts + 1);
        } else {
            EXPECT_EQ(outcome, messages::Fill(refusal, {where, ssh.front.KeyType(), ssh.front.Fingerprint()}));
            EXPECT_EQ(ssh.front.PasswordAttempts(), attempts);
            EXPECT_FALSE(stream->Connected());
        }
        EXPECT_EQ(ReadFile(check.knownHostsFile), c.knownHosts);  // nothing recorded
    }
}

// Connects to 127.0.0.1:`port` in a child process with HOME set to `home` and the default
// known-hosts file, under a user id that the password database does not know when run as root
// (libssh takes the home directory from there, HOME only for a user without an entry); returns
// "connected" or the connect's error. A child that does not end within 20 s is killed.
std::string ConnectWithHome(const std::string& home, std::uint16_t port) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        alarm(20);
        std::string outcome = "connected";
        uid_t stranger = 54321;
        while (getpwuid(stranger) && stranger < 54321 + 100) ++stranger;
        if (getpwuid(getuid()) && (setgroups(0, nullptr) != 0 || setgid(stranger) != 0 || setuid(stranger) != 0))
            outcome = std::string("setuid: ") + std::strerror(errno);
        setenv("HOME", home.c_str(), 1);
        if (outcome == "connected") {
            try {
                TSshStream stream("127.0.0.1", port, User, Password, TSshHostKeyCheck{"", "", false});
                stream.Connect();
            } catch (const std::exception& e) {
                outcome = e.what();
            }
        }
        [[maybe_unused]] const ssize_t written = write(pipeFds[1], outcome.data(), outcome.size());
        _exit(0);
    }
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        return std::string("fork: ") + std::strerror(errno);
    }
    std::string outcome;
    const auto deadline = Clock::now() + 20s;
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1) {
            kill(child, SIGKILL);
            outcome = "the child's connect did not end within 20 s";
            break;
        }
        char buffer[512];
        const ssize_t got = read(pipeFds[0], buffer, sizeof(buffer));
        if (got <= 0) break;
        outcome.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return outcome;
}

// Without a file named, the revoked line is found in the user's ~/.ssh/known_hosts, the file
// that libssh reads then; the test's home is a scratch directory.
TEST(SshHostKey, TheUsersKnownHostsFileRevokesToo) {
    if (geteuid() != 0 && getpwuid(getuid()))
        GTEST_SKIP() << "libssh finds the home directory in the password database; only root can leave it";
    TSshServer ssh;
    const TTempDir home;
    std::filesystem::create_directory(home.File(".ssh"));
    using std::filesystem::perms;
    std::filesystem::permissions(home.File(""), perms::owner_all | perms::group_read | perms::group_exec |
                                                    perms::others_read | perms::others_exec);
    const std::string plain = ssh.KnownHostsLine();
    const std::string revoked = "@revoked * " + plain.substr(plain.find(' ') + 1);

    std::ofstream(home.File(".ssh/known_hosts")) << plain;
    EXPECT_EQ(ConnectWithHome(home.File(""), ssh.front.Port()), "connected");  // the file is the one read
    EXPECT_EQ(ssh.front.PasswordAttempts(), 1);
    // The front's session has ended before the next fork (no thread of its holds a lock then).
    const auto until = Clock::now() + 5s;
    while (ssh.front.SessionsEnded() < ssh.front.SessionsAccepted() && Clock::now() < until)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(ssh.front.SessionsEnded(), ssh.front.SessionsAccepted());

    std::ofstream(home.File(".ssh/known_hosts")) << plain << revoked;
    EXPECT_EQ(ConnectWithHome(home.File(""), ssh.front.Port()),
              messages::Fill(messages::HostKeyRevoked, {"127.0.0.1:" + std::to_string(ssh.front.Port()),
                                                        ssh.front.KeyType(), ssh.front.Fingerprint()}));
    EXPECT_EQ(ssh.front.PasswordAttempts(), 1);
}

TEST(SshConnect, AWrongPasswordFailsTheConnectAfterOneAttempt) {
    TSshServer ssh;
    const auto stream = ssh.Stream(ssh.Pinned(), "wrong-pass-123");
    try {
        stream->Connect();
        ADD_FAILURE() << "connected";
    } catch (const THostKeyError& e) {
        ADD_FAILURE() << e.what();
    } catch (const TConnectError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(User), std::string::npos) << message;
        // The message may name the user but must not carry the password, as such messages tend to
        // end up in logs.
        EXPECT_EQ(message.find("wrong-pass-123"), std::string::npos) << message;
    }
    EXPECT_FALSE(stream->Connected());
    EXPECT_EQ(ssh.front.PasswordAttempts(), 1);
}

// The sockets of this process connected to `port` (client ends), from /proc/net/tcp and the
// process's open descriptors.
int OpenSocketsTo(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // header
    std::vector<std::string> inodes;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        // Addresses in this table are written in hex as "address:port", so a remote end of
        // "0100007F:1F90" has port 0x1F90 = 8080. The front's own ends have the port on the local
        // side and are not picked up.
        if (std::stoul(remote.substr(remote.find(':') + 1), nullptr, 16) == port) inodes.push_back(inode);
    }
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor can vanish while the directory is being read. The link then gives an empty
        // path, which matches no inode.
        std::error_code ignored;
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        // The table also lists sockets of other processes; matching against this process's
        // descriptors leaves those out. A true comparison adds 1.
        for (const auto& inode : inodes) count += target == "socket:[" + inode + "]";
    }
    return count;
}

TEST(SshConnect, NoSocketOutlivesTheStreamWhetherConnectSucceededOrFailed) {
    TSshServer ssh;
    const TSshHostKeyCheck wrongPin{"SHA256:" + std::string(43, 'A'), "", false};
    // The three ways through Connect: success, a refused host key and a refused password. Each
    // leaves at a different stage, with the TCP socket already open.
    const struct {
        TSshHostKeyCheck check;
        const char* password;
    } cases[] = {{ssh.Pinned(), Password}, {wrongPin, Password}, {ssh.Pinned(), "wrong-pass-123"}};
    for (const auto& c : cases) {
        {
            const auto stream = ssh.Stream(c.check, c.password);
            try {
                stream->Connect();
                EXPECT_EQ(OpenSocketsTo(ssh.front.Port()), 1);
            } catch (const TConnectError&) {
            }
        }
        // Counted after the inner block has destroyed the stream, so a socket still found here was
        // left behind by it.
        EXPECT_EQ(OpenSocketsTo(ssh.front.Port()), 0);
    }
}

TEST(SshConnect, ReachesAnIpv6HostGivenInBrackets) {
    if (!sim::HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address ::1";
    sim::ScriptedServer server;
    sim::SshFrontOptions options = FrontOptions();
    // The front listens on IPv6, while the scripted server behind it keeps its own default
    // address.
    options.bindAddress = "::1";
    sim::SshFront front(options, server.Port(), false);
    server.SetDefault(Script().Send(Line(OkLine)).Close());
    const TTempDir dir;
    TSshHostKeyCheck check{"", dir.File("known_hosts"), true};
    TQuorinTS3 client(std::make_unique<TSshStream>("[::1]", front.Port(), User, Password, check), false);
    server.Expect(Ok());
    client.SendCommand("whoami", true, true);
    EXPECT_EQ(client.ReplyLines.back(), OkLine);
    // The host was given as "[::1]", and the recorded entry must hold one pair of brackets, not
    // two.
    EXPECT_NE(ReadFile(check.knownHostsFile).find("[::1]:" + std::to_string(front.Port()) + " "), std::string::npos);
}

TEST(SshConnect, OneDeadlineBoundsAServerThatNeverSpeaksSsh) {
    // A raw query port without greeting: it takes the TCP connection and stays silent.
    sim::ScriptedServer silent("127.0.0.1", false);
    // The last argument is the limit of 300 ms. The pin is never compared, since this server sends
    // no key.
    TSshStream stream("127.0.0.1", silent.Port(), User, Password, {"SHA256:x", "", false}, 300);
    const auto start = Clock::now();
    EXPECT_THROW(stream.Connect(), TConnectError);
    const auto took = Clock::now() - start;
    // The lower bound shows that the connect really waited and did not fail at once; the upper one
    // leaves room for a slow machine and still catches a missing deadline.
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 3s);
}

// Sums user and system time of the calling thread alone, so the work of the server threads in the
// same process does not disturb the measurement.
std::chrono::microseconds ThreadCpuTime() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

TEST(SshStreamRead, WaitsOutItsTimeOnASilentServerWithoutSpinning) {
    TSshServer ssh(false);
    ssh.server.Expect(sim::Silence());
    const auto stream = ssh.Stream(ssh.Pinned());
    stream->Connect();
    stream->Write("whoami\n\r");  // leaves the session having just written
    // Once the server has the line, the write is finished and the measurement below covers just
    // the waiting.
    ASSERT_TRUE(ssh.server.WaitForLines(1, 5s));
    const auto cpuBefore = ThreadCpuTime();
    const auto start = Clock::now();
    EXPECT_TRUE(stream->Read(400).empty());
    EXPECT_GE(Clock::now() - start, 400ms);
    // A loop without blocking would use close to the full 400 ms of processor time.
    EXPECT_LT(ThreadCpuTime() - cpuBefore, 100ms);  // blocked in poll, not looping
}

TEST(SshStreamThreads, ShutdownWakesAReaderBlockedInRead) {
    TSshServer ssh(false);  // no greeting: the reader finds nothing to read
    const auto stream = ssh.Stream(ssh.Pinned());
    stream->Connect();
    // reader is declared after stream, and the future of std::async waits for its task when
    // destroyed, so the stream outlives the read even if a check below ends the test.
    auto reader = std::async(std::launch::async, [&] {
        try {
            stream->Read(20000);
        } catch (const TConnectionError&) {
            return true;
        }
        return false;
    });
    // Nothing makes sure that the reader is already blocked at this point. Read has to throw in
    // either order, whether Shutdown comes before it or during it.
    stream->Shutdown();
    // 5 s is far below the 20 s that Read was given, so a reader that merely timed out fails here.
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(reader.get());
    EXPECT_THROW(stream->Write("whoami\n\r"), TConnectionError);
}

// A TCP port on 127.0.0.1 that takes connections and never sends a byte: an SSH client waits in
// vain for the server's banner.
class TMuteListener {
public:
    TMuteListener() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error(std::string("mute listener: ") + std::strerror(errno));
        port_ = ntohs(address.sin_port);
    }
    ~TMuteListener() {
        for (const int fd : {listener_, peer_})
            if (fd >= 0) close(fd);
    }
    TMuteListener(const TMuteListener&) = delete;
    TMuteListener& operator=(const TMuteListener&) = delete;

    std::uint16_t Port() const { return port_; }

    // Takes the next connection and waits for the client's first bytes (an SSH client's banner);
    // false when either did not come within the limit.
    bool AcceptAndAwaitBytes(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        pollfd incoming{listener_, POLLIN, 0};
        if (poll(&incoming, 1, MillisecondsTo(deadline)) != 1) return false;
        peer_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer_ < 0) return false;
        pollfd bytes{peer_, POLLIN, 0};
        char first;
        return poll(&bytes, 1, MillisecondsTo(deadline)) == 1 && recv(peer_, &first, 1, MSG_PEEK) == 1;
    }
    // The client closed the accepted connection within the limit (what it sent before is dropped).
    bool PeerClosed(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        char buffer[4096];
        for (;;) {
            pollfd p{peer_, POLLIN, 0};
            if (peer_ < 0 || poll(&p, 1, MillisecondsTo(deadline)) != 1) return false;
            const ssize_t got = recv(peer_, buffer, sizeof(buffer), 0);
            if (got <= 0) return true;  // the end, or a reset
        }
    }

private:
    static int MillisecondsTo(Clock::time_point deadline) {
        return static_cast<int>(
            std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    }

    int listener_;
    int peer_ = -1;
    std::uint16_t port_ = 0;
};

std::string CancelledConnectMessage(std::uint16_t port) {
    return messages::Fill(messages::ConnectFailed, {"127.0.0.1:" + std::to_string(port), messages::ConnectCancelled});
}

// Shutdown is how a client's destruction stops a (re)connect: it ends a handshake under way at
// once although the server never answers, releases the socket, and cancels the next connect too.
TEST(SshConnectCancel, ShutdownEndsAHandshakeWaitingForTheServer) {
    TMuteListener mute;
    TSshStream stream("127.0.0.1", mute.Port(), User, Password, {"SHA256:x", "", false}, 3000);
    struct TOutcome {
        std::string message = "connected";
        Clock::time_point end;
    };
    auto connect = std::async(std::launch::async, [&] {
        TOutcome outcome;
        try {
            stream.Connect();
        } catch (const TConnectError& e) {
            outcome.message = e.what();
        }
        outcome.end = Clock::now();
        return outcome;
    });
    // The client's banner has come: the TCP connect is done and the handshake waits for the server.
    const bool handshaking = mute.AcceptAndAwaitBytes(5s);
    const auto shutdownAt = Clock::now();
    stream.Shutdown();
    if (connect.wait_for(10s) != std::future_status::ready) {
        std::fprintf(stderr, "TSshStream::Connect did not end within 10 s of Shutdown\n");
        std::abort();
    }
    const TOutcome outcome = connect.get();
    ASSERT_TRUE(handshaking);
    EXPECT_EQ(outcome.message, CancelledConnectMessage(mute.Port()));
    EXPECT_LT(outcome.end - shutdownAt, 200ms);
    EXPECT_FALSE(stream.Connected());
    EXPECT_TRUE(mute.PeerClosed(5s));

    const auto start = Clock::now();
    try {
        stream.Connect();
        ADD_FAILURE() << "connected";
    } catch (const TConnectError& e) {
        EXPECT_EQ(std::string(e.what()), CancelledConnectMessage(mute.Port()));
    }
    EXPECT_LT(Clock::now() - start, 200ms);
}

// A Shutdown holds until Close, also for a connect that drops a session still up and for one
// right after a Close; neither reaches the server. After Close the stream connects again.
TEST(SshConnectCancel, AShutdownCancelsEveryConnectUntilClose) {
    TSshServer ssh;
    const auto stream = ssh.Stream(ssh.Pinned());
    stream->Connect();
    stream->Shutdown();
    try {
        stream->Connect();  // drops the session first ("quit"), then gives up
        ADD_FAILURE() << "connected after Shutdown";
    } catch (const TConnectError& e) {
        EXPECT_EQ(std::string(e.what()), CancelledConnectMessage(ssh.front.Port()));
    }
    EXPECT_FALSE(stream->Connected());

    stream->Close();
    stream->Shutdown();
    const auto start = Clock::now();
    try {
        stream->Connect();
        ADD_FAILURE() << "connected after Close and Shutdown";
    } catch (const TConnectError& e) {
        EXPECT_EQ(std::string(e.what()), CancelledConnectMessage(ssh.front.Port()));
    }
    EXPECT_LT(Clock::now() - start, 200ms);

    stream->Close();
    ssh.server.Expect(Ok());
    ASSERT_NO_THROW(stream->Connect());
    stream->Write("whoami\n\r");
    std::string received;
    for (int reads = 0; reads < 20 && received.find(OkLine) == std::string::npos; ++reads)
        received += stream->Read(5000);
    EXPECT_NE(received.find(OkLine), std::string::npos) << received;
    // Only the first and the last connect reached the server.
    EXPECT_EQ(ssh.server.Lines(), (Lines{"quit", "whoami"}));
    EXPECT_EQ(ssh.front.SessionsAccepted(), 2);
    EXPECT_EQ(ssh.front.PasswordAttempts(), 2);
}

// The threaded client over SSH against a TeamSpeak 6 greeting: notifications pushed between the
// lines of a reply reach OnNotify through CheckSynchronize, the reply keeps its own lines.
TEST(SshThreadedClient, DeliversNotificationsBetweenReplyLines) {
    TSshServer ssh(false);
    ssh.server.Push(Line("TS3") + Line("Welcome to the TeamSpeak ServerQuery interface, type \"help\" for a list of "
                                       "commands and \"help <command>\" for information on a specific command."));
    std::vector<std::pair<std::string, std::string>> received;
    TThreadedQuorinTS3 client(ssh.Stream(ssh.Pinned()), false);
    client.SetReadTimeout(5000);
    client.OnNotify = [&](const std::string& name, const std::string& text) { received.emplace_back(name, text); };
    // Pushed once the handler is set (the reader drops notifications before that); behind the
    // greeting, so that the dialect is known once it has been delivered.
    ssh.server.Push(Line("notifycliententerview clid=5"));
    // The same end time serves both waiting loops, so together they take about 10 s at most.
    const auto until = Clock::now() + 10s;
    while (received.empty() && Clock::now() < until) CheckSynchronize(50);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(client.Dialect(), "ts6");

    // Two notifications are placed inside the reply, one between the data lines and one right
    // before the error line, the two spots where they could be mistaken for reply data.
    ssh.server.Expect(Script()
                          .Send(Line("clid=1"))
                          .Send(Line("notifytextmessage targetmode=1 msg=hi"))
                          .Send(Line("clid=2"))
                          .Send(Line("notifyclientleftview clid=5"))
                          .Send(Line(OkLine)));
    client.SendCommand("clientlist", true, true);
    EXPECT_EQ(client.ReplyLines, (Lines{"clid=1", "clid=2", OkLine}));
    client.ReleaseResponseLock();
    while (received.size() < 3 && Clock::now() < until) CheckSynchronize(50);
    // Order counts here: notifications arrive as they were sent, with the name split from the rest
    // of the line.
    EXPECT_EQ(received, (std::vector<std::pair<std::string, std::string>>{{"notifycliententerview", "clid=5"},
                                                                          {"notifytextmessage", "targetmode=1 msg=hi"},
                                                                          {"notifyclientleftview", "clid=5"}}));
}

// Connects its first stream once and every later connect through the second, so that a client's
// reconnect can be sent to another server than its first connect.
class TSecondServerStream final : public TByteStream {
public:
    TSecondServerStream(std::unique_ptr<TByteStream> first, std::unique_ptr<TByteStream> later)
        : first_(std::move(first)), later_(std::move(later)) {}
    void Connect() override {
        current_ = connects_++ == 0 ? first_.get() : later_.get();
        current_->Connect();
    }
    bool Connected() const override { return current_->Connected(); }
    std::string_view Read(int timeoutMs) override { return current_->Read(timeoutMs); }
    void Write(std::string_view bytes) override { current_->Write(bytes); }
    // Both: a reconnect's Shutdown must reach the stream that is connecting.
    void Shutdown() override {
        first_->Shutdown();
        later_->Shutdown();
    }
    void Close() override {
        first_->Close();
        later_->Close();
    }

private:
    std::unique_ptr<TByteStream> first_, later_;
    TByteStream* current_ = first_.get();
    int connects_ = 0;
};

// The background reconnect's SSH handshake with a server that never sends its banner: the
// client's destruction cancels it and returns at once, not after the connect time-out.
TEST(SshThreadedClient, DestructionDuringAReconnectsHandshakeReturnsAtOnce) {
    TSshServer ssh;
    TMuteListener mute;
    auto client = std::make_unique<TThreadedQuorinTS3>(
        std::make_unique<TSecondServerStream>(
            ssh.Stream(ssh.Pinned()),
            std::make_unique<TSshStream>("127.0.0.1", mute.Port(), User, Password, ssh.Pinned(), 10000)),
        false);
    client->AutoReconnect = true;
    ssh.server.Expect(Script().Close());
    EXPECT_THROW(client->SendCommand("whoami", true, true), TConnectionError);
    // The first attempt, a second after the loss: its banner has reached the mute server.
    ASSERT_TRUE(mute.AcceptAndAwaitBytes(5s)) << "no reconnect reached the second server";
    const auto start = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - start, 200ms);
}

}  // namespace
}  // namespace quorin

namespace quorin {
namespace {

// TeamSpeak 6 serves the query over SSH only: a reconnect is a new SSH login, and the session's
// lines follow it without any "login" of the client's.
TEST(SshReconnect, TheThreadedClientBuildsTheSessionAgainOverANewSshSession) {
    sim::VirtualServerOptions options;
    // The simulator opens no port of its own; sessions reach it through the front, which hands
    // them over.
    options.listen = false;
    options.recordLines = true;
    options.dialect = sim::Dialect::kTs6;
    sim::VirtualServer server(sim::DemoPopulation(Password), options);
    sim::SshFrontOptions frontOptions;
    // The front checks logins against the same population as the server, so the two agree on who
    // may enter.
    frontOptions.authenticate = sim::QueryLoginCheck(sim::DemoPopulation(Password).logins);
    sim::SshFront front(frontOptions, sim::AdoptingBackend(server), true);
    TThreadedQuorinTS3 client(std::make_unique<TSshStream>("127.0.0.1", front.Port(), User, Password,
                                                           TSshHostKeyCheck{front.Fingerprint(), "", false}),
                              false);
    client.AutoReconnect = true;
    std::atomic<int> reconnects = 0;
    client.OnReconnected = [&] { ++reconnects; };
    // These two calls set up the session state, a selected server and a registration, that has to
    // be there again after the reconnect.
    client.Use(std::int64_t{1}, false);
    client.SendCommand("servernotifyregister event=server", true, true);

    server.DropConnections();
    const auto until = Clock::now() + 10s;
    while (reconnects == 0 && Clock::now() < until) CheckSynchronize(20);
    // Exactly one: a second reconnect would mean that the new session had been lost again.
    ASSERT_EQ(reconnects, 1);
    std::vector<std::string> lines;
    const auto received = server.ReceivedLines();
    // The record covers both sessions. The last line belongs to the newest connection, so
    // filtering by its number leaves what was sent after the drop.
    for (const auto& line : received)
        if (line.connection == received.back().connection) lines.push_back(line.line);
    // The front logs in for the SSH user, as a real server does; the client sends no login.
    EXPECT_EQ(lines, (Lines{"login client_login_name=serveradmin client_login_password=" + std::string(Password),
                            "use sid=1", "servernotifyregister event=server"}));
    TWhoAmIResponse whoami;
    // A fresh query on the new session shows that it is usable and that server 1 is really
    // selected, beyond the lines having been sent.
    client.WhoAmI(whoami);
    EXPECT_EQ(whoami.virtualserver_id, 1);
    EXPECT_EQ(client.Dialect(), "ts6");
}

}  // namespace
}  // namespace quorin
