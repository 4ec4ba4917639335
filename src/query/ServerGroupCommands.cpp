#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::ServerGroupList(TServerGroupListResponse& /*response*/) { throw TArgumentError("ServerGroupList: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAdd(const std::string& /*name*/, std::uint8_t /*type*/, std::int64_t& /*sgid*/) { throw TArgumentError("ServerGroupAdd: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupDel(std::int64_t /*sgid*/, bool /*force*/) { throw TArgumentError("ServerGroupDel: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupCopy(std::int64_t /*ssgid*/, std::int64_t /*tsgid*/, const std::string& /*name*/, std::uint8_t /*type*/, std::int64_t& /*sgid*/) { throw TArgumentError("ServerGroupCopy: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupRename(std::int64_t /*sgid*/, const std::string& /*name*/) { throw TArgumentError("ServerGroupRename: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAddClient(std::int64_t /*sgid*/, std::int64_t /*cldbid*/) { throw TArgumentError("ServerGroupAddClient: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupDelClient(std::int64_t /*sgid*/, std::int64_t /*cldbid*/) { throw TArgumentError("ServerGroupDelClient: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupClientList(std::int64_t /*sgid*/, bool /*names*/, TServerGroupClientListResponse& /*response*/) { throw TArgumentError("ServerGroupClientList: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupsByClientID(std::int64_t /*cldbid*/, TServerGroupsByClientIDResponse& /*response*/) { throw TArgumentError("ServerGroupsByClientID: not built yet"); }  // PENDING

}  // namespace quorin
