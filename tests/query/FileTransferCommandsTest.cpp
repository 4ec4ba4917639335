/*
 * Tests the file transfer commands: the lines they send, the overload each call ends up in, and
 * the records built from the replies. The client under test is a TRecordingClient, whose overrides
 * note the general forms that shorter overloads delegate to before running the real code. Replies
 * are scripted per call, either through Sent or with server.Expect ahead of a call that should
 * throw. Missing numbers generally read as -1 and missing texts as empty, and records are often
 * filled with old values first to show what a call resets or leaves alone.
 */
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Names = std::vector<std::string>;
using Ids = std::vector<std::int64_t>;

// Every field of a record, so that one comparison covers the whole record and prints it readably.
// The structured bindings fail to compile when a record gains or loses a field.
auto Fields(const TFtInitUploadResponse& r) {
    // The returned tuple refers to the members of `r`, so it must be used in the same expression
    // when `r` is a temporary.
    const auto& [a, b, c, d, e, f] = r;
    return std::tie(a, b, c, d, e, f);
}
auto Fields(const TFtInitDownloadResponse& r) {
    const auto& [a, b, c, d, e, f] = r;
    return std::tie(a, b, c, d, e, f);
}
auto Fields(const TFtListResponse& r) {
    // The bindings follow the declaration order of the members, which is also the order of the
    // columns in the expected records further down.
    const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m] = r;
    return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m);
}
auto Fields(const TFtGetFileListResponse& r) {
    const auto& [a, b, c, d, e, f, g] = r;
    return std::tie(a, b, c, d, e, f, g);
}
auto Fields(const TFtGetFileInfoResponse& r) {
    const auto& [a, b, c, d] = r;
    return std::tie(a, b, c, d);
}

// Records which general form of an overloaded command a call reaches through the virtual call.
class TRecordingClient : public TQuorinTS3 {
public:
    using TQuorinTS3::FtDeleteFile;
    using TQuorinTS3::FtGetFileInfo;
    using TQuorinTS3::FtGetFileList;
    using TQuorinTS3::FtInitDownload;
    using TQuorinTS3::FtInitUpload;
    using TQuorinTS3::FtRenameFile;
    using TQuorinTS3::TQuorinTS3;
    // Filled in call order and never cleared here, so a test that reuses the client has to clear
    // it between calls.
    std::vector<std::string> reached;

    // Overriding one overload hides the others of the same name, which is why the
    // using-declarations above bring them back. Each override calls the base version by its
    // qualified name; an unqualified call would dispatch back to the override and recurse.
    void FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid, const std::string& cpw,
                      std::int64_t size, bool overwrite, bool resume, TFtInitUploadResponse& response) override {
        reached.push_back("FtInitUpload");
        TQuorinTS3::FtInitUpload(clientftfid, name, cid, cpw, size, overwrite, resume, response);
    }
    void FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid, const std::string& cpw,
                        std::int64_t seekpos, TFtInitDownloadResponse& response) override {
        reached.push_back("FtInitDownload");
        TQuorinTS3::FtInitDownload(clientftfid, name, cid, cpw, seekpos, response);
    }
    void FtGetFileList(std::int64_t cid, const std::string& cpw, const std::string& path,
                       TFtGetFileListResponse& response) override {
        reached.push_back("FtGetFileList");
        TQuorinTS3::FtGetFileList(cid, cpw, path, response);
    }
    // Form with parallel arrays: entry i of the three arrays makes up group i, and groups are
    // separated by a pipe.
    void FtGetFileInfo(const Ids& cid, const Names& cpw, const Names& name, TFtGetFileInfoResponse& response) override {
        reached.push_back("FtGetFileInfo(groups)");
        TQuorinTS3::FtGetFileInfo(cid, cpw, name, response);
    }
    // Form with a single channel and password, sent once and followed by one name parameter per
    // file.
    void FtGetFileInfo(std::int64_t cid, const std::string& cpw, const Names& name,
                       TFtGetFileInfoResponse& response) override {
        reached.push_back("FtGetFileInfo(one channel)");
        TQuorinTS3::FtGetFileInfo(cid, cpw, name, response);
    }
    void FtDeleteFile(std::int64_t cid, const std::string& cpw, const Names& name) override {
        reached.push_back("FtDeleteFile");
        TQuorinTS3::FtDeleteFile(cid, cpw, name);
    }
    void FtRenameFile(std::int64_t cid, const std::string& cpw, const std::string& oldname,
                      const std::string& newname) override {
        reached.push_back("FtRenameFile");
        TQuorinTS3::FtRenameFile(cid, cpw, oldname, newname);
    }
    // The extra channel and password name the target. A rename within one channel goes to the
    // shorter form above, so the two are recorded under different names.
    void FtRenameFile(std::int64_t cid, const std::string& cpw, std::int64_t tcid, const std::string& tcpw,
                      const std::string& oldname, const std::string& newname) override {
        reached.push_back("FtRenameFile(to channel)");
        TQuorinTS3::FtRenameFile(cid, cpw, tcid, tcpw, oldname, newname);
    }
};

using FileTransferCommands = TClientFixture<TRecordingClient>;

TEST_F(FileTransferCommands, SendTheirLines) {
    struct Case {
        std::function<void(TQuorinTS3&)> call;
        std::string line;
        std::vector<std::string> reached;  // the general forms a call must pass through
    };
    // Captured by reference in the table below. This test compares only lines and routes, not what
    // the calls store here.
    TFtInitUploadResponse upload;
    TFtInitDownloadResponse download;
    TFtListResponse transfers;
    TFtGetFileListResponse files;
    TFtGetFileInfoResponse info;
    const std::int64_t cid = 2;
    // The expected line is exact down to the last blank: an empty list of files still leaves the
    // space that would precede it, as in "ftgetfileinfo ". Overloads without a password send an
    // empty cpw instead of dropping the parameter. A single file passed to FtGetFileInfo as a
    // string takes the groups form, even though its channel is a single id.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.FtInitUpload(1, "/a.txt", 5, "", 1024, true, false, upload); },
         "ftinitupload clientftfid=1 name=\\/a.txt cid=5 cpw= size=1024 overwrite=1 resume=0",
         {"FtInitUpload"}},
        {[&](TQuorinTS3& c) { c.FtInitUpload(65535, "/my file", 5, 0, false, true, upload); },
         "ftinitupload clientftfid=65535 name=\\/my\\sfile cid=5 cpw= size=0 overwrite=0 resume=1",
         {"FtInitUpload"}},
        {[&](TQuorinTS3& c) { c.FtInitDownload(1, "/a.txt", 5, "p w", 100, download); },
         "ftinitdownload clientftfid=1 name=\\/a.txt cid=5 cpw=p\\sw seekpos=100",
         {"FtInitDownload"}},
        {[&](TQuorinTS3& c) { c.FtInitDownload(1, "/a.txt", 5, 0, download); },
         "ftinitdownload clientftfid=1 name=\\/a.txt cid=5 cpw= seekpos=0",
         {"FtInitDownload"}},
        {[&](TQuorinTS3& c) { c.FtList(transfers); }, "ftlist", {}},
        {[&](TQuorinTS3& c) { c.FtGetFileList(cid, "pw", "/", files); },
         "ftgetfilelist cid=2 cpw=pw path=\\/",
         {"FtGetFileList"}},
        {[&](TQuorinTS3& c) { c.FtGetFileList(cid, "/dir a", files); },
         "ftgetfilelist cid=2 cpw= path=\\/dir\\sa",
         {"FtGetFileList"}},
        {[&](TQuorinTS3& c) {
             // Values are paired by index, so channel 3 gets password "p w" and file "/b|c". The
             // pipe inside the name is escaped as \p, which leaves the bare pipe free to separate
             // the groups.
             c.FtGetFileInfo(Ids{2, 3}, Names{"", "p w"}, Names{"/a.txt", "/b|c"}, info);
         },
         "ftgetfileinfo cid=2 cpw= name=\\/a.txt|cid=3 cpw=p\\sw name=\\/b\\pc",
         {"FtGetFileInfo(groups)"}},
        {[&](TQuorinTS3& c) {
             // The number of channels decides the number of groups. With one channel, the second
             // password and the second name are not sent.
             c.FtGetFileInfo(Ids{2}, Names{"x", "y"}, Names{"/a", "/b"}, info);
         },
         "ftgetfileinfo cid=2 cpw=x name=\\/a",
         {"FtGetFileInfo(groups)"}},
        {[&](TQuorinTS3& c) { c.FtGetFileInfo(Ids{}, Names{}, Names{}, info); },
         "ftgetfileinfo ",
         {"FtGetFileInfo(groups)"}},
        {[&](TQuorinTS3& c) {
             // Without a password array every group gets an empty cpw. The channel is repeated for
             // each file, since a group stands on its own.
             c.FtGetFileInfo(Ids{2, 2}, Names{"/a.txt", "/b.txt"}, info);
         },
         "ftgetfileinfo cid=2 cpw= name=\\/a.txt|cid=2 cpw= name=\\/b.txt",
         {"FtGetFileInfo(groups)"}},
        {[&](TQuorinTS3& c) {
             // No pipe here: both names belong to the same group, unlike in the array form, which
             // would send cid and cpw again for the second file.
             c.FtGetFileInfo(cid, "pw", Names{"/a.txt", "/b c"}, info);
         },
         "ftgetfileinfo cid=2 cpw=pw name=\\/a.txt name=\\/b\\sc",
         {"FtGetFileInfo(one channel)"}},
        {[&](TQuorinTS3& c) { c.FtGetFileInfo(cid, "", Names{}, info); },
         "ftgetfileinfo cid=2 cpw= ",
         {"FtGetFileInfo(one channel)"}},
        {[&](TQuorinTS3& c) {
             c.FtGetFileInfo(cid, Names{"/a", "/b"}, info);
         },
         "ftgetfileinfo cid=2 cpw= name=\\/a name=\\/b",
         {"FtGetFileInfo(one channel)"}},
        {[&](TQuorinTS3& c) { c.FtGetFileInfo(cid, std::string("pw"), std::string("/a"), info); },
         "ftgetfileinfo cid=2 cpw=pw name=\\/a",
         {"FtGetFileInfo(groups)"}},
        {[&](TQuorinTS3& c) { c.FtGetFileInfo(cid, std::string("/a"), info); },
         "ftgetfileinfo cid=2 cpw= name=\\/a",
         {"FtGetFileInfo(groups)"}},
        {[&](TQuorinTS3& c) { c.FtStop(7, true); }, "ftstop serverftfid=7 delete=1", {}},
        {[&](TQuorinTS3& c) { c.FtStop(7, false); }, "ftstop serverftfid=7 delete=0", {}},
        {[&](TQuorinTS3& c) {
             // Only the name is repeated after the pipe; channel and password stand in the first
             // group alone.
             c.FtDeleteFile(cid, "", Names{"/a.txt", "/b c"});
         },
         "ftdeletefile cid=2 cpw= name=\\/a.txt|name=\\/b\\sc",
         {"FtDeleteFile"}},
        {[&](TQuorinTS3& c) { c.FtDeleteFile(cid, "pw", std::string("/a")); },
         "ftdeletefile cid=2 cpw=pw name=\\/a",
         {"FtDeleteFile"}},
        {[&](TQuorinTS3& c) { c.FtDeleteFile(cid, Names{}); }, "ftdeletefile cid=2 cpw= ", {"FtDeleteFile"}},
        {[&](TQuorinTS3& c) { c.FtDeleteFile(cid, std::string("/a")); },
         "ftdeletefile cid=2 cpw= name=\\/a",
         {"FtDeleteFile"}},
        {[&](TQuorinTS3& c) { c.FtCreateDir(cid, "", "/new dir"); }, "ftcreatedir cid=2 cpw= dirname=\\/new\\sdir", {}},
        {[&](TQuorinTS3& c) { c.FtRenameFile(cid, "pw", "/a", "/b"); },
         "ftrenamefile cid=2 cpw=pw oldname=\\/a newname=\\/b",
         {"FtRenameFile"}},
        {[&](TQuorinTS3& c) { c.FtRenameFile(cid, "/a", "/b"); },
         "ftrenamefile cid=2 cpw= oldname=\\/a newname=\\/b",
         {"FtRenameFile"}},
        {[&](TQuorinTS3& c) { c.FtRenameFile(cid, "p", 3, "t p", "/a", "/b"); },
         "ftrenamefile cid=2 cpw=p tcid=3 tcpw=t\\sp oldname=\\/a newname=\\/b",
         {"FtRenameFile(to channel)"}},
        {[&](TQuorinTS3& c) { c.FtRenameFile(cid, std::int64_t{3}, "/a", "/b"); },
         "ftrenamefile cid=2 cpw= tcid=3 tcpw= oldname=\\/a newname=\\/b",
         {"FtRenameFile(to channel)"}},
    };
    for (const auto& c : cases) {
        // One client serves the whole table, so entries of the previous case would otherwise be
        // compared again.
        client->reached.clear();
        // The call receives the client as a TQuorinTS3&, so a short overload can reach the
        // recorder only through virtual dispatch. Comparing the whole list also shows that the
        // general form ran exactly once.
        EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
        EXPECT_EQ(client->reached, c.reached) << c.line;
    }
}

TEST_F(FileTransferCommands, ShortPasswordOrNameArraysAreRefusedBeforeSending) {
    TFtGetFileInfoResponse info;
    // Two channels need at least two passwords and two names. The three calls fall short in the
    // passwords, in the names, and in the names of the form without passwords.
    EXPECT_THROW(client->FtGetFileInfo(Ids{2, 3}, Names{""}, Names{"/a", "/b"}, info), TArgumentError);
    EXPECT_THROW(client->FtGetFileInfo(Ids{2, 3}, Names{"", ""}, Names{"/a"}, info), TArgumentError);
    EXPECT_THROW(client->FtGetFileInfo(Ids{2, 3}, Names{"/a"}, info), TArgumentError);
    // Nothing of the refused calls reached the server: the first line it sees is the next command.
    TFtListResponse transfers;
    // Sent completes a normal exchange, so anything a refused call had sent would stand in front
    // of ftlist in the server's list.
    Sent([&] { client->FtList(transfers); });
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"ftlist"});
}

TEST_F(FileTransferCommands, InitRepliesFillTheirRecords) {
    TFtInitUploadResponse upload;
    Sent([&] { client->FtInitUpload(1, "/a", 5, 10, true, false, upload); },
         ReplyLines({"clientftfid=1 serverftfid=6 ftkey=Ab\\/c+d= port=2000 seekpos=0", OkLine}));
    // The key contains an equals sign of its own, so a parameter is split at the first one only.
    // The reply has no ip, which leaves that text empty.
    EXPECT_EQ(Fields(upload), Fields(TFtInitUploadResponse{1, 6, "Ab/c+d=", 2000, "", 0}));

    // Old values in all six members show that the reply replaces the record as a whole.
    TFtInitDownloadResponse download{9, 9, "old", 9, "old", 9};
    Sent([&] { client->FtInitDownload(1, "/a", 5, 0, download); },
         ReplyLines({"clientftfid=1 serverftfid=7 ftkey=k port=70000 ip=0.0.0.0,:: size=1024", OkLine}));
    // The port is kept in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(Fields(download), Fields(TFtInitDownloadResponse{1, 7, "k", 4464, "0.0.0.0,::", 1024}));
    // With only the key in the reply, the other members fall back to their defaults instead of
    // keeping those of the first reply. The missing port is -1, which becomes 65535 in 16 bits.
    Sent([&] { client->FtInitDownload(1, "/a", 5, 0, download); }, ReplyLines({"ftkey=k", OkLine}));
    EXPECT_EQ(Fields(download), Fields(TFtInitDownloadResponse{-1, -1, "k", 65535, "", -1}));
}

// A refused transfer comes as a success reply whose data line carries a status.
TEST_F(FileTransferCommands, RefusedTransfersRaiseAndLeaveTheRecordAsItWas) {
    // Besides the status, the line carries an id, a key and a port, so a record filled before the
    // status is checked would visibly change.
    const std::string refusal =
        "clientftfid=1 serverftfid=6 ftkey=k port=2000 seekpos=3 size=10 status=2050 msg=file\\salready\\sexists";
    // Kept apart from the records handed to the calls, for comparison after both kinds of failure.
    const TFtInitUploadResponse oldUpload{9, 9, "old", 9, "old", 9};
    const TFtInitDownloadResponse oldDownload{9, 9, "old", 9, "old", 9};
    TFtInitUploadResponse upload = oldUpload;
    TFtInitDownloadResponse download = oldDownload;
    const std::vector<std::function<void()>> calls = {
        [&] { client->FtInitUpload(1, "/a", 5, 10, false, false, upload); },
        [&] { client->FtInitDownload(1, "/a", 5, 0, download); },
    };
    for (const auto& call : calls) {
        // The ok line means that the general error check passes, and only the status in the data
        // line can raise.
        server.Expect(ReplyLines({refusal, OkLine}));
        try {
            call();
            ADD_FAILURE() << "no TTS3FtInitError";
        } catch (const TTS3FtInitError& e) {
            EXPECT_EQ(e.Error.status, 2050);
            EXPECT_EQ(e.Error.msg, "file already exists");
            EXPECT_EQ(e.Error.size, 10);
        }
        // An error reply is raised by the error check, before the transfer status is looked at.
        server.Expect(ReplyLines({refusal, "error id=2568 msg=insufficient\\sclient\\spermissions"}));
        // The data line still holds status 2050, so the exception type tells which check came
        // first. The transfer exception here would mean that the order was reversed.
        EXPECT_THROW(call(), TTS3Error);
    }
    EXPECT_EQ(Fields(upload), Fields(oldUpload));
    EXPECT_EQ(Fields(download), Fields(oldDownload));
}

TEST_F(FileTransferCommands, TransferListReadsEveryColumn) {
    TFtListResponse transfers;
    Sent([&] { client->FtList(transfers); },
         ReplyLines({"clid=3 cldbid=4 path=files\\/virtualserver_1\\/channel_2 name=a\\sb.txt size=1024 sizedone=512 "
                     "clientftfid=1 serverftfid=6 sender=1 status=1 current_speed=12.5 average_speed=0.25 runtime=300"
                     "|clid=5 sender=0 status=258 current_speed=3",
                     OkLine}));
    // A row missing a column still gets an entry in it, so index i means the same transfer in all
    // vectors. The status keeps only its low 8 bits: 258 - 256 = 2. A speed without a decimal
    // point is accepted, so 3 reads as 3.0.
    EXPECT_EQ(Fields(transfers), Fields(TFtListResponse{{3, 5},
                                                        {4, -1},
                                                        {"files/virtualserver_1/channel_2", ""},
                                                        {"a b.txt", ""},
                                                        {1024, -1},
                                                        {512, -1},
                                                        {1, -1},
                                                        {6, -1},
                                                        {true, false},
                                                        {1, 2},
                                                        {12.5, 3.0},
                                                        {0.25, -1.0},
                                                        {300, -1}}));
    // With nothing but a clid, the missing status is -1 stored in 8 bits, hence 255, and the
    // missing sender reads as false. The single row also replaces the two from before.
    Sent([&] { client->FtList(transfers); }, ReplyLines({"clid=7", OkLine}));
    EXPECT_EQ(
        Fields(transfers),
        Fields(TFtListResponse{{7}, {-1}, {""}, {""}, {-1}, {-1}, {-1}, {-1}, {false}, {255}, {-1.0}, {-1.0}, {-1}}));
    Sent([&] { client->FtList(transfers); }, Ok());
    EXPECT_EQ(Fields(transfers), Fields(TFtListResponse{}));
}

TEST_F(FileTransferCommands, UnreadableSpeedRaisesAfterTheRowsBeforeIt) {
    TFtListResponse transfers;
    // The second row has a letter inside its number, with a readable row before it and another
    // after it.
    server.Expect(ReplyLines({"clid=3 current_speed=1.5|clid=4 current_speed=1.x5|clid=5", OkLine}));
    EXPECT_THROW(client->FtList(transfers), TConvertError);
    // The vectors are sized for three rows before any is read. Reading stops at the speed of row
    // two, after its clid 4 was stored, so row three keeps the initial 0. A conversion error thus
    // leaves a partly filled record, unlike an error reply.
    EXPECT_EQ(transfers.clid, (Ids{3, 4, 0}));
    EXPECT_EQ(transfers.current_speed, (std::vector<double>{1.5, 0.0, 0.0}));
}

TEST_F(FileTransferCommands, FileListReadsTheDirectoryOnceAndEachFile) {
    TFtGetFileListResponse files{9, "old", {"old"}, {9}, {9}, {true}, {9}};
    Sent([&] { client->FtGetFileList(2, "/", files); },
         ReplyLines({"cid=2 path=\\/ name=a\\sb.txt size=10 datetime=1700000000 type=1 incompletesize=0"
                     "|cid=3 path=\\/x name=c size=0 datetime=1 type=0|name=d type=2 incompletesize=4",
                     OkLine}));
    // Channel and path come from the first row, so cid=3 and path=\/x in the second are ignored.
    // Only type 1 reads as true: 0 and 2 both give false. Row three has no size or date and gets
    // -1 for them, and row two lacks incompletesize.
    EXPECT_EQ(Fields(files),
              Fields(TFtGetFileListResponse{
                  2, "/", {"a b.txt", "c", "d"}, {10, 0, -1}, {1700000000, 1, -1}, {true, false, false}, {0, -1, 4}}));
    // With no data line, the single channel and path are reset too, not just the vectors.
    Sent([&] { client->FtGetFileList(2, "/", files); }, Ok());
    EXPECT_EQ(Fields(files), Fields(TFtGetFileListResponse{}));

    TFtGetFileInfoResponse info{{9}, {"old"}, {9}, {9}};
    Sent(
        [&] {
            client->FtGetFileInfo(Ids{2, 3}, Names{"/a", "/b"}, info);
        },
        ReplyLines({"cid=2 name=\\/a size=10 datetime=17|cid=3 name=\\/b", OkLine}));
    // In contrast to the file list, the channel is a vector here and is read from each row.
    EXPECT_EQ(Fields(info), Fields(TFtGetFileInfoResponse{{2, 3}, {"/a", "/b"}, {10, -1}, {17, -1}}));
    // This call takes the one-channel form, while the previous one used the arrays; both must
    // clear the record on an empty reply.
    Sent([&] { client->FtGetFileInfo(2, Names{"/a"}, info); }, Ok());
    EXPECT_EQ(Fields(info), Fields(TFtGetFileInfoResponse{}));
}

TEST_F(FileTransferCommands, ErrorsRaiseBeforeAnyRecordIsWritten) {
    // The data line in front of the error line would change every record that is read too early.
    const std::string line = "cid=8 name=new path=new clid=8 clientftfid=8 ftkey=new";
    TFtListResponse transfers{{1}, {1}, {"old"}, {"old"}, {1}, {1}, {1}, {1}, {true}, {1}, {1.0}, {1.0}, {1}};
    TFtGetFileListResponse files{1, "old", {"old"}, {1}, {1}, {true}, {1}};
    TFtGetFileInfoResponse info{{1}, {"old"}, {1}, {1}};
    // Both general forms of FtGetFileInfo are listed, as each reads its own reply. FtDeleteFile
    // has no record to protect and only has to raise.
    const std::vector<std::function<void()>> calls = {
        [&] { client->FtList(transfers); },
        [&] { client->FtGetFileList(2, "pw", "/", files); },
        [&] { client->FtGetFileInfo(Ids{2}, Names{""}, Names{"/a"}, info); },
        [&] { client->FtGetFileInfo(2, "", Names{"/a"}, info); },
        [&] { client->FtDeleteFile(2, "/a"); },
    };
    for (const auto& call : calls) {
        server.Expect(ReplyLines({line, "error id=2568 msg=insufficient\\sclient\\spermissions"}));
        EXPECT_THROW(call(), TTS3Error);
    }
    // Compared once after the loop, so a change made by any of the calls would show here.
    EXPECT_EQ(Fields(transfers),
              Fields(TFtListResponse{{1}, {1}, {"old"}, {"old"}, {1}, {1}, {1}, {1}, {true}, {1}, {1.0}, {1.0}, {1}}));
    EXPECT_EQ(Fields(files), Fields(TFtGetFileListResponse{1, "old", {"old"}, {1}, {1}, {true}, {1}}));
    EXPECT_EQ(Fields(info), Fields(TFtGetFileInfoResponse{{1}, {"old"}, {1}, {1}}));
}

}  // namespace
}  // namespace quorin
