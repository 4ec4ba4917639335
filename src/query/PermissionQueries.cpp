#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::PermissionList(bool /*newFormat*/, TPermissionListResponse& /*response*/) { throw TArgumentError("PermissionList: not built yet"); }  // PENDING
void TQuorinTS3::PermIDGetByName(const std::vector<std::string>& /*permsid*/, TPermIDGetByNameResponse& /*response*/) { throw TArgumentError("PermIDGetByName: not built yet"); }  // PENDING
void TQuorinTS3::PermIDGetByName(const std::string& /*permsid*/, TPermIDGetByNameResponse& /*response*/) { throw TArgumentError("PermIDGetByName: not built yet"); }  // PENDING
void TQuorinTS3::PermOverview(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::vector<std::int64_t>& /*permid*/, TPermOverviewResponse& /*response*/) { throw TArgumentError("PermOverview: not built yet"); }  // PENDING
void TQuorinTS3::PermOverview(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::vector<std::string>& /*permsid*/, TPermOverviewResponse& /*response*/) { throw TArgumentError("PermOverview: not built yet"); }  // PENDING
void TQuorinTS3::PermOverview(std::int64_t /*cid*/, std::int64_t /*cldbid*/, std::int64_t /*permid*/, TPermOverviewResponse& /*response*/) { throw TArgumentError("PermOverview: not built yet"); }  // PENDING
void TQuorinTS3::PermOverview(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::string& /*permsid*/, TPermOverviewResponse& /*response*/) { throw TArgumentError("PermOverview: not built yet"); }  // PENDING
void TQuorinTS3::PermOverview(std::int64_t /*cid*/, std::int64_t /*cldbid*/, TPermOverviewResponse& /*response*/) { throw TArgumentError("PermOverview: not built yet"); }  // PENDING
void TQuorinTS3::PermFind(const std::vector<std::int64_t>& /*permid*/, TPermFindResponse& /*response*/) { throw TArgumentError("PermFind: not built yet"); }  // PENDING
void TQuorinTS3::PermFind(const std::vector<std::string>& /*permsid*/, TPermFindResponse& /*response*/) { throw TArgumentError("PermFind: not built yet"); }  // PENDING
void TQuorinTS3::PermFind(std::int64_t /*permid*/, TPermFindResponse& /*response*/) { throw TArgumentError("PermFind: not built yet"); }  // PENDING
void TQuorinTS3::PermFind(const std::string& /*permsid*/, TPermFindResponse& /*response*/) { throw TArgumentError("PermFind: not built yet"); }  // PENDING
void TQuorinTS3::PermReset(std::string& /*token*/) { throw TArgumentError("PermReset: not built yet"); }  // PENDING

}  // namespace quorin
