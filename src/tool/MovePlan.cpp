/*
 * Matches the online clients against the list in one pass, collecting both the clients to move and
 * the per-name counts for the report.
 */
#include "MovePlan.h"

#include <unordered_map>

namespace tandrel {

std::vector<std::int64_t> TMovePlan::Ids() const {
    std::vector<std::int64_t> ids;
    ids.reserve(clients.size());
    for (const TClientToMove& client : clients) ids.push_back(client.clid);
    return ids;
}

TMovePlan PlanMove(const quorin::TClientListResponse& clients, const TNicknameList& list, std::int64_t channelId) {
    TMovePlan plan;
    std::unordered_map<std::string, bool> onlineOutside;  // folded listed name -> a client outside the channel
    // The response holds parallel arrays: index i must mean the same client in each of them.
    for (std::size_t i = 0; i < clients.clid.size(); ++i) {
        std::string folded = FoldCase(clients.client_nickname[i]);
        if (!list.ContainsFolded(folded)) continue;
        const bool outside = clients.cid[i] != channelId;
        // One name can have several clients. With "Ann" inside and "ann" outside, the OR leaves
        // true: one name online, none counted as in the channel, one client to move.
        if (!folded.empty()) onlineOutside[std::move(folded)] |= outside;
        if (outside) plan.clients.push_back({clients.clid[i], clients.client_nickname[i]});
    }
    plan.namesListed = list.NameCount();
    plan.namesOnline = onlineOutside.size();
    for (const auto& [name, outside] : onlineOutside) plan.namesInChannel += outside ? 0 : 1;
    return plan;
}

}  // namespace tandrel
