#include "QueryEngine.h"

// The permissions: the table, lookups, overviews and the assignments of groups, channels and clients.
namespace quorin::sim {

QueryEngine::AreaResult QueryEngine::PermissionCommands(Session&, const QueryCommand&) { return std::nullopt; }

}  // namespace quorin::sim
