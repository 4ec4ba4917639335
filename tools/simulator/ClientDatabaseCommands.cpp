/*
 * Answers a query session's commands about connected clients, their stored records, query logins
 * and custom properties. ClientDatabaseCommands takes a parsed command, hands back nothing if the
 * word is not one of its own, and otherwise runs through one branch per command or group of
 * related commands, with customsearch as the last. Connected clients and stored records are
 * separate lists, joined by the database id, where 0 means that a client has no record. RecordOf
 * adds a missing record, while FindRecord only looks, so some commands on a connected client can
 * extend the database. Logins are kept for the whole engine, not per virtual server.
 */
#include <algorithm>
#include <cctype>
#include <ctime>

#include "EngineReplies.h"
#include "QueryEngine.h"
#include "QueryText.h"

// The clients beyond the list: info, find, edit, poke, the database (list, info, find, edit, delete), ids and names,
// query logins, custom properties.
namespace quorin::sim {

using namespace replies;

namespace {

// In whole seconds, so callers that answer in milliseconds have to multiply.
std::int64_t ClientDatabaseNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string ClientDatabaseLower(std::string_view text) {
    std::string lower(text);
    // The cast matters: tolower is undefined for negative values, which a plain char may hold for
    // bytes above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A real server's patterns match anywhere in the name, ignoring the case of ASCII letters; "%" is
// its wildcard and is dropped here.
bool ClientDatabaseMatches(std::string_view text, std::string_view pattern) {
    // "%ann%" becomes "ann" and is found in "Joanna". A pattern that is empty, or holds nothing
    // but "%", matches every text, since the empty string is found at position 0.
    std::string wanted = ClientDatabaseLower(pattern);
    std::erase(wanted, '%');
    return ClientDatabaseLower(text).find(wanted) != std::string::npos;
}

// 20 characters of the letters and digits a generated query password has.
std::string GeneratedPassword(std::uint64_t seed) {
    // The array ends in a zero byte that sizeof counts as well, hence the minus 1 below: 63
    // becomes 62, and the remainder gives indexes 0 to 61.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string password;
    // The same seed always gives the same password, so the caller has to vary it. The unsigned
    // arithmetic wraps around at 64 bits, which is well defined.
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    for (int i = 0; i < 20; ++i) {
        // Each round stirs the state again before a character is picked, so neighbouring
        // characters don't come from the same value.
        state ^= state >> 33;
        state *= 0xFF51AFD7ED558CCDull;
        state ^= state >> 29;
        password += kAlphabet[state % (sizeof kAlphabet - 1)];
    }
    return password;
}

}  // namespace

void QueryEngine::SeedClientDatabase(VirtualServerPopulation& server) {
    for (const Client& client : server.clients) {
        // Clients without a database id are passed over, and known ones too, so a second call adds
        // nothing. If two clients share an id, the first one listed supplies the record.
        if (client.databaseId == 0 || FindRecord(server, client.databaseId) != nullptr) continue;
        RecordOf(server, client);
    }
}

// The pointer leads into the database vector, so it is valid only until a record is added or
// removed. It is null for an unknown id.
ClientRecord* QueryEngine::FindRecord(VirtualServerPopulation& server, int cldbid) {
    for (ClientRecord& record : server.records.database) {
        if (record.cldbid == cldbid) return &record;
    }
    return nullptr;
}

ClientRecord& QueryEngine::RecordOf(VirtualServerPopulation& server, const Client& client) {
    // An existing record is returned as it is; its nickname, address and times are not brought up
    // to date from the client.
    if (ClientRecord* known = FindRecord(server, client.databaseId)) return *known;
    ClientRecord record;
    // The client's id should not be 0, or a record with cldbid 0 would be added. Both callers test
    // for that first.
    record.cldbid = client.databaseId;
    record.uniqueIdentifier = client.uniqueIdentifier;
    record.nickname = client.nickname;
    record.created = client.created;
    record.lastConnected = client.lastConnected;
    record.lastIp = client.ip;
    server.records.database.push_back(std::move(record));
    // The reference is to the vector's own element and, like the pointer from FindRecord, ends
    // with the next insertion or removal.
    return server.records.database.back();
}

QueryEngine::AreaResult QueryEngine::ClientDatabaseCommands(Session& session, const QueryCommand& command) {
    // Every word here needs a branch below. One without a branch would run through to the end and
    // be answered as customsearch.
    static const std::vector<std::string_view> kWords = {"clientinfo",
                                                         "clientfind",
                                                         "clientedit",
                                                         "clientpoke",
                                                         "clientdblist",
                                                         "clientdbinfo",
                                                         "clientdbfind",
                                                         "clientdbedit",
                                                         "clientdbdelete",
                                                         "clientgetids",
                                                         "clientgetdbidfromuid",
                                                         "clientgetnamefromuid",
                                                         "clientgetnamefromdbid",
                                                         "clientsetserverquerylogin",
                                                         "custominfo",
                                                         "customsearch"};
    const std::string& name = command.name;
    // An empty result says that the command is not handled here, which is different from a
    // refusal.
    if (std::find(kWords.begin(), kWords.end(), name) == kWords.end()) return std::nullopt;
    // The refusal goes back before any data is read or changed, and before the result of
    // FindServer is dereferenced.
    if (AreaResult refused = RefusedBefore(session, true)) return refused;
    VirtualServerPopulation& server = *FindServer(session.sid);

    if (name == "clientinfo") {
        auto clid = ToInt(command.Find("clid"));
        if (!clid) return InvalidParameter();
        Client* client = FindClient(server, *clid);
        if (client == nullptr) return InvalidClient();
        // Asking about a client that has an id but no record yet creates the record. With id 0 the
        // pointer stays null, and the answer below shows 0 connections and an empty description.
        const ClientRecord* record = client->databaseId != 0 ? &RecordOf(server, *client) : nullptr;
        std::string loginName;
        std::int64_t connectedMs = 0;
        // These starting values are what a client that is not of type 1 is answered with: no login
        // name, no connected time and its stored idle time.
        std::int64_t idleMs = client->idleTimeMs;
        for (const auto& [id, other] : sessions_) {
            // A clid is unique only within one virtual server, so the sid is compared as well.
            if (other.sid != session.sid || other.clid != client->clid || client->type != 1) continue;
            loginName = other.loginName;
            // connectedAt is in seconds of calendar time, so 90 seconds become 90000. lastCommand
            // is measured with Clock instead, and the two kinds of time must not be mixed.
            connectedMs = (ClientDatabaseNow() - other.connectedAt) * 1000;
            idleMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - other.lastCommand).count();
        }
        // The same keys are sent for every client in a fixed sequence, with a constant 0 or empty
        // text where no value is kept.
        std::string out;
        AppendPair(out, "cid", client->cid);
        AppendPair(out, "client_idle_time", idleMs);
        AppendPair(out, "client_unique_identifier", client->uniqueIdentifier);
        AppendPair(out, "client_nickname", client->nickname);
        AppendPair(out, "client_version", client->version);
        AppendPair(out, "client_platform", client->platform);
        AppendPair(out, "client_input_muted", client->inputMuted);
        AppendPair(out, "client_output_muted", client->outputMuted);
        AppendPair(out, "client_outputonly_muted", 0);
        AppendPair(out, "client_input_hardware", client->inputHardware);
        AppendPair(out, "client_output_hardware", client->outputHardware);
        AppendPair(out, "client_default_channel", "");
        AppendPair(out, "client_meta_data", "");
        AppendPair(out, "client_is_recording", client->isRecording);
        AppendPair(out, "client_version_sign", "");
        AppendPair(out, "client_security_hash", "");
        AppendPair(out, "client_login_name", loginName);
        AppendPair(out, "client_database_id", client->databaseId);
        AppendPair(out, "client_channel_group_id", client->channelGroupId);
        AppendPair(out, "client_servergroups", client->serverGroups);
        AppendPair(out, "client_created", client->created);
        AppendPair(out, "client_lastconnected", client->lastConnected);
        AppendPair(out, "client_totalconnections", record != nullptr ? record->totalConnections : 0);
        AppendPair(out, "client_away", client->away);
        AppendPair(out, "client_away_message", client->awayMessage);
        AppendPair(out, "client_type", client->type);
        AppendPair(out, "client_flag_avatar", "");
        AppendPair(out, "client_talk_power", client->talkPower);
        AppendPair(out, "client_talk_request", 0);
        AppendPair(out, "client_talk_request_msg", "");
        AppendPair(out, "client_description", record != nullptr ? record->description : "");
        AppendPair(out, "client_is_talker", client->isTalker);
        AppendPair(out, "client_month_bytes_uploaded", 0);
        AppendPair(out, "client_month_bytes_downloaded", 0);
        AppendPair(out, "client_total_bytes_uploaded", 0);
        AppendPair(out, "client_total_bytes_downloaded", 0);
        AppendPair(out, "client_is_priority_speaker", client->isPrioritySpeaker);
        AppendPair(out, "client_unread_messages", 0);
        AppendPair(out, "client_nickname_phonetic", "");
        AppendPair(out, "client_needed_serverquery_view_power", 75);
        AppendPair(out, "client_default_token", "");
        AppendPair(out, "client_icon_id", client->iconId);
        AppendPair(out, "client_is_channel_commander", client->isChannelCommander);
        AppendPair(out, "client_country", client->country);
        // 0 means that the channel group is not inherited from elsewhere, and the client's own
        // channel is reported. With cid 5, a stored 0 gives 5 and a stored 2 gives 2.
        int inherited =
            client->channelGroupInheritedChannelId != 0 ? client->channelGroupInheritedChannelId : client->cid;
        AppendPair(out, "client_channel_group_inherited_channel_id", inherited);
        AppendPair(out, "client_badges", client->badges);
        AppendPair(out, "client_myteamspeak_id", "");
        AppendPair(out, "client_integrations", "");
        AppendPair(out, "client_myteamspeak_avatar", "");
        AppendPair(out, "client_signed_badges", "");
        AppendPair(out, "client_base64HashClientUID", "");
        AppendPair(out, "connection_filetransfer_bandwidth_sent", 0);
        AppendPair(out, "connection_filetransfer_bandwidth_received", 0);
        AppendPair(out, "connection_packets_sent_total", 0);
        AppendPair(out, "connection_bytes_sent_total", 0);
        AppendPair(out, "connection_packets_received_total", 0);
        AppendPair(out, "connection_bytes_received_total", 0);
        AppendPair(out, "connection_bandwidth_sent_last_second_total", 0);
        AppendPair(out, "connection_bandwidth_sent_last_minute_total", 0);
        AppendPair(out, "connection_bandwidth_received_last_second_total", 0);
        AppendPair(out, "connection_bandwidth_received_last_minute_total", 0);
        AppendPair(out, "connection_connected_time", connectedMs);
        AppendPair(out, "connection_client_ip", client->ip);
        return Answer(DataLine(std::move(out)));
    }

    if (name == "clientfind") {
        const std::string* pattern = command.Find("pattern");
        // Unlike in ChannelFind, a missing pattern is refused; an empty one that was sent lists
        // everybody.
        if (pattern == nullptr) return InvalidParameter();
        std::vector<std::string> rows;
        for (const Client& client : server.clients) {
            if (!ClientDatabaseMatches(client.nickname, *pattern)) continue;
            std::string row;
            AppendPair(row, "clid", client.clid);
            AppendPair(row, "client_nickname", client.nickname);
            rows.push_back(std::move(row));
        }
        if (rows.empty()) return InvalidClient();
        return RowsOrEmpty(rows);
    }

    if (name == "clientedit" || name == "clientdbedit") {
        // Both commands share this branch. clientedit finds a connected client by clid and reaches
        // the record through it, while clientdbedit goes straight to the record by cldbid and
        // leaves client null.
        const bool online = name == "clientedit";
        auto id = ToInt(command.Find(online ? "clid" : "cldbid"));
        if (!id) return InvalidParameter();
        Client* client = online ? FindClient(server, *id) : nullptr;
        if (online && client == nullptr) return InvalidClient();
        ClientRecord* record =
            online ? (client->databaseId != 0 ? &RecordOf(server, *client) : nullptr) : FindRecord(server, *id);
        if (!online && record == nullptr) return InvalidClient();
        // Every key is checked before any is set, so a refused command changes nothing.
        std::vector<std::pair<std::string, std::string>> changes;
        for (const auto& group : command.records) {
            for (const auto& [key, value] : group) {
                // The id is part of the command but not a change, so it doesn't count for the
                // empty test below.
                if (key == (online ? "clid" : "cldbid")) continue;
                // client_is_talker is let through only for a connected client. The assignment
                // further down relies on that, as client is null for clientdbedit.
                if (key != "client_description" && !(online && key == "client_is_talker")) return InvalidParameter();
                if (key == "client_is_talker" && value != "0" && value != "1") return InvalidParameter();
                changes.emplace_back(key, value);
            }
        }
        // An id alone, with nothing to set, is refused.
        if (changes.empty()) return InvalidParameter();
        // The changes are applied in the order they were sent, so for a repeated key the last
        // value stays.
        for (const auto& [key, value] : changes) {
            if (key == "client_is_talker") client->isTalker = value == "1";
            // The record is null for a connected client with database id 0, and the description is
            // then passed over.
            if (key == "client_description" && record != nullptr) record->description = value;
        }
        return Ok();
    }

    if (name == "clientpoke") {
        auto clid = ToInt(command.Find("clid"));
        const std::string* msg = command.Find("msg");
        if (!clid || msg == nullptr) return InvalidParameter();
        Client* target = FindClient(server, *clid);
        if (target == nullptr) return InvalidClient();
        // The answer is ok for every client that exists, whether or not a session is found for it.
        EngineResult result = Ok();
        std::string line = "notifyclientpoke";
        AppendInvoker(line, Self(session));
        AppendPair(line, "msg", *msg);
        line += kLineEnd;
        for (const auto& [id, other] : sessions_) {
            // Only a client of type 1 has a session here that can receive the line. The sid is
            // compared because other virtual servers may use the same clid.
            if (other.sid == session.sid && other.clid == target->clid && target->type == 1)
                result.notifications.push_back({id, line});
        }
        return result;
    }

    if (name == "clientdblist") {
        // A missing value takes its default, 0 or 25, but one that is present and no number is
        // refused instead of being replaced.
        auto start = command.Find("start") != nullptr ? ToInt(command.Find("start")) : std::optional<int>(0);
        auto duration = command.Find("duration") != nullptr ? ToInt(command.Find("duration")) : std::optional<int>(25);
        if (!start || !duration || *start < 0) return InvalidParameter();
        std::vector<std::string> rows;
        const auto& database = server.records.database;
        // A negative duration means no limit and has to be tested before the cast, which would
        // turn it into a huge number. A duration of 0 gives no rows. With 30 records, start 10 and
        // duration 25, the loop ends at the end of the database with 20 rows.
        for (std::size_t i = static_cast<std::size_t>(*start);
             i < database.size() && (*duration < 0 || rows.size() < static_cast<std::size_t>(*duration)); ++i) {
            const ClientRecord& record = database[i];
            std::string row;
            // The count stands in the first row only and gives the size of the whole database, not
            // of this page. A start beyond the end gives no row and so no count either.
            if (rows.empty() && command.HasOption("count"))
                AppendPair(row, "count", static_cast<long long>(database.size()));
            AppendPair(row, "cldbid", record.cldbid);
            AppendPair(row, "client_unique_identifier", record.uniqueIdentifier);
            AppendPair(row, "client_nickname", record.nickname);
            AppendPair(row, "client_created", record.created);
            AppendPair(row, "client_lastconnected", record.lastConnected);
            AppendPair(row, "client_totalconnections", record.totalConnections);
            AppendPair(row, "client_description", record.description);
            AppendPair(row, "client_lastip", record.lastIp);
            rows.push_back(std::move(row));
        }
        return RowsOrEmpty(rows);
    }

    if (name == "clientdbinfo") {
        auto cldbid = ToInt(command.Find("cldbid"));
        if (!cldbid) return InvalidParameter();
        // Only the stored record is read, so this works for clients that are not connected. It
        // doesn't create a record, unlike clientinfo.
        const ClientRecord* record = FindRecord(server, *cldbid);
        if (record == nullptr) return InvalidClient();
        std::string out;
        AppendPair(out, "client_unique_identifier", record->uniqueIdentifier);
        AppendPair(out, "client_nickname", record->nickname);
        AppendPair(out, "client_database_id", record->cldbid);
        AppendPair(out, "client_created", record->created);
        AppendPair(out, "client_lastconnected", record->lastConnected);
        AppendPair(out, "client_totalconnections", record->totalConnections);
        AppendPair(out, "client_flag_avatar", "");
        AppendPair(out, "client_description", record->description);
        AppendPair(out, "client_month_bytes_uploaded", 0);
        AppendPair(out, "client_month_bytes_downloaded", 0);
        AppendPair(out, "client_total_bytes_uploaded", 0);
        AppendPair(out, "client_total_bytes_downloaded", 0);
        AppendPair(out, "client_base64HashClientUID", "");
        AppendPair(out, "client_lastip", record->lastIp);
        return Answer(DataLine(std::move(out)));
    }

    if (name == "clientdbfind") {
        const std::string* pattern = command.Find("pattern");
        if (pattern == nullptr) return InvalidParameter();
        const bool byUid = command.HasOption("uid");
        std::vector<std::string> rows;
        for (const ClientRecord& record : server.records.database) {
            // An identifier has to be equal in full and in letter case, while a nickname only
            // needs to contain the pattern.
            bool match = byUid ? record.uniqueIdentifier == *pattern : ClientDatabaseMatches(record.nickname, *pattern);
            if (!match) continue;
            std::string row;
            AppendPair(row, "cldbid", record.cldbid);
            rows.push_back(std::move(row));
        }
        // No match is not treated as InvalidClient here, in contrast to clientfind.
        return RowsOrEmpty(rows);
    }

    if (name == "clientdbdelete") {
        auto cldbid = ToInt(command.Find("cldbid"));
        if (!cldbid) return InvalidParameter();
        if (FindRecord(server, *cldbid) == nullptr) return InvalidClient();
        // A client that is still connected stays so. The next clientinfo or clientedit for it has
        // RecordOf build a new record, which starts without the old description.
        std::erase_if(server.records.database, [&](const ClientRecord& record) { return record.cldbid == *cldbid; });
        // The properties are tied to the record only by its cldbid. Left behind, they would still
        // be found by customsearch and would return with a new record of the same id.
        std::erase_if(server.records.custom,
                      [&](const CustomProperty& property) { return property.cldbid == *cldbid; });
        return Ok();
    }

    if (name == "clientgetids") {
        const std::string* cluid = command.Find("cluid");
        if (cluid == nullptr) return InvalidParameter();
        std::vector<std::string> rows;
        // Connected clients are searched, not the database. One identifier may be connected
        // several times, and each connection gets its own row.
        for (const Client& client : server.clients) {
            if (client.uniqueIdentifier != *cluid) continue;
            std::string row;
            AppendPair(row, "cluid", client.uniqueIdentifier);
            AppendPair(row, "clid", client.clid);
            AppendPair(row, "name", client.nickname);
            rows.push_back(std::move(row));
        }
        if (rows.empty()) return InvalidClient();
        return RowsOrEmpty(rows);
    }

    if (name == "clientgetdbidfromuid" || name == "clientgetnamefromuid" || name == "clientgetnamefromdbid") {
        // The three lookups differ in the key they search by and in whether the name is answered,
        // so they share the search result and the reply.
        const ClientRecord* found = nullptr;
        if (name == "clientgetnamefromdbid") {
            auto cldbid = ToInt(command.Find("cldbid"));
            if (!cldbid) return InvalidParameter();
            found = FindRecord(server, *cldbid);
        } else {
            const std::string* cluid = command.Find("cluid");
            if (cluid == nullptr) return InvalidParameter();
            // The search runs to the end, so if records share an identifier the last one is
            // answered.
            for (const ClientRecord& record : server.records.database) {
                if (record.uniqueIdentifier == *cluid) found = &record;
            }
        }
        // An unknown id or identifier gives an empty result, not the invalid client error that
        // clientdbinfo uses.
        if (found == nullptr) return EmptyResult();
        std::string out;
        AppendPair(out, "cluid", found->uniqueIdentifier);
        AppendPair(out, "cldbid", found->cldbid);
        if (name != "clientgetdbidfromuid") AppendPair(out, "name", found->nickname);
        return Answer(DataLine(std::move(out)));
    }

    if (name == "clientsetserverquerylogin") {
        const std::string* loginName = command.Find("client_login_name");
        if (loginName == nullptr || loginName->empty()) return InvalidParameter();
        // A name held by another login is refused, but the session may ask for its own name again,
        // which gives it a new password.
        for (const QueryLogin& login : population_.logins) {
            if (login.name == *loginName && login.name != session.loginName)
                return Error(513, "nickname is already in use");
        }
        // The new login takes the place of the invoker's own, but for serveradmin: the instance's
        // own login stays, as on a real server. It acts with the Guest Server Query group's rights.
        std::erase_if(population_.logins, [&](const QueryLogin& login) {
            return login.name == session.loginName && login.name != "serveradmin";
        });
        QueryLogin login;
        login.name = *loginName;
        login.guestQueryRights = true;
        // The name, the number of logins and the present second go into the seed, so asking again
        // for the same name at a later second starts from a different one.
        login.password = GeneratedPassword(std::hash<std::string>{}(*loginName) + population_.logins.size() +
                                           static_cast<std::uint64_t>(ClientDatabaseNow()));
        std::string out;
        // The password is put into the answer before the login is moved into the list, since login
        // must not be read after that.
        AppendPair(out, "client_login_password", login.password);
        population_.logins.push_back(std::move(login));
        return Answer(DataLine(std::move(out)));
    }

    if (name == "custominfo") {
        auto cldbid = ToInt(command.Find("cldbid"));
        if (!cldbid) return InvalidParameter();
        const ClientRecord* record = FindRecord(server, *cldbid);
        if (record == nullptr) return InvalidClient();
        std::vector<std::string> rows;
        for (const CustomProperty& property : server.records.custom) {
            if (property.cldbid != record->cldbid) continue;
            std::string row;
            // All rows belong to one client, so its id is given in the first row only.
            if (rows.empty()) AppendPair(row, "cldbid", record->cldbid);
            AppendPair(row, "ident", property.ident);
            AppendPair(row, "value", property.value);
            rows.push_back(std::move(row));
        }
        // A record without properties ends here with no rows, while an unknown cldbid was already
        // refused above.
        return RowsOrEmpty(rows);
    }

    // customsearch
    const std::string* ident = command.Find("ident");
    const std::string* pattern = command.Find("pattern");
    // Only customsearch gets this far, as the branches above return for every other word in the
    // list. Both parameters are needed.
    if (ident == nullptr || pattern == nullptr) return InvalidParameter();
    std::vector<std::string> rows;
    for (const CustomProperty& property : server.records.custom) {
        // The ident has to be equal, while the value follows the same loose matching as nicknames:
        // "%" alone finds every client that has the property.
        if (property.ident != *ident || !ClientDatabaseMatches(property.value, *pattern)) continue;
        std::string row;
        // The id is repeated in every row, unlike in custominfo, because the rows may belong to
        // different clients.
        AppendPair(row, "cldbid", property.cldbid);
        AppendPair(row, "ident", property.ident);
        AppendPair(row, "value", property.value);
        rows.push_back(std::move(row));
    }
    return RowsOrEmpty(rows);
}

}  // namespace quorin::sim
