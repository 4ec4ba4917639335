#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ValueLookup.h"

namespace quorin {

// The key=value pairs of one line (or one row of a list), found in a single pass and kept in a
// small hash table, so that reading many keys costs one scan of the line instead of one per key.
// Find answers exactly as FindValue on the same line: whole keys only, and the first pair with
// the key wins.
class TLineIndex {
public:
    TLineIndex() = default;
    explicit TLineIndex(std::string_view line) { Reset(line); }

    // Indexes another line. The storage is kept, so indexing row after row allocates nothing.
    void Reset(std::string_view line);
    std::string_view Line() const { return line_; }
    std::optional<TRawValue> Find(std::string_view key) const;

private:
    struct TPair {
        std::string_view key;  // the token up to its first "="
        std::string_view value;
        std::uint64_t hash;
        bool endsLine;
    };

    void BuildTable();

    std::string_view line_;
    std::vector<TPair> pairs_;
    std::vector<std::uint32_t> slots_;  // open addressing: 1 + the index of a pair, 0 when empty
    std::size_t mask_ = 0;
};

}  // namespace quorin
