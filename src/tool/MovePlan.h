#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../query/QuorinTS3A.h"
#include "NicknameList.h"

namespace tandrel {

struct TClientToMove {
    std::int64_t clid = 0;
    std::string nickname;  // as the server lists it
};

// Who goes into the channel, and how the listed names fared.
struct TMovePlan {
    std::vector<TClientToMove> clients;  // listed, outside the channel, in the server's order
    std::size_t namesListed = 0;         // different names, empty lines not counted
    std::size_t namesOnline = 0;         // with at least one client online
    std::size_t namesInChannel = 0;      // online, and every client of the name already in the channel

    std::vector<std::int64_t> Ids() const;
};

// Every row whose channel differs from `channelId` and whose nickname the list contains is moved.
TMovePlan PlanMove(const quorin::TClientListResponse& clients, const TNicknameList& list, std::int64_t channelId);

}  // namespace tandrel
