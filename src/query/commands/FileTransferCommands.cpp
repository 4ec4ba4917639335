#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/FileTransferRecords.h"

namespace quorin {
namespace {

using U = TFtInitUploadResponse;
// An upload gets seekpos back, the place in the file to go on from, because the caller has already
// given the size.
const TFieldTable<U> FtInitUploadFields = {
    Field("clientftfid", &U::clientftfid),
    Field("serverftfid", &U::serverftfid),
    Field("ftkey", &U::ftkey),
    Field("port", &U::port),
    Field("ip", &U::ip),
    Field("seekpos", &U::seekpos),
};

using D = TFtInitDownloadResponse;
// A download is the mirror image: seekpos is sent by the caller and the size comes back.
const TFieldTable<D> FtInitDownloadFields = {
    Field("clientftfid", &D::clientftfid),
    Field("serverftfid", &D::serverftfid),
    Field("ftkey", &D::ftkey),
    Field("port", &D::port),
    Field("ip", &D::ip),
    Field("size", &D::size),
};

using L = TFtListResponse;
// Each row is one transfer. Its serverftfid is the number that FtStop takes to end that transfer.
const TArrayTable<L> FtListFields = {
    ArrayField("clid", &L::clid),
    ArrayField("cldbid", &L::cldbid),
    ArrayField("path", &L::path),
    ArrayField("name", &L::name),
    ArrayField("size", &L::size),
    ArrayField("sizedone", &L::sizedone),
    ArrayField("clientftfid", &L::clientftfid),
    ArrayField("serverftfid", &L::serverftfid),
    ArrayField("sender", &L::sender),
    ArrayField("status", &L::status),
    ArrayField("current_speed", &L::current_speed),
    ArrayField("average_speed", &L::average_speed),
    ArrayField("runtime", &L::runtime),
};

using FL = TFtGetFileListResponse;
// The directory's channel and path are single values and describe all the rows, so they are kept
// apart from the per-file table.
const TFieldTable<FL> FtGetFileListDirectoryFields = {
    Field("cid", &FL::cid),
    Field("path", &FL::path),
};
const TArrayTable<FL> FtGetFileListFields = {
    ArrayField("name", &FL::name),
    ArrayField("size", &FL::size),
    ArrayField("datetime", &FL::datetime),
    ArrayField("type", &FL::type),
    ArrayField("incompletesize", &FL::incompletesize),
};

using FI = TFtGetFileInfoResponse;
// cid is an array here, unlike in the file list, because one request can name files from different
// channels.
const TArrayTable<FI> FtGetFileInfoFields = {
    ArrayField("cid", &FI::cid),
    ArrayField("name", &FI::name),
    ArrayField("size", &FI::size),
    ArrayField("datetime", &FI::datetime),
};

}  // namespace

// ftinitupload. A refused transfer comes as a success reply whose data line holds a status; it
// raises TTS3FtInitError and leaves the response as it was.
void TQuorinTS3::FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                              const std::string& cpw, std::int64_t size, bool overwrite, bool resume,
                              TFtInitUploadResponse& response) {
    const auto reply = Execute(Cmd("ftinitupload")
                                   .Param("clientftfid", clientftfid)
                                   .Param("name", name)
                                   .Param("cid", cid)
                                   .Param("cpw", cpw)
                                   .Param("size", size)
                                   .Param("overwrite", overwrite)
                                   .Param("resume", resume));
    TFtInitError refusal;
    // Has to come before ReadFields: in the other order a refused transfer would already have
    // written to the caller's response by the time the error is raised.
    CheckFtInitError(refusal);
    ReadFields(DataLine(), response, FtInitUploadFields);
}

void TQuorinTS3::FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid, std::int64_t size,
                              bool overwrite, bool resume, TFtInitUploadResponse& response) {
    // The password is passed as an empty string. The full form hands cpw to Param and not to
    // OptionalParam, so this is not a request to drop the parameter.
    FtInitUpload(clientftfid, name, cid, std::string(), size, overwrite, resume, response);
}

// ftinitdownload; refused like an upload.
void TQuorinTS3::FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                const std::string& cpw, std::int64_t seekpos, TFtInitDownloadResponse& response) {
    const auto reply = Execute(Cmd("ftinitdownload")
                                   .Param("clientftfid", clientftfid)
                                   .Param("name", name)
                                   .Param("cid", cid)
                                   .Param("cpw", cpw)
                                   .Param("seekpos", seekpos));
    TFtInitError refusal;
    // The same order as for an upload, and for the same reason: check first, then fill the
    // response.
    CheckFtInitError(refusal);
    ReadFields(DataLine(), response, FtInitDownloadFields);
}

void TQuorinTS3::FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                std::int64_t seekpos, TFtInitDownloadResponse& response) {
    FtInitDownload(clientftfid, name, cid, std::string(), seekpos, response);
}

void TQuorinTS3::FtList(TFtListResponse& response) {
    const auto reply = Execute(Cmd("ftlist"));
    ReadRows(DataLine(), response, FtListFields);
}

void TQuorinTS3::FtGetFileList(std::int64_t cid, const std::string& cpw, const std::string& path,
                               TFtGetFileListResponse& response) {
    const auto reply = Execute(Cmd("ftgetfilelist").Param("cid", cid).Param("cpw", cpw).Param("path", path));
    // The rows start the fill (they empty the record); the directory is read from the line after them.
    ReadRows(DataLine(), response, FtGetFileListFields);
    ReadFields(DataLine(), response, FtGetFileListDirectoryFields);
}

void TQuorinTS3::FtGetFileList(std::int64_t cid, const std::string& path, TFtGetFileListResponse& response) {
    FtGetFileList(cid, std::string(), path, response);
}

// One group per file; raises TArgumentError, before sending, when cpw or name is shorter than cid.
void TQuorinTS3::FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& cpw,
                               const std::vector<std::string>& name, TFtGetFileInfoResponse& response) {
    // The lists are matched by position: file i is made of cid[i], cpw[i] and name[i]. The length
    // of cid decides the number of groups, so a channel has to be repeated for each of its files.
    const auto reply =
        Execute(Cmd("ftgetfileinfo").Groups(GroupOf("cid", cid), GroupOf("cpw", cpw), GroupOf("name", name)));
    ReadRows(DataLine(), response, FtGetFileInfoFields);
}

void TQuorinTS3::FtGetFileInfo(const std::vector<std::int64_t>& cid, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response) {
    // Parentheses are needed here: they make as many empty passwords as there are channels, three
    // for three. An empty list would be shorter than cid and raise TArgumentError.
    FtGetFileInfo(cid, std::vector<std::string>(cid.size()), name, response);
}

// Files of one channel: the names follow the password as blank-separated pairs of one group.
void TQuorinTS3::FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response) {
    // Kept in a variable because the number of names is known only at run time and the loop has to
    // go on adding to the same line.
    TCommandLine line = Cmd("ftgetfileinfo").Param("cid", cid).Param("cpw", cpw);
    // Without names the line still ends in the blank that would lead them.
    if (name.empty()) line.Raw(" ");
    // The result of Param is not used; the call changes line itself. For the names a and b, the
    // channel and password stand once and name appears twice.
    for (const auto& file : name) line.Param("name", file);
    const auto reply = Execute(line);
    ReadRows(DataLine(), response, FtGetFileInfoFields);
}

void TQuorinTS3::FtGetFileInfo(std::int64_t cid, const std::vector<std::string>& name,
                               TFtGetFileInfoResponse& response) {
    FtGetFileInfo(cid, std::string(), name, response);
}

void TQuorinTS3::FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::string& name,
                               TFtGetFileInfoResponse& response) {
    // Goes to the list form with one element in each list, so a single file is sent as one group
    // and not through the loop above.
    FtGetFileInfo(std::vector<std::int64_t>{cid}, std::vector<std::string>{cpw}, std::vector<std::string>{name},
                  response);
}

void TQuorinTS3::FtGetFileInfo(std::int64_t cid, const std::string& name, TFtGetFileInfoResponse& response) {
    // The password list holds one empty string and is not empty itself; with no element it would
    // be shorter than cid and the call would raise TArgumentError.
    FtGetFileInfo(std::vector<std::int64_t>{cid}, std::vector<std::string>{std::string()},
                  std::vector<std::string>{name}, response);
}

// The key sent is delete, which is a C++ keyword and so cannot be the name of the parameter.
// serverftfid is the server's number for the transfer, not the clientftfid chosen by the caller.
void TQuorinTS3::FtStop(std::int64_t serverftfid, bool deleteFlag) {
    const auto reply = Execute(Cmd("ftstop").Param("serverftfid", serverftfid).Param("delete", deleteFlag));
}

// Channel and password are given once for all files, and each name forms a group of its own.
// FtGetFileInfo for one channel puts its names into a single group instead.
void TQuorinTS3::FtDeleteFile(std::int64_t cid, const std::string& cpw, const std::vector<std::string>& name) {
    const auto reply = Execute(Cmd("ftdeletefile").Param("cid", cid).Param("cpw", cpw).Groups(GroupOf("name", name)));
}

// With two texts the first is the password and the second the file; a call with one text after cid
// selects the form without a password.
void TQuorinTS3::FtDeleteFile(std::int64_t cid, const std::string& cpw, const std::string& name) {
    FtDeleteFile(cid, cpw, std::vector<std::string>{name});
}

void TQuorinTS3::FtDeleteFile(std::int64_t cid, const std::vector<std::string>& name) {
    FtDeleteFile(cid, std::string(), name);
}

void TQuorinTS3::FtDeleteFile(std::int64_t cid, const std::string& name) {
    FtDeleteFile(cid, std::string(), std::vector<std::string>{name});
}

// dirname is passed on as given; nothing is joined to it or checked here.
void TQuorinTS3::FtCreateDir(std::int64_t cid, const std::string& cpw, const std::string& dirname) {
    const auto reply = Execute(Cmd("ftcreatedir").Param("cid", cid).Param("cpw", cpw).Param("dirname", dirname));
}

// Stays within one channel, so there is one cid and one password for both names.
void TQuorinTS3::FtRenameFile(std::int64_t cid, const std::string& cpw, const std::string& oldname,
                              const std::string& newname) {
    const auto reply = Execute(
        Cmd("ftrenamefile").Param("cid", cid).Param("cpw", cpw).Param("oldname", oldname).Param("newname", newname));
}

// Moves the file into the file area of another channel.
void TQuorinTS3::FtRenameFile(std::int64_t cid, const std::string& cpw, std::int64_t tcid, const std::string& tcpw,
                              const std::string& oldname, const std::string& newname) {
    // Source and target channel each have their own password, and both are passed on even when
    // they are equal.
    const auto reply = Execute(Cmd("ftrenamefile")
                                   .Param("cid", cid)
                                   .Param("cpw", cpw)
                                   .Param("tcid", tcid)
                                   .Param("tcpw", tcpw)
                                   .Param("oldname", oldname)
                                   .Param("newname", newname));
}

void TQuorinTS3::FtRenameFile(std::int64_t cid, const std::string& oldname, const std::string& newname) {
    FtRenameFile(cid, std::string(), oldname, newname);
}

// Also has four arguments, like the form with a password; the type of the second decides. A number
// is the target channel, a text is the password of the source channel.
void TQuorinTS3::FtRenameFile(std::int64_t cid, std::int64_t tcid, const std::string& oldname,
                              const std::string& newname) {
    FtRenameFile(cid, std::string(), tcid, std::string(), oldname, newname);
}

}  // namespace quorin
