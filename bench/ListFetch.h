#pragma once

#include <cstdint>
#include <string>

#include "PreparedReplies.h"
#include "query/QuorinTS3A.h"

// The fetch that the list figures (time and memory) measure: the client list with every option.
namespace quorin::bench {

inline constexpr std::size_t ListedClients = 10001;  // 10,000 voice clients and the query client

inline void LogInAndUse(TQuorinTS3& client) {
    client.Login("serveradmin", "demo-pass");
    client.Use(std::int64_t{1}, false);
}

inline void FetchFullClientList(TQuorinTS3& client, TClientListResponse& response) {
    client.ClientList(true, true, true, true, true, true, true, true, true, true, response);
}

}  // namespace quorin::bench
