// The number readers: any text in.
//  - ParseDecimal either returns or raises TConvertError, never anything else, never NaN;
//  - it raises exactly when the text holds a "." followed by anything but digits;
//  - otherwise its value is the correctly rounded value of the text as strtod reads it (beyond the
//    range of a double: infinity), with the documented rules for text that is no number;
//  - DigitsToUInt64 gives the digits modulo 2^64, or the fallback for anything but digits;
//  - ParseInt64 reads one optional sign and digits within 64 bits, and nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "query/protocol/Errors.h"
#include "query/protocol/Escaping.h"
#include "query/protocol/Numbers.h"
#include "query/protocol/ReplyLines.h"
#include "query/protocol/Utf8.h"
#include "query/protocol/ValueLookup.h"

namespace {

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!fuzzref::IsDigit(c)) return false;
    return true;
}

bool IsSignedInteger(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    return !s.empty() && AllDigits(s);
}

// strtod on text known to be "[sign]digits[.digits]": the C library's reader, independent of the
// one the library uses. The fuzz targets never change the locale, so "." is the decimal point.
double Strtod(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

struct TExpected {
    bool raises = false;
    double value = 0;
};

TExpected ReferenceDecimal(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return {false, IsSignedInteger(text) ? Strtod(text) : -1.0};
    const std::string whole = text.substr(0, dot);
    const std::string fraction = text.substr(dot + 1);
    if (!AllDigits(fraction)) return {true, 0};
    std::string magnitude = IsSignedInteger(whole) ? whole : "0";
    if (magnitude[0] == '+' || magnitude[0] == '-') magnitude.erase(0, 1);
    const double m = Strtod(magnitude + "." + fraction + "0");
    if (m == 0) return {false, 0.0};
    return {false, text[0] == '-' ? -m : m};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzzref::AsText(data, size));
    const TExpected expected = ReferenceDecimal(text);
    try {
        const double value = quorin::ParseDecimal(text);
        FUZZ_REQUIRE(!expected.raises);
        FUZZ_REQUIRE(!std::isnan(value));
        FUZZ_REQUIRE(value == expected.value);
    } catch (const quorin::TConvertError& e) {
        FUZZ_REQUIRE(expected.raises);
        // The message quotes the text (what() ends at the first NUL byte).
        if (text.find('\0') == std::string::npos)
            FUZZ_REQUIRE(std::string_view(e.what()).find(text) != std::string_view::npos);
    } catch (...) {
        FUZZ_REQUIRE(!"ParseDecimal raised something other than TConvertError");
    }

    std::uint64_t digits = 0;
    for (char c : text) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    const std::int64_t fallback = static_cast<std::int64_t>(size) - 7;
    const std::int64_t expectedDigits = AllDigits(text) ? static_cast<std::int64_t>(digits) : fallback;
    FUZZ_REQUIRE(quorin::DigitsToUInt64(text, fallback) == expectedDigits);

    FUZZ_REQUIRE(quorin::ParseInt64(text) == fuzzref::ParseWholeInt64(text));
    return 0;
}
