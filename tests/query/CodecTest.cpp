/*
 * Runs the protocol's text and number conversions as plain functions, with no client or server
 * involved. Nearly every test walks a table of inputs with their expected results and calls one
 * function per row. The checks are EXPECT, not ASSERT, so a failing row is reported and the
 * remaining rows still run.
 */
#include <gtest/gtest.h>

#include <limits>

#include "query/QuorinTS3A.h"
#include "query/protocol/Escaping.h"
#include "query/protocol/Numbers.h"
#include "query/protocol/Utf8.h"

namespace quorin {
namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(Escape, WritesEveryEscapedCharacterAndNothingElse) {
    const std::vector<TextCase> cases = {
        {"a b|c/d", "a\\sb\\pc\\/d"},
        {"\\s", "\\\\s"},
        {std::string("\a\b\f\n\r\t\v", 7), "\\a\\b\\f\\n\\r\\t\\v"},
        {"key=value äß", "key=value\\säß"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeValue(c.input), c.expected) << c.input;
}

TEST(Unescape, ReadsEscapesAndKeepsWhatIsNoEscape) {
    const std::vector<TextCase> cases = {
        {"a\\sb\\pc\\/d", "a b|c/d"},
        {"\\\\s", "\\s"},    // a produced backslash never starts a new escape
        {"\\x", "\\x"},      // unknown escape stays as it is
        {"end\\", "end\\"},  // a final backslash stays
        {"\\a\\b\\f\\n\\r\\t\\v", std::string("\a\b\f\n\r\t\v", 7)},
        {"\\\\\\\\", "\\\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnescapeValue(c.input), c.expected) << c.input;
}

// Building the string byte by byte puts the zero byte in as well, so a conversion that stopped at
// a terminator would lose everything. The second check feeds text that already looks like escapes:
// \s\p becomes \\s\\p, and reading must pair the backslashes from the left to get \s\p back.
TEST(Unescape, InvertsEscapeForEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(UnescapeValue(EscapeValue(all)), all);
    EXPECT_EQ(UnescapeValue(EscapeValue("\\s\\p")), "\\s\\p");
}

TEST(DecodeUTF8, KeepsValidTextAndReplacesEachMalformedSequence) {
    // U+FFFD in UTF-8. The number of replacements matters: a valid start that is cut off gives
    // one, while bytes that can't begin or continue a sequence give one apiece.
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<TextCase> cases = {
        {"\xC3\xA4", "ä"},
        {"\xE2\x82\xAC", "€"},
        {"\xF0\x9F\x98\x80 \xF0\xA0\x80\x8B", "😀 𠀋"},    // beyond 16 bits, decoded exactly
        {"\xC3", fffd},                                   // lead byte cut off at the end
        {"\xE2\x82", fffd},                               // three-byte sequence cut off
        {"a\x80z", "a" + fffd + "z"},                     // stray continuation byte
        {"\xC0\x80", fffd + fffd},                        // overlong form
        {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
        {"\xF5\x80\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
        {"\xE2\x28\xA1", fffd + "(" + fffd},              // broken continuation
        {"plain ASCII", "plain ASCII"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUTF8Bytes(c.input), c.expected);
}

TEST(ParseDecimal, ReadsDecimalsExactly) {
    // The comparison below is exact, without a tolerance.
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    // 400 nines lie far above the largest double, about 1.8e308, and a 1 behind 400 zeros lies
    // below the smallest.
    const std::string nines(400, '9'), zeros(400, '0');
    const std::vector<std::pair<std::string, double>> cases = {
        {"7", 7.0},
        {"", -1.0},
        {"abc", -1.0},
        {"5.", 5.0},
        {"3.25", 3.25},
        {"-3.25", -3.25},
        {"-0.5", -0.5},
        {"0.0000", 0.0},
        {"12.75", 12.75},
        {"1.1234567890", 1.123456789},
        {"0.1", 0.1},
        {"123456789012.5", 123456789012.5},
        {"x.5", 0.5},
        {"-.25", -0.25},
        // Beyond the range of a double: infinity, not 0; below it: 0.
        {nines, Infinity},
        {"-" + nines, -Infinity},
        {nines + ".5", Infinity},
        {"-" + nines + ".5", -Infinity},
        {"0." + zeros + "1", 0.0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseDecimal(text), expected) << text;
}

// Unlike the part before the point, where "x.5" reads as 0.5, a bad fraction raises.
TEST(ParseDecimal, RaisesForAFractionThatIsNotDigits) {
    for (const char* text : {"1.2a", "1..2", "1.-2", "1. 2", "1.+2"})
        EXPECT_THROW(ParseDecimal(text), TConvertError) << text;
}

TEST(DigitsToUInt64, ReadsDigitsModulo64Bits) {
    // 18446744073709551615 is 2^64-1; its 64 set bits read as a signed number are -1.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"", 0}, {"12a", 0}, {"-1", 0}, {"18446744073709551616", 0}, {"18446744073709551615", -1}, {"42", 42},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DigitsToUInt64(text, 0), expected) << text;
    // A fallback other than 0 shows that the second argument is what comes back for text without
    // digits.
    EXPECT_EQ(DigitsToUInt64("x", 7), 7);
}

}  // namespace
}  // namespace quorin
