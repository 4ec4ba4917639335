/*
 * Sends the channel group commands and reads their answers. The two list commands fill arrays in
 * the caller's response through the tables below, while adding and copying a group read one
 * number, the new id, from DataLine(). Each such read follows the Execute of its own method,
 * because DataLine() is not told which command it belongs to. Deleting, renaming and assigning a
 * group take nothing from the answer.
 */
#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/ChannelGroupRecords.h"

namespace quorin {
namespace {

using L = TChannelGroupListResponse;
// No entry is tied to an option, since channelgrouplist is sent without any; ReadRows is therefore
// called without a mask.
const TArrayTable<L> ChannelGroupListFields = {
    ArrayField("cgid", &L::cgid),
    ArrayField("name", &L::name),
    ArrayField("type", &L::type),
    ArrayField("iconid", &L::iconid),
    ArrayField("savedb", &L::savedb),
    ArrayField("sortid", &L::sortid),
    ArrayField("namemode", &L::namemode),
    ArrayField("n_modifyp", &L::n_modifyp),
    ArrayField("n_member_addp", &L::n_member_addp),
    ArrayField("n_member_removep", &L::n_member_removep),
};

using C = TChannelGroupClientListResponse;
// The three keys are also the three filters of the command, so each row names the channel, client
// and group even where a filter fixed one of them.
const TArrayTable<C> ChannelGroupClientListFields = {
    ArrayField("cid", &C::cid),
    ArrayField("cldbid", &C::cldbid),
    ArrayField("cgid", &C::cgid),
};

}  // namespace

// "channelgrouplist"
void TQuorinTS3::ChannelGroupList(TChannelGroupListResponse& response) {
    const auto reply = Execute(Cmd("channelgrouplist"));
    ReadRows(DataLine(), response, ChannelGroupListFields);
}

// "channelgroupadd"; cgid receives the new group's id.
void TQuorinTS3::ChannelGroupAdd(const std::string& name, std::uint8_t type, std::int64_t& cgid) {
    const auto reply = Execute(Cmd("channelgroupadd").Param("name", name).Param("type", type));
    // The caller's cgid is written only after Execute has returned; an exception before that
    // leaves it unchanged.
    cgid = ReadNumber(DataLine(), "cgid");
}

// "channelgroupdel"
void TQuorinTS3::ChannelGroupDel(std::int64_t cgid, bool force) {
    const auto reply = Execute(Cmd("channelgroupdel").Param("cgid", cgid).Param("force", force));
}

// "channelgroupcopy"; cgid receives the id of the group created, if the server made one.
void TQuorinTS3::ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, std::uint8_t type,
                                  std::int64_t& cgid) {
    const auto reply = Execute(
        Cmd("channelgroupcopy").Param("scgid", scgid).Param("tcgid", tcgid).Param("name", name).Param("type", type));
    // scgid and tcgid are only sent; the result goes to the separate cgid, so the caller's source
    // and target ids stay as they were.
    cgid = ReadNumber(DataLine(), "cgid");
}

// "channelgrouprename"
void TQuorinTS3::ChannelGroupRename(std::int64_t cgid, const std::string& name) {
    const auto reply = Execute(Cmd("channelgrouprename").Param("cgid", cgid).Param("name", name));
}

// The short forms go through the full form's virtual call, so that an override of it serves them
// too; -1 leaves a filter out.
void TQuorinTS3::ChannelGroupClientList(TChannelGroupClientListResponse& response) {
    ChannelGroupClientList(-1, -1, -1, response);
}

// Takes cid and cgid, but the full form has cldbid between them, hence the -1 in the middle: a
// call with 5 and 9 becomes 5, -1, 9.
void TQuorinTS3::ChannelGroupClientList(std::int64_t cid, std::int64_t cgid,
                                        TChannelGroupClientListResponse& response) {
    ChannelGroupClientList(cid, -1, cgid, response);
}

void TQuorinTS3::ChannelGroupClientList(std::int64_t cldbid, TChannelGroupClientListResponse& response) {
    ChannelGroupClientList(-1, cldbid, -1, response);
}

// "channelgroupclientlist" with each filter that is 0 or more.
void TQuorinTS3::ChannelGroupClientList(std::int64_t cid, std::int64_t cldbid, std::int64_t cgid,
                                        TChannelGroupClientListResponse& response) {
    // A filter of 0 is still sent, so a caller who wants no filter has to pass -1 and not 0.
    const auto reply = Execute(Cmd("channelgroupclientlist")
                                   .OptionalParam("cid", cid)
                                   .OptionalParam("cldbid", cldbid)
                                   .OptionalParam("cgid", cgid));
    ReadRows(DataLine(), response, ChannelGroupClientListFields);
}

// "setclientchannelgroup"
void TQuorinTS3::SetClientChannelGroup(std::int64_t cgid, std::int64_t cid, std::int64_t cldbid) {
    // Unlike the filters above, all three ids are plain parameters, so a -1 here is not a way to
    // leave one out.
    const auto reply =
        Execute(Cmd("setclientchannelgroup").Param("cgid", cgid).Param("cid", cid).Param("cldbid", cldbid));
}

}  // namespace quorin
