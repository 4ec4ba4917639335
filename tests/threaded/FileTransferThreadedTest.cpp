// A transfer on the threaded client leaves the client free for other threads' commands: its data
// connection is its own, and only its ft* commands take turns with theirs.
#include <future>
#include <iostream>
#include <istream>

#include "../query/ClientFixture.h"
#include "../query/TransferDataPort.h"
#include "query/QuorinTS3A.h"
#include "threaded/QuorinTS3P.h"

namespace quorin {
namespace file_transfer_threaded_test {

using namespace quorin::testing;
using namespace quorin::transfer_testing;

template <typename Future>
void AwaitOrAbort(Future& running, const char* what) {
    if (running.wait_for(20s) != std::future_status::ready) {
        std::cerr << what << " did not return within 20 s\n";
        std::abort();
    }
}

TEST(FileTransferThreaded, OtherThreadsCommandsRunWhileAnUploadIsUnderWay) {
    constexpr std::uint64_t Size = std::uint64_t{32} << 20;  // more than the socket buffers hold
    sim::ScriptedServer server;
    TTransferDataPort port(TTransferDataPort::TMode::Receive, {}, false);
    port.Hold();
    // One answer for every line, whichever thread sends it: the ticket, the file's size after the
    // upload, and a whoami's fields.
    server.SetDefault(Reply(Line("clientftfid=1 serverftfid=7 ftkey=" + EscapedDataKey +
                                 " port=" + std::to_string(port.Port()) + " seekpos=0 proto=1 cid=5 name=\\/big size=" +
                                 std::to_string(Size) + " datetime=1 client_id=3 client_nickname=bot") +
                            Line(OkLine)));
    TThreadedQuorinTS3 client("127.0.0.1", server.Port(), false);
    TPatternSource pattern(Size);
    std::istream data(&pattern);
    auto upload = std::async(std::launch::async, [&] { return client.UploadFile(5, "/big", data, Size); });
    ASSERT_TRUE(port.WaitForKey(10s));

    // The port reads nothing yet, so the upload cannot end: these commands run beside it.
    auto commands = std::async(std::launch::async, [&] {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(client.WhoAmI().client_id, 3);
    });
    AwaitOrAbort(commands, "commands beside a running upload");
    commands.get();
    EXPECT_NE(upload.wait_for(0s), std::future_status::ready) << "the upload ended while its port read nothing";

    port.Open();
    AwaitOrAbort(upload, "the upload");
    const TFileTransferResult result = upload.get();
    EXPECT_EQ(result.sent, Size);
    ASSERT_TRUE(port.WaitDone(10s));
    EXPECT_EQ(port.ReceivedCount(), Size);
    EXPECT_EQ(port.Key(), DataKey);
}

}  // namespace file_transfer_threaded_test
}  // namespace quorin
