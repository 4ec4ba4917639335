#include "QueryEngine.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <optional>

#include "ListRows.h"
#include "QueryText.h"

namespace quorin::sim {
namespace {

constexpr int kMaxNicknameLength = 30;
constexpr int kMinNicknameLength = 3;

EngineResult Answer(std::string reply) {
    EngineResult result;
    result.reply = std::move(reply);
    return result;
}

EngineResult Error(int id, std::string_view message) {
    EngineResult result = Answer(ErrorLine(id, message));
    result.error = id;
    return result;
}
EngineResult Ok() { return Answer(OkLine()); }
EngineResult NotLoggedIn() { return Error(518, "not logged in"); }
EngineResult InvalidServer() { return Error(1024, "invalid serverID"); }
EngineResult InvalidParameter() { return Error(1538, "invalid parameter"); }

std::optional<int> ToInt(const std::string* text) {
    if (text == nullptr) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

int CodePoints(std::string_view text) {
    int count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string DataLine(std::string pairs) {
    pairs += kLineEnd;
    pairs += OkLine();
    return pairs;
}

}  // namespace

std::string FormatMove(const MoveReport& move) {
    return "moved clid=" + std::to_string(move.clid) + " \"" + move.nickname +
           "\" from cid=" + std::to_string(move.fromCid) + " to cid=" + std::to_string(move.toCid);
}

QueryEngine::QueryEngine(Population population) : population_(std::move(population)) {}

void QueryEngine::Connect(ConnectionId id, const PeerAddress& peer) {
    Session session;
    session.peer = peer;
    session.connectedAt = static_cast<std::int64_t>(std::time(nullptr));
    sessions_[id] = std::move(session);
}

void QueryEngine::Disconnect(ConnectionId id) {
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    LeaveServer(found->second);
    sessions_.erase(found);
}

EngineResult QueryEngine::Execute(ConnectionId id, std::string_view line) {
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return {};
    Session& session = found->second;
    session.lastCommand = Clock::now();
    QueryCommand command = ParseCommand(line);
    if (command.name.empty()) return {};  // a blank line gets no answer
    return Dispatch(session, command);
}

EngineResult QueryEngine::Dispatch(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;
    if (name == "quit") {
        EngineResult result = Ok();
        result.closeAfterReply = true;
        return result;
    }
    if (name == "help") return Help();
    if (name == "login") return Login(session, command);
    if (name == "logout") return Logout(session);
    if (name == "use") return Use(session, command);
    if (name == "whoami") return WhoAmI(session);
    if (name == "version") return Answer(DataLine("version=3.13.7 build=1655727713 platform=Linux"));

    static const std::vector<std::string_view> kKnown = {
        "serverlist",           "channellist",           "clientlist", "clientupdate", "clientmove",
        "servernotifyregister", "servernotifyunregister"};
    if (std::find(kKnown.begin(), kKnown.end(), name) == kKnown.end()) return Error(256, "command not found");
    if (!session.loggedIn) return NotLoggedIn();
    if (name == "serverlist") return ServerList(command);
    if (session.sid == 0 || FindServer(session.sid) == nullptr) return InvalidServer();
    if (name == "channellist") return ChannelList(session, command);
    if (name == "clientlist") return ClientList(session, command);
    if (name == "clientupdate") return ClientUpdate(session, command);
    if (name == "clientmove") return ClientMove(session, command);
    if (name == "servernotifyregister") return NotifyRegister(session, command);
    return NotifyUnregister(session);
}

EngineResult QueryEngine::Help() {
    std::string text =
        "TeamSpeak 3 Server :: ServerQuery (simulated)\n\r"
        "Commands: help quit login logout use whoami version serverlist channellist clientlist\n\r"
        "          clientupdate clientmove servernotifyregister servernotifyunregister\n\r";
    return Answer(text + OkLine());
}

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
    if (match == population_.logins.end()) return Error(520, "invalid loginname or password");
    session.loggedIn = true;
    session.loginName = name;
    return Ok();
}

EngineResult QueryEngine::Logout(Session& session) {
    LeaveServer(session);
    session.loggedIn = false;
    session.loginName.clear();
    session.serverEvents = false;
    session.channelEvents.clear();
    return Ok();
}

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
    if (target->info.sid == session.sid && command.Find("client_nickname") == nullptr) return Ok();

    std::string nickname;
    if (const std::string* wanted = command.Find("client_nickname")) {
        nickname = *wanted;
    } else {
        nickname = session.loggedIn ? session.loginName : "Unknown";
        nickname.append(" from ").append(session.peer.ip).append(":").append(std::to_string(session.peer.port));
    }
    for (const Client& other : target->clients) {
        if (other.nickname == nickname && !(session.sid == target->info.sid && other.clid == session.clid)) {
            return Error(513, "nickname is already in use");
        }
    }
    LeaveServer(session);

    Client query;
    query.clid = 1;
    while (FindClient(*target, query.clid) != nullptr) ++query.clid;
    query.cid = target->channels.front().cid;
    query.databaseId = session.loggedIn ? 1 : 0;
    query.nickname = std::move(nickname);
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
    target->clients.push_back(std::move(query));
    return Ok();
}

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
        if (length < kMinNicknameLength || length > kMaxNicknameLength) return Error(1541, "invalid parameter size");
        for (const Client& other : server.clients) {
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
    if (awayMessage != nullptr) self->awayMessage = *awayMessage;
    return Ok();
}

EngineResult QueryEngine::ClientMove(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    auto cid = ToInt(command.Find("cid"));
    std::vector<std::string> clids = command.All("clid");
    if (!cid || clids.empty()) return InvalidParameter();
    const Channel* channel = FindChannel(server, *cid);
    if (channel == nullptr) return Error(768, "invalid channelID");
    // Every target is checked before any moves, so a failed command changes nothing.
    std::vector<Client*> clients;
    for (const std::string& text : clids) {
        auto clid = ToInt(&text);
        if (!clid) return InvalidParameter();
        Client* client = FindClient(server, *clid);
        if (client == nullptr) return Error(512, "invalid clientID");
        if (client->cid == *cid) return Error(770, "already member of channel");
        clients.push_back(client);
    }
    if (!channel->password.empty()) {
        const std::string* given = command.Find("cpw");
        if (given == nullptr || *given != channel->password) return Error(781, "invalid password");
    }
    EngineResult result = Ok();
    CarryOutMoves(server, clients, *cid, FindClient(server, session.clid), result);
    return result;
}

EngineResult QueryEngine::MoveOnItsOwn(int sid, int clid, int cid) {
    VirtualServerPopulation* server = FindServer(sid);
    if (server == nullptr) return InvalidServer();
    Client* client = FindClient(*server, clid);
    if (client == nullptr) return Error(512, "invalid clientID");
    if (FindChannel(*server, cid) == nullptr) return Error(768, "invalid channelID");
    if (client->cid == cid) return Error(770, "already member of channel");
    EngineResult result = Ok();
    CarryOutMoves(*server, {client}, cid, nullptr, result);
    return result;
}

void QueryEngine::CarryOutMoves(VirtualServerPopulation& server, const std::vector<Client*>& clients, int cid,
                                const Client* invoker, EngineResult& result) {
    for (Client* client : clients) {
        MoveReport move;
        move.sid = server.info.sid;
        move.clid = client->clid;
        move.nickname = client->nickname;
        move.fromCid = client->cid;
        move.toCid = cid;
        bool byOther = invoker != nullptr && invoker->clid != client->clid;
        if (byOther) {
            move.invokerClid = invoker->clid;
            move.invokerName = invoker->nickname;
        }
        client->cid = cid;

        std::string notification = "notifyclientmoved";
        AppendPair(notification, "ctid", cid);
        AppendPair(notification, "reasonid", byOther ? 1 : 0);
        if (byOther) {
            AppendPair(notification, "invokerid", invoker->clid);
            AppendPair(notification, "invokername", invoker->nickname);
            AppendPair(notification, "invokeruid", invoker->uniqueIdentifier);
        }
        AppendPair(notification, "clid", client->clid);
        notification += kLineEnd;
        for (const auto& [id, listener] : sessions_) {
            if (listener.sid != server.info.sid) continue;
            const std::vector<int>& channels = listener.channelEvents;
            bool wanted = listener.serverEvents || std::any_of(channels.begin(), channels.end(), [&](int watched) {
                              return watched == 0 || watched == move.fromCid || watched == cid;
                          });
            if (wanted) result.notifications.push_back({id, notification});
        }
        result.moves.push_back(std::move(move));
    }
}

EngineResult QueryEngine::NotifyRegister(Session& session, const QueryCommand& command) {
    const std::string* event = command.Find("event");
    if (event == nullptr) return InvalidParameter();
    if (*event == "server") {
        session.serverEvents = true;
        return Ok();
    }
    if (*event == "channel") {
        auto id = ToInt(command.Find("id"));
        if (!id) return InvalidParameter();
        if (*id != 0 && FindChannel(*FindServer(session.sid), *id) == nullptr) return Error(768, "invalid channelID");
        session.channelEvents.push_back(*id);
        return Ok();
    }
    // Accepted, though the simulator raises no events of these kinds.
    if (*event == "textserver" || *event == "textchannel" || *event == "textprivate" || *event == "tokenused") {
        return Ok();
    }
    return InvalidParameter();
}

EngineResult QueryEngine::NotifyUnregister(Session& session) {
    session.serverEvents = false;
    session.channelEvents.clear();
    return Ok();
}

VirtualServerPopulation* QueryEngine::FindServer(int sid) {
    for (VirtualServerPopulation& server : population_.servers) {
        if (server.info.sid == sid) return &server;
    }
    return nullptr;
}

Client* QueryEngine::FindClient(VirtualServerPopulation& server, int clid) {
    for (Client& client : server.clients) {
        if (client.clid == clid) return &client;
    }
    return nullptr;
}

const Channel* QueryEngine::FindChannel(const VirtualServerPopulation& server, int cid) {
    for (const Channel& channel : server.channels) {
        if (channel.cid == cid) return &channel;
    }
    return nullptr;
}

void QueryEngine::LeaveServer(Session& session) {
    if (session.sid == 0) return;
    if (VirtualServerPopulation* server = FindServer(session.sid)) {
        std::erase_if(server->clients,
                      [&](const Client& client) { return client.clid == session.clid && client.type == 1; });
    }
    session.sid = 0;
    session.clid = 0;
    session.serverEvents = false;
    session.channelEvents.clear();
}

}  // namespace quorin::sim
