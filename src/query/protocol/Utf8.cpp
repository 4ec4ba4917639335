#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace quorin {
namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at p, or 0 when it is malformed; when malformed,
// *skip is the length of its maximal subpart, which one U+FFFD replaces.
std::size_t SequenceLength(const unsigned char* p, std::size_t left, std::size_t* skip) {
    const unsigned char c = p[0];
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        *skip = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i < need && i < left; ++i) {
        const unsigned char b = p[i];
        const bool ok = (i == 1) ? (b >= lo && b <= hi) : IsContinuation(b);
        if (!ok) break;
    }
    if (i == need) return need;
    *skip = i;
    return 0;
}

}  // namespace

std::string DecodeUTF8Bytes(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        // Copy runs of ASCII and well-formed sequences in one go.
        std::size_t runStart = i;
        while (i < n) {
            if (i + 8 <= n) {  // eight ASCII bytes at a time, the bulk of every reply
                std::uint64_t word;
                std::memcpy(&word, p + i, sizeof(word));
                if ((word & 0x8080808080808080ull) == 0) {
                    i += 8;
                    continue;
                }
            }
            if (p[i] < 0x80) {
                ++i;
                continue;
            }
            std::size_t skip = 0;
            const std::size_t len = SequenceLength(p + i, n - i, &skip);
            if (len == 0) break;
            i += len;
        }
        out.append(bytes.data() + runStart, i - runStart);
        if (i < n) {
            std::size_t skip = 1;
            SequenceLength(p + i, n - i, &skip);
            out += ReplacementCharacter;
            i += skip;
        }
    }
    return out;
}

}  // namespace quorin
