// The getters, the field tables and the row and line splitting on arbitrary lines and keys.
// The input is "<key>\n<line>"; without "\n" the whole input is the line. The key and the keys of
// the line's own pairs (up to eight) are looked up in the whole line and in each of its rows.
//  - FindValue finds the first blank-separated token "<key>=...", as a view into the line, and
//    TKeyScanner answers the same for all the keys at once, in the line and row after row;
//  - ReadText, ReadNumber, ReadUnsigned, ReadReal, ReadServerGroups and ReadOverwolf match plain
//    references, including their documented results for absent and unusable values; ReadReal and
//    ReadServerGroups raise nothing but TConvertError;
//  - CutToCharacters keeps a prefix of at most n characters and never cuts inside a character;
//  - ReadFields and ReadRows fill every field type as the getters read it (a flag is the number 1,
//    narrow fields keep the number's low bits), and leave alone the arrays the options do not fill;
//    a table of all the keys at once reads each row as the getters read it, whatever order the
//    keys take from row to row;
//  - SplitRowViews and SplitReplyLines split as the references do (lines end at LF CR only); rows
//    are views into the line; SplitRowViews with a bound raises TProtocolError exactly when the
//    line holds more rows; SplitReplyLinesInPlace and DecodeReplyLines (on well-formed text) give
//    the same lines as SplitReplyLines;
//  - rows of more tokens than the key scanner keeps the positions of read as the getters read them;
//  - ReadErrorId reads an id of plain digits that fits a signed 64-bit number, and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "query/protocol/Errors.h"
#include "query/protocol/Escaping.h"
#include "query/protocol/FieldTable.h"
#include "query/protocol/KeyScanner.h"
#include "query/protocol/Numbers.h"
#include "query/protocol/ReplyLines.h"
#include "query/protocol/Utf8.h"
#include "query/protocol/ValueLookup.h"

namespace {

using fuzzref::ParseWholeInt64;

struct TRefValue {
    std::string_view text;
    bool endsLine;
};

// The blank-separated tokens of a line; an empty line is one empty token.
std::vector<std::string_view> Tokens(std::string_view line) {
    if (line.empty()) return {line};
    return fuzzref::Split(line, ' ', true);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::optional<TRefValue> RefFind(std::string_view line, std::string_view key) {
    const auto tokens = Tokens(line);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view t = tokens[i];
        if (t.size() > key.size() && StartsWith(t, key) && t[key.size()] == '=')
            return TRefValue{t.substr(key.size() + 1), i + 1 == tokens.size()};
    }
    return std::nullopt;
}

std::string RefText(std::string_view line, std::string_view key) {
    const auto v = RefFind(line, key);
    return v ? fuzzref::Unescape(v->text) : std::string();
}

std::int64_t RefNumber(std::string_view line, std::string_view key) {
    const auto v = RefFind(line, key);
    if (!v) return -1;
    if (const auto n = ParseWholeInt64(v->text)) return *n;
    return v->endsLine ? -3 : 0;
}

std::int64_t RefUnsigned(std::string_view line, std::string_view key) {
    const auto v = RefFind(line, key);
    if (!v) return 0;
    std::uint64_t n = 0;
    for (char c : v->text) {
        if (!fuzzref::IsDigit(c)) return 0;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return static_cast<std::int64_t>(n);
}

// A reading's value, or nullopt when it raised TConvertError.
template <class F>
auto Converted(F read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const quorin::TConvertError&) {
        return std::nullopt;
    }
}

std::optional<double> RefReal(std::string_view line, std::string_view key) {
    for (const std::string_view t : Tokens(line)) {
        if (!StartsWith(t, key)) continue;
        if (t.size() == key.size() || t[key.size()] != '=') return -2.0;
        return Converted([&] { return quorin::ParseDecimal(std::string(t.substr(key.size() + 1))); });
    }
    return -1.0;
}

std::optional<std::vector<std::int64_t>> RefServerGroups(std::string_view line, std::string_view key) {
    const std::string text = RefText(line, key);
    std::vector<std::int64_t> groups;
    for (const std::string_view id : fuzzref::Split(text, ',', false)) {
        const auto n = ParseWholeInt64(id);
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
        groups.push_back(*n);
    }
    return groups;
}

bool RefOverwolf(std::string_view line, std::string_view key) {
    std::string badges = RefText(line, key);
    std::replace(badges.begin(), badges.end(), ' ', ':');  // a blank separates entries as ":" does
    for (const std::string_view entry : fuzzref::Split(badges, ':', true)) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        std::string name(entry.substr(0, eq));
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (name == "overwolf") return ParseWholeInt64(entry.substr(eq + 1)) == 1;
    }
    return false;
}

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

void CheckCut(const std::string& text, std::size_t maxChars) {
    const std::string cut = quorin::CutToCharacters(text, maxChars);
    FUZZ_REQUIRE(StartsWith(text, cut));
    std::size_t characters = 0;
    for (char c : cut) characters += StartsCharacter(c);
    FUZZ_REQUIRE(characters <= maxChars);
    if (cut.size() < text.size()) FUZZ_REQUIRE(characters == maxChars && StartsCharacter(text[cut.size()]));
}

// One record with a field of every type and reading, and its struct-of-arrays counterpart.
struct TRecord {
    std::string text, shortText;
    std::int64_t number = 0;
    std::uint64_t unsignedNumber = 0;
    bool flag = false, overwolf = false;
    std::uint8_t byte = 0;
    std::int32_t low32 = 0;
    std::uint16_t low16 = 0;
};

struct TRecords {
    std::vector<std::string> text, shortText;
    std::vector<std::int64_t> number;
    std::vector<std::uint64_t> unsignedNumber;
    std::vector<bool> flag, overwolf;
    std::vector<std::uint8_t> byte;
    std::vector<std::int32_t> low32;
    std::vector<std::uint16_t> low16;
};

constexpr std::size_t ShortChars = 3;

void CheckRecord(std::string_view line, const std::string& key, const TRecord& r) {
    FUZZ_REQUIRE(r.text == quorin::ReadText(line, key));
    FUZZ_REQUIRE(r.shortText == quorin::CutToCharacters(r.text, ShortChars));
    const std::int64_t number = quorin::ReadNumber(line, key);
    FUZZ_REQUIRE(r.number == number);
    FUZZ_REQUIRE(r.unsignedNumber == static_cast<std::uint64_t>(quorin::ReadUnsigned(line, key)));
    FUZZ_REQUIRE(r.flag == (number == 1));
    FUZZ_REQUIRE(r.overwolf == quorin::ReadOverwolf(line, key));
    FUZZ_REQUIRE(r.byte == static_cast<std::uint8_t>(number & 0xFF));
    FUZZ_REQUIRE(r.low32 == static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
    FUZZ_REQUIRE(r.low16 == static_cast<std::uint16_t>(number));
}

void CheckTables(std::string_view line, const std::string& key, const std::vector<std::string_view>& rows,
                 unsigned options) {
    using namespace quorin;
    const TFieldTable<TRecord> fields = {
        Field(key, &TRecord::text),   Field(key, &TRecord::shortText, TReading::ShortText, ShortChars),
        Field(key, &TRecord::number), Field(key, &TRecord::unsignedNumber),
        Field(key, &TRecord::flag),   Field(key, &TRecord::overwolf, TReading::Overwolf),
        Field(key, &TRecord::byte),   Field(key, &TRecord::low32),
        Field(key, &TRecord::low16),
    };
    TRecord record;
    ReadFields(line, record, fields);
    CheckRecord(line, key, record);

    const TArrayTable<TRecords> arrays = {
        ArrayField(key, &TRecords::text, TFillWhen{1, 0}),
        ArrayField(key, &TRecords::shortText, TFillWhen{0, 1}, TReading::ShortText, ShortChars),
        ArrayField(key, &TRecords::number),
        ArrayField(key, &TRecords::unsignedNumber),
        ArrayField(key, &TRecords::flag),
        ArrayField(key, &TRecords::overwolf, {}, TReading::Overwolf),
        ArrayField(key, &TRecords::byte),
        ArrayField(key, &TRecords::low32),
        ArrayField(key, &TRecords::low16),
    };
    TRecords records;
    records.text = records.shortText = {"from an earlier fill"};
    ReadRows(line, records, arrays, options);
    FUZZ_REQUIRE(records.number.size() == rows.size());
    // The fill starts from an empty record: the array the options do not fill is empty.
    FUZZ_REQUIRE((options & 1) ? records.text.size() == rows.size() : records.text.empty());
    FUZZ_REQUIRE((options & 1) ? records.shortText.empty() : records.shortText.size() == rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TRecord r;
        r.text = (options & 1) ? records.text[i] : ReadText(rows[i], key);
        r.shortText = (options & 1) ? CutToCharacters(r.text, ShortChars) : records.shortText[i];
        r.number = records.number[i];
        r.unsignedNumber = records.unsignedNumber[i];
        r.flag = records.flag[i];
        r.overwolf = records.overwolf[i];
        r.byte = records.byte[i];
        r.low32 = records.low32[i];
        r.low16 = records.low16[i];
        CheckRecord(rows[i], key, r);
    }
}

void CheckFound(const std::optional<quorin::TRawValue>& found, const std::optional<TRefValue>& expected) {
    FUZZ_REQUIRE(found.has_value() == expected.has_value());
    if (found) {
        FUZZ_REQUIRE(found->text.data() == expected->text.data() && found->text.size() == expected->text.size());
        FUZZ_REQUIRE(found->endsLine == expected->endsLine);
    }
}

void CheckGetters(std::string_view line, const std::string& key, const std::optional<quorin::TRawValue>& scanned) {
    const auto expected = RefFind(line, key);
    CheckFound(quorin::FindValue(line, key), expected);
    CheckFound(scanned, expected);
    const std::string text = quorin::ReadText(line, key);
    FUZZ_REQUIRE(text == RefText(line, key));
    const std::int64_t number = quorin::ReadNumber(line, key);
    FUZZ_REQUIRE(number == RefNumber(line, key));
    FUZZ_REQUIRE(quorin::ReadUnsigned(line, key) == RefUnsigned(line, key));

    const auto real = Converted([&] { return quorin::ReadReal(line, key); });
    const auto expectedReal = RefReal(line, key);
    FUZZ_REQUIRE(real.has_value() == expectedReal.has_value());
    if (real) FUZZ_REQUIRE(*real == *expectedReal);

    FUZZ_REQUIRE(Converted([&] { return quorin::ReadServerGroups(line, key); }) == RefServerGroups(line, key));
    FUZZ_REQUIRE(quorin::ReadOverwolf(line, key) == RefOverwolf(line, key));
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, ShortChars, text.size()}) CheckCut(text, n);
}

// A text and a number array for each of up to nine keys, filled from the rows in one go.
struct TManyColumns {
    std::vector<std::string> t0, t1, t2, t3, t4, t5, t6, t7, t8;
    std::vector<std::int64_t> n0, n1, n2, n3, n4, n5, n6, n7, n8;
};
constexpr std::vector<std::string> TManyColumns::*ManyTexts[] = {
    &TManyColumns::t0, &TManyColumns::t1, &TManyColumns::t2, &TManyColumns::t3, &TManyColumns::t4,
    &TManyColumns::t5, &TManyColumns::t6, &TManyColumns::t7, &TManyColumns::t8};
constexpr std::vector<std::int64_t> TManyColumns::*ManyNumbers[] = {
    &TManyColumns::n0, &TManyColumns::n1, &TManyColumns::n2, &TManyColumns::n3, &TManyColumns::n4,
    &TManyColumns::n5, &TManyColumns::n6, &TManyColumns::n7, &TManyColumns::n8};

void CheckManyKeys(const std::vector<std::string>& keys, std::string_view line,
                   const std::vector<std::string_view>& rows) {
    using namespace quorin;
    TArrayTable<TManyColumns> table;
    for (std::size_t k = 0; k < keys.size() && k < 9; ++k) {
        table.push_back(ArrayField(keys[k], ManyTexts[k]));
        table.push_back(ArrayField(keys[k], ManyNumbers[k]));
    }
    TManyColumns columns;
    ReadRows(line, columns, table);
    for (std::size_t k = 0; k < keys.size() && k < 9; ++k) {
        const auto& texts = columns.*ManyTexts[k];
        const auto& numbers = columns.*ManyNumbers[k];
        FUZZ_REQUIRE(texts.size() == rows.size() && numbers.size() == rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            FUZZ_REQUIRE(texts[i] == ReadText(rows[i], keys[k]));
            FUZZ_REQUIRE(numbers[i] == ReadNumber(rows[i], keys[k]));
        }
    }
}

// Lines end at LF CR only; a lone LF or CR is part of its line.
std::vector<std::string> SplitLinesReference(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
            lines.push_back(current);
            current.clear();
            ++i;
            continue;
        }
        current += text[i];
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzref::AsText(data, size);
    const std::vector<std::string> replyLines = quorin::SplitReplyLines(input);
    FUZZ_REQUIRE(replyLines == SplitLinesReference(input));
    FUZZ_REQUIRE(quorin::SplitReplyLinesInPlace(std::string(input)) == replyLines);
    if (fuzzref::IsValidUTF8(input)) FUZZ_REQUIRE(quorin::DecodeReplyLines(std::string(input)) == replyLines);

    std::vector<std::string> keys;
    std::string_view line = input;
    if (const std::size_t newline = input.find('\n'); newline != std::string_view::npos) {
        keys.emplace_back(input.substr(0, newline));
        line = input.substr(newline + 1);
    }
    const std::vector<std::string_view> rows = quorin::SplitRowViews(line);
    const std::vector<std::string_view> expectedRows = fuzzref::Split(line, '|', false);
    FUZZ_REQUIRE(rows == expectedRows);
    for (std::size_t i = 0; i < rows.size(); ++i) FUZZ_REQUIRE(rows[i].data() == expectedRows[i].data());
    // A bound on the rows raises exactly when the line holds more, and splits alike otherwise.
    const std::size_t maxRows = size == 0 ? 0 : data[0] % 8;
    try {
        FUZZ_REQUIRE(quorin::SplitRowViews(line, maxRows) == rows);
        FUZZ_REQUIRE(rows.size() <= maxRows);
    } catch (const quorin::TProtocolError&) {
        FUZZ_REQUIRE(rows.size() > maxRows);
    }

    for (const std::string_view row : rows) {
        for (const std::string_view token : Tokens(row)) {
            if (keys.size() >= 9) break;
            const std::string key(token.substr(0, token.find('=')));
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    }
    const unsigned options = size & 1;
    quorin::TKeyScanner lineScanner, rowScanner;
    for (const std::string& key : keys) {
        lineScanner.Add(key);
        rowScanner.Add(key);
    }
    lineScanner.Scan(line);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        CheckGetters(line, keys[k], lineScanner.Value(k));
        CheckTables(line, keys[k], rows, options);
    }
    for (const std::string_view row : rows) {
        rowScanner.ScanRow(row);
        for (std::size_t k = 0; k < keys.size(); ++k) CheckGetters(row, keys[k], rowScanner.Value(k));
    }
    CheckManyKeys(keys, line, rows);

    // An error line's id: plain digits that fit a signed 64-bit number, nothing else.
    std::optional<std::int64_t> errorId;
    if (const auto id = RefFind(line, "id");
        id && !id->text.empty() && std::all_of(id->text.begin(), id->text.end(), fuzzref::IsDigit))
        errorId = ParseWholeInt64(id->text);
    FUZZ_REQUIRE(quorin::ReadErrorId(line) == errorId);
    return 0;
}
