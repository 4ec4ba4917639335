/*
 * Turns a command line into a JSON request body and a JSON answer back into query reply lines,
 * keeping no state between calls. RequestFromLine splits the line at '|' into rows and at blanks
 * into tokens, and unescapes the values as they enter the JSON. ReplyFromAnswer checks that there
 * is a status with a code, then writes the rows and the error line, escaping the values again. The
 * JSON type keeps its members in insertion order, so parameters and reply fields come out in the
 * order they went in.
 */
#include "WebQueryTranslation.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "../protocol/Escaping.h"

namespace quorin::webquery {
namespace {

using TJson = nlohmann::ordered_json;

// Both views point into the command line, which must outlive the tokens.
struct TToken {
    std::string_view key;
    std::string_view value;  // still escaped
};

// The blank-separated words of one row; a word without '=' is a key with an empty value.
std::vector<TToken> TokensOf(std::string_view segment) {
    std::vector<TToken> tokens;
    std::size_t start = 0;
    while (start <= segment.size()) {
        const std::size_t end = std::min(segment.find(' ', start), segment.size());
        const std::string_view word = segment.substr(start, end - start);
        if (!word.empty()) {
            // Only the first '=' separates: "a=b=c" gives the key "a" and the value "b=c".
            const std::size_t eq = word.find('=');
            if (eq == std::string_view::npos) {
                tokens.push_back({word, {}});
            } else {
                tokens.push_back({word.substr(0, eq), word.substr(eq + 1)});
            }
        }
        start = end + 1;
    }
    return tokens;
}

// Values go in as strings even when they are numbers: "clid=5" becomes {"clid":"5"}. A key
// repeated within a row keeps its last value.
void Put(TJson& row, const TToken& token) { row[std::string(token.key)] = UnescapeValue(token.value); }

// Compact output; bytes that are not valid UTF-8 become the replacement character, where the
// default handler would throw.
std::string Dump(const TJson& json) { return json.dump(-1, ' ', false, TJson::error_handler_t::replace); }

// A value of the answer as the query would have written it: strings as they are, numbers in
// decimal, booleans as 1 and 0, anything else as its JSON text.
std::string ValueText(const TJson& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    // Must come before the signed test, which is also true for unsigned numbers: a value above the
    // int64 range would turn negative there.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    return Dump(value);
}

void AppendPair(std::string& out, std::string_view key, const TJson& value) {
    out += key;
    // null gives the bare key, an empty string gives "key=".
    if (value.is_null()) return;
    out += '=';
    if (value.is_string())
        AppendEscaped(out, value.get_ref<const std::string&>());  // the usual case: no copy
    else
        AppendEscaped(out, ValueText(value));
}

void AppendRow(std::string& out, const TJson& row) {
    bool first = true;
    for (const auto& [key, value] : row.items()) {
        if (!first) out += ' ';
        first = false;
        AppendPair(out, key, value);
    }
}

}  // namespace

TRequest RequestFromLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == '\r' || line.front() == '\n' || line.front() == ' '))
        line.remove_prefix(1);
    const std::size_t blank = std::min(line.find(' '), line.size());
    // Without a blank the whole line is the command, `rest` is empty, and the loop below runs once
    // without tokens, leaving the body "{}".
    TRequest request{std::string(line.substr(0, blank)), {}};
    const std::string_view rest = line.substr(blank);

    std::vector<TJson> rows(1, TJson::object());
    std::size_t start = 0;
    for (std::size_t index = 0; start <= rest.size(); ++index) {
        // A '|' within a value is written "\p" in query escaping, so a plain one always separates
        // rows.
        const std::size_t end = std::min(rest.find('|', start), rest.size());
        const std::vector<TToken> tokens = TokensOf(rest.substr(start, end - start));
        start = end + 1;
        if (index == 0) {
            for (const TToken& token : tokens) Put(rows[0], token);
            continue;
        }
        // A key the first row does not have follows the last group: a parameter the rows share.
        TJson own = TJson::object();
        // For "clid=1|clid=2 reasonid=5" the second clid goes into its own row, while reasonid,
        // unknown to the first row, joins that one: [{"clid":"1","reasonid":"5"},{"clid":"2"}].
        for (const TToken& token : tokens) Put(rows[0].contains(token.key) ? own : rows[0], token);
        rows.push_back(std::move(own));
    }
    request.body = rows.size() == 1 ? Dump(rows[0]) : Dump(TJson(rows));
    return request;
}

std::optional<std::string> ReplyFromAnswer(std::string_view answer) {
    // With exceptions off, text that is not JSON gives a discarded value, which is no object and
    // so ends in nullopt.
    const TJson json = TJson::parse(answer, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto status = json.find("status");
    if (status == json.end() || !status->is_object()) return std::nullopt;
    const auto code = status->find("code");
    if (code == status->end() || code->is_null() || code->is_object() || code->is_array()) return std::nullopt;

    std::string reply;
    if (const auto body = json.find("body"); body != json.end() && !body->is_null()) {
        const auto appendRows = [&](const TJson& rows) {
            bool first = true;
            for (const TJson& row : rows) {
                if (!first) reply += '|';
                first = false;
                if (row.is_object()) AppendRow(reply, row);
            }
        };
        if (body->is_array()) {
            appendRows(*body);
        } else if (body->is_object()) {
            // A single object is treated as a list of one row.
            appendRows(TJson::array({*body}));
        }
        // An empty body adds no data line, so the reply starts with the error line.
        if (!reply.empty()) reply += "\n\r";
    }
    // id and msg come first whatever their order in the JSON, and msg is written even without a
    // message. Connect relies on this when it searches for "error id=0 " with the blank.
    reply += "error id=";
    AppendEscaped(reply, ValueText(*code));
    reply += " msg=";
    if (const auto message = status->find("message"); message != status->end() && !message->is_null())
        AppendEscaped(reply, ValueText(*message));
    for (const auto& [key, value] : status->items()) {
        if (key == "code" || key == "message") continue;
        reply += ' ';
        AppendPair(reply, key == "extra_message" ? std::string_view("extra_msg") : std::string_view(key), value);
    }
    reply += "\n\r";
    return reply;
}

}  // namespace quorin::webquery
