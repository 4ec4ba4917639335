/*
 * Keeps an index of files and directories in nodes_, sorted by server, channel and path, and
 * answers lookups, listings and size questions from it. root_ decides where the bytes live:
 * without it each node holds its own content, with it the content is on disk and node.bytes stays
 * empty. Constructing a folder store scans the folder once into the index; after that, changes go
 * through the methods here, which update disk and index under one mutex. Paths are taken as given
 * by these methods, so callers have to pass them through IsSafePath first.
 */
#include "FileStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>

namespace quorin::sim {

namespace file_store {

// The most a memory store reserves for an upload ahead of its bytes.
constexpr std::uint64_t kMaxReserve = std::uint64_t{1} << 30;

// Going through char8_t makes the path read the text as UTF-8 on every platform; plain char would
// use the system's narrow encoding on Windows.
std::filesystem::path FromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string ToUtf8(const std::filesystem::path& path) {
    std::u8string text = path.generic_u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// Works on the text alone: "/a/b" gives "/a", and both "/a" and a name without a slash give "/".
std::string ParentOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Whether path is at or below prefix ("/a" holds "/a" and "/a/b", not "/ab").
bool IsAtOrBelow(const std::string& path, const std::string& prefix) {
    return path == prefix ||
           (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/');
}

// "virtualserver_3" -> 3; nullopt for any other name.
std::optional<int> NumberAfter(const std::string& name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    int number = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        // The bound is tested before multiplying, so number is at most 100000000 here and the next
        // line yields at most 1000000009, which fits an int. Signs and other non-digits are
        // refused too.
        if (name[i] < '0' || name[i] > '9' || number > 100000000) return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The unix time of the item's last change; fallback when the system cannot tell.
std::int64_t ChangedAt(const std::filesystem::directory_entry& item, std::int64_t fallback) {
    std::error_code error;
    const auto changed = item.last_write_time(error);
    if (error) return fallback;
    // The file clock may count from another epoch than Unix time, so its value has to be converted
    // before the seconds are taken.
    const auto system = std::chrono::file_clock::to_sys(changed);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace file_store

FileStore::FileStore(std::filesystem::path root) : root_(std::move(root)) {
    // The throwing overload is used on purpose here and in Scan: a folder that cannot be made or
    // read ends the construction. No lock is needed, as no other thread has the store yet.
    std::filesystem::create_directories(*root_);
    Scan();
}

bool FileStore::IsSafePath(std::string_view path) {
    if (path.size() < 2 || path.front() != '/') return false;
    std::size_t start = 1;
    // With <= rather than <, a trailing slash gets one more round: "/a/" leaves start at 3, equal
    // to the size, so the last part is empty and the path is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            // Where char is signed, bytes of 0x80 and up are negative and would count as control
            // characters, refusing UTF-8 names; the cast prevents that.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F || c == '\\' || c == ':') return false;
        }
        start = end + 1;
    }
    return true;
}

// Needs root_ set and a path with its leading slash. The slash is cut off because joining an
// absolute path would replace the root: server 3, channel 5 and "/a/b" give
// virtualserver_3/channel_5/a/b below it.
std::filesystem::path FileStore::DiskPath(int sid, int cid, const std::string& path) const {
    return *root_ / ("virtualserver_" + std::to_string(sid)) / ("channel_" + std::to_string(cid)) /
           file_store::FromUtf8(std::string_view(path).substr(1));
}

void FileStore::Scan() {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (const auto& server : std::filesystem::directory_iterator(*root_)) {
        auto sid = file_store::NumberAfter(ToUtf8Name(server.path()), "virtualserver_");
        if (!sid || !server.is_directory()) continue;
        for (const auto& channel : std::filesystem::directory_iterator(server.path())) {
            auto cid = file_store::NumberAfter(ToUtf8Name(channel.path()), "channel_");
            if (!cid || !channel.is_directory()) continue;
            // Directories are visited as well as files, so each gets its own node, which Resize
            // later relies on when it looks for a file's parent. Only metadata is taken; contents
            // stay on disk until Read.
            for (const auto& item : std::filesystem::recursive_directory_iterator(channel.path())) {
                std::string path = "/" + file_store::ToUtf8(item.path().lexically_relative(channel.path()));
                if (!IsSafePath(path) || (!item.is_directory() && !item.is_regular_file())) continue;
                FileEntry entry{path, item.is_directory(), item.is_directory() ? 0 : item.file_size(),
                                file_store::ChangedAt(item, now)};
                nodes_[{*sid, *cid, path}] = Node{std::move(entry), {}};
            }
        }
    }
}

std::string FileStore::ToUtf8Name(const std::filesystem::path& path) { return file_store::ToUtf8(path.filename()); }

std::optional<FileEntry> FileStore::Find(int sid, int cid, const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = nodes_.find({sid, cid, path});
    if (found == nodes_.end()) return std::nullopt;
    return found->second.entry;
}

std::vector<FileEntry> FileStore::List(int sid, int cid, const std::string& directory) const {
    std::lock_guard lock(mutex_);
    std::vector<FileEntry> entries;
    // Keys sort by server, channel, then path, and the empty string sorts before any path, so this
    // starts at the area's first entry and the break below ends at its last. The whole area is
    // walked, since deeper entries lie between direct children.
    for (auto it = nodes_.lower_bound({sid, cid, std::string()}); it != nodes_.end(); ++it) {
        const auto& [nodeSid, nodeCid, path] = it->first;
        if (nodeSid != sid || nodeCid != cid) break;
        if (file_store::ParentOf(path) == directory && path != directory) entries.push_back(it->second.entry);
    }
    return entries;
}

bool FileStore::MakeDirectory(int sid, int cid, const std::string& path, std::int64_t datetime) {
    std::lock_guard lock(mutex_);
    if (nodes_.count({sid, cid, path}) != 0) return false;
    // The disk comes first, so a directory that cannot be made leaves no entry in the index.
    if (root_) {
        std::error_code error;
        std::filesystem::create_directories(DiskPath(sid, cid, path), error);
        if (error) return false;
    }
    nodes_[{sid, cid, path}] = Node{FileEntry{path, true, 0, datetime}, {}};
    return true;
}

void FileStore::Remove(int sid, int cid, const std::string& path) {
    std::lock_guard lock(mutex_);
    std::erase_if(nodes_, [&](const auto& node) {
        const auto& [nodeSid, nodeCid, nodePath] = node.first;
        return nodeSid == sid && nodeCid == cid && file_store::IsAtOrBelow(nodePath, path);
    });
    if (root_) {
        std::error_code ignored;
        std::filesystem::remove_all(DiskPath(sid, cid, path), ignored);
    }
}

bool FileStore::Rename(int sid, int cid, const std::string& from, int tcid, const std::string& to) {
    std::lock_guard lock(mutex_);
    // The keys are gathered before anything moves, because re-keying nodes while walking the map
    // would disturb the walk. When nothing is at from, the list stays empty, the disk is left
    // alone and the result is true.
    std::vector<Key> moved;
    for (const auto& [key, node] : nodes_) {
        if (std::get<0>(key) == sid && std::get<1>(key) == cid && file_store::IsAtOrBelow(std::get<2>(key), from))
            moved.push_back(key);
    }
    if (root_ && !moved.empty()) {
        std::filesystem::path target = DiskPath(sid, tcid, to);
        std::error_code error;
        std::filesystem::create_directories(target.parent_path(), error);
        // This call overwrites error, so only its outcome counts; a parent that could not be made
        // shows up here as a failed move. The index is still untouched at this point.
        std::filesystem::rename(DiskPath(sid, cid, from), target, error);
        if (error) return false;
    }
    for (const Key& key : moved) {
        // Extracting the node lets its key change without copying the content. The part below from
        // is kept: moving "/a" to "/b" turns "/a/x" into "/b" plus "/x".
        auto node = nodes_.extract(key);
        std::string path = to + std::get<2>(key).substr(from.size());
        node.mapped().entry.path = path;
        node.key() = Key{sid, tcid, path};
        nodes_.insert(std::move(node));
    }
    return true;
}

bool FileStore::Resize(int sid, int cid, const std::string& path, std::uint64_t size, std::int64_t datetime,
                       std::uint64_t expected) {
    std::lock_guard lock(mutex_);
    const std::string parent = file_store::ParentOf(path);
    auto directory = nodes_.find({sid, cid, parent});
    // The top directory "/" has no node of its own, so it is exempt from the check.
    if (parent != "/" && (directory == nodes_.end() || !directory->second.entry.directory)) return false;
    auto existing = nodes_.find({sid, cid, path});
    if (existing != nodes_.end() && existing->second.entry.directory) return false;
    if (root_) {
        std::filesystem::path file = DiskPath(sid, cid, path);
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        // resize_file works only on a file that exists, so a new one is created empty first.
        if (!std::filesystem::exists(file, error)) std::ofstream(file, std::ios::binary).flush();
        std::filesystem::resize_file(file, size, error);
        if (error) return false;
    }
    Node& node = nodes_[{sid, cid, path}];
    node.entry = FileEntry{path, false, size, datetime};
    if (!root_) {
        node.bytes.resize(static_cast<std::size_t>(size), '\0');
        // Room for what is to come at once, so that a large upload is not copied as it grows.
        if (expected > size && expected <= file_store::kMaxReserve)
            node.bytes.reserve(static_cast<std::size_t>(expected));
    }
    return true;
}

void FileStore::Write(int sid, int cid, const std::string& path, std::uint64_t offset, std::string_view bytes,
                      std::int64_t datetime) {
    std::lock_guard lock(mutex_);
    auto found = nodes_.find({sid, cid, path});
    if (found == nodes_.end() || found->second.entry.directory) return;
    Node& node = found->second;
    const std::uint64_t end = offset + bytes.size();
    if (root_) {
        // Opening for both reading and writing keeps the existing content; out alone would
        // truncate the file.
        std::fstream file(DiskPath(sid, cid, path), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        if (offset == node.bytes.size()) {
            node.bytes.append(bytes);  // the usual case: an upload's next piece
        } else {
            // Growing first makes room for the copy and fills a gap with zeros: 3 bytes at offset
            // 5 of a 2-byte file make it 8 long, with bytes 2 to 4 zero.
            if (node.bytes.size() < end) node.bytes.resize(static_cast<std::size_t>(end), '\0');
            std::copy(bytes.begin(), bytes.end(), node.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        }
    }
    // Overwriting inside the file must not shrink its size: 3 bytes at offset 4 end at 7, so a
    // size of 10 stays 10 while 5 becomes 7.
    node.entry.size = std::max(node.entry.size, end);
    node.entry.datetime = datetime;
}

std::string FileStore::Read(int sid, int cid, const std::string& path, std::uint64_t offset, std::size_t count) const {
    std::lock_guard lock(mutex_);
    auto found = nodes_.find({sid, cid, path});
    if (found == nodes_.end() || found->second.entry.directory || offset >= found->second.entry.size) return {};
    const Node& node = found->second;
    // offset is below the size here, so the subtraction cannot wrap. With size 10, offset 8 and
    // count 5, 2 bytes are read.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, node.entry.size - offset));
    if (!root_) return node.bytes.substr(static_cast<std::size_t>(offset), count);
    std::string bytes(count, '\0');
    std::ifstream file(DiskPath(sid, cid, path), std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    // The file on disk may hold less than the index says, so the result is cut to what was really
    // read.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

void FileStore::Seed(int sid, int cid, const FileEntry& entry) {
    // Find, MakeDirectory and Resize each lock mutex_ themselves, and a std::mutex cannot be
    // locked twice by one thread, so Seed must not hold it. Directories have to be seeded before
    // their files, as Resize refuses a file whose parent has no entry.
    if (Find(sid, cid, entry.path)) return;
    if (entry.directory) {
        MakeDirectory(sid, cid, entry.path, entry.datetime);
    } else {
        Resize(sid, cid, entry.path, entry.size, entry.datetime);
    }
}

}  // namespace quorin::sim
