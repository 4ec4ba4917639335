#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>


namespace quorin {

/// Where a client's traffic log goes: every byte sent and received, in the order they pass, with
/// nothing added except that secrets are masked (see MaskSecrets). A file, a sink, both, or with
/// neither no log at all:
/// @code
///   TQuorinTS3 client("127.0.0.1", 10011, {.path = "/var/log/bot/query.log"});
///   TQuorinTS3 client("127.0.0.1", 10011, {.sink = [](std::string_view bytes) { ... }});
/// @endcode
struct TTrafficLogTarget {
    /// The file (UTF-8; a relative name from the working directory). The client that opens it
    /// creates it if missing and empties it, readable and writable by its owner only; clients of
    /// one process that name the same file (the same absolute name once "." and ".." are
    /// resolved) share it while one of them has it open, their lines interleaved whole. The file
    /// is locked against any other writer (another process, or a link to it under another name):
    /// while one has it open, the client's constructor raises TFileError. Empty: no file.
    std::string path{};
    /// Receives the masked bytes, whole lines at a time, one call at a time, on the thread that
    /// sends or receives them (on the threaded client also its reader thread). It must not call
    /// the client. What it raises comes out as a failed write of the file would: from the command
    /// under way, on the threaded client's reader thread as the loss of the connection.
    std::function<void(std::string_view bytes)> sink{};

    /// The file that `log = true` writes.
    /// @return "QuorinTS3.log" in the directory of the executable.
    static std::string DefaultPath();
    /// What the constructors' `bool log` stands for.
    /// @param log whether to log.
    /// @return DefaultPath() as the file when `log`, else no log.
    static TTrafficLogTarget FromFlag(bool log);
};

/// A client's traffic log, open for the client's life. Write may be called from any thread; the
/// calls are serialized, so lines of two threads never mix.
class TTrafficLog {
public:
    /// Opens the target's file and keeps its sink.
    /// @param target the file, the sink, both or neither.
    /// @throws TFileError when the file cannot be created or another writer has it locked.
    explicit TTrafficLog(TTrafficLogTarget target);
    /// The file alone.
    /// @param path the file (see TTrafficLogTarget::path).
    /// @throws TFileError when the file cannot be created or another writer has it locked.
    explicit TTrafficLog(const std::string& path);
    /// Closes the file, unless other logs of the process still share it.
    ~TTrafficLog();
    TTrafficLog(const TTrafficLog&) = delete;
    TTrafficLog& operator=(const TTrafficLog&) = delete;

    /// Bytes in either direction; the caller hands over whole lines so that secrets can be masked.
    /// @param bytes one or more whole lines, as they went over the wire.
    /// @throws TFileError when the file cannot be written; whatever the sink raises.
    void Write(std::string_view bytes);

    /// A file open in this process, shared by the logs that name it (defined in TrafficLog.cpp).
    struct TOpenFile;

private:
    std::mutex mutex_;
    std::shared_ptr<TOpenFile> file_;
    std::function<void(std::string_view bytes)> sink_;
};

}  // namespace quorin
