/*
 * Turns one received line into a QueryCommand and looks values up in it. ParseCommand cuts off the
 * command word, splits the rest at "|" into records and those at blanks into tokens; a token
 * becomes an option, a bare word or a key-value pair. Splitting comes before unescaping, so a bar
 * or blank written as an escape stays inside its value.
 */
#include "QueryCommand.h"

#include <algorithm>
#include <cctype>

#include "QueryText.h"

namespace quorin::sim {
namespace {

std::string_view Trim(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Calls take(token) for every blank-separated token of text.
template <typename Take>
void ForEachToken(std::string_view text, Take take) {
    while (!text.empty()) {
        std::size_t end = text.find(' ');
        std::string_view token = text.substr(0, end);
        if (!token.empty()) take(token);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

// The pointer refers into this command and must not outlive it. A key given without "=" yields a
// pointer to an empty string, not null.
const std::string* QueryCommand::Find(std::string_view key) const {
    for (const Record& record : records) {
        for (const auto& [k, v] : record) {
            if (k == key) return &v;
        }
    }
    return nullptr;
}

std::vector<std::string> QueryCommand::All(std::string_view key) const {
    std::vector<std::string> values;
    for (const Record& record : records) {
        for (const auto& [k, v] : record) {
            if (k == key) values.push_back(v);
        }
    }
    return values;
}

bool QueryCommand::HasOption(std::string_view option) const {
    return std::find(options.begin(), options.end(), option) != options.end();
}

QueryCommand ParseCommand(std::string_view line) {
    QueryCommand command;
    line = Trim(line);
    std::size_t wordEnd = line.find(' ');
    std::string_view word = line.substr(0, wordEnd);
    command.name.reserve(word.size());
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes, hence the cast to unsigned char.
    for (char c : word) command.name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Without a blank, wordEnd is npos and npos + 1 wraps to 0, so substr would hand back the
    // command word as an argument.
    std::string_view rest = wordEnd == std::string_view::npos ? std::string_view() : line.substr(wordEnd + 1);

    // Runs at least once, so a command without arguments still has one empty record.
    // "clid=5|clid=6 cid=3" gives two records, the second holding both clid and cid.
    while (true) {
        std::size_t bar = rest.find('|');
        std::string_view group = rest.substr(0, bar);
        QueryCommand::Record& record = command.records.emplace_back();
        ForEachToken(group, [&](std::string_view token) {
            std::size_t equals = token.find('=');
            if (equals == std::string_view::npos) {
                // A lone "-" falls through and counts as a bare word.
                if (token.size() > 1 && token.front() == '-') {
                    command.options.emplace_back(token.substr(1));
                    return;
                }
                std::string bare = UnescapeValue(token);
                // Copied here before the move below empties it.
                command.words.push_back(bare);
                record.emplace_back(std::move(bare), std::string());
                return;
            }
            // The first "=" splits, so "a=b=c" gives key "a" and value "b=c". The key is not
            // unescaped.
            record.emplace_back(std::string(token.substr(0, equals)), UnescapeValue(token.substr(equals + 1)));
        });
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return command;
}

}  // namespace quorin::sim
