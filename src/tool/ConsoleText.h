#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tandrel {

// Text from a server or a file as the console may show it: nothing in it can steer the terminal
// or fake a line. Printable text, Unicode included, stays as it is; tab, line feed and carriage
// return become \t, \n and \r; the other C0 controls, DEL and every byte that is not part of
// well-formed UTF-8 become \xNN; the C1 controls (U+0080 to U+009F), the bidirectional
// formatting characters (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the
// line and paragraph separators (U+2028, U+2029) become \uNNNN. Each ASCII character of
// `alsoEscaped` gets a backslash before it.
std::string ConsoleText(std::string_view text, std::string_view alsoEscaped = {});

// The message of an error as the tool prints it after its class name. Text that came from the
// server or a file (a server's error text and further word, a permission name, a setting's
// value) is shown through ConsoleText; the line breaks of the library's own messages stay.
std::string ShownMessage(const std::exception& error);

}  // namespace tandrel
