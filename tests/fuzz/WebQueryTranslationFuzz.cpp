// The translation between command lines and WebQuery's JSON, both ways, on any bytes.
//  - a line: its request body is JSON (an object, or an array of objects for rows), and the line
//    written back from that body (values escaped again) gives the same request;
//  - an answer made of the input (rows of keys and values, a status with code, message and
//    extra_message): the reply holds at most a data line and the error line, and reading the
//    reply back (rows at '|', pairs at ' ', values unescaped) gives every value of the answer.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzCheck.h"
#include "query/protocol/Escaping.h"
#include "query/webquery/WebQueryTranslation.h"

namespace {

using TJson = nlohmann::ordered_json;

std::string Dump(const TJson& json) { return json.dump(-1, ' ', false, TJson::error_handler_t::replace); }

std::string LineOf(const std::string& command, const TJson& body) {
    std::string line = command;
    const TJson rows = body.is_array() ? body : TJson::array({body});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        line += i == 0 ? " " : "|";
        bool first = true;
        for (const auto& [key, value] : rows[i].items()) {
            if (!first) line += ' ';
            first = false;
            line += key + "=" + quorin::EscapeValue(value.get<std::string>());
        }
    }
    return line;
}

void CheckLine(std::string_view line) {
    const quorin::webquery::TRequest request = quorin::webquery::RequestFromLine(line);
    const TJson body = TJson::parse(request.body, nullptr, false);
    FUZZ_REQUIRE(!body.is_discarded());
    FUZZ_REQUIRE(body.is_object() || (body.is_array() && body.size() >= 2));
    if (body.is_array())
        for (const TJson& row : body) FUZZ_REQUIRE(row.is_object());
    // Keys that the line format cannot carry back (blanks, bars, '=') and lines cut to empty
    // rows are left out of the round trip.
    const TJson rows = body.is_array() ? body : TJson::array({body});
    for (const TJson& row : rows) {
        if (row.empty() && body.is_array()) return;
        for (const auto& [key, value] : row.items())
            if (key.empty() || key.find_first_of(" |=\r\n") != std::string::npos || key.front() == '-') return;
    }
    if (request.command.empty() || request.command.find_first_of("|\r\n") != std::string::npos) return;
    const quorin::webquery::TRequest again = quorin::webquery::RequestFromLine(LineOf(request.command, body));
    FUZZ_REQUIRE(again.command == request.command);
    FUZZ_REQUIRE(TJson::parse(again.body) == body);
}

// Bytes taken from the front of the input, as lengths and texts.
struct TBytes {
    std::string_view rest;
    std::size_t Small(std::size_t limit) {
        if (rest.empty()) return 0;
        const auto value = static_cast<unsigned char>(rest.front());
        rest.remove_prefix(1);
        return value % limit;
    }
    std::string Text() {
        const std::size_t length = std::min(Small(24), rest.size());
        std::string text(rest.substr(0, length));
        rest.remove_prefix(length);
        return text;
    }
    std::string Key() {
        std::string key(1 + Small(6), 'a');
        for (char& c : key) c = static_cast<char>('a' + Small(27) % 26);
        return key;
    }
};

void CheckAnswer(std::string_view input) {
    TBytes bytes{input};
    TJson answer = TJson::object();
    const std::size_t rowCount = bytes.Small(4);
    if (rowCount > 0) {
        answer["body"] = TJson::array();
        for (std::size_t i = 0; i < rowCount; ++i) {
            TJson row = TJson::object();
            for (std::size_t k = 1 + bytes.Small(4); k > 0; --k) row[bytes.Key()] = bytes.Text();
            answer["body"].push_back(row);
        }
    }
    answer["status"] = {{"code", static_cast<int>(bytes.Small(200)) * 17}, {"message", bytes.Text()}};
    if (bytes.Small(2) == 1) answer["status"]["extra_message"] = bytes.Text();
    // The answer as a server sends it: invalid UTF-8 became U+FFFD on the way.
    const std::string text = Dump(answer);
    const TJson sent = TJson::parse(text);

    const std::optional<std::string> reply = quorin::webquery::ReplyFromAnswer(text);
    FUZZ_REQUIRE(reply.has_value());
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < reply->size();) {
        const std::size_t end = reply->find("\n\r", start);
        FUZZ_REQUIRE(end != std::string::npos);
        lines.push_back(std::string_view(*reply).substr(start, end - start));
        start = end + 2;
    }
    FUZZ_REQUIRE(lines.size() == (rowCount > 0 ? 2u : 1u));
    if (rowCount > 0) {
        const std::vector<std::string_view> rows = fuzzref::Split(lines[0], '|', true);
        FUZZ_REQUIRE(rows.size() == rowCount);
        for (std::size_t i = 0; i < rowCount; ++i) {
            TJson readBack = TJson::object();
            for (const std::string_view pair : fuzzref::Split(rows[i], ' ', false)) {
                const std::size_t eq = pair.find('=');
                FUZZ_REQUIRE(eq != std::string_view::npos);
                readBack[std::string(pair.substr(0, eq))] = fuzzref::Unescape(pair.substr(eq + 1));
            }
            FUZZ_REQUIRE(readBack == sent["body"][i]);
        }
    }
    TJson status = TJson::object();
    for (const std::string_view pair : fuzzref::Split(lines.back(), ' ', false)) {
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) continue;  // the word "error"
        status[std::string(pair.substr(0, eq))] = fuzzref::Unescape(pair.substr(eq + 1));
    }
    FUZZ_REQUIRE(lines.back().substr(0, 9) == "error id=");
    FUZZ_REQUIRE(status["id"] == std::to_string(sent["status"]["code"].get<int>()));
    FUZZ_REQUIRE(status["msg"] == sent["status"]["message"]);
    if (sent["status"].contains("extra_message")) FUZZ_REQUIRE(status["extra_msg"] == sent["status"]["extra_message"]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzref::AsText(data, size);
    if (input.empty()) return 0;
    if (input.front() % 2 == 0) {
        CheckLine(input.substr(1));
    } else {
        CheckAnswer(input.substr(1));
    }
    return 0;
}
