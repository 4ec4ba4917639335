// Voice clients steered from outside the query (VirtualServer::Join, Leave, Say and the control
// port): they enter, leave and write as a TeamSpeak client would, and the query sessions see the
// same notifications a real server sends for them.
#include <algorithm>
#include <ctime>

#include "EngineReplies.h"
#include "Notifications.h"
#include "QueryEngine.h"

namespace quorin::sim {

using namespace replies;

namespace {

// Counted in bytes of the unescaped text, not in characters: 1024 bytes still pass, 1025 are
// refused.
constexpr std::size_t kVoiceMaxMessageBytes = 1024;

// Advances the caller's state and returns a mixed copy of it, so successive calls give new words
// while the same starting state repeats the same sequence. The unsigned arithmetic is meant to
// wrap around.
std::uint64_t VoiceSplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// 44 characters: the base64 of 32 bytes derived from seed, as TS6 servers give them.
std::string Ts6UniqueIdentifier(std::uint64_t seed) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 7;
    unsigned char bytes[33] = {};  // 32 bytes and one zero for the padding group
    for (std::size_t i = 0; i < 32; i += 8) {
        std::uint64_t word = VoiceSplitMix(state);
        // Takes the low byte of the word first by shifting, so the identifier does not depend on
        // the byte order of the host.
        for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    std::string text;
    for (std::size_t i = 0; i < 33; i += 3) {
        // Three bytes make 24 bits, read as four 6-bit indexes from the top down; the 11 groups of
        // the 33 bytes give 44 characters.
        unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 63];
    }
    // The 44th character encodes only bits of the added zero byte, so it gives way to the "=" that
    // base64 puts there for 32 bytes.
    text.resize(43);
    return text + "=";
}

}  // namespace

std::string QueryEngine::UniqueIdentifierOf(std::uint64_t seed) const {
    return dialect_ == Dialect::kTs6 ? Ts6UniqueIdentifier(seed) : MakeUniqueIdentifier(seed);
}

void QueryEngine::IdentifiersForDialect() {
    if (dialect_ != Dialect::kTs6) return;
    for (VirtualServerPopulation& server : population_.servers) {
        for (Client& client : server.clients) {
            // Identifiers already in the 44-character form fail the length test, so running this
            // again changes nothing. The seed is built as in JoinVoiceClient: server 1 with
            // database id 5 gives 100008, server 2 gives 200011.
            if (client.type == 0 && client.uniqueIdentifier.size() == 28)
                client.uniqueIdentifier =
                    UniqueIdentifierOf(static_cast<std::uint64_t>(server.info.sid) * 100003u + client.databaseId);
        }
    }
}

std::vector<Delivery> QueryEngine::BanImposed(const std::string& address, std::chrono::milliseconds duration,
                                              std::string_view reason) {
    // Counted before the dialect is checked, so a ban takes a number even when no session is told
    // of it.
    ++lastBanId_;
    EngineResult result;
    if (dialect_ != Dialect::kTs6) return {};
    // Rounds up: 1500 ms is announced as 2 seconds, and a positive duration below one second does
    // not turn into 0.
    auto seconds = std::chrono::ceil<std::chrono::seconds>(duration).count();
    std::string line =
        BanUpdateLine("add", lastBanId_, address, static_cast<long long>(std::time(nullptr)), seconds, reason);
    for (const auto& [id, listener] : sessions_) {
        if (listener.events.bans) result.notifications.push_back({id, line});
    }
    // A member of a local is not moved implicitly on return; without std::move the list would be
    // copied.
    return std::move(result.notifications);
}

// All checks come before the first change, so a refused join leaves the population as it was and
// clid at 0.
EngineResult QueryEngine::JoinVoiceClient(int sid, const std::string& nickname, int cid, int& clid) {
    clid = 0;
    VirtualServerPopulation* server = FindServer(sid);
    if (server == nullptr) return InvalidServer();
    if (cid == 0) cid = server->defaultCid;
    if (FindChannel(*server, cid) == nullptr) return InvalidChannel();
    if (nickname.empty() || HasControlCharacter(nickname)) return InvalidParameterSize();
    // Compares with every client on the server, whatever its type; the match is exact, including
    // case.
    for (const Client& other : server->clients) {
        if (other.nickname == nickname) return Error(513, "nickname is already in use");
    }
    Client client;
    // Takes the lowest free id: with 1, 2 and 4 in use the new client gets 3, so the id of a
    // client that left can be given out again.
    client.clid = 1;
    while (FindClient(*server, client.clid) != nullptr) ++client.clid;
    // One above the highest database id among the clients present, and 2 when there are none.
    int databaseId = 1;
    for (const Client& other : server->clients) databaseId = std::max(databaseId, other.databaseId);
    client.databaseId = databaseId + 1;
    client.cid = cid;
    client.nickname = nickname;
    client.uniqueIdentifier = UniqueIdentifierOf(static_cast<std::uint64_t>(sid) * 100003u + client.databaseId);
    client.version = "3.6.2 [Build: 1695203293]";
    client.platform = "Linux";
    client.created = static_cast<std::int64_t>(std::time(nullptr));
    client.lastConnected = client.created;
    client.ip = "127.0.0.1";
    client.talkPower = 25;
    client.badges.clear();
    EngineResult result = replies::Ok();
    // The line is built and the id handed out while client is still whole; the push_back below
    // moves its contents away.
    NotifyServerOrChannels(sid, EnterViewLine(client, dialect_), {cid}, result);
    clid = client.clid;
    server->clients.push_back(std::move(client));
    return result;
}

EngineResult QueryEngine::LeaveVoiceClient(int sid, int clid) {
    VirtualServerPopulation* server = FindServer(sid);
    if (server == nullptr) return InvalidServer();
    const Client* client = FindClient(*server, clid);
    // Only voice clients (type 0) can be removed here; the id of a query client is answered like
    // an unknown one.
    if (client == nullptr || client->type != 0) return InvalidClient();
    // Copied now because the erase below leaves the client pointer invalid, and the notification
    // still needs the channel.
    int cid = client->cid;
    std::erase_if(server->clients, [&](const Client& other) { return other.clid == clid; });
    EngineResult result = replies::Ok();
    NotifyServerOrChannels(sid, LeftViewLine(cid, 8, "leaving", nullptr, clid), {cid}, result);
    return result;
}

EngineResult QueryEngine::VoiceTextMessage(int sid, int clid, int targetmode, const std::string& text, int target) {
    VirtualServerPopulation* server = FindServer(sid);
    if (server == nullptr) return InvalidServer();
    const Client* self = FindClient(*server, clid);
    if (self == nullptr || self->type != 0) return InvalidClient();
    if (targetmode < 1 || targetmode > 3) return InvalidParameter();
    if (text.size() > kVoiceMaxMessageBytes) return InvalidParameterSize();
    // The target matters only in mode 1; the other modes do not check it. A voice client is a
    // valid target too: the call then succeeds, though no query session matches it.
    if (targetmode == 1 && FindClient(*server, target) == nullptr) return InvalidClient();
    std::string line = TextMessageLine(targetmode, text, target, *self);
    EngineResult result = replies::Ok();
    const int channel = self->cid;
    Notify(
        sid, line,
        [&](const Session& listener) {
            // Being addressed is not enough: a session must also have registered for that kind of
            // text event. The range check above leaves only mode 3 for the default case.
            switch (targetmode) {
                case 1:
                    return listener.events.textPrivate && listener.clid == target;
                case 2: {
                    // The listener's channel is looked up afresh through its own client on this
                    // server; a session without one here gets no channel message.
                    const Client* query = FindClient(*server, listener.clid);
                    return listener.events.textChannel && query != nullptr && query->cid == channel;
                }
                default:
                    return listener.events.textServer;
            }
        },
        result);
    return result;
}

}  // namespace quorin::sim
