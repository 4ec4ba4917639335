// The session, instance, virtual server and server group commands with their records (or ids)
// returned: each calls the filling form, so that an override of it serves both.
#include "../Client.h"
#include "../records/ServerGroupRecords.h"
#include "../records/ServerRecords.h"
#include "../records/SessionRecords.h"

namespace quorin {

// The record argument selects the filling overload, so the method does not call itself. Each call
// starts from a new record, so nothing from an earlier reply can remain in it.
TVersionResponse TQuorinTS3::Version() {
    TVersionResponse response;
    Version(response);
    return response;
}

THostInfoResponse TQuorinTS3::HostInfo() {
    THostInfoResponse response;
    HostInfo(response);
    return response;
}

TInstanceInfoResponse TQuorinTS3::InstanceInfo() {
    TInstanceInfoResponse response;
    InstanceInfo(response);
    return response;
}

TBindingListResponse TQuorinTS3::BindingList() {
    TBindingListResponse response;
    BindingList(response);
    return response;
}

TWhoAmIResponse TQuorinTS3::WhoAmI() {
    TWhoAmIResponse response;
    WhoAmI(response);
    return response;
}

// Four flags of one type: swapped arguments would compile, so keep the order the filling form
// takes. short_ has its underscore because short is a C++ keyword.
TServerListResponse TQuorinTS3::ServerList(bool uid, bool all, bool short_, bool onlyoffline) {
    TServerListResponse response;
    ServerList(uid, all, short_, onlyoffline, response);
    return response;
}

TServerIDGetByPortResponse TQuorinTS3::ServerIDGetByPort(std::int32_t virtualserver_port) {
    TServerIDGetByPortResponse response;
    ServerIDGetByPort(virtualserver_port, response);
    return response;
}

// Keys and values are passed on as they are; lists of different lengths are left to the filling
// form.
TServerCreateResponse TQuorinTS3::ServerCreate(const std::vector<std::string>& keys,
                                               const std::vector<std::string>& values) {
    TServerCreateResponse response;
    ServerCreate(keys, values, response);
    return response;
}

TServerInfoResponse TQuorinTS3::ServerInfo() {
    TServerInfoResponse response;
    ServerInfo(response);
    return response;
}

TServerRequestConnectionInfoResponse TQuorinTS3::ServerRequestConnectionInfo() {
    TServerRequestConnectionInfoResponse response;
    ServerRequestConnectionInfo(response);
    return response;
}

TServerTempPasswordListResponse TQuorinTS3::ServerTempPasswordList() {
    TServerTempPasswordListResponse response;
    ServerTempPasswordList(response);
    return response;
}

// The text is returned by name, so it is built in place or moved, and a long snapshot is not
// copied on return.
std::string TQuorinTS3::ServerSnapshotCreate(bool useLongTimeout) {
    std::string snapshot;
    ServerSnapshotCreate(useLongTimeout, snapshot);
    return snapshot;
}

TServerGroupListResponse TQuorinTS3::ServerGroupList() {
    TServerGroupListResponse response;
    ServerGroupList(response);
    return response;
}

std::int64_t TQuorinTS3::ServerGroupAdd(const std::string& name, std::uint8_t type) {
    // -1 is what the caller gets if the filling form leaves sgid unassigned; without the start
    // value that would be an indeterminate number.
    std::int64_t sgid = -1;
    ServerGroupAdd(name, type, sgid);
    return sgid;
}

// ssgid and tsgid share a type, so the compiler would not notice them swapped; both forms take
// ssgid first.
std::int64_t TQuorinTS3::ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name,
                                         std::uint8_t type) {
    std::int64_t sgid = -1;
    ServerGroupCopy(ssgid, tsgid, name, type, sgid);
    return sgid;
}

TServerGroupClientListResponse TQuorinTS3::ServerGroupClientList(std::int64_t sgid, bool names) {
    TServerGroupClientListResponse response;
    ServerGroupClientList(sgid, names, response);
    return response;
}

// The reverse of ServerGroupClientList: it goes from a cldbid to groups, where that one goes from
// an sgid to clients.
TServerGroupsByClientIDResponse TQuorinTS3::ServerGroupsByClientID(std::int64_t cldbid) {
    TServerGroupsByClientIDResponse response;
    ServerGroupsByClientID(cldbid, response);
    return response;
}

}  // namespace quorin
