#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FieldReadings.h"
#include "LineIndex.h"
#include "ReplyLines.h"

// Response records are filled from tables that name each field once: its key, the member it
// goes to and how its value is read. One routine fills single-row records from the data line,
// another fills struct-of-arrays records from the rows of a list reply.
namespace quorin {

// Which options of the command make a list field filled: every bit of whenSet must be asked
// for and no bit of whenClear. A field filled only under some options keeps its content otherwise.
struct TFillWhen {
    unsigned whenSet = 0;
    unsigned whenClear = 0;
    bool Holds(unsigned options) const { return (options & whenSet) == whenSet && (options & whenClear) == 0; }
};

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

}  // namespace quorin
