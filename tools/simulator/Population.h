#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// What a VirtualServer holds: its virtual servers with their channels and clients, and the
/// query logins that may log in.
namespace quorin::sim {

/// A channel of a virtual server; the fields carry the channelinfo keys named.
struct Channel {
    int cid = 0;                   ///< Channel id (cid).
    int pid = 0;                   ///< Parent channel (pid); 0 at the top.
    std::string name;              ///< channel_name.
    std::string topic;             ///< channel_topic.
    std::string password;          ///< channel_password; empty: none.
    int maxClients = -1;           ///< channel_maxclients; -1: unlimited.
    int neededTalkPower = 0;       ///< channel_needed_talk_power.
    int neededSubscribePower = 0;  ///< channel_needed_subscribe_power.
    std::string description;       ///< channel_description.
};

/// A client online on a virtual server, voice or query; the fields carry the clientlist and
/// clientinfo keys named.
struct Client {
    int clid = 0;                     ///< Client id (clid).
    int cid = 0;                      ///< The channel it is in.
    int databaseId = 0;               ///< client_database_id.
    std::string nickname;             ///< client_nickname.
    int type = 0;                     ///< client_type: 0 voice client, 1 query client.
    std::string uniqueIdentifier;     ///< client_unique_identifier.
    bool away = false;                ///< client_away.
    std::string awayMessage;          ///< client_away_message.
    bool talking = false;             ///< client_flag_talking.
    bool inputMuted = false;          ///< client_input_muted.
    bool outputMuted = false;         ///< client_output_muted.
    bool inputHardware = true;        ///< client_input_hardware.
    bool outputHardware = true;       ///< client_output_hardware.
    int talkPower = 0;                ///< client_talk_power.
    bool isTalker = false;            ///< client_is_talker.
    bool isPrioritySpeaker = false;   ///< client_is_priority_speaker.
    bool isRecording = false;         ///< client_is_recording.
    bool isChannelCommander = false;  ///< client_is_channel_commander.
    std::int64_t idleTimeMs = 0;      ///< client_idle_time, in ms.
    std::int64_t created = 0;         ///< client_created, unix time (s).
    std::int64_t lastConnected = 0;   ///< client_lastconnected, unix time (s).
    std::string serverGroups = "8";   ///< client_servergroups: comma separated ids.
    int channelGroupId = 8;           ///< client_channel_group_id.
    /// client_channel_group_inherited_channel_id; 0: the client's own channel.
    int channelGroupInheritedChannelId = 0;
    std::string version;      ///< client_version.
    std::string platform;     ///< client_platform.
    std::int64_t iconId = 0;  ///< client_icon_id.
    std::string country;      ///< client_country (two letters; empty: unknown).
    std::string ip;           ///< connection_client_ip.
    std::string badges;       ///< client_badges.
};

/// A virtual server's identity and limits (serverlist, serverinfo).
struct VirtualServerInfo {
    int sid = 1;                                ///< virtualserver_id.
    std::uint16_t port = 9987;                  ///< virtualserver_port (its voice port).
    std::string name = "TeamSpeak ]I[ Server";  ///< virtualserver_name.
    std::string uniqueIdentifier;               ///< virtualserver_unique_identifier.
    int maxClients = 32;                        ///< virtualserver_maxclients.
    std::string welcomeMessage;                 ///< virtualserver_welcomemessage.
};

/// A privilege key ("token") a client may use once: token1 is the group it grants, token2 the
/// channel of a channel group (0: a server group).
struct PrivilegeKey {
    std::string token;      ///< The key itself.
    int group = 0;          ///< token1: the group it grants.
    int channel = 0;        ///< token2: the channel of a channel group; 0 for a server group.
    std::string customSet;  ///< tokencustomset; empty: none.
};

// Clients and what the server keeps: the client database, bans, complaints, offline messages,
// the log and the file store of the channels.

/// A client of the client database (clientdblist, clientdbinfo): every client that ever came.
struct ClientRecord {
    int cldbid = 0;                  ///< Client database id.
    std::string uniqueIdentifier;    ///< client_unique_identifier.
    std::string nickname;            ///< client_nickname (the last one used).
    std::int64_t created = 0;        ///< client_created, unix time (s).
    std::int64_t lastConnected = 0;  ///< client_lastconnected, unix time (s).
    int totalConnections = 1;        ///< client_totalconnections.
    std::string description;         ///< client_description.
    std::string lastIp;              ///< client_lastip.
};

/// A custom property of a client in the database (custominfo, customsearch).
struct CustomProperty {
    int cldbid = 0;     ///< The client it belongs to.
    std::string ident;  ///< The property's name.
    std::string value;  ///< Its value.
};

/// A ban: a client matches when any identity given (ip, name, uid) is its own.
struct BanEntry {
    int banid = 0;              ///< The ban's id.
    std::string ip;             ///< The IP address banned (a regular expression on real servers); empty: none.
    std::string name;           ///< The nickname banned; empty: none.
    std::string uid;            ///< The unique identifier banned; empty: none.
    std::int64_t created = 0;   ///< When it was made, unix time (s).
    std::int64_t duration = 0;  ///< Its length in s; 0: for ever.
    std::string invokerName;    ///< invokername: who made it.
    int invokerCldbid = 0;      ///< invokercldbid.
    std::string invokerUid;     ///< invokeruid.
    std::string reason;         ///< The ban's reason; empty: none.
    int enforcements = 0;       ///< How often it refused a client.
};

/// A complaint about a client (complainlist).
struct Complaint {
    int tcldbid = 0;             ///< The client complained about (database id).
    int fcldbid = 0;             ///< The client that complained.
    std::string message;         ///< The complaint.
    std::int64_t timestamp = 0;  ///< When, unix time (s).
};

/// An offline message (messagelist, messageget).
struct OfflineMessage {
    int msgid = 0;               ///< The message's id.
    std::string cluid;           ///< The receiver's unique identifier on messageadd, the sender's in the lists.
    std::string toUid;           ///< The receiver's unique identifier.
    std::string subject;         ///< The subject.
    std::string message;         ///< The text.
    std::int64_t timestamp = 0;  ///< When it was sent, unix time (s).
    bool read = false;           ///< Whether the receiver has read it (flag_read).
};

/// A file (or, with directory set, a directory) of a channel's file area; path is absolute ("/a/b").
struct StoredFile {
    int cid = 0;                ///< The channel whose file area holds it.
    std::string path;           ///< Its absolute path ("/a/b").
    std::int64_t size = 0;      ///< Its size in bytes (0 for a directory).
    std::int64_t datetime = 0;  ///< Its last change, unix time (s).
    bool directory = false;     ///< Whether it is a directory.
};

/// A line of the server's log (logview), in the parts a real server's log line has.
struct LogEntry {
    std::int64_t timestamp = 0;  ///< unix time (s)
    int level = 4;               ///< 1 error, 2 warning, 3 debug, 4 info
    std::string channel;         ///< "VirtualServer", "Query", ...
    int sid = 0;                 ///< 0: the instance
    std::string msg;             ///< The message.
};

/// A transfer set up by ftinitupload or ftinitdownload; no data port moves its bytes.
struct FileTransfer {
    int serverftfid = 0;    ///< The server's id of the transfer.
    int clientftfid = 0;    ///< The client's id of it (clientftfid of the ftinit command).
    int clid = 0;           ///< The client that set it up.
    int cldbid = 0;         ///< Its database id.
    int cid = 0;            ///< The channel of the file.
    std::string path;       ///< the file's directory, "/" for the top
    std::string name;       ///< The file's name.
    std::int64_t size = 0;  ///< The file's size in bytes.
    bool upload = false;    ///< true: an upload, false: a download.
};

/// When a privilege key was made and what it is for (privilegekeylist); none for the keys of the
/// population.
struct PrivilegeKeyDetails {
    std::string token;         ///< The key.
    std::int64_t created = 0;  ///< token_created, unix time (s).
    std::string description;   ///< token_description.
};

/// What a virtual server keeps beyond its clients online: the client database, custom
/// properties, bans, complaints, offline messages, the channels' files and transfers.
struct ServerRecords {
    std::vector<ClientRecord> database;           ///< the population's clients first, then who else came
    std::vector<CustomProperty> custom;           ///< Custom properties of the clients in the database.
    std::vector<BanEntry> bans;                   ///< The ban list.
    std::vector<Complaint> complaints;            ///< The complaints.
    std::vector<OfflineMessage> messages;         ///< The offline messages.
    std::vector<StoredFile> files;                ///< The channels' files and directories.
    std::vector<FileTransfer> transfers;          ///< The transfers set up.
    std::vector<PrivilegeKeyDetails> keyDetails;  ///< Details of the keys made by privilegekeyadd.
    int nextCldbid = 0;                           ///< 0: one above the highest known
    int nextBanId = 1;                            ///< The id of the next ban.
    int nextMessageId = 1;                        ///< The id of the next offline message.
    int nextTransferId = 1;                       ///< The serverftfid of the next transfer.
};

// Instance, virtual servers and groups (InstanceCommands.cpp, GroupCommands.cpp).

/// A server group (type 0 template, 1 regular, 2 query) and the database ids of its members.
struct ServerGroup {
    int sgid = 0;              ///< Server group id.
    std::string name;          ///< Its name.
    int type = 1;              ///< 0 template, 1 regular, 2 query.
    int sortid = 0;            ///< sortid.
    int namemode = 0;          ///< namemode: 0 no name shown, 1 before, 2 after the nickname.
    std::vector<int> members;  ///< client database ids, in the order they were added
};

/// A channel group (type 0 template, 1 regular, 2 query).
struct ChannelGroup {
    int cgid = 0;      ///< Channel group id.
    std::string name;  ///< Its name.
    int type = 1;      ///< 0 template, 1 regular, 2 query.
    int sortid = 0;    ///< sortid.
    int namemode = 0;  ///< namemode: 0 no name shown, 1 before, 2 after the nickname.
};

/// The channel group a client (by database id) holds in a channel.
struct ChannelGroupMember {
    int cid = 0;     ///< The channel.
    int cldbid = 0;  ///< The client (database id).
    int cgid = 0;    ///< The channel group it holds there.
};

/// A temporary server password (servertemppasswordadd); start and end are unix times.
struct TempPassword {
    std::string nickname;    ///< The nickname of the client that made it.
    std::string uid;         ///< Its unique identifier.
    std::string desc;        ///< The description.
    std::string password;    ///< The password, in clear.
    std::int64_t start = 0;  ///< From when it holds, unix time (s).
    std::int64_t end = 0;    ///< Until when it holds, unix time (s).
    int tcid = 0;            ///< The channel a client joining with it enters; 0: the default channel.
    std::string tcpw;        ///< That channel's password.
};

// Permissions: the values assigned on one virtual server, by holder.

/// One permission's value as assigned to a holder.
struct PermissionValue {
    int value = 0;         ///< permvalue.
    bool negated = false;  ///< permnegated.
    bool skip = false;     ///< permskip.
};
using PermissionMap = std::map<int, PermissionValue>;  ///< permid -> value
/// The permissions assigned on one virtual server, by holder: each map is keyed by the holder's
/// id and holds its permissions by permid.
struct PermissionAssignments {
    std::map<int, PermissionMap> serverGroups;                    ///< sgid
    std::map<int, PermissionMap> channelGroups;                   ///< cgid
    std::map<int, PermissionMap> channels;                        ///< cid
    std::map<int, PermissionMap> clients;                         ///< cldbid
    std::map<std::pair<int, int>, PermissionMap> channelClients;  ///< (cid, cldbid)
};
/// What a new virtual server's groups hold (PermissionTable.cpp): the query groups Guest Server
/// Query (sgid 1) and Admin Server Query (2, every right), Server Admin (6), Normal (7), Guest (8),
/// the channel groups Channel Admin (5), Operator (6), Voice (7), Guest (8).
PermissionAssignments DefaultPermissionAssignments();

/// One virtual server with everything it holds.
struct VirtualServerPopulation {
    VirtualServerInfo info;            ///< The server's id, port, name and limits.
    std::vector<Channel> channels;     ///< in display order; the first one is the default channel
    std::vector<Client> clients;       ///< The clients online (voice and query).
    std::vector<PrivilegeKey> tokens;  ///< The privilege keys not yet used.
    int defaultCid = 0;                ///< 0: the first channel
    /// Clients and what the server keeps.
    ServerRecords records;
    // Instance, virtual servers and groups (InstanceCommands.cpp, GroupCommands.cpp).
    bool running = true;                  ///< Whether it runs (serverstart, serverstop).
    std::int64_t createdAt = 1577836800;  ///< virtualserver_created
    /// serverinfo values beyond info (virtualserver_password, virtualserver_hostmessage, ...), as
    /// servercreate, a snapshot or the population file set them.
    std::map<std::string, std::string> properties;
    std::vector<ServerGroup> serverGroups;                ///< The server groups and their members.
    std::vector<ChannelGroup> channelGroups;              ///< The channel groups.
    std::vector<ChannelGroupMember> channelGroupMembers;  ///< Who holds which channel group where.
    std::vector<TempPassword> tempPasswords;              ///< Temporary server passwords.
    /// The permissions assigned on it, by holder.
    PermissionAssignments permissions = DefaultPermissionAssignments();
};

/// The usual groups of a new virtual server: server groups 1 Guest Server Query and 2 Admin
/// Server Query (query), 3 to 5 the templates, 6 Server Admin, 7 Normal, 8 Guest; channel groups 1 to
/// 4 the templates, 5 Channel Admin, 6 Operator, 7 Voice, 8 Guest. Leaves groups already declared
/// alone; then makes every voice client a member of the groups its client_servergroups and
/// client_channel_group_id name, so that lists and the clients agree.
void AddDefaultGroups(VirtualServerPopulation& server);
/// Writes each voice client's client_servergroups (8 when it is in none) and client_channel_group_id
/// (8 when it holds none in its channel) from the groups, after a change of them.
void SyncClientGroups(VirtualServerPopulation& server);

/// The default channel: where query clients appear and channel kicks send clients.
int DefaultChannelId(const VirtualServerPopulation& server);

/// A query login (client_login_name and client_login_password) and what it may do.
struct QueryLogin {
    std::string name;      ///< client_login_name.
    std::string password;  ///< client_login_password.
    /// b_virtualserver_notify_register (permission id 43): without it servernotifyregister fails.
    bool mayRegisterNotifications = true;
    /// Acts with the rights of Guest Server Query (sgid 1) instead of Admin Server Query (2); set
    /// for a login made by clientsetserverquerylogin.
    bool guestQueryRights = false;
};

/// A WebQuery API key (`apikeyadd`, or an `apikey` line of a population file).
struct ApiKey {
    std::string key;    ///< the secret sent as `x-api-key`
    int id = 0;         ///< its number in `apikeylist`
    int sid = 0;        ///< the server selected when it was made (0: the instance)
    int cldbid = 1;     ///< the client database id it acts for
    std::string scope;  ///< "manage", "write" or "read"
    std::int64_t createdAt = 0;  ///< when it was made, in seconds since the epoch
    std::int64_t expiresAt = 0;  ///< when it runs out, in seconds since the epoch; 0: never
};

/// Whether key still holds at `now` (seconds since the epoch).
/// @return false once its lifetime has run out
bool ApiKeyValid(const ApiKey& key, std::int64_t now);

/// Everything a VirtualServer starts from and Snapshot returns: the instance, its virtual
/// servers, the query logins and the WebQuery keys.
struct Population {
    std::vector<VirtualServerPopulation> servers;  ///< The virtual servers.
    std::vector<QueryLogin> logins;                ///< The query logins that may log in.
    std::vector<ApiKey> apiKeys;                   ///< The WebQuery keys of the instance (ApiKeyCommands.cpp).
    /// The log of the instance and of every virtual server.
    std::vector<LogEntry> log;
    /// The instanceinfo values in a real server's order (InstanceCommands.cpp); instanceedit
    /// changes them.
    std::vector<std::pair<std::string, std::string>> instance = DefaultInstanceProperties();

    /// The instanceinfo values of a freshly installed real server (serverinstance_... keys).
    static std::vector<std::pair<std::string, std::string>> DefaultInstanceProperties();
};

/// The serveradmin password of the populations when none is given.
inline constexpr std::string_view kDefaultPassword = "demo-pass";
/// The privilege key of DemoPopulation (server group 6, Server Admin).
inline constexpr std::string_view kDemoToken = "Qx7vN3+kP0aLr9TtE2wYcB5mJ8sHdF4gUzK1oVqi";

/// One virtual server (sid 1, port 9987) with five channels ("Lobby" cid 1, "Meeting Room"
/// cid 12, "AFK" cid 14, ...) and eight voice clients with non-ASCII and escape-needing
/// nicknames; login "serveradmin" with the given password; the token kDemoToken (server group 6).
/// @param serveradminPassword the password of the login "serveradmin".
Population DemoPopulation(std::string_view serveradminPassword = kDefaultPassword);

/// A deterministic population of `clients` realistic voice clients (every clientlist key filled,
/// varied nicknames including non-ASCII and ones that need escaping) spread over channels.
/// @param clients the number of voice clients.
/// @param serveradminPassword the password of the login "serveradmin".
Population GeneratedPopulation(std::size_t clients, std::string_view serveradminPassword = kDefaultPassword);

/// Reads the population file format (see README.md).
/// @param text the file's text.
/// @param serveradminPassword used only when the text declares no login.
/// @return the population it describes.
/// @throws std::runtime_error naming the line that does not parse.
Population ParsePopulation(std::string_view text, std::string_view serveradminPassword = kDefaultPassword);
/// ParsePopulation of a file's text.
/// @param path the population file.
/// @param serveradminPassword used only when the file declares no login.
/// @return the population it describes.
/// @throws std::runtime_error when the file cannot be read or a line does not parse.
Population LoadPopulationFile(const std::filesystem::path& path,
                              std::string_view serveradminPassword = kDefaultPassword);

/// A 28-character base64 identity ending in "=", derived from seed (the same seed, the same
/// identity).
std::string MakeUniqueIdentifier(std::uint64_t seed);

}  // namespace quorin::sim
