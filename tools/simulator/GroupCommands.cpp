/*
 * Answers the query commands on server and channel groups by reading or changing the population of
 * the session's selected server. GroupCommands first checks that the command is one of its words
 * and that the session may use it, then runs the matching branch, which validates its parameters
 * before it changes anything. Server group membership is a list of database ids inside each group,
 * whereas channel group membership is one list per server of channel, client and group. Branches
 * that change membership or delete a group end with SyncClientGroups. The small helpers above
 * serve both kinds of group through templates.
 */
#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>

#include "EngineReplies.h"
#include "QueryEngine.h"

// The server and channel groups: list, add, copy, rename, delete, members, by client, setclientchannelgroup.
// A change of membership shows at once in the clients' client_servergroups and
// client_channel_group_id; no notification is raised (none is known from real servers).
namespace quorin::sim {

using namespace replies;

namespace {

constexpr int kGroupDefault = 8;  // virtualserver_default_server_group and _channel_group

EngineResult GroupInvalidId() { return Error(2560, "invalid groupID"); }
// Answers both empty listings and a cldbid that the server does not know; removing a client from a
// server group it is not in has its own code, 2563.
EngineResult GroupEmptyResult() { return Error(1281, "database empty result set"); }
EngineResult GroupDuplicateName() { return Error(1282, "database duplicate entry"); }

// The command's integer key: nullopt when it is missing (then missing is set) or no number.
std::optional<int> GroupNumber(const QueryCommand& command, std::string_view key, bool& missing) {
    const std::string* text = command.Find(key);
    // The flag is only set, never cleared, so a branch can read several keys with one flag and
    // test it once. Branches test it before the values, so an absent key is reported ahead of a
    // malformed one.
    if (text == nullptr) missing = true;
    return ToInt(text);
}

// The member pointer picks the id field, so one search serves sgid and cgid. The result points
// into the vector and is no longer valid once a group is added or erased.
template <typename Group>
Group* GroupFind(std::vector<Group>& groups, int Group::*id, int value) {
    auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& group) { return group.*id == value; });
    return found != groups.end() ? &*found : nullptr;
}

// Names need to be unique only among groups of the same type. except is compared by address and
// lets a group being renamed ignore itself. Callers passing nullptr must name the template
// argument, since it cannot be deduced from nullptr.
template <typename Group>
bool GroupNameTaken(const std::vector<Group>& groups, const std::string& name, int type, const Group* except) {
    return std::any_of(groups.begin(), groups.end(), [&](const Group& group) {
        return &group != except && group.type == type && group.name == name;
    });
}

template <typename Group>
void GroupAppendRow(std::string& out, std::string_view idKey, int id, const Group& group) {
    // An empty out marks the first row, so the caller must start with an empty string and append
    // nothing but rows.
    if (!out.empty()) out += '|';
    AppendPair(out, idKey, id);
    AppendPair(out, "name", group.name);
    AppendPair(out, "type", group.type);
    AppendPair(out, "iconid", 0);
    AppendPair(out, "savedb", group.type == 1 ? 1 : 0);
    AppendPair(out, "sortid", group.sortid);
    AppendPair(out, "namemode", group.namemode);
    AppendPair(out, "n_modifyp", 0);
    AppendPair(out, "n_member_addp", 0);
    AppendPair(out, "n_member_removep", 0);
}

// A client the server knows by database id: online, or a member of a group.
bool GroupKnowsClient(const VirtualServerPopulation& server, int cldbid) {
    // Because membership counts as being known, an offline client whose last membership is removed
    // becomes unknown: client 7, offline and only in group 9, is answered with 1281 once it has
    // been taken out of that group.
    if (cldbid <= 0) return false;
    for (const Client& client : server.clients) {
        if (client.type == 0 && client.databaseId == cldbid) return true;
    }
    for (const ServerGroup& group : server.serverGroups) {
        if (std::find(group.members.begin(), group.members.end(), cldbid) != group.members.end()) return true;
    }
    return std::any_of(server.channelGroupMembers.begin(), server.channelGroupMembers.end(),
                       [&](const ChannelGroupMember& member) { return member.cldbid == cldbid; });
}

// Gives the first match when a database id is online more than once, and null when it is offline.
// The pointer is into server.clients.
const Client* GroupOnlineClient(const VirtualServerPopulation& server, int cldbid) {
    for (const Client& client : server.clients) {
        if (client.type == 0 && client.databaseId == cldbid) return &client;
    }
    return nullptr;
}

// name and type of servergroupadd/channelgroupadd/...copy; type defaults to 1 (regular).
std::optional<EngineResult> GroupNameAndType(const QueryCommand& command, std::string& name, int& type) {
    // An absent name and an empty one get different errors. A nullopt result means both values
    // were accepted and name and type are filled in; after an error they must not be used.
    const std::string* given = command.Find("name");
    if (given == nullptr) return ParameterNotFound();
    if (given->empty()) return InvalidParameter();
    name = *given;
    type = 1;
    if (const std::string* text = command.Find("type")) {
        auto value = ToInt(text);
        if (!value || *value < 0 || *value > 2) return InvalidParameter();
        type = *value;
    }
    return std::nullopt;
}

}  // namespace

// Null stands for an unknown server as well as an unknown group. The pointer refers to the
// server's own vector, so it must not be kept across an add or delete.
ServerGroup* QueryEngine::FindServerGroup(int sid, int sgid) {
    VirtualServerPopulation* server = FindServer(sid);
    return server != nullptr ? GroupFind(server->serverGroups, &ServerGroup::sgid, sgid) : nullptr;
}

ChannelGroup* QueryEngine::FindChannelGroup(int sid, int cgid) {
    VirtualServerPopulation* server = FindServer(sid);
    return server != nullptr ? GroupFind(server->channelGroups, &ChannelGroup::cgid, cgid) : nullptr;
}

// An empty result means the command is not one of these; errors and successes alike come back as a
// filled result.
QueryEngine::AreaResult QueryEngine::GroupCommands(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;
    // This list is the gate to the branches below: a new group command needs both its word here
    // and a branch, or it is reported as not handled.
    static constexpr std::string_view kWords[] = {
        "servergrouplist",        "servergroupadd",       "servergroupcopy",        "servergrouprename",
        "servergroupdel",         "servergroupaddclient", "servergroupdelclient",   "servergroupclientlist",
        "servergroupsbyclientid", "channelgrouplist",     "channelgroupadd",        "channelgroupcopy",
        "channelgrouprename",     "channelgroupdel",      "channelgroupclientlist", "setclientchannelgroup"};
    if (std::find(std::begin(kWords), std::end(kWords), name) == std::end(kWords)) return std::nullopt;
    // Selects the key names and the vector in the branches shared by both kinds. It is also false
    // for setclientchannelgroup, whose branch does not use it.
    bool serverGroup = name.starts_with("servergroup");
    if (AreaResult refused = RefusedBefore(session, true)) return refused;
    // The pointer is dereferenced without a check, so this has to stay after the refusal above.
    // The reference lets the branches change the server in place.
    VirtualServerPopulation& server = *FindServer(session.sid);
    bool missing = false;

    if (name == "servergrouplist") {
        std::string out;
        for (const ServerGroup& group : server.serverGroups) GroupAppendRow(out, "sgid", group.sgid, group);
        return Answer(DataLine(std::move(out)));
    }
    if (name == "channelgrouplist") {
        std::string out;
        for (const ChannelGroup& group : server.channelGroups) GroupAppendRow(out, "cgid", group.cgid, group);
        return Answer(DataLine(std::move(out)));
    }
    if (name == "servergroupadd" || name == "channelgroupadd") {
        std::string groupName;
        int type = 1;
        if (auto refused = GroupNameAndType(command, groupName, type)) return refused;
        // The new id is one above the highest in use, or 1 when there are no groups: ids 6 and 8
        // give 9. Deleting the highest group therefore makes its id available again.
        int id = 1;
        std::string out;
        if (serverGroup) {
            if (GroupNameTaken<ServerGroup>(server.serverGroups, groupName, type, nullptr)) return GroupDuplicateName();
            for (const ServerGroup& group : server.serverGroups) id = std::max(id, group.sgid + 1);
            ServerGroup group;
            group.sgid = id;
            group.name = groupName;
            group.type = type;
            server.serverGroups.push_back(std::move(group));
            AppendPair(out, "sgid", id);
        } else {
            // Channel groups are numbered and checked for names apart from server groups, so the
            // same id or name may occur in both.
            if (GroupNameTaken<ChannelGroup>(server.channelGroups, groupName, type, nullptr))
                return GroupDuplicateName();
            for (const ChannelGroup& group : server.channelGroups) id = std::max(id, group.cgid + 1);
            ChannelGroup group;
            group.cgid = id;
            group.name = groupName;
            group.type = type;
            server.channelGroups.push_back(std::move(group));
            AppendPair(out, "cgid", id);
        }
        return Answer(DataLine(std::move(out)));
    }
    if (name == "servergroupcopy" || name == "channelgroupcopy") {
        // The ids are read first but judged only after name and type, so a bad name is reported
        // ahead of a missing id. The name is required even when the target is an existing group,
        // where it goes unused.
        auto source = GroupNumber(command, serverGroup ? "ssgid" : "scgid", missing);
        auto target = GroupNumber(command, serverGroup ? "tsgid" : "tcgid", missing);
        std::string groupName;
        int type = 1;
        if (auto refused = GroupNameAndType(command, groupName, type)) return refused;
        if (missing) return ParameterNotFound();
        if (!source || !target) return InvalidParameter();
        // Into an existing group only what the source holds besides its identity (its
        // permissions) is copied, and the reply names no group; target 0 makes a new group.
        auto copy = [&](auto& groups, auto idMember, std::string_view idKey) -> EngineResult {
            using Group = std::decay_t<decltype(groups.front())>;
            Group* from = GroupFind(groups, idMember, *source);
            if (from == nullptr) return GroupInvalidId();
            // A copy rather than a reference, because push_back below may move the vector's
            // elements and leave from dangling.
            Group made = *from;
            if (*target != 0) {
                Group* into = GroupFind(groups, idMember, *target);
                if (into == nullptr) return GroupInvalidId();
                // Starts from the source and puts back what belongs to the target, so any field
                // added to the group types is copied over unless it is restored here too.
                made.*idMember = into->*idMember;
                made.name = into->name;
                made.type = into->type;
                made.sortid = into->sortid;
                made.namemode = into->namemode;
                // Only ServerGroup holds its members itself; channel group memberships are kept in
                // the server's list by cgid and are untouched by the copy.
                if constexpr (std::is_same_v<Group, ServerGroup>) made.members = into->members;
                *into = std::move(made);
                return Ok();
            }
            if (GroupNameTaken<Group>(groups, groupName, type, nullptr)) return GroupDuplicateName();
            int id = 1;
            for (const Group& group : groups) id = std::max(id, group.*idMember + 1);
            made.*idMember = id;
            made.name = groupName;
            made.type = type;
            // The new group starts without members. No client's membership changes in either kind
            // of copy, which is why this branch does without SyncClientGroups.
            if constexpr (std::is_same_v<Group, ServerGroup>) made.members.clear();
            groups.push_back(std::move(made));
            std::string out;
            AppendPair(out, idKey, id);
            return Answer(DataLine(std::move(out)));
        };
        if (serverGroup) return copy(server.serverGroups, &ServerGroup::sgid, "sgid");
        return copy(server.channelGroups, &ChannelGroup::cgid, "cgid");
    }
    if (name == "servergrouprename" || name == "channelgrouprename") {
        auto id = GroupNumber(command, serverGroup ? "sgid" : "cgid", missing);
        const std::string* newName = command.Find("name");
        if (missing || newName == nullptr) return ParameterNotFound();
        if (!id || newName->empty()) return InvalidParameter();
        auto rename = [&](auto& groups, auto idMember) -> EngineResult {
            using Group = std::decay_t<decltype(groups.front())>;
            Group* group = GroupFind(groups, idMember, *id);
            if (group == nullptr) return GroupInvalidId();
            // The group itself is passed as the exception, so renaming it to its current name
            // succeeds instead of counting as a duplicate.
            if (GroupNameTaken<Group>(groups, *newName, group->type, group)) return GroupDuplicateName();
            group->name = *newName;
            return Ok();
        };
        if (serverGroup) return rename(server.serverGroups, &ServerGroup::sgid);
        return rename(server.channelGroups, &ChannelGroup::cgid);
    }
    if (name == "servergroupdel" || name == "channelgroupdel") {
        auto id = GroupNumber(command, serverGroup ? "sgid" : "cgid", missing);
        if (missing) return ParameterNotFound();
        // An absent force counts as 0, while one that is no number leaves the optional empty and
        // is refused on the next line.
        std::optional<int> force = command.Find("force") != nullptr ? ToInt(command.Find("force")) : 0;
        if (!id || !force) return InvalidParameter();
        if (serverGroup) {
            ServerGroup* group = GroupFind(server.serverGroups, &ServerGroup::sgid, *id);
            if (group == nullptr) return GroupInvalidId();
            // Checked ahead of the members and regardless of force, so the default group cannot be
            // deleted even when forced.
            if (*id == kGroupDefault) return Error(2564, "access to default group is forbidden");
            if (!group->members.empty() && *force == 0) return Error(2567, "group is not empty");
            // The predicate compares with the id from the command and not through group, because
            // erasing shifts the elements that group points into.
            std::erase_if(server.serverGroups, [&](const ServerGroup& other) { return other.sgid == *id; });
        } else {
            if (GroupFind(server.channelGroups, &ChannelGroup::cgid, *id) == nullptr) return GroupInvalidId();
            if (*id == kGroupDefault) return Error(2564, "access to default group is forbidden");
            auto held = [&](const ChannelGroupMember& member) { return member.cgid == *id; };
            if (*force == 0 && std::any_of(server.channelGroupMembers.begin(), server.channelGroupMembers.end(), held))
                return Error(2567, "group is not empty");
            // These memberships are stored apart from the group, so they have to go with it;
            // otherwise entries would remain that name a deleted cgid. A server group's member
            // list disappears with the group itself.
            std::erase_if(server.channelGroupMembers, held);
            std::erase_if(server.channelGroups, [&](const ChannelGroup& other) { return other.cgid == *id; });
        }
        // Needed after a forced delete, so that clients stop showing the group that is gone.
        SyncClientGroups(server);
        return Ok();
    }
    if (name == "servergroupaddclient" || name == "servergroupdelclient") {
        auto sgid = GroupNumber(command, "sgid", missing);
        auto cldbid = GroupNumber(command, "cldbid", missing);
        if (missing) return ParameterNotFound();
        if (!sgid || !cldbid) return InvalidParameter();
        ServerGroup* group = GroupFind(server.serverGroups, &ServerGroup::sgid, *sgid);
        if (group == nullptr) return GroupInvalidId();
        // The checks run from group to client to membership, so with several things wrong the
        // unknown group is the one reported.
        if (!GroupKnowsClient(server, *cldbid)) return GroupEmptyResult();
        auto member = std::find(group->members.begin(), group->members.end(), *cldbid);
        if (name == "servergroupaddclient") {
            // Refusing duplicates keeps an id from being added twice, which is why the removal
            // below erases a single entry.
            if (member != group->members.end()) return Error(2561, "duplicate entry");
            group->members.push_back(*cldbid);
        } else {
            if (member == group->members.end()) return Error(2563, "empty result set");
            group->members.erase(member);
        }
        SyncClientGroups(server);
        return Ok();
    }
    if (name == "servergroupclientlist") {
        auto sgid = GroupNumber(command, "sgid", missing);
        if (missing) return ParameterNotFound();
        if (!sgid) return InvalidParameter();
        const ServerGroup* group = GroupFind(server.serverGroups, &ServerGroup::sgid, *sgid);
        if (group == nullptr) return GroupInvalidId();
        if (group->members.empty()) return GroupEmptyResult();
        bool names = command.HasOption("names");
        std::string out;
        for (int member : group->members) {
            if (!out.empty()) out += '|';
            AppendPair(out, "cldbid", member);
            if (!names) continue;
            // A member who is offline still gets both keys, with empty values, so that all rows
            // have the same shape.
            const Client* client = GroupOnlineClient(server, member);
            AppendPair(out, "client_nickname", client != nullptr ? client->nickname : "");
            AppendPair(out, "client_unique_identifier", client != nullptr ? client->uniqueIdentifier : "");
        }
        return Answer(DataLine(std::move(out)));
    }
    // There is no separate check for an unknown client: it is in no group, so it gets the same
    // empty-result error as a known client without groups.
    if (name == "servergroupsbyclientid") {
        auto cldbid = GroupNumber(command, "cldbid", missing);
        if (missing) return ParameterNotFound();
        if (!cldbid) return InvalidParameter();
        std::string out;
        for (const ServerGroup& group : server.serverGroups) {
            if (std::find(group.members.begin(), group.members.end(), *cldbid) == group.members.end()) continue;
            if (!out.empty()) out += '|';
            AppendPair(out, "name", group.name);
            AppendPair(out, "sgid", group.sgid);
            AppendPair(out, "cldbid", *cldbid);
        }
        if (out.empty()) return GroupEmptyResult();
        return Answer(DataLine(std::move(out)));
    }
    if (name == "channelgroupclientlist") {
        // All three keys are optional here, and those given must all match: cid=5 with cgid=8
        // lists only entries of channel 5 in group 8. An unset filter lets everything through,
        // while a value that is no number is an error.
        std::optional<int> filters[3];
        const char* keys[3] = {"cid", "cldbid", "cgid"};
        for (int i = 0; i < 3; ++i) {
            if (const std::string* text = command.Find(keys[i])) {
                filters[i] = ToInt(text);
                if (!filters[i]) return InvalidParameter();
            }
        }
        std::string out;
        for (const ChannelGroupMember& member : server.channelGroupMembers) {
            if ((filters[0] && member.cid != *filters[0]) || (filters[1] && member.cldbid != *filters[1]) ||
                (filters[2] && member.cgid != *filters[2]))
                continue;
            if (!out.empty()) out += '|';
            AppendPair(out, "cid", member.cid);
            AppendPair(out, "cldbid", member.cldbid);
            AppendPair(out, "cgid", member.cgid);
        }
        if (out.empty()) return GroupEmptyResult();
        return Answer(DataLine(std::move(out)));
    }
    if (name == "setclientchannelgroup") {
        auto cgid = GroupNumber(command, "cgid", missing);
        auto cid = GroupNumber(command, "cid", missing);
        auto cldbid = GroupNumber(command, "cldbid", missing);
        if (missing) return ParameterNotFound();
        if (!cgid || !cid || !cldbid) return InvalidParameter();
        const ChannelGroup* group = GroupFind(server.channelGroups, &ChannelGroup::cgid, *cgid);
        // Only groups of type 1 can be assigned; any other type is answered as if the id did not
        // exist.
        if (group == nullptr || group->type != 1) return GroupInvalidId();
        if (FindChannel(server, *cid) == nullptr) return InvalidChannel();
        if (!GroupKnowsClient(server, *cldbid)) return GroupEmptyResult();
        // A client has at most one channel group per channel, so an existing entry is changed in
        // place: channel 5, client 7, group 8 becomes group 9 without a second row. The same
        // client's entries in other channels stay as they are.
        auto held = std::find_if(server.channelGroupMembers.begin(), server.channelGroupMembers.end(),
                                 [&](const ChannelGroupMember& m) { return m.cid == *cid && m.cldbid == *cldbid; });
        if (held != server.channelGroupMembers.end()) {
            held->cgid = *cgid;
        } else {
            server.channelGroupMembers.push_back({*cid, *cldbid, *cgid});
        }
        // Runs after the list has changed, as the clients' own group values are to follow the new
        // membership.
        SyncClientGroups(server);
        return Ok();
    }
    // Reached only if a word is listed in kWords without having a branch above.
    return std::nullopt;
}

}  // namespace quorin::sim
