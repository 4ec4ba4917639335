/*
 * Translates both ways between JSON and the escaped one-line query text. On the way in, a JSON
 * body and a list of pairs both pass through AppendParameter, so keys are checked and values
 * escaped by the same rules. On the way out, a reply is cut by line, then row, then space, and its
 * unescaped values are collected into one JSON document. No state outlives a call, and a request
 * that cannot be translated leaves as WebQueryRequestError.
 */
#include "WebQueryJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "PermissionTable.h"

namespace quorin::sim {

namespace {

using Json = nlohmann::ordered_json;

// Letters, digits, '_' and a leading '-' only: a key can never end the pair, the row or the line.
bool IsQueryKey(std::string_view key) {
    if (key.empty() || key == "-") return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        char c = key[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        // A '-' passes at index 0 alone: "-uid" is a key, "client-id" is not.
        if (!plain && !(c == '-' && i == 0)) return false;
    }
    return true;
}

// With rowStart the line already ends in '|', which separates by itself, so no space is added. The
// key is checked before anything is appended.
void AppendParameter(std::string& line, const std::string& key, const std::string& value, bool rowStart) {
    if (!IsQueryKey(key)) throw WebQueryRequestError("no query key: " + key);
    if (!rowStart) line += ' ';
    line += key;
    // Only a '-' key loses its '='. An ordinary key with an empty value stays as "name=", which
    // sets the value to empty text.
    if (key.front() == '-' && value.empty()) return;
    line += '=';
    AppendEscaped(line, value);
}

std::string ValueText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_number()) return value.dump();
    throw WebQueryRequestError("a value must be a string, number, boolean or null");
}

void AppendRow(std::string& line, const Json& row, bool first) {
    if (!row.is_object()) throw WebQueryRequestError("a row must be a JSON object");
    // The first row follows the command word and needs a space, later rows follow '|' and need
    // none: [{"clid":1},{"clid":2}] gives " clid=1|clid=2".
    bool rowStart = !first;
    if (!first) line += '|';
    for (const auto& [key, value] : row.items()) {
        AppendParameter(line, key, ValueText(value), rowStart);
        rowStart = false;
    }
}

// "key=value" of a reply, or a bare key with the value "".
std::pair<std::string, std::string> SplitPair(std::string_view pair) {
    // The first '=' splits, so "a=b=c" gives the key "a" and the value "b=c".
    std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return {std::string(pair), {}};
    return {std::string(pair.substr(0, equals)), UnescapeValue(pair.substr(equals + 1))};
}

// Calls each for the non-empty parts, so doubled separators yield nothing. For "ab|c" start goes
// 0, 3, 5, and 5 is past the size 4, which ends the loop.
template <typename Each>
void ForEachPart(std::string_view text, char separator, Each each) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) each(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::string CommandLineFromJson(std::string_view command, std::string_view body) {
    std::string line(command);
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return line;
    // With exceptions off, the parser returns a discarded value that is turned into a
    // WebQueryRequestError below.
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded()) throw WebQueryRequestError("the body is no JSON");
    if (json.is_object()) {
        AppendRow(line, json, true);
    } else if (json.is_array()) {
        bool first = true;
        for (const Json& row : json) {
            AppendRow(line, row, first);
            first = false;
        }
    } else {
        throw WebQueryRequestError("the body must be a JSON object or an array of objects");
    }
    return line;
}

std::string CommandLineFromPairs(std::string_view command,
                                 const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::string line(command);
    std::vector<std::string> rowKeys;
    bool rowStart = false;
    for (const auto& [key, value] : parameters) {
        // Only the keys of the current row count: clid=1, reasonid=5, clid=2 gives " clid=1
        // reasonid=5|clid=2", and a third clid would open a third row.
        if (std::find(rowKeys.begin(), rowKeys.end(), key) != rowKeys.end()) {
            line += '|';
            rowKeys.clear();
            rowStart = true;
        }
        AppendParameter(line, key, value, rowStart);
        rowKeys.push_back(key);
        rowStart = false;
    }
    return line;
}

WebQueryAnswer AnswerFromReply(std::string_view reply, Dialect dialect) {
    WebQueryAnswer answer;
    Json rows = Json::array();
    Json status = Json::object();
    // These defaults stand if the reply has no error line. Setting them first also fixes their
    // place in the output, since ordered_json keeps insertion order.
    status["code"] = 0;
    status["message"] = "";
    ForEachPart(reply, '\n', [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Cutting "\n\r" line ends at '\n' leaves the '\r' at the front of the next line, so both
        // ends are trimmed.
        if (!line.empty() && line.front() == '\r') line.remove_prefix(1);
        if (line.empty()) return;
        if (line.starts_with("error ")) {
            ForEachPart(line.substr(6), ' ', [&](std::string_view part) {
                auto [key, value] = SplitPair(part);
                if (key == "id") {
                    answer.code = std::atoi(value.c_str());
                    status["code"] = answer.code;
                } else if (key == "msg") {
                    status["message"] = value;
                } else if (key == "extra_msg") {
                    status["extra_message"] = value;
                } else if (key == "failed_permid") {
                    const PermissionInfo* permission = FindPermission(std::atoi(value.c_str()));
                    if (dialect == Dialect::kTs6 && permission != nullptr)
                        status["failed_permission"] = std::string(permission->name);
                }
            });
            return;
        }
        ForEachPart(line, '|', [&](std::string_view row) {
            Json object = Json::object();
            ForEachPart(row, ' ', [&](std::string_view part) {
                auto [key, value] = SplitPair(part);
                // A key repeated within a row overwrites the earlier value.
                object[key] = value;
            });
            rows.push_back(std::move(object));
        });
    });
    Json json = Json::object();
    if (!rows.empty()) json["body"] = std::move(rows);
    json["status"] = std::move(status);
    // Invalid UTF-8 in a reply becomes the replacement character; the default handler would throw
    // instead.
    answer.json = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return answer;
}

std::string StatusOnlyJson(int code, std::string_view message) {
    Json json = {{"status", {{"code", code}, {"message", std::string(message)}}}};
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quorin::sim
