#pragma once

#include <optional>
#include <string>
#include <string_view>

// The translation between the query's command lines and replies and WebQuery's requests and
// JSON answers, exact both ways: values lose their query escaping on the way into JSON and get it
// back on the way out. No I/O.
namespace quorin::webquery {

/// One request: the command word (the last part of the path) and its JSON body.
struct TRequest {
    std::string command;
    /// A JSON object of the parameters, values as strings and option words as members with an
    /// empty value; several rows ("a=1|a=2") an array of objects, the first also holding the
    /// parameters the rows share, the later ones only their own keys. "{}" without parameters.
    std::string body;
};

/// The request for one command line, given without its line end.
/// @param line "command key=value -option|key=value", as the line builder writes it.
TRequest RequestFromLine(std::string_view line);

/// The reply a query server would have sent for a WebQuery answer: the rows of "body" as one
/// data line (values escaped, rows joined with '|'), then the error line made from "status"
/// (code → id, message → msg, extra_message → extra_msg, any other member such as
/// failed_permission kept under its name), each line ended with LF CR.
/// @return nothing when the answer is no JSON object with a "status" object holding a code.
std::optional<std::string> ReplyFromAnswer(std::string_view answer);

}  // namespace quorin::webquery
