#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// The file areas of the virtual servers' channels, with their bytes: kept in memory, or in a folder
// (one subfolder per server and channel). Safe from any thread: the query commands and the
// transfer port use one store at the same time.
namespace quorin::sim {

/// A file or directory of a channel's file area.
struct FileEntry {
    std::string path;           ///< absolute in the channel's area: "/dir/name"
    bool directory = false;     ///< a directory rather than a file
    std::uint64_t size = 0;     ///< 0 for a directory
    std::int64_t datetime = 0;  ///< unix time of the last change
};

/// The file areas of every server and channel. A path is absolute ("/a/b") and names the server's
/// file; FileStore::IsSafePath tells which paths are taken at all.
class FileStore {
public:
    /// A store in memory, empty.
    FileStore() = default;
    /// A store in folder `root` (made when missing): the files of channel `cid` of server `sid`
    /// are in `root/virtualserver_SID/channel_CID/`; those already there are served.
    /// @throws std::filesystem::filesystem_error when the folder cannot be made or read.
    explicit FileStore(std::filesystem::path root);

    /// Whether path is one this store takes: absolute, no empty, "." or ".." part, no backslash,
    /// colon or control character, so that a folder store never reaches outside its folder.
    /// @param path a normalized path ("/a/b", not "/a/b/"); "/" itself is no file's path.
    static bool IsSafePath(std::string_view path);

    /// The file or directory at path, nullopt when there is none.
    std::optional<FileEntry> Find(int sid, int cid, const std::string& path) const;
    /// What directory ("/" for the top) holds directly, in name order.
    std::vector<FileEntry> List(int sid, int cid, const std::string& directory) const;
    /// Makes the directory (its parent must exist); false when something is at path already.
    bool MakeDirectory(int sid, int cid, const std::string& path, std::int64_t datetime);
    /// Removes the file, or the directory with what it holds; nothing when absent.
    void Remove(int sid, int cid, const std::string& path);
    /// Moves a file or directory (with what it holds) to `to` in channel tcid's area.
    /// @return false when the folder store could not move it (nothing changed).
    bool Rename(int sid, int cid, const std::string& from, int tcid, const std::string& to);
    /// Makes the file `size` bytes long (creating it, cutting it or adding zero bytes).
    /// @param sid the virtual server
    /// @param cid the channel whose area holds the file
    /// @param path the file's absolute path in that area
    /// @param size its new size in bytes
    /// @param datetime its change time, in seconds since the Unix epoch
    /// @return false when it cannot be had: its directory is gone, a directory is at path, or the
    ///         folder store could not write it.
    /// @param expected the size the file is about to reach (an upload's declared size): a memory
    ///        store makes room for it at once.
    bool Resize(int sid, int cid, const std::string& path, std::uint64_t size, std::int64_t datetime,
                std::uint64_t expected = 0);
    /// Writes bytes at offset of an existing file (which grows when needed).
    void Write(int sid, int cid, const std::string& path, std::uint64_t offset, std::string_view bytes,
               std::int64_t datetime);
    /// Up to count bytes from offset; fewer at the end of the file, none for a missing one.
    std::string Read(int sid, int cid, const std::string& path, std::uint64_t offset, std::size_t count) const;
    /// Adds a file of `size` zero bytes, or a directory, unless something is at path already
    /// (the files a population declares).
    void Seed(int sid, int cid, const FileEntry& entry);

private:
    using Key = std::tuple<int, int, std::string>;
    struct Node {
        FileEntry entry;
        std::string bytes;  // a memory store's content
    };
    std::filesystem::path DiskPath(int sid, int cid, const std::string& path) const;
    void Scan();
    static std::string ToUtf8Name(const std::filesystem::path& path);

    mutable std::mutex mutex_;
    std::map<Key, Node> nodes_;
    std::optional<std::filesystem::path> root_;
};

}  // namespace quorin::sim
