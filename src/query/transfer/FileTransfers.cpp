// UploadFile and DownloadFile: the ft* commands through the normal command path, the bytes over a
// data connection of their own (DataConnection.h), in chunks.
#include <atomic>
#include <chrono>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

#include "../Client.h"
#include "../records/FileTransferRecords.h"
#include "DataConnection.h"

namespace quorin {
namespace {

constexpr std::size_t ChunkBytes = 64 * 1024;
// After an upload the server may take a moment to show the new size; it is asked this often, this
// far apart, before a difference counts.
constexpr int SizeChecks = 20;
constexpr auto SizeCheckGap = std::chrono::milliseconds(25);

// Unique among the transfers of this process, and so of each connection.
std::atomic<std::uint16_t> NextClientFtFid{1};

std::string Decimal(std::uint64_t value) { return std::to_string(value); }

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

[[noreturn]] void Fail(const std::string& name, const std::string& reason) { throw TFileTransferError(name, reason); }

[[noreturn]] void Refused(const std::string& name, std::int64_t status, const std::string& msg) {
    throw TFileTransferError(name, messages::Fill(messages::TransferRefused, {std::to_string(status), msg}), status,
                             msg);
}

// The ft* init command `init`, its refusals (a status row, or an error line) raised as
// TFileTransferError.
template <typename Init>
void Initiate(const std::string& name, Init&& init) {
    try {
        init();
    } catch (const TTS3FtInitError& e) {
        Refused(name, e.Error.status, e.Error.msg);
    } catch (const TTS3Error& e) {
        Refused(name, e.Error.id, e.Error.msg);
    }
}

// Skips the first `count` bytes of `data`: by seeking where it can, else by reading past them.
bool Skip(std::istream& data, std::uint64_t count) {
    if (count == 0) return true;
    if (data.seekg(static_cast<std::streamoff>(count), std::ios::cur)) return true;
    data.clear();
    std::vector<char> chunk(ChunkBytes);
    while (count > 0) {
        const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(count, chunk.size()));
        data.read(chunk.data(), want);
        if (data.gcount() <= 0) return false;
        count -= static_cast<std::uint64_t>(data.gcount());
    }
    return true;
}

bool Report(const TFileTransferOptions& options, std::uint64_t done, std::uint64_t total) {
    return !options.onProgress || options.onProgress(done, total);
}

}  // namespace

std::string TQuorinTS3::DataHost(const TFileTransferOptions& options, const std::string& ip) const {
    if (!options.host.empty()) return options.host;
    const std::string first = ip.substr(0, ip.find(','));
    if (!first.empty() && first != "0.0.0.0") return first;
    return Connection->PeerHost();
}

void TQuorinTS3::CancelTransfer(const std::string& name, std::int64_t serverftfid) {
    try {
        FtStop(serverftfid, false);
    } catch (const TTS3Error&) {
        // The server may have ended the transfer on its own meanwhile; it is stopped either way.
    }
    Fail(name, messages::TransferCancelled.Text());
}

TFileTransferResult TQuorinTS3::UploadFile(std::int64_t cid, const std::string& name,
                                           const std::filesystem::path& source, const TFileTransferOptions& options) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(source, error);
    std::ifstream data(source, std::ios::binary);
    if (error || !data) Fail(name, messages::Fill(messages::TransferFileUnusable, {PathText(source)}));
    return UploadFile(cid, name, data, size, options);
}

TFileTransferResult TQuorinTS3::UploadFile(std::int64_t cid, const std::string& name, std::istream& data,
                                           std::uint64_t size, const TFileTransferOptions& options) {
    const std::uint16_t clientftfid = NextClientFtFid++;
    TFtInitUploadResponse ticket;
    Initiate(name, [&] {
        FtInitUpload(clientftfid, name, cid, options.cpw, static_cast<std::int64_t>(size), options.overwrite,
                     options.resume, ticket);
    });
    const std::uint64_t from = ticket.seekpos > 0 ? static_cast<std::uint64_t>(ticket.seekpos) : 0;
    if (from > size) Fail(name, messages::Fill(messages::TransferBeyondEnd, {Decimal(from), Decimal(size)}));
    if (!Skip(data, from)) Fail(name, messages::Fill(messages::TransferSourceShort, {"0", Decimal(size)}));

    const std::string host = DataHost(options, ticket.ip);
    if (host.empty()) Fail(name, messages::TransferNoHost.Text());
    TDataConnection link(host, options.port ? options.port : ticket.port, options.timeoutMs, name, ticket.ftkey);
    if (!Report(options, from, size)) CancelTransfer(name, ticket.serverftfid);
    std::vector<char> chunk(ChunkBytes);
    std::uint64_t done = from;
    while (done < size) {
        data.read(chunk.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(size - done, chunk.size())));
        const auto got = static_cast<std::size_t>(data.gcount());
        if (got == 0) Fail(name, messages::Fill(messages::TransferSourceShort, {Decimal(done), Decimal(size)}));
        link.Send(std::string_view(chunk.data(), got));
        done += got;
        if (!Report(options, done, size)) CancelTransfer(name, ticket.serverftfid);
    }
    link.FinishSending();

    // The server says nothing on the data connection: the size it holds now proves the upload.
    std::int64_t held = -1;
    for (int check = 0; check < SizeChecks; ++check) {
        if (check > 0) std::this_thread::sleep_for(SizeCheckGap);
        TFtGetFileInfoResponse info;
        try {
            FtGetFileInfo(cid, options.cpw, name, info);
        } catch (const TTS3Error& e) {
            if (check + 1 == SizeChecks) Refused(name, e.Error.id, e.Error.msg);
            continue;
        }
        held = info.size.empty() ? -1 : info.size.front();
        if (held == static_cast<std::int64_t>(size)) return {done - from, size, ticket.serverftfid};
        if (held > static_cast<std::int64_t>(size)) break;
    }
    Fail(name, messages::Fill(messages::TransferSizeDiffers, {std::to_string(held), Decimal(size)}));
}

TFileTransferResult TQuorinTS3::DownloadFile(std::int64_t cid, const std::string& name,
                                             const std::filesystem::path& target, const TFileTransferOptions& options) {
    std::uint64_t from = 0;
    if (options.resume) {
        std::error_code error;
        const std::uintmax_t held = std::filesystem::file_size(target, error);
        if (!error) from = held;
    }
    std::ofstream file;
    const auto open = [&]() -> std::ostream& {
        // Resumed: the bytes held stay and the new ones follow; else the target starts empty.
        file.open(target, std::ios::binary | (options.resume ? std::ios::app : std::ios::trunc));
        if (!file) Fail(name, messages::Fill(messages::TransferFileUnusable, {PathText(target)}));
        return file;
    };
    return DownloadFrom(cid, name, from, options, open);
}

TFileTransferResult TQuorinTS3::DownloadFile(std::int64_t cid, const std::string& name, std::ostream& sink,
                                             const TFileTransferOptions& options) {
    std::uint64_t from = 0;
    if (options.resume) {
        const std::streampos at = sink.tellp();
        if (at < 0) Fail(name, messages::Fill(messages::TransferFileUnusable, {"<stream>"}));
        from = static_cast<std::uint64_t>(static_cast<std::streamoff>(at));
    }
    return DownloadFrom(cid, name, from, options, [&]() -> std::ostream& { return sink; });
}

TFileTransferResult TQuorinTS3::DownloadFrom(std::int64_t cid, const std::string& name, std::uint64_t from,
                                             const TFileTransferOptions& options,
                                             const std::function<std::ostream&()>& openSink) {
    const std::uint16_t clientftfid = NextClientFtFid++;
    TFtInitDownloadResponse ticket;
    Initiate(name,
             [&] { FtInitDownload(clientftfid, name, cid, options.cpw, static_cast<std::int64_t>(from), ticket); });
    const std::uint64_t size = ticket.size > 0 ? static_cast<std::uint64_t>(ticket.size) : 0;
    if (from > size) Fail(name, messages::Fill(messages::TransferBeyondEnd, {Decimal(from), Decimal(size)}));
    const std::string host = DataHost(options, ticket.ip);
    if (host.empty()) Fail(name, messages::TransferNoHost.Text());
    std::ostream& sink = openSink();
    const auto write = [&](std::string_view bytes) {
        if (bytes.empty()) return;
        sink.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!sink) Fail(name, messages::Fill(messages::TransferFileUnusable, {"<target>"}));
    };

    // The file's last byte is held back until the server has closed the connection cleanly, so
    // that a target never looks complete after a failure (surplus bytes included).
    const std::uint64_t expected = size - from;
    std::uint64_t got = 0;
    char last = 0;
    // Whatever ends the transfer, the bytes that arrived reach the target (for a resume).
    try {
        TDataConnection link(host, options.port ? options.port : ticket.port, options.timeoutMs, name, ticket.ftkey);
        if (!Report(options, from, size)) CancelTransfer(name, ticket.serverftfid);
        while (got < expected) {
            std::string_view bytes = link.Receive();
            if (bytes.empty()) {
                Fail(name, messages::Fill(messages::TransferEndedEarly, {Decimal(got), Decimal(expected)}));
            }
            const bool surplus = bytes.size() > expected - got;
            if (surplus) bytes = bytes.substr(0, static_cast<std::size_t>(expected - got));
            got += bytes.size();
            if (got == expected) {
                last = bytes.back();
                bytes.remove_suffix(1);
            }
            write(bytes);
            if (surplus) {
                Fail(name, messages::Fill(messages::TransferSurplus, {Decimal(expected)}));
            }
            if (!Report(options, from + got, size)) {
                CancelTransfer(name, ticket.serverftfid);
            }
        }
        if (!link.Receive().empty()) {
            Fail(name, messages::Fill(messages::TransferSurplus, {Decimal(expected)}));
        }
    } catch (...) {
        sink.flush();
        throw;
    }
    if (expected > 0) write(std::string_view(&last, 1));
    sink.flush();
    if (!sink) Fail(name, messages::Fill(messages::TransferFileUnusable, {"<target>"}));
    return {expected, size, ticket.serverftfid};
}

}  // namespace quorin
