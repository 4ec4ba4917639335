// The permission commands with their records (or token) returned: each calls the filling form,
// so that an override of it serves both.
#include "../Client.h"
#include "../records/PermissionRecords.h"

namespace quorin {

// The added record argument selects the filling overload, so this does not call itself. The record
// is local: when the filling form raises, the caller gets no record at all, not a partly filled
// one.
TGenericPermListResponse TQuorinTS3::ServerGroupPermList(std::int64_t sgid, bool permsid) {
    TGenericPermListResponse response;
    ServerGroupPermList(sgid, permsid, response);
    return response;
}

TGenericPermListResponse TQuorinTS3::ChannelGroupPermList(std::int64_t cgid, bool permsid) {
    TGenericPermListResponse response;
    ChannelGroupPermList(cgid, permsid, response);
    return response;
}

TGenericPermListResponse TQuorinTS3::ChannelPermList(std::int64_t cid, bool permsid) {
    TGenericPermListResponse response;
    ChannelPermList(cid, permsid, response);
    return response;
}

TGenericPermListResponse TQuorinTS3::ClientPermList(std::int64_t cldbid, bool permsid) {
    TGenericPermListResponse response;
    ClientPermList(cldbid, permsid, response);
    return response;
}

// cid and cldbid have the same type, so swapped arguments would compile; both forms take cid
// first.
TGenericPermListResponse TQuorinTS3::ChannelClientPermList(std::int64_t cid, std::int64_t cldbid, bool permsid) {
    TGenericPermListResponse response;
    ChannelClientPermList(cid, cldbid, permsid, response);
    return response;
}

// Both parts of the reply, the group boundaries and the permissions, come back in the one record,
// in arrays whose lengths may differ.
TPermissionListResponse TQuorinTS3::PermissionList(bool newFormat) {
    TPermissionListResponse response;
    PermissionList(newFormat, response);
    return response;
}

TPermIDGetByNameResponse TQuorinTS3::PermIDGetByName(const std::vector<std::string>& permsid) {
    TPermIDGetByNameResponse response;
    PermIDGetByName(permsid, response);
    return response;
}

// Goes through two filling forms: the one for a single name wraps it in a list and calls the one
// for lists, which sends the command.
TPermIDGetByNameResponse TQuorinTS3::PermIDGetByName(const std::string& permsid) {
    TPermIDGetByNameResponse response;
    PermIDGetByName(permsid, response);
    return response;
}

TPermOverviewResponse TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid,
                                               const std::vector<std::int64_t>& permid) {
    TPermOverviewResponse response;
    PermOverview(cid, cldbid, permid, response);
    return response;
}

TPermOverviewResponse TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid,
                                               const std::vector<std::string>& permsid) {
    TPermOverviewResponse response;
    PermOverview(cid, cldbid, permsid, response);
    return response;
}

// An id of 0 sends the same line as the form without a permission, since that one passes 0 as
// well.
TPermOverviewResponse TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid, std::int64_t permid) {
    TPermOverviewResponse response;
    PermOverview(cid, cldbid, permid, response);
    return response;
}

TPermOverviewResponse TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid, const std::string& permsid) {
    TPermOverviewResponse response;
    PermOverview(cid, cldbid, permsid, response);
    return response;
}

TPermOverviewResponse TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid) {
    TPermOverviewResponse response;
    // A record as third argument selects the filling form; an id or a name in that place would
    // select a value form.
    PermOverview(cid, cldbid, response);
    return response;
}

TPermFindResponse TQuorinTS3::PermFind(const std::vector<std::int64_t>& permid) {
    TPermFindResponse response;
    PermFind(permid, response);
    return response;
}

TPermFindResponse TQuorinTS3::PermFind(const std::vector<std::string>& permsid) {
    TPermFindResponse response;
    PermFind(permsid, response);
    return response;
}

// As with PermIDGetByName, the single id becomes a list of one before anything is sent.
TPermFindResponse TQuorinTS3::PermFind(std::int64_t permid) {
    TPermFindResponse response;
    PermFind(permid, response);
    return response;
}

TPermFindResponse TQuorinTS3::PermFind(const std::string& permsid) {
    TPermFindResponse response;
    PermFind(permsid, response);
    return response;
}

// The server has already run the command when the token arrives, so a caller that drops the result
// loses the token with it.
std::string TQuorinTS3::PermReset() {
    std::string token;
    PermReset(token);
    return token;
}

// The filling form for an id sends the command itself, without a list form in between, as the one
// for a name does.
TPermGetResponse TQuorinTS3::PermGet(std::int64_t permid) {
    TPermGetResponse response;
    PermGet(permid, response);
    return response;
}

TPermGetResponse TQuorinTS3::PermGet(const std::string& permsid) {
    TPermGetResponse response;
    PermGet(permsid, response);
    return response;
}

}  // namespace quorin
