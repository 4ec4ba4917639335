#include <type_traits>

#include "../Client.h"

// The forms that take the protocol's numbers by name (records/Enums.h). Each passes the number to
// its numeric form through the virtual call and adds nothing to the line.
namespace quorin {
namespace {

template <class Enum>
constexpr auto Number(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

}  // namespace

void TQuorinTS3::ServerGroupAdd(const std::string& name, TGroupType type, std::int64_t& sgid) {
    ServerGroupAdd(name, Number(type), sgid);
}

std::int64_t TQuorinTS3::ServerGroupAdd(const std::string& name, TGroupType type) {
    std::int64_t sgid = -1;
    ServerGroupAdd(name, Number(type), sgid);
    return sgid;
}

void TQuorinTS3::ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name, TGroupType type,
                                 std::int64_t& sgid) {
    ServerGroupCopy(ssgid, tsgid, name, Number(type), sgid);
}

std::int64_t TQuorinTS3::ServerGroupCopy(std::int64_t ssgid, std::int64_t tsgid, const std::string& name,
                                         TGroupType type) {
    std::int64_t sgid = -1;
    ServerGroupCopy(ssgid, tsgid, name, Number(type), sgid);
    return sgid;
}

void TQuorinTS3::ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::vector<std::int64_t>& permid,
                                        const std::vector<std::int64_t>& permvalue,
                                        const std::vector<bool>& permnegated, const std::vector<bool>& permskip) {
    ServerGroupAutoAddPerm(Number(sgtype), permid, permvalue, permnegated, permskip);
}

void TQuorinTS3::ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::vector<std::string>& permsid,
                                        const std::vector<std::int64_t>& permvalue,
                                        const std::vector<bool>& permnegated, const std::vector<bool>& permskip) {
    ServerGroupAutoAddPerm(Number(sgtype), permsid, permvalue, permnegated, permskip);
}

void TQuorinTS3::ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, std::int64_t permid, std::int64_t permvalue,
                                        bool permnegated, bool permskip) {
    ServerGroupAutoAddPerm(Number(sgtype), permid, permvalue, permnegated, permskip);
}

void TQuorinTS3::ServerGroupAutoAddPerm(TGroupAutoUpdateType sgtype, const std::string& permsid, std::int64_t permvalue,
                                        bool permnegated, bool permskip) {
    ServerGroupAutoAddPerm(Number(sgtype), permsid, permvalue, permnegated, permskip);
}

void TQuorinTS3::ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::vector<std::int64_t>& permid) {
    ServerGroupAutoDelPerm(Number(sgtype), permid);
}

void TQuorinTS3::ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::vector<std::string>& permsid) {
    ServerGroupAutoDelPerm(Number(sgtype), permsid);
}

void TQuorinTS3::ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, std::int64_t permid) {
    ServerGroupAutoDelPerm(Number(sgtype), permid);
}

void TQuorinTS3::ServerGroupAutoDelPerm(TGroupAutoUpdateType sgtype, const std::string& permsid) {
    ServerGroupAutoDelPerm(Number(sgtype), permsid);
}

void TQuorinTS3::SendTextMessage(TTextMessageTarget targetmode, std::int64_t target, const std::string& msg) {
    SendTextMessage(Number(targetmode), target, msg);
}

void TQuorinTS3::ChannelGroupAdd(const std::string& name, TGroupType type, std::int64_t& cgid) {
    ChannelGroupAdd(name, Number(type), cgid);
}

std::int64_t TQuorinTS3::ChannelGroupAdd(const std::string& name, TGroupType type) {
    std::int64_t cgid = -1;
    ChannelGroupAdd(name, Number(type), cgid);
    return cgid;
}

void TQuorinTS3::ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name, TGroupType type,
                                  std::int64_t& cgid) {
    ChannelGroupCopy(scgid, tcgid, name, Number(type), cgid);
}

std::int64_t TQuorinTS3::ChannelGroupCopy(std::int64_t scgid, std::int64_t tcgid, const std::string& name,
                                          TGroupType type) {
    std::int64_t cgid = -1;
    ChannelGroupCopy(scgid, tcgid, name, Number(type), cgid);
    return cgid;
}

void TQuorinTS3::ClientKick(const std::vector<std::int64_t>& clid, TKickReason reason, const std::string& reasonmsg) {
    ClientKick(clid, Number(reason), reasonmsg);
}

void TQuorinTS3::ClientKick(std::int64_t clid, TKickReason reason, const std::string& reasonmsg) {
    ClientKick(clid, Number(reason), reasonmsg);
}

void TQuorinTS3::PrivilegeKeyAdd(TTokenType tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                 const std::string& tokendescription, const std::string& tokencustomset,
                                 TPrivilegeKeyAddResponse& response) {
    PrivilegeKeyAdd(tokentype == TTokenType::ChannelGroup, tokenid1, tokenid2, tokendescription, tokencustomset,
                    response);
}

void TQuorinTS3::TokenAdd(TTokenType tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                          const std::string& tokendescription, const std::string& tokencustomset,
                          TPrivilegeKeyAddResponse& response) {
    TokenAdd(tokentype == TTokenType::ChannelGroup, tokenid1, tokenid2, tokendescription, tokencustomset, response);
}

}  // namespace quorin
