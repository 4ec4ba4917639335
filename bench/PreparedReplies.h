#pragma once

#include <cstddef>
#include <string>

#include "PreparedServer.h"

// What the benchmarks send and what the prepared server answers: the simulator's query engine
// renders each reply once, from 10,000 generated voice clients, so the content is realistic and
// the serving costs nothing.
namespace quorin::bench {

inline constexpr const char* LoginLine = "login client_login_name=serveradmin client_login_password=demo-pass";
inline constexpr const char* UseLine = "use sid=1";
inline constexpr const char* VersionLine = "version";
inline constexpr const char* FullClientList =
    "clientlist -uid -away -voice -times -groups -info -icon -country -ip -badges";
inline constexpr const char* RegisterLine = "servernotifyregister event=server";

struct TPreparedReplies {
    TAnswers answers;
    // A clientmove of every voice client into one channel; its reply is one notifyclientmoved
    // line per client (the session is registered for server events) before the error line.
    std::string moveLine;
    std::size_t moveNotifications = 0;
};

// Rendered on first use, the same in every process.
const TPreparedReplies& PreparedReplies();

}  // namespace quorin::bench
