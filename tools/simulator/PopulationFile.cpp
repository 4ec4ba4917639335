/*
 * Turns the text of a population file into a Population, one line at a time. ParsePopulation
 * splits the text and hands each parsed line to PopulationBuilder, which picks a target server,
 * fills a fresh object through a table of key setters, checks it and appends it. Lines act in
 * order: a line that refers to a channel, client or server needs it declared above. Finish then
 * adds what the text left out and checks the group ids of perm lines, which can only be judged
 * once the groups are complete. Bad input ends the whole parse with an exception, so a caller gets
 * no partial population.
 */
#include <algorithm>
#include <charconv>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "PermissionTable.h"
#include "Population.h"
#include "QueryCommand.h"

namespace quorin::sim {
namespace {

// An error in the line being read, thrown without its position. ParsePopulation catches this type
// alone, puts the line number in front and rethrows it as a plain std::runtime_error.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key is passed only to name it in the error. Negative numbers are accepted; an empty value, a
// leading "+" or blank, and a number beyond 64 bits all throw.
std::int64_t ToInteger(const std::string& key, const std::string& value) {
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character that does not fit and still reports success, so
    // "12x" gives 12 with end at the "x". Comparing end with the end of the value is what rejects
    // it.
    if (error != std::errc() || end != value.data() + value.size()) {
        throw LineError(key + " needs a whole number, got \"" + value + "\"");
    }
    return number;
}

int ToInt(const std::string& key, const std::string& value) { return static_cast<int>(ToInteger(key, value)); }

// Only the exact texts "1" and "0" pass; "true", "01" or an empty value throw, so a misspelt flag
// does not silently become false.
bool ToFlag(const std::string& key, const std::string& value) {
    if (value == "1") return true;
    if (value == "0") return false;
    throw LineError(key + " needs 0 or 1, got \"" + value + "\"");
}

// Maps a key of a line to the function that converts its value and stores it in a Target. The
// function also receives the key so that conversion errors can name it. Apply walks a line and
// calls these.
template <typename Target>
using Setters =
    std::map<std::string, std::function<void(Target&, const std::string& key, const std::string& value)>, std::less<>>;

// Text, Int, Int64 and Flag each turn a pointer to a member into a setter for a Setters table. The
// member pointer is captured by value, so the setter works on whichever Target it is called with.
// Text stores the value unchanged and cannot fail; the other three throw LineError on a malformed
// value.
template <typename Target, typename Member>
auto Text(Member Target::*member) {
    return [member](Target& target, const std::string&, const std::string& value) { target.*member = value; };
}
template <typename Target>
auto Int(int Target::*member) {
    return [member](Target& target, const std::string& key, const std::string& value) {
        target.*member = ToInt(key, value);
    };
}
template <typename Target>
auto Int64(std::int64_t Target::*member) {
    return [member](Target& target, const std::string& key, const std::string& value) {
        target.*member = ToInteger(key, value);
    };
}
template <typename Target>
auto Flag(bool Target::*member) {
    return [member](Target& target, const std::string& key, const std::string& value) {
        target.*member = ToFlag(key, value);
    };
}

// Like the other key tables below, this one is a static local: built on the first call and then
// shared, so the returned reference stays valid. A key missing from a table is an error in Apply,
// so a new field can be set from a population file only once it has an entry here.
const Setters<VirtualServerInfo>& ServerKeys() {
    static const Setters<VirtualServerInfo> keys = {
        {"sid", Int(&VirtualServerInfo::sid)},
        {"port",
         [](VirtualServerInfo& s, const std::string& k, const std::string& v) {
             std::int64_t port = ToInteger(k, v);
             // The range is checked on the 64-bit number, before narrowing to 16 bits; without the
             // check 70000 would wrap to port 4464.
             if (port < 1 || port > 65535) throw LineError("port out of range: " + v);
             s.port = static_cast<std::uint16_t>(port);
         }},
        {"name", Text(&VirtualServerInfo::name)},
        {"uid", Text(&VirtualServerInfo::uniqueIdentifier)},
        {"maxclients", Int(&VirtualServerInfo::maxClients)},
    };
    return keys;
}

const Setters<Channel>& ChannelKeys() {
    static const Setters<Channel> keys = {
        {"cid", Int(&Channel::cid)},
        {"pid", Int(&Channel::pid)},
        {"name", Text(&Channel::name)},
        {"topic", Text(&Channel::topic)},
        {"password", Text(&Channel::password)},
        {"maxclients", Int(&Channel::maxClients)},
        {"needed_talk_power", Int(&Channel::neededTalkPower)},
        {"needed_subscribe_power", Int(&Channel::neededSubscribePower)},
        {"description", Text(&Channel::description)},
    };
    return keys;
}

const Setters<QueryLogin>& LoginKeys() {
    static const Setters<QueryLogin> keys = {
        {"name", Text(&QueryLogin::name)},
        {"password", Text(&QueryLogin::password)},
        {"notify", Flag(&QueryLogin::mayRegisterNotifications)},
        // Permissions: the query group whose rights the login's sessions act with.
        {"rights",
         [](QueryLogin& login, const std::string&, const std::string& value) {
             // Checked before the comparison below, which would otherwise take every other word
             // for "admin".
             if (value != "admin" && value != "guest")
                 throw LineError("rights needs admin or guest, got \"" + value + "\"");
             login.guestQueryRights = value == "guest";
         }},
    };
    return keys;
}

const Setters<PrivilegeKey>& TokenKeys() {
    static const Setters<PrivilegeKey> keys = {
        {"token", Text(&PrivilegeKey::token)},
        {"group", Int(&PrivilegeKey::group)},
        {"channel", Int(&PrivilegeKey::channel)},
        {"customset", Text(&PrivilegeKey::customSet)},
    };
    return keys;
}

// A WebQuery key: `apikey key=SECRET scope=manage|write|read [id=] [sid=] [cldbid=] [expires_at=]`.
const Setters<ApiKey>& ApiKeyKeys() {
    // There is no sid entry: Apply passes over that key for everything but a server line, so Take
    // reads the sid of an apikey line itself.
    static const Setters<ApiKey> keys = {
        {"key", Text(&ApiKey::key)},
        {"id", Int(&ApiKey::id)},
        {"cldbid", Int(&ApiKey::cldbid)},
        {"expires_at", Int64(&ApiKey::expiresAt)},
        {"scope",
         [](ApiKey& key, const std::string&, const std::string& value) {
             if (value != "manage" && value != "write" && value != "read")
                 throw LineError("scope needs manage, write or read, got \"" + value + "\"");
             key.scope = value;
         }},
    };
    return keys;
}

// Clients and what the server keeps: custom properties.
const Setters<CustomProperty>& CustomKeys() {
    static const Setters<CustomProperty> keys = {
        {"dbid", Int(&CustomProperty::cldbid)},
        {"ident", Text(&CustomProperty::ident)},
        {"value", Text(&CustomProperty::value)},
    };
    return keys;
}

// servergroups is stored as the comma separated text it came as, while the members key of a
// servergroup line goes through ToIdList and has its ids checked at once.
const Setters<Client>& ClientKeys() {
    static const Setters<Client> keys = {
        {"clid", Int(&Client::clid)},
        {"cid", Int(&Client::cid)},
        {"dbid", Int(&Client::databaseId)},
        {"nickname", Text(&Client::nickname)},
        {"type", Int(&Client::type)},
        {"uid", Text(&Client::uniqueIdentifier)},
        {"away", Flag(&Client::away)},
        {"away_message", Text(&Client::awayMessage)},
        {"talking", Flag(&Client::talking)},
        {"input_muted", Flag(&Client::inputMuted)},
        {"output_muted", Flag(&Client::outputMuted)},
        {"input_hardware", Flag(&Client::inputHardware)},
        {"output_hardware", Flag(&Client::outputHardware)},
        {"talk_power", Int(&Client::talkPower)},
        {"talker", Flag(&Client::isTalker)},
        {"priority_speaker", Flag(&Client::isPrioritySpeaker)},
        {"recording", Flag(&Client::isRecording)},
        {"channel_commander", Flag(&Client::isChannelCommander)},
        {"idle_time", Int64(&Client::idleTimeMs)},
        {"created", Int64(&Client::created)},
        {"lastconnected", Int64(&Client::lastConnected)},
        {"servergroups", Text(&Client::serverGroups)},
        {"channel_group", Int(&Client::channelGroupId)},
        {"inherited_channel", Int(&Client::channelGroupInheritedChannelId)},
        {"version", Text(&Client::version)},
        {"platform", Text(&Client::platform)},
        {"icon", Int64(&Client::iconId)},
        {"country", Text(&Client::country)},
        {"ip", Text(&Client::ip)},
        {"badges", Text(&Client::badges)},
    };
    return keys;
}

// Instance, virtual servers and groups: the kinds servergroup, channelgroup, channelgroupmember and
// property (a serverinfo value).
std::vector<int> ToIdList(const std::string& key, const std::string& value) {
    // Splits at commas: "6,7" gives 6 and 7, and an empty value gives an empty list. A comma at
    // the very end is accepted, since the loop stops when start reaches the size, but an empty
    // piece inside, as in "6,,7", reaches ToInt and throws.
    std::vector<int> ids;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(',', start);
        if (end == std::string::npos) end = value.size();
        ids.push_back(ToInt(key, value.substr(start, end - start)));
        start = end + 1;
    }
    return ids;
}

const Setters<ServerGroup>& ServerGroupKeys() {
    static const Setters<ServerGroup> keys = {
        {"sgid", Int(&ServerGroup::sgid)},
        {"name", Text(&ServerGroup::name)},
        {"type", Int(&ServerGroup::type)},
        {"sortid", Int(&ServerGroup::sortid)},
        {"namemode", Int(&ServerGroup::namemode)},
        {"members", [](ServerGroup& g, const std::string& k, const std::string& v) { g.members = ToIdList(k, v); }},
    };
    return keys;
}

const Setters<ChannelGroup>& ChannelGroupKeys() {
    static const Setters<ChannelGroup> keys = {
        {"cgid", Int(&ChannelGroup::cgid)},         {"name", Text(&ChannelGroup::name)},
        {"type", Int(&ChannelGroup::type)},         {"sortid", Int(&ChannelGroup::sortid)},
        {"namemode", Int(&ChannelGroup::namemode)},
    };
    return keys;
}

const Setters<ChannelGroupMember>& ChannelGroupMemberKeys() {
    static const Setters<ChannelGroupMember> keys = {
        {"cid", Int(&ChannelGroupMember::cid)},
        {"cldbid", Int(&ChannelGroupMember::cldbid)},
        {"cgid", Int(&ChannelGroupMember::cgid)},
    };
    return keys;
}

// Permissions, bans and the file store: the kinds perm, ban and file.
// A perm line: the holder (sgid, cgid, cid, cldbid or cid with cldbid), the permission by permsid
// or permid, and its value and flags; 0 stands for a key not given (ids are positive).
struct PopulationPermLine {
    int sgid = 0;
    int cgid = 0;
    int cid = 0;
    int cldbid = 0;
    std::string permsid;
    int permid = 0;
    PermissionValue value;
};

const Setters<PopulationPermLine>& PopulationPermKeys() {
    static const Setters<PopulationPermLine> keys = {
        {"sgid", Int(&PopulationPermLine::sgid)},
        {"cgid", Int(&PopulationPermLine::cgid)},
        {"cid", Int(&PopulationPermLine::cid)},
        {"cldbid", Int(&PopulationPermLine::cldbid)},
        {"permsid", Text(&PopulationPermLine::permsid)},
        {"permid", Int(&PopulationPermLine::permid)},
        {"value",
         [](PopulationPermLine& p, const std::string& k, const std::string& v) { p.value.value = ToInt(k, v); }},
        {"negated",
         [](PopulationPermLine& p, const std::string& k, const std::string& v) { p.value.negated = ToFlag(k, v); }},
        {"skip",
         [](PopulationPermLine& p, const std::string& k, const std::string& v) { p.value.skip = ToFlag(k, v); }},
    };
    return keys;
}

const Setters<BanEntry>& PopulationBanKeys() {
    static const Setters<BanEntry> keys = {
        {"banid", Int(&BanEntry::banid)},       {"ip", Text(&BanEntry::ip)},
        {"name", Text(&BanEntry::name)},        {"uid", Text(&BanEntry::uid)},
        {"created", Int64(&BanEntry::created)}, {"duration", Int64(&BanEntry::duration)},
        {"reason", Text(&BanEntry::reason)},    {"invokername", Text(&BanEntry::invokerName)},
    };
    return keys;
}

const Setters<StoredFile>& PopulationFileKeys() {
    static const Setters<StoredFile> keys = {
        {"cid", Int(&StoredFile::cid)},
        {"path", Text(&StoredFile::path)},
        {"size", Int64(&StoredFile::size)},
        {"datetime", Int64(&StoredFile::datetime)},
        {"directory", Flag(&StoredFile::directory)},
    };
    return keys;
}

// Copies every key of a line into target through its setter. Values the caller put in target
// beforehand act as defaults, because keys that are absent leave them alone. It throws in the
// middle of a line on a bad key or value, so callers pass a local object and append it only after
// their own checks.
template <typename Target>
void Apply(Target& target, const QueryCommand& line, const Setters<Target>& keys) {
    // An unescaped "|" splits a command into several records. Only the first one is read below, so
    // the rest would be lost without this error.
    if (line.records.size() > 1) throw LineError("\"|\" must be escaped as \\p in a population file");
    for (const auto& [key, value] : line.records.front()) {
        // On every kind but server, sid is not a property of the object but says which server the
        // line belongs to; it is read separately with Find.
        if (key == "sid" && !std::is_same_v<Target, VirtualServerInfo>) continue;
        auto setter = keys.find(key);
        if (setter == keys.end()) throw LineError("unknown key \"" + key + "\"");
        setter->second(target, key, value);
    }
}

// Collects the population over many calls of Take and gives it up in Finish, which must come last
// and once. It keeps only a view of the password, so the caller's text has to outlive the builder.
class PopulationBuilder {
public:
    explicit PopulationBuilder(std::string_view password) : password_(password) {}

    // The number of the line Take reads next, for errors found only once the file is read.
    void AtLine(std::size_t number) { lineNumber_ = number; }

    // Handles one parsed line. The branches share a pattern: set defaults that depend on what is
    // already there, Apply the line over them, check the result, then append it. Defaults must
    // come before Apply, or they would overwrite what the line says.
    void Take(const QueryCommand& line) {
        if (!line.options.empty()) throw LineError("unexpected option -" + line.options.front());
        if (line.name == "server") {
            VirtualServerPopulation server;
            // The defaults follow the number of servers so far: the first gets sid 1 and port
            // 9987, the second sid 2 and port 9988. A default can still collide: after a first
            // line with sid=2, a second server line without a sid also gets 2 and is rejected by
            // the check below.
            server.info.sid = static_cast<int>(population_.servers.size()) + 1;
            server.info.port = static_cast<std::uint16_t>(9987 + population_.servers.size());
            Apply(server.info, line, ServerKeys());
            if (FindServer(server.info.sid) != nullptr)
                throw LineError("sid " + std::to_string(server.info.sid) + " twice");
            // Derived after Apply, so that a sid given on the line is the one that seeds the
            // identity, and the same sid yields the same identity on every run.
            if (server.info.uniqueIdentifier.empty())
                server.info.uniqueIdentifier = MakeUniqueIdentifier(0x5E7 + server.info.sid);
            population_.servers.push_back(std::move(server));
        } else if (line.name == "channel") {
            VirtualServerPopulation& server = TargetServer(line);
            Channel channel;
            channel.cid = NextId(server.channels, &Channel::cid);
            Apply(channel, line, ChannelKeys());
            if (channel.name.empty()) throw LineError("channel needs a name");
            if (Contains(server.channels, &Channel::cid, channel.cid))
                throw LineError("cid " + std::to_string(channel.cid) + " twice");
            // pid 0 means no parent. Since the parent must already be in the list, and the channel
            // itself is not there yet, a channel cannot be its own parent and no cycle can arise;
            // parents also stand before their children.
            if (channel.pid != 0 && !Contains(server.channels, &Channel::cid, channel.pid)) {
                throw LineError("pid " + std::to_string(channel.pid) + " is not an earlier channel");
            }
            server.channels.push_back(std::move(channel));
        } else if (line.name == "client") {
            VirtualServerPopulation& server = TargetServer(line);
            Client client;
            client.clid = NextId(server.clients, &Client::clid, 2);
            Apply(client, line, ClientKeys());
            // Tests whether the key was given, not whether cid is 0, so an explicit cid=0 is not
            // replaced but goes on to the channel check. Without the key the client enters the
            // first channel. If there is none yet, the default channel is created now with cid 1;
            // it stays first in the list, and a later channel line without a cid gets 2.
            if (line.Find("cid") == nullptr) {
                if (server.channels.empty()) server.channels.push_back(DefaultChannel());
                client.cid = server.channels.front().cid;
            }
            if (client.nickname.empty()) throw LineError("client needs a nickname");
            if (Contains(server.clients, &Client::clid, client.clid))
                throw LineError("clid " + std::to_string(client.clid) + " twice");
            if (!Contains(server.channels, &Channel::cid, client.cid)) {
                throw LineError("client cid " + std::to_string(client.cid) + " is not a channel declared before");
            }
            // Runs after Apply and the clid check because the database id and the identity it
            // fills in are derived from the final clid.
            FillClientDefaults(server.info.sid, client);
            server.clients.push_back(std::move(client));
        } else if (line.name == "login") {
            QueryLogin login;
            Apply(login, line, LoginKeys());
            if (login.name.empty()) throw LineError("login needs a name");
            population_.logins.push_back(std::move(login));
        } else if (line.name == "apikey") {
            ApiKey key;
            Apply(key, line, ApiKeyKeys());
            // Read by hand because Apply skips sid here. Without the key it stays 0, which stands
            // for the instance.
            if (const std::string* sid = line.Find("sid")) key.sid = ToInt("sid", *sid);
            if (key.key.empty() || key.scope.empty()) throw LineError("apikey needs a key and a scope");
            if (key.id == 0) key.id = static_cast<int>(population_.apiKeys.size()) + 1;
            population_.apiKeys.push_back(std::move(key));
        } else if (line.name == "token") {
            VirtualServerPopulation& server = TargetServer(line);
            PrivilegeKey token;
            Apply(token, line, TokenKeys());
            // Group 0 counts as not given. A channel left at 0 is valid and marks the key as one
            // for a server group.
            if (token.token.empty() || token.group == 0) throw LineError("token needs a token and a group");
            server.tokens.push_back(std::move(token));
        } else if (line.name == "custom") {  // clients and what the server keeps
            VirtualServerPopulation& server = TargetServer(line);
            CustomProperty property;
            Apply(property, line, CustomKeys());
            if (property.cldbid == 0 || property.ident.empty()) throw LineError("custom needs a dbid and an ident");
            server.records.custom.push_back(std::move(property));
        } else if (line.name == "servergroup" || line.name == "channelgroup" || line.name == "channelgroupmember" ||
                   line.name == "property") {
            TakeServerStateLine(line);
        } else if (line.name == "perm" || line.name == "ban" || line.name == "file") {
            TakeRecordLine(line);
        } else {
            throw LineError("unknown kind \"" + line.name +
                            "\" (server, channel, client, login, token, servergroup, channelgroup, "
                            "channelgroupmember, property, perm, ban or file)");
        }
    }

    // Fills the gaps once all lines are read, so even an empty text yields one server with one
    // channel and one login. The order matters: a default server must exist before the loop gives
    // it a channel and groups, and the groups must be added before the perm references are
    // checked, or a perm line for a usual group would fail.
    Population Finish() {
        if (population_.servers.empty()) population_.servers.push_back(DefaultServer());
        for (VirtualServerPopulation& server : population_.servers) {
            if (server.channels.empty()) server.channels.push_back(DefaultChannel());
            AddDefaultGroups(server);
            CheckGroupReferences(server);
        }
        // The password given to the builder is used only here, so a single login line in the text
        // is enough to leave it unused. This is also where the viewed text is copied.
        if (population_.logins.empty()) population_.logins.push_back({"serveradmin", std::string(password_)});
        // The explicit move is needed because a member is not moved from implicitly on return;
        // without it the whole population would be copied. The builder is spent afterwards.
        return std::move(population_);
    }

private:
    // Permissions, bans and the file store.
    // A group a perm line names; checked once the server's groups are known (the usual groups
    // come only when the file declares none).
    struct GroupReference {
        // Kept because the check runs from Finish, when the number of the line being read no
        // longer points at the perm line.
        std::size_t lineNumber = 0;
        int sid = 0;
        // Says which numbering id belongs to: true for an sgid, false for a cgid. The two overlap,
        // so id alone would be ambiguous.
        bool serverGroup = true;
        int id = 0;
    };

    void TakeRecordLine(const QueryCommand& line) {
        VirtualServerPopulation& server = TargetServer(line);
        if (line.name == "perm") {
            TakePermLine(server, line);
        } else if (line.name == "ban") {
            BanEntry ban;
            // The time of loading unless the line gives created, so a ban without it starts to run
            // when the population is read.
            ban.created = static_cast<std::int64_t>(std::time(nullptr));
            ban.banid = server.records.nextBanId;
            Apply(ban, line, PopulationBanKeys());
            if (ban.ip.empty() && ban.name.empty() && ban.uid.empty())
                throw LineError("ban needs an ip, a name or a uid");
            // 0 passes and means a ban without end.
            if (ban.duration < 0) throw LineError("ban duration must not be negative");
            if (Contains(server.records.bans, &BanEntry::banid, ban.banid))
                throw LineError("banid " + std::to_string(ban.banid) + " twice");
            // Keeps the counter above every ban id in use: after banid=10 the next ban gets 11,
            // and a later banid=3 leaves the counter at 11 because of the max.
            server.records.nextBanId = std::max(server.records.nextBanId, ban.banid + 1);
            server.records.bans.push_back(std::move(ban));
        } else {
            StoredFile file;
            file.datetime = static_cast<std::int64_t>(std::time(nullptr));
            Apply(file, line, PopulationFileKeys());
            if (!Contains(server.channels, &Channel::cid, file.cid))
                throw LineError("file cid " + std::to_string(file.cid) + " is not a channel declared before");
            // The length test comes first because front and back need a non-empty string; it also
            // refuses "/" itself. Refusing a closing slash and "//" leaves fewer spellings of one
            // path, which matters because paths are compared as plain text below.
            if (file.path.size() < 2 || file.path.front() != '/' || file.path.back() == '/' ||
                file.path.find("//") != std::string::npos)
                throw LineError("file needs an absolute path like /dir/name, got \"" + file.path + "\"");
            if (file.size < 0) throw LineError("file size must not be negative");
            // Looks for an entry with this path in the same channel; equal paths in different
            // channels do not clash. It finds files and directories alike, so the two cannot share
            // a path.
            auto inChannel = [&](const std::string& path) {
                return std::find_if(server.records.files.begin(), server.records.files.end(),
                                    [&](const StoredFile& f) { return f.cid == file.cid && f.path == path; });
            };
            if (inChannel(file.path) != server.records.files.end()) throw LineError("file " + file.path + " twice");
            // Everything before the last slash: "/a/b.txt" gives "/a", while "/a" gives an empty
            // string. Empty means the top of the channel, which needs no entry of its own.
            const std::string parent = file.path.substr(0, file.path.rfind('/'));
            if (!parent.empty()) {
                auto directory = inChannel(parent);
                // The parent must be an entry marked as a directory, not a file. As this holds for
                // each entry when it is added, every directory on the way to a stored path is
                // present too.
                if (directory == server.records.files.end() || !directory->directory)
                    throw LineError("file " + file.path + " needs the directory " + parent + " declared before");
            }
            // A directory carries no size, so one given on the line is dropped rather than
            // rejected.
            if (file.directory) file.size = 0;
            server.records.files.push_back(std::move(file));
        }
    }

    // Stores one permission value for one holder in three steps: resolve the permission by name or
    // number, make sure exactly one holder is named, then write the value into that holder's map.
    // Channels and clients are checked at once; groups are only noted and checked in Finish.
    void TakePermLine(VirtualServerPopulation& server, const QueryCommand& line) {
        PopulationPermLine perm;
        Apply(perm, line, PopulationPermKeys());
        const PermissionInfo* info = nullptr;
        // permid is tested by its presence, so an explicit permid=0 is looked up and not taken for
        // missing. An empty permsid counts as not given. Naming the permission both ways, or
        // neither way, ends in the last branch.
        if (!perm.permsid.empty() && line.Find("permid") == nullptr) {
            info = FindPermission(perm.permsid);
            if (info == nullptr) throw LineError("unknown permission \"" + perm.permsid + "\"");
        } else if (perm.permsid.empty() && line.Find("permid") != nullptr) {
            info = FindPermission(perm.permid);
            if (info == nullptr) throw LineError("unknown permission id " + std::to_string(perm.permid));
        } else {
            throw LineError("perm needs either a permsid or a permid");
        }
        // 0 is a legitimate value, so a forgotten one can be told apart only by the missing key.
        if (line.Find("value") == nullptr) throw LineError("perm needs a value");

        const bool byGroup = perm.sgid != 0 || perm.cgid != 0;
        const bool byChannelOrClient = perm.cid != 0 || perm.cldbid != 0;
        // Each comparison counts as 0 or 1, and cid with cldbid counts once because together they
        // name one holder. cid=1 cldbid=102 sums to 1 and passes; sgid=6 cid=1 sums to 2 and no
        // holder at all to 0, and both throw.
        if ((perm.sgid != 0) + (perm.cgid != 0) + byChannelOrClient != 1)
            throw LineError("perm needs one holder: sgid, cgid, cid, cldbid or cid with cldbid");
        if (perm.cid != 0 && !Contains(server.channels, &Channel::cid, perm.cid))
            throw LineError("perm cid " + std::to_string(perm.cid) + " is not a channel declared before");
        // Compares database ids, not clids. A client line without dbid has clid + 100, so the
        // first client with no ids given (clid 2) is cldbid=102 here.
        if (perm.cldbid != 0 && !Contains(server.clients, &Client::databaseId, perm.cldbid))
            throw LineError("perm cldbid " + std::to_string(perm.cldbid) + " is not a client declared before");

        PermissionAssignments& assigned = server.permissions;
        // Every branch is an element of a stored map, so holder refers to the real map and not to
        // a copy; operator[] creates it for a holder's first permission. The pair has to be tested
        // before cid alone, or a line with both would land on the channel.
        PermissionMap& holder = perm.sgid != 0                      ? assigned.serverGroups[perm.sgid]
                                : perm.cgid != 0                    ? assigned.channelGroups[perm.cgid]
                                : perm.cid != 0 && perm.cldbid != 0 ? assigned.channelClients[{perm.cid, perm.cldbid}]
                                : perm.cid != 0                     ? assigned.channels[perm.cid]
                                                                    : assigned.clients[perm.cldbid];
        // Replaces the whole entry, whether it came from the defaults or an earlier line: the last
        // line wins, and a flag it leaves out goes back to false.
        holder[info->id] = perm.value;
        if (byGroup)
            groupReferences_.push_back(
                {lineNumber_, server.info.sid, perm.sgid != 0, perm.sgid != 0 ? perm.sgid : perm.cgid});
    }

    // Called once for each server, so references to other servers are passed over. The first
    // unknown group ends the parse.
    void CheckGroupReferences(const VirtualServerPopulation& server) const {
        for (const GroupReference& reference : groupReferences_) {
            if (reference.sid != server.info.sid) continue;
            const bool known = reference.serverGroup
                                   ? Contains(server.serverGroups, &ServerGroup::sgid, reference.id)
                                   : Contains(server.channelGroups, &ChannelGroup::cgid, reference.id);
            if (!known) {
                // Finish runs outside the try block of ParsePopulation, so the line number is put
                // in front here, in the same form, and a LineError would not do.
                throw std::runtime_error("population line " + std::to_string(reference.lineNumber) + ": perm " +
                                         (reference.serverGroup ? "sgid " : "cgid ") + std::to_string(reference.id) +
                                         " is not a group of server " + std::to_string(server.info.sid));
            }
        }
    }

    // Set through AtLine before each Take; TakePermLine copies it into its group references.
    std::size_t lineNumber_ = 0;
    std::vector<GroupReference> groupReferences_;

    // Instance, virtual servers and groups: the groups and serverinfo values of a server.
    void TakeServerStateLine(const QueryCommand& line) {
        VirtualServerPopulation& server = TargetServer(line);
        if (line.name == "servergroup") {
            ServerGroup group;
            group.sgid = NextId(server.serverGroups, &ServerGroup::sgid);
            Apply(group, line, ServerGroupKeys());
            if (group.name.empty()) throw LineError("servergroup needs a name");
            if (Contains(server.serverGroups, &ServerGroup::sgid, group.sgid))
                throw LineError("sgid " + std::to_string(group.sgid) + " twice");
            server.serverGroups.push_back(std::move(group));
        } else if (line.name == "channelgroup") {
            ChannelGroup group;
            group.cgid = NextId(server.channelGroups, &ChannelGroup::cgid);
            Apply(group, line, ChannelGroupKeys());
            if (group.name.empty()) throw LineError("channelgroup needs a name");
            if (Contains(server.channelGroups, &ChannelGroup::cgid, group.cgid))
                throw LineError("cgid " + std::to_string(group.cgid) + " twice");
            server.channelGroups.push_back(std::move(group));
        } else if (line.name == "channelgroupmember") {
            ChannelGroupMember member;
            Apply(member, line, ChannelGroupMemberKeys());
            // Both are looked up in what the text has declared so far. The usual channel groups
            // are added only in Finish, so a member line needs a channelgroup line above it even
            // for their ids.
            if (!Contains(server.channels, &Channel::cid, member.cid) ||
                !Contains(server.channelGroups, &ChannelGroup::cgid, member.cgid))
                throw LineError("channelgroupmember needs a channel and a channel group declared before");
            server.channelGroupMembers.push_back(member);
        } else {
            // A property line does not go through Apply, so the check for an unescaped "|" is
            // repeated here.
            if (line.records.size() > 1) throw LineError("\"|\" must be escaped as \\p in a population file");
            const std::string* key = line.Find("key");
            const std::string* value = line.Find("value");
            if (key == nullptr || !key->starts_with("virtualserver_"))
                throw LineError("property needs a virtualserver_ key");
            // The welcome message has its own field in info, so it is stored there and kept out of
            // the properties map. In both places a missing value means an empty one, and a later
            // line for the same key replaces the earlier one.
            if (*key == "virtualserver_welcomemessage") {
                server.info.welcomeMessage = value != nullptr ? *value : "";
            } else {
                server.properties[*key] = value != nullptr ? *value : "";
            }
        }
    }

    // The values follow the order of the fields in Channel, so reordering or inserting fields
    // there means changing this line. It is used only while a server has no channels, so cid 1 is
    // free.
    static Channel DefaultChannel() { return {1, 0, "Default Channel", "", "", -1, 0, 0, ""}; }

    // The sid and port are the defaults of VirtualServerInfo, 1 and 9987. The seed is the one the
    // server branch of Take uses for sid 1, so an implied server has the same identity as a plain
    // server line. Callers use it only while there are no servers, which keeps sid 1 unique.
    static VirtualServerPopulation DefaultServer() {
        VirtualServerPopulation server;
        server.info.uniqueIdentifier = MakeUniqueIdentifier(0x5E7 + 1);
        return server;
    }

    template <typename Item>
    static bool Contains(const std::vector<Item>& items, int Item::*id, int value) {
        for (const Item& item : items) {
            if (item.*id == value) return true;
        }
        return false;
    }

    // One above the highest id in use, but at least first: ids 1 and 12 give 13, and an empty list
    // gives first. Gaps are not filled.
    template <typename Item>
    static int NextId(const std::vector<Item>& items, int Item::*id, int first = 1) {
        int next = first;
        for (const Item& item : items) next = std::max(next, item.*id + 1);
        return next;
    }

    // Completes a client whose line left fields out; 0 and empty text count as not given. All
    // values are fixed or derived from ids, so the same text gives the same clients on each run.
    static void FillClientDefaults(int sid, Client& client) {
        if (client.databaseId == 0) client.databaseId = client.clid + 100;
        if (client.uniqueIdentifier.empty())
            client.uniqueIdentifier = MakeUniqueIdentifier(sid * 1000003ull + client.clid);
        if (client.created == 0) client.created = 1600000000;
        if (client.lastConnected == 0) client.lastConnected = 1718000000;
        if (client.version.empty()) client.version = "3.6.2 [Build: 1695203293]";
        if (client.platform.empty()) client.platform = "Windows";
    }

    // The pointer leads into the servers vector, so it is good only until the next server is
    // added.
    VirtualServerPopulation* FindServer(int sid) {
        for (VirtualServerPopulation& server : population_.servers) {
            if (server.info.sid == sid) return &server;
        }
        return nullptr;
    }

    // Picks the server a line belongs to: the one its sid names, otherwise the one added last,
    // which lets lines simply follow their server line. An unknown sid throws and does not create
    // a server. As with FindServer, the reference does not survive another server being added.
    VirtualServerPopulation& TargetServer(const QueryCommand& line) {
        if (const std::string* sid = line.Find("sid")) {
            VirtualServerPopulation* server = FindServer(ToInt("sid", *sid));
            if (server == nullptr) throw LineError("sid " + *sid + " is not a server declared before");
            return *server;
        }
        // A line that needs a server before any is declared brings the default one into being with
        // sid 1. A server line after that is the second server, so it gets sid 2 unless it names
        // another.
        if (population_.servers.empty()) population_.servers.push_back(DefaultServer());
        return population_.servers.back();
    }

    std::string_view password_;
    Population population_;
};

}  // namespace

Population ParsePopulation(std::string_view text, std::string_view serveradminPassword) {
    PopulationBuilder builder(serveradminPassword);
    std::size_t number = 0;
    while (!text.empty()) {
        // Counted before blank lines and comments are skipped, so that the number in an error
        // matches the line in an editor.
        ++number;
        std::size_t end = text.find('\n');
        // On a last line without a newline end is npos, and substr then takes all that is left;
        // the next statement empties the text and so ends the loop.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Drops the carriage return of a CRLF line ending, which would otherwise end up in the
        // last value of the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t first = line.find_first_not_of(" \t");
        // A "#" starts a comment only as the first character that is not a blank; further along
        // the line it is ordinary data.
        if (first == std::string_view::npos || line[first] == '#') continue;
        try {
            // Must come before Take, which may copy the number into a group reference.
            builder.AtLine(number);
            builder.Take(ParseCommand(line));
        } catch (const LineError& error) {
            throw std::runtime_error("population line " + std::to_string(number) + ": " + error.what());
        }
    }
    return builder.Finish();
}

Population LoadPopulationFile(const std::filesystem::path& path, std::string_view serveradminPassword) {
    // Opened in binary mode, so the bytes arrive without newline translation on every platform;
    // ParsePopulation deals with CRLF itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read population file " + path.string());
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit of text but leaves str() empty, so it
    // loads as the default population and not as an error.
    text << file.rdbuf();
    return ParsePopulation(text.str(), serveradminPassword);
}

}  // namespace quorin::sim
