// A file transfer with the query over SSH: the commands go through the SSH channel, the data over
// plain TCP to the SSH connection's host, as a real server expects.
#include <future>
#include <iostream>
#include <sstream>

#include "../query/ClientFixture.h"
#include "../query/TransferDataPort.h"
#include "Population.h"
#include "SshFront.h"
#include "VirtualServer.h"
#include "query/transport/SshStream.h"

namespace quorin {
namespace file_transfer_ssh_test {

using namespace quorin::testing;
using namespace quorin::transfer_testing;

// Uploads and downloads files through a client whose commands run over SSH, and compares the bytes
// at both ends. The first test scripts the query replies and opens a separate data port, so that
// the key and the command lines can be checked; the second lets the simulator serve both. The
// transfers run in a second thread while the test thread watches the time.
sim::SshFrontOptions TransferFrontOptions() {
    sim::SshFrontOptions options;
    options.authenticate = [](const std::string& user, const std::string& password) {
        return user == "serveradmin" && password == "transfer-pass";
    };
    return options;
}

// The size field differs by direction: "seekpos=0" for an upload, "size=" and the byte count for a
// download.
std::string Ticket(std::uint16_t port, const std::string& sizeField) {
    return Line("clientftfid=1 serverftfid=4 ftkey=" + EscapedDataKey + " port=" + std::to_string(port) + " " +
                sizeField + " proto=1") +
           Line(OkLine);
}

TEST(FileTransferOverSsh, TheDataGoesInPlainTcpToTheSshHost) {
    sim::ScriptedServer server;
    sim::SshFront front(TransferFrontOptions(), server.Port(), false);
    server.SetDefault(Script().Send(Line(OkLine)).Close());  // the "quit" of the SSH stream's close
    // Declared last, so it is destroyed first and its "quit" still finds the front and server
    // running.
    TQuorinTS3 client(std::make_unique<TSshStream>("127.0.0.1", front.Port(), "serveradmin", "transfer-pass",
                                                   TSshHostKeyCheck{front.Fingerprint(), "", false}),
                      false);
    const std::string bytes = PatternBytes(300 * 1024);
    auto run = std::async(std::launch::async, [&] {
        {
            TTransferDataPort port(TTransferDataPort::TMode::Receive);
            // The replies are queued before the call, because the client asks as soon as
            // UploadFile starts.
            server.Expect(Reply(Ticket(port.Port(), "seekpos=0")));
            server.Expect(
                Reply(Line("cid=2 name=\\/f size=" + std::to_string(bytes.size()) + " datetime=1") + Line(OkLine)));
            std::istringstream data(bytes);
            EXPECT_EQ(client.UploadFile(2, "/f", data, bytes.size()).sent, bytes.size());
            // The data port receives on its own, so its key and bytes are read after it has
            // finished.
            EXPECT_TRUE(port.WaitDone(5s));
            EXPECT_EQ(port.Key(), DataKey);
            EXPECT_TRUE(port.Received() == bytes);
        }
        TTransferDataPort port(TTransferDataPort::TMode::Send, bytes);
        server.Expect(Reply(Ticket(port.Port(), "size=" + std::to_string(bytes.size()))));
        std::ostringstream sink;
        EXPECT_EQ(client.DownloadFile(2, "/f", sink).sent, bytes.size());
        EXPECT_TRUE(sink.str() == bytes);
    });
    // Returning is no way out of a hang: the destructor of a future from std::async waits for its
    // task, so the process is aborted.
    if (run.wait_for(20s) != std::future_status::ready) {
        std::cerr << "a transfer over an SSH query connection did not return within 20 s\n";
        std::abort();
    }
    // Rethrows what the task threw, before its command lines are judged.
    run.get();
    const auto lines = server.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("ftinitupload ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].rfind("ftinitdownload ", 0), 0u) << lines[2];
}

// The same against the simulator's live server behind its SSH front: the file goes up and comes
// back over the transfer port while the query runs over SSH.
TEST(FileTransferOverSsh, RoundTripAgainstTheSimulator) {
    sim::VirtualServer server(sim::DemoPopulation("transfer-pass"));
    sim::SshFrontOptions options;
    // The front checks logins against the same population that the server runs on.
    options.authenticate = sim::QueryLoginCheck(sim::DemoPopulation("transfer-pass").logins);
    sim::SshFront front(options, sim::AdoptingBackend(server), true);
    TQuorinTS3 client(std::make_unique<TSshStream>("127.0.0.1", front.Port(), "serveradmin", "transfer-pass",
                                                   TSshHostKeyCheck{front.Fingerprint(), "", false}),
                      false);
    client.Use(1);
    // 2 << 20 is 2097152 bytes, or 2 MiB.
    const std::string bytes = PatternBytes(2 << 20);
    auto run = std::async(std::launch::async, [&] {
        std::istringstream data(bytes);
        // The name holds a blank and a non-ASCII letter, so it must survive escaping both ways.
        EXPECT_EQ(client.UploadFile(1, "/über ssh.bin", data, bytes.size()).sent, bytes.size());
        std::ostringstream sink;
        EXPECT_EQ(client.DownloadFile(1, "/über ssh.bin", sink).sent, bytes.size());
        EXPECT_TRUE(sink.str() == bytes);
    });
    if (run.wait_for(20s) != std::future_status::ready) {
        std::cerr << "a transfer over SSH to the simulator did not return within 20 s\n";
        std::abort();
    }
    run.get();
}

}  // namespace file_transfer_ssh_test
}  // namespace quorin
