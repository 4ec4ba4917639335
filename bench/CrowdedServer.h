#pragma once

#include <cstdint>
#include <string>

#include "VirtualServer.h"
#include "query/QuorinTS3A.h"

// The simulator with 10,000 realistic voice clients, and the client list that asks for every
// option: the reply the list figures (time and memory) are measured on.
namespace quorin::bench {

inline constexpr const char* FullClientList =
    "clientlist -uid -away -voice -times -groups -info -icon -country -ip -badges";

inline sim::VirtualServer& CrowdedServer() {
    static sim::VirtualServer server(sim::GeneratedPopulation(10000));
    return server;
}

inline void LogInAndUse(TQuorinTS3& client) {
    client.Login("serveradmin", std::string(sim::kDefaultPassword));
    client.Use(std::int64_t{1}, false);
}

inline void FetchFullClientList(TQuorinTS3& client, TClientListResponse& response) {
    client.ClientList(true, true, true, true, true, true, true, true, true, true, response);
}

}  // namespace quorin::bench
