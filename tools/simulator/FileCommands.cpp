/*
 * Answers the commands that list, change and transfer the files of channels. FileCommands claims
 * or declines a command by its name, runs the session check and then, for commands that name a
 * channel, checks channel, password and permission before it touches the FileStore. Uploads and
 * downloads move no bytes here: they end in a ticket from TransferTickets, whose key is returned
 * together with the port. Store and tickets are shared objects handed in through UseFileTransfer,
 * or made on the first file command that passes the session check.
 */
#include <algorithm>
#include <charconv>
#include <ctime>

#include "EngineReplies.h"
#include "FileStore.h"
#include "PermissionTable.h"
#include "QueryEngine.h"
#include "QueryText.h"
#include "TransferPort.h"

// The ft* commands over the file store of the channels, and the tickets of the transfer port.
namespace quorin::sim {

using namespace replies;

namespace file_commands {

std::string FilesText(const QueryCommand& command, std::string_view key) {
    const std::string* value = command.Find(key);
    return value != nullptr ? *value : std::string();
}

// "/dir/a.txt" of a file name given with or without the leading slash.
std::string FilesPath(std::string name) {
    // The root keeps its slash: "" and "///" become "/", while "a/b/" becomes "/a/b". Nothing
    // inside the name is changed; IsSafePath is asked separately.
    if (name.empty() || name.front() != '/') name.insert(name.begin(), '/');
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

// "/a/b.txt" gives "/a". In "/a" the only slash is at 0 and cutting there would leave empty text,
// so the root is returned explicitly.
std::string FilesParent(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string FilesBaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::optional<std::int64_t> FilesToInt64(const std::string* text) {
    if (text == nullptr) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

EngineResult FileNotFound() { return Error(2051, "file not found"); }
EngineResult FileExists() { return Error(2050, "file already exists"); }
EngineResult FileInvalidPath() { return Error(2054, "invalid file path"); }

// The row of a refused transfer set-up, followed by `error id=0`, as a real server refuses one.
EngineResult FilesTransferRefused(int clientftfid, int status, std::string_view msg, std::int64_t size = 0) {
    std::string out;
    AppendPair(out, "clientftfid", clientftfid);
    AppendPair(out, "status", status);
    AppendPair(out, "msg", msg);
    if (size > 0) AppendPair(out, "size", size);
    // The reply ends in the ok line and no error code is set on the result, so the refusal shows
    // only in the row's status.
    return Answer(DataLine(std::move(out)));
}

// The status and message of an error reply ("error id=781 msg=invalid\spassword").
std::pair<int, std::string> FilesErrorOf(const EngineResult& result) {
    std::string msg;
    const std::string_view reply = result.reply;
    auto start = reply.find(" msg=");
    if (start != std::string_view::npos) {
        // The text behind " msg=" (5 characters) runs to the next blank or line feed. With " msg="
        // at 12 and the end at 34, the message is the 17 characters from 17 on. In a 2568 reply it
        // stops before failed_permid. When no end is found, substr takes all that is left.
        auto end = reply.find_first_of(" \n", start + 5);
        msg = UnescapeValue(reply.substr(start + 5, end - start - 5));
    }
    return {result.error, msg};
}

}  // namespace file_commands

using namespace file_commands;

void QueryEngine::UseFileTransfer(std::shared_ptr<FileStore> store, std::shared_ptr<TransferTickets> tickets,
                                  std::uint16_t port, std::string advertise) {
    files_ = std::move(store);
    tickets_ = std::move(tickets);
    transferPort_ = port;
    transferAdvertise_ = std::move(advertise);
    // Files that came with the population are put into the given store, so the channels start out
    // with them. files_ has to be set before this loop, which writes through it.
    for (const VirtualServerPopulation& server : population_.servers) {
        for (const StoredFile& file : server.records.files) {
            files_->Seed(server.info.sid, file.cid,
                         FileEntry{file.path, file.directory, static_cast<std::uint64_t>(file.size), file.datetime});
        }
    }
}

QueryEngine::AreaResult QueryEngine::FileCommands(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;
    // A name added here needs its own branch below: whatever no branch has caught by the end is
    // treated as ftrenamefile.
    static const std::vector<std::string_view> kFileCommands = {"ftinitupload",  "ftinitdownload", "ftlist",
                                                                "ftgetfilelist", "ftgetfileinfo",  "ftstop",
                                                                "ftdeletefile",  "ftcreatedir",    "ftrenamefile"};
    if (std::find(kFileCommands.begin(), kFileCommands.end(), name) == kFileCommands.end()) return std::nullopt;
    if (AreaResult refused = RefusedBefore(session, true)) return refused;
    // Without an earlier UseFileTransfer, the engine gets a store and tickets of its own here, the
    // store filled from the population. The branches below can then use files_ and tickets_
    // without testing them.
    if (!files_) UseFileTransfer(std::make_shared<FileStore>(), std::make_shared<TransferTickets>(), 30033, {});
    VirtualServerPopulation& server = *FindServer(session.sid);
    const int sid = server.info.sid;
    const Client& self = Self(session);
    FileStore& store = *files_;
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));

    // The channel of cid when it exists and the password fits; else the error for it.
    auto openChannel = [&](const std::string* cidText, const std::string* password) -> std::optional<EngineResult> {
        auto cid = ToInt(cidText);
        if (!cid) return InvalidParameter();
        const Channel* channel = FindChannel(server, *cid);
        if (channel == nullptr) return InvalidChannel();
        // A channel without a password accepts any cpw; for the others a missing one counts as
        // wrong.
        if (!channel->password.empty() && (password == nullptr || *password != channel->password))
            return Error(781, "invalid password");
        // After this nullopt the cid text is known to be a number, which is why callers
        // dereference ToInt of it without a test.
        return std::nullopt;
    };
    // The power of the session's client against the channel's needed value; else 2568.
    auto needPower = [&](int cid, std::string_view power, std::string_view needed) -> std::optional<EngineResult> {
        if (HasChannelPower(session, cid, power, needed)) return std::nullopt;
        return MissingPermission(PermissionId(power));
    };
    const std::string* cpw = command.Find("cpw");

    if (name == "ftinitupload" || name == "ftinitdownload") {
        const bool upload = name == "ftinitupload";
        auto clientftfid = ToInt(command.Find("clientftfid"));
        const std::string* fileName = command.Find("name");
        if (!clientftfid || fileName == nullptr) return InvalidParameter();
        // Turns an error reply into a refusal row that carries clientftfid, so the client can tell
        // which of its transfers was refused.
        auto refuse = [&](const EngineResult& error) {
            auto [status, msg] = FilesErrorOf(error);
            return FilesTransferRefused(*clientftfid, status, msg);
        };
        if (auto refused = openChannel(command.Find("cid"), cpw)) {
            // A wrong password (781) is reported in a row, while a malformed or unknown cid (1538,
            // 768) stays a plain error. Missing power, checked next, gives a row with status 2568.
            if (refused->error == 781) return refuse(*refused);
            return std::move(*refused);
        }
        const int cid = *ToInt(command.Find("cid"));
        if (auto refused = upload ? needPower(cid, "i_ft_file_upload_power", "i_ft_needed_file_upload_power")
                                  : needPower(cid, "i_ft_file_download_power", "i_ft_needed_file_download_power"))
            return refuse(*refused);
        const std::string path = FilesPath(*fileName);
        if (!FileStore::IsSafePath(path)) return FilesTransferRefused(*clientftfid, 2054, "invalid file path");
        auto existing = store.Find(sid, cid, path);
        TransferTicket ticket;
        ticket.sid = sid;
        ticket.clientftfid = *clientftfid;
        ticket.clid = self.clid;
        ticket.cldbid = self.databaseId;
        ticket.cid = cid;
        ticket.path = path;
        ticket.upload = upload;
        if (upload) {
            auto size = FilesToInt64(command.Find("size"));
            const bool overwrite = FilesText(command, "overwrite") == "1";
            const bool resume = FilesText(command, "resume") == "1";
            // An upload must announce its size: missing, malformed and negative values give 1538,
            // zero is allowed. The casts to unsigned further down depend on this test.
            if (!size || *size < 0) return InvalidParameter();
            if (overwrite && resume) return FilesTransferRefused(*clientftfid, 2056, "overwrite excludes resume");
            std::uint64_t seekpos = 0;
            if (existing) {
                // A directory is refused whatever the flags, and a file needs overwrite or resume.
                // The refusal row reports the stored size unless that is 0.
                if (existing->directory || (!overwrite && !resume))
                    return FilesTransferRefused(*clientftfid, 2050, "file already exists",
                                                static_cast<std::int64_t>(existing->size));
                // Resuming goes on where the stored bytes end, but not past the announced size:
                // with a size of 4000, 1000 stored bytes give seekpos 1000 and 5000 give 4000.
                // With overwrite it stays 0.
                if (resume) seekpos = std::min<std::uint64_t>(existing->size, static_cast<std::uint64_t>(*size));
            } else {
                if (resume) return FilesTransferRefused(*clientftfid, 2054, "invalid file path");
                // The root needs no entry in the store; any other parent has to be found there, as
                // this command does not create it.
                auto parent = FilesParent(path);
                if (parent != "/" && !store.Find(sid, cid, parent))
                    return FilesTransferRefused(*clientftfid, 2051, "file not found");
                // A new file is there at once, empty, until its bytes come.
                if (!store.Resize(sid, cid, path, 0, now))
                    return FilesTransferRefused(*clientftfid, 2052, "file input/output error");
            }
            ticket.size = static_cast<std::uint64_t>(*size);
            ticket.seekpos = seekpos;
        } else {
            if (!existing || existing->directory) return FilesTransferRefused(*clientftfid, 2051, "file not found");
            auto seekpos = command.Find("seekpos") != nullptr ? FilesToInt64(command.Find("seekpos"))
                                                              : std::optional<std::int64_t>(0);
            // For a file of 100 bytes, seekpos 0 to 100 is accepted, 100 leaving nothing to send,
            // and 101 is refused. The sign is tested before the cast, which would turn -1 into a
            // huge number.
            if (!seekpos || *seekpos < 0 || static_cast<std::uint64_t>(*seekpos) > existing->size)
                return InvalidParameter();
            ticket.size = existing->size;
            ticket.seekpos = static_cast<std::uint64_t>(*seekpos);
        }
        // serverftfid and key have not been set up to here, so the reply has to be built from the
        // ticket that Issue returns.
        ticket = tickets_->Issue(std::move(ticket));
        std::string out;
        AppendPair(out, "clientftfid", ticket.clientftfid);
        AppendPair(out, "serverftfid", ticket.serverftfid);
        AppendPair(out, "ftkey", ticket.key);
        AppendPair(out, "port", transferPort_);
        if (!transferAdvertise_.empty()) AppendPair(out, "ip", transferAdvertise_);
        // An uploader learns where to start sending, a downloader how large the file is; that size
        // is the whole file even when seekpos is above 0.
        if (upload) {
            AppendPair(out, "seekpos", static_cast<long long>(ticket.seekpos));
        } else {
            AppendPair(out, "size", static_cast<long long>(ticket.size));
        }
        AppendPair(out, "proto", 1);
        return Answer(DataLine(std::move(out)));
    }
    if (name == "ftlist") {
        std::vector<std::string> rows;
        for (const TransferTicket& ticket : tickets_->List(sid)) {
            std::string row;
            AppendPair(row, "clid", ticket.clid);
            AppendPair(row, "cldbid", ticket.cldbid);
            AppendPair(row, "path", FilesParent(ticket.path));
            AppendPair(row, "name", FilesBaseName(ticket.path));
            AppendPair(row, "size", static_cast<long long>(ticket.size));
            AppendPair(row, "sizedone", static_cast<long long>(ticket.done));
            AppendPair(row, "clientftfid", ticket.clientftfid);
            AppendPair(row, "serverftfid", ticket.serverftfid);
            AppendPair(row, "sender", ticket.upload ? 0 : 1);
            AppendPair(row, "status", ticket.running ? 1 : 0);
            AppendPair(row, "current_speed", 0);
            AppendPair(row, "average_speed", 0);
            AppendPair(row, "runtime", 0);
            rows.push_back(std::move(row));
        }
        return RowsOrEmpty(rows);
    }
    if (name == "ftstop") {
        auto serverftfid = ToInt(command.Find("serverftfid"));
        if (!serverftfid) return InvalidParameter();
        // A copy of the ticket is kept from before Stop, because its channel and path are still
        // needed afterwards for delete=1.
        std::optional<TransferTicket> stopped;
        for (const TransferTicket& ticket : tickets_->List(sid)) {
            if (ticket.serverftfid == *serverftfid) stopped = ticket;
        }
        if (!stopped || !tickets_->Stop(sid, *serverftfid)) return Error(2053, "invalid transfer id");
        // delete=1 removes what an upload left; a download's file stays.
        if (stopped->upload && FilesText(command, "delete") == "1") store.Remove(sid, stopped->cid, stopped->path);
        return Ok();
    }
    if (name == "ftgetfileinfo") {
        // One group per file; the one-channel form gives several names in the first group.
        std::vector<std::string> rows;
        for (const auto& group : command.records) {
            const std::string* cidText = nullptr;
            const std::string* password = nullptr;
            // cid and cpw are gathered in a pass of their own, so they also count for names that
            // stand before them in the group. With cid=2 and the names /a and /b in one group,
            // both are looked up in channel 2.
            for (const auto& [key, value] : group) {
                if (key == "cid") cidText = &value;
                if (key == "cpw") password = &value;
            }
            if (cidText == nullptr) cidText = command.Find("cid");
            if (password == nullptr) password = cpw;
            for (const auto& [key, value] : group) {
                // The first name that fails ends the command with its error, and rows already
                // built are dropped.
                if (key != "name") continue;
                if (auto refused = openChannel(cidText, password)) return std::move(*refused);
                const int cid = *ToInt(cidText);
                if (auto refused = needPower(cid, "i_ft_file_browse_power", "i_ft_needed_file_browse_power"))
                    return std::move(*refused);
                const std::string path = FilesPath(value);
                if (!FileStore::IsSafePath(path)) return FileInvalidPath();
                auto file = store.Find(sid, cid, path);
                if (!file) return FileNotFound();
                std::string row;
                AppendPair(row, "cid", cid);
                AppendPair(row, "name", file->path);
                AppendPair(row, "size", static_cast<long long>(file->size));
                AppendPair(row, "datetime", file->datetime);
                rows.push_back(std::move(row));
            }
        }
        // No rows means that no name was given, since a failing name has returned already; the
        // 1281 of RowsOrEmpty therefore cannot come up here.
        if (rows.empty()) return InvalidParameter();
        return RowsOrEmpty(rows);
    }

    // The commands from here on name their channel in cid, so its existence and password are
    // checked once for all of them.
    if (auto refused = openChannel(command.Find("cid"), cpw)) return std::move(*refused);
    const int cid = *ToInt(command.Find("cid"));

    if (name == "ftgetfilelist") {
        if (auto refused = needPower(cid, "i_ft_file_browse_power", "i_ft_needed_file_browse_power"))
            return std::move(*refused);
        const std::string path = FilesPath(FilesText(command, "path"));
        if (path != "/") {
            if (!FileStore::IsSafePath(path)) return FileInvalidPath();
            auto directory = store.Find(sid, cid, path);
            if (!directory || !directory->directory) return FileNotFound();
        }
        std::vector<std::string> rows;
        for (const FileEntry& file : store.List(sid, cid, path)) {
            std::string row;
            // cid and path stand in the first row only and apply to the rows after it. An empty
            // directory yields no row and is answered with 1281.
            if (rows.empty()) {
                AppendPair(row, "cid", cid);
                AppendPair(row, "path", path);
            }
            AppendPair(row, "name", FilesBaseName(file.path));
            AppendPair(row, "size", static_cast<long long>(file.size));
            AppendPair(row, "datetime", file.datetime);
            AppendPair(row, "type", file.directory ? 0 : 1);
            rows.push_back(std::move(row));
        }
        return RowsOrEmpty(rows);
    }
    if (name == "ftcreatedir") {
        if (auto refused = needPower(cid, "i_ft_directory_create_power", "i_ft_needed_directory_create_power"))
            return std::move(*refused);
        const std::string* dirname = command.Find("dirname");
        if (dirname == nullptr) return InvalidParameter();
        const std::string path = FilesPath(*dirname);
        if (path == "/" || store.Find(sid, cid, path)) return FileExists();
        if (!FileStore::IsSafePath(path)) return FileInvalidPath();
        const std::string parent = FilesParent(path);
        if (parent != "/" && !store.Find(sid, cid, parent)) return FileNotFound();
        if (!store.MakeDirectory(sid, cid, path, now)) return Error(2052, "file input/output error");
        return Ok();
    }
    if (name == "ftdeletefile") {
        if (auto refused = needPower(cid, "i_ft_file_delete_power", "i_ft_needed_file_delete_power"))
            return std::move(*refused);
        // All names are checked before anything is removed, so one bad name among several leaves
        // every file in place.
        std::vector<std::string> paths;
        for (const std::string& file : command.All("name")) {
            std::string path = FilesPath(file);
            if (!FileStore::IsSafePath(path)) return FileInvalidPath();
            if (!store.Find(sid, cid, path)) return FileNotFound();
            paths.push_back(std::move(path));
        }
        if (paths.empty()) return InvalidParameter();
        for (const std::string& path : paths) store.Remove(sid, cid, path);
        return Ok();
    }
    // ftrenamefile, within a channel or into another one's area (tcid, tcpw)
    if (auto refused = needPower(cid, "i_ft_file_rename_power", "i_ft_needed_file_rename_power"))
        return std::move(*refused);
    const std::string* oldname = command.Find("oldname");
    const std::string* newname = command.Find("newname");
    if (oldname == nullptr || newname == nullptr) return InvalidParameter();
    int targetCid = cid;
    // Without tcid the file stays in its channel; with it, the target channel's own password is
    // expected in tcpw.
    if (command.Find("tcid") != nullptr) {
        if (auto refused = openChannel(command.Find("tcid"), command.Find("tcpw"))) return std::move(*refused);
        targetCid = *ToInt(command.Find("tcid"));
    }
    const std::string from = FilesPath(*oldname);
    const std::string to = FilesPath(*newname);
    if (!FileStore::IsSafePath(from) || !FileStore::IsSafePath(to)) return FileInvalidPath();
    if (!store.Find(sid, cid, from)) return FileNotFound();
    // An existing target is not replaced. Renaming a file to its own name within the channel ends
    // here too, with 2050.
    if (store.Find(sid, targetCid, to)) return FileExists();
    const std::string parent = FilesParent(to);
    if (parent != "/" && !store.Find(sid, targetCid, parent)) return FileNotFound();
    // Keeps a directory from moving below itself: from /a, the target /a/b starts with "/a/" and
    // is refused, while /ab does not and passes. In another channel the same path is a different
    // place, so the test is left out.
    if (targetCid == cid && (to.rfind(from + "/", 0) == 0)) return FileInvalidPath();
    if (!store.Rename(sid, cid, from, targetCid, to)) return Error(2052, "file input/output error");
    return Ok();
}

}  // namespace quorin::sim
