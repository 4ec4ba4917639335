/*
 * Sends the server group commands and reads back lists of groups, of their clients, or the id of a
 * new group. Methods that return data run Execute first and then read DataLine, through a static
 * table for lists or ReadNumber for a single id. The others only run the command and leave
 * checking to Execute.
 */
#include "../Client.h"
#include "../protocol/FieldTable.h"
#include "../records/ServerGroupRecords.h"

namespace quorin {
namespace {

using G = TServerGroupListResponse;
const TArrayTable<G> ServerGroupListFields = {
    ArrayField("sgid", &G::sgid),
    ArrayField("name", &G::name),
    ArrayField("type", &G::type),
    ArrayField("iconid", &G::iconid),
    ArrayField("savedb", &G::savedb),
    ArrayField("sortid", &G::sortid),
    ArrayField("namemode", &G::namemode),
    ArrayField("n_modifyp", &G::n_modifyp),
    ArrayField("n_member_addp", &G::n_member_addp),
    ArrayField("n_member_removep", &G::n_member_removep),
};

// The option of "servergroupclientlist" that fills the name arrays.
enum : unsigned { ListNames = 1u << 0 };

using M = TServerGroupClientListResponse;
// With names off the flags are 0 and only cldbid is filled; with names on they are 1 and all three
// arrays are.
const TArrayTable<M> ServerGroupClientListFields = {
    ArrayField("cldbid", &M::cldbid),
    ArrayField("client_nickname", &M::client_nickname, TFillWhen{ListNames, 0}),
    ArrayField("client_unique_identifier", &M::client_unique_identifier, TFillWhen{ListNames, 0}),
};

using B = TServerGroupsByClientIDResponse;
const TArrayTable<B> ServerGroupsByClientIDFields = {
    ArrayField("name", &B::name),
    ArrayField("sgid", &B::sgid),
    ArrayField("cldbid", &B::cldbid),
};

}  // namespace

void TQuorinTS3::ServerGroupList(TServerGroupListResponse& response) {
    const auto reply = Execute(Cmd("servergrouplist"));
    ReadRows(DataLine(), response, ServerGroupListFields);
}

void TQuorinTS3::ServerGroupAdd(const std::string& name, std::uint8_t type, std::int64_t& sgid) {
    const auto reply = Execute(Cmd("servergroupadd").Param("name", name).Param("type", type));
    // Reached only if Execute returns, so sgid is unchanged when the command raises.
    sgid = ReadNumber(DataLine(), "sgid");
}

void TQuorinTS3::ServerGroupDel(std::int64_t sgid, bool force) {
    // force is a parameter with a value, so it is sent even when false, unlike the switches added
    // with Option.
    const auto reply = Execute(Cmd("servergroupdel").Param("sgid", sgid).Param("force", force));
}

void TQuorinTS3::ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, std::uint8_t type,
                                 std::int64_t& sgid) {
    // ssgid and tsgid have the same type, so swapping them compiles without a warning. The id read
    // back goes to sgid, not to tsgid.
    const auto reply = Execute(
        Cmd("servergroupcopy").Param("ssgid", ssgid).Param("tsgid", tsgid).Param("name", name).Param("type", type));
    sgid = ReadNumber(DataLine(), "sgid");
}

void TQuorinTS3::ServerGroupRename(std::int64_t sgid, const std::string& name) {
    const auto reply = Execute(Cmd("servergrouprename").Param("sgid", sgid).Param("name", name));
}

void TQuorinTS3::ServerGroupAddClient(std::int64_t sgid, std::int64_t cldbid) {
    // The group comes first and the client second, both as plain 64-bit numbers, so the compiler
    // cannot catch a mix-up.
    const auto reply = Execute(Cmd("servergroupaddclient").Param("sgid", sgid).Param("cldbid", cldbid));
}

void TQuorinTS3::ServerGroupDelClient(std::int64_t sgid, std::int64_t cldbid) {
    const auto reply = Execute(Cmd("servergroupdelclient").Param("sgid", sgid).Param("cldbid", cldbid));
}

void TQuorinTS3::ServerGroupClientList(std::int64_t sgid, bool names, TServerGroupClientListResponse& response) {
    const auto reply = Execute(Cmd("servergroupclientlist").Param("sgid", sgid).Option("names", names));
    // names drives both the option sent and the flag used for reading, which keeps the two in
    // step.
    ReadRows(DataLine(), response, ServerGroupClientListFields, names ? ListNames : 0u);
}

void TQuorinTS3::ServerGroupsByClientID(std::int64_t cldbid, TServerGroupsByClientIDResponse& response) {
    const auto reply = Execute(Cmd("servergroupsbyclientid").Param("cldbid", cldbid));
    ReadRows(DataLine(), response, ServerGroupsByClientIDFields);
}

}  // namespace quorin
