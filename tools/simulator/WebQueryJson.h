#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QueryText.h"

// The translation between WebQuery requests and answers (JSON, values unescaped) and the query
// text the QueryEngine reads and writes (values escaped): the HttpFront's only knowledge of JSON.
namespace quorin::sim {

/// A request that cannot become a command line: a body that is no JSON object or array of
/// objects, a value that is an object or array, or a key that is no query key.
struct WebQueryRequestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The command line for a POST body: one JSON object, or an array of them (the rows of
/// `key=value|key=value`, the first holding the shared parameters too). Strings are taken as
/// they are and escaped here; numbers and booleans (1/0) as their text; a member with an empty
/// value or null whose name begins with '-' is an option word (`{"-uid":""}` gives ` -uid`).
/// @param command the command word of the path
/// @param body the request body; empty: the command alone
/// @return the line without its line end
/// @throws WebQueryRequestError for a body that is no such JSON
std::string CommandLineFromJson(std::string_view command, std::string_view body);

/// The command line for the parameters of a query string, in the order given; a key given
/// again begins the next row. Options as in CommandLineFromJson.
/// @throws WebQueryRequestError for a key that is no query key
std::string CommandLineFromPairs(std::string_view command,
                                 const std::vector<std::pair<std::string, std::string>>& parameters);

/// The WebQuery answer to the engine's reply (data lines, then the error line).
struct WebQueryAnswer {
    int code = 0;  ///< the error id of the reply
    std::string json;
};

/// `{"body":[{...},...],"status":{"code":N,"message":"..."}}`: each row of the data lines an
/// object with its values unescaped, as strings, in the order of the reply; `body` left out when
/// there is no row; `extra_msg` becomes `status.extra_message`, and on TS6 `failed_permid`
/// becomes `status.failed_permission`, the permission's name.
/// @param reply the engine's reply, its last line the error line
/// @param dialect TS6 names the permission of a 2568
WebQueryAnswer AnswerFromReply(std::string_view reply, Dialect dialect);

/// An answer with a status alone.
std::string StatusOnlyJson(int code, std::string_view message);

}  // namespace quorin::sim
