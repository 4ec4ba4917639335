#include "QueryEngine.h"

// The clients beyond the list: info, find, edit, poke, the database (list, info, find, edit, delete), ids and names,
// query logins, custom properties.
namespace quorin::sim {

QueryEngine::AreaResult QueryEngine::ClientDatabaseCommands(Session&, const QueryCommand&) { return std::nullopt; }

}  // namespace quorin::sim
