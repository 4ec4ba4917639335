#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

/// @file
/// @brief The rows of a list record.
///
/// A list record keeps one std::vector per column, named after the column's query key; its Rows()
/// shows the same data as one row per listed item, with a member per column that reads the record's
/// element in place. A record names its columns once, in an X-macro of (type, name) pairs, and
/// QUORIN_LIST_COLUMNS makes both the vectors and the row type from it. A record, its rows and their
/// view belong together: one thread at a time may use them.
namespace quorin {

/// A row's member for a column of T elements: a reference to the record's element, or a value for
/// flags (a `std::vector<bool>` holds no bool to refer to).
template <class T>
using TColumnRef = std::conditional_t<std::is_same_v<T, bool>, bool, const T&>;

/// What a row reads for a column that does not reach it (one the reply did not carry, or the
/// options did not ask for): what the record reads for a missing key.
/// @return -1 for numbers (all bits set in the narrow unsigned ones, 255 for a byte), 0 for a 64-bit
/// unsigned number, -1.0 for reals, false for flags, and an empty text or list; one object per T
/// that lives as long as the program.
template <class T>
const T& MissingElement() {
    static const T missing = [] {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::uint64_t>) {
            return T{};
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(static_cast<std::uint64_t>(-1));
        } else if constexpr (std::is_floating_point_v<T>) {
            return T{-1};
        } else {
            return T{};
        }
    }();
    return missing;
}

/// The element `index` of a column, or MissingElement when the column is shorter.
/// @param column the record's vector of the column.
/// @param index the row's position, from 0.
/// @return the element, by reference (for flags by value).
template <class T>
TColumnRef<T> ColumnElement(const std::vector<T>& column, std::size_t index) {
    if (index < column.size()) return column[index];
    return MissingElement<T>();
}

/// The rows of a list record R as it is when Rows() is called: one per element of its longest
/// column. A row refers into the record, so a row and the view stay valid until the record is
/// filled again, changed in length or destroyed. The view is used on the record's thread; it only
/// reads the record.
template <class R>
class TRows {
public:
    using value_type = typename R::TRow;  ///< The row type, R::TRow: a member per column.

    /// Walks the rows front to back; dereferencing makes the row (a value that refers into the record).
    class iterator {
    public:
        using value_type = typename R::TRow;                 ///< The row type, R::TRow.
        using difference_type = std::ptrdiff_t;              ///< The distance between two positions.
        using iterator_concept = std::forward_iterator_tag;  ///< A forward iterator.

        /// An iterator of no view (only to be assigned to).
        iterator() = default;
        /// The position `index` in the rows of `record`.
        iterator(const R* record, std::size_t index) : record_(record), index_(index) {}
        /// The row at this position, made anew on each call.
        value_type operator*() const { return R::RowAt(*record_, index_); }
        /// Moves to the next row.
        iterator& operator++() {
            ++index_;
            return *this;
        }
        /// Moves to the next row.
        /// @return the position before the move.
        iterator operator++(int) {
            iterator before = *this;
            ++index_;
            return before;
        }
        /// Whether both stand at the same position of the same record.
        bool operator==(const iterator& other) const = default;

    private:
        const R* record_ = nullptr;
        std::size_t index_ = 0;
    };

    /// The rows of `record` as it is now (what the record's Rows() returns).
    explicit TRows(const R& record) : record_(&record), size_(R::RowCount(record)) {}

    /// The number of rows: the length of the record's longest column when the view was made.
    std::size_t size() const { return size_; }
    /// Whether there are no rows.
    bool empty() const { return size_ == 0; }
    /// The row `index` (below size(); beyond it every member reads as missing).
    value_type operator[](std::size_t index) const { return R::RowAt(*record_, index); }
    /// The first row's position.
    iterator begin() const { return {record_, 0}; }
    /// The position after the last row.
    iterator end() const { return {record_, size_}; }

private:
    const R* record_;
    std::size_t size_;
};

}  // namespace quorin

/// The record's member for a (type, name) column: `std::vector<type> name;`.
#define QUORIN_COLUMN_VECTOR(type, name) std::vector<type> name;
/// The row's member for a (type, name) column: `TColumnRef<type> name;`.
#define QUORIN_ROW_MEMBER(type, name) ::quorin::TColumnRef<type> name;
/// The initializer of a row's member: the column's element `index` of `record`, or the missing value.
#define QUORIN_ROW_ELEMENT(type, name) ::quorin::ColumnElement(record.name, index),
/// Raises `count` to the length of the (type, name) column of `record` where that is longer.
#define QUORIN_ROW_COUNT(type, name) \
    if (record.name.size() > count) count = record.name.size();

/// Declares, in the body of the list record Record, a `std::vector<type>` member per column of
/// COLUMNS (an X-macro that applies its argument to each (type, name) column, in member order), the
/// row type TRow with a member per column (`TColumnRef<type>`), and Rows(), which gives the rows of
/// the record as TRows and is refused for a temporary record (whose rows would refer to a destroyed
/// record, as in a range-for over `f().Rows()`). Members before it stay ahead of the columns; the
/// ones after it are public.
#define QUORIN_LIST_COLUMNS(Record, COLUMNS)                                                                 \
    COLUMNS(QUORIN_COLUMN_VECTOR)                                                                            \
    /* A row of the list: a member per column, reading the record's element. */                              \
    struct TRow {                                                                                            \
        COLUMNS(QUORIN_ROW_MEMBER)                                                                           \
    };                                                                                                       \
    /* The rows of the list, one per element of the longest column. Not of a temporary record, */            \
    /* whose rows would refer to a destroyed record (as in a range-for over f().Rows()). */                  \
    ::quorin::TRows<Record> Rows() const& { return ::quorin::TRows<Record>(*this); }                         \
    void Rows() const&& = delete;                                                                            \
                                                                                                             \
private:                                                                                                     \
    friend class ::quorin::TRows<Record>;                                                                    \
    static std::size_t RowCount(const Record& record) {                                                      \
        std::size_t count = 0;                                                                               \
        COLUMNS(QUORIN_ROW_COUNT)                                                                            \
        return count;                                                                                        \
    }                                                                                                        \
    static TRow RowAt(const Record& record, std::size_t index) { return TRow{COLUMNS(QUORIN_ROW_ELEMENT)}; } \
                                                                                                             \
public:
