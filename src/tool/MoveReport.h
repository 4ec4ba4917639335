#pragma once

#include <string>
#include <vector>

#include "MovePlan.h"

namespace tandrel {

// The lines that name each client of the plan ("Moved" after the move, "Would move" in a dry
// run) and then count the listed names. Nicknames are quoted, shown through ConsoleText with
// their quotes and backslashes escaped as well, so that no name can break or fake a line or steer
// the terminal.
std::vector<std::string> MoveReportLines(const TMovePlan& plan, bool moved);

// The nickname in double quotes, escaped as above.
std::string QuotedNickname(const std::string& nickname);

}  // namespace tandrel
