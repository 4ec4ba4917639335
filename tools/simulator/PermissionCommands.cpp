/*
 * Answers the permission commands of the simulated server and decides whether clientmove,
 * clientkick and servernotifyregister may run. PermissionCommands chooses the work by the
 * command's name; for assignments, PermTargetOf finds the holder and PermEntriesOf reads the
 * permissions, and values change only once both have succeeded. For a rights check, a client
 * becomes a PermHolder, and PermEffective combines what its groups, its channel and the client
 * itself are assigned on that virtual server. A nullopt result leaves the command to the caller.
 * HasChannelPower makes a similar check against one channel.
 */
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EngineReplies.h"
#include "PermissionTable.h"
#include "QueryEngine.h"

// The permissions: the table, lookups, overviews and the assignments of groups, channels and clients,
// and the rules by which a client's value is worked out for the commands that need a right.
namespace quorin::sim {

using namespace replies;

namespace {

// The types of holder permoverview and permfind name in "t".
enum PermHolderType {
    // These numbers are written out as they stand, so renumbering them would change the replies.
    kPermServerGroup = 0,
    kPermClient = 1,
    kPermChannel = 2,
    kPermChannelGroup = 3,
    kPermChannelClient = 4
};

// What a client's rights are worked out from.
struct PermHolder {
    // Kept in the order of the client's own list, which is also the order of the group rows in
    // permoverview.
    std::vector<int> serverGroups;
    int cldbid = 0;
    // The channel whose assignments count. permoverview sets it to the channel asked about, which
    // need not be the one the client is in.
    int cid = 0;
    int channelGroup = 0;
};

// Searches a single record, first match first. Null tells a missing key from one with an empty
// value, and the pointer stays valid only as long as the record does.
const std::string* PermField(const QueryCommand::Record& record, std::string_view key) {
    for (const auto& [k, v] : record) {
        if (k == key) return &v;
    }
    return nullptr;
}

// Splits a comma list into ids: "6,8" gives 6 and 8. A part that ToInt does not accept is left out
// and the rest still counts, so a bad list means fewer groups and not an error.
std::vector<int> PermGroupIds(std::string_view list) {
    std::vector<int> ids;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        // Without a comma find gives npos and substr takes all that is left, so the last id needs
        // no case of its own.
        std::string part(list.substr(0, comma));
        if (auto id = replies::ToInt(&part)) ids.push_back(*id);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return ids;
}

PermHolder PermHolderOf(const Client& client) {
    return {PermGroupIds(client.serverGroups), client.databaseId, client.cid, client.channelGroupId};
}

// Null means not assigned, which is not the same as an assigned 0: in PermEffective a 0 replaces
// the value found so far, an absent one leaves it alone. It uses find and not operator[], so
// looking something up does not create an empty holder.
template <typename Key>
const PermissionValue* PermLookup(const std::map<Key, PermissionMap>& holders, const Key& key, int permid) {
    auto holder = holders.find(key);
    if (holder == holders.end()) return nullptr;
    auto value = holder->second.find(permid);
    return value != holder->second.end() ? &value->second : nullptr;
}

// The value in effect for holder, nullopt where nothing grants it: the highest of its server
// groups (the lowest once one of them negates it), the client's own value over that, then, unless
// a skip flag on those stops them, the channel's, the channel group's and the channel client's.
std::optional<int> PermEffective(const PermissionAssignments& assigned, const PermHolder& holder, int permid) {
    // Example: groups with 50 and 75 give 75, or 50 if either is negated. An own value of 20 then
    // makes it 20, and a channel value of 30 makes it 30 unless a skip flag was met before.
    std::vector<const PermissionValue*> groups;
    for (int sgid : holder.serverGroups) {
        if (const PermissionValue* value = PermLookup(assigned.serverGroups, sgid, permid)) groups.push_back(value);
    }
    std::optional<int> result;
    bool skip = false;
    if (!groups.empty()) {
        bool negated = std::any_of(groups.begin(), groups.end(), [](const PermissionValue* v) { return v->negated; });
        auto compare = [](const PermissionValue* a, const PermissionValue* b) { return a->value < b->value; };
        result = negated ? (*std::min_element(groups.begin(), groups.end(), compare))->value
                         : (*std::max_element(groups.begin(), groups.end(), compare))->value;
        // The skip flag of any group counts, even of one whose value was not the one chosen.
        skip = std::any_of(groups.begin(), groups.end(), [](const PermissionValue* v) { return v->skip; });
    }
    // From here on a value simply replaces the one before, higher or lower. The negated flag
    // matters only among the server groups, but a skip found there stays in force.
    if (const PermissionValue* own = PermLookup(assigned.clients, holder.cldbid, permid)) {
        result = own->value;
        skip = skip || own->skip;
    }
    if (skip) return result;
    // The order of this list is the rule: the last holder with an assignment wins, so the channel
    // client goes over the channel group and that over the channel. Skip flags on these three are
    // not read.
    for (const PermissionValue* value :
         {PermLookup(assigned.channels, holder.cid, permid),
          PermLookup(assigned.channelGroups, holder.channelGroup, permid),
          PermLookup(assigned.channelClients, std::pair(holder.cid, holder.cldbid), permid)})
        if (value != nullptr) result = value->value;
    return result;
}

struct PermEntry {
    int id = 0;
    PermissionValue value;
};

// The permissions the groups of command name (with their values when withValues), in order;
// permid=0 stands for every one when zeroMeansAll. The error reply for a group that names none
// or one the table does not hold.

std::optional<EngineResult> PermEntriesOf(const QueryCommand& command, bool withValues, bool zeroMeansAll,
                                          std::vector<PermEntry>& entries) {
    // Entries collected before a failing record stay in the vector, so a caller must not use it
    // after an error. The callers return the error before they change any value, so a command with
    // one bad record assigns or removes nothing.
    for (const QueryCommand::Record& record : command.records) {
        const std::string* permid = PermField(record, "permid");
        const std::string* permsid = PermField(record, "permsid");
        if (permid == nullptr && permsid == nullptr) return ParameterNotFound();
        PermEntry entry;
        // permid wins when a record has both keys; permsid is then not even looked at.
        if (permid != nullptr) {
            auto id = replies::ToInt(permid);
            if (!id) return InvalidParameter();
            // Drops what earlier records named and stops reading, so permid=5|permid=0 gives the
            // whole table once, without 5 twice, and records after the 0 are not checked.
            if (*id == 0 && zeroMeansAll) {
                entries.clear();
                for (const PermissionInfo& permission : Permissions()) entries.push_back({permission.id, {}});
                return std::nullopt;
            }
            if (FindPermission(*id) == nullptr) return InvalidPermission();
            entry.id = *id;
        } else {
            const PermissionInfo* permission = FindPermission(std::string_view(*permsid));
            if (permission == nullptr) return InvalidPermission();
            entry.id = permission->id;
        }
        if (withValues) {
            const std::string* value = PermField(record, "permvalue");
            if (value == nullptr) return ParameterNotFound();
            auto number = replies::ToInt(value);
            if (!number) return InvalidParameter();
            entry.value.value = *number;
            // Both flags may be missing and then keep their default; one that is present must be 0
            // or 1. The pointers lead into entry, so this has to be done before push_back copies
            // it.
            for (auto [key, flag] : {std::pair{"permnegated", &entry.value.negated}, {"permskip", &entry.value.skip}}) {
                const std::string* text = PermField(record, key);
                if (text == nullptr) continue;
                auto bit = replies::ToInt(text);
                if (!bit || (*bit != 0 && *bit != 1)) return InvalidParameter();
                *flag = *bit == 1;
            }
        }
        entries.push_back(entry);
    }
    return std::nullopt;
}

// The holder an assignment command names: its values (created when `create`) and the pairs that
// open its list.
struct PermTarget {
    // Null after a successful PermTargetOf means that the holder has no values and none were to be
    // created. It points into the server's own maps, so writing through it changes the server;
    // std::map does not move its elements when others are added.
    PermissionMap* map = nullptr;
    std::string head;
};

// The holder kinds in the order their command words are looked for; "channel" after the longer
// words that begin with it.
constexpr std::string_view kPermKinds[] = {"servergroup", "channelgroup", "channelclient", "channel", "client"};

// Each id read is also added to target.head, so the order of the reads is the order of the pairs
// that open the list: cid, then cldbid for a channel client.
std::optional<EngineResult> PermTargetOf(VirtualServerPopulation& server, std::string_view kind,
                                         const QueryCommand& command, bool create, PermTarget& target) {
    auto number = [&](const char* key, int& out) -> std::optional<EngineResult> {
        const std::string* text = command.Find(key);
        if (text == nullptr) return ParameterNotFound();
        auto value = replies::ToInt(text);
        // Ids begin at 1. Refusing 0 and below before pick runs means that no holder can be
        // created under such a number.
        if (!value || *value <= 0) return InvalidParameter();
        out = *value;
        AppendPair(target.head, key, *value);
        return std::nullopt;
    };
    // Generic because the key is a single id or, for a channel client, a pair. Without create an
    // unknown holder leaves target.map null, so listing or deleting does not add empty holders.
    auto pick = [&](auto& holders, const auto& key) {
        auto found = holders.find(key);
        if (found != holders.end()) {
            target.map = &found->second;
        } else if (create) {
            target.map = &holders[key];
        }
    };
    PermissionAssignments& assigned = server.permissions;
    int first = 0;
    int second = 0;
    if (kind == "servergroup") {
        if (auto error = number("sgid", first)) return error;
        pick(assigned.serverGroups, first);
    } else if (kind == "channelgroup") {
        if (auto error = number("cgid", first)) return error;
        pick(assigned.channelGroups, first);
    } else if (kind == "client") {
        if (auto error = number("cldbid", first)) return error;
        pick(assigned.clients, first);
    } else {
        // Only the channel is checked against the server; group and client ids are taken as given,
        // and an add for one not yet held starts a new holder.
        if (auto error = number("cid", first)) return error;
        auto channel = std::find_if(server.channels.begin(), server.channels.end(),
                                    [&](const Channel& c) { return c.cid == first; });
        if (channel == server.channels.end()) return InvalidChannel();
        if (kind == "channel") {
            pick(assigned.channels, first);
        } else {
            // Read after the channel lookup, so an unknown channel is reported before a missing
            // cldbid.
            if (auto error = number("cldbid", second)) return error;
            pick(assigned.channelClients, std::pair(first, second));
        }
    }
    return std::nullopt;
}

// Needs a target whose map is set and not empty, which the caller checks first. The pairs of
// target.head open the first row only; later rows begin directly with the permission.
std::string PermListReply(const PermTarget& target, bool names) {
    std::string out;
    for (const auto& [id, value] : *target.map) {
        if (!out.empty()) {
            out += '|';
        } else {
            out = target.head;
        }
        if (names) {
            // FindPermission is not tested for null here: the add commands store only ids that
            // PermEntriesOf has found in the table.
            AppendPair(out, "permsid", FindPermission(id)->name);
        } else {
            AppendPair(out, "permid", id);
        }
        AppendPair(out, "permvalue", value.value);
        AppendPair(out, "permnegated", value.negated ? 1 : 0);
        AppendPair(out, "permskip", value.skip ? 1 : 0);
    }
    return DataLine(std::move(out));
}

std::string PermissionListReply(bool newFormat) {
    std::string out;
    // Starts a row by writing the separator unless out is still empty. Only the first pair of a
    // row goes through it; the others append to out directly, or each would become a row of its
    // own.
    auto row = [&out]() -> std::string& {
        if (!out.empty()) out += '|';
        return out;
    };
    if (newFormat) {
        // The group ends are rows of their own before the permissions, so the first permission row
        // then follows a separator.
        for (int end : PermissionGroupEnds()) AppendPair(row(), "group_id_end", end);
    }
    for (const PermissionInfo& permission : Permissions()) {
        AppendPair(row(), "permid", permission.id);
        AppendPair(out, "permname", permission.name);
        AppendPair(out, "permdesc", permission.description);
    }
    return DataLine(std::move(out));
}

// Appends "t=.. id1=.. id2=.. p=.." (and "v n s" with value) as one row.
void AppendPermRow(std::string& out, int type, int id1, int id2, int permid, const PermissionValue* value) {
    // Rows are told apart by out being empty or not, so one reply must collect all its rows in the
    // same string.
    if (!out.empty()) out += '|';
    AppendPair(out, "t", type);
    AppendPair(out, "id1", id1);
    AppendPair(out, "id2", id2);
    AppendPair(out, "p", permid);
    // permfind passes null, as it tells only where a permission is assigned; permoverview passes
    // the value and gets the three further keys.
    if (value == nullptr) return;
    AppendPair(out, "v", value->value);
    AppendPair(out, "n", value->negated ? 1 : 0);
    AppendPair(out, "s", value->skip ? 1 : 0);
}

// Where each of permids is assigned on the server.
std::string PermFindRows(const PermissionAssignments& assigned, const std::vector<PermEntry>& permids) {
    std::string out;
    // Rows are grouped by permission first and by kind of holder second. id2 is 0 except for a
    // channel client, which needs both its channel and its client to be named.
    for (const PermEntry& entry : permids) {
        for (const auto& [sgid, map] : assigned.serverGroups)
            if (map.contains(entry.id)) AppendPermRow(out, kPermServerGroup, sgid, 0, entry.id, nullptr);
        for (const auto& [cldbid, map] : assigned.clients)
            if (map.contains(entry.id)) AppendPermRow(out, kPermClient, cldbid, 0, entry.id, nullptr);
        for (const auto& [cid, map] : assigned.channels)
            if (map.contains(entry.id)) AppendPermRow(out, kPermChannel, cid, 0, entry.id, nullptr);
        for (const auto& [cgid, map] : assigned.channelGroups)
            if (map.contains(entry.id)) AppendPermRow(out, kPermChannelGroup, cgid, 0, entry.id, nullptr);
        for (const auto& [key, map] : assigned.channelClients)
            if (map.contains(entry.id))
                AppendPermRow(out, kPermChannelClient, key.first, key.second, entry.id, nullptr);
    }
    return out;
}

// What is assigned to holder in its channel, in the order the rules apply it.
std::string PermOverviewRows(const PermissionAssignments& assigned, const PermHolder& holder,
                             const std::vector<PermEntry>& permids) {
    std::string out;
    for (const PermEntry& entry : permids) {
        for (int sgid : holder.serverGroups)
            if (auto* v = PermLookup(assigned.serverGroups, sgid, entry.id))
                AppendPermRow(out, kPermServerGroup, sgid, 0, entry.id, v);
        if (auto* v = PermLookup(assigned.clients, holder.cldbid, entry.id))
            AppendPermRow(out, kPermClient, holder.cldbid, 0, entry.id, v);
        if (auto* v = PermLookup(assigned.channels, holder.cid, entry.id))
            AppendPermRow(out, kPermChannel, holder.cid, 0, entry.id, v);
        // Unlike in permfind, id2 carries the channel here, since the group is looked at as the
        // holder's group in that one channel.
        if (auto* v = PermLookup(assigned.channelGroups, holder.channelGroup, entry.id))
            AppendPermRow(out, kPermChannelGroup, holder.channelGroup, holder.cid, entry.id, v);
        if (auto* v = PermLookup(assigned.channelClients, std::pair(holder.cid, holder.cldbid), entry.id))
            AppendPermRow(out, kPermChannelClient, holder.cid, holder.cldbid, entry.id, v);
    }
    return out;
}

// A fresh 40-character privilege key.
std::string PermResetToken() {
    // Atomic, so calls at the same time still draw different numbers.
    static std::atomic<std::uint64_t> counter{0};
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The + 1 keeps the state from starting at 0: shifts, xors and multiplication would all leave
    // 0 as it is, and the key would be forty times "A".
    std::uint64_t state = (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    std::string token;
    while (token.size() < 40) {
        state ^= state >> 29;
        state *= 0xBF58476D1CE4E5B9ull;
        state ^= state >> 32;
        // The alphabet has 26 + 26 + 10 + 2 = 64 characters, so the remainder reaches each of them
        // and never the closing null.
        token += kAlphabet[state % 64];
    }
    return token;
}

}  // namespace

QueryEngine::AreaResult QueryEngine::PermissionCommands(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;

    // The rights of the session's own query client: Admin Server Query, or Guest Server Query for
    // a login that has only its rights.
    auto invoker = [&]() {
        PermHolder holder = PermHolderOf(Self(session));
        auto login = std::find_if(population_.logins.begin(), population_.logins.end(),
                                  [&](const QueryLogin& l) { return l.name == session.loginName; });
        // The swap is made in the holder's own list, so the client keeps its groups and only the
        // rights worked out here change.
        if (login != population_.logins.end() && login->guestQueryRights)
            std::replace(holder.serverGroups.begin(), holder.serverGroups.end(), 2, 1);
        return holder;
    };
    auto value = [&](const PermHolder& holder, std::string_view permission) {
        // Dereferences the server without a test, so each use must come after a check that the
        // session has one selected. A permission that nothing grants counts as 0.
        return PermEffective(FindServer(session.sid)->permissions, holder, PermissionId(permission)).value_or(0);
    };

    // The commands that need a right: nullopt lets them run (or fail on their own checks).
    if (name == "clientmove" || name == "clientkick" || name == "servernotifyregister") {
        // No refusal here: without a login or a server the command goes on and fails on its own
        // checks, with the error that fits.
        if (!session.loggedIn || session.sid == 0 || FindServer(session.sid) == nullptr) return std::nullopt;
        VirtualServerPopulation& server = *FindServer(session.sid);
        if (name == "servernotifyregister") {
            if (value(invoker(), "b_virtualserver_notify_register") < 1)
                return MissingPermission(PermissionId("b_virtualserver_notify_register"));
            return std::nullopt;
        }
        std::string_view power = "i_client_move_power";
        std::string_view needed = "i_client_needed_move_power";
        if (name == "clientkick") {
            auto reasonid = replies::ToInt(command.Find("reasonid"));
            // Only 4 (channel) and 5 (server) have a power to compare; any other reason is left to
            // the command itself.
            if (!reasonid || (*reasonid != 4 && *reasonid != 5)) return std::nullopt;
            power = *reasonid == 4 ? "i_client_kick_from_channel_power" : "i_client_kick_from_server_power";
            needed =
                *reasonid == 4 ? "i_client_needed_kick_from_channel_power" : "i_client_needed_kick_from_server_power";
        } else {
            auto cid = replies::ToInt(command.Find("cid"));
            if (!cid || FindChannel(server, *cid) == nullptr) return std::nullopt;
        }
        std::vector<const Client*> targets;
        // One unknown or unreadable clid ends the check for the whole command, so that the command
        // reports it and not a missing right.
        for (const std::string& text : command.All("clid")) {
            auto clid = replies::ToInt(&text);
            const Client* target = clid ? FindClient(server, *clid) : nullptr;
            if (target == nullptr) return std::nullopt;
            // A client needs no power over itself. If it is the only target, the list stays empty
            // and the command passes.
            if (target->clid != session.clid) targets.push_back(target);
        }
        const int have = value(invoker(), power);
        for (const Client* target : targets) {
            // A power of 0 is refused even where the target needs none. Otherwise equal is enough:
            // 75 against 75 passes, 75 against 100 does not, and one such target refuses the
            // command for all of them.
            if (have <= 0 || have < value(PermHolderOf(*target), needed)) return MissingPermission(PermissionId(power));
        }
        return std::nullopt;
    }

    if (name == "permissionlist" || name == "permidgetbyname") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        if (name == "permissionlist") return Answer(PermissionListReply(command.HasOption("new")));
        std::string out;
        // Rows are answered only if every name is found; the first bad record ends the command
        // with its error.
        for (const QueryCommand::Record& record : command.records) {
            const std::string* permsid = PermField(record, "permsid");
            if (permsid == nullptr) return ParameterNotFound();
            const PermissionInfo* permission = FindPermission(std::string_view(*permsid));
            if (permission == nullptr) return InvalidPermission();
            if (!out.empty()) out += '|';
            AppendPair(out, "permsid", permission->name);
            AppendPair(out, "permid", permission->id);
        }
        if (out.empty()) return ParameterNotFound();
        return Answer(DataLine(std::move(out)));
    }

    if (name == "servergroupautoaddperm" || name == "servergroupautodelperm") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        const std::string* sgtypeText = command.Find("sgtype");
        if (sgtypeText == nullptr) return ParameterNotFound();
        auto sgtype = replies::ToInt(sgtypeText);
        if (!sgtype) return InvalidParameter();
        const bool add = name == "servergroupautoaddperm";
        std::vector<PermEntry> entries;
        // Read in full before the loop over the servers, so a bad entry leaves all of them
        // unchanged.
        if (auto error = PermEntriesOf(command, add, false, entries)) return error;
        const int typeId = PermissionId("i_group_auto_update_type");
        for (VirtualServerPopulation& server : population_.servers) {
            for (auto& [sgid, map] : server.permissions.serverGroups) {
                // Groups are chosen by the value assigned to them for i_group_auto_update_type, on
                // each virtual server and not just the session's. The iterator is not used after
                // this test, so the entries below may erase that very permission.
                auto type = map.find(typeId);
                if (type == map.end() || type->second.value != *sgtype) continue;
                for (const PermEntry& entry : entries) {
                    if (add) {
                        map[entry.id] = entry.value;
                    } else {
                        map.erase(entry.id);
                    }
                }
            }
        }
        return Ok();
    }

    for (std::string_view kind : kPermKinds) {
        // The length must fit exactly, so the kind is all that stands before the suffix:
        // channelclientaddperm has 20 characters and does not pass for channel, which would need 7
        // + 7 = 14.
        const bool add = name.size() == kind.size() + 7 && name.starts_with(kind) && name.ends_with("addperm");
        const bool del = name.size() == kind.size() + 7 && name.starts_with(kind) && name.ends_with("delperm");
        const bool list = name.size() == kind.size() + 8 && name.starts_with(kind) && name.ends_with("permlist");
        if (!add && !del && !list) continue;
        // Has to come first, because the next line dereferences the session's server.
        if (AreaResult refused = RefusedBefore(session, true)) return refused;
        VirtualServerPopulation& server = *FindServer(session.sid);
        PermTarget target;
        if (auto error = PermTargetOf(server, kind, command, add, target)) return error;
        if (list) {
            // A holder can be unknown or have an empty map, for instance after its last permission
            // was deleted; both give the same answer.
            if (target.map == nullptr || target.map->empty()) return EmptyResult();
            return Answer(PermListReply(target, command.HasOption("permsid")));
        }
        std::vector<PermEntry> entries;
        if (auto error = PermEntriesOf(command, add, false, entries)) return error;
        // Only a delete gets here with a null map, since an add creates it. There is nothing to
        // remove, which counts as success, but the permissions named have been checked by then.
        if (target.map == nullptr) return Ok();
        for (const PermEntry& entry : entries) {
            if (add) {
                (*target.map)[entry.id] = entry.value;
            } else {
                target.map->erase(entry.id);
            }
        }
        return Ok();
    }

    if (name != "permget" && name != "permoverview" && name != "permfind" && name != "permreset") return std::nullopt;
    if (AreaResult refused = RefusedBefore(session, true)) return refused;
    VirtualServerPopulation& server = *FindServer(session.sid);

    if (name == "permget") {
        const PermissionInfo* permission = nullptr;
        // permsid goes first here, the other way round from PermEntriesOf.
        if (const std::string* permsid = command.Find("permsid")) {
            permission = FindPermission(std::string_view(*permsid));
        } else if (const std::string* permid = command.Find("permid")) {
            auto id = replies::ToInt(permid);
            if (!id) return InvalidParameter();
            permission = FindPermission(*id);
        } else {
            return ParameterNotFound();
        }
        if (permission == nullptr) return InvalidPermission();
        std::string out;
        AppendPair(out, "permsid", permission->name);
        AppendPair(out, "permid", permission->id);
        AppendPair(out, "permvalue", value(invoker(), permission->name));
        return Answer(DataLine(std::move(out)));
    }

    if (name == "permreset") {
        std::string_view right = "b_virtualserver_permission_reset";
        // The check must stand before the reset, which replaces every assignment of this server at
        // once and would also change the rights being checked.
        if (value(invoker(), right) < 1) return MissingPermission(PermissionId(right));
        server.permissions = DefaultPermissionAssignments();
        std::string token = PermResetToken();
        // The key is stored with the server and the same text is sent back to the session.
        server.tokens.push_back({token, 6, 0, ""});
        std::string out;
        AppendPair(out, "token", token);
        return Answer(DataLine(std::move(out)));
    }

    std::vector<PermEntry> entries;
    if (name == "permfind") {
        if (auto error = PermEntriesOf(command, false, false, entries)) return error;
        std::string rows = PermFindRows(server.permissions, entries);
        return rows.empty() ? EmptyResult() : Answer(DataLine(std::move(rows)));
    }

    // permoverview cid=.. cldbid=.. permid=..|...: a client offline holds the groups a new client gets.
    auto cid = replies::ToInt(command.Find("cid"));
    auto cldbid = replies::ToInt(command.Find("cldbid"));
    // A missing parameter is told apart from an unreadable one, and is reported first.
    if (command.Find("cid") == nullptr || command.Find("cldbid") == nullptr) return ParameterNotFound();
    if (!cid || !cldbid) return InvalidParameter();
    if (FindChannel(server, *cid) == nullptr) return InvalidChannel();
    if (auto error = PermEntriesOf(command, false, true, entries)) return error;
    // Starts as the offline case, with group 8 as both server group and channel group; a client
    // found online replaces it.
    PermHolder holder{{8}, *cldbid, *cid, 8};
    auto online = std::find_if(server.clients.begin(), server.clients.end(),
                               [&](const Client& client) { return client.databaseId == *cldbid; });
    if (online != server.clients.end()) {
        // Example: a client in channel 3 with channel group 5, asked about for cid=7, is shown
        // with channel group 8 and channel 7. The comparison uses the client's real channel, so
        // holder.cid is set only afterwards.
        holder = PermHolderOf(*online);
        // A channel group is the client's in its own channel only.
        if (online->cid != *cid) holder.channelGroup = 8;
        holder.cid = *cid;
    }
    std::string rows = PermOverviewRows(server.permissions, holder, entries);
    return rows.empty() ? EmptyResult() : Answer(DataLine(std::move(rows)));
}

// Tells whether the session's client has enough power for channel cid. Its own side is worked out
// as for the commands above, with the same change of groups for a guest login, and in the channel
// the client is in, not in cid. Without a selected server the answer is no.
bool QueryEngine::HasChannelPower(const Session& session, int cid, std::string_view power, std::string_view needed) {
    VirtualServerPopulation* server = FindServer(session.sid);
    if (server == nullptr) return false;
    PermHolder holder = PermHolderOf(Self(session));
    auto login = std::find_if(population_.logins.begin(), population_.logins.end(),
                              [&](const QueryLogin& l) { return l.name == session.loginName; });
    if (login != population_.logins.end() && login->guestQueryRights)
        std::replace(holder.serverGroups.begin(), holder.serverGroups.end(), 2, 1);
    const int have = PermEffective(server->permissions, holder, PermissionId(power)).value_or(0);
    // The needed value is read from the channel's own assignments alone; groups and clients have
    // no part in it, and none assigned counts as 0.
    const PermissionValue* wanted = PermLookup(server->permissions.channels, cid, PermissionId(needed));
    // At least 1 is required even where the channel asks for nothing: 0 against none fails, 1
    // against none passes, 50 against 75 fails.
    return have >= 1 && have >= (wanted != nullptr ? wanted->value : 0);
}

}  // namespace quorin::sim
