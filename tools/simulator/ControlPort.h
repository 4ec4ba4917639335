#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include "Socket.h"

namespace quorin::sim {

class VirtualServer;

// A line-based port on 127.0.0.1 that steers a VirtualServer from outside, for tests written in
// any language. One command per line, answered `ok` (with `clid=N` for join) or
// `error <reason>`:
//   join NICKNAME [CID]             a voice client enters (NICKNAME escaped as in the query: \s)
//   leave CLID                      it leaves
//   move CLID CID                   it switches channels on its own
//   say CLID TARGETMODE [TARGET] TEXT   it writes (TARGET only with targetmode 1); TEXT as is
//   drop                            every query connection drops as on a network failure
//   stop / start                    the server stops listening and closes its connections /
//                                   listens again on the same port, its state kept
// Its own thread serves a few connections at once; every wait is bounded.
class ControlPort {
public:
    // port 0: the OS chooses. Throws when the port cannot be had.
    ControlPort(VirtualServer& server, std::uint16_t port = 0);
    ~ControlPort();
    ControlPort(const ControlPort&) = delete;
    ControlPort& operator=(const ControlPort&) = delete;

    std::uint16_t Port() const { return port_; }

    // The answer to one command line (without its line end), as the port gives it.
    static std::string Execute(VirtualServer& server, std::string_view line);

    // The longest command line taken; a longer one closes its connection.
    static constexpr std::size_t kMaxLine = 4096;
    // Connections served at once; one more is closed right after accept.
    static constexpr std::size_t kMaxConnections = 8;

private:
    void Run();

    VirtualServer& server_;
    UniqueFd listener_;
    std::uint16_t port_ = 0;
    WakePipe wake_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace quorin::sim
