/*
 * Drives the query client against a scripted server and checks both ends of the exchange: the
 * bytes that reach the server, and the lines, exceptions and log that the caller gets. A test
 * queues the server's script first, through Sent or server.Expect, and then sends the command that
 * the script answers. State carries over within one connection: the greeting leads the first
 * reply, a reply still owed is dropped before a later command gets its own, and a broken
 * connection refuses further commands. The tests of greeting, connecting and log build their own
 * clients; the others use the fixture's.
 */
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <sstream>

#include "ClientFixture.h"
#include "query/transport/Platform.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Lines = std::vector<std::string>;
using RoundTrip = TClientFixture<TQuorinTS3>;

// Has to match the server's second greeting line byte for byte, since the tests compare whole
// replies and the whole log with it.
const std::string Greeting =
    "Welcome to the TeamSpeak 3 ServerQuery interface, type \"help\" for a list of commands and \"help "
    "<command>\" for information on a specific command.";

TEST_F(RoundTrip, FirstReplyCarriesTheGreetingAndCommandsGoOutWithLfCr) {
    EXPECT_EQ(Sent([&] { client->SendCommand("version", true, true); },
                   ReplyLines({"version=3.13.7 build=1 platform=Linux", OkLine})),
              "version");
    // The greeting has no error line of its own, so its two lines are read as the start of the
    // first reply; the second command below gets its single line alone.
    EXPECT_EQ(client->ReplyLines, (Lines{"TS3", Greeting, "version=3.13.7 build=1 platform=Linux", OkLine}));
    EXPECT_EQ(client->LastCommand, "version");

    Sent([&] { client->SendCommand("use sid=1", true, true); });
    EXPECT_EQ(client->ReplyLines, Lines{OkLine});
    EXPECT_EQ(client->LastCommand, "use");
    EXPECT_EQ(server.RawBytes(), "version\n\ruse sid=1\n\r");
}

TEST_F(RoundTrip, AssemblesARepliesArrivingByteByByte) {
    // One byte per millisecond puts the two bytes of ü, and the LF and CR of a line end, into
    // separate arrivals, so neither may be judged before its second half is there.
    Sent([&] { client->SendCommand("clientlist", true, true); },
         Script().Trickle(Line("clid=1 client_nickname=J\xC3\xBCrgen|clid=2") + Line(OkLine), 1, 1ms));
    EXPECT_EQ(client->LastDataLine(), "clid=1 client_nickname=Jürgen|clid=2");
}

TEST_F(RoundTrip, SendEmptyLineWritesOnlyTheLineEnd) {
    client->SendEmptyLine();
    ASSERT_TRUE(server.WaitForLines(1, 2s));
    EXPECT_EQ(server.RawBytes(), "\n\r");
    EXPECT_EQ(client->LastCommand, "");
}

TEST_F(RoundTrip, RefusesACommandHoldingALineBreakWithoutSendingIt) {
    // The three cases are the full line end, which would make the server see two commands, and a
    // lone CR and a lone LF, which are refused as well.
    for (const char* command : {"clientupdate client_nickname=x\n\rserverstop sid=1", "a\rb", "a\nb"})
        EXPECT_THROW(client->SendCommand(command, true, true), TArgumentError);
    Sent([&] { client->SendCommand("whoami", true, true); });
    // The server's first line is whoami, which shows that the refusal came before any byte was
    // written and left the connection usable.
    EXPECT_EQ(server.Lines(), Lines{"whoami"});
}

// The message names the limit that passed: 0.15 s of silence here.
TEST_F(RoundTrip, TimesOutNamingTheLimitAndKeepsEveryLaterReplyItsOwn) {
    Sent([&] { client->SendCommand("first", true, true); }, ReplyLines({"earlier=1", OkLine}));
    const Lines earlier = client->ReplyLines;
    client->SetReadTimeout(150);
    // The answer comes at 400 ms, long after the wait of 150 ms has ended, so it is still on its
    // way when the next command goes out.
    server.Expect(Script().Pause(400ms).Send(Line("late=1") + Line(OkLine)));
    try {
        client->SendCommand("slow", true, true);
        FAIL() << "no time-out";
    } catch (const TTimeoutError& e) {
        EXPECT_STREQ(e.what(),
                     "Die Abfrage wurde nicht innerhalb von 0,15 Sekunden erfüllt.\r\nEntweder hast du die Verbindung "
                     "verloren, wurdest für Flooden gekickt oder der Server war zu langsam.\r\nTritt der Fehler beim "
                     "Einloggen auf, warte einige Minuten und erhöhe die „Befehle bis Flood“.");
    }
    EXPECT_EQ(client->ReplyLines, earlier);  // a failed wait leaves the last complete reply
    // The next wait has to outlast the rest of the 400 ms pause, because the late reply arrives
    // first and is discarded before the command's own.
    client->SetReadTimeout(2000);
    Sent([&] { client->SendCommand("next", true, true); }, ReplyLines({"mine=1", OkLine}));
    EXPECT_EQ(client->LastDataLine(), "mine=1");
}

TEST_F(RoundTrip, TheReplyOfALineSentWithoutWaitingIsDropped) {
    server.Expect(Script().Pause(100ms).Send(Line("unasked=1") + Line(OkLine)));  // comes after "next" went out
    client->SendCommand("clientupdate client_nickname=x", false, true);
    client->SendEmptyLine();  // a bare line end is not answered and owes nothing
    Sent([&] { client->SendCommand("next", true, true); }, ReplyLines({"mine=1", OkLine}));
    // The greeting is missing here because it led the reply that was dropped.
    EXPECT_EQ(client->ReplyLines, (Lines{"mine=1", OkLine}));
    EXPECT_EQ(server.RawBytes(), "clientupdate client_nickname=x\n\r\n\rnext\n\r");
}

TEST_F(RoundTrip, ReadTimeoutOfZeroOrLessWaitsWithoutLimit) {
    // Zero and a negative value are tried against a pause of 300 ms, which would fail if either
    // were taken as a limit that has already passed.
    for (int timeout : {0, -5}) {
        client->SetReadTimeout(timeout);
        Sent([&] { client->SendCommand("slow", true, true); }, Script().Pause(300ms).Send(Line(OkLine)));
        EXPECT_EQ(client->ReplyLines.back(), OkLine);
    }
}

TEST_F(RoundTrip, ConnectionClosedMidReplyTimesOutThenRefusesCommands) {
    // One whole line and the beginning of an error line arrive before the close, so the reply
    // can't be completed. The command that was waiting reports a time-out; only the one after it
    // is told that the connection is gone.
    server.Expect(Script().Send("x=1\n\rerr").Close());
    EXPECT_THROW(client->SendCommand("clientlist", true, true), TTimeoutError);
    EXPECT_THROW(client->SendCommand("whoami", true, true), TConnectionError);
    client->Quit();  // leaving a closed connection raises nothing
}

using SubclassDecoder = TClientFixture<TLatin1Client<TQuorinTS3>>;

TEST_F(SubclassDecoder, DecodesEveryReply) {
    // The single byte FC is not valid UTF-8, so the ü appears only if the subclass's decoder is
    // the one that reads the reply.
    Sent([&] { client->SendCommand("whoami", true, true); }, Reply(Line("client_nickname=J\xFCrgen") + Line(OkLine)));
    EXPECT_EQ(client->ReplyLines, (Lines{"TS3", Greeting, "client_nickname=Jürgen", OkLine}));
}

TEST_F(RoundTrip, ReadsATenMegabyteReply) {
    // A row is 38 bytes, so the loop stops after 263158 rows at 10000004 bytes. MaxReplyBytes
    // keeps its default here.
    std::string data;
    while (data.size() < 10'000'000) data += "clid=12345 client_nickname=Some\\sUser|";
    server.Expect(Reply(Line(data) + Line(OkLine)));
    client->SendCommand("clientlist", true, true);
    EXPECT_TRUE(client->LastDataLine() == data);  // not printed: ten megabytes
}

TEST_F(RoundTrip, ReplyBeyondTheSizeLimitRaisesAndLeavesTheConnectionUnusable) {
    client->MaxReplyBytes = 1000;
    server.Expect(Reply(Line(std::string(5000, 'x')) + Line(OkLine)));
    EXPECT_THROW(client->SendCommand("clientlist", true, true), TReplyTooLargeError);
    try {
        // The rest of the oversized reply could be mistaken for the answer to a later command, so
        // the client refuses to send and repeats the first failure as the reason.
        client->SendCommand("whoami", true, true);
        FAIL();
    } catch (const TConnectionError& e) {
        EXPECT_STREQ(e.what(),
                     "Die Verbindung ist nicht mehr nutzbar (Die Antwort des Servers ist größer als 1000 Bytes): "
                     "der Befehl \"whoami\" wurde nicht gesendet");
    }
}

// The greeting's second line tells TeamSpeak 3 from 6; either leads the first reply the same way.
TEST(Greeting, TellsTheDialectAndLeadsTheFirstReply) {
    // Differs from Greeting only in the missing 3 after TeamSpeak.
    const std::string ts6 =
        "Welcome to the TeamSpeak ServerQuery interface, type \"help\" for a list of commands and \"help "
        "<command>\" for information on a specific command.";
    // Both lines must fit for a dialect to be named: a known second line after TS6 gives an empty
    // one, as does an unknown text after TS3.
    const struct {
        std::string greeting;
        const char* dialect;
    } cases[] = {
        {Line("TS3") + Line(Greeting), "ts3"},
        {Line("TS3") + Line(ts6), "ts6"},
        {"", ""},
        {Line("TS3") + Line("Welcome to something else"), ""},
        {Line("TS6") + Line(ts6), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.greeting);
        sim::ScriptedServer server("127.0.0.1", false);
        if (!c.greeting.empty()) server.Push(c.greeting);
        TQuorinTS3 client("127.0.0.1", server.Port(), false);
        // Pushed on accept, the greeting goes out before the reply to any line.
        server.Expect(ReplyLines({"client_id=1", OkLine}));
        client.SendCommand("whoami", true, true);
        EXPECT_EQ(client.Dialect(), c.dialect);
        // An unrecognised greeting still counts as two lines of the first reply: four lines with
        // any greeting, two without.
        EXPECT_EQ(client.ReplyLines.size(), (c.greeting.empty() ? 0u : 2u) + 2u);
        EXPECT_EQ(client.ReplyLines.back(), OkLine);
    }
}

TEST(Connect, NamesHostPortAndReasonWhenItFails) {
    // The probe server is given a port and is gone at the end of the block, so nothing should be
    // listening there when the client connects.
    std::uint16_t freePort;
    {
        sim::ScriptedServer probe;
        freePort = probe.Port();
    }
    try {
        TQuorinTS3 client("127.0.0.1", freePort, false);
        FAIL();
    } catch (const TConnectError& e) {
        const std::string message = e.what();
        const std::string where = "Verbindung zu 127.0.0.1:" + std::to_string(freePort) + " nicht möglich: ";
#ifdef _WIN32
        // The system's text, in the system's language (Wine's: "Connection refused"), then Winsock's number.
        EXPECT_EQ(message.rfind(where, 0), 0u) << message;
        // Being longer than prefix and number together proves that some system text stands between
        // them, whatever its language.
        EXPECT_GT(message.size(), where.size() + std::string_view(" (10061)").size()) << message;
        EXPECT_TRUE(message.ends_with(" (10061)")) << message;
#else
        EXPECT_EQ(message, where + "Connection refused");
#endif
    }
    try {
        TQuorinTS3 client("bad..name", 10011, false);  // refused by the resolver without a query
        FAIL();
    } catch (const TConnectError& e) {
        // Only the part before the reason is compared, as the resolver's wording differs between
        // systems.
        EXPECT_NE(std::string(e.what()).find("Verbindung zu bad..name:10011 nicht möglich: "), std::string::npos);
    }
}

TEST(Connect, ReachesAnIpv6HostGivenInBrackets) {
    // Without the address the server could not listen on ::1, which would say nothing about how
    // the client reads the brackets.
    if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address ::1";
    sim::ScriptedServer server("::1");
    TQuorinTS3 client("[::1]", server.Port(), false);
    server.Expect(Ok());
    client.SendCommand("whoami", true, true);
    EXPECT_EQ(client.ReplyLines.back(), OkLine);
}

// A second client that logs at the same time shares the file: it neither fails nor empties it
// (this one sends nothing, so it logs nothing).
TEST(TrafficLogFile, RecordsBothDirectionsWithSecretsMaskedForTheOwnerOnly) {
    const std::string path = platform::ExecutableDirectory() + "QuorinTS3.log";
    EXPECT_EQ(TTrafficLogTarget::DefaultPath(), path);
    sim::ScriptedServer server, other;
    {
        // The inner block ends both clients before the file is read, so that the log is complete
        // by then.
        TQuorinTS3 client("127.0.0.1", server.Port(), true);
        server.Expect(Ok());
        client.Login("serveradmin", "top secret");
        // Opened between the two commands of the first client: if it emptied the file, the login
        // lines expected below would be lost.
        const TQuorinTS3 second("127.0.0.1", other.Port(), true);
        // This secret comes from the server, so masking must cover received lines as well as sent
        // ones.
        server.Expect(ReplyLines({"client_login_password=Gener4ted", OkLine}));
        client.SendCommand("clientsetserverquerylogin client_login_name=bot", true, true);
    }
    // Binary mode keeps the LF CR pairs as they were written, which the exact comparison relies
    // on.
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    // The login stands before the greeting because the greeting is logged only when the first
    // reply is read. The comparison is exact, so nothing from an earlier run may remain in the
    // file.
    EXPECT_EQ(content.str(),
              "login client_login_name=serveradmin client_login_password=***\n\r"
              "TS3\n\r" +
                  Greeting +
                  "\n\rerror id=0 msg=ok\n\r"
                  "clientsetserverquerylogin client_login_name=bot\n\r"
                  "client_login_password=***\n\rerror id=0 msg=ok\n\r");
#ifndef _WIN32  // Windows: PlatformWindowsTest
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits; 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
}

}  // namespace
}  // namespace quorin
