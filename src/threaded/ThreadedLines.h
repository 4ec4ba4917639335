#pragma once

#include <string>
#include <string_view>

#include "../query/protocol/Errors.h"
#include "../query/protocol/Messages.h"

// What the threaded client's files share about the lines they send and receive.
namespace quorin::threaded {

inline constexpr std::string_view LineEnd = "\n\r";

inline std::string FirstWord(const std::string& command) { return command.substr(0, command.find(' ')); }

inline TConnectionError NotConnected(const std::string& command) {
    return TConnectionError(messages::Fill(messages::NotConnected, {FirstWord(command)}));
}

// The last line of a reply's bytes (its error line), without the line end.
inline std::string_view LastLineOf(std::string_view reply) {
    if (reply.size() >= LineEnd.size() && reply.substr(reply.size() - LineEnd.size()) == LineEnd)
        reply.remove_suffix(LineEnd.size());
    const std::size_t end = reply.rfind(LineEnd);
    return end == std::string_view::npos ? reply : reply.substr(end + LineEnd.size());
}

}  // namespace quorin::threaded
