#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Population.h"
#include "QueryCommand.h"
#include "Socket.h"

// The command handling of the live virtual server, free of sockets: each connection is a
// session; Execute() turns one received line into the reply for it, the notifications other
// sessions get, and the moves carried out.
namespace quorin::sim {

using ConnectionId = std::uint64_t;

struct MoveReport {
    int sid = 0;
    int clid = 0;
    std::string nickname;
    int fromCid = 0;
    int toCid = 0;
    int invokerClid = 0;  // 0: the client moved itself
    std::string invokerName;
};

// `moved clid=3 "Jürgen" from cid=1 to cid=12`
std::string FormatMove(const MoveReport& move);

struct Delivery {
    ConnectionId to = 0;
    std::string bytes;
};

struct EngineResult {
    int error = 0;                        // the id in the reply's error line
    std::vector<Delivery> notifications;  // written before the reply
    std::string reply;                    // data lines and error line; empty: no answer
    bool closeAfterReply = false;
    std::vector<MoveReport> moves;
};

class QueryEngine {
public:
    explicit QueryEngine(Population population);

    void Connect(ConnectionId id, const PeerAddress& peer);
    void Disconnect(ConnectionId id);
    EngineResult Execute(ConnectionId id, std::string_view line);
    // A voice client switching channels on its own (reasonid=0), as the server would report it.
    EngineResult MoveOnItsOwn(int sid, int clid, int cid);

    const Population& State() const { return population_; }

private:
    using Clock = std::chrono::steady_clock;

    struct Session {
        PeerAddress peer;
        bool loggedIn = false;
        std::string loginName;
        int sid = 0;
        int clid = 0;  // the session's query client on the selected server
        bool serverEvents = false;
        std::vector<int> channelEvents;  // 0: every channel
        Clock::time_point lastCommand = Clock::now();
        std::int64_t connectedAt = 0;
    };

    EngineResult Dispatch(Session& session, const QueryCommand& command);

    EngineResult Help();
    EngineResult Login(Session& session, const QueryCommand& command);
    EngineResult Logout(Session& session);
    EngineResult Use(Session& session, const QueryCommand& command);
    EngineResult WhoAmI(const Session& session);
    EngineResult ServerList(const QueryCommand& command);
    EngineResult ChannelList(Session& session, const QueryCommand& command);
    EngineResult ClientList(Session& session, const QueryCommand& command);
    EngineResult ClientUpdate(Session& session, const QueryCommand& command);
    EngineResult ClientMove(Session& session, const QueryCommand& command);
    EngineResult NotifyRegister(Session& session, const QueryCommand& command);
    EngineResult NotifyUnregister(Session& session);

    VirtualServerPopulation* FindServer(int sid);
    static Client* FindClient(VirtualServerPopulation& server, int clid);
    static const Channel* FindChannel(const VirtualServerPopulation& server, int cid);
    void LeaveServer(Session& session);
    // Moves every client in clids to cid and fills the notifications and reports.
    void CarryOutMoves(VirtualServerPopulation& server, const std::vector<Client*>& clients, int cid,
                       const Client* invoker, EngineResult& result);

    Population population_;
    std::map<ConnectionId, Session> sessions_;
    Clock::time_point started_ = Clock::now();
};

}  // namespace quorin::sim
