// The channel, channel group and client commands with their records (or ids) returned: each
// calls the filling form, so that an override of it serves both.
#include "../Client.h"
#include "../records/ChannelGroupRecords.h"
#include "../records/ChannelRecords.h"
#include "../records/ClientRecords.h"

namespace quorin {

TChannelListResponse TQuorinTS3::ChannelList(bool topic, bool flags, bool voice, bool limits, bool icon,
                                             bool secondsempty) {
    TChannelListResponse response;
    ChannelList(topic, flags, voice, limits, icon, secondsempty, response);
    return response;
}

TChannelInfoResponse TQuorinTS3::ChannelInfo(std::int64_t cid) {
    TChannelInfoResponse response;
    ChannelInfo(cid, response);
    return response;
}

TChannelFindResponse TQuorinTS3::ChannelFind(const std::string& pattern) {
    TChannelFindResponse response;
    ChannelFind(pattern, response);
    return response;
}

std::int64_t TQuorinTS3::ChannelCreate(const std::string& channel_name, const std::vector<std::string>& keys,
                                       const std::vector<std::string>& values) {
    std::int64_t cid = -1;
    ChannelCreate(channel_name, keys, values, cid);
    return cid;
}

TChannelGroupListResponse TQuorinTS3::ChannelGroupList() {
    TChannelGroupListResponse response;
    ChannelGroupList(response);
    return response;
}

std::int64_t TQuorinTS3::ChannelGroupAdd(const std::string& name, std::uint8_t type) {
    std::int64_t cgid = -1;
    ChannelGroupAdd(name, type, cgid);
    return cgid;
}

std::int64_t TQuorinTS3::ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name,
                                          std::uint8_t type) {
    std::int64_t cgid = -1;
    ChannelGroupCopy(scgid, tcgid, name, type, cgid);
    return cgid;
}

TChannelGroupClientListResponse TQuorinTS3::ChannelGroupClientList() {
    TChannelGroupClientListResponse response;
    ChannelGroupClientList(response);
    return response;
}

TChannelGroupClientListResponse TQuorinTS3::ChannelGroupClientList(std::int64_t cid, std::int64_t cgid) {
    TChannelGroupClientListResponse response;
    ChannelGroupClientList(cid, cgid, response);
    return response;
}

TChannelGroupClientListResponse TQuorinTS3::ChannelGroupClientList(std::int64_t cldbid) {
    TChannelGroupClientListResponse response;
    ChannelGroupClientList(cldbid, response);
    return response;
}

TChannelGroupClientListResponse TQuorinTS3::ChannelGroupClientList(std::int64_t cid, std::int64_t cldbid,
                                                                   std::int64_t cgid) {
    TChannelGroupClientListResponse response;
    ChannelGroupClientList(cid, cldbid, cgid, response);
    return response;
}

TClientListResponse TQuorinTS3::ClientList(bool uid, bool away, bool voice, bool times, bool groups, bool info,
                                           bool icon, bool country, bool ip, bool badges) {
    TClientListResponse response;
    ClientList(uid, away, voice, times, groups, info, icon, country, ip, badges, response);
    return response;
}

TClientInfoResponse TQuorinTS3::ClientInfo(std::int64_t clid) {
    TClientInfoResponse response;
    ClientInfo(clid, response);
    return response;
}

TClientFindResponse TQuorinTS3::ClientFind(const std::string& pattern) {
    TClientFindResponse response;
    ClientFind(pattern, response);
    return response;
}

TClientDBListResponse TQuorinTS3::ClientDBList(std::int64_t start, std::int64_t duration, bool count) {
    TClientDBListResponse response;
    ClientDBList(start, duration, count, response);
    return response;
}

TClientDBInfoResponse TQuorinTS3::ClientDBInfo(std::int64_t cldbid) {
    TClientDBInfoResponse response;
    ClientDBInfo(cldbid, response);
    return response;
}

TClientDBFindResponse TQuorinTS3::ClientDBFind(const std::string& pattern, bool uid) {
    TClientDBFindResponse response;
    ClientDBFind(pattern, uid, response);
    return response;
}

TClientGetIDsResponse TQuorinTS3::ClientGetIDs(const std::string& cluid) {
    TClientGetIDsResponse response;
    ClientGetIDs(cluid, response);
    return response;
}

TClientGetDBIDFromUIDResponse TQuorinTS3::ClientGetDBIDFromUID(const std::string& cluid) {
    TClientGetDBIDFromUIDResponse response;
    ClientGetDBIDFromUID(cluid, response);
    return response;
}

TClientGetNameFromUIDResponse TQuorinTS3::ClientGetNameFromUID(const std::string& cluid) {
    TClientGetNameFromUIDResponse response;
    ClientGetNameFromUID(cluid, response);
    return response;
}

TClientGetNameFromDBIDResponse TQuorinTS3::ClientGetNameFromDBID(std::int64_t cldbid) {
    TClientGetNameFromDBIDResponse response;
    ClientGetNameFromDBID(cldbid, response);
    return response;
}

TClientSetServerQueryLoginResponse TQuorinTS3::ClientSetServerQueryLogin(const std::string& client_login_name) {
    TClientSetServerQueryLoginResponse response;
    ClientSetServerQueryLogin(client_login_name, response);
    return response;
}

}  // namespace quorin
