/*
 * Answers query commands against an in-memory population and works out what other connections must
 * be told. Connect opens a session, Execute parses a line and lets Dispatch choose the handler,
 * and Disconnect ends the session. Handlers send nothing themselves: the reply, notifications,
 * moves and connections to close travel back in an EngineResult. A session that has selected a
 * server also has a Client in that server's list, tied to it by sid and clid, and the two must be
 * added and removed together.
 */
#include "QueryEngine.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "EngineReplies.h"
#include "ListRows.h"
#include "Notifications.h"
#include "QueryText.h"

namespace quorin::sim {

using namespace replies;

namespace {

// Both limits count code points, not bytes, so accented or Chinese names are not cut short.
constexpr int kMaxNicknameLength = 30;
constexpr int kMinNicknameLength = 3;

int CodePoints(std::string_view text) {
    int count = 0;
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so "Zoë" is four bytes but
    // counts as 3.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

// The nickname is text chosen by a client, so it goes through QuotedForTerminal; the ids are plain
// numbers.
std::string FormatMove(const MoveReport& move) {
    return "moved clid=" + std::to_string(move.clid) + " " + QuotedForTerminal(move.nickname) +
           " from cid=" + std::to_string(move.fromCid) + " to cid=" + std::to_string(move.toCid);
}

// The default channel matters later on: Use puts new query clients into it and ClientKick sends
// channel kicks there.
QueryEngine::QueryEngine(Population population, Dialect dialect)
    : population_(std::move(population)), dialect_(dialect) {
    // Fixed now, so that channels created or moved in front of it do not take its place.
    for (VirtualServerPopulation& server : population_.servers) server.defaultCid = DefaultChannelId(server);
    // Clients and what the server keeps: the clients present are the database's first records.
    for (VirtualServerPopulation& server : population_.servers) SeedClientDatabase(server);
    IdentifiersForDialect();
}

// Decides whether a registration hears an event that touches the given channels. A server
// registration hears them all, and a watched channel 0 stands for every channel. For a move from 3
// to 7, watching either 3 or 7 is enough; with nothing watched the answer is false.
bool QueryEngine::Registrations::Covers(std::initializer_list<int> cids) const {
    if (server) return true;
    return std::any_of(channels.begin(), channels.end(), [&](int watched) {
        return watched == 0 || std::find(cids.begin(), cids.end(), watched) != cids.end();
    });
}

// The id must not be in use: an entry already under it would be overwritten while its Client
// stayed in the server's list.
void QueryEngine::Connect(ConnectionId id, const PeerAddress& peer) {
    Session session;
    session.peer = peer;
    // Wall-clock seconds, since Use copies this into the created and lastConnected fields of the
    // query client.
    session.connectedAt = static_cast<std::int64_t>(std::time(nullptr));
    sessions_[id] = std::move(session);
}

// Returns what the remaining sessions should hear. An unknown id gives an empty list. After a quit
// or a server kick the session has already left its server, so calling this then produces no
// second leave line.
std::vector<Delivery> QueryEngine::Disconnect(ConnectionId id, LeaveReason reason) {
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return {};
    EngineResult result;
    if (reason == LeaveReason::kLeft && dialect_ == Dialect::kTs6) {
        DropFromServer(found->second);  // TS6: a session closed without quit leaves no left view
    } else if (reason == LeaveReason::kConnectionLost) {
        LeaveServer(found->second, 3, "connection lost", result);
    } else {
        LeaveServer(found->second, 8, "leaving", result);
    }
    // Erased last, because the calls above work on the session through this iterator.
    sessions_.erase(found);
    return std::move(result.notifications);
}

EngineResult QueryEngine::Execute(ConnectionId id, std::string_view line) {
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return {};
    Session& session = found->second;
    // Set before parsing, so even a blank line resets the idle time that ClientList reports.
    session.lastCommand = Clock::now();
    QueryCommand command = ParseCommand(line);
    if (command.name.empty()) return {};  // a blank line gets no answer
    EngineResult result = Dispatch(session, command);
    // Clients and what the server keeps: the log lines of what the command did.
    LogWhatHappened(session, command, result);
    return result;
}

// The order of the checks decides which error a client sees. Commands that work without a login
// come first, then the area handlers, then the names in kKnown. For those, an unknown name is
// refused before a missing login, and a missing login before a missing server.
EngineResult QueryEngine::Dispatch(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;
    if (name == "quit") {
        // The result is created before leaving, because LeaveServer adds its notifications to it.
        // The session itself stays in the map until Disconnect.
        EngineResult result = Ok();
        LeaveServer(session, 8, "leaving", result);
        result.closeAfterReply = true;
        return result;
    }
    if (name == "help") return Help();
    if (name == "login") return Login(session, command);
    if (name == "logout") return Logout(session);
    if (name == "use") return Use(session, command);
    if (name == "whoami") return WhoAmI(session);
    if (name == "version")
        return Answer(DataLine(dialect_ == Dialect::kTs6 ? "version=6.0.0-beta13.1 build=1721897200 platform=Linux"
                                                         : "version=3.13.7 build=1655727713 platform=Linux"));

    // An empty AreaResult lets the search go on to the next area; the first filled one is the
    // answer.
    for (const auto area :
         {&QueryEngine::InstanceCommands, &QueryEngine::GroupCommands, &QueryEngine::ClientDatabaseCommands,
          &QueryEngine::PermissionCommands, &QueryEngine::RecordCommands, &QueryEngine::FileCommands})
        if (AreaResult result = (this->*area)(session, command)) return std::move(*result);

    // Keep this list in step with the branches below. A name missing here is answered with error
    // 256 even if it has a branch, and a name listed without a branch would end up in
    // NotifyUnregister.
    static const std::vector<std::string_view> kKnown = {"serverlist",
                                                         "channellist",
                                                         "channelinfo",
                                                         "channelfind",
                                                         "clientlist",
                                                         "clientupdate",
                                                         "clientmove",
                                                         "clientkick",
                                                         "channelcreate",
                                                         "channeledit",
                                                         "channeldelete",
                                                         "channelmove",
                                                         "serveredit",
                                                         "sendtextmessage",
                                                         "privilegekeyuse",
                                                         "servernotifyregister",
                                                         "servernotifyunregister"};
    if (std::find(kKnown.begin(), kKnown.end(), name) == kKnown.end()) return Error(256, "command not found");
    if (!session.loggedIn) return NotLoggedIn();
    // Needs a login but no selected server, so it comes before the server check.
    if (name == "serverlist") return ServerList(command);
    // The handlers below dereference FindServer(session.sid) without testing it and rely on this
    // line.
    if (session.sid == 0 || FindServer(session.sid) == nullptr) return InvalidServer();
    if (name == "channellist") return ChannelList(session, command);
    if (name == "channelinfo") return ChannelInfo(session, command);
    if (name == "channelfind") return ChannelFind(session, command);
    if (name == "clientlist") return ClientList(session, command);
    if (name == "clientupdate") return ClientUpdate(session, command);
    if (name == "clientmove") return ClientMove(session, command);
    if (name == "clientkick") return ClientKick(session, command);
    if (name == "channelcreate") return ChannelCreate(session, command);
    if (name == "channeledit") return ChannelEdit(session, command);
    if (name == "channeldelete") return ChannelDelete(session, command);
    if (name == "channelmove") return ChannelMove(session, command);
    if (name == "serveredit") return ServerEdit(session, command);
    if (name == "sendtextmessage") return SendTextMessage(session, command);
    if (name == "privilegekeyuse") return PrivilegeKeyUse(session, command);
    if (name == "servernotifyregister") return NotifyRegister(session, command);
    // Only servernotifyunregister is left at this point.
    return NotifyUnregister(session, command);
}

// Returns the error to answer with, or nullopt when the command may go ahead. The login is tested
// first, in the same order as in Dispatch.
QueryEngine::AreaResult QueryEngine::RefusedBefore(const Session& session, bool needsServer) {
    if (!session.loggedIn) return NotLoggedIn();
    if (needsServer && (session.sid == 0 || FindServer(session.sid) == nullptr)) return InvalidServer();
    return std::nullopt;
}

// The text is fixed and does not follow Dispatch, so a new command has to be added here by hand.
EngineResult QueryEngine::Help() {
    std::string text =
        "TeamSpeak 3 Server :: ServerQuery (simulated)\n\r"
        "Commands: banadd banclient bandel bandelall banlist bindinglist channeladdperm\n\r"
        "          channelclientaddperm channelclientdelperm channelclientpermlist channelcreate\n\r"
        "          channeldelete channeldelperm channeledit channelfind channelgroupadd channelgroupaddperm\n\r"
        "          channelgroupclientlist channelgroupcopy channelgroupdel channelgroupdelperm\n\r"
        "          channelgrouplist channelgrouppermlist channelgrouprename channelinfo channellist\n\r"
        "          channelmove channelpermlist clientaddperm clientdbdelete clientdbedit clientdbfind\n\r"
        "          clientdbinfo clientdblist clientdelperm clientedit clientfind clientgetdbidfromuid\n\r"
        "          clientgetids clientgetnamefromdbid clientgetnamefromuid clientinfo clientkick clientlist\n\r"
        "          clientmove clientpermlist clientpoke clientsetserverquerylogin clientsitereport\n\r"
        "          clientupdate complainadd complaindel complaindelall complainlist\n\r"
        "          connectioninfoautoupdate custominfo customsearch dummy_connectfailed\n\r"
        "          dummy_connectionlost dummy_newip ftcreatedir ftdeletefile ftgetfileinfo ftgetfilelist\n\r"
        "          ftinitdownload ftinitupload ftlist ftrenamefile ftstop gm help hostinfo instanceedit\n\r"
        "          instanceinfo logadd login logout logview messageadd messagedel messageget messagelist\n\r"
        "          messageupdateflag permfind permget permidgetbyname permissionlist permoverview permreset\n\r"
        "          plugincmd privilegekeyadd privilegekeydelete privilegekeylist privilegekeyuse quit\n\r"
        "          sendtextmessage servercreate serverdelete serveredit servergroupadd servergroupaddclient\n\r"
        "          servergroupaddperm servergroupautoaddperm servergroupautodelperm servergroupclientlist\n\r"
        "          servergroupcopy servergroupdel servergroupdelclient servergroupdelperm servergrouplist\n\r"
        "          servergrouppermlist servergrouprename servergroupsbyclientid serveridgetbyport\n\r"
        "          serverinfo serverlist servernotifyregister servernotifyunregister serverprocessstop\n\r"
        "          serverrequestconnectioninfo serversnapshotcreate serverstart serverstop\n\r"
        "          servertemppasswordadd servertemppassworddel servertemppasswordlist setclientchannelgroup\n\r"
        "          setconnectioninfo tokenadd tokendelete tokenlist tokenuse use verifychannelpassword\n\r"
        "          verifyserverpassword version whoami\n\r";
    return Answer(text + OkLine());
}

// Takes either the key form or exactly two bare words; the key form wins if both are present. A
// key form without a password is compared as an empty one. A refused login leaves the session as
// it was, including an earlier login.
EngineResult QueryEngine::Login(Session& session, const QueryCommand& command) {
    std::string name;
    std::string password;
    if (const std::string* value = command.Find("client_login_name")) {
        name = *value;
        if (const std::string* pass = command.Find("client_login_password")) password = *pass;
    } else if (command.words.size() == 2) {
        name = command.words[0];
        password = command.words[1];
    } else {
        return InvalidParameter();
    }
    auto match = std::find_if(population_.logins.begin(), population_.logins.end(), [&](const QueryLogin& login) {
        return login.name == name && login.password == password;
    });
    if (match == population_.logins.end()) {
        EngineResult refused = Error(520, "invalid loginname or password");
        // Lets the caller tell a refused login from other errors without reading the reply. A
        // malformed command returns earlier and does not set it.
        refused.login = EngineResult::Login::kRefused;
        return refused;
    }
    session.loggedIn = true;
    session.loginName = name;
    session.mayRegister = match->mayRegisterNotifications;
    EngineResult accepted = Ok();
    accepted.login = EngineResult::Login::kAccepted;
    return accepted;
}

// Also leaves the selected server, so the session needs a new use before any command that works on
// one. Without a login it still answers ok.
EngineResult QueryEngine::Logout(Session& session) {
    EngineResult result = Ok();
    LeaveServer(session, 8, "leaving", result);
    session.loggedIn = false;
    session.loginName.clear();
    session.mayRegister = false;
    return result;
}

// Selects a server by sid, by port or by a first bare word read as a sid, in that order.
// Everything that can be refused is checked before the old server is left, so a failed use keeps
// the session where it was.
EngineResult QueryEngine::Use(Session& session, const QueryCommand& command) {
    VirtualServerPopulation* target = nullptr;
    if (const std::string* sid = command.Find("sid")) {
        auto number = ToInt(sid);
        if (!number) return InvalidParameter();
        target = FindServer(*number);
    } else if (const std::string* port = command.Find("port")) {
        auto number = ToInt(port);
        if (!number) return InvalidParameter();
        for (VirtualServerPopulation& server : population_.servers) {
            if (server.info.port == *number) target = &server;
        }
    } else if (!command.words.empty()) {
        auto number = ToInt(&command.words.front());
        if (!number) return InvalidParameter();
        target = FindServer(*number);
    } else {
        return InvalidParameter();
    }
    if (target == nullptr) return InvalidServer();
    // A stopped server is selected only with -virtual (InstanceCommands.cpp: serverstop).
    if (!target->running && !command.HasOption("virtual")) return Error(1033, "server is not running");
    // Selecting the current server again keeps the clid and the registrations. With a nickname
    // given, the session leaves and joins afresh, which loses its registrations.
    if (target->info.sid == session.sid && command.Find("client_nickname") == nullptr) return Ok();

    std::string nickname;
    if (const std::string* wanted = command.Find("client_nickname")) {
        if (HasControlCharacter(*wanted)) return InvalidParameterSize();
        nickname = *wanted;
    } else {
        nickname = session.loggedIn ? session.loginName : "Unknown";
        // The peer port tells apart two sessions of the same login from one host.
        nickname.append(" from ").append(session.peer.ip).append(":").append(std::to_string(session.peer.port));
    }
    for (const Client& other : target->clients) {
        // The session's own client is exempt, since it is about to be removed and its name becomes
        // free.
        if (other.nickname == nickname && !(session.sid == target->info.sid && other.clid == session.clid)) {
            return Error(513, "nickname is already in use");
        }
    }
    EngineResult result = Ok();
    // Leaving comes before the clid search, so on the same server the old clid can be taken again.
    // The target pointer stays valid because only clients are erased, not servers.
    LeaveServer(session, 8, "leaving", result);

    Client query;
    // The lowest free number is used. With generated clients on 2 to 1001, the first query client
    // gets 1 and the second 1002.
    query.clid = 1;
    while (FindClient(*target, query.clid) != nullptr) ++query.clid;
    query.cid = target->defaultCid;
    query.databaseId = session.loggedIn ? 1 : 0;
    query.nickname = std::move(nickname);
    // Type 1 marks a query client. DropFromServer removes only this type, and ClientKick looks for
    // an owning session only for it.
    query.type = 1;
    query.uniqueIdentifier = session.loggedIn ? session.loginName : "";
    query.inputHardware = false;
    query.outputHardware = false;
    query.created = session.connectedAt;
    query.lastConnected = session.connectedAt;
    // Admin Server Query / Guest Server Query (std::string: GCC 12 warns falsely on "=" of a literal).
    query.serverGroups = std::string(session.loggedIn ? "2" : "1");
    query.version = std::string("ServerQuery");
    query.platform = query.version;
    query.ip = session.peer.ip;
    query.badges.clear();
    session.sid = target->info.sid;
    session.clid = query.clid;
    // The line is built while query still holds its data, before the move into the list. The
    // session's registrations are empty by now, so it does not hear its own arrival.
    std::string enter = EnterViewLine(query, dialect_);
    NotifyServerOrChannels(session.sid, enter, {query.cid}, result);
    // Growing the vector can move its elements, so Client pointers taken earlier must not be used
    // after this.
    target->clients.push_back(std::move(query));
    return result;
}

// Works without a login or a server: missing parts are reported as 0 or empty text, and the status
// as "unknown".
EngineResult QueryEngine::WhoAmI(const Session& session) {
    std::string out;
    VirtualServerPopulation* server = session.sid != 0 ? FindServer(session.sid) : nullptr;
    const Client* self = server != nullptr ? FindClient(*server, session.clid) : nullptr;
    AppendPair(out, "virtualserver_status", server != nullptr ? "online" : "unknown");
    AppendPair(out, "virtualserver_id", server != nullptr ? server->info.sid : 0);
    AppendPair(out, "virtualserver_unique_identifier", server != nullptr ? server->info.uniqueIdentifier : "");
    AppendPair(out, "virtualserver_port", server != nullptr ? server->info.port : 0);
    AppendPair(out, "client_id", self != nullptr ? self->clid : 0);
    AppendPair(out, "client_channel_id", self != nullptr ? self->cid : 0);
    AppendPair(out, "client_nickname", self != nullptr ? self->nickname : "");
    AppendPair(out, "client_database_id", session.loggedIn ? 1 : 0);
    AppendPair(out, "client_login_name", session.loginName);
    AppendPair(out, "client_unique_identifier", session.loginName);
    AppendPair(out, "client_origin_server_id", 0);
    return Answer(DataLine(std::move(out)));
}

EngineResult QueryEngine::ServerList(const QueryCommand& command) {
    auto uptime = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count();
    return Answer(ServerListReply(population_, command.HasOption("uid"), uptime));
}

EngineResult QueryEngine::ChannelList(Session& session, const QueryCommand& command) {
    return Answer(ChannelListReply(*FindServer(session.sid), ChannelListOptions::From(command)));
}

// The idle time of query clients is worked out only here, from each session's last command, and
// written into their Client before listing. The asking session shows about 0, as Execute has just
// stamped it. Other clients keep their stored value.
EngineResult QueryEngine::ClientList(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    auto now = Clock::now();
    for (const auto& [id, other] : sessions_) {
        if (other.sid != session.sid) continue;
        if (Client* query = FindClient(server, other.clid)) {
            query->idleTimeMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - other.lastCommand).count();
        }
    }
    return Answer(ClientListReply(server, ClientListOptions::From(command)));
}

// All given values are checked before the first is written, so a refused command changes nothing.
// At least one of the three keys must be present.
EngineResult QueryEngine::ClientUpdate(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    Client* self = FindClient(server, session.clid);
    if (self == nullptr) return InvalidServer();
    const std::string* nickname = command.Find("client_nickname");
    const std::string* away = command.Find("client_away");
    const std::string* awayMessage = command.Find("client_away_message");
    if (nickname == nullptr && away == nullptr && awayMessage == nullptr) return InvalidParameter();
    if (nickname != nullptr) {
        int length = CodePoints(*nickname);
        // A real server takes neither a name out of these bounds nor one with control characters.
        if (length < kMinNicknameLength || length > kMaxNicknameLength || HasControlCharacter(*nickname))
            return InvalidParameterSize();
        for (const Client& other : server.clients) {
            // A client may set the name it already has.
            if (other.clid != self->clid && other.nickname == *nickname)
                return Error(513, "nickname is already in use");
        }
    }
    std::optional<int> awayFlag;
    if (away != nullptr) {
        awayFlag = ToInt(away);
        if (!awayFlag || (*awayFlag != 0 && *awayFlag != 1)) return InvalidParameter();
    }
    if (nickname != nullptr) self->nickname = *nickname;
    if (awayFlag) self->away = *awayFlag == 1;
    // Independent of the flag: client_away=0 alone leaves the earlier message in place.
    if (awayMessage != nullptr) self->awayMessage = *awayMessage;
    return Ok();
}

// Moves one or more clients into one channel. A single bad target refuses the whole command, and
// so does one that is already in the channel.
EngineResult QueryEngine::ClientMove(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    auto cid = ToInt(command.Find("cid"));
    std::vector<std::string> clids = command.All("clid");
    if (!cid || clids.empty()) return InvalidParameter();
    const Channel* channel = FindChannel(server, *cid);
    if (channel == nullptr) return InvalidChannel();
    // Every target is checked before any moves, so a failed command changes nothing.
    std::vector<Client*> clients;
    for (const std::string& text : clids) {
        auto clid = ToInt(&text);
        if (!clid) return InvalidParameter();
        Client* client = FindClient(server, *clid);
        if (client == nullptr) return InvalidClient();
        if (client->cid == *cid) return AlreadyInChannel();
        // These pointers stay valid because no client is added or removed before the moves are
        // done.
        clients.push_back(client);
    }
    // An empty password means the channel has none. The check follows the target checks, so an
    // unknown clid is reported before a wrong password.
    if (!channel->password.empty()) {
        const std::string* given = command.Find("cpw");
        if (given == nullptr || *given != channel->password) return Error(781, "invalid password");
    }
    EngineResult result = Ok();
    CarryOutMoves(server, clients, *cid, FindClient(server, session.clid), result);
    return result;
}

// Moves a client without any session asking for it, so it looks up the server itself and skips the
// channel password. With no invoker, the moved line carries reason 0.
EngineResult QueryEngine::MoveOnItsOwn(int sid, int clid, int cid) {
    VirtualServerPopulation* server = FindServer(sid);
    if (server == nullptr) return InvalidServer();
    Client* client = FindClient(*server, clid);
    if (client == nullptr) return InvalidClient();
    if (FindChannel(*server, cid) == nullptr) return InvalidChannel();
    if (client->cid == cid) return AlreadyInChannel();
    EngineResult result = Ok();
    CarryOutMoves(*server, {client}, cid, nullptr, result);
    return result;
}

// Reason 4 moves the clients to the default channel, reason 5 removes them from the server. All
// targets are checked before anything happens.
EngineResult QueryEngine::ClientKick(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    auto reasonid = ToInt(command.Find("reasonid"));
    std::vector<std::string> clids = command.All("clid");
    if (!reasonid || (*reasonid != 4 && *reasonid != 5) || clids.empty()) return InvalidParameter();
    const std::string* given = command.Find("reasonmsg");
    std::string reasonmsg = given != nullptr ? *given : "";
    int lobby = server.defaultCid;
    std::vector<int> kicked;
    for (const std::string& text : clids) {
        auto clid = ToInt(&text);
        if (!clid) return InvalidParameter();
        Client* client = FindClient(server, *clid);
        if (client == nullptr) return InvalidClient();
        if (*reasonid == 4 && client->cid == lobby) return AlreadyInChannel();
        // A clid given twice is kept once; otherwise the second round of a server kick would look
        // up a client that is already gone.
        if (std::find(kicked.begin(), kicked.end(), *clid) == kicked.end()) kicked.push_back(*clid);
    }
    EngineResult result = Ok();
    // A copy, because the loop below may erase the invoker's own client or shift it within the
    // vector while its details are still needed.
    Client invoker = Self(session);
    if (*reasonid == 4) {
        std::vector<Client*> clients;
        for (int clid : kicked) clients.push_back(FindClient(server, clid));
        CarryOutMoves(server, clients, lobby, &invoker, result, 4, reasonmsg);
        return result;
    }
    // A server kick: the clients leave; a kicked query client's session is closed.
    for (int clid : kicked) {
        const Client* client = FindClient(server, clid);
        // Both values are copied now, as the client pointer is no longer valid once the client is
        // erased.
        int cid = client->cid;
        bool query = client->type == 1;
        // Sent before the removal, so a kicked session that is registered still hears about its
        // own kick, unlike in LeaveServer.
        NotifyServerOrChannels(server.info.sid, LeftViewLine(cid, 5, reasonmsg, &invoker, clid), {cid}, result);
        auto owner = std::find_if(sessions_.begin(), sessions_.end(), [&](const auto& entry) {
            return query && entry.second.sid == server.info.sid && entry.second.clid == clid;
        });
        // No session belongs to this client, as for one that is not a query client, so only its
        // list entry has to go.
        if (owner == sessions_.end()) {
            std::erase_if(server.clients, [&](const Client& other) { return other.clid == clid; });
            continue;
        }
        DropFromServer(owner->second);
        if (&owner->second == &session) {
            // The kicker's own connection closes only after its reply. Others are listed by id for
            // the caller to close; their sessions stay in the map without a server until
            // Disconnect.
            result.closeAfterReply = true;
        } else {
            result.close.push_back(owner->first);
        }
    }
    return result;
}

// Makes the moves and records them; it checks nothing, so callers must have verified the clients
// and the channel.
void QueryEngine::CarryOutMoves(VirtualServerPopulation& server, const std::vector<Client*>& clients, int cid,
                                const Client* invoker, EngineResult& result, int reasonid, std::string_view reasonmsg) {
    for (Client* client : clients) {
        MoveReport move;
        move.sid = server.info.sid;
        move.clid = client->clid;
        move.nickname = client->nickname;
        move.fromCid = client->cid;
        move.toCid = cid;
        // A client that moves itself counts as having no invoker. When client 1 kicks clients 1
        // and 5 from a channel, the line for 5 has reason 4 and names client 1, while the line for
        // 1 has reason 0.
        bool byOther = invoker != nullptr && invoker->clid != client->clid;
        if (byOther) {
            move.invokerClid = invoker->clid;
            move.invokerName = invoker->nickname;
        }
        client->cid = cid;
        std::string line = MovedLine(cid, byOther ? reasonid : 0, byOther ? invoker : nullptr, reasonmsg, client->clid);
        // Both channels are passed, so watchers of the one left and of the one entered are told,
        // each session once.
        NotifyServerOrChannels(server.info.sid, line, {move.fromCid, cid}, result);
        result.moves.push_back(std::move(move));
    }
}

// Adds the line for each session on this server that the test accepts. The acting session is not
// left out, so it can hear its own actions.
void QueryEngine::Notify(int sid, const std::string& line, const std::function<bool(const Session&)>& wants,
                         EngineResult& result) {
    for (const auto& [id, listener] : sessions_) {
        if (listener.sid == sid && wants(listener)) result.notifications.push_back({id, line});
    }
}

void QueryEngine::NotifyServerOrChannels(int sid, const std::string& line, std::initializer_list<int> cids,
                                         EngineResult& result) {
    // Capturing cids by reference is fine because Notify runs the test before it returns and does
    // not keep it.
    Notify(
        sid, line, [&](const Session& listener) { return listener.events.Covers(cids); }, result);
}

// Null when no server has this sid. The pointer leads into the population's own vector, so changes
// made through it are lasting.
VirtualServerPopulation* QueryEngine::FindServer(int sid) {
    for (VirtualServerPopulation& server : population_.servers) {
        if (server.info.sid == sid) return &server;
    }
    return nullptr;
}

// Null when absent. The result must be looked up again after clients are added or erased.
Client* QueryEngine::FindClient(VirtualServerPopulation& server, int clid) {
    for (Client& client : server.clients) {
        if (client.clid == clid) return &client;
    }
    return nullptr;
}

Channel* QueryEngine::FindChannel(VirtualServerPopulation& server, int cid) {
    for (Channel& channel : server.channels) {
        if (channel.cid == cid) return &channel;
    }
    return nullptr;
}

// Only for a session whose server and client both exist, since neither lookup is tested for null.
Client& QueryEngine::Self(const Session& session) { return *FindClient(*FindServer(session.sid), session.clid); }

// Takes the session off its server and tells the others. Does nothing when no server is selected,
// so it can be called on any session.
void QueryEngine::LeaveServer(Session& session, int reasonid, std::string_view reasonmsg, EngineResult& result) {
    if (session.sid == 0) return;
    int sid = session.sid;
    int clid = session.clid;
    int cid = 0;
    if (VirtualServerPopulation* server = FindServer(sid)) {
        // The channel is read before the drop, which erases the client. If no client is found, cid
        // stays 0 and no line is sent.
        if (const Client* self = FindClient(*server, clid)) cid = self->cid;
    }
    DropFromServer(session);  // its own registrations end first: it does not hear itself leave
    if (cid != 0) NotifyServerOrChannels(sid, LeftViewLine(cid, reasonid, reasonmsg, nullptr, clid), {cid}, result);
}

// Removes the client without telling anyone and clears the session's side of the link with it.
// LeaveServer adds the notification; ClientKick sends its own first.
void QueryEngine::DropFromServer(Session& session) {
    if (session.sid == 0) return;
    if (VirtualServerPopulation* server = FindServer(session.sid)) {
        std::erase_if(server->clients,
                      [&](const Client& client) { return client.clid == session.clid && client.type == 1; });
    }
    session.sid = 0;
    session.clid = 0;
    session.events = {};
}

}  // namespace quorin::sim
