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

// Clients and what the server keeps: the client database, bans, complaints, offline messages,
// the log and the file store of the channels.
struct ClientRecord {
    int cldbid = 0;
    std::string uniqueIdentifier;
    std::string nickname;
    std::int64_t created = 0;        // unix time
    std::int64_t lastConnected = 0;  // unix time
    int totalConnections = 1;
    std::string description;
    std::string lastIp;
};

// A custom property of a client in the database (custominfo, customsearch).
struct CustomProperty {
    int cldbid = 0;
    std::string ident;
    std::string value;
};

// A ban: a client matches when any identity given (ip, name, uid) is its own.
struct BanEntry {
    int banid = 0;
    std::string ip;
    std::string name;
    std::string uid;
    std::int64_t created = 0;   // unix time
    std::int64_t duration = 0;  // seconds; 0: for ever
    std::string invokerName;
    int invokerCldbid = 0;
    std::string invokerUid;
    std::string reason;
    int enforcements = 0;
};

struct Complaint {
    int tcldbid = 0;
    int fcldbid = 0;
    std::string message;
    std::int64_t timestamp = 0;
};

struct OfflineMessage {
    int msgid = 0;
    std::string cluid;  // the receiver's on messageadd, the sender's in the lists
    std::string toUid;
    std::string subject;
    std::string message;
    std::int64_t timestamp = 0;
    bool read = false;
};

// A file (or, with directory set, a directory) of a channel's file area; path is absolute ("/a/b").
struct StoredFile {
    int cid = 0;
    std::string path;
    std::int64_t size = 0;
    std::int64_t datetime = 0;
    bool directory = false;
};

struct LogEntry {
    std::int64_t timestamp = 0;  // unix time
    int level = 4;               // 1 error, 2 warning, 3 debug, 4 info
    std::string channel;         // "VirtualServer", "Query", ...
    int sid = 0;                 // 0: the instance
    std::string msg;
};

// A transfer set up by ftinitupload or ftinitdownload; no data port moves its bytes.
struct FileTransfer {
    int serverftfid = 0;
    int clientftfid = 0;
    int clid = 0;
    int cldbid = 0;
    int cid = 0;
    std::string path;  // the file's directory, "/" for the top
    std::string name;
    std::int64_t size = 0;
    bool upload = false;
};

// When a privilege key was made and what it is for (privilegekeylist); none for the keys of the
// population.
struct PrivilegeKeyDetails {
    std::string token;
    std::int64_t created = 0;
    std::string description;
};

struct ServerRecords {
    std::vector<ClientRecord> database;  // the population's clients first, then who else came
    std::vector<CustomProperty> custom;
    std::vector<BanEntry> bans;
    std::vector<Complaint> complaints;
    std::vector<OfflineMessage> messages;
    std::vector<StoredFile> files;
    std::vector<FileTransfer> transfers;
    std::vector<PrivilegeKeyDetails> keyDetails;
    int nextCldbid = 0;  // 0: one above the highest known
    int nextBanId = 1;
    int nextMessageId = 1;
    int nextTransferId = 1;
};

// Instance, virtual servers and groups (InstanceCommands.cpp, GroupCommands.cpp).
// A server group (type 0 template, 1 regular, 2 query) and the database ids of its members.
struct ServerGroup {
    int sgid = 0;
    std::string name;
    int type = 1;
    int sortid = 0;
    int namemode = 0;
    std::vector<int> members;  // client database ids, in the order they were added
};

// A channel group (type 0 template, 1 regular, 2 query).
struct ChannelGroup {
    int cgid = 0;
    std::string name;
    int type = 1;
    int sortid = 0;
    int namemode = 0;
};

// The channel group a client (by database id) holds in a channel.
struct ChannelGroupMember {
    int cid = 0;
    int cldbid = 0;
    int cgid = 0;
};

// A temporary server password (servertemppasswordadd); start and end are unix times.
struct TempPassword {
    std::string nickname;
    std::string uid;
    std::string desc;
    std::string password;
    std::int64_t start = 0;
    std::int64_t end = 0;
    int tcid = 0;
    std::string tcpw;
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
    // Clients and what the server keeps.
    ServerRecords records;
    // Instance, virtual servers and groups (InstanceCommands.cpp, GroupCommands.cpp).
    bool running = true;
    std::int64_t createdAt = 1577836800;  // virtualserver_created
    // serverinfo values beyond info (virtualserver_password, virtualserver_hostmessage, ...), as
    // servercreate, a snapshot or the population file set them.
    std::map<std::string, std::string> properties;
    std::vector<ServerGroup> serverGroups;
    std::vector<ChannelGroup> channelGroups;
    std::vector<ChannelGroupMember> channelGroupMembers;
    std::vector<TempPassword> tempPasswords;
    // Permissions
    PermissionAssignments permissions = DefaultPermissionAssignments();
};

// The usual groups of a new virtual server: server groups 1 Guest Server Query and 2 Admin
// Server Query (query), 3 to 5 the templates, 6 Server Admin, 7 Normal, 8 Guest; channel groups 1 to
// 4 the templates, 5 Channel Admin, 6 Operator, 7 Voice, 8 Guest. Leaves groups already declared
// alone; then makes every voice client a member of the groups its client_servergroups and
// client_channel_group_id name, so that lists and the clients agree.
void AddDefaultGroups(VirtualServerPopulation& server);
// Writes each voice client's client_servergroups (8 when it is in none) and client_channel_group_id
// (8 when it holds none in its channel) from the groups, after a change of them.
void SyncClientGroups(VirtualServerPopulation& server);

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

/// A WebQuery API key (`apikeyadd`, or an `apikey` line of a population file).
struct ApiKey {
    std::string key;    ///< the secret sent as `x-api-key`
    int id = 0;         ///< its number in `apikeylist`
    int sid = 0;        ///< the server selected when it was made (0: the instance)
    int cldbid = 1;     ///< the client database id it acts for
    std::string scope;  ///< "manage", "write" or "read"
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;  ///< 0: never
};

/// Whether key still holds at `now` (seconds since the epoch).
/// @return false once its lifetime has run out
bool ApiKeyValid(const ApiKey& key, std::int64_t now);

struct Population {
    std::vector<VirtualServerPopulation> servers;
    std::vector<QueryLogin> logins;
    /// The WebQuery keys of the instance (ApiKeyCommands.cpp).
    std::vector<ApiKey> apiKeys;
    // Clients and what the server keeps: the log of the instance and of every virtual server.
    std::vector<LogEntry> log;
    // Instance, virtual servers and groups (InstanceCommands.cpp): the instanceinfo values in a
    // real server's order; instanceedit changes them.
    std::vector<std::pair<std::string, std::string>> instance = DefaultInstanceProperties();

    static std::vector<std::pair<std::string, std::string>> DefaultInstanceProperties();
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
