#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "LineIndex.h"
#include "ValueLookup.h"

// Response records are filled from tables that name each field once: its key, the member it
// goes to and how its value is read. One routine fills single-row records from the data line,
// another fills struct-of-arrays records from the rows of a list reply.
namespace quorin {

// How a value is read. Most follow from the member's type; the others are named in the table.
enum class TReading {
    Default,       // text, number, unsigned, real, flag, low byte, low 32 or 16 bits, by type
    ShortText,     // text cut to its first maxChars characters
    ServerGroups,  // comma-separated 32-bit ids
    Overwolf,      // the "overwolf" entry of a badges value (entries split at ":" or " ") is 1
};

// Which options of the command make a list field filled: every bit of whenSet must be asked
// for and no bit of whenClear. A field filled only under some options keeps its content otherwise.
struct TFillWhen {
    unsigned whenSet = 0;
    unsigned whenClear = 0;
    bool Holds(unsigned options) const {
        return (options & whenSet) == whenSet && (options & whenClear) == 0;
    }
};

// Reads one value of type T for `key` from the index of a row or of a whole data line.
template <class T>
T ReadValue(const TLineIndex& line, std::string_view key, TReading reading, std::size_t maxChars);

// Every field of a single-row record.
template <class R>
struct TField {
    std::function<void(R&, const TLineIndex& line)> fill;
};

template <class R, class T>
TField<R> Field(std::string key, T R::*member, TReading reading = TReading::Default, std::size_t maxChars = 0) {
    return {[key = std::move(key), member, reading, maxChars](R& record, const TLineIndex& line) {
        record.*member = ReadValue<T>(line, key, reading, maxChars);
    }};
}

// One array of a struct-of-arrays record.
template <class R>
struct TArrayField {
    TFillWhen when;
    std::function<void(R&, std::size_t count)> resize;
    std::function<void(R&, std::size_t index, const TLineIndex& row)> fill;
};

template <class R, class T>
TArrayField<R> ArrayField(std::string key, std::vector<T> R::*member, TFillWhen when = {},
                          TReading reading = TReading::Default, std::size_t maxChars = 0) {
    return {when, [member](R& record, std::size_t count) { (record.*member).assign(count, T{}); },
            [key = std::move(key), member, reading, maxChars](R& record, std::size_t index, const TLineIndex& row) {
                (record.*member)[index] = ReadValue<T>(row, key, reading, maxChars);
            }};
}

template <class R>
using TFieldTable = std::vector<TField<R>>;
template <class R>
using TArrayTable = std::vector<TArrayField<R>>;

// Fills every field from the line (a whole data line: the first occurrence of a key counts).
template <class R>
void ReadFields(std::string_view line, R& record, const TFieldTable<R>& table) {
    const TLineIndex index(line);
    for (const auto& field : table) field.fill(record, index);
}

// Sizes every array that the options fill to the number of rows and fills them row by row, each
// row indexed once for all its fields. Arrays the options do not fill are left as they are.
template <class R>
void ReadRowViews(std::span<const std::string_view> rows, R& record, const TArrayTable<R>& table,
                  unsigned options = 0) {
    std::vector<const TArrayField<R>*> active;
    active.reserve(table.size());
    for (const auto& field : table) {
        if (!field.when.Holds(options)) continue;
        field.resize(record, rows.size());
        active.push_back(&field);
    }
    TLineIndex row;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        row.Reset(rows[i]);
        for (const auto* field : active) field->fill(record, i, row);
    }
}

// The same for the rows of a data line.
template <class R>
void ReadRows(std::string_view dataLine, R& record, const TArrayTable<R>& table, unsigned options = 0) {
    const std::vector<std::string_view> rows = SplitRowViews(dataLine);
    ReadRowViews(std::span<const std::string_view>(rows), record, table, options);
}

// The options of a command as bits for TFillWhen: bit i is set when the i-th switch is on.
inline unsigned OptionBits(std::initializer_list<bool> switches) {
    unsigned bits = 0, bit = 1;
    for (const bool on : switches) {
        if (on) bits |= bit;
        bit <<= 1;
    }
    return bits;
}

// The readings that are not plain getters, on a line and on the unescaped value.
std::string CutToCharacters(std::string text, std::size_t maxChars);
std::vector<std::int64_t> ReadServerGroups(std::string_view line, std::string_view key);
std::vector<std::int64_t> ServerGroupsOf(const std::string& text);
bool ReadOverwolf(std::string_view line, std::string_view key);
bool OverwolfOf(const std::string& badges);

template <class T>
T ReadValue(const TLineIndex& line, std::string_view key, TReading reading, std::size_t maxChars) {
    if constexpr (std::is_same_v<T, std::string>) {
        std::string text = TextValue(line.Find(key));
        return reading == TReading::ShortText ? CutToCharacters(std::move(text), maxChars) : text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return reading == TReading::Overwolf ? OverwolfOf(TextValue(line.Find(key))) : NumberValue(line.Find(key)) == 1;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return NumberValue(line.Find(key));
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return static_cast<std::uint64_t>(UnsignedValue(line.Find(key)));
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadReal(line.Line(), key);
    } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
        return ServerGroupsOf(TextValue(line.Find(key)));
    } else {
        static_assert(std::is_integral_v<T> && sizeof(T) < 8, "no reading for this field type");
        // Narrow fields keep the low bits of the number read.
        return static_cast<T>(static_cast<std::uint64_t>(NumberValue(line.Find(key))));
    }
}

}  // namespace quorin
