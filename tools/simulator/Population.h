#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a VirtualServer holds: its virtual servers with their channels and clients, and the
// query logins that may log in.
namespace quorin::sim {

struct Channel {
    int cid = 0;
    int pid = 0;
    std::string name;
    std::string topic;
    std::string password;  // empty: none
    int maxClients = -1;   // -1: unlimited
    int neededTalkPower = 0;
    int neededSubscribePower = 0;
    std::string description;
};

struct Client {
    int clid = 0;
    int cid = 0;
    int databaseId = 0;
    std::string nickname;
    int type = 0;  // 0 voice client, 1 query client
    std::string uniqueIdentifier;
    bool away = false;
    std::string awayMessage;
    bool talking = false;
    bool inputMuted = false;
    bool outputMuted = false;
    bool inputHardware = true;
    bool outputHardware = true;
    int talkPower = 0;
    bool isTalker = false;
    bool isPrioritySpeaker = false;
    bool isRecording = false;
    bool isChannelCommander = false;
    std::int64_t idleTimeMs = 0;
    std::int64_t created = 0;        // unix time
    std::int64_t lastConnected = 0;  // unix time
    std::string serverGroups = "8";  // comma separated ids
    int channelGroupId = 8;
    int channelGroupInheritedChannelId = 0;  // 0: the client's own channel
    std::string version;
    std::string platform;
    std::int64_t iconId = 0;
    std::string country;
    std::string ip;
    std::string badges;
};

struct VirtualServerInfo {
    int sid = 1;
    std::uint16_t port = 9987;
    std::string name = "TeamSpeak ]I[ Server";
    std::string uniqueIdentifier;
    int maxClients = 32;
    std::string welcomeMessage;
};

// A privilege key ("token") a client may use once: token1 is the group it grants, token2 the
// channel of a channel group (0: a server group).
struct PrivilegeKey {
    std::string token;
    int group = 0;
    int channel = 0;
    std::string customSet;
};

// Permissions: the values assigned on one virtual server, by holder.
struct PermissionValue {
    int value = 0;
    bool negated = false;
    bool skip = false;
};
using PermissionMap = std::map<int, PermissionValue>;  // permid -> value
struct PermissionAssignments {
    std::map<int, PermissionMap> serverGroups;                    // sgid
    std::map<int, PermissionMap> channelGroups;                   // cgid
    std::map<int, PermissionMap> channels;                        // cid
    std::map<int, PermissionMap> clients;                         // cldbid
    std::map<std::pair<int, int>, PermissionMap> channelClients;  // (cid, cldbid)
};
// What a new virtual server's groups hold (PermissionTable.cpp): the query groups Guest Server
// Query (sgid 1) and Admin Server Query (2, every right), Server Admin (6), Normal (7), Guest (8),
// the channel groups Channel Admin (5), Operator (6), Voice (7), Guest (8).
PermissionAssignments DefaultPermissionAssignments();

struct VirtualServerPopulation {
    VirtualServerInfo info;
    std::vector<Channel> channels;  // in display order; the first one is the default channel
    std::vector<Client> clients;
    std::vector<PrivilegeKey> tokens;
    int defaultCid = 0;  // 0: the first channel
    // Permissions
    PermissionAssignments permissions = DefaultPermissionAssignments();
};

// The default channel: where query clients appear and channel kicks send clients.
int DefaultChannelId(const VirtualServerPopulation& server);

struct QueryLogin {
    std::string name;
    std::string password;
    // b_virtualserver_notify_register (permission id 43): without it servernotifyregister fails.
    bool mayRegisterNotifications = true;
    // Permissions: a login made by clientsetserverquerylogin acts with the rights of Guest
    // Server Query (sgid 1) instead of Admin Server Query (2).
    bool guestQueryRights = false;
};

struct Population {
    std::vector<VirtualServerPopulation> servers;
    std::vector<QueryLogin> logins;
};

inline constexpr std::string_view kDefaultPassword = "demo-pass";
inline constexpr std::string_view kDemoToken = "Qx7vN3+kP0aLr9TtE2wYcB5mJ8sHdF4gUzK1oVqi";

// One virtual server (sid 1, port 9987) with five channels ("Lobby" cid 1, "Meeting Room"
// cid 12, "AFK" cid 14, ...) and eight voice clients with non-ASCII and escape-needing
// nicknames; login "serveradmin" with the given password; the token kDemoToken (server group 6).
Population DemoPopulation(std::string_view serveradminPassword = kDefaultPassword);

// A deterministic population of `clients` realistic voice clients (every clientlist key filled,
// varied nicknames including non-ASCII and ones that need escaping) spread over channels.
Population GeneratedPopulation(std::size_t clients, std::string_view serveradminPassword = kDefaultPassword);

// The population file format (see README.md). Throws std::runtime_error naming the line.
// serveradminPassword is used only when the text declares no login.
Population ParsePopulation(std::string_view text, std::string_view serveradminPassword = kDefaultPassword);
Population LoadPopulationFile(const std::filesystem::path& path,
                              std::string_view serveradminPassword = kDefaultPassword);

// A 28-character base64 identity ending in "=", derived from seed.
std::string MakeUniqueIdentifier(std::uint64_t seed);

}  // namespace quorin::sim
