/*
 * Handles apikeyadd, apikeylist and apikeydel on the key list held in the engine's population. A
 * call first checks that the session may proceed, then drops expired keys, and only then reads or
 * changes the list, so the branches see valid keys only. One time value, taken at the start,
 * serves the purge, the creation time and the remaining time shown in the rows.
 */
#include <algorithm>
#include <ctime>
#include <random>

#include "EngineReplies.h"
#include "QueryEngine.h"
#include "QueryText.h"

// The WebQuery keys: made, listed and deleted over the raw query (or SSH), used by the HttpFront.
namespace quorin::sim {

using namespace replies;

namespace {

// Whole seconds, the unit in which expiry times are stored and compared.
std::int64_t ApiKeyNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// 40 letters, digits, '-' and '_' from the system's random source: a key no one guesses.
std::string ApiKeySecret() {
    // 64 characters, a power of two, so the modulo below favours none of them; another length
    // could skew the choice.
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device source;
    std::string key;
    for (int i = 0; i < 40; ++i) key += kAlphabet[source() % kAlphabet.size()];
    return key;
}

// The pairs apikeylist shows of a key (apikeyadd the same after `apikey`).
void AppendApiKeyPairs(std::string& row, const ApiKey& key, std::int64_t now) {
    AppendPair(row, "id", key.id);
    AppendPair(row, "sid", key.sid);
    AppendPair(row, "cldbid", key.cldbid);
    AppendPair(row, "scope", key.scope);
    // Zero means that the key never expires. Otherwise the seconds left are shown: expiresAt
    // 1700086400 at 1700000000 gives 86400.
    if (key.expiresAt == 0)
        AppendPair(row, "time_left", "unlimited");
    else
        AppendPair(row, "time_left", std::max<std::int64_t>(0, key.expiresAt - now));
    AppendPair(row, "created_at", key.createdAt);
    AppendPair(row, "expires_at", key.expiresAt);
}

}  // namespace

// A key is already invalid in the second it expires, since expiresAt must be greater than now.
bool ApiKeyValid(const ApiKey& key, std::int64_t now) { return key.expiresAt == 0 || key.expiresAt > now; }

QueryEngine::AreaResult QueryEngine::ApiKeyCommands(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;
    // An empty result means that the command does not belong to this group, as opposed to a
    // refusal, which is an answer.
    if (name != "apikeyadd" && name != "apikeylist" && name != "apikeydel") return std::nullopt;
    // Comes before the purge, so a refused session changes nothing.
    if (AreaResult refused = RefusedBefore(session, false)) return refused;
    std::vector<ApiKey>& keys = population_.apiKeys;
    const std::int64_t now = ApiKeyNow();
    // An expired key is removed here when one of the three commands runs; apikeydel on its id then
    // finds nothing.
    std::erase_if(keys, [now](const ApiKey& key) { return !ApiKeyValid(key, now); });

    if (name == "apikeyadd") {
        const std::string* scope = command.Find("scope");
        if (scope == nullptr) return ParameterNotFound();
        if (*scope != "manage" && *scope != "write" && *scope != "read") return InvalidParameter();
        // Days granted when no lifetime is given; an explicit 0 is accepted and means no expiry.
        int lifetimeDays = 14;
        if (const std::string* lifetime = command.Find("lifetime")) {
            auto days = ToInt(lifetime);
            if (!days || *days < 0) return InvalidParameter();
            lifetimeDays = *days;
        }
        ApiKey key;
        if (const std::string* cldbid = command.Find("cldbid")) {
            auto number = ToInt(cldbid);
            if (!number || *number <= 0) return InvalidParameter();
            key.cldbid = *number;
        }
        key.key = ApiKeySecret();
        // The new id is one above the highest still held: with 3 and 4 present it is 5. Deleting
        // the highest key frees its id for the next one.
        for (const ApiKey& other : keys) key.id = std::max(key.id, other.id);
        ++key.id;
        key.sid = session.sid;
        key.scope = *scope;
        key.createdAt = now;
        // Widened before multiplying, because 25000 days already exceed a 32-bit int in seconds.
        // The default 14 days add 1209600.
        key.expiresAt = lifetimeDays == 0 ? 0 : now + std::int64_t{lifetimeDays} * 86400;
        std::string row;
        // The key itself is shown only in this reply; the rows of apikeylist leave it out.
        AppendPair(row, "apikey", key.key);
        // The row must be complete before the key is moved into the list below.
        AppendApiKeyPairs(row, key, now);
        keys.push_back(std::move(key));
        return Answer(DataLine(std::move(row)));
    }
    if (name == "apikeydel") {
        auto id = ToInt(command.Find("id"));
        // A missing id and an unreadable one both leave `id` empty, so Find is asked again to tell
        // them apart.
        if (!id) return command.Find("id") == nullptr ? ParameterNotFound() : InvalidParameter();
        auto found = std::find_if(keys.begin(), keys.end(), [&](const ApiKey& key) { return key.id == *id; });
        if (found == keys.end()) return EmptyResult();
        keys.erase(found);
        return Ok();
    }
    // apikeylist [cldbid=N|*] [start=] [duration=] [-count]: without cldbid the invoker's own keys.
    bool everyClient = false;
    int cldbid = 1;
    if (const std::string* wanted = command.Find("cldbid")) {
        if (*wanted == "*") {
            everyClient = true;
        } else {
            auto number = ToInt(wanted);
            if (!number) return InvalidParameter();
            cldbid = *number;
        }
    }
    // Pointers into the stored list; they stay valid because nothing below adds or removes keys.
    std::vector<const ApiKey*> matching;
    for (const ApiKey& key : keys)
        if (everyClient || key.cldbid == cldbid) matching.push_back(&key);
    // Taken before start and duration apply, so -count reports all matches and not just the rows
    // returned.
    const std::size_t total = matching.size();
    std::size_t start = 0;
    std::size_t duration = matching.size();
    if (command.Find("start") != nullptr) {
        auto value = ToInt(command.Find("start"));
        if (!value || *value < 0) return InvalidParameter();
        // A start beyond the end is cut to the number of matches and yields no rows rather than an
        // error.
        start = std::min<std::size_t>(static_cast<std::size_t>(*value), matching.size());
    }
    if (command.Find("duration") != nullptr) {
        auto value = ToInt(command.Find("duration"));
        if (!value || *value < 0) return InvalidParameter();
        duration = static_cast<std::size_t>(*value);
    }
    std::vector<std::string> rows;
    // With 5 matches, start=1 and duration=2 return the second and third, and count=5 stands in
    // the first returned row only. A duration of 0 returns none.
    for (std::size_t i = start; i < matching.size() && rows.size() < duration; ++i) {
        std::string row;
        if (rows.empty() && command.HasOption("count")) AppendPair(row, "count", static_cast<long long>(total));
        AppendApiKeyPairs(row, *matching[i], now);
        rows.push_back(std::move(row));
    }
    return RowsOrEmpty(rows);
}

}  // namespace quorin::sim
