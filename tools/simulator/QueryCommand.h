#pragma once

// Internal to the simulator, not part of its interface: installed because QueryEngine.h includes it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorin::sim {

// One received command: `word key=value key2 -option|key=value2 ...`. Values are unescaped.
struct QueryCommand {
    using Record = std::vector<std::pair<std::string, std::string>>;

    std::string name;                  // the command word, lower-cased
    std::vector<Record> records;       // the "|"-separated groups of pairs; a bare key has value ""
    std::vector<std::string> options;  // "-uid" is stored as "uid"
    std::vector<std::string> words;    // bare words without "=", in order (login NAME PASS)

    // First value of key in any group.
    const std::string* Find(std::string_view key) const;
    // Values of key across all groups, in order.
    std::vector<std::string> All(std::string_view key) const;
    bool HasOption(std::string_view option) const;
};

QueryCommand ParseCommand(std::string_view line);

}  // namespace quorin::sim
