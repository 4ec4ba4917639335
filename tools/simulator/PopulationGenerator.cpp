/*
 * Builds one virtual server filled with made-up channels and clients, plus a single login, for
 * running the simulator under load. Channels come first, because each client is then placed in one
 * of them by number. The varied client fields come from a single generator seeded from the client
 * count, so the same count repeats the same draws. Names, ids and channel nesting follow from the
 * loop index instead.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "Population.h"

namespace quorin::sim {
namespace {

// SplitMix64: a 64-bit counter whose value is scrambled on the way out. The whole state is one
// number, so equal seeds give equal sequences.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The addition wraps around on overflow by design; as the step is odd, the state takes
        // every 64-bit value before it repeats.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must not be zero, since it is the divisor.
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
    // Chance(12) is true for the draws 0 to 11 out of 100; 0 is never true and 100 always is.
    bool Chance(int percent) { return Below(100) < static_cast<std::uint64_t>(percent); }
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items) {
        // Each entry has the same weight, so listing a string twice doubles its share.
        return items[Below(N)];
    }

private:
    std::uint64_t state_;
};

// Nickname stems: non-ASCII, blanks, "|", "/" and backslashes, so that rows need escaping.
constexpr std::array<std::string_view, 24> kNicknames = {
    "Jürgen", "Ærøskøbing", "Σοφία",  "Жанна",  "Red Fox",   "Pipe|Dream", "AC/DC Fan",   "Tom",
    "Łukasz", "François",   "小明",   "Müller", "O'Brien",   "Ana María",  "back\\slash", "Zoë",
    "Nguyễn", "İlkay",      "Dvořák", "Søren",  "Night Owl", "Tab\tby",    "ŠKODA fan",   "Mr. X"};
constexpr std::array<std::string_view, 12> kChannelStems = {"Lobby",   "Gaming",  "Meeting Room", "AFK",
                                                            "Music",   "Support", "Raid Team",    "Chill",
                                                            "Dev/Ops", "Café",    "Quiet",        "Talk|Show"};
constexpr std::array<std::string_view, 6> kVersions = {"3.6.2 [Build: 1695203293]", "3.6.1 [Build: 1690193193]",
                                                       "3.5.6 [Build: 1606312422]", "3.6.0 [Build: 1686304567]",
                                                       "3.5.3 [Build: 1589272143]", "3.1.10 [Build: 1539864102]"};
constexpr std::array<std::string_view, 5> kPlatforms = {"Windows", "Linux", "OS X", "Android", "iOS"};
constexpr std::array<std::string_view, 10> kCountries = {"DE", "US", "GB", "FR", "DK", "GR", "RU", "PL", "NL", "SE"};
constexpr std::array<std::string_view, 6> kGroups = {"8", "6,8", "7", "8,12", "9,11,15", "6,8,10,13"};
constexpr std::array<std::string_view, 5> kAwayMessages = {"back in 10 min", "lunch", "brb | phone", "Schlafen gehen",
                                                           "away/afk"};
// Most clients carry the plain Overwolf flag; some show one or two badges.
constexpr std::array<std::string_view, 4> kBadges = {
    "overwolf=0", "overwolf=0", "Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c",
    "overwolf=0:badges=c2368518-3728-4260-bcd1-8b85e9f8984c,450f81c1-ab41-4211-a338-222fa94ed157"};
// Client addresses from the documentation ranges.
constexpr std::array<std::string_view, 3> kNetworks = {"192.0.2.", "198.51.100.", "203.0.113."};

}  // namespace

Population GeneratedPopulation(std::size_t clients, std::string_view serveradminPassword) {
    VirtualServerPopulation server;
    server.info = {1, 9987, "Quorin Load Test Server", MakeUniqueIdentifier(0xC0FFEE), static_cast<int>(clients + 32),
                   ""};
    // One channel per 200 clients, kept between 5 and 100: 1000 clients give 5, 4000 give 20. The
    // lower limit also keeps the bound of the channel draw below above zero when there are no
    // clients.
    std::size_t channelCount = std::clamp<std::size_t>(clients / 200, 5, 100);
    for (std::size_t i = 0; i < channelCount; ++i) {
        Channel channel;
        channel.cid = static_cast<int>(i + 1);
        // The first 12 channels are top-level. After them every third is a child: i = 15 gets
        // parent 15 % 12 + 1 = 4. Parents are thus among the first 12, already exist, and nesting
        // stays one level deep.
        channel.pid = (i >= kChannelStems.size() && i % 3 == 0) ? static_cast<int>(i % kChannelStems.size()) + 1 : 0;
        channel.name = std::string(kChannelStems[i % kChannelStems.size()]);
        if (i >= kChannelStems.size()) {
            channel.name += ' ';
            // The round number keeps reused stems apart: i = 12 becomes "Lobby 2", i = 24 "Lobby
            // 3".
            channel.name += std::to_string(i / kChannelStems.size() + 1);
        }
        server.channels.push_back(std::move(channel));
    }

    // Draws are consumed in statement order, so adding, removing or reordering one changes the
    // values that follow it.
    Random random(clients * 7919 + 17);
    server.clients.reserve(clients);
    for (std::size_t i = 0; i < clients; ++i) {
        Client client;
        client.clid = static_cast<int>(i + 2);  // clid 1 stays free for the first query client
        client.cid = static_cast<int>(random.Below(channelCount) + 1);
        // Each client owns a block of three ids, 100 to 102 for the first and 103 to 105 for the
        // second, so ids rise with gaps and never collide.
        client.databaseId = static_cast<int>(100 + i * 3 + random.Below(3));
        client.nickname = kNicknames[i % kNicknames.size()];
        client.nickname += ' ';
        client.nickname += std::to_string(i + 1);
        client.uniqueIdentifier = MakeUniqueIdentifier(0x5EED0000 + i);
        client.away = random.Chance(12);
        if (client.away) client.awayMessage = std::string(random.Pick(kAwayMessages));
        client.talking = random.Chance(5);
        client.inputMuted = random.Chance(15);
        client.outputMuted = random.Chance(8);
        client.inputHardware = !random.Chance(4);
        client.outputHardware = !random.Chance(2);
        client.talkPower = static_cast<int>(random.Below(8) * 25);
        client.isTalker = random.Chance(3);
        client.isPrioritySpeaker = random.Chance(2);
        client.isRecording = random.Chance(1);
        client.isChannelCommander = random.Chance(6);
        client.idleTimeMs = static_cast<std::int64_t>(random.Below(7200000));
        client.created = 1262304000 + static_cast<std::int64_t>(random.Below(450000000));
        // The largest created value is 1712303999, below the smallest value here, so no client is
        // created after it last connected.
        client.lastConnected = 1718000000 + static_cast<std::int64_t>(random.Below(8000000));
        client.serverGroups = std::string(random.Pick(kGroups));
        client.channelGroupId = random.Chance(10) ? 5 : 8;
        client.version = std::string(random.Pick(kVersions));
        client.platform = std::string(random.Pick(kPlatforms));
        client.iconId = random.Chance(20) ? static_cast<std::int64_t>(random.Below(4294967295u)) : 0;
        client.country = std::string(random.Pick(kCountries));
        client.ip = random.Pick(kNetworks);
        // The last part runs from 1 to 254, leaving out 0 and 255.
        client.ip += std::to_string(random.Below(254) + 1);
        client.badges = std::string(random.Pick(kBadges));
        server.clients.push_back(std::move(client));
    }

    AddDefaultGroups(server);
    Population population;
    population.servers.push_back(std::move(server));
    population.logins.push_back({"serveradmin", std::string(serveradminPassword)});
    return population;
}

}  // namespace quorin::sim
