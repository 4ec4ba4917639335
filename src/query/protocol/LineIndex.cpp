#include "LineIndex.h"

#include <cstring>

namespace quorin {
namespace {

// A cheap hash of a key from its length and its first and last eight bytes: the keys of one
// line mostly share a prefix such as "client_" but differ towards their end.
std::uint64_t KeyHash(std::string_view key) {
    std::uint64_t head = 0, tail = 0;
    const std::size_t n = key.size();
    if (n >= sizeof(head)) {
        std::memcpy(&head, key.data(), sizeof(head));
        std::memcpy(&tail, key.data() + n - sizeof(tail), sizeof(tail));
    } else if (n > 0) {
        std::memcpy(&head, key.data(), n);
    }
    const std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ (tail + n) * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 29);
}

}  // namespace

void TLineIndex::Reset(std::string_view line) {
    line_ = line;
    pairs_.clear();
    if (pairs_.capacity() == 0) pairs_.reserve(32);  // a client list row has 30 pairs
    std::size_t pos = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', pos);
        const bool last = blank == std::string_view::npos;
        const std::string_view token = line.substr(pos, last ? std::string_view::npos : blank - pos);
        // A token without "=" can match no key, so it is left out.
        if (const std::size_t equals = token.find('='); equals != std::string_view::npos) {
            const std::string_view key = token.substr(0, equals);
            pairs_.push_back({key, token.substr(equals + 1), KeyHash(key), last});
        }
        if (last) break;
        pos = blank + 1;
    }
    BuildTable();
}

void TLineIndex::BuildTable() {
    std::size_t size = 16;
    while (size < 2 * pairs_.size()) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const TPair& pair = pairs_[i];
        std::size_t slot = pair.hash & mask_;
        for (; slots_[slot] != 0; slot = (slot + 1) & mask_) {
            const TPair& other = pairs_[slots_[slot] - 1];
            if (other.hash == pair.hash && other.key == pair.key) break;  // an earlier pair keeps the key
        }
        if (slots_[slot] == 0) slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

std::optional<TRawValue> TLineIndex::Find(std::string_view key) const {
    if (!slots_.empty()) {
        const std::uint64_t hash = KeyHash(key);
        for (std::size_t slot = hash & mask_; slots_[slot] != 0; slot = (slot + 1) & mask_) {
            const TPair& pair = pairs_[slots_[slot] - 1];
            if (pair.hash == hash && pair.key == key) return TRawValue{pair.value, pair.endsLine};
        }
    }
    // A key holding "=" matches a token across its first "=", where the index has cut it.
    if (key.find('=') != std::string_view::npos) return FindValue(line_, key);
    return std::nullopt;
}

}  // namespace quorin
