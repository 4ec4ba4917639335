#include "QueryEngine.h"

// The what the server keeps besides: bans, complaints, offline messages, privilege keys and tokens, the log, gm,
// plugincmd, reports, password checks, the ft* commands over a file store.
namespace quorin::sim {

QueryEngine::AreaResult QueryEngine::RecordCommands(Session&, const QueryCommand&) { return std::nullopt; }

}  // namespace quorin::sim
