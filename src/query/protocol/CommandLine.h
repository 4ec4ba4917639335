#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// What the line builder asks of its owner, the client: how a value is escaped, which the client
// may refine.
class TLineFormat {
public:
    // " key=value" with the value escaped.
    virtual std::string FormatParam(const std::string& key, const std::string& value) const = 0;
    virtual std::string Escape(const std::string& value) const = 0;

protected:
    ~TLineFormat() = default;
};

// One column of a group list: a key and the values that go with it, one per group.
template <class T>
struct TGroupColumn {
    std::string_view key;
    const std::vector<T>& values;
};

template <class T>
TGroupColumn<T> GroupOf(std::string_view key, const std::vector<T>& values) {
    return {key, values};
}

// Builds one command line: the command word, then pairs, optional pairs, option words and
// group lists in the order they are added. Values are escaped through the owner's FormatParam
// and Escape, so escaping happens in one place only; keys are never escaped.
class TCommandLine {
public:
    TCommandLine(const TLineFormat& client, std::string_view command);

    TCommandLine& Param(std::string_view key, const std::string& value);
    TCommandLine& Param(std::string_view key, const char* value) { return Param(key, std::string(value)); }
    TCommandLine& Param(std::string_view key, bool value) { return Param(key, std::string(value ? "1" : "0")); }
    template <std::integral T>
    TCommandLine& Param(std::string_view key, T value) {
        return Param(key, ValueText(value));
    }
    // A pair added only when the condition holds.
    template <class T>
    TCommandLine& ParamIf(bool condition, std::string_view key, const T& value) {
        return condition ? Param(key, value) : *this;
    }
    // An optional id is sent only when it is 0 or more, an optional text only when not empty.
    TCommandLine& OptionalParam(std::string_view key, std::int64_t value) { return ParamIf(value >= 0, key, value); }
    TCommandLine& OptionalParam(std::string_view key, const std::string& value) {
        return ParamIf(!value.empty(), key, value);
    }
    // One pair per key, the value taken at the key's index. Raises TArgumentError, before
    // anything is sent, when there are fewer values than keys.
    TCommandLine& Pairs(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    // " -word" when on, nothing when off.
    TCommandLine& Option(std::string_view word, bool on);
    // The groups "k1=v1 k2=v2|k1=v1 k2=v2..." after one blank: one group per element of the first
    // column. Raises TArgumentError when a further column is shorter than the first.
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
    // Text appended as it is, unescaped.
    TCommandLine& Raw(std::string_view text);

    const std::string& Text() const { return text_; }

    static std::string ValueText(const std::string& value) { return value; }
    static std::string ValueText(bool value) { return value ? "1" : "0"; }
    // bool takes the overload above, never this one.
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
