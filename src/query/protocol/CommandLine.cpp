/*
 * Assembles a command's text: each step appends to text_ and returns the same object, so calls
 * chain and their order is the order in the line. Only values are escaped, by the client.
 */
#include "CommandLine.h"

#include "Errors.h"
#include "Messages.h"

namespace quorin {

// The client is kept by reference and must outlive this object.
TCommandLine::TCommandLine(const TLineFormat& client, std::string_view command) : client_(client), text_(command) {}

TCommandLine& TCommandLine::Param(std::string_view key, const std::string& value) {
    text_ += client_.FormatParam(std::string(key), value);
    return *this;
}

TCommandLine& TCommandLine::Pairs(const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    // Checked before the first append, so a refused call leaves the text unchanged.
    RequireLength("values", values.size(), "keys", keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) Param(keys[i], values[i]);
    return *this;
}

TCommandLine& TCommandLine::Option(std::string_view word, bool on) {
    if (on) {
        text_ += " -";
        text_ += word;
    }
    return *this;
}

TCommandLine& TCommandLine::Raw(std::string_view text) {
    text_ += text;
    return *this;
}

void TCommandLine::AppendGroupValue(std::string_view key, const std::string& value) {
    text_ += key;
    text_ += '=';
    text_ += client_.Escape(value);
}

void TCommandLine::RequireLength(std::string_view key, std::size_t length, std::string_view firstKey,
                                 std::size_t count) {
    // Surplus values pass: 2 keys with 3 values are accepted and the third is ignored, while 3
    // keys with 2 values raise.
    if (length < count)
        throw TArgumentError(
            messages::Fill(messages::TooFewValues, {key, std::to_string(length), std::to_string(count), firstKey}));
}

}  // namespace quorin
