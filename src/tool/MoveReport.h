#pragma once

#include <string>
#include <vector>

#include "MovePlan.h"

namespace tandrel {

// The lines that name each client of the plan ("Moved" after the move, "Would move" in a dry
// run) and then count the listed names. Nicknames are quoted, with quotes, backslashes and
// control characters escaped, so that no name can break or fake a line.
std::vector<std::string> MoveReportLines(const TMovePlan& plan, bool moved);

// The nickname in double quotes, escaped as above.
std::string QuotedNickname(const std::string& nickname);

}  // namespace tandrel
