/*
 * Lists, adds and removes permissions for server groups, server group types, channel groups,
 * channels, clients and clients within a channel. Adding and removing come in four overloads each:
 * permissions go by number or by name, and singly or as vectors. The single forms wrap their
 * arguments in one-element vectors and call the vector forms, which build the command line and
 * pass it to Execute. The list methods send their request and then share ReadPermList, which reads
 * the reply held by the client object and so has to run after Execute.
 */
#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/PermissionRecords.h"

namespace quorin {
namespace {

// The option of a permission list that decides whether it names permissions or numbers them.
constexpr unsigned WithNames = 1;

using P = TGenericPermListResponse;
// A row identifies its permission by number or by name, depending on the request, and the
// conditions pick the matching member. In TFillWhen the first value is the option that must be set
// and the second the one that must not be. With options 0 permid is filled and permsid is not;
// with WithNames it is the other way round. The remaining fields have no condition and are read in
// both cases.
const TArrayTable<P> PermListFields = {
    ArrayField("permid", &P::permid, TFillWhen{0, WithNames}),
    ArrayField("permsid", &P::permsid, TFillWhen{WithNames, 0}),
    ArrayField("permvalue", &P::permvalue),
    ArrayField("permnegated", &P::permnegated),
    ArrayField("permskip", &P::permskip),
};

using Ids = std::vector<std::int64_t>;
using Names = std::vector<std::string>;
using Values = std::vector<std::int64_t>;
using Flags = std::vector<bool>;

}  // namespace

// Shared by the five list methods and called after their Execute. The flag must be the one sent
// with the request, since it decides which identifier the table looks for: true gives options 1
// and fills permsid, false gives 0 and fills permid.
void TQuorinTS3::ReadPermList(bool permsid, TGenericPermListResponse& response) {
    ReadRows(DataLine(), response, PermListFields, permsid ? WithNames : 0);
}

// Server groups: servergrouppermlist, servergroupaddperm, servergroupdelperm

void TQuorinTS3::ServerGroupPermList(std::int64_t sgid, bool permsid, TGenericPermListResponse& response) {
    const auto reply = Execute(Cmd("servergrouppermlist").Param("sgid", sgid).Option("permsid", permsid));
    // permsid is used twice, once to ask for names and once to read them. Passing different values
    // would make the table look for an identifier the reply was not asked to contain.
    ReadPermList(permsid, response);
}

// The four vectors are parallel: index i in each describes the same permission, so they need equal
// length and order. With permid {17, 23} and permvalue {75, 50}, permission 17 gets 75 and 23 gets
// 50, each with the negated and skip flags at its own index.
void TQuorinTS3::ServerGroupAddPerm(std::int64_t sgid, const Ids& permid, const Values& permvalue,
                                    const Flags& permnegated, const Flags& permskip) {
    const auto reply = Execute(Cmd("servergroupaddperm")
                                   .Param("sgid", sgid)
                                   .Groups(GroupOf("permid", permid), GroupOf("permvalue", permvalue),
                                           GroupOf("permnegated", permnegated), GroupOf("permskip", permskip)));
}

// Same command as the overload above, but the key is permsid and the permissions are given by
// name. One call uses either numbers or names, never a mix.
void TQuorinTS3::ServerGroupAddPerm(std::int64_t sgid, const Names& permsid, const Values& permvalue,
                                    const Flags& permnegated, const Flags& permskip) {
    const auto reply = Execute(Cmd("servergroupaddperm")
                                   .Param("sgid", sgid)
                                   .Groups(GroupOf("permsid", permsid), GroupOf("permvalue", permvalue),
                                           GroupOf("permnegated", permnegated), GroupOf("permskip", permskip)));
}

// The braces matter: Ids{17} is a vector holding the one number 17, while Ids(17) would hold
// seventeen zeros. The vector types also select the vector overload, so the call does not come
// back to this one.
void TQuorinTS3::ServerGroupAddPerm(std::int64_t sgid, std::int64_t permid, std::int64_t permvalue, bool permnegated,
                                    bool permskip) {
    ServerGroupAddPerm(sgid, Ids{permid}, Values{permvalue}, Flags{permnegated}, Flags{permskip});
}

// The name counterpart of the single form. Names{permsid} leads to the overload that sends permsid
// as the key.
void TQuorinTS3::ServerGroupAddPerm(std::int64_t sgid, const std::string& permsid, std::int64_t permvalue,
                                    bool permnegated, bool permskip) {
    ServerGroupAddPerm(sgid, Names{permsid}, Values{permvalue}, Flags{permnegated}, Flags{permskip});
}

// Removal needs just the identifiers; values and flags have no part in it. Several permissions can
// be removed with one command.
void TQuorinTS3::ServerGroupDelPerm(std::int64_t sgid, const Ids& permid) {
    const auto reply = Execute(Cmd("servergroupdelperm").Param("sgid", sgid).Groups(GroupOf("permid", permid)));
}

// Differs from the numeric form in the key alone, which tells the server that names follow.
void TQuorinTS3::ServerGroupDelPerm(std::int64_t sgid, const Names& permsid) {
    const auto reply = Execute(Cmd("servergroupdelperm").Param("sgid", sgid).Groups(GroupOf("permsid", permsid)));
}

void TQuorinTS3::ServerGroupDelPerm(std::int64_t sgid, std::int64_t permid) { ServerGroupDelPerm(sgid, Ids{permid}); }

// Wraps the name so that one place builds the command for both one name and many.
void TQuorinTS3::ServerGroupDelPerm(std::int64_t sgid, const std::string& permsid) {
    ServerGroupDelPerm(sgid, Names{permsid});
}

// Server group types: servergroupautoaddperm, servergroupautodelperm

void TQuorinTS3::ServerGroupAutoAddPerm(std::uint8_t sgtype, const Ids& permid, const Values& permvalue,
                                        const Flags& permnegated, const Flags& permskip) {
    // Addresses groups by sgtype where ServerGroupAddPerm names one group by sgid; the permission
    // vectors follow the same rule of matching indexes. Mixing up the two methods would change the
    // permissions of other groups than intended.
    const auto reply = Execute(Cmd("servergroupautoaddperm")
                                   .Param("sgtype", sgtype)
                                   .Groups(GroupOf("permid", permid), GroupOf("permvalue", permvalue),
                                           GroupOf("permnegated", permnegated), GroupOf("permskip", permskip)));
}

void TQuorinTS3::ServerGroupAutoAddPerm(std::uint8_t sgtype, const Names& permsid, const Values& permvalue,
                                        const Flags& permnegated, const Flags& permskip) {
    // Sends names under permsid; the other three groups are the same as in the numeric overload.
    const auto reply = Execute(Cmd("servergroupautoaddperm")
                                   .Param("sgtype", sgtype)
                                   .Groups(GroupOf("permsid", permsid), GroupOf("permvalue", permvalue),
                                           GroupOf("permnegated", permnegated), GroupOf("permskip", permskip)));
}

void TQuorinTS3::ServerGroupAutoAddPerm(std::uint8_t sgtype, std::int64_t permid, std::int64_t permvalue,
                                        bool permnegated, bool permskip) {
    // Each argument becomes a vector of one, so index 0 is the only entry and the lengths agree by
    // construction.
    ServerGroupAutoAddPerm(sgtype, Ids{permid}, Values{permvalue}, Flags{permnegated}, Flags{permskip});
}

void TQuorinTS3::ServerGroupAutoAddPerm(std::uint8_t sgtype, const std::string& permsid, std::int64_t permvalue,
                                        bool permnegated, bool permskip) {
    ServerGroupAutoAddPerm(sgtype, Names{permsid}, Values{permvalue}, Flags{permnegated}, Flags{permskip});
}

// Takes a group type, not a group id, as its first argument. Both are integers, so the compiler
// won't reject an id passed here, though one above 255 would be cut to eight bits.
void TQuorinTS3::ServerGroupAutoDelPerm(std::uint8_t sgtype, const Ids& permid) {
    const auto reply = Execute(Cmd("servergroupautodelperm").Param("sgtype", sgtype).Groups(GroupOf("permid", permid)));
}

void TQuorinTS3::ServerGroupAutoDelPerm(std::uint8_t sgtype, const Names& permsid) {
    const auto reply =
        Execute(Cmd("servergroupautodelperm").Param("sgtype", sgtype).Groups(GroupOf("permsid", permsid)));
}

void TQuorinTS3::ServerGroupAutoDelPerm(std::uint8_t sgtype, std::int64_t permid) {
    ServerGroupAutoDelPerm(sgtype, Ids{permid});
}

// A single name takes the same path as a list of names with one entry.
void TQuorinTS3::ServerGroupAutoDelPerm(std::uint8_t sgtype, const std::string& permsid) {
    ServerGroupAutoDelPerm(sgtype, Names{permsid});
}

// Channel groups: channelgroupaddperm, channelgrouppermlist, channelgroupdelperm

void TQuorinTS3::ChannelGroupAddPerm(std::int64_t cgid, const Ids& permid, const Values& permvalue) {
    // Channel group permissions go out with a value only. Unlike server groups, this command is
    // sent without negated and skip flags, so the caller has two parallel vectors to keep in step.
    const auto reply = Execute(Cmd("channelgroupaddperm")
                                   .Param("cgid", cgid)
                                   .Groups(GroupOf("permid", permid), GroupOf("permvalue", permvalue)));
}

void TQuorinTS3::ChannelGroupAddPerm(std::int64_t cgid, const Names& permsid, const Values& permvalue) {
    // Pairs name i with value i.
    const auto reply = Execute(Cmd("channelgroupaddperm")
                                   .Param("cgid", cgid)
                                   .Groups(GroupOf("permsid", permsid), GroupOf("permvalue", permvalue)));
}

// Here too the braces build one-element vectors: Values{75} holds 75 once and is not 75 entries
// long.
void TQuorinTS3::ChannelGroupAddPerm(std::int64_t cgid, std::int64_t permid, std::int64_t permvalue) {
    ChannelGroupAddPerm(cgid, Ids{permid}, Values{permvalue});
}

void TQuorinTS3::ChannelGroupAddPerm(std::int64_t cgid, const std::string& permsid, std::int64_t permvalue) {
    ChannelGroupAddPerm(cgid, Names{permsid}, Values{permvalue});
}

void TQuorinTS3::ChannelGroupPermList(std::int64_t cgid, bool permsid, TGenericPermListResponse& response) {
    const auto reply = Execute(Cmd("channelgrouppermlist").Param("cgid", cgid).Option("permsid", permsid));
    // The record type is shared by all permission lists, so the negated and skip fields are looked
    // for here as well, though ChannelGroupAddPerm has no arguments for them.
    ReadPermList(permsid, response);
}

// A permission is removed from the group by its identifier, whatever value it had.
void TQuorinTS3::ChannelGroupDelPerm(std::int64_t cgid, const Ids& permid) {
    const auto reply = Execute(Cmd("channelgroupdelperm").Param("cgid", cgid).Groups(GroupOf("permid", permid)));
}

void TQuorinTS3::ChannelGroupDelPerm(std::int64_t cgid, const Names& permsid) {
    const auto reply = Execute(Cmd("channelgroupdelperm").Param("cgid", cgid).Groups(GroupOf("permsid", permsid)));
}

void TQuorinTS3::ChannelGroupDelPerm(std::int64_t cgid, std::int64_t permid) { ChannelGroupDelPerm(cgid, Ids{permid}); }

void TQuorinTS3::ChannelGroupDelPerm(std::int64_t cgid, const std::string& permsid) {
    ChannelGroupDelPerm(cgid, Names{permsid});
}

// Channels: channelpermlist, channeladdperm, channeldelperm

void TQuorinTS3::ChannelPermList(std::int64_t cid, bool permsid, TGenericPermListResponse& response) {
    const auto reply = Execute(Cmd("channelpermlist").Param("cid", cid).Option("permsid", permsid));
    // Reads with the same flag the request was sent with, as the other list methods do.
    ReadPermList(permsid, response);
}

// As with channel groups, a permission consists of identifier and value. The first argument is a
// channel id, not a group id; both have the same type, so a mix-up compiles.
void TQuorinTS3::ChannelAddPerm(std::int64_t cid, const Ids& permid, const Values& permvalue) {
    const auto reply = Execute(
        Cmd("channeladdperm").Param("cid", cid).Groups(GroupOf("permid", permid), GroupOf("permvalue", permvalue)));
}

void TQuorinTS3::ChannelAddPerm(std::int64_t cid, const Names& permsid, const Values& permvalue) {
    const auto reply = Execute(
        Cmd("channeladdperm").Param("cid", cid).Groups(GroupOf("permsid", permsid), GroupOf("permvalue", permvalue)));
}

void TQuorinTS3::ChannelAddPerm(std::int64_t cid, std::int64_t permid, std::int64_t permvalue) {
    ChannelAddPerm(cid, Ids{permid}, Values{permvalue});
}

// A single permission by name ends in the Names overload, which sends permsid in place of permid.
void TQuorinTS3::ChannelAddPerm(std::int64_t cid, const std::string& permsid, std::int64_t permvalue) {
    ChannelAddPerm(cid, Names{permsid}, Values{permvalue});
}

// The channel stays the same for the whole command; only the permission identifiers vary from
// entry to entry.
void TQuorinTS3::ChannelDelPerm(std::int64_t cid, const Ids& permid) {
    const auto reply = Execute(Cmd("channeldelperm").Param("cid", cid).Groups(GroupOf("permid", permid)));
}

void TQuorinTS3::ChannelDelPerm(std::int64_t cid, const Names& permsid) {
    const auto reply = Execute(Cmd("channeldelperm").Param("cid", cid).Groups(GroupOf("permsid", permsid)));
}

void TQuorinTS3::ChannelDelPerm(std::int64_t cid, std::int64_t permid) { ChannelDelPerm(cid, Ids{permid}); }

void TQuorinTS3::ChannelDelPerm(std::int64_t cid, const std::string& permsid) { ChannelDelPerm(cid, Names{permsid}); }

// Clients: clientpermlist, clientaddperm, clientdelperm

void TQuorinTS3::ClientPermList(std::int64_t cldbid, bool permsid, TGenericPermListResponse& response) {
    // cldbid is the client's database id, not the clid of a current connection that BanClient
    // takes.
    const auto reply = Execute(Cmd("clientpermlist").Param("cldbid", cldbid).Option("permsid", permsid));
    ReadPermList(permsid, response);
}

// Client permissions have a skip flag but no negated flag, so this form takes three parallel
// vectors. A call copied from the server group methods would have one vector too many.
void TQuorinTS3::ClientAddPerm(std::int64_t cldbid, const Ids& permid, const Values& permvalue, const Flags& permskip) {
    const auto reply =
        Execute(Cmd("clientaddperm")
                    .Param("cldbid", cldbid)
                    .Groups(GroupOf("permid", permid), GroupOf("permvalue", permvalue), GroupOf("permskip", permskip)));
}

void TQuorinTS3::ClientAddPerm(std::int64_t cldbid, const Names& permsid, const Values& permvalue,
                               const Flags& permskip) {
    const auto reply = Execute(
        Cmd("clientaddperm")
            .Param("cldbid", cldbid)
            .Groups(GroupOf("permsid", permsid), GroupOf("permvalue", permvalue), GroupOf("permskip", permskip)));
}

// The trailing bool is the skip flag; in the single server group form the first of the two bools
// is the negated flag.
void TQuorinTS3::ClientAddPerm(std::int64_t cldbid, std::int64_t permid, std::int64_t permvalue, bool permskip) {
    ClientAddPerm(cldbid, Ids{permid}, Values{permvalue}, Flags{permskip});
}

void TQuorinTS3::ClientAddPerm(std::int64_t cldbid, const std::string& permsid, std::int64_t permvalue, bool permskip) {
    ClientAddPerm(cldbid, Names{permsid}, Values{permvalue}, Flags{permskip});
}

// The skip flag is not needed for removal, so the identifiers alone follow the client.
void TQuorinTS3::ClientDelPerm(std::int64_t cldbid, const Ids& permid) {
    const auto reply = Execute(Cmd("clientdelperm").Param("cldbid", cldbid).Groups(GroupOf("permid", permid)));
}

void TQuorinTS3::ClientDelPerm(std::int64_t cldbid, const Names& permsid) {
    const auto reply = Execute(Cmd("clientdelperm").Param("cldbid", cldbid).Groups(GroupOf("permsid", permsid)));
}

void TQuorinTS3::ClientDelPerm(std::int64_t cldbid, std::int64_t permid) { ClientDelPerm(cldbid, Ids{permid}); }

void TQuorinTS3::ClientDelPerm(std::int64_t cldbid, const std::string& permsid) {
    ClientDelPerm(cldbid, Names{permsid});
}

// A client within one channel: channelclientpermlist, channelclientaddperm, channelclientdelperm

void TQuorinTS3::ChannelClientPermList(std::int64_t cid, std::int64_t cldbid, bool permsid,
                                       TGenericPermListResponse& response) {
    // The permissions belong to the pair of channel and client, so both ids go out ahead of the
    // option. Swapping them would still compile and ask about a different pair.
    const auto reply =
        Execute(Cmd("channelclientpermlist").Param("cid", cid).Param("cldbid", cldbid).Option("permsid", permsid));
    ReadPermList(permsid, response);
}

// Channel and client apply to every entry and are sent once as plain parameters, while identifier
// and value repeat per permission. There is no skip flag here, unlike in ClientAddPerm.
void TQuorinTS3::ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const Ids& permid,
                                      const Values& permvalue) {
    const auto reply = Execute(Cmd("channelclientaddperm")
                                   .Param("cid", cid)
                                   .Param("cldbid", cldbid)
                                   .Groups(GroupOf("permid", permid), GroupOf("permvalue", permvalue)));
}

void TQuorinTS3::ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const Names& permsid,
                                      const Values& permvalue) {
    const auto reply = Execute(Cmd("channelclientaddperm")
                                   .Param("cid", cid)
                                   .Param("cldbid", cldbid)
                                   .Groups(GroupOf("permsid", permsid), GroupOf("permvalue", permvalue)));
}

// All four arguments are 64-bit integers, so their order is the caller's only guide: channel,
// client, permission, value.
void TQuorinTS3::ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, std::int64_t permid,
                                      std::int64_t permvalue) {
    ChannelClientAddPerm(cid, cldbid, Ids{permid}, Values{permvalue});
}

void TQuorinTS3::ChannelClientAddPerm(std::int64_t cid, std::int64_t cldbid, const std::string& permsid,
                                      std::int64_t permvalue) {
    ChannelClientAddPerm(cid, cldbid, Names{permsid}, Values{permvalue});
}

// Removes permissions for this client in this channel; those set for the client alone are handled
// by ClientDelPerm.
void TQuorinTS3::ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const Ids& permid) {
    const auto reply = Execute(
        Cmd("channelclientdelperm").Param("cid", cid).Param("cldbid", cldbid).Groups(GroupOf("permid", permid)));
}

void TQuorinTS3::ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const Names& permsid) {
    const auto reply = Execute(
        Cmd("channelclientdelperm").Param("cid", cid).Param("cldbid", cldbid).Groups(GroupOf("permsid", permsid)));
}

void TQuorinTS3::ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, std::int64_t permid) {
    ChannelClientDelPerm(cid, cldbid, Ids{permid});
}

// Forwards both ids unchanged and wraps just the name.
void TQuorinTS3::ChannelClientDelPerm(std::int64_t cid, std::int64_t cldbid, const std::string& permsid) {
    ChannelClientDelPerm(cid, cldbid, Names{permsid});
}

}  // namespace quorin
