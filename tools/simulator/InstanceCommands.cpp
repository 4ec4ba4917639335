/*
 * Answers the query commands about the instance, its virtual servers, their temporary passwords
 * and their snapshots, working directly on the population in memory. InstanceCommands looks at a
 * command first, then hands it to VirtualServerCommands and SnapshotCommands; an empty result
 * means that the name is not known there. Each branch begins with RefusedBefore, and the commands
 * that create or edit check their parameters before they change anything. The free functions build
 * the longer texts, and the snapshot they write is in the format that serversnapshotdeploy parses
 * back.
 */
#include <algorithm>
#include <ctime>
#include <set>
#include <stdexcept>

#include "EngineReplies.h"
#include "QueryEngine.h"

// The instance, host, bindings and the virtual servers (create, delete, start, stop, info, edit, ids by port,
// connection info, temporary passwords, snapshots).
namespace quorin::sim {

using namespace replies;

namespace {

// b_serverinstance_stop: no query session may stop the simulator.
constexpr int kInstanceStopPermission = 18;
// What instanceedit may not change.
constexpr std::string_view kInstanceReadOnly[] = {"serverinstance_database_version",
                                                  "serverinstance_permissions_version"};

// The answer where a lookup or a list has nothing to show: an unknown port, an unknown temporary
// password or an empty password list.
EngineResult InstanceEmptyResult() { return Error(1281, "database empty result set"); }
// Serves two cases: starting a server that runs already, and deleting one that has not been
// stopped.
EngineResult InstanceServerRunning() { return Error(1025, "server is running"); }
EngineResult InstanceServerNotRunning() { return Error(1033, "server is not running"); }

// Wall-clock seconds since 1970, for times a client reads as dates. Uptimes are measured with the
// engine's own Clock instead.
std::int64_t InstanceNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Digits alone pass; a sign, a space or an empty text does not. There is no limit on the length,
// which suits instanceedit because it keeps the value as text.
bool InstanceIsNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct InstanceCounts {
    int voice = 0;
    int query = 0;
};

// Type 1 is a query client, and whatever has another type counts as voice. It doesn't look at
// whether the server runs; callers that care do that themselves.
InstanceCounts InstanceCountClients(const VirtualServerPopulation& server) {
    InstanceCounts counts;
    for (const Client& client : server.clients) (client.type == 1 ? counts.query : counts.voice) += 1;
    return counts;
}

// serverinfo: every key in a real server's order; a value set by servercreate or a snapshot
// (server.properties) takes the place of the default, the counters are always the live ones.
std::string InstanceServerInfo(const VirtualServerPopulation& server, std::int64_t uptime) {
    InstanceCounts counts = InstanceCountClients(server);
    // A stored value counts even when it is empty; the fallback is taken just when the key is
    // absent.
    auto property = [&](const std::string& key, std::string fallback) {
        auto found = server.properties.find(key);
        return found != server.properties.end() ? found->second : fallback;
    };
    // Read once because two keys depend on it: the password itself and the flag, which is "1" as
    // soon as the text isn't empty.
    std::string password = property("virtualserver_password", "");
    // Looked up by name, so the order here is free. These win over server.properties: a
    // virtualserver_id stored there does not show. A stopped server reports 0 voice clients and 0
    // uptime, but its channels and query clients are still counted.
    const std::vector<std::pair<std::string, std::string>> live = {
        {"virtualserver_unique_identifier", server.info.uniqueIdentifier},
        {"virtualserver_name", server.info.name},
        {"virtualserver_welcomemessage", server.info.welcomeMessage},
        {"virtualserver_platform", "Linux"},
        {"virtualserver_version", "3.13.7 [Build: 1655727713]"},
        {"virtualserver_maxclients", std::to_string(server.info.maxClients)},
        {"virtualserver_password", password},
        {"virtualserver_clientsonline", std::to_string(server.running ? counts.voice : 0)},
        {"virtualserver_channelsonline", std::to_string(server.channels.size())},
        {"virtualserver_created", std::to_string(server.createdAt)},
        {"virtualserver_uptime", std::to_string(server.running ? uptime : 0)},
        {"virtualserver_flag_password", password.empty() ? "0" : "1"},
        {"virtualserver_id", std::to_string(server.info.sid)},
        {"virtualserver_queryclientsonline", std::to_string(counts.query)},
        {"virtualserver_port", std::to_string(server.info.port)},
        {"virtualserver_status", server.running ? "online" : "offline"},
    };
    // This table alone sets which keys appear and in what order, so a new entry in live also needs
    // a line here or it is not printed. An empty default belongs either to a computed key or to a
    // setting that starts out empty, such as virtualserver_hostmessage.
    static const std::vector<std::pair<std::string, std::string>> kKeys = {
        {"virtualserver_unique_identifier", ""},
        {"virtualserver_name", ""},
        {"virtualserver_welcomemessage", ""},
        {"virtualserver_platform", ""},
        {"virtualserver_version", ""},
        {"virtualserver_maxclients", ""},
        {"virtualserver_password", ""},
        {"virtualserver_clientsonline", ""},
        {"virtualserver_channelsonline", ""},
        {"virtualserver_created", ""},
        {"virtualserver_uptime", ""},
        {"virtualserver_codec_encryption_mode", "0"},
        {"virtualserver_hostmessage", ""},
        {"virtualserver_hostmessage_mode", "0"},
        {"virtualserver_filebase", "files/virtualserver_1"},
        {"virtualserver_default_server_group", "8"},
        {"virtualserver_default_channel_group", "8"},
        {"virtualserver_flag_password", ""},
        {"virtualserver_default_channel_admin_group", "5"},
        {"virtualserver_max_download_total_bandwidth", "18446744073709551615"},
        {"virtualserver_max_upload_total_bandwidth", "18446744073709551615"},
        {"virtualserver_hostbanner_url", ""},
        {"virtualserver_hostbanner_gfx_url", ""},
        {"virtualserver_hostbanner_gfx_interval", "0"},
        {"virtualserver_complain_autoban_count", "5"},
        {"virtualserver_complain_autoban_time", "1200"},
        {"virtualserver_complain_remove_time", "3600"},
        {"virtualserver_min_clients_in_channel_before_forced_silence", "100"},
        {"virtualserver_priority_speaker_dimm_modificator", "-18.0000"},
        {"virtualserver_id", ""},
        {"virtualserver_antiflood_points_tick_reduce", "5"},
        {"virtualserver_antiflood_points_needed_warning", "150"},
        {"virtualserver_antiflood_points_needed_kick", "250"},
        {"virtualserver_antiflood_points_needed_ban", "350"},
        {"virtualserver_antiflood_ban_time", "300"},
        {"virtualserver_antiflood_points_needed_command_stop", "150"},
        {"virtualserver_antiflood_points_needed_ip_ban", "250"},
        {"virtualserver_antiflood_points_needed_command_block", "150"},
        {"virtualserver_antiflood_points_needed_ip_block", "250"},
        {"virtualserver_client_connections", "0"},
        {"virtualserver_query_client_connections", "0"},
        {"virtualserver_hostbutton_tooltip", ""},
        {"virtualserver_hostbutton_url", ""},
        {"virtualserver_hostbutton_gfx_url", ""},
        {"virtualserver_queryclientsonline", ""},
        {"virtualserver_download_quota", "18446744073709551615"},
        {"virtualserver_upload_quota", "18446744073709551615"},
        {"virtualserver_month_bytes_downloaded", "0"},
        {"virtualserver_month_bytes_uploaded", "0"},
        {"virtualserver_total_bytes_downloaded", "0"},
        {"virtualserver_total_bytes_uploaded", "0"},
        {"virtualserver_port", ""},
        {"virtualserver_autostart", "1"},
        {"virtualserver_machine_id", ""},
        {"virtualserver_needed_identity_security_level", "8"},
        {"virtualserver_log_client", "0"},
        {"virtualserver_log_query", "0"},
        {"virtualserver_log_channel", "0"},
        {"virtualserver_log_permissions", "1"},
        {"virtualserver_log_server", "0"},
        {"virtualserver_log_filetransfer", "0"},
        {"virtualserver_min_client_version", "1445512488"},
        {"virtualserver_name_phonetic", ""},
        {"virtualserver_icon_id", "0"},
        {"virtualserver_reserved_slots", "0"},
        {"virtualserver_total_packetloss_speech", "0.0000"},
        {"virtualserver_total_packetloss_keepalive", "0.0000"},
        {"virtualserver_total_packetloss_control", "0.0000"},
        {"virtualserver_total_packetloss_total", "0.0000"},
        {"virtualserver_total_ping", "0.0000"},
        {"virtualserver_ip", "0.0.0.0, ::"},
        {"virtualserver_weblist_enabled", "1"},
        {"virtualserver_ask_for_privilegekey", "0"},
        {"virtualserver_hostbanner_mode", "0"},
        {"virtualserver_channel_temp_delete_delay_default", "0"},
        {"virtualserver_status", ""},
        {"connection_filetransfer_bandwidth_sent", "0"},
        {"connection_filetransfer_bandwidth_received", "0"},
        {"connection_filetransfer_bytes_sent_total", "0"},
        {"connection_filetransfer_bytes_received_total", "0"},
        {"connection_packets_sent_speech", "0"},
        {"connection_bytes_sent_speech", "0"},
        {"connection_packets_received_speech", "0"},
        {"connection_bytes_received_speech", "0"},
        {"connection_packets_sent_keepalive", "0"},
        {"connection_bytes_sent_keepalive", "0"},
        {"connection_packets_received_keepalive", "0"},
        {"connection_bytes_received_keepalive", "0"},
        {"connection_packets_sent_control", "0"},
        {"connection_bytes_sent_control", "0"},
        {"connection_packets_received_control", "0"},
        {"connection_bytes_received_control", "0"},
        {"connection_packets_sent_total", "0"},
        {"connection_bytes_sent_total", "0"},
        {"connection_packets_received_total", "0"},
        {"connection_bytes_received_total", "0"},
        {"connection_bandwidth_sent_last_second_total", "0"},
        {"connection_bandwidth_sent_last_minute_total", "0"},
        {"connection_bandwidth_received_last_second_total", "0"},
        {"connection_bandwidth_received_last_minute_total", "0"},
    };
    std::string out;
    for (const auto& entry : kKeys) {
        const std::string& key = entry.first;
        const std::string& fallback = entry.second;
        auto computed = std::find_if(live.begin(), live.end(), [&](const auto& pair) { return pair.first == key; });
        if (computed != live.end()) {
            AppendPair(out, key, computed->second);
        } else if (key == "virtualserver_filebase") {
            // The default path depends on the sid, so the table's text is not used: server 3 gets
            // "files/virtualserver_3" unless a property says otherwise.
            AppendPair(out, key, property(key, "files/virtualserver_" + std::to_string(server.info.sid)));
        } else {
            AppendPair(out, key, property(key, fallback));
        }
    }
    return out;
}

// Keys servercreate takes into the info record; every other virtualserver_ key goes to the properties.
bool InstanceApplyServerKey(VirtualServerPopulation& server, const std::string& key, const std::string& value) {
    // Returns false for a key or value that can't be taken, and servercreate then gives up the
    // whole request. An empty name is such a case.
    if (key == "virtualserver_name") {
        if (value.empty()) return false;
        server.info.name = value;
    } else if (key == "virtualserver_port") {
        auto port = ToInt(&value);
        // The range is checked before the cast to 16 bits, which would otherwise wrap: 70000 would
        // become port 4464.
        if (!port || *port < 1 || *port > 65535) return false;
        server.info.port = static_cast<std::uint16_t>(*port);
    } else if (key == "virtualserver_maxclients") {
        auto maxClients = ToInt(&value);
        // 0 is accepted, a negative number or text is not.
        if (!maxClients || *maxClients < 0) return false;
        server.info.maxClients = *maxClients;
    } else if (key == "virtualserver_welcomemessage") {
        server.info.welcomeMessage = value;
    } else if (key.starts_with("virtualserver_")) {
        // Stored without a check of the value; a key given twice keeps the later one. This is how
        // a password reaches serverinfo.
        server.properties[key] = value;
    } else {
        // A key without the prefix, such as "name", is refused rather than ignored.
        return false;
    }
    return true;
}

// A 40-character privilege key derived from seed, without "/" (as the demo token), so that it
// reads the same escaped.
std::string InstanceMakeToken(std::uint64_t seed) {
    // 27 characters from the first identifier and 13 from the next make the 40. Replacing a
    // character keeps that length.
    std::string token = MakeUniqueIdentifier(seed).substr(0, 27) + MakeUniqueIdentifier(seed + 1).substr(0, 13);
    std::replace(token.begin(), token.end(), '/', 'S');
    return token;
}

// The snapshot: the server's settings, channels and groups as lines of the population file
// format (README.md), so that one parser reads both.
std::string InstanceSnapshotText(const VirtualServerPopulation& server) {
    // Each record is one line, its kind followed by pairs. Tokens, temporary passwords and the
    // clients online are not written. The sid, the port and the uid are, but serversnapshotdeploy
    // leaves the target server's own in place.
    std::string text = "server";
    AppendPair(text, "sid", server.info.sid);
    AppendPair(text, "port", server.info.port);
    AppendPair(text, "name", server.info.name);
    AppendPair(text, "uid", server.info.uniqueIdentifier);
    AppendPair(text, "maxclients", server.info.maxClients);
    // Puts the line break in front of a record, so the text starts directly with "server" and
    // doesn't end in an empty line.
    auto line = [&](std::string_view kind) { text.append("\n").append(kind); };
    // The welcome message is kept in info and not among the properties, so the loop below would
    // miss it; it gets its property line here.
    line("property");
    AppendPair(text, "key", "virtualserver_welcomemessage");
    AppendPair(text, "value", server.info.welcomeMessage);
    for (const auto& [key, value] : server.properties) {
        line("property");
        AppendPair(text, "key", key);
        AppendPair(text, "value", value);
    }
    for (const Channel& channel : server.channels) {
        line("channel");
        AppendPair(text, "cid", channel.cid);
        AppendPair(text, "pid", channel.pid);
        AppendPair(text, "name", channel.name);
        AppendPair(text, "topic", channel.topic);
        AppendPair(text, "password", channel.password);
        AppendPair(text, "maxclients", channel.maxClients);
        AppendPair(text, "needed_talk_power", channel.neededTalkPower);
        AppendPair(text, "needed_subscribe_power", channel.neededSubscribePower);
        AppendPair(text, "description", channel.description);
    }
    for (const ServerGroup& group : server.serverGroups) {
        line("servergroup");
        AppendPair(text, "sgid", group.sgid);
        AppendPair(text, "name", group.name);
        AppendPair(text, "type", group.type);
        AppendPair(text, "sortid", group.sortid);
        AppendPair(text, "namemode", group.namemode);
        std::string members;
        // The comma goes in front of each member but the first: 2, 5 and 9 give "2,5,9", and a
        // group without members gives an empty value.
        for (int member : group.members) members += (members.empty() ? "" : ",") + std::to_string(member);
        AppendPair(text, "members", members);
    }
    for (const ChannelGroup& group : server.channelGroups) {
        line("channelgroup");
        AppendPair(text, "cgid", group.cgid);
        AppendPair(text, "name", group.name);
        AppendPair(text, "type", group.type);
        AppendPair(text, "sortid", group.sortid);
        AppendPair(text, "namemode", group.namemode);
    }
    // These rows refer to channels and channel groups by id, so they make sense just together with
    // the channel and group lines of the same snapshot.
    for (const ChannelGroupMember& member : server.channelGroupMembers) {
        line("channelgroupmember");
        AppendPair(text, "cid", member.cid);
        AppendPair(text, "cldbid", member.cldbid);
        AppendPair(text, "cgid", member.cgid);
    }
    return text;
}

}  // namespace

// Whole seconds, rounded down, since the engine's one start time. hostinfo, serverinfo and the
// connection info share it, so running servers report the same uptime.
std::int64_t QueryEngine::UptimeSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count();
}

// Goes through the sessions by reference, as DropFromServer has to act on the session itself.
// serverstop and serverdelete use it so that no session keeps a server that has stopped or gone as
// its selection.
void QueryEngine::DeselectServer(int sid) {
    for (auto& [id, session] : sessions_) {
        if (session.sid == sid) DropFromServer(session);
    }
}

// An empty result means "not one of these commands", while a refusal is a result like any other.
// Callers must keep the two apart.
QueryEngine::AreaResult QueryEngine::InstanceCommands(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;
    if (name == "instanceinfo") {
        // The flag tells whether the command works on the selected server: false here, true in the
        // branches that go on to use session.sid.
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        std::string out;
        for (const auto& [key, value] : population_.instance) AppendPair(out, key, value);
        return Answer(DataLine(std::move(out)));
    }
    if (name == "instanceedit") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        // Just the first record is looked at, here and below; pairs after a "|" have no effect.
        if (command.records.empty() || command.records.front().empty()) return ParameterNotFound();
        // Every pair is checked before any is taken, so that a refused edit changes nothing.
        for (const auto& edit : command.records.front()) {
            const std::string& key = edit.first;
            const std::string& value = edit.second;
            auto found = std::find_if(population_.instance.begin(), population_.instance.end(),
                                      [&](const auto& pair) { return pair.first == key; });
            // The read-only keys need their own test, since being present in the instance list is
            // not enough to be editable.
            bool readOnly = std::find(std::begin(kInstanceReadOnly), std::end(kInstanceReadOnly), key) !=
                            std::end(kInstanceReadOnly);
            if (found == population_.instance.end() || readOnly || !InstanceIsNumber(value)) return InvalidParameter();
        }
        // Applied in the order given, so a key that appears twice ends with its last value.
        for (const auto& [key, value] : command.records.front()) {
            for (auto& pair : population_.instance) {
                if (pair.first == key) pair.second = value;
            }
        }
        return Ok();
    }
    if (name == "hostinfo") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        int running = 0;
        // The totals are wider than int because they add up a figure per server, and a few large
        // maxclients could pass its limit.
        long long maxClients = 0;
        long long online = 0;
        long long channels = 0;
        for (const VirtualServerPopulation& server : population_.servers) {
            // A stopped server adds nothing to the totals, neither its slots nor its channels.
            if (!server.running) continue;
            ++running;
            maxClients += server.info.maxClients;
            // Query clients are left out of the number of clients online.
            online += InstanceCountClients(server).voice;
            channels += static_cast<long long>(server.channels.size());
        }
        std::string out;
        AppendPair(out, "instance_uptime", UptimeSeconds());
        AppendPair(out, "host_timestamp_utc", InstanceNow());
        AppendPair(out, "virtualservers_running_total", running);
        AppendPair(out, "virtualservers_total_maxclients", maxClients);
        AppendPair(out, "virtualservers_total_clients_online", online);
        AppendPair(out, "virtualservers_total_channels_online", channels);
        // No traffic is measured here, so these keys are printed with a constant 0.
        for (std::string_view key :
             {"connection_filetransfer_bandwidth_sent", "connection_filetransfer_bandwidth_received",
              "connection_filetransfer_bytes_sent_total", "connection_filetransfer_bytes_received_total",
              "connection_packets_sent_total", "connection_bytes_sent_total", "connection_packets_received_total",
              "connection_bytes_received_total", "connection_bandwidth_sent_last_second_total",
              "connection_bandwidth_sent_last_minute_total", "connection_bandwidth_received_last_second_total",
              "connection_bandwidth_received_last_minute_total"})
            AppendPair(out, key, 0);
        return Answer(DataLine(std::move(out)));
    }
    if (name == "bindinglist") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        // A fixed single row; nothing is looked up.
        return Answer(DataLine("ip=0.0.0.0"));
    }
    if (name == "serverprocessstop") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        EngineResult result = Answer(ErrorLine(2568, "insufficient client permissions"));
        // The reply already ends with its line end, so the extra pair goes in just before it. The
        // line then ends in " failed_permid=18"; text appended after the line end would fall
        // outside the error line.
        result.reply.insert(result.reply.size() - kLineEnd.size(),
                            " failed_permid=" + std::to_string(kInstanceStopPermission));
        // Set by hand because the result is built with Answer around a finished line and not with
        // Error.
        result.error = 2568;
        return result;
    }
    // A refusal from VirtualServerCommands is returned at once. Just a name it doesn't know goes
    // on to the snapshot commands.
    if (AreaResult result = VirtualServerCommands(session, command)) return result;
    return SnapshotCommands(session, command);
}

// Two groups of commands live here. Those about the list of servers need none selected and take a
// port or a sid as parameter; the others pass true to RefusedBefore and then dereference
// FindServer(session.sid) without a test, so that check must stay in front.
QueryEngine::AreaResult QueryEngine::VirtualServerCommands(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;
    if (name == "serveridgetbyport") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        const std::string* text = command.Find("virtualserver_port");
        if (text == nullptr) return ParameterNotFound();
        auto port = ToInt(text);
        if (!port) return InvalidParameter();
        // Whether a server runs is not looked at, so stopped ones are found too.
        for (const VirtualServerPopulation& server : population_.servers) {
            if (server.info.port == *port) return Answer(DataLine("server_id=" + std::to_string(server.info.sid)));
        }
        return InstanceEmptyResult();
    }
    if (name == "servercreate") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        if (command.Find("virtualserver_name") == nullptr) return ParameterNotFound();
        // Built on the side and added at the very end, so a request refused halfway leaves the
        // list of servers as it was.
        VirtualServerPopulation created;
        // One above the highest sid in use, or 1 when there is no server. With sids 1 and 4 the
        // new one gets 5; gaps are not filled.
        created.info.sid = 1;
        for (const VirtualServerPopulation& server : population_.servers)
            created.info.sid = std::max(created.info.sid, server.info.sid + 1);
        // Stopped servers keep their port as well: with 9987 and 9988 taken, the default becomes
        // 9989.
        std::set<int> ports;
        for (const VirtualServerPopulation& server : population_.servers) ports.insert(server.info.port);
        created.info.port = 9987;
        while (ports.count(created.info.port) != 0) ++created.info.port;
        created.info.uniqueIdentifier = MakeUniqueIdentifier(0x5E7000 + static_cast<std::uint64_t>(created.info.sid));
        created.createdAt = InstanceNow();
        // Comes after the defaults so that the request's values replace them. Unlike instanceedit,
        // it reads each record, so pairs after a "|" count as well.
        for (const QueryCommand::Record& record : command.records) {
            for (const auto& [key, value] : record) {
                if (!InstanceApplyServerKey(created, key, value)) return InvalidParameter();
            }
        }
        // The default port was free, but the request may have named another, so the final port is
        // compared once more.
        for (const VirtualServerPopulation& server : population_.servers) {
            if (server.info.port == created.info.port) return Error(1538, "invalid parameter");
        }
        // The values are positional and must keep to the order of Channel's fields. The parent id
        // 0 puts the channel at the top level.
        created.channels.push_back({1, 0, "Default Channel", "", "", -1, 0, 0, ""});
        AddDefaultGroups(created);
        // The seed depends on the sid, so servers with different sids start from different seeds.
        // The same text is stored with the server and returned in the reply.
        std::string token = InstanceMakeToken(0x70C3 + static_cast<std::uint64_t>(created.info.sid));
        created.tokens.push_back({token, 6, 0, ""});
        std::string out;
        AppendPair(out, "sid", created.info.sid);
        AppendPair(out, "virtualserver_port", created.info.port);
        AppendPair(out, "token", token);
        // Moves the server away, so the reply had to be put together before this line.
        population_.servers.push_back(std::move(created));
        return Answer(DataLine(std::move(out)));
    }
    if (name == "serverdelete" || name == "serverstart" || name == "serverstop") {
        if (AreaResult refused = RefusedBefore(session, false)) return refused;
        const std::string* text = command.Find("sid");
        if (text == nullptr) return ParameterNotFound();
        auto sid = ToInt(text);
        if (!sid) return InvalidParameter();
        // Points into population_.servers, so it must not be used after serverdelete has erased
        // from that list.
        VirtualServerPopulation* server = FindServer(*sid);
        if (server == nullptr) return InvalidServer();
        if (name == "serverstart") {
            if (server->running) return InstanceServerRunning();
            server->running = true;
            return Ok();
        }
        if (name == "serverstop") {
            if (!server->running) return InstanceServerNotRunning();
            server->running = false;
            // Done after the server is marked as stopped; just sessions that had selected this sid
            // are affected.
            DeselectServer(*sid);
            return Ok();
        }
        // Just serverdelete gets this far, as the other two have returned. A server has to be
        // stopped before it can be deleted.
        if (server->running) return InstanceServerRunning();
        // The sessions let go while the server still exists; after the erase their sid would lead
        // nowhere.
        DeselectServer(*sid);
        std::erase_if(population_.servers,
                      [&](const VirtualServerPopulation& other) { return other.info.sid == *sid; });
        return Ok();
    }
    if (name == "serverinfo") {
        if (AreaResult refused = RefusedBefore(session, true)) return refused;
        return Answer(DataLine(InstanceServerInfo(*FindServer(session.sid), UptimeSeconds())));
    }
    if (name == "serverrequestconnectioninfo") {
        if (AreaResult refused = RefusedBefore(session, true)) return refused;
        std::string out;
        for (std::string_view key :
             {"connection_filetransfer_bandwidth_sent", "connection_filetransfer_bandwidth_received",
              "connection_filetransfer_bytes_sent_total", "connection_filetransfer_bytes_received_total",
              "connection_packets_sent_total", "connection_bytes_sent_total", "connection_packets_received_total",
              "connection_bytes_received_total", "connection_bandwidth_sent_last_second_total",
              "connection_bandwidth_sent_last_minute_total", "connection_bandwidth_received_last_second_total",
              "connection_bandwidth_received_last_minute_total"})
            AppendPair(out, key, 0);
        // In milliseconds: 90 seconds of uptime give 90000.
        AppendPair(out, "connection_connected_time", UptimeSeconds() * 1000);
        AppendPair(out, "connection_packetloss_total", "0.0000");
        AppendPair(out, "connection_ping", "0.0000");
        return Answer(DataLine(std::move(out)));
    }
    if (name == "servertemppasswordadd") {
        if (AreaResult refused = RefusedBefore(session, true)) return refused;
        const std::string* pw = command.Find("pw");
        const std::string* desc = command.Find("desc");
        const std::string* durationText = command.Find("duration");
        if (pw == nullptr || desc == nullptr || durationText == nullptr) return ParameterNotFound();
        auto duration = ToInt(durationText);
        // Leaving tcid out means 0, no channel. When it is given but is not a number, the optional
        // is empty and the command is refused below.
        std::optional<int> tcid = command.Find("tcid") != nullptr ? ToInt(command.Find("tcid")) : 0;
        // A duration of 0 is allowed and makes an entry that ends in the second it starts. An
        // empty password is refused although the parameter is there.
        if (!duration || *duration < 0 || !tcid || pw->empty()) return InvalidParameter();
        VirtualServerPopulation& server = *FindServer(session.sid);
        if (*tcid != 0 && FindChannel(server, *tcid) == nullptr) return InvalidChannel();
        const Client& self = Self(session);
        // The end is the current time plus the duration: 3600 added at second 1000 gives 4600. The
        // values are positional and must follow TempPassword's fields.
        TempPassword entry{self.nickname, session.loginName,
                           *desc,         *pw,
                           InstanceNow(), InstanceNow() + *duration,
                           *tcid,         command.Find("tcpw") != nullptr ? *command.Find("tcpw") : ""};
        // Adding a password again replaces the old entry. Since there is one entry per password,
        // servertemppassworddel can use the password as its key.
        std::erase_if(server.tempPasswords, [&](const TempPassword& other) { return other.password == *pw; });
        server.tempPasswords.push_back(std::move(entry));
        return Ok();
    }
    if (name == "servertemppassworddel") {
        if (AreaResult refused = RefusedBefore(session, true)) return refused;
        const std::string* pw = command.Find("pw");
        if (pw == nullptr) return ParameterNotFound();
        VirtualServerPopulation& server = *FindServer(session.sid);
        // The number of erased entries tells whether the password was known; none means the empty
        // result error.
        if (std::erase_if(server.tempPasswords, [&](const TempPassword& other) { return other.password == *pw; }) == 0)
            return InstanceEmptyResult();
        return Ok();
    }
    if (name == "servertemppasswordlist") {
        if (AreaResult refused = RefusedBefore(session, true)) return refused;
        VirtualServerPopulation& server = *FindServer(session.sid);
        std::int64_t now = InstanceNow();
        // Expired entries are removed before the test for an empty list, so a list of nothing but
        // old ones is reported as empty. An entry whose end is the current second still shows.
        std::erase_if(server.tempPasswords, [&](const TempPassword& entry) { return entry.end < now; });
        if (server.tempPasswords.empty()) return InstanceEmptyResult();
        std::string out;
        for (const TempPassword& entry : server.tempPasswords) {
            // Rows are separated by "|", with none before the first.
            if (!out.empty()) out += '|';
            AppendPair(out, "nickname", entry.nickname);
            AppendPair(out, "uid", entry.uid);
            AppendPair(out, "desc", entry.desc);
            AppendPair(out, "pw_clear", entry.password);
            AppendPair(out, "start", entry.start);
            AppendPair(out, "end", entry.end);
            AppendPair(out, "tcid", entry.tcid);
            AppendPair(out, "tcpw", entry.tcpw);
        }
        return Answer(DataLine(std::move(out)));
    }
    return std::nullopt;
}

// Both commands work on the selected server: the first writes it as text, the second replaces much
// of it from such a text. Another name gives an empty result.
QueryEngine::AreaResult QueryEngine::SnapshotCommands(Session& session, const QueryCommand& command) {
    if (command.name == "serversnapshotcreate") {
        if (AreaResult refused = RefusedBefore(session, true)) return refused;
        std::string out;
        // A fixed number; serversnapshotdeploy reads just the data and does not look at it.
        AppendPair(out, "version", 3);
        // The text has several lines but travels as a single value, which relies on AppendPair to
        // escape it.
        AppendPair(out, "data", InstanceSnapshotText(*FindServer(session.sid)));
        return Answer(DataLine(std::move(out)));
    }
    if (command.name != "serversnapshotdeploy") return std::nullopt;
    if (AreaResult refused = RefusedBefore(session, true)) return refused;
    const std::string* data = command.Find("data");
    if (data == nullptr) return ParameterNotFound();
    // Parsed into a separate population, so that unreadable data is refused before the selected
    // server is touched.
    Population parsed;
    try {
        parsed = ParsePopulation(*data);
    } catch (const std::runtime_error&) {
        return InvalidParameter();
    }
    // The format can describe several servers, or none; a snapshot must hold exactly one.
    if (parsed.servers.size() != 1) return InvalidParameter();
    VirtualServerPopulation& saved = parsed.servers.front();
    VirtualServerPopulation& server = *FindServer(session.sid);
    // From here on nothing can be refused. The sid, port, uid, running state, tokens, temporary
    // passwords and clients are not replaced; the lists taken over are moved out of the parsed
    // copy, which is thrown away afterwards.
    server.info.name = saved.info.name;
    server.info.maxClients = saved.info.maxClients;
    server.info.welcomeMessage = saved.info.welcomeMessage;
    server.properties = std::move(saved.properties);
    server.channels = std::move(saved.channels);
    server.serverGroups = std::move(saved.serverGroups);
    server.channelGroups = std::move(saved.channelGroups);
    server.channelGroupMembers = std::move(saved.channelGroupMembers);
    // The old id may name a channel that the snapshot lacks, so it is cleared before a default is
    // picked from the new channels. That is also why this follows the channel move.
    server.defaultCid = 0;
    server.defaultCid = DefaultChannelId(server);
    // The clients stay online; who sat in a channel the snapshot lacks is in the default one now.
    for (Client& client : server.clients) {
        // Needs the new default id. With channels 1 and 2 in the snapshot and 1 as the default, a
        // client in channel 7 moves to 1, and one in channel 2 stays.
        if (FindChannel(server, client.cid) == nullptr) client.cid = server.defaultCid;
    }
    // Comes last, once the groups, their members and the clients' channels are the new ones.
    SyncClientGroups(server);
    return Ok();
}

}  // namespace quorin::sim
