// Event registration, text messages and privilege keys of the QueryEngine.
#include <algorithm>

#include "EngineReplies.h"
#include "Notifications.h"
#include "QueryEngine.h"

namespace quorin::sim {

using namespace replies;

namespace {

// Compared with the size of the message string, so it counts bytes and not characters; exactly
// 1024 still passes.
constexpr std::size_t kMaxMessageBytes = 1024;

// Written out by hand because the line carries failed_permid, for which Error has no parameter.
// The message is therefore already escaped here, and the error id has to be set separately to
// match the text.
EngineResult NoRegisterPermission() {
    EngineResult result =
        Answer("error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=43" + std::string(kLineEnd));
    result.error = 2568;
    return result;
}

// The answer to an event source the server does not know.
EngineResult UnknownSource(Dialect dialect) {
    return dialect == Dialect::kTs6 ? InvalidParameter() : ParameterNotFound();
}

}  // namespace

EngineResult QueryEngine::NotifyRegister(Session& session, const QueryCommand& command) {
    // The permission comes first, so a session without it gets this error even when its parameters
    // are wrong.
    if (!session.mayRegister) return NoRegisterPermission();
    const std::string* event = command.Find("event");
    if (event == nullptr) return ParameterNotFound();
    Registrations& events = session.events;
    if (*event == "channel") {
        const std::string* idText = command.Find("id");
        if (idText == nullptr) return ParameterNotFound();
        auto id = ToInt(idText);
        if (!id) return InvalidParameter();
        // Id 0 is accepted without a lookup; any other id must name a channel of the selected
        // server.
        if (*id != 0 && FindChannel(*FindServer(session.sid), *id) == nullptr) return InvalidChannel();
        // Channel registrations add up: registering 3 and then 5 keeps both.
        events.channels.push_back(*id);
        return Ok();
    }
    // Picks the flag to set, or null for an unknown source. "bans" counts only in the TS6 dialect,
    // so under TS3 it ends in the null case and is answered with parameter not found.
    bool* flag = *event == "server"                              ? &events.server
                 : *event == "textserver"                        ? &events.textServer
                 : *event == "textchannel"                       ? &events.textChannel
                 : *event == "textprivate"                       ? &events.textPrivate
                 : *event == "tokenused"                         ? &events.tokenUsed
                 : *event == "bans" && dialect_ == Dialect::kTs6 ? &events.bans
                                                                 : nullptr;
    if (flag == nullptr) return UnknownSource(dialect_);
    *flag = true;
    return Ok();
}

EngineResult QueryEngine::NotifyUnregister(Session& session, const QueryCommand& command) {
    const std::string* event = command.Find("event");
    // TS3 accepts and ignores parameters: every registration ends.
    if (dialect_ == Dialect::kTs3 || event == nullptr) {
        session.events = {};
        return Ok();
    }
    Registrations& events = session.events;
    if (*event == "channel") {
        // Ends all channel registrations at once; an id in the command is not read.
        events.channels.clear();
    } else if (*event == "server") {
        events.server = false;
    } else if (*event == "textserver") {
        events.textServer = false;
    } else if (*event == "textchannel") {
        events.textChannel = false;
    } else if (*event == "textprivate") {
        events.textPrivate = false;
    } else if (*event == "tokenused") {
        events.tokenUsed = false;
    } else if (*event == "bans") {
        // Needs no dialect test, since TS3 sessions have already returned above.
        events.bans = false;
    } else {
        return UnknownSource(dialect_);
    }
    return Ok();
}

EngineResult QueryEngine::SendTextMessage(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    auto mode = ToInt(command.Find("targetmode"));
    const std::string* message = command.Find("msg");
    // Mode 1 addresses one client, 2 the sender's channel and 3 the whole server, as the listener
    // test below shows.
    if (!mode || *mode < 1 || *mode > 3 || message == nullptr) return InvalidParameter();
    if (message->size() > kMaxMessageBytes) return InvalidParameterSize();
    int target = 0;
    // Only mode 1 reads target; the other modes ignore it, even if it is not a number.
    if (*mode == 1) {
        auto clid = ToInt(command.Find("target"));
        if (!clid) return InvalidParameter();
        if (FindClient(server, *clid) == nullptr) return InvalidClient();
        target = *clid;
    }
    const Client& self = Self(session);
    std::string line = "notifytextmessage";
    AppendPair(line, "targetmode", *mode);
    AppendPair(line, "msg", *message);
    if (*mode == 1) AppendPair(line, "target", target);
    AppendInvoker(line, self);
    line += kLineEnd;

    EngineResult result = Ok();
    int channel = self.cid;
    Notify(
        server.info.sid, line,
        [&](const Session& listener) {
            switch (*mode) {
                case 1:
                    return listener.events.textPrivate && listener.clid == target;
                case 2:
                    // Compares the channel the listener is in now with the sender's. The
                    // listener's clid must belong to a client of this server, because the lookup
                    // result is dereferenced directly.
                    return listener.events.textChannel && FindClient(server, listener.clid)->cid == channel;
                default:
                    return listener.events.textServer;
            }
        },
        result);
    return result;
}

EngineResult QueryEngine::PrivilegeKeyUse(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    const std::string* token = command.Find("token");
    if (token == nullptr) return InvalidParameter();
    auto key = std::find_if(server.tokens.begin(), server.tokens.end(),
                            [&](const PrivilegeKey& candidate) { return candidate.token == *token; });
    if (key == server.tokens.end()) return Error(3840, "invalid privilegekey");
    // Copied first, because the erase invalidates key while the group, channel and token are still
    // needed below.
    PrivilegeKey used = *key;
    server.tokens.erase(key);  // a key is used once

    Client& self = Self(session);
    // Only a key with channel 0 adds a server group.
    if (used.channel == 0) {
        std::string group = std::to_string(used.group);
        // The commas on both sides make the search match whole ids. With groups "16" and a key for
        // group 6, ",16," does not contain ",6,", so the list becomes "16,6"; a plain search for
        // "6" would wrongly find it in 16.
        std::string listed = "," + self.serverGroups + ",";
        if (listed.find("," + group + ",") == std::string::npos) {
            self.serverGroups += self.serverGroups.empty() ? group : "," + group;
        }
    }
    // Sent even when the client already had the group, since the key is used up either way.
    std::string line = "notifytokenused";
    AppendPair(line, "clid", self.clid);
    AppendPair(line, "cldbid", self.databaseId);
    AppendPair(line, "cluid", self.uniqueIdentifier);
    AppendPair(line, "token", used.token);
    AppendPair(line, "tokencustomset", used.customSet);
    AppendPair(line, "token1", used.group);
    AppendPair(line, "token2", used.channel);
    line += kLineEnd;
    EngineResult result = Ok();
    Notify(
        server.info.sid, line, [](const Session& listener) { return listener.events.tokenUsed; }, result);
    return result;
}

}  // namespace quorin::sim
