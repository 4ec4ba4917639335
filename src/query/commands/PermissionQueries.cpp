/*
 * Sends the permission query commands and turns their replies into records. Each sending method
 * builds a line with Cmd, runs it with Execute and then parses DataLine(), so Execute has to come
 * first. Tables tie the wire keys to record members: array tables for replies with rows, single
 * fields for permget, while permreset yields just a token. The forms of the list commands that
 * take one id or name wrap it in a vector and call the list form.
 */
#include <algorithm>
#include <cctype>
#include <span>

#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/PermissionRecords.h"

namespace quorin {
namespace {

using L = TPermissionListResponse;
// Separate from PermissionRowFields because PermissionList reads the two kinds of row in two
// passes, one table each, into the same record.
const TArrayTable<L> GroupRowFields = {
    ArrayField("group_id_end", &L::group_id_end),
};
const TArrayTable<L> PermissionRowFields = {
    ArrayField("permid", &L::permid),
    ArrayField("permname", &L::permname),
    ArrayField("permdesc", &L::permdesc),
};

using G = TPermIDGetByNameResponse;
const TArrayTable<G> PermIDGetByNameFields = {
    ArrayField("permsid", &G::permsid),
    ArrayField("permid", &G::permid),
};

using O = TPermOverviewResponse;
const TArrayTable<O> PermOverviewFields = {
    ArrayField("t", &O::t), ArrayField("id1", &O::id1), ArrayField("id2", &O::id2), ArrayField("p", &O::p),
    ArrayField("v", &O::v), ArrayField("n", &O::n),     ArrayField("s", &O::s),
};

using F = TPermFindResponse;
const TArrayTable<F> PermFindFields = {
    ArrayField("t", &F::t),
    ArrayField("id1", &F::id1),
    ArrayField("id2", &F::id2),
    ArrayField("p", &F::p),
};

// The server puts the permission groups' boundaries before the permissions; the prefix is
// compared without regard to case.
bool IsGroupRow(std::string_view row) {
    // Must be lower case, since only the row's character is lowered: "GROUP_ID_END=5" matches, but
    // a capital in this text never would.
    constexpr std::string_view prefix = "group_id_end";
    // The length test comes first because std::equal gets no end for the row and would read past a
    // shorter one.
    return row.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), row.begin(), [](char expected, char actual) {
               // std::tolower is undefined for most negative values, which a byte above 127 gives
               // where char is signed; hence the cast.
               return expected == std::tolower(static_cast<unsigned char>(actual));
           });
}

const TFieldTable<TPermGetResponse> PermGetFields = {
    Field("permsid", &TPermGetResponse::permsid),
    Field("permid", &TPermGetResponse::permid),
    Field("permvalue", &TPermGetResponse::permvalue),
};

}  // namespace

void TQuorinTS3::PermissionList(bool newFormat, TPermissionListResponse& response) {
    const auto reply = Execute(Cmd("permissionlist").Option("new", newFormat));
    // The rows' views are charged against the line as ReadRows charges them.
    const std::vector<std::string_view> rows =
        SplitRowViews(DataLine(), MaxRows(DataLine().size(), sizeof(std::string_view)));
    // With rows group, group, permission, permission this is index 2. Without group rows the first
    // span is empty, without permissions the second; a group row after the first permission would
    // be read with the permission table.
    const auto firstPermission = std::find_if_not(rows.begin(), rows.end(), IsGroupRow);
    // Two row sets of one line fill arrays of different lengths; the first empties the record.
    ReadRowViews(std::span(rows.begin(), firstPermission), response, GroupRowFields);
    // Has to follow the group pass, whose emptying of the record would otherwise wipe the
    // permissions.
    ReadRowViews(std::span(firstPermission, rows.end()), response, PermissionRowFields, 0, TFillStart::LaterPart);
}

void TQuorinTS3::PermIDGetByName(const std::vector<std::string>& permsid, TPermIDGetByNameResponse& response) {
    // The names "a" and "b" send "permidgetbyname permsid=a|permsid=b".
    const auto reply = Execute(Cmd("permidgetbyname").Groups(GroupOf("permsid", permsid)));
    ReadRows(DataLine(), response, PermIDGetByNameFields);
}

void TQuorinTS3::PermIDGetByName(const std::string& permsid, TPermIDGetByNameResponse& response) {
    PermIDGetByName(std::vector<std::string>{permsid}, response);
}

void TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::int64_t>& permid,
                              TPermOverviewResponse& response) {
    // cid and cldbid are written once, ahead of the groups: cid 5, cldbid 3 and ids 1 and 2 send
    // "permoverview cid=5 cldbid=3 permid=1|permid=2".
    const auto reply =
        Execute(Cmd("permoverview").Param("cid", cid).Param("cldbid", cldbid).Groups(GroupOf("permid", permid)));
    ReadRows(DataLine(), response, PermOverviewFields);
}

void TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid, const std::vector<std::string>& permsid,
                              TPermOverviewResponse& response) {
    const auto reply =
        Execute(Cmd("permoverview").Param("cid", cid).Param("cldbid", cldbid).Groups(GroupOf("permsid", permsid)));
    ReadRows(DataLine(), response, PermOverviewFields);
}

void TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid, std::int64_t permid,
                              TPermOverviewResponse& response) {
    // The braces make a list holding permid; parentheses would make a list of permid zeros.
    PermOverview(cid, cldbid, std::vector<std::int64_t>{permid}, response);
}

void TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid, const std::string& permsid,
                              TPermOverviewResponse& response) {
    PermOverview(cid, cldbid, std::vector<std::string>{permsid}, response);
}

// Permission id 0 asks the server for every permission in effect.
void TQuorinTS3::PermOverview(std::int64_t cid, std::int64_t cldbid, TPermOverviewResponse& response) {
    PermOverview(cid, cldbid, std::vector<std::int64_t>{0}, response);
}

void TQuorinTS3::PermFind(const std::vector<std::int64_t>& permid, TPermFindResponse& response) {
    const auto reply = Execute(Cmd("permfind").Groups(GroupOf("permid", permid)));
    ReadRows(DataLine(), response, PermFindFields);
}

void TQuorinTS3::PermFind(const std::vector<std::string>& permsid, TPermFindResponse& response) {
    const auto reply = Execute(Cmd("permfind").Groups(GroupOf("permsid", permsid)));
    ReadRows(DataLine(), response, PermFindFields);
}

void TQuorinTS3::PermFind(std::int64_t permid, TPermFindResponse& response) {
    PermFind(std::vector<std::int64_t>{permid}, response);
}

void TQuorinTS3::PermFind(const std::string& permsid, TPermFindResponse& response) {
    PermFind(std::vector<std::string>{permsid}, response);
}

void TQuorinTS3::PermReset(std::string& token) {
    const auto reply = Execute(Cmd("permreset"));
    // token is assigned only after Execute returns, so it keeps its old value when Execute raises.
    token = ReadText(DataLine(), "token");
}

void TQuorinTS3::PermGet(std::int64_t permid, TPermGetResponse& response) {
    // Param instead of Groups, as the line carries exactly one permission.
    const auto reply = Execute(Cmd("permget").Param("permid", permid));
    ReadFields(DataLine(), response, PermGetFields);
}

void TQuorinTS3::PermGet(const std::string& permsid, TPermGetResponse& response) {
    const auto reply = Execute(Cmd("permget").Param("permsid", permsid));
    ReadFields(DataLine(), response, PermGetFields);
}

}  // namespace quorin
