// Decoding received bytes as UTF-8: any bytes in.
//  - the result is valid UTF-8, and valid input comes out unchanged;
//  - every byte below 0x80 is kept, in order (line ends and keys survive any garbage);
//  - each malformed sequence becomes one U+FFFD: the result matches a table-driven reference that
//    replaces each maximal subpart of an ill-formed sequence;
//  - decoding in place, and decoding fused with the split into reply lines, give the same text and
//    lines as decoding first and splitting after.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "query/protocol/Escaping.h"
#include "query/protocol/Numbers.h"
#include "query/protocol/ReplyLines.h"
#include "query/protocol/Utf8.h"

namespace {

// The allowed range of each byte after a lead byte, from the table of well-formed byte sequences.
struct TByteRange {
    unsigned char lo, hi;
};

std::vector<TByteRange> FollowingRanges(unsigned char lead) {
    constexpr TByteRange Any{0x80, 0xBF};
    if (lead >= 0xC2 && lead <= 0xDF) return {Any};
    if (lead == 0xE0) return {{0xA0, 0xBF}, Any};
    if (lead == 0xED) return {{0x80, 0x9F}, Any};
    if (lead >= 0xE1 && lead <= 0xEF) return {Any, Any};
    if (lead == 0xF0) return {{0x90, 0xBF}, Any, Any};
    if (lead >= 0xF1 && lead <= 0xF3) return {Any, Any, Any};
    if (lead == 0xF4) return {{0x80, 0x8F}, Any, Any};
    return {};
}

std::string ReferenceDecode(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += bytes[i++];
            continue;
        }
        const std::vector<TByteRange> ranges = FollowingRanges(lead);
        std::size_t matched = 0;  // bytes after the lead that fit the table
        while (matched < ranges.size() && i + 1 + matched < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i + 1 + matched]);
            if (b < ranges[matched].lo || b > ranges[matched].hi) break;
            ++matched;
        }
        if (!ranges.empty() && matched == ranges.size()) {
            out.append(bytes.substr(i, 1 + matched));
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += 1 + matched;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzref::AsText(data, size);
    const std::string decoded = quorin::DecodeUTF8Bytes(input);
    FUZZ_REQUIRE(fuzzref::IsValidUTF8(decoded));
    if (fuzzref::IsValidUTF8(input)) FUZZ_REQUIRE(decoded == input);
    FUZZ_REQUIRE(fuzzref::AsciiOnly(decoded) == fuzzref::AsciiOnly(input));
    FUZZ_REQUIRE(decoded.size() <= 3 * input.size());
    FUZZ_REQUIRE(decoded == ReferenceDecode(input));
    std::string inPlace(input);
    quorin::DecodeUTF8InPlace(inPlace);
    FUZZ_REQUIRE(inPlace == decoded);
    FUZZ_REQUIRE(quorin::WellFormedUTF8Prefix(input) == input.size() || decoded != input);
    FUZZ_REQUIRE(quorin::DecodeReplyLines(std::string(input)) == quorin::SplitReplyLines(decoded));
    return 0;
}
