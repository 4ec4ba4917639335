#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "VirtualServer.h"
#include "query/QuorinTS3A.h"

namespace quorin::testing {

constexpr const char* LivePassword = "secret";

// A live simulated server that records every line it receives.
inline sim::VirtualServerOptions RecordingOptions() {
    sim::VirtualServerOptions options;
    options.recordLines = true;
    return options;
}

// The lines the server received on its newest connection that sent any, in order.
inline std::vector<std::string> LinesOfLastConnection(const sim::VirtualServer& server) {
    const auto received = server.ReceivedLines();
    std::vector<std::string> lines;
    if (received.empty()) return lines;
    for (const auto& line : received)
        if (line.connection == received.back().connection) lines.push_back(line.line);
    return lines;
}

// The lines that build the session the tests replay, and what the server sees of them.
inline const std::vector<std::string>& SessionLines() {
    static const std::vector<std::string> lines = {"login client_login_name=serveradmin client_login_password=secret",
                                                   "use sid=1", "clientupdate client_nickname=Night\\sWatch",
                                                   "servernotifyregister event=server",
                                                   "servernotifyregister event=channel id=0"};
    return lines;
}

// Builds the session that SessionLines lists, through command methods and raw lines.
inline void BuildSession(TQuorinTS3& client) {
    client.Login("serveradmin", LivePassword);
    client.Use(std::int64_t{1}, false);
    client.ClientUpdate("client_nickname", "Night Watch");
    client.SendCommand("servernotifyregister event=server", true, true);
    client.SendCommand("servernotifyregister event=channel id=0", true, true);
}

}  // namespace quorin::testing
