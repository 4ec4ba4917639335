#include "TrafficLog.h"

#include <condition_variable>
#include <filesystem>
#include <map>

#include "../protocol/SecretMasking.h"
#include "Platform.h"

namespace quorin {

namespace {

// The log files open in this process, by their absolute name. A file stays listed until it is
// closed, so that the next client to name it opens it only once the lock on it is free.
struct TOpenFiles {
    std::mutex mutex;
    std::condition_variable closed;
    std::map<std::string, std::weak_ptr<TTrafficLog::TOpenFile>> files;
};

TOpenFiles& OpenFiles() {
    static auto* const files = new TOpenFiles;  // never destroyed: a client may outlive statics
    return *files;
}

// The name that identifies a file within the process: absolute, without "." and "..".
std::string FileKey(const std::string& path) {
    const std::filesystem::path given(std::u8string(path.begin(), path.end()));
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(given, error);
    const std::u8string key = (error ? given : absolute).lexically_normal().u8string();
    return std::string(key.begin(), key.end());
}

}  // namespace

// Made and listed under the list's lock, closed and taken off the list under it.
struct TTrafficLog::TOpenFile {
    TOpenFile(const std::string& path, std::string listedAs)
        : key(std::move(listedAs)), handle(platform::CreatePrivateFile(path)) {}
    ~TOpenFile() {
        TOpenFiles& open = OpenFiles();
        {
            const std::lock_guard lock(open.mutex);
            platform::CloseFile(handle);
            open.files.erase(key);
        }
        open.closed.notify_all();
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;

    const std::string key;
    std::mutex mutex;  // one write at a time
    const platform::TFileHandle handle;
};

namespace {

std::shared_ptr<TTrafficLog::TOpenFile> OpenShared(const std::string& path) {
    TOpenFiles& open = OpenFiles();
    const std::string key = FileKey(path);
    std::unique_lock lock(open.mutex);
    for (;;) {
        const auto listed = open.files.find(key);
        if (listed == open.files.end()) break;
        if (auto file = listed->second.lock()) return file;
        open.closed.wait(lock);  // its last user is closing it
    }
    // Listed before it is opened, so that nothing can fail once it is open: a file dropped here
    // would wait for the lock held here to take itself off the list.
    const auto slot = open.files.try_emplace(key).first;
    std::shared_ptr<TTrafficLog::TOpenFile> file;
    try {
        file = std::make_shared<TTrafficLog::TOpenFile>(path, key);
    } catch (...) {
        open.files.erase(slot);
        throw;
    }
    slot->second = file;
    return file;
}

}  // namespace

std::string TTrafficLogTarget::DefaultPath() { return platform::ExecutableDirectory() + "QuorinTS3.log"; }

TTrafficLogTarget TTrafficLogTarget::FromFlag(bool log) {
    TTrafficLogTarget target;
    if (log) target.path = DefaultPath();
    return target;
}

TTrafficLog::TTrafficLog(TTrafficLogTarget target)
    : file_(target.path.empty() ? nullptr : OpenShared(target.path)), sink_(std::move(target.sink)) {}

TTrafficLog::TTrafficLog(const std::string& path) : TTrafficLog(TTrafficLogTarget{path, {}}) {}

TTrafficLog::~TTrafficLog() = default;

void TTrafficLog::Write(std::string_view bytes) {
    const std::string masked = MaskSecrets(bytes);
    const std::lock_guard lock(mutex_);
    if (file_) {
        const std::lock_guard fileLock(file_->mutex);
        platform::WriteAll(file_->handle, masked.data(), masked.size());
    }
    if (sink_) sink_(masked);
}

}  // namespace quorin
