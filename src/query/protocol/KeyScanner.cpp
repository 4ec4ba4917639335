#include "KeyScanner.h"

#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorin {
namespace {

// A cheap hash of a key from its length and its first and last eight bytes: the keys of one
// line mostly share a prefix such as "client_" but differ towards their end.
std::uint64_t KeyHash(std::string_view key) {
    // Keys under eight bytes leave tail at zero and fill only part of head, so both must start
    // zeroed.
    std::uint64_t head = 0, tail = 0;
    const std::size_t n = key.size();
    if (n >= sizeof(head)) {
        std::memcpy(&head, key.data(), sizeof(head));
        std::memcpy(&tail, key.data() + n - sizeof(tail), sizeof(tail));
    } else if (n > 0) {
        std::memcpy(&head, key.data(), n);
    }
    // The length is mixed in because a short key and the same key with a zero byte behind it share
    // one head. Keys over 16 bytes that differ only in the middle hash alike, so callers compare
    // the text as well.
    const std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ (tail + n) * 0xC2B2AE3D27D4EB4Full;
    // A product's low bits depend only on the low bits of its factors; folding the high bits down
    // lets them count when mask_ picks a table position.
    return h ^ (h >> 29);
}

// Zero bytes behind each key copy in padded_: SameKey loads 32 bytes from the start of the copy,
// however short the key, and must not run past the string.
constexpr std::size_t Padding = 32;

// Whether the n bytes at p equal those of the padded key; `readable` bytes can be read at p.
bool SameKey(const char* p, const char* key, std::size_t n, std::size_t readable) {
#ifdef __SSE2__
    // The loads read 32 bytes from p, so close to the end of the line, or for longer keys, memcmp
    // compares exactly n bytes instead.
    if (n <= 32 && readable >= 32) {
        const auto* bytes = reinterpret_cast<const __m128i*>(p);
        const auto* keyBytes = reinterpret_cast<const __m128i*>(key);
        const auto low = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(bytes), _mm_loadu_si128(keyBytes))));
        const auto high = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(bytes + 1), _mm_loadu_si128(keyBytes + 1))));
        // Bits past the key are ignored: n = 5 gives 0x1F, the first five bytes. A shift by 32
        // would be undefined, hence the separate case for n = 32.
        const std::uint32_t wanted = n == 32 ? UINT32_MAX : (1u << n) - 1;
        return ((low | high << 16) & wanted) == wanted;
    }
#endif
    (void)readable;
    return std::memcmp(p, key, n) == 0;
}

// The first blank in [p, end), or end. The values of a row are mostly shorter than sixteen bytes:
// one comparison of sixteen bytes finds their end.
const char* BlankAfter(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i blank = _mm_set1_epi8(' ');
    for (; end - p >= 16; p += 16) {
        const auto bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), blank)));
        if (bits != 0) return p + std::countr_zero(bits);
    }
#endif
    for (; p != end; ++p)
        if (*p == ' ') return p;
    return end;
}

}  // namespace

void TKeyScanner::Reserve(std::size_t keys) {
    keys_.reserve(keys);
    values_.reserve(keys);
}

std::size_t TKeyScanner::Add(std::string_view key) {
    const std::uint64_t hash = KeyHash(key);
    for (std::size_t slot = 0; slot < keys_.size(); ++slot)
        if (keys_[slot].hash == hash && keys_[slot].text == key) return slot;
    const bool plain = key.find_first_of("= ") == std::string_view::npos;
    if (!plain) anyUnplain_ = true;
    keys_.push_back({key, hash, plain});
    values_.emplace_back();
    // The table lacks the new key, and order_ holds pointers into padded_, so all three are
    // dropped together and built again by later scans.
    hashed_ = false;
    padded_.clear();
    order_.clear();
    return keys_.size() - 1;
}

void TKeyScanner::Rehash() {
    hashed_ = true;
    // A power of two lets mask_ stand in for a modulo, and at least half the places stay empty, so
    // a probe always ends at a 0: 9 keys need 18 places and get 32.
    std::size_t size = 16;
    while (size < 2 * keys_.size()) size *= 2;
    table_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
        if (!keys_[slot].plain) continue;
        std::size_t i = keys_[slot].hash & mask_;
        while (table_[i] != 0) i = (i + 1) & mask_;
        table_[i] = static_cast<std::uint32_t>(slot + 1);
    }
}

std::uint32_t TKeyScanner::Lookup(std::string_view key) const {
    const std::uint64_t hash = KeyHash(key);
    for (std::size_t i = hash & mask_; table_[i] != 0; i = (i + 1) & mask_) {
        const TKey& candidate = keys_[table_[i] - 1];
        if (candidate.hash == hash && candidate.text == key) return table_[i] - 1;
    }
    return Unknown;
}

// Has to run before any token is read: Lookup needs the table, ScanFirst the line's end, and Found
// the new number to tell this line's results from older ones.
void TKeyScanner::Start(std::string_view line) {
    ++scans_;
    lineEnd_ = line.data() + line.size();
    if (!hashed_) Rehash();
}

void TKeyScanner::Scan(std::string_view line) {
    Start(line);
    if (!line.empty()) ScanFirst(line, false);  // an empty line is one token without "="
    FindUnplain(line);
}

void TKeyScanner::ScanRow(std::string_view row) {
    Start(row);
    if (padded_.empty()) {
        paddedAt_.clear();
        for (const TKey& key : keys_) {
            // An offset, since appending can move the string; pointers are taken only once padded_
            // is complete.
            paddedAt_.push_back(padded_.size());
            padded_.append(key.text);
            padded_.append(Padding, '\0');
        }
    }
    if (row.empty()) {
        // One token without "=": nothing to find.
    } else if (order_.empty()) {
        ScanFirst(row, true);
    } else {
        ScanLike(row);
    }
    FindUnplain(row);
}

void TKeyScanner::ReadToken(std::size_t token, const char* p, std::size_t length, bool learn) {
    const void* equals = std::memchr(p, '=', length);
    const std::size_t keyLength = equals ? static_cast<std::size_t>(static_cast<const char*>(equals) - p) : length;
    const std::uint32_t slot = Lookup(std::string_view(p, keyLength));
    if (learn && token < MaxLearnedTokens) {
        if (token >= order_.size()) order_.resize(token + 1);
        order_[token] = slot == Unknown
                            ? TExpected{}
                            : TExpected{slot, static_cast<std::uint32_t>(keyLength), padded_.data() + paddedAt_[slot]};
    }
    // A token without "=" holds no value.
    if (equals && slot != Unknown) Found(slot, p + keyLength + 1, p + length);
}

void TKeyScanner::ScanFirst(std::string_view line, bool learn) {
    const char* p = line.data();
    const char* const end = lineEnd_;
    for (std::size_t token = 0;; ++token) {
        // The empty tokens between blanks hold no value: a run of blanks is passed over at once.
        for (; p != end && *p == ' '; ++p) ++token;
        const char* tokenEnd = BlankAfter(p, end);
        ReadToken(token, p, static_cast<std::size_t>(tokenEnd - p), learn);
        if (tokenEnd == end) break;
        p = tokenEnd + 1;
    }
}

void TKeyScanner::ScanLike(std::string_view line) {
    const char* const data = line.data();
    const char* const end = data + line.size();
    const char* p = data;
    for (std::size_t token = 0;; ++token) {
        const char* tokenEnd = nullptr;
        bool read = false;
        if (token < order_.size() && order_[token].slot != Unknown) {
            const TExpected& expected = order_[token];
            const std::size_t n = expected.size;
            const auto readable = static_cast<std::size_t>(end - p);
            // A plain key holds no blank: when its bytes and an "=" stand at p, the token is a pair
            // with that key, and only its value is searched for the blank that ends it.
            if (readable > n && p[n] == '=' && SameKey(p, expected.padded, n, readable)) {
                tokenEnd = BlankAfter(p + n + 1, end);
                read = true;
                Found(expected.slot, p + n + 1, tokenEnd);
            }
        }
        if (!read) {
            tokenEnd = BlankAfter(p, end);
            const auto length = static_cast<std::size_t>(tokenEnd - p);
            // An empty token holds no value; any other is searched and looked up (which may grow order_).
            if (length != 0) ReadToken(token, p, length, true);
        }
        if (tokenEnd == end) break;
        p = tokenEnd + 1;
    }
}

void TKeyScanner::FindUnplain(std::string_view line) {
    if (!anyUnplain_) return;
    // A key holding "=" matches a token across its first "="; one holding a blank matches none.
    for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
        if (keys_[slot].plain) continue;
        if (const auto value = FindValue(line, keys_[slot].text)) {
            values_[slot] = {value->text.data(), value->text.size(), scans_};
        } else {
            // Start has already counted up, so 0 differs from the current scan and reads as not
            // found.
            values_[slot].scan = 0;
        }
    }
}

}  // namespace quorin
