#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FileStore.h"
#include "Socket.h"

// The file transfer data port of the simulator, as a real server's port 30033 serves it: the
// client opens a plain TCP connection, writes the 32-character key of its ticket (nothing else),
// then sends the bytes of an upload or reads those of a download. No greeting, no answer.
namespace quorin::sim {

/// The file areas and the transfer port of a VirtualServer.
struct FileTransferSettings {
    /// false: no transfer port; the ft* replies name port 30033 and no bytes can move.
    bool enabled = true;
    /// Empty: the files are kept in memory; else in this folder (FileStore).
    std::filesystem::path folder;
    /// The transfer port; 0: the OS chooses. It listens on the query's bindAddress.
    std::uint16_t port = 0;
    /// Non-empty: ftinitupload/ftinitdownload replies carry `ip=advertise`, as a real server names
    /// the address of its transfer port when the query's cannot reach it.
    std::string advertise;
    /// Non-zero: the ft* replies name this port instead of the real one, as a server behind a
    /// remapping NAT or Docker names its own configuration's port (a client must then be told
    /// the real one).
    std::uint16_t advertisedPort = 0;
    /// An unused ticket expires after this long (a real server: about 10 s).
    std::chrono::milliseconds ticketLifetime = std::chrono::seconds(10);
    /// A data connection silent for this long is closed; an upload's part stays for a resume.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(20);
    /// The pause between an upload's last byte and the server's close.
    std::chrono::milliseconds closeDelay = std::chrono::milliseconds(200);
};

/// A transfer set up by ftinitupload or ftinitdownload.
struct TransferTicket {
    int sid = 0;                ///< the virtual server
    int serverftfid = 0;        ///< the server's id of the transfer (TransferTickets::Issue gives it)
    int clientftfid = 0;        ///< the id the client chose
    int clid = 0;               ///< the query client that set it up
    int cldbid = 0;             ///< its database id
    int cid = 0;                ///< the channel whose file area holds the file
    std::string path;           ///< the file's absolute path in the channel's area
    bool upload = false;        ///< an upload rather than a download
    std::uint64_t size = 0;     ///< upload: the declared size; download: the file's size
    std::uint64_t seekpos = 0;  ///< the first byte that moves
    std::string key;            ///< 32 characters, '/' and '+' among them
    std::uint64_t done = 0;     ///< bytes moved so far
    bool running = false;       ///< a data connection holds it
    std::chrono::steady_clock::time_point expires;  ///< when an unused ticket is dropped
};

/// The tickets of every server: issued by the query commands, claimed by the data connections.
/// Safe from any thread.
class TransferTickets {
public:
    /// @param lifetime how long an unclaimed ticket stays valid.
    explicit TransferTickets(std::chrono::milliseconds lifetime = std::chrono::seconds(10));

    /// Gives the ticket its serverftfid, key and expiry and keeps it; an earlier upload ticket of the
    /// same file is withdrawn (its connection, if any, closes). @return the ticket as kept.
    TransferTicket Issue(TransferTicket ticket);
    /// The tickets of server sid not yet expired, in issue order.
    std::vector<TransferTicket> List(int sid);
    /// Withdraws the ticket; false when server sid has none with that id.
    bool Stop(int sid, int serverftfid);
    /// The ticket of key, now held by a connection; nullopt for an unknown, used or expired key.
    std::optional<TransferTicket> Claim(std::string_view key);
    /// Records the bytes moved; false when the ticket was withdrawn meanwhile.
    bool Progress(const std::string& key, std::uint64_t done);
    /// Forgets the ticket of a connection that has ended.
    void Finish(const std::string& key);

private:
    void Expire();

    std::mutex mutex_;
    std::chrono::milliseconds lifetime_;
    std::vector<TransferTicket> tickets_;
    int nextId_ = 1;
    std::mt19937_64 random_;
};

/// Serves the data connections of the tickets over plain TCP, on a thread of its own.
class TransferPort {
public:
    /// Listens on address and settings.port.
    /// @throws std::system_error when the port cannot be had.
    TransferPort(std::shared_ptr<FileStore> store, std::shared_ptr<TransferTickets> tickets, const std::string& address,
                 const FileTransferSettings& settings);
    /// Stops serving: the thread ends, every data connection is closed (an upload's part stays).
    ~TransferPort();
    TransferPort(const TransferPort&) = delete;
    TransferPort& operator=(const TransferPort&) = delete;

    /// The port it listens on.
    std::uint16_t Port() const { return port_; }
    /// Data connections accepted so far.
    std::size_t Accepted() const { return accepted_.load(); }

private:
    struct DataConnection;
    void Run();
    // Handles what came on the connection; false when it is to be closed at once.
    bool Receive(DataConnection& connection, std::chrono::steady_clock::time_point now);
    bool Start(DataConnection& connection, std::string rest, std::chrono::steady_clock::time_point now);
    bool TakeUpload(DataConnection& connection, std::string_view bytes, std::chrono::steady_clock::time_point now);
    void FillDownload(DataConnection& connection);

    std::shared_ptr<FileStore> store_;
    std::shared_ptr<TransferTickets> tickets_;
    FileTransferSettings settings_;
    UniqueFd listener_;
    std::uint16_t port_ = 0;
    WakePipe wake_;
    ClosingSockets closing_;
    std::atomic<std::size_t> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace quorin::sim
