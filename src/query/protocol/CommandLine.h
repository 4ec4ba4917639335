#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

/// What the line builder asks of its owner, the client: how a value is escaped, which the client
/// may refine (TQuorinTS3 implements it). Used on the thread that builds the line.
class TLineFormat {
public:
    /// One parameter as it goes on the wire.
    /// @param key the parameter's name, sent as it is
    /// @param value the value, to be escaped
    /// @return " key=value" with the value escaped
    virtual std::string FormatParam(const std::string& key, const std::string& value) const = 0;
    /// A value escaped for the wire.
    /// @param value the text as the program holds it
    /// @return the escaped text
    virtual std::string Escape(const std::string& value) const = 0;

protected:
    ~TLineFormat() = default;  ///< Not deleted through this interface.
};

/// One column of a group list: a key and the values that go with it, one per group. It refers to
/// the values, so it lives no longer than the call that builds the line.
template <class T>
struct TGroupColumn {
    std::string_view key;          ///< The key written before each value, such as "clid".
    const std::vector<T>& values;  ///< The values, element i going into group i.
};

/// Makes a column for TCommandLine::Groups.
/// @param key the key written before each value
/// @param values the values, one per group; must outlive the line's building
/// @return the column
template <class T>
TGroupColumn<T> GroupOf(std::string_view key, const std::vector<T>& values) {
    return {key, values};
}

/// Builds one command line: the command word, then pairs, optional pairs, option words and
/// group lists in the order they are added. Values are escaped through the owner's FormatParam
/// and Escape, so escaping happens in one place only; keys are never escaped. A subclass of
/// TQuorinTS3 gets one from Cmd() and sends it with Execute() or Request(). One builder belongs
/// to one thread.
class TCommandLine {
public:
    /// Starts a line.
    /// @param client the owner whose escaping the values go through; must outlive the builder
    /// @param command the command word (sent as it is), such as "clientlist"
    TCommandLine(const TLineFormat& client, std::string_view command);

    /// Adds " key=value", the value escaped.
    /// @param key the parameter's name
    /// @param value its value
    /// @return this builder
    TCommandLine& Param(std::string_view key, const std::string& value);
    /// Adds " key=value" for a C string, as Param(key, std::string(value)).
    /// @param key the parameter's name
    /// @param value its value, a null-terminated string
    /// @return this builder
    TCommandLine& Param(std::string_view key, const char* value) { return Param(key, std::string(value)); }
    /// Adds " key=1" for true, " key=0" for false.
    /// @param key the parameter's name
    /// @param value the flag
    /// @return this builder
    TCommandLine& Param(std::string_view key, bool value) { return Param(key, std::string(value ? "1" : "0")); }
    /// Adds " key=value" for an integer, in decimal.
    /// @param key the parameter's name
    /// @param value the number
    /// @return this builder
    template <std::integral T>
    TCommandLine& Param(std::string_view key, T value) {
        return Param(key, ValueText(value));
    }
    /// A pair added only when the condition holds.
    /// @param condition whether to add the pair
    /// @param key the parameter's name
    /// @param value its value (any type Param takes)
    /// @return this builder
    template <class T>
    TCommandLine& ParamIf(bool condition, std::string_view key, const T& value) {
        return condition ? Param(key, value) : *this;
    }
    /// An optional id: sent only when it is 0 or more.
    /// @param key the parameter's name
    /// @param value the id; negative leaves the pair out
    /// @return this builder
    TCommandLine& OptionalParam(std::string_view key, std::int64_t value) { return ParamIf(value >= 0, key, value); }
    /// An optional text: sent only when not empty.
    /// @param key the parameter's name
    /// @param value the text; "" leaves the pair out
    /// @return this builder
    TCommandLine& OptionalParam(std::string_view key, const std::string& value) {
        return ParamIf(!value.empty(), key, value);
    }
    /// One pair per key, the value taken at the key's index.
    /// @param keys the parameters' names
    /// @param values their values; extra values are ignored
    /// @return this builder
    /// @throws TArgumentError, before anything is sent, when there are fewer values than keys
    TCommandLine& Pairs(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    /// An option word.
    /// @param word the word without its dash, such as "uid"
    /// @param on whether to add it
    /// @return this builder, with " -word" added when on, nothing when off
    TCommandLine& Option(std::string_view word, bool on);
    /// The groups "k1=v1 k2=v2|k1=v1 k2=v2..." after one blank: one group per element of the first
    /// column, the columns' pairs in the order given.
    /// @param first the column that sets the number of groups
    /// @param rest further columns, each at least as long as the first
    /// @return this builder
    /// @throws TArgumentError when a further column is shorter than the first
    template <class First, class... Rest>
    TCommandLine& Groups(const TGroupColumn<First>& first, const TGroupColumn<Rest>&... rest) {
        const std::size_t count = first.values.size();
        (RequireLength(rest.key, rest.values.size(), first.key, count), ...);
        text_ += ' ';
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) text_ += '|';
            AppendGroupValue(first.key, ValueText(first.values[i]));
            ((text_ += ' ', AppendGroupValue(rest.key, ValueText(rest.values[i]))), ...);
        }
        return *this;
    }
    /// Text appended as it is, unescaped (such as a snapshot already in wire form).
    /// @param text the text, blanks included
    /// @return this builder
    TCommandLine& Raw(std::string_view text);

    /// The line built so far, without a line end.
    /// @return the line
    const std::string& Text() const { return text_; }

    /// A text value as it is (escaping comes later).
    /// @param value the text
    /// @return the text
    static std::string ValueText(const std::string& value) { return value; }
    /// A flag as the protocol writes it.
    /// @param value the flag
    /// @return "1" or "0"
    static std::string ValueText(bool value) { return value ? "1" : "0"; }
    /// An integer in decimal; bool takes the overload above, never this one.
    /// @param value the number
    /// @return its decimal digits, with a leading "-" when negative
    template <std::integral T>
    static std::string ValueText(T value) {
        return std::to_string(value);
    }

private:
    void AppendGroupValue(std::string_view key, const std::string& value);
    static void RequireLength(std::string_view key, std::size_t length, std::string_view firstKey, std::size_t count);

    const TLineFormat& client_;
    std::string text_;
};

}  // namespace quorin
