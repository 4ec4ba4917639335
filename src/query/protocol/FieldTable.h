#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Defaults.h"
#include "Errors.h"
#include "FieldReadings.h"
#include "KeyScanner.h"
#include "Messages.h"
#include "ReplyLines.h"

// Response records are filled from tables that name each field once: its key, the member it
// goes to and how its value is read. One routine fills single-row records from the data line,
// another fills struct-of-arrays records from the rows of a list reply. Each line or row is
// scanned once for all the keys of its table.
namespace quorin {

// Which options of the command make a list field filled: every bit of whenSet must be asked
// for and no bit of whenClear. A field the options do not fill stays empty.
struct TFillWhen {
    unsigned whenSet = 0;
    unsigned whenClear = 0;
    bool Holds(unsigned options) const { return (options & whenSet) == whenSet && (options & whenClear) == 0; }
};

// A member of R of any type, as the tables keep it; the field's read function, made for the
// member's type, turns it back (a pointer to data member converts to another and back unchanged).
template <class R>
using TAnyMember = char R::*;

template <class R, class T>
TAnyMember<R> AnyMember(T R::*member) {
    return reinterpret_cast<TAnyMember<R>>(member);
}

template <class R, class T>
T R::*TypedMember(TAnyMember<R> member) {
    return reinterpret_cast<T R::*>(member);
}

// Every field of a single-row record.
template <class R>
struct TField {
    std::string key;
    TAnyMember<R> member;
    TReading reading;
    std::size_t maxChars;
    // Reads the value found for the key (or its absence) into the member; `line` for the readings
    // that look at the whole line.
    void (*read)(R& record, const TField& field, const std::optional<TRawValue>& value, std::string_view line);
};

template <class R, class T>
TField<R> Field(std::string key, T R::*member, TReading reading = TReading::Default, std::size_t maxChars = 0) {
    return {std::move(key), AnyMember(member), reading, maxChars,
            [](R& record, const TField<R>& field, const std::optional<TRawValue>& value, std::string_view line) {
                T& target = record.*TypedMember<R, T>(field.member);
                if constexpr (std::is_same_v<T, std::string>) {
                    AssignText(target, value, field.reading, field.maxChars);
                } else {
                    target = ReadValue<T>(value, line, field.key, field.reading, field.maxChars);
                }
            }};
}

// The arrays that most lists are made of, which ReadRowViews fills without a call per value.
enum class TColumnKind { Other, Numbers, Flags, Texts };

// One array of a struct-of-arrays record.
template <class R>
struct TArrayField {
    TFillWhen when;
    std::string key;
    std::optional<std::string> fallbackKey;  // read in a row that lacks `key`
    TAnyMember<R> member;
    TReading reading;
    std::size_t maxChars;
    TColumnKind kind;
    std::size_t elementBytes;  // what one row takes in the array (a flag counts a byte)
    // Sizes the array to `count` default values and returns it.
    void* (*resize)(R& record, const TArrayField& field, std::size_t count);
    void (*read)(R& record, const TArrayField& field, std::size_t index, const std::optional<TRawValue>& value,
                 std::string_view row);
};

template <class T>
constexpr TColumnKind ColumnKind(TReading reading) {
    if (reading != TReading::Default) return TColumnKind::Other;
    if constexpr (std::is_same_v<T, std::int64_t>) return TColumnKind::Numbers;
    if constexpr (std::is_same_v<T, bool>) return TColumnKind::Flags;
    if constexpr (std::is_same_v<T, std::string>) return TColumnKind::Texts;
    return TColumnKind::Other;
}

template <class R, class T>
TArrayField<R> ArrayField(std::string key, std::vector<T> R::*member, TFillWhen when = {},
                          TReading reading = TReading::Default, std::size_t maxChars = 0) {
    return {when,
            std::move(key),
            std::nullopt,
            AnyMember(member),
            reading,
            maxChars,
            ColumnKind<T>(reading),
            sizeof(T),
            [](R& record, const TArrayField<R>& field, std::size_t count) -> void* {
                std::vector<T>& column = record.*TypedMember<R, std::vector<T>>(field.member);
                column.assign(count, T{});
                return &column;
            },
            [](R& record, const TArrayField<R>& field, std::size_t index, const std::optional<TRawValue>& value,
               std::string_view row) {
                std::vector<T>& column = record.*TypedMember<R, std::vector<T>>(field.member);
                if constexpr (std::is_same_v<T, std::string>) {
                    AssignText(column[index], value, field.reading, field.maxChars);
                } else {
                    column[index] = ReadValue<T>(value, row, field.key, field.reading, field.maxChars);
                }
            }};
}

template <class R>
using TFieldTable = std::vector<TField<R>>;
template <class R>
using TArrayTable = std::vector<TArrayField<R>>;

// Fills every field from the line (a whole data line: the first occurrence of a key counts).
template <class R>
void ReadFields(std::string_view line, R& record, const TFieldTable<R>& table) {
    // A few fields (a round trip's "version", "whoami") are found sooner by a search each than
    // by setting up a scan for all of them.
    if (table.size() <= 8) {
        for (const auto& field : table) field.read(record, field, FindValue(line, field.key), line);
        return;
    }
    TKeyScanner scanner;
    scanner.Reserve(table.size());
    std::vector<std::size_t> slots;
    slots.reserve(table.size());
    for (const auto& field : table) slots.push_back(scanner.Add(field.key));
    scanner.Scan(line);
    for (std::size_t i = 0; i < table.size(); ++i) table[i].read(record, table[i], scanner.Value(slots[i]), line);
}

// What one row takes in the arrays that the options fill.
template <class R>
std::size_t RowElementBytes(const TArrayTable<R>& table, unsigned options) {
    std::size_t bytes = 0;
    for (const auto& field : table)
        if (field.when.Holds(options)) bytes += field.elementBytes;
    return bytes;
}

// The most rows a data line of this many bytes may be split into when each takes rowBytes (its
// view and its elements): the rows are charged against StructureBudget.
inline std::size_t MaxRows(std::size_t lineBytes, std::size_t rowBytes) {
    return StructureBudget(lineBytes) / (rowBytes == 0 ? 1 : rowBytes);
}

// Sizes every array that the options fill to the number of rows and fills them row by row, each
// row scanned once for all its fields. Arrays the options do not fill are not touched: the fill
// that calls it starts from an empty record (see TFillStart).
template <class R>
void FillRows(std::span<const std::string_view> rows, R& record, const TArrayTable<R>& table, unsigned options) {
    struct TActive {
        const TArrayField<R>* field;
        void* column;
        std::size_t slot;
        std::optional<std::size_t> fallbackSlot;
    };
    TKeyScanner scanner;
    scanner.Reserve(table.size());
    std::vector<TActive> active;
    active.reserve(table.size());
    for (const auto& field : table) {
        if (!field.when.Holds(options)) continue;
        void* column = field.resize(record, field, rows.size());
        active.push_back({&field, column, scanner.Add(field.key),
                          field.fallbackKey ? std::optional(scanner.Add(*field.fallbackKey)) : std::nullopt});
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        scanner.ScanRow(rows[i]);
        for (const TActive& a : active) {
            TRawValue value{};
            const bool found = scanner.Get(a.slot, value) || (a.fallbackSlot && scanner.Get(*a.fallbackSlot, value));
            // The usual arrays read as ReadValue reads them, inline.
            switch (a.field->kind) {
                case TColumnKind::Numbers:
                    (*static_cast<std::vector<std::int64_t>*>(a.column))[i] = found ? NumberOf(value) : -1;
                    break;
                case TColumnKind::Flags:
                    (*static_cast<std::vector<bool>*>(a.column))[i] = found && IsOne(value.text);
                    break;
                case TColumnKind::Texts: {
                    std::string& text = (*static_cast<std::vector<std::string>*>(a.column))[i];
                    if (found) {
                        AssignUnescaped(text, value.text);
                    } else {
                        text.clear();
                    }
                    break;
                }
                case TColumnKind::Other:
                    a.field->read(record, *a.field, i, found ? std::optional(value) : std::nullopt, rows[i]);
                    break;
            }
        }
    }
}

// Where a row fill stands in a command's fill of its record. The first (or only) part of the
// fill empties the record, so that no member keeps what an earlier call read into it (a column
// the options do not fill stays empty); a later part of the same fill adds its arrays to what the
// parts before it read. A reply refused before its rows are read (too many rows) leaves the record
// as it was.
enum class TFillStart { EmptyRecord, LaterPart };

// Empties the record when the fill starts there.
template <class R>
void StartFill(R& record, TFillStart start) {
    if (start == TFillStart::EmptyRecord) record = R{};
}

// FillRows for rows of a data line split by the caller, from where `start` says. Raises
// TProtocolError, before the record is emptied or any array sized, when the arrays would take
// more than StructureBudget of the rows' bytes (their separators counted).
template <class R>
void ReadRowViews(std::span<const std::string_view> rows, R& record, const TArrayTable<R>& table, unsigned options = 0,
                  TFillStart start = TFillStart::EmptyRecord) {
    std::size_t rowsBytes = 0;
    for (const std::string_view row : rows) rowsBytes += row.size() + 1;
    if (rows.size() > MaxRows(rowsBytes, RowElementBytes(table, options)))
        throw TProtocolError(messages::Fill(messages::TooManyRows, {std::to_string(rowsBytes)}));
    StartFill(record, start);
    FillRows(rows, record, table, options);
}

// FillRows for the rows of a data line, from where `start` says. Rows beyond what StructureBudget
// allows for the line (each row's view and elements counted) raise TProtocolError as soon as the
// split meets them, before the record is emptied or any array sized.
template <class R>
void ReadRows(std::string_view dataLine, R& record, const TArrayTable<R>& table, unsigned options = 0,
              TFillStart start = TFillStart::EmptyRecord) {
    const std::size_t rowBytes = sizeof(std::string_view) + RowElementBytes(table, options);
    const std::vector<std::string_view> rows = SplitRowViews(dataLine, MaxRows(dataLine.size(), rowBytes));
    StartFill(record, start);
    FillRows(std::span<const std::string_view>(rows), record, table, options);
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
