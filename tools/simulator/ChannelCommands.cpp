// Channels of the QueryEngine: channelinfo and channelfind, and the edits channelcreate,
// channeledit, channeldelete, channelmove and serveredit, each raising the notification a real
// server sends.
#include <algorithm>
#include <optional>

#include "EngineReplies.h"
#include "ListRows.h"
#include "Notifications.h"
#include "QueryEngine.h"
#include "QueryText.h"

namespace quorin::sim {

using namespace replies;

namespace {

// True when every key of the command is one of allowed.
bool OnlyKeys(const QueryCommand& command, std::initializer_list<std::string_view> allowed) {
    // Every record is walked, so a stray key in any of them refuses the command. A command without
    // keys passes, which is why callers that need at least one key test for that themselves.
    for (const QueryCommand::Record& record : command.records) {
        for (const auto& [key, value] : record) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) return false;
        }
    }
    // An option refuses the command too, since none of the callers reads one.
    return command.options.empty();
}

// A linear search, which also serves for 0: no listed family holds 0 unless it was built from it,
// so a cpid of 0 never counts as a member.
bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// cid and every channel below it, parents before children.
std::vector<int> Subtree(const VirtualServerPopulation& server, int cid) {
    // The vector serves as result and work queue at once: each id taken up appends its direct
    // children, so with 2 below 1 and 3 below 2 it grows from {1} to {1, 2} to {1, 2, 3}. The loop
    // goes by index because push_back may move the elements. It ends only because the parent links
    // form no circle, a rule that ChannelMove keeps. The cid itself comes first.
    std::vector<int> ids{cid};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (const Channel& channel : server.channels) {
            if (channel.pid == ids[i]) ids.push_back(channel.cid);
        }
    }
    return ids;
}

// The cid has to be in the list, as the iterator is dereferenced without a test. Callers look the
// channel up beforehand or have just inserted it.
const Channel& ChannelAt(const VirtualServerPopulation& server, int cid) {
    return *std::find_if(server.channels.begin(), server.channels.end(),
                         [&](const Channel& channel) { return channel.cid == cid; });
}

// The cid of the sibling listed right above cid (0: the first), as channellist's channel_order.
int OrderOf(const VirtualServerPopulation& server, int cid) {
    // The order is not stored but follows from the position in server.channels. With siblings 4, 7
    // and 9 in that sequence, 9 gives 7 and 4 gives 0.
    int pid = ChannelAt(server, cid).pid;
    int order = 0;
    for (const Channel& channel : server.channels) {
        // The loop has to stop before the sibling test, or the channel would be reported as its
        // own predecessor.
        if (channel.cid == cid) break;
        if (channel.pid == pid) order = channel.cid;
    }
    return order;
}

// The last channel directly below pid, 0 when there is none.
int LastChild(const VirtualServerPopulation& server, int pid) {
    // Last means last in the list, not the highest cid, so the result fits the `after` argument of
    // InsertionIndex.
    int last = 0;
    for (const Channel& channel : server.channels) {
        if (channel.pid == pid) last = channel.cid;
    }
    return last;
}

// Where a channel below pid goes to be listed right after its sibling `after` (0: first).
std::size_t InsertionIndex(const VirtualServerPopulation& server, int pid, int after) {
    // The list is flat, and each channel is followed by everything below it. An index inside the
    // family of `after` would tear that family apart, so both cases below work with whole blocks.
    const std::vector<Channel>& channels = server.channels;
    if (after == 0) {
        if (pid == 0) return 0;
        // The parent has to be in the list: for an unknown pid the search gives end() and the
        // result would lie one beyond it.
        auto parent = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) { return c.cid == pid; });
        return static_cast<std::size_t>(parent - channels.begin()) + 1;
    }
    // The new place is behind the last member of the sibling's whole family. With 1, 2 (below 1)
    // and 3, asking for a place after 1 gives index 2, between 2 and 3, and not index 1.
    std::vector<int> family = Subtree(server, after);
    std::size_t index = 0;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (Contains(family, channels[i].cid)) index = i + 1;
    }
    return index;
}

// An order parameter names no sibling below pid (0 is always valid).
bool BadOrder(const VirtualServerPopulation& server, int pid, int order, int moving) {
    // A channel can't be listed after itself, so the one being moved doesn't count as a sibling.
    // ChannelMove depends on this, because it takes that channel out of the list before it looks
    // for the place. ChannelCreate passes 0, as its channel has no cid yet.
    if (order == 0) return false;
    return std::none_of(server.channels.begin(), server.channels.end(), [&](const Channel& channel) {
        return channel.cid == order && channel.pid == pid && channel.cid != moving;
    });
}

// Names are unique among siblings only, and the comparison is exact, so the same name may appear
// below another parent or in other letter case. The `except` cid lets a channel keep its own name
// when it is edited or moved.
bool NameInUse(const VirtualServerPopulation& server, int pid, const std::string& name, int except) {
    return std::any_of(server.channels.begin(), server.channels.end(), [&](const Channel& channel) {
        return channel.pid == pid && channel.name == name && channel.cid != except;
    });
}

// Reads an optional whole number parameter; false when present but not a number.
bool ReadInt(const QueryCommand& command, std::string_view key, std::optional<int>& value) {
    // A missing key returns true and leaves value empty, so callers can tell "not given" from
    // "given as 0" and keep their default or the stored value.
    const std::string* text = command.Find(key);
    if (text == nullptr) return true;
    value = ToInt(text);
    return value.has_value();
}

}  // namespace

EngineResult QueryEngine::ChannelInfo(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    const std::optional<int> cid = ToInt(command.Find("cid"));
    // A missing cid and one that is no number get different errors.
    if (!cid) return command.Find("cid") == nullptr ? Error(1539, "parameter not found") : InvalidParameter();
    const Channel* channel = FindChannel(server, *cid);
    if (channel == nullptr) return InvalidChannel();
    return Answer(ChannelInfoReply(server, *channel));
}

// The channels whose name holds the pattern, without regard to ASCII letter case.
EngineResult QueryEngine::ChannelFind(Session& session, const QueryCommand& command) {
    const VirtualServerPopulation& server = *FindServer(session.sid);
    // A missing pattern is treated as an empty one, which is found in every name, so the command
    // then lists all channels.
    const std::string* pattern = command.Find("pattern");
    // The text is taken by value, so the stored name keeps its case. Only A to Z are shifted by 32
    // ('A' 65 becomes 'a' 97), and the bytes of multi-byte characters pass through untouched.
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        return text;
    };
    const std::string wanted = lower(pattern == nullptr ? std::string() : *pattern);
    std::string rows;
    for (const Channel& channel : server.channels) {
        if (lower(channel.name).find(wanted) == std::string::npos) continue;
        if (!rows.empty()) rows += '|';
        AppendPair(rows, "cid", channel.cid);
        AppendPair(rows, "channel_name", channel.name);
    }
    // No match is an error here, not an empty list.
    if (rows.empty()) return InvalidChannel();
    return Answer(rows + std::string(kLineEnd) + OkLine());
}

EngineResult QueryEngine::ChannelCreate(Session& session, const QueryCommand& command) {
    // The command is checked completely before the list is touched, so a refused one changes
    // nothing. Then the channel is inserted, and the notification is built from the list as it
    // stands afterwards.
    VirtualServerPopulation& server = *FindServer(session.sid);
    if (!OnlyKeys(command, {"channel_name", "channel_topic", "channel_description", "channel_password", "channel_order",
                            "cpid", "channel_maxclients", "channel_needed_talk_power", "channel_flag_permanent",
                            "channel_flag_semi_permanent", "channel_flag_temporary"})) {
        return InvalidParameter();
    }
    const std::string* name = command.Find("channel_name");
    std::optional<int> cpid;
    std::optional<int> order;
    std::optional<int> maxClients;
    std::optional<int> talkPower;
    if (name == nullptr || name->empty() || !ReadInt(command, "cpid", cpid) ||
        !ReadInt(command, "channel_order", order) || !ReadInt(command, "channel_maxclients", maxClients) ||
        !ReadInt(command, "channel_needed_talk_power", talkPower)) {
        return InvalidParameter();
    }
    // A missing cpid means the top level, which has no channel of its own and so is not looked up.
    int pid = cpid.value_or(0);
    if (pid != 0 && FindChannel(server, pid) == nullptr) return InvalidChannel();
    if (order && BadOrder(server, pid, *order, 0)) return InvalidParameter();
    if (NameInUse(server, pid, *name, 0)) return ChannelNameInUse();

    Channel channel;
    // The new cid is one above the highest in use: with 1, 4 and 9 it is 10. Gaps are not filled,
    // but the number of a deleted highest channel is given out again.
    for (const Channel& other : server.channels) channel.cid = std::max(channel.cid, other.cid);
    ++channel.cid;
    channel.pid = pid;
    channel.name = *name;
    if (const std::string* topic = command.Find("channel_topic")) channel.topic = *topic;
    if (const std::string* password = command.Find("channel_password")) channel.password = *password;
    if (const std::string* description = command.Find("channel_description")) channel.description = *description;
    // A negative limit stands for unlimited, as the flag in the notification below shows.
    channel.maxClients = maxClients.value_or(-1);
    channel.neededTalkPower = talkPower.value_or(0);
    // Without an order the channel goes behind its last sibling. If there is none, LastChild gives
    // 0 and InsertionIndex answers with the place right behind the parent, or the top of the list
    // for pid 0.
    std::size_t index = InsertionIndex(server, pid, order ? *order : LastChild(server, pid));
    server.channels.insert(server.channels.begin() + static_cast<std::ptrdiff_t>(index), channel);

    std::string line = "notifychannelcreated";
    AppendPair(line, "cid", channel.cid);
    AppendPair(line, "cpid", pid);
    AppendPair(line, "channel_name", channel.name);
    if (!channel.topic.empty()) AppendPair(line, "channel_topic", channel.topic);
    // Listeners learn only that there is a password, not what it is.
    if (!channel.password.empty()) AppendPair(line, "channel_flag_password", 1);
    // The limit is announced only when the command named one; the default of -1 is left out.
    if (maxClients) {
        AppendPair(line, "channel_maxclients", channel.maxClients);
        AppendPair(line, "channel_flag_maxclients_unlimited", channel.maxClients < 0);
    }
    if (channel.neededTalkPower != 0) AppendPair(line, "channel_needed_talk_power", channel.neededTalkPower);
    AppendPair(line, "channel_codec_quality", 6);
    // OrderOf searches the list for the channel, so this works only after the insertion above.
    AppendPair(line, "channel_order", OrderOf(server, channel.cid));
    AppendPair(line, "channel_flag_permanent", 1);
    AppendPair(line, "channel_codec_is_unencrypted", 1);
    AppendPair(line, "channel_flag_maxfamilyclients_unlimited", 0);
    AppendPair(line, "channel_flag_maxfamilyclients_inherited", 1);
    AppendInvoker(line, Self(session));
    line += kLineEnd;

    std::string data;
    AppendPair(data, "cid", channel.cid);
    // The answer has to exist before NotifyServerOrChannels runs, since the notifications are put
    // into the same result.
    EngineResult result = Answer(DataLine(std::move(data)));
    NotifyServerOrChannels(server.info.sid, line, {channel.cid, pid}, result);
    return result;
}

EngineResult QueryEngine::ChannelEdit(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    // The size counts cid as well, so a command with nothing but a cid is refused for having
    // nothing to change.
    if (!OnlyKeys(command, {"cid", "channel_name", "channel_topic", "channel_description", "channel_password",
                            "channel_maxclients", "channel_needed_talk_power"}) ||
        command.records.front().size() < 2) {
        return InvalidParameter();
    }
    auto cid = ToInt(command.Find("cid"));
    std::optional<int> maxClients;
    std::optional<int> talkPower;
    if (!cid || !ReadInt(command, "channel_maxclients", maxClients) ||
        !ReadInt(command, "channel_needed_talk_power", talkPower)) {
        return InvalidParameter();
    }
    Channel* channel = FindChannel(server, *cid);
    if (channel == nullptr) return InvalidChannel();
    // The edits go into a copy. A return on a bad or taken name further down therefore leaves the
    // stored channel as it was, even if other keys were fine.
    Channel edited = *channel;
    if (const std::string* name = command.Find("channel_name")) {
        if (name->empty()) return InvalidParameter();
        // The channel's own cid is excepted, so sending the present name again is accepted and
        // simply counts as no change.
        if (NameInUse(server, edited.pid, *name, edited.cid)) return ChannelNameInUse();
        edited.name = *name;
    }
    if (const std::string* topic = command.Find("channel_topic")) edited.topic = *topic;
    if (const std::string* password = command.Find("channel_password")) edited.password = *password;
    if (const std::string* description = command.Find("channel_description")) edited.description = *description;
    if (maxClients) edited.maxClients = *maxClients;
    if (talkPower) edited.neededTalkPower = *talkPower;

    // Only the changed keys, in a fixed order; the password itself is never sent.
    std::string changed;
    // From here on the copy is compared with the stored channel, so a key sent with its present
    // value is not reported. All comparisons have to come before the copy is written back, after
    // which the two are equal.
    if (edited.name != channel->name) AppendPair(changed, "channel_name", edited.name);
    if (edited.topic != channel->topic) AppendPair(changed, "channel_topic", edited.topic);
    // The flag is reported only when a password is added or removed. Going from one password to
    // another leaves it out, and only notifychannelpasswordchanged tells of it.
    if (edited.password.empty() != channel->password.empty())
        AppendPair(changed, "channel_flag_password", !edited.password.empty());
    if (edited.maxClients != channel->maxClients) AppendPair(changed, "channel_maxclients", edited.maxClients);
    if (edited.neededTalkPower != channel->neededTalkPower)
        AppendPair(changed, "channel_needed_talk_power", edited.neededTalkPower);
    bool passwordChanged = edited.password != channel->password;
    bool descriptionChanged = edited.description != channel->description;
    *channel = edited;

    EngineResult result = Ok();
    std::string id = "cid=" + std::to_string(edited.cid);
    // One command can raise up to three notifications, always in this sequence. An edit that
    // changes nothing still answers ok and raises none.
    if (!changed.empty()) {
        std::string line = "notifychanneledited " + id;
        AppendPair(line, "reasonid", 10);
        AppendInvoker(line, Self(session));
        line += " " + changed;
        line += kLineEnd;
        NotifyServerOrChannels(server.info.sid, line, {edited.cid}, result);
    }
    if (passwordChanged) {
        NotifyServerOrChannels(server.info.sid, "notifychannelpasswordchanged " + id + std::string(kLineEnd),
                               {edited.cid}, result);
    }
    if (descriptionChanged) {
        NotifyServerOrChannels(server.info.sid, "notifychanneldescriptionchanged " + id + std::string(kLineEnd),
                               {edited.cid}, result);
    }
    return result;
}

EngineResult QueryEngine::ChannelDelete(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    auto cid = ToInt(command.Find("cid"));
    std::optional<int> force;
    // force may be missing, which counts as 0, but any number other than 0 and 1 is refused.
    if (!cid || !ReadInt(command, "force", force) || (force && *force != 0 && *force != 1)) return InvalidParameter();
    if (FindChannel(server, *cid) == nullptr) return InvalidChannel();
    std::vector<int> family = Subtree(server, *cid);
    // The whole family is tested, so a parent of the default channel can't be deleted either, not
    // even with force. The clients moved out below need that channel as their destination.
    if (Contains(family, server.defaultCid)) return Error(773, "can not delete default channel");
    // These pointers lead into server.clients, so no client may be added or removed until
    // CarryOutMoves has used them.
    std::vector<Client*> inside;
    for (Client& client : server.clients) {
        if (Contains(family, client.cid)) inside.push_back(&client);
    }
    if (!inside.empty() && force.value_or(0) == 0) return Error(772, "channel not empty");

    EngineResult result = Ok();
    // Copied before the moves, because the invoker may sit in the deleted channel itself. All
    // lines below then name the same state of it.
    Client invoker = Self(session);
    // Clients leave first, so that none is in a channel when its deletion is announced.
    CarryOutMoves(server, inside, server.defaultCid, &invoker, result);
    for (auto it = family.rbegin(); it != family.rend(); ++it) {  // children before their parent
        std::string line = "notifychanneldeleted";
        AppendInvoker(line, invoker);
        AppendPair(line, "cid", *it);
        line += kLineEnd;
        // The parent is read from the list, so the channels have to stay there until all
        // notifications are built; the removal follows in one go. With 1 over 2 over 3, the lines
        // come for 3, 2 and 1.
        NotifyServerOrChannels(server.info.sid, line, {*it, ChannelAt(server, *it).pid}, result);
    }
    std::erase_if(server.channels, [&](const Channel& channel) { return Contains(family, channel.cid); });
    return result;
}

EngineResult QueryEngine::ChannelMove(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    auto cid = ToInt(command.Find("cid"));
    auto cpid = ToInt(command.Find("cpid"));
    std::optional<int> order;
    // Unlike in ChannelCreate, cpid has to be given, also for a move to the top level, where it is
    // 0.
    if (!cid || !cpid || !ReadInt(command, "order", order)) return InvalidParameter();
    Channel* channel = FindChannel(server, *cid);
    if (channel == nullptr || (*cpid != 0 && FindChannel(server, *cpid) == nullptr)) return InvalidChannel();
    std::vector<int> family = Subtree(server, *cid);
    // The family includes cid, so this refuses the channel itself and everything below it as the
    // new parent. Such a move would close a circle of parents, and Subtree would never end on it.
    if (Contains(family, *cpid)) return InvalidParameter();  // below itself
    if (order && BadOrder(server, *cpid, *order, *cid)) return InvalidParameter();
    if (NameInUse(server, *cpid, channel->name, *cid)) return ChannelNameInUse();

    // Read now, because the pointer no longer leads to this channel once the list has been
    // changed.
    int oldPid = channel->pid;
    // The family is copied in list order, so the inner order of the subchannels survives the move.
    // The moved channel is listed before everything below it and is therefore block.front().
    std::vector<Channel> block;
    for (const Channel& member : server.channels) {
        if (Contains(family, member.cid)) block.push_back(member);
    }
    std::erase_if(server.channels, [&](const Channel& member) { return Contains(family, member.cid); });
    // Only the top of the block gets a new parent; the others keep theirs, since those move along.
    block.front().pid = *cpid;
    // The index is worked out on the list without the block, so LastChild can't name the moved
    // channel. Moving 1 in the top-level list 1, 2, 3 without an order leaves 2, 3, gives index 2
    // and ends as 2, 3, 1, with 3 as the reported order.
    std::size_t index = InsertionIndex(server, *cpid, order ? *order : LastChild(server, *cpid));
    server.channels.insert(server.channels.begin() + static_cast<std::ptrdiff_t>(index), block.begin(), block.end());

    std::string line = "notifychannelmoved";
    AppendPair(line, "cid", *cid);
    AppendPair(line, "cpid", *cpid);
    AppendPair(line, "order", OrderOf(server, *cid));
    AppendPair(line, "reasonid", 1);
    AppendInvoker(line, Self(session));
    line += kLineEnd;
    EngineResult result = Ok();
    // The old and new parent are the same when the move only changes the order among siblings.
    NotifyServerOrChannels(server.info.sid, line, {*cid, oldPid, *cpid}, result);
    return result;
}

EngineResult QueryEngine::ServerEdit(Session& session, const QueryCommand& command) {
    VirtualServerPopulation& server = *FindServer(session.sid);
    // At least one key is needed, and here there is no id to count, as the edit concerns the
    // server the session has selected.
    if (!OnlyKeys(command, {"virtualserver_name", "virtualserver_welcomemessage", "virtualserver_maxclients"}) ||
        command.records.front().empty()) {
        return InvalidParameter();
    }
    std::optional<int> maxClients;
    // A negative limit is refused here, while a channel takes it as unlimited.
    if (!ReadInt(command, "virtualserver_maxclients", maxClients) || (maxClients && *maxClients < 0))
        return InvalidParameter();
    // As in ChannelEdit, a copy takes the values, so a refused name leaves the server unchanged.
    VirtualServerInfo edited = server.info;
    if (const std::string* name = command.Find("virtualserver_name")) {
        if (name->empty()) return InvalidParameter();
        edited.name = *name;
    }
    if (const std::string* welcome = command.Find("virtualserver_welcomemessage")) edited.welcomeMessage = *welcome;
    if (maxClients) edited.maxClients = *maxClients;

    std::string changed;
    // Compared before the copy is stored, so only real changes are sent.
    if (edited.name != server.info.name) AppendPair(changed, "virtualserver_name", edited.name);
    if (edited.welcomeMessage != server.info.welcomeMessage)
        AppendPair(changed, "virtualserver_welcomemessage", edited.welcomeMessage);
    if (edited.maxClients != server.info.maxClients) AppendPair(changed, "virtualserver_maxclients", edited.maxClients);
    server.info = edited;

    EngineResult result = Ok();
    if (changed.empty()) return result;
    std::string line = "notifyserveredited";
    if (dialect_ == Dialect::kTs3) AppendPair(line, "reasonid", 10);  // TS6 omits it
    AppendInvoker(line, Self(session));
    // The changes were gathered in a string of their own, so the space between the two parts is
    // added by hand.
    line += " " + changed;
    line += kLineEnd;
    // Only sessions that have registered for server events are told.
    Notify(
        server.info.sid, line, [](const Session& listener) { return listener.events.server; }, result);
    return result;
}

}  // namespace quorin::sim
