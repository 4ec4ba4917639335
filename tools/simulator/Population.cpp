/*
 * Builds the demo server with its channels, clients, groups and login, and keeps the two records
 * of group membership in step. Membership is held both on the client, as a comma-separated list
 * and a channel group id, and in the member lists of the server. AddDefaultGroups carries it from
 * the clients to the lists, SyncClientGroups from the lists back to the clients. Identifiers and
 * client details are computed from fixed numbers, so the demo data is the same on every run.
 */
#include "Population.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <sstream>

namespace quorin::sim {
namespace {

// The SplitMix64 generator: the caller's state moves on by a fixed step at each call and the
// result is a scrambled copy of it. Unsigned overflow wraps by definition, so every platform gets
// the same words.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Spreads the clients by their clid: clid 3 gets database id 12 and 47193 ms of idle time, and
// creation times lie 37 days apart. DemoPopulation overrides single fields afterwards.
Client DemoClient(int clid, int cid, std::string nickname, std::string uid, std::string country) {
    Client client;
    client.clid = clid;
    client.cid = cid;
    client.databaseId = clid + 9;
    client.nickname = std::move(nickname);
    client.uniqueIdentifier = std::move(uid);
    client.country = std::move(country);
    client.version = "3.6.2 [Build: 1695203293]";
    client.platform = "Windows";
    // The LL suffix makes the product 64 bits wide.
    client.created = 1577836800 + clid * 86400LL * 37;
    client.lastConnected = 1718000000 + clid * 3600LL;
    client.idleTimeMs = clid * 15731LL;
    client.talkPower = 25;
    // The address block is reserved for documentation, so it belongs to no real host.
    client.ip = "198.51.100." + std::to_string(10 + clid);
    client.badges = "overwolf=0";
    return client;
}

}  // namespace

// A set default wins without a check that the channel exists. With none set the first channel
// stands in, and 0 comes back only when there are no channels either.
int DefaultChannelId(const VirtualServerPopulation& server) {
    if (server.defaultCid != 0 || server.channels.empty()) return server.defaultCid;
    return server.channels.front().cid;
}

// The same seed gives the same text, shaped like a Base64 SHA-1 digest: 20 bytes in 28 characters.
std::string MakeUniqueIdentifier(std::uint64_t seed) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::uint64_t state = seed * 0x2545F4914F6CDD1Dull + 1;
    std::array<unsigned char, 21> bytes{};  // 20 random bytes and one zero for the padding group
    // Five words give four bytes each, taken by shifting, so byte order doesn't matter. The last
    // index written is 19, which leaves the zero in place.
    for (std::size_t i = 0; i < 20; i += 4) {
        std::uint64_t word = SplitMix(state);
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    std::string text;
    for (std::size_t i = 0; i < 21; i += 3) {
        unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 63];
    }
    // Seven groups made 28 characters, the last of them from the zero byte alone, so it gives way
    // to the padding sign.
    text.resize(27);
    return text + "=";
}

Population DemoPopulation(std::string_view serveradminPassword) {
    VirtualServerPopulation server;
    server.info = {1, 9987, "Quorin Demo Server", "zQ3bn5fVcm1k8h2GQ0xL+aTs9Uk=", 32, ""};
    server.channels = {
        {1, 0, "Lobby", "Say hello", "", -1, 0, 0, ""},
        {5, 0, "Gaming", "", "", 16, 0, 0, ""},
        {7, 5, "Private Room", "", "letmein", 4, 0, 0, ""},
        {12, 0, "Meeting Room", "Weekly sync", "", -1, 0, 0, ""},
        {14, 0, "AFK", "", "", -1, 0, 0, ""},
    };

    Client juergen = DemoClient(3, 1, "Jürgen", "rQ2k9TfVxQ0bL3mJcS1uN8eYw4A=", "DE");
    // Becomes two memberships, in groups 6 and 8, once AddDefaultGroups has split the list.
    juergen.serverGroups = "6,8";
    juergen.channelGroupId = 5;
    juergen.talkPower = 75;
    Client fox = DemoClient(4, 1, "Red Fox", MakeUniqueIdentifier(4), "US");
    fox.platform = "Linux";
    fox.version = "3.6.1 [Build: 1690193193]";
    Client aero = DemoClient(5, 5, "Ærøskøbing", MakeUniqueIdentifier(5), "DK");
    aero.badges = "Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c";
    aero.iconId = 3059467589;
    Client sofia = DemoClient(6, 12, "Σοφία", MakeUniqueIdentifier(6), "GR");
    sofia.isTalker = true;
    sofia.talking = true;
    Client zhanna = DemoClient(7, 12, "Жанна", MakeUniqueIdentifier(7), "RU");
    zhanna.inputMuted = true;
    zhanna.platform = "OS X";
    Client pipe = DemoClient(8, 5, "Pipe|Dream", MakeUniqueIdentifier(8), "NL");
    pipe.isChannelCommander = true;
    pipe.platform = "Android";
    pipe.version = "3.5.6 [Build: 1606312422]";
    Client acdc = DemoClient(9, 14, "AC/DC Fan", MakeUniqueIdentifier(9), "AU");
    acdc.away = true;
    acdc.awayMessage = "back in 10 min";
    acdc.outputMuted = true;
    // Replaces the computed 141579 ms with a little over half an hour, to suit the away state.
    acdc.idleTimeMs = 1843000;
    Client tom = DemoClient(10, 1, "Tom", MakeUniqueIdentifier(10), "GB");
    tom.isRecording = true;
    tom.serverGroups = "7";
    server.clients = {juergen, fox, aero, sofia, zhanna, pipe, acdc, tom};
    server.tokens.push_back({std::string(kDemoToken), 6, 0, ""});
    // Must follow the assignment of the clients, because their group fields are what the member
    // lists are filled from.
    AddDefaultGroups(server);

    Population population;
    population.servers.push_back(std::move(server));
    population.logins.push_back({"serveradmin", std::string(serveradminPassword)});
    return population;
}

// Instance, virtual servers and groups.
std::vector<std::pair<std::string, std::string>> Population::DefaultInstanceProperties() {
    // The template ids refer to groups AddDefaultGroups creates: server groups 3 and 5, channel
    // groups 1 and 4. The bandwidth value is the largest unsigned 64-bit number and doesn't fit a
    // signed one.
    return {
        {"serverinstance_database_version", "26"},
        {"serverinstance_filetransfer_port", "30033"},
        {"serverinstance_max_download_total_bandwidth", "18446744073709551615"},
        {"serverinstance_max_upload_total_bandwidth", "18446744073709551615"},
        {"serverinstance_guest_serverquery_group", "1"},
        {"serverinstance_serverquery_flood_commands", "10"},
        {"serverinstance_serverquery_flood_time", "3"},
        {"serverinstance_serverquery_ban_time", "600"},
        {"serverinstance_template_serveradmin_group", "3"},
        {"serverinstance_template_serverdefault_group", "5"},
        {"serverinstance_template_channeladmin_group", "1"},
        {"serverinstance_template_channeldefault_group", "4"},
        {"serverinstance_permissions_version", "19"},
        {"serverinstance_pending_connections_per_ip", "0"},
        {"serverinstance_serverquery_max_connections_per_ip", "5"},
    };
}

// Groups that exist already are kept, and a second call adds no member twice.
void AddDefaultGroups(VirtualServerPopulation& server) {
    if (server.serverGroups.empty()) {
        server.serverGroups = {
            {1, "Guest Server Query", 2, 0, 0, {}},
            {2, "Admin Server Query", 2, 0, 0, {}},
            {3, "Server Admin", 0, 0, 0, {}},
            {4, "Normal", 0, 0, 0, {}},
            {5, "Guest", 0, 0, 0, {}},
            {6, "Server Admin", 1, 0, 0, {}},
            {7, "Normal", 1, 0, 0, {}},
            {8, "Guest", 1, 0, 0, {}},
        };
    }
    if (server.channelGroups.empty()) {
        server.channelGroups = {
            {1, "Channel Admin", 0, 0, 0}, {2, "Operator", 0, 0, 0}, {3, "Voice", 0, 0, 0}, {4, "Guest", 0, 0, 0},
            {5, "Channel Admin", 1, 0, 0}, {6, "Operator", 1, 0, 0}, {7, "Voice", 1, 0, 0}, {8, "Guest", 1, 0, 0},
        };
    }
    // Sets of what is held already: a generated population has a hundred thousand clients.
    std::set<std::pair<int, int>> inServerGroup;   // (sgid, cldbid)
    std::set<std::pair<int, int>> inChannelGroup;  // (cid, cldbid)
    for (const ServerGroup& group : server.serverGroups)
        for (int member : group.members) inServerGroup.insert({group.sgid, member});
    for (const ChannelGroupMember& member : server.channelGroupMembers)
        inChannelGroup.insert({member.cid, member.cldbid});
    for (const Client& client : server.clients) {
        // Clients of another type get no membership here, and SyncClientGroups skips them too.
        if (client.type != 0) continue;
        std::istringstream ids(client.serverGroups);
        for (std::string id; std::getline(ids, id, ',');) {
            for (ServerGroup& group : server.serverGroups) {
                // Ids are compared as text, so an empty piece or an unknown id matches no group
                // and is dropped. The insert succeeds only for a new pair, which prevents
                // duplicates.
                if (std::to_string(group.sgid) == id && inServerGroup.insert({group.sgid, client.databaseId}).second)
                    group.members.push_back(client.databaseId);
            }
        }
        // An inherited channel group is recorded under the channel it comes from, not the one the
        // client is in.
        int cid = client.channelGroupInheritedChannelId != 0 ? client.channelGroupInheritedChannelId : client.cid;
        // An existing record wins over the client's own channelGroupId.
        if (inChannelGroup.insert({cid, client.databaseId}).second)
            server.channelGroupMembers.push_back({cid, client.databaseId, client.channelGroupId});
    }
}

// Call this after changing member lists. If AddDefaultGroups ran first, it would restore a removed
// membership from the client's old list.
void SyncClientGroups(VirtualServerPopulation& server) {
    // Maps first: a generated population has a hundred thousand clients.
    std::map<int, std::string> serverGroupsOf;
    for (const ServerGroup& group : server.serverGroups) {
        for (int member : group.members) {
            std::string& ids = serverGroupsOf[member];
            // Ids come out in the order of the server's groups, as in "6,8".
            ids += (ids.empty() ? "" : ",") + std::to_string(group.sgid);
        }
    }
    std::map<std::pair<int, int>, int> channelGroupOf;  // (cid, cldbid) to cgid
    for (const ChannelGroupMember& member : server.channelGroupMembers)
        channelGroupOf[{member.cid, member.cldbid}] = member.cgid;
    for (Client& client : server.clients) {
        if (client.type != 0) continue;
        auto ids = serverGroupsOf.find(client.databaseId);
        // A client in no group falls back to Guest, id 8, as it does for the channel group below.
        client.serverGroups = ids != serverGroupsOf.end() ? ids->second : std::string("8");
        int cid = client.channelGroupInheritedChannelId != 0 ? client.channelGroupInheritedChannelId : client.cid;
        auto cgid = channelGroupOf.find({cid, client.databaseId});
        client.channelGroupId = cgid != channelGroupOf.end() ? cgid->second : 8;
    }
}

}  // namespace quorin::sim
