#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Population.h"
#include "QueryCommand.h"
#include "QueryText.h"
#include "Socket.h"

// The command handling of the live virtual server, free of sockets: each connection is a
// session; Execute() turns one received line into the reply for it, the notifications the
// registered sessions get (the invoker's own included), and the moves carried out.
namespace quorin::sim {

class FileStore;
class TransferTickets;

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

// `moved clid=3 "Jürgen" from cid=1 to cid=12`, the nickname quoted for a terminal
// (QuotedForTerminal): no nickname can steer the console it is printed on.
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
    // Other sessions to close once their notifications are written (a query client kicked from
    // the server).
    std::vector<ConnectionId> close;
    // A login command: whether its name and password were accepted.
    enum class Login { kNone, kAccepted, kRefused } login = Login::kNone;
};

// Why a connection ended, for the left view of its query client.
enum class LeaveReason {
    kLeft,            // closed by the client: reasonid=8
    kConnectionLost,  // idle time-out or dropped: reasonid=3
};

class QueryEngine {
public:
    explicit QueryEngine(Population population, Dialect dialect = Dialect::kTs3);

    void Connect(ConnectionId id, const PeerAddress& peer);
    // Ends a session; returns the left view its query client raises.
    std::vector<Delivery> Disconnect(ConnectionId id, LeaveReason reason = LeaveReason::kLeft);
    EngineResult Execute(ConnectionId id, std::string_view line);
    // A voice client switching channels on its own (reasonid=0), as the server would report it.
    EngineResult MoveOnItsOwn(int sid, int clid, int cid);

    const Population& State() const { return population_; }

    /// The file areas behind the ft* commands and the tickets of the transfer port whose number
    /// the replies name (`ip=advertise` too when advertise is not empty). The files the population
    /// declares are added to the store (as zero bytes) where it has nothing at their path. Without
    /// a call the engine keeps its files in memory and names port 30033.
    void UseFileTransfer(std::shared_ptr<FileStore> store, std::shared_ptr<TransferTickets> tickets, std::uint16_t port,
                         std::string advertise);

    // Instance, virtual servers and groups (InstanceCommands.cpp, GroupCommands.cpp): the group
    // sgid (cgid) of server sid, nullptr when there is none; for the commands of other areas.
    ServerGroup* FindServerGroup(int sid, int sgid);
    ChannelGroup* FindChannelGroup(int sid, int cgid);
    // Fidelity and control (VoiceClients.cpp): voice clients steered from outside the query.
    // A voice client enters cid (0: the default channel) and *clid names it; registered sessions
    // get notifycliententerview.
    EngineResult JoinVoiceClient(int sid, const std::string& nickname, int cid, int& clid);
    // A voice client leaves the server (reasonid=8).
    EngineResult LeaveVoiceClient(int sid, int clid);
    // A voice client's text message (targetmode 1 private to target, 2 channel, 3 server).
    EngineResult VoiceTextMessage(int sid, int clid, int targetmode, const std::string& text, int target);
    // The server banned an address (a flood ban): on TS6 the sessions registered for
    // event=bans get notifybanupdate op=add.
    std::vector<Delivery> BanImposed(const std::string& address, std::chrono::milliseconds duration,
                                     std::string_view reason);

private:
    using Clock = std::chrono::steady_clock;

    // The event sources a session registered for on its selected server.
    struct Registrations {
        bool server = false;
        std::vector<int> channels;  // 0: every channel
        bool textServer = false;
        bool textChannel = false;
        bool textPrivate = false;
        bool tokenUsed = false;
        bool bans = false;  // TS6 only; raised for the server's own bans (BanImposed)

        // server, or a channel registration for one of cids (or for every channel).
        bool Covers(std::initializer_list<int> cids) const;
    };

    struct Session {
        PeerAddress peer;
        bool loggedIn = false;
        std::string loginName;
        bool mayRegister = false;  // the login has the permission to register for events
        int sid = 0;
        int clid = 0;  // the session's query client on the selected server
        Registrations events;
        Clock::time_point lastCommand = Clock::now();
        std::int64_t connectedAt = 0;
    };

    EngineResult Dispatch(Session& session, const QueryCommand& command);

    // The commands of one area, each area in a file of its own: the result for a command of the
    // area, nullopt for any other word. RefusedBefore() says whether the session may run it yet.
    using AreaResult = std::optional<EngineResult>;
    // NotLoggedIn before a login, InvalidServer (when needsServer) before a use; nullopt when the
    // session may go on.
    AreaResult RefusedBefore(const Session& session, bool needsServer);
    // InstanceCommands.cpp: instance, host, bindings and the virtual servers (create, delete, start, stop, info, edit,
    // ids by port, connection info, temporary passwords, snapshots).
    AreaResult InstanceCommands(Session& session, const QueryCommand& command);
    // GroupCommands.cpp: server and channel groups: list, add, copy, rename, delete, members, by client,
    // setclientchannelgroup.
    AreaResult GroupCommands(Session& session, const QueryCommand& command);
    // ClientDatabaseCommands.cpp: clients beyond the list: info, find, edit, poke, the database (list, info, find,
    // edit, delete), ids and names, query logins, custom properties.
    AreaResult ClientDatabaseCommands(Session& session, const QueryCommand& command);
    // PermissionCommands.cpp: permissions: the table, lookups, overviews and the assignments of groups, channels and
    // clients.
    AreaResult PermissionCommands(Session& session, const QueryCommand& command);
    // RecordCommands.cpp: what the server keeps besides: bans, complaints, offline messages, privilege keys and tokens,
    // the log, gm, plugincmd, reports, password checks, the ft* commands over a file store.
    AreaResult RecordCommands(Session& session, const QueryCommand& command);
    // FileCommands.cpp: the ft* commands over the file store and the transfer tickets.
    AreaResult FileCommands(Session& session, const QueryCommand& command);
    // PermissionCommands.cpp: whether the session's query client has power (at least 1) and at
    // least the value of needed that channel cid is given.
    bool HasChannelPower(const Session& session, int cid, std::string_view power, std::string_view needed);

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
    EngineResult ClientKick(Session& session, const QueryCommand& command);

    // EventCommands.cpp
    EngineResult NotifyRegister(Session& session, const QueryCommand& command);
    EngineResult NotifyUnregister(Session& session, const QueryCommand& command);
    EngineResult SendTextMessage(Session& session, const QueryCommand& command);
    EngineResult PrivilegeKeyUse(Session& session, const QueryCommand& command);

    // ChannelCommands.cpp
    EngineResult ChannelInfo(Session& session, const QueryCommand& command);
    EngineResult ChannelFind(Session& session, const QueryCommand& command);
    EngineResult ChannelCreate(Session& session, const QueryCommand& command);
    EngineResult ChannelEdit(Session& session, const QueryCommand& command);
    EngineResult ChannelDelete(Session& session, const QueryCommand& command);
    EngineResult ChannelMove(Session& session, const QueryCommand& command);
    EngineResult ServerEdit(Session& session, const QueryCommand& command);

    // Clients and what the server keeps (ClientDatabaseCommands.cpp, RecordCommands.cpp).
public:
    // Seconds the ban list's ban of address has left: nullopt when none holds, 0 for a ban for ever.
    std::optional<long long> BanLeft(const std::string& address);

private:
    // The database record of every client the server holds, added once, before any command.
    void SeedClientDatabase(VirtualServerPopulation& server);
    static ClientRecord* FindRecord(VirtualServerPopulation& server, int cldbid);
    // The record of a client online, made when it has none yet.
    ClientRecord& RecordOf(VirtualServerPopulation& server, const Client& client);
    void WriteLog(int sid, int level, std::string channel, std::string msg);
    // The log lines the server writes for a command carried out (logins, channels, kicks, bans).
    void LogWhatHappened(const Session& session, const QueryCommand& command, const EngineResult& result);
    // A client leaves for a ban (reasonid 6); a banned query client's session is closed.
    void BanOut(Session& session, VirtualServerPopulation& server, int clid, std::int64_t seconds,
                const std::string& reason, EngineResult& result);

    VirtualServerPopulation* FindServer(int sid);
    static Client* FindClient(VirtualServerPopulation& server, int clid);
    static Channel* FindChannel(VirtualServerPopulation& server, int cid);
    // The session's own query client on its selected server.
    Client& Self(const Session& session);

    // Writes line to every session on sid for which wants(session) holds.
    void Notify(int sid, const std::string& line, const std::function<bool(const Session&)>& wants,
                EngineResult& result);
    // To the sessions registered for server events or for a channel in cids.
    void NotifyServerOrChannels(int sid, const std::string& line, std::initializer_list<int> cids,
                                EngineResult& result);

    // The session's query client leaves its server: a left view to the others.
    void LeaveServer(Session& session, int reasonid, std::string_view reasonmsg, EngineResult& result);
    // The same without a notification (the caller raised one).
    void DropFromServer(Session& session);
    // Moves every client to cid and fills the notifications and reports; reasonid applies when
    // the invoker moves someone else (1 a move, 4 a channel kick with reasonmsg).
    void CarryOutMoves(VirtualServerPopulation& server, const std::vector<Client*>& clients, int cid,
                       const Client* invoker, EngineResult& result, int reasonid = 1, std::string_view reasonmsg = {});

    // Instance, virtual servers and groups (InstanceCommands.cpp, GroupCommands.cpp).
    AreaResult VirtualServerCommands(Session& session, const QueryCommand& command);
    AreaResult SnapshotCommands(Session& session, const QueryCommand& command);
    // The sessions that selected server sid select none any more (it stopped or was deleted);
    // their query clients leave it without a notification.
    void DeselectServer(int sid);
    std::int64_t UptimeSeconds() const;
    // Fidelity (VoiceClients.cpp): a unique identifier as the dialect's servers give them
    // (28 characters on TS3, 44 on TS6), and the population's voice clients given such ids.
    std::string UniqueIdentifierOf(std::uint64_t seed) const;
    void IdentifiersForDialect();
    int lastBanId_ = 0;

    Population population_;
    Dialect dialect_;
    std::shared_ptr<FileStore> files_;
    std::shared_ptr<TransferTickets> tickets_;
    std::uint16_t transferPort_ = 30033;
    std::string transferAdvertise_;
    std::map<ConnectionId, Session> sessions_;
    Clock::time_point started_ = Clock::now();
};

}  // namespace quorin::sim
