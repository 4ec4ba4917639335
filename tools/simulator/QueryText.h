#pragma once

// Internal to the simulator, not part of its interface: installed because VirtualServer.h includes it.

#include <string>
#include <string_view>

// Text conventions of the ServerQuery protocol as the server writes them.
namespace quorin::sim {

// Every line the server sends ends with LF CR, in that order.
inline constexpr std::string_view kLineEnd = "\n\r";

// The two lines a server sends right after accepting a connection.
inline constexpr std::string_view kGreeting =
    "TS3\n\r"
    "Welcome to the TeamSpeak 3 ServerQuery interface, type \"help\" for a list of commands "
    "and \"help <command>\" for information on a specific command.\n\r";

// Which server generation the simulator plays: TS3 (raw query, SSH from 3.3 on) or TS6 (SSH only).
enum class Dialect { kTs3, kTs6 };

// The TS6 greeting names no version in its welcome line.
inline constexpr std::string_view kTs6Greeting =
    "TS3\n\r"
    "Welcome to the TeamSpeak ServerQuery interface, type \"help\" for a list of commands "
    "and \"help <command>\" for information on a specific command.\n\r";

inline constexpr std::string_view Greeting(Dialect dialect) {
    return dialect == Dialect::kTs6 ? kTs6Greeting : kGreeting;
}

std::string EscapeValue(std::string_view value);
void AppendEscaped(std::string& out, std::string_view value);
// Unknown escapes give the escaped character itself; a lone trailing backslash is kept.
std::string UnescapeValue(std::string_view value);

// Appends " key=value" (or " key" for an empty value); no blank at the start of out or of a
// row (after "|").
void AppendPair(std::string& out, std::string_view key, std::string_view value);
void AppendPair(std::string& out, std::string_view key, long long value);

// "error id=ID msg=ESCAPED" plus the line end.
std::string ErrorLine(int id, std::string_view message);
// The same with " extra_msg=ESCAPED" after the message.
std::string ErrorLine(int id, std::string_view message, std::string_view extra);
inline std::string OkLine() { return ErrorLine(0, "ok"); }

// Whether text holds a control character: C0 (below U+0020), DEL or C1 (U+0080 to U+009F).
bool HasControlCharacter(std::string_view text);
// text in double quotes for a terminal: quotes and backslashes escaped with a backslash, TAB,
// LF and CR as \t, \n, \r, every other control character (C0, DEL, C1) and every byte that is
// no part of valid UTF-8 as \xHH, so that no text can move the cursor, change the colours or
// start a new line.
std::string QuotedForTerminal(std::string_view text);

// 524, a command refused for flooding, with the hint real servers give.
std::string FloodingLine(long long secondsToWait);
// 3329, the answer to a banned address, with the seconds the ban has left.
std::string BannedLine(long long secondsLeft);

}  // namespace quorin::sim
