#include "ListRows.h"

#include "QueryText.h"

namespace quorin::sim {

// Each flag mirrors the presence of one option. Options with other names are ignored here, not
// rejected.
ClientListOptions ClientListOptions::From(const QueryCommand& command) {
    ClientListOptions options;
    options.uid = command.HasOption("uid");
    options.away = command.HasOption("away");
    options.voice = command.HasOption("voice");
    options.times = command.HasOption("times");
    options.groups = command.HasOption("groups");
    options.info = command.HasOption("info");
    options.icon = command.HasOption("icon");
    options.country = command.HasOption("country");
    options.ip = command.HasOption("ip");
    options.badges = command.HasOption("badges");
    return options;
}

// The first five keys are written for every client; the rest come in groups, each behind its own
// flag. The order of the groups is fixed by this function, not by the order in which the command
// named the options.
void AppendClientRow(std::string& out, const Client& client, const ClientListOptions& options) {
    AppendPair(out, "clid", client.clid);
    AppendPair(out, "cid", client.cid);
    AppendPair(out, "client_database_id", client.databaseId);
    AppendPair(out, "client_nickname", client.nickname);
    AppendPair(out, "client_type", client.type);
    if (options.uid) AppendPair(out, "client_unique_identifier", client.uniqueIdentifier);
    if (options.away) {
        AppendPair(out, "client_away", client.away);
        AppendPair(out, "client_away_message", client.awayMessage);
    }
    if (options.voice) {
        AppendPair(out, "client_flag_talking", client.talking);
        AppendPair(out, "client_input_muted", client.inputMuted);
        AppendPair(out, "client_output_muted", client.outputMuted);
        AppendPair(out, "client_input_hardware", client.inputHardware);
        AppendPair(out, "client_output_hardware", client.outputHardware);
        AppendPair(out, "client_talk_power", client.talkPower);
        AppendPair(out, "client_is_talker", client.isTalker);
        AppendPair(out, "client_is_priority_speaker", client.isPrioritySpeaker);
        AppendPair(out, "client_is_recording", client.isRecording);
        AppendPair(out, "client_is_channel_commander", client.isChannelCommander);
    }
    if (options.times) {
        AppendPair(out, "client_idle_time", client.idleTimeMs);
        AppendPair(out, "client_created", client.created);
        AppendPair(out, "client_lastconnected", client.lastConnected);
    }
    if (options.groups) {
        AppendPair(out, "client_servergroups", client.serverGroups);
        AppendPair(out, "client_channel_group_id", client.channelGroupId);
        // A stored 0 means the group was set in the client's own channel, so the client's cid is
        // written instead. A client in cid 5 with 0 stored gives 5; with 12 stored it gives 12.
        int inherited = client.channelGroupInheritedChannelId != 0 ? client.channelGroupInheritedChannelId : client.cid;
        AppendPair(out, "client_channel_group_inherited_channel_id", inherited);
    }
    if (options.info) {
        AppendPair(out, "client_version", client.version);
        AppendPair(out, "client_platform", client.platform);
    }
    if (options.icon) AppendPair(out, "client_icon_id", client.iconId);
    if (options.country) AppendPair(out, "client_country", client.country);
    if (options.ip) AppendPair(out, "connection_client_ip", client.ip);
    if (options.badges) AppendPair(out, "client_badges", client.badges);
}

std::string ClientListReply(const VirtualServerPopulation& server, const ClientListOptions& options) {
    std::string out;
    // A rough guess of 800 bytes per row that saves reallocations on large lists. It is no limit:
    // the string still grows if rows are longer.
    out.reserve(server.clients.size() * 800 + 64);
    for (const Client& client : server.clients) {
        // A separator goes in front of each row but the first, so none trails the last one. This
        // works because out holds nothing but rows until the loop ends.
        if (!out.empty()) out += '|';
        AppendClientRow(out, client, options);
    }
    // With no clients this line end still goes out, so the OK line is always preceded by a row
    // line, even an empty one.
    out += kLineEnd;
    out += OkLine();
    return out;
}

ChannelListOptions ChannelListOptions::From(const QueryCommand& command) {
    ChannelListOptions options;
    options.topic = command.HasOption("topic");
    options.flags = command.HasOption("flags");
    options.voice = command.HasOption("voice");
    options.limits = command.HasOption("limits");
    options.icon = command.HasOption("icon");
    options.secondsEmpty = command.HasOption("secondsempty");
    return options;
}

namespace {

// The cid of the sibling listed right above the channel at `index` (0 for the first).
int ChannelOrder(const VirtualServerPopulation& server, std::size_t index) {
    int order = 0;
    for (std::size_t j = 0; j < index; ++j) {
        if (server.channels[j].pid == server.channels[index].pid) order = server.channels[j].cid;
    }
    return order;
}

int ClientsIn(const VirtualServerPopulation& server, int cid) {
    int clients = 0;
    for (const Client& client : server.clients) clients += client.cid == cid ? 1 : 0;
    return clients;
}

}  // namespace

std::string ChannelInfoReply(const VirtualServerPopulation& server, const Channel& channel) {
    std::size_t index = 0;
    while (index < server.channels.size() && server.channels[index].cid != channel.cid) ++index;
    std::string out;
    AppendPair(out, "pid", channel.pid);
    AppendPair(out, "channel_name", channel.name);
    AppendPair(out, "channel_topic", channel.topic);
    AppendPair(out, "channel_description", channel.description);
    AppendPair(out, "channel_password", channel.password);
    AppendPair(out, "channel_codec", 4);
    AppendPair(out, "channel_codec_quality", 6);
    AppendPair(out, "channel_maxclients", channel.maxClients);
    AppendPair(out, "channel_maxfamilyclients", -1);
    AppendPair(out, "channel_order", ChannelOrder(server, index));
    AppendPair(out, "channel_flag_permanent", 1);
    AppendPair(out, "channel_flag_semi_permanent", 0);
    AppendPair(out, "channel_flag_default", channel.cid == DefaultChannelId(server));
    AppendPair(out, "channel_flag_password", !channel.password.empty());
    AppendPair(out, "channel_codec_latency_factor", 1);
    AppendPair(out, "channel_codec_is_unencrypted", 1);
    AppendPair(out, "channel_security_salt", "");
    AppendPair(out, "channel_delete_delay", 0);
    AppendPair(out, "channel_flag_maxclients_unlimited", channel.maxClients < 0);
    AppendPair(out, "channel_flag_maxfamilyclients_unlimited", 0);
    AppendPair(out, "channel_flag_maxfamilyclients_inherited", 1);
    AppendPair(out, "channel_filepath",
               "files/virtualserver_" + std::to_string(server.info.sid) + "/channel_" + std::to_string(channel.cid));
    AppendPair(out, "channel_needed_talk_power", channel.neededTalkPower);
    AppendPair(out, "channel_forced_silence", 0);
    AppendPair(out, "channel_name_phonetic", "");
    AppendPair(out, "channel_icon_id", 0);
    AppendPair(out, "channel_flag_private", 0);
    AppendPair(out, "seconds_empty", ClientsIn(server, channel.cid) > 0 ? -1 : 3600);
    out += kLineEnd;
    out += OkLine();
    return out;
}

std::string ChannelListReply(const VirtualServerPopulation& server, const ChannelListOptions& options) {
    std::string out;
    for (std::size_t i = 0; i < server.channels.size(); ++i) {
        const Channel& channel = server.channels[i];
        const int order = ChannelOrder(server, i);
        const int clients = ClientsIn(server, channel.cid);
        if (!out.empty()) out += '|';
        AppendPair(out, "cid", channel.cid);
        AppendPair(out, "pid", channel.pid);
        AppendPair(out, "channel_order", order);
        AppendPair(out, "channel_name", channel.name);
        if (options.topic) AppendPair(out, "channel_topic", channel.topic);
        if (options.flags) {
            AppendPair(out, "channel_flag_default", channel.cid == DefaultChannelId(server));
            AppendPair(out, "channel_flag_password", !channel.password.empty());
            AppendPair(out, "channel_flag_permanent", 1);
            AppendPair(out, "channel_flag_semi_permanent", 0);
        }
        if (options.voice) {
            AppendPair(out, "channel_codec", 4);
            AppendPair(out, "channel_codec_quality", 6);
            AppendPair(out, "channel_needed_talk_power", channel.neededTalkPower);
        }
        if (options.icon) AppendPair(out, "channel_icon_id", 0);
        AppendPair(out, "total_clients", clients);
        AppendPair(out, "channel_needed_subscribe_power", channel.neededSubscribePower);
        if (options.limits) {
            AppendPair(out, "total_clients_family", clients);
            AppendPair(out, "channel_maxclients", channel.maxClients);
            AppendPair(out, "channel_maxfamilyclients", -1);
        }
        if (options.secondsEmpty) AppendPair(out, "seconds_empty", clients > 0 ? -1 : 3600);
    }
    out += kLineEnd;
    out += OkLine();
    return out;
}

std::string ServerListReply(const Population& population, bool withUid, std::int64_t uptimeSeconds) {
    std::string out;
    for (const VirtualServerPopulation& server : population.servers) {
        int voice = 0;
        int query = 0;
        for (const Client& client : server.clients) (client.type == 1 ? query : voice) += 1;
        if (!out.empty()) out += '|';
        AppendPair(out, "virtualserver_id", server.info.sid);
        AppendPair(out, "virtualserver_port", server.info.port);
        AppendPair(out, "virtualserver_status", server.running ? "online" : "offline");
        AppendPair(out, "virtualserver_clientsonline", voice);
        AppendPair(out, "virtualserver_queryclientsonline", query);
        AppendPair(out, "virtualserver_maxclients", server.info.maxClients);
        AppendPair(out, "virtualserver_uptime", uptimeSeconds);
        AppendPair(out, "virtualserver_name", server.info.name);
        AppendPair(out, "virtualserver_autostart", 1);
        AppendPair(out, "virtualserver_machine_id", "");
        if (withUid) AppendPair(out, "virtualserver_unique_identifier", server.info.uniqueIdentifier);
    }
    out += kLineEnd;
    out += OkLine();
    return out;
}

}  // namespace quorin::sim
