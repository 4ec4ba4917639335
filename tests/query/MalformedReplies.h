#pragma once

// Replies that break the protocol's form, for either client (a typed suite: each test program
// instantiates it with its client). A client takes no such reply for success: a line is split
// only where the framer ends it (LF CR), an error line whose id is not a plain non-negative
// number raises TProtocolError, and so does a reply that would be parsed into more lines or rows
// than its bytes hold in any real reply. The reply is dropped, the stream stays framed, and the
// next command, from any thread, is answered.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "query/protocol/Errors.h"
#include "query/records/ClientRecords.h"
#include "query/records/SessionRecords.h"

namespace quorin::malformed_replies {

using namespace std::chrono_literals;

inline std::string ClientRow(int clid, const std::string& nickname) {
    return "clid=" + std::to_string(clid) + " cid=1 client_database_id=" + std::to_string(clid) +
           " client_nickname=" + nickname + " client_type=0";
}

template <class Client>
class MalformedReplies : public testing::TClientFixture<Client> {
protected:
    void ListClients(TClientListResponse& clients) {
        this->client->ClientList(false, false, false, false, false, false, false, false, false, false, clients);
    }

    // The next command is answered, also when it comes from another thread; a hang aborts.
    void ExpectTheNextCommandAnswered(const std::string& context) {
        this->server.Expect(sim::ReplyLines({"version=3.13.7 build=1 platform=Linux", testing::OkLine}));
        auto answered = std::async(std::launch::async, [this] {
            TVersionResponse version;
            this->client->Version(version);
            return version.version;
        });
        if (answered.wait_for(5s) != std::future_status::ready) {
            std::cerr << "the command after " << context << " got no answer within 5 s\n";
            std::abort();
        }
        EXPECT_EQ(answered.get(), "3.13.7") << context;
    }
};

TYPED_TEST_SUITE_P(MalformedReplies);

// A lone CR or LF inside a data line is part of it: the rows before it are read too.
TYPED_TEST_P(MalformedReplies, ALoneCarriageReturnOrLineFeedInsideADataLineKeepsEveryRow) {
    this->server.Expect(sim::ReplyLines(
        {ClientRow(1, "a") + "|" + ClientRow(2, "b\rc") + "|" + ClientRow(3, "d\ne") + "|" + ClientRow(4, "f\r\ng"),
         testing::OkLine}));
    TClientListResponse clients;
    this->ListClients(clients);
    EXPECT_EQ(clients.clid, (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(clients.client_nickname, (std::vector<std::string>{"a", "b\rc", "d\ne", "f\r\ng"}));
}

// The id decides success or failure; an id that is no plain non-negative number (too large, a
// word, a sign, nothing) is neither and raises TProtocolError naming the command.
TYPED_TEST_P(MalformedReplies, AnErrorLineWithoutAPlainNonNegativeIdRaisesAProtocolError) {
    struct TCase {
        std::string errorLine;
        std::int64_t id;  // the TTS3Error's id; 0: success; -1: TProtocolError
    };
    const std::vector<TCase> cases = {
        {"error id=99999999999999999999 msg=ok", -1},
        {"error id=9223372036854775808 msg=ok", -1},
        {"error id=abc msg=ok", -1},
        {"error id=-7 msg=ok", -1},
        {"error id=+0 msg=ok", -1},
        {"error id= msg=ok", -1},
        {"error msg=ok", -1},
        {"error msg=ok id", -1},
        {"error id=0 msg=ok", 0},
        {"error msg=ok id=0", 0},
        {"error id=520 msg=invalid\\sloginname\\sor\\spassword", 520},
        {"error id=9223372036854775807 msg=odd", INT64_MAX},
    };
    for (const TCase& c : cases) {
        this->server.Expect(sim::Reply(sim::Line(c.errorLine)));
        try {
            this->client->Login("serveradmin", "secret");
            EXPECT_EQ(c.id, 0) << c.errorLine << ": taken for success";
        } catch (const TProtocolError& e) {
            EXPECT_EQ(c.id, -1) << c.errorLine;
            EXPECT_NE(std::string(e.what()).find("\"login\""), std::string::npos) << e.what();
        } catch (const TTS3Error& e) {
            EXPECT_EQ(c.id, e.Error.id) << c.errorLine;
        }
    }
    this->ExpectTheNextCommandAnswered("a malformed error line");
}

// Rows or lines far shorter than any server writes them, in a reply of 2 MiB: their structure
// would take many times the reply, and the reply raises TProtocolError before it is built. Real
// rows and lines of the same size are read whole.
TYPED_TEST_P(MalformedReplies, RowsOrLinesTooShortForTheirStructureRaiseAndRealOnesAreRead) {
    constexpr std::size_t Bytes = std::size_t{2} << 20;
    std::string shortRows, emptyLines;
    while (shortRows.size() < Bytes) shortRows += "x|";
    while (emptyLines.size() < Bytes) emptyLines += "\n\r";
    for (const std::string& reply : {shortRows + "\n\r", emptyLines + "clid=1\n\r"}) {
        this->server.Expect(sim::Reply(reply + sim::Line(testing::OkLine)));
        TClientListResponse clients;
        EXPECT_THROW(this->ListClients(clients), TProtocolError) << reply.substr(0, 8);
        this->ExpectTheNextCommandAnswered("a reply of " + reply.substr(0, 8));
    }

    // Appended, not "u" + number: GCC 12 at -O3 takes that for an overflow (a false positive).
    const auto nickname = [](int n) { return std::string("u").append(std::to_string(n)); };
    std::string rows;
    int count = 0;
    for (; rows.size() < Bytes; ++count) {
        if (count > 0) rows += '|';
        rows += ClientRow(count + 1, nickname(count + 1));
    }
    this->server.Expect(sim::ReplyLines({rows, testing::OkLine}));
    TClientListResponse clients;
    this->ListClients(clients);
    ASSERT_EQ(clients.clid.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(clients.client_nickname.back(), nickname(count));

    // A long text of short lines, as "help" writes one.
    std::string help;
    std::size_t lines = 0;
    for (; help.size() < Bytes; ++lines) help += sim::Line("   clientlist       | list clients online");
    this->server.Expect(sim::Reply(help + sim::Line(testing::OkLine)));
    this->client->SendCommand("help", true, true);
    EXPECT_EQ(this->client->ReplyLines.size(), lines + 1);
}

// A reply nobody asked for is dropped once it has been received, so that every later command
// still gets its own: one before the first command, a second answer in the same write as the
// first, one that comes after a pause. (One still on its way when the next line goes out cannot
// be told from that line's answer: the protocol has no tags.)
TYPED_TEST_P(MalformedReplies, RepliesNobodyAskedForAreDroppedAndEveryCommandGetsItsOwn) {
    // What the client has read, through its traffic log: the threaded client reads on its own.
    struct TSeen {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t surplus = 0;
    };
    const auto seen = std::make_shared<TSeen>();  // the sink may outlive this test's frame
    // Unlike the error line of the replies, so that the sink counts the surplus lines alone.
    const std::string surplus = sim::Line("error id=0 msg=again");
    const auto awaitArrival = [&](std::size_t count) {
        ASSERT_TRUE(this->server.WaitForQuiet(2s));
        if constexpr (requires(TypeParam & c) { c.MaxQueuedNotifications; }) {
            std::unique_lock lock(seen->mutex);
            ASSERT_TRUE(seen->changed.wait_for(lock, 2s, [&] { return seen->surplus >= count; }));
        }
    };
    this->client.reset();
    ASSERT_TRUE(this->server.WaitForDisconnect(2s));
    this->server.Push(surplus);  // right after the greeting of the next connection
    const auto sink = [seen, surplus](std::string_view bytes) {
        if (bytes != surplus) return;
        {
            const std::lock_guard lock(seen->mutex);
            ++seen->surplus;
        }
        seen->changed.notify_all();
    };
    this->client = std::make_unique<TypeParam>("127.0.0.1", this->server.Port(), TTrafficLogTarget{.sink = sink});

    const auto version = [&](const std::string& number, sim::Script answer) {
        this->server.Expect(std::move(answer));
        TVersionResponse reply;
        this->client->Version(reply);
        EXPECT_EQ(reply.version, number);
    };
    const auto versionLine = [](const std::string& number) {
        return sim::Line("version=" + number + " build=1 platform=Linux") + sim::Line(testing::OkLine);
    };
    awaitArrival(1);
    version("3.13.1", sim::Reply(versionLine("3.13.1") + surplus));
    awaitArrival(2);
    version("3.13.2", sim::Script().Send(versionLine("3.13.2")).Pause(50ms).Send(surplus));
    awaitArrival(3);
    version("3.13.3", sim::Reply(versionLine("3.13.3")));
    this->ExpectTheNextCommandAnswered("replies nobody asked for");
}

REGISTER_TYPED_TEST_SUITE_P(MalformedReplies, ALoneCarriageReturnOrLineFeedInsideADataLineKeepsEveryRow,
                            AnErrorLineWithoutAPlainNonNegativeIdRaisesAProtocolError,
                            RowsOrLinesTooShortForTheirStructureRaiseAndRealOnesAreRead,
                            RepliesNobodyAskedForAreDroppedAndEveryCommandGetsItsOwn);

}  // namespace quorin::malformed_replies
