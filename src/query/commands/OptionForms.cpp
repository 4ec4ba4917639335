// The list commands taking their option words as a struct, and Use taking a plain int: each
// calls the positional form, so that an override of it serves both.
#include "../Client.h"
#include "../records/ChannelRecords.h"
#include "../records/ClientRecords.h"
#include "../records/ServerRecords.h"

namespace quorin {

void TQuorinTS3::Use(int sid, bool virtualOption) { Use(std::int64_t{sid}, virtualOption); }

TServerListResponse TQuorinTS3::ServerList(const TServerListOptions& options) {
    TServerListResponse response;
    ServerList(options, response);
    return response;
}

void TQuorinTS3::ServerList(const TServerListOptions& options, TServerListResponse& response) {
    ServerList(options.uid, options.all, options.short_, options.onlyoffline, response);
}

TChannelListResponse TQuorinTS3::ChannelList(const TChannelListOptions& options) {
    TChannelListResponse response;
    ChannelList(options, response);
    return response;
}

void TQuorinTS3::ChannelList(const TChannelListOptions& options, TChannelListResponse& response) {
    ChannelList(options.topic, options.flags, options.voice, options.limits, options.icon, options.secondsempty,
                response);
}

TClientListResponse TQuorinTS3::ClientList(const TClientListOptions& options) {
    TClientListResponse response;
    ClientList(options, response);
    return response;
}

void TQuorinTS3::ClientList(const TClientListOptions& options, TClientListResponse& response) {
    ClientList(options.uid, options.away, options.voice, options.times, options.groups, options.info, options.icon,
               options.country, options.ip, options.badges, response);
}

}  // namespace quorin
