/*
 * Words a finished move plan as console lines, one per client and a closing count.
 */
#include "MoveReport.h"

#include "ConsoleText.h"

namespace tandrel {

// The nickname a"b is shown as "a\"b".
std::string QuotedNickname(const std::string& nickname) { return "\"" + ConsoleText(nickname, "\"\\") + "\""; }

std::vector<std::string> MoveReportLines(const TMovePlan& plan, bool moved) {
    std::vector<std::string> lines;
    const std::string verb = moved ? "Moved " : "Would move ";
    for (const TClientToMove& client : plan.clients)
        lines.push_back(verb + QuotedNickname(client.nickname) + " (clid " + std::to_string(client.clid) + ")");
    // With 5 names listed, 3 online and 1 in the channel, 2 are not found; namesOnline must not
    // exceed namesListed, or the unsigned difference wraps.
    lines.push_back("Listed names: " + std::to_string(plan.namesOnline) + " online, " +
                    std::to_string(plan.namesInChannel) + " of them already in the channel, " +
                    std::to_string(plan.namesListed - plan.namesOnline) + " not found");
    return lines;
}

}  // namespace tandrel
