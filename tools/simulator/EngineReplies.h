/*
 * Builds EngineResult values, which pair a reply text with a numeric error code, and parses
 * integer parameters. Answer wraps finished text, Error adds the code, and the named helpers fix
 * one code and message each, so that command handlers answer alike. RowsOrEmpty and DataLine put
 * data in front of the closing ok line.
 */
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QueryEngine.h"
#include "QueryText.h"

// Replies and parameter parsing shared by the command files of the QueryEngine.
namespace quorin::sim::replies {

inline EngineResult Answer(std::string reply) {
    EngineResult result;
    result.reply = std::move(reply);
    return result;
}

inline EngineResult Error(int id, std::string_view message) {
    EngineResult result = Answer(ErrorLine(id, message));
    // Kept beside the text so that callers can test the code, as the file commands do for 781,
    // without parsing the reply.
    result.error = id;
    return result;
}

inline EngineResult Ok() { return Answer(OkLine()); }
inline EngineResult NotLoggedIn() { return Error(518, "not logged in"); }
inline EngineResult InvalidServer() { return Error(1024, "invalid serverID"); }
inline EngineResult InvalidParameter() { return Error(1538, "invalid parameter"); }
inline EngineResult ParameterNotFound() { return Error(1539, "parameter not found"); }
inline EngineResult InvalidParameterSize() { return Error(1541, "invalid parameter size"); }
inline EngineResult InvalidClient() { return Error(512, "invalid clientID"); }
inline EngineResult InvalidChannel() { return Error(768, "invalid channelID"); }
inline EngineResult AlreadyInChannel() { return Error(770, "already member of channel"); }
inline EngineResult ChannelNameInUse() { return Error(771, "channel name is already in use"); }

// Permissions
inline EngineResult InvalidPermission() { return Error(2562, "invalid permID"); }
inline EngineResult EmptyResult() { return Error(1281, "database empty result set"); }
// 2568 naming the permission the invoker lacks.
inline EngineResult MissingPermission(int permid) {
    // Written out here because the failed_permid pair follows the message, so the blanks in the
    // message have to be escaped as \s by hand.
    EngineResult result =
        Answer("error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=" + std::to_string(permid) +
               std::string(kLineEnd));
    result.error = 2568;
    return result;
}

// Data pairs, the line end and the ok line.
inline std::string DataLine(std::string pairs) {
    pairs += kLineEnd;
    pairs += OkLine();
    return pairs;
}

// The rows joined by "|", the line end and the ok line; EmptyResult (1281) when there is none.
inline EngineResult RowsOrEmpty(const std::vector<std::string>& rows) {
    if (rows.empty()) return EmptyResult();
    std::string out;
    for (const std::string& row : rows) {
        if (!out.empty()) out += '|';
        out += row;
    }
    return Answer(DataLine(std::move(out)));
}

// Takes a pointer so that the result of a parameter lookup can go straight in: null, empty text,
// trailing characters and values outside int all give nullopt. "-1" passes, so callers check the
// range themselves.
inline std::optional<int> ToInt(const std::string* text) {
    if (text == nullptr) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

}  // namespace quorin::sim::replies
