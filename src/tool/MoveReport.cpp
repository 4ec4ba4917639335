/*
 * Renders a finished plan as text lines: one per client, then a summary that is present even when
 * nobody moves. Nicknames pass through the quoting function first.
 */
#include "MoveReport.h"

#include <cstdio>

namespace tandrel {

std::string QuotedNickname(const std::string& nickname) {
    std::string quoted = "\"";
    for (const char c : nickname) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up could be negative
        // and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Holds a backslash, x, two digits and the terminator: byte 0x1B becomes \x1B.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            quoted += hex;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::vector<std::string> MoveReportLines(const TMovePlan& plan, bool moved) {
    std::vector<std::string> lines;
    const std::string verb = moved ? "Moved " : "Would move ";
    for (const TClientToMove& client : plan.clients)
        lines.push_back(verb + QuotedNickname(client.nickname) + " (clid " + std::to_string(client.clid) + ")");
    // Online names are a subset of the listed ones, so the subtraction can't wrap. With 5 listed,
    // 3 online and 1 inside: "3 online, 1 of them already in the channel, 2 not found".
    lines.push_back("Listed names: " + std::to_string(plan.namesOnline) + " online, " +
                    std::to_string(plan.namesInChannel) + " of them already in the channel, " +
                    std::to_string(plan.namesListed - plan.namesOnline) + " not found");
    return lines;
}

}  // namespace tandrel
