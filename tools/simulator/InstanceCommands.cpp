#include "QueryEngine.h"

// The instance, host, bindings and the virtual servers (create, delete, start, stop, info, edit, ids by port,
// connection info, temporary passwords, snapshots).
namespace quorin::sim {

QueryEngine::AreaResult QueryEngine::InstanceCommands(Session&, const QueryCommand&) { return std::nullopt; }

}  // namespace quorin::sim
