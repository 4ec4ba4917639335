#include "QueryEngine.h"

// The server and channel groups: list, add, copy, rename, delete, members, by client, setclientchannelgroup.
namespace quorin::sim {

QueryEngine::AreaResult QueryEngine::GroupCommands(Session&, const QueryCommand&) { return std::nullopt; }

}  // namespace quorin::sim
