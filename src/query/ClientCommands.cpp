#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::ClientList(bool /*uid*/, bool /*away*/, bool /*voice*/, bool /*times*/, bool /*groups*/, bool /*info*/, bool /*icon*/, bool /*country*/, bool /*ip*/, bool /*badges*/, TClientListResponse& /*response*/) { throw TArgumentError("ClientList: not built yet"); }  // PENDING
void TQuorinTS3::ClientInfo(std::int64_t /*clid*/, TClientInfoResponse& /*response*/) { throw TArgumentError("ClientInfo: not built yet"); }  // PENDING
void TQuorinTS3::ClientFind(const std::string& /*pattern*/, TClientFindResponse& /*response*/) { throw TArgumentError("ClientFind: not built yet"); }  // PENDING
void TQuorinTS3::ClientEdit(std::int64_t /*clid*/, const std::string& /*key*/, const std::string& /*value*/) { throw TArgumentError("ClientEdit: not built yet"); }  // PENDING
void TQuorinTS3::ClientEdit(std::int64_t /*clid*/, const std::vector<std::string>& /*keys*/, const std::vector<std::string>& /*values*/) { throw TArgumentError("ClientEdit: not built yet"); }  // PENDING
void TQuorinTS3::ClientDBList(std::int64_t /*start*/, std::int64_t /*duration*/, bool /*count*/, TClientDBListResponse& /*response*/) { throw TArgumentError("ClientDBList: not built yet"); }  // PENDING
void TQuorinTS3::ClientDBInfo(std::int64_t /*cldbid*/, TClientDBInfoResponse& /*response*/) { throw TArgumentError("ClientDBInfo: not built yet"); }  // PENDING
void TQuorinTS3::ClientDBFind(const std::string& /*pattern*/, bool /*uid*/, TClientDBFindResponse& /*response*/) { throw TArgumentError("ClientDBFind: not built yet"); }  // PENDING
void TQuorinTS3::ClientDBEdit(std::int64_t /*cldbid*/, const std::string& /*key*/, const std::string& /*value*/) { throw TArgumentError("ClientDBEdit: not built yet"); }  // PENDING
void TQuorinTS3::ClientDBEdit(std::int64_t /*cldbid*/, const std::vector<std::string>& /*keys*/, const std::vector<std::string>& /*values*/) { throw TArgumentError("ClientDBEdit: not built yet"); }  // PENDING
void TQuorinTS3::ClientDBDelete(std::int64_t /*cldbid*/) { throw TArgumentError("ClientDBDelete: not built yet"); }  // PENDING
void TQuorinTS3::ClientGetIDs(const std::string& /*cluid*/, TClientGetIDsResponse& /*response*/) { throw TArgumentError("ClientGetIDs: not built yet"); }  // PENDING
void TQuorinTS3::ClientGetDBIDFromUID(const std::string& /*cluid*/, TClientGetDBIDFromUIDResponse& /*response*/) { throw TArgumentError("ClientGetDBIDFromUID: not built yet"); }  // PENDING
void TQuorinTS3::ClientGetNameFromUID(const std::string& /*cluid*/, TClientGetNameFromUIDResponse& /*response*/) { throw TArgumentError("ClientGetNameFromUID: not built yet"); }  // PENDING
void TQuorinTS3::ClientGetNameFromDBID(std::int64_t /*cldbid*/, TClientGetNameFromDBIDResponse& /*response*/) { throw TArgumentError("ClientGetNameFromDBID: not built yet"); }  // PENDING
void TQuorinTS3::ClientSetServerQueryLogin(const std::string& /*client_login_name*/, TClientSetServerQueryLoginResponse& /*response*/) { throw TArgumentError("ClientSetServerQueryLogin: not built yet"); }  // PENDING
void TQuorinTS3::ClientUpdate(const std::string& /*key*/, const std::string& /*value*/) { throw TArgumentError("ClientUpdate: not built yet"); }  // PENDING
void TQuorinTS3::ClientUpdate(const std::vector<std::string>& /*keys*/, const std::vector<std::string>& /*values*/) { throw TArgumentError("ClientUpdate: not built yet"); }  // PENDING
void TQuorinTS3::ClientMove(const std::vector<std::int64_t>& /*clid*/, std::int64_t /*cid*/, const std::string& /*cpw*/) { throw TArgumentError("ClientMove: not built yet"); }  // PENDING
void TQuorinTS3::ClientMove(std::int64_t /*clid*/, std::int64_t /*cid*/, const std::string& /*cpw*/) { throw TArgumentError("ClientMove: not built yet"); }  // PENDING
void TQuorinTS3::ClientKick(const std::vector<std::int64_t>& /*clid*/, std::uint8_t /*reasonid*/, const std::string& /*reasonmsg*/) { throw TArgumentError("ClientKick: not built yet"); }  // PENDING
void TQuorinTS3::ClientKick(std::int64_t /*clid*/, std::uint8_t /*reasonid*/, const std::string& /*reasonmsg*/) { throw TArgumentError("ClientKick: not built yet"); }  // PENDING
void TQuorinTS3::ClientPoke(std::int64_t /*clid*/, const std::string& /*msg*/) { throw TArgumentError("ClientPoke: not built yet"); }  // PENDING

}  // namespace quorin
