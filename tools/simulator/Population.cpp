/*
 * Supplies a built-in population, the lookup of a server's default channel and a generator of
 * stable client identities. The demo data is assembled from literals and from values computed from
 * the clid, with no clock or random source, so each run yields the same server apart from the
 * password passed in. Identities come from a seeded bit mixer whose output is written as base64
 * text.
 */
#include "Population.h"

#include <array>

namespace quorin::sim {
namespace {

// The SplitMix64 generator: it steps state by a constant, then scrambles a copy of it. The
// caller's state is changed, so repeated calls give a sequence, and equal starting states give
// equal sequences. Unsigned arithmetic wraps, which the mixing relies on.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Derives the numeric fields from clid so that clients differ yet stay repeatable. For clid 3 the
// database id is 12, the idle time 47193 ms and the last part of the ip 13. The LL factors keep
// the products in 64 bits.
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
    client.created = 1577836800 + clid * 86400LL * 37;
    client.lastConnected = 1718000000 + clid * 3600LL;
    client.idleTimeMs = clid * 15731LL;
    client.talkPower = 25;
    client.ip = "198.51.100." + std::to_string(10 + clid);
    client.badges = "overwolf=0";
    return client;
}

}  // namespace

// A nonzero defaultCid is returned without checking that such a channel exists. With no default
// set and no channels the result is 0.
int DefaultChannelId(const VirtualServerPopulation& server) {
    if (server.defaultCid != 0 || server.channels.empty()) return server.defaultCid;
    return server.channels.front().cid;
}

std::string MakeUniqueIdentifier(std::uint64_t seed) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::uint64_t state = seed * 0x2545F4914F6CDD1Dull + 1;
    std::array<unsigned char, 21> bytes{};  // 20 random bytes and one zero for the padding group
    // Five words supply four bytes each, lowest byte first. Shifting rather than copying memory
    // makes the text the same on machines of either byte order.
    for (std::size_t i = 0; i < 20; i += 4) {
        std::uint64_t word = SplitMix(state);
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    std::string text;
    for (std::size_t i = 0; i < 21; i += 3) {
        // Three bytes form a 24-bit group that is read as four 6-bit indexes. Bytes 4D 61 6E give
        // 19, 22, 5, 46, which is "TWFu".
        unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 63];
    }
    // Seven groups give 28 characters. The last one encodes only the added zero byte, so it is cut
    // and replaced by the base64 padding sign, keeping the length at 28.
    text.resize(27);
    return text + "=";
}

Population DemoPopulation(std::string_view serveradminPassword) {
    VirtualServerPopulation server;
    server.info = {1, 9987, "Quorin Demo Server", "zQ3bn5fVcm1k8h2GQ0xL+aTs9Uk=", 32, ""};
    // A parent precedes its children: channel 7 lies under channel 5. As defaultCid stays 0, the
    // first entry is the default channel.
    server.channels = {
        {1, 0, "Lobby", "Say hello", "", -1, 0, 0, ""},
        {5, 0, "Gaming", "", "", 16, 0, 0, ""},
        {7, 5, "Private Room", "", "letmein", 4, 0, 0, ""},
        {12, 0, "Meeting Room", "Weekly sync", "", -1, 0, 0, ""},
        {14, 0, "AFK", "", "", -1, 0, 0, ""},
    };

    Client juergen = DemoClient(3, 1, "Jürgen", "rQ2k9TfVxQ0bL3mJcS1uN8eYw4A=", "DE");
    juergen.serverGroups = "6,8";
    juergen.channelGroupId = 5;
    juergen.talkPower = 75;
    Client fox = DemoClient(4, 1, "Red Fox", MakeUniqueIdentifier(4), "US");
    fox.platform = "Linux";
    fox.version = "3.6.1 [Build: 1690193193]";
    Client aero = DemoClient(5, 5, "Ærøskøbing", MakeUniqueIdentifier(5), "DK");
    aero.badges = "Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c";
    // Too large for a 32-bit int, so it exercises the 64-bit icon field.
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
    acdc.idleTimeMs = 1843000;
    Client tom = DemoClient(10, 1, "Tom", MakeUniqueIdentifier(10), "GB");
    tom.isRecording = true;
    tom.serverGroups = "7";
    // The list copies the clients, so changes to the local variables must come before this line.
    server.clients = {juergen, fox, aero, sofia, zhanna, pipe, acdc, tom};
    server.tokens.push_back({std::string(kDemoToken), 6, 0, ""});

    Population population;
    population.servers.push_back(std::move(server));
    population.logins.push_back({"serveradmin", std::string(serveradminPassword)});
    return population;
}

}  // namespace quorin::sim
