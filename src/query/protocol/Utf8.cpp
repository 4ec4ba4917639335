/*
 * Checks bytes for well-formed UTF-8 and replaces what is malformed. WellFormedUTF8Prefix passes
 * over ASCII in blocks, leaves other sequences to SequenceLength and stops at the first malformed
 * one. DecodeUTF8Bytes goes on from that stop: it writes one replacement character, steps over the
 * bad bytes and copies the next well-formed run, until the input ends.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    // C0 and C1 could only begin overlong forms, so they fall to the last branch. An ASCII byte
    // would land there too; the callers pass only bytes from 0x80 up.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        // E0 with a second byte below A0 would be overlong; ED with one above 9F would be a
        // surrogate.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        // F0 with a second byte below 90 would be overlong; F4 with one above 8F would pass
        // U+10FFFF.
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
    // For E2 82 41 the loop stops at i = 2: the first two bytes become one U+FFFD and 41 is read
    // afresh as 'A'.
    if (i == need) return need;
    *skip = i;
    return 0;
}

}  // namespace

std::size_t WellFormedUTF8Prefix(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII, the bulk of every reply, up to sixty-four bytes at a time.
#ifdef __SSE2__
        while (i + 64 <= n) {
            const auto* v = reinterpret_cast<const __m128i*>(p + i);
            const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                             _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
            if (_mm_movemask_epi8(any) != 0) break;
            i += 64;
        }
        // The loop above can end exactly at n, and p[i] further down would then lie past the end.
        if (i == n) break;
#endif
        if (i + 32 <= n) {
            std::uint64_t words[4];
            std::memcpy(words, p + i, sizeof(words));
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= n) {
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
        if (len == 0) return i;
        i += len;
    }
    return n;
}

std::string DecodeUTF8Bytes(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = WellFormedUTF8Prefix(bytes);
    if (i == n) return std::string(bytes);
    std::string out;
    out.reserve(n);
    out.append(bytes.data(), i);
    while (i < n) {
        std::size_t skip = 1;
        // The prefix check stopped at i, so the sequence here is malformed and skip comes back as
        // at least 1, which keeps the loop moving.
        SequenceLength(p + i, n - i, &skip);
        out += ReplacementCharacter;
        i += skip;
        const std::size_t run = WellFormedUTF8Prefix(bytes.substr(i));
        out.append(bytes.data() + i, run);
        i += run;
    }
    return out;
}

void DecodeUTF8InPlace(std::string& text) {
    if (WellFormedUTF8Prefix(text) != text.size()) text = DecodeUTF8Bytes(text);
}

}  // namespace quorin
