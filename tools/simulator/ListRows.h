#pragma once

#include <string>

#include "Population.h"
#include "QueryCommand.h"

// The rows of clientlist, channellist and serverlist, written as a real server writes them.
namespace quorin::sim {

struct ClientListOptions {
    bool uid = false;
    bool away = false;
    bool voice = false;
    bool times = false;
    bool groups = false;
    bool info = false;
    bool icon = false;
    bool country = false;
    bool ip = false;
    bool badges = false;

    static ClientListOptions From(const QueryCommand& command);
};

// Appends one row (no "|" and no line end).
void AppendClientRow(std::string& out, const Client& client, const ClientListOptions& options);
// The whole clientlist answer: rows joined by "|", the line end and the error line.
std::string ClientListReply(const VirtualServerPopulation& server, const ClientListOptions& options);

struct ChannelListOptions {
    bool topic = false;
    bool flags = false;
    bool voice = false;
    bool limits = false;
    bool icon = false;
    bool secondsEmpty = false;

    static ChannelListOptions From(const QueryCommand& command);
};

std::string ChannelListReply(const VirtualServerPopulation& server, const ChannelListOptions& options);
// "channelinfo cid=...": the channel's properties in a real server's order (a password in clear
// where a real server shows its hash).
std::string ChannelInfoReply(const VirtualServerPopulation& server, const Channel& channel);

std::string ServerListReply(const Population& population, bool withUid, std::int64_t uptimeSeconds);

}  // namespace quorin::sim
