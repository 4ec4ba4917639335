#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ValueLookup.h"

namespace quorin {

// Finds the values of a set of keys in a line or a row, in one pass over its bytes: each
// blank-separated token's key (up to its first "=") is looked up as the token is met. It answers
// exactly as FindValue: whole keys only, tokens without "=" hold no value, the first pair with
// a key wins. The rows of a list carry the same keys in the same order, so each token is first
// compared with the key that stood at its position in the previous row, before it is searched
// for its "=" and looked up.
class TKeyScanner {
public:
    // Room for this many keys, so that adding them allocates once.
    void Reserve(std::size_t keys);
    // Adds a key (a view that must outlive the scanner) and returns its slot; a key added twice
    // keeps its first slot.
    std::size_t Add(std::string_view key);
    // Finds the keys' values in the line; they are views into it, valid until the next Scan.
    void Scan(std::string_view line);
    // The same for the rows of a list, one after another: the keys' order in one row speeds up
    // the next.
    void ScanRow(std::string_view row);
    std::optional<TRawValue> Value(std::size_t slot) const {
        TRawValue value{};
        if (!Get(slot, value)) return std::nullopt;
        return value;
    }
    // The same without the optional: false when the key has no value in the line.
    bool Get(std::size_t slot, TRawValue& value) const {
        const TFound& found = values_[slot];
        if (found.scan != scans_) return false;
        value = {std::string_view(found.text, found.size), found.text + found.size == lineEnd_};
        return true;
    }

private:
    static constexpr std::uint32_t Unknown = UINT32_MAX;
    // The token positions whose keys are kept for the next row. A row holds a few dozen tokens;
    // those beyond are looked up one by one, so that a row of any number of tokens (a line of
    // blanks) costs no memory for them.
    static constexpr std::size_t MaxLearnedTokens = 256;

    struct TKey {
        std::string_view text;
        std::uint64_t hash;
        bool plain;  // holds neither "=" nor a blank, so a token's key can equal it
    };
    struct TFound {
        const char* text = nullptr;
        std::size_t size = 0;
        std::uint64_t scan = 0;  // the Scan that found it; older ones count as not found
    };
    struct TExpected {  // the key of a token position in the previous line
        std::uint32_t slot = Unknown;
        std::uint32_t size = 0;
        const char* padded = nullptr;
    };

    std::uint32_t Lookup(std::string_view key) const;
    void Rehash();
    // Every token searched for its "=" and looked up; with `learn` the keys' order is kept.
    void ScanFirst(std::string_view line, bool learn);
    // A later row: each token first compared with the key at its position in the previous row.
    void ScanLike(std::string_view line);
    // Reads the token [p, p + length) by searching and looking up its key; with `learn` keeps its
    // position, unless it lies beyond MaxLearnedTokens.
    void ReadToken(std::size_t token, const char* p, std::size_t length, bool learn);
    void Start(std::string_view line);
    // Keys holding "=" or a blank, looked up by FindValue.
    void FindUnplain(std::string_view line);
    void Found(std::uint32_t slot, const char* text, const char* end) {
        TFound& found = values_[slot];
        if (found.scan != scans_) found = {text, static_cast<std::size_t>(end - text), scans_};
    }

    std::vector<TKey> keys_;
    // Each key followed by zeros, so that a key compares sixteen bytes at a time; made for rows.
    std::string padded_;
    std::vector<std::size_t> paddedAt_;  // where each key's copy begins
    std::vector<std::uint32_t> table_;   // open addressing over the plain keys: 1 + slot, 0 when empty
    std::size_t mask_ = 0;
    bool hashed_ = false;  // table_ holds every plain key
    std::vector<TFound> values_;
    std::uint64_t scans_ = 0;
    const char* lineEnd_ = nullptr;
    std::vector<TExpected> order_;
    bool anyUnplain_ = false;
};

}  // namespace quorin
