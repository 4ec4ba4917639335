#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::ServerList(bool /*uid*/, bool /*all*/, bool /*short_*/, bool /*onlyoffline*/, TServerListResponse& /*response*/) { throw TArgumentError("ServerList: not built yet"); }  // PENDING
void TQuorinTS3::ServerIDGetByPort(std::int32_t /*virtualserver_port*/, TServerIDGetByPortResponse& /*response*/) { throw TArgumentError("ServerIDGetByPort: not built yet"); }  // PENDING
void TQuorinTS3::ServerDelete(std::int32_t /*sid*/) { throw TArgumentError("ServerDelete: not built yet"); }  // PENDING
void TQuorinTS3::ServerCreate(const std::vector<std::string>& /*keys*/, const std::vector<std::string>& /*values*/, TServerCreateResponse& /*response*/) { throw TArgumentError("ServerCreate: not built yet"); }  // PENDING
void TQuorinTS3::ServerStart(std::int32_t /*sid*/) { throw TArgumentError("ServerStart: not built yet"); }  // PENDING
void TQuorinTS3::ServerStop(std::int32_t /*sid*/) { throw TArgumentError("ServerStop: not built yet"); }  // PENDING
void TQuorinTS3::ServerProcessStop() { throw TArgumentError("ServerProcessStop: not built yet"); }  // PENDING
void TQuorinTS3::ServerInfo(TServerInfoResponse& /*response*/) { throw TArgumentError("ServerInfo: not built yet"); }  // PENDING
void TQuorinTS3::ServerInfo(TServerInfoWarnKickResponse& /*response*/) { throw TArgumentError("ServerInfo: not built yet"); }  // PENDING
void TQuorinTS3::ServerInfo(TServerInfoStopResponse& /*response*/) { throw TArgumentError("ServerInfo: not built yet"); }  // PENDING
void TQuorinTS3::ServerInfo(TServerInfoBlockResponse& /*response*/) { throw TArgumentError("ServerInfo: not built yet"); }  // PENDING
void TQuorinTS3::ServerRequestConnectionInfo(TServerRequestConnectionInfoResponse& /*response*/) { throw TArgumentError("ServerRequestConnectionInfo: not built yet"); }  // PENDING
void TQuorinTS3::ServerTempPasswordAdd(const std::string& /*pw*/, const std::string& /*desc*/, std::int64_t /*duration*/, std::int64_t /*tcid*/, const std::string& /*tcpw*/) { throw TArgumentError("ServerTempPasswordAdd: not built yet"); }  // PENDING
void TQuorinTS3::ServerTempPasswordDel(const std::string& /*pw*/) { throw TArgumentError("ServerTempPasswordDel: not built yet"); }  // PENDING
void TQuorinTS3::ServerTempPasswordList(TServerTempPasswordListResponse& /*response*/) { throw TArgumentError("ServerTempPasswordList: not built yet"); }  // PENDING
void TQuorinTS3::ServerEdit(const std::string& /*key*/, const std::string& /*value*/) { throw TArgumentError("ServerEdit: not built yet"); }  // PENDING
void TQuorinTS3::ServerEdit(const std::vector<std::string>& /*keys*/, const std::vector<std::string>& /*values*/) { throw TArgumentError("ServerEdit: not built yet"); }  // PENDING
void TQuorinTS3::ServerSnapshotCreate(bool /*useLongTimeout*/, std::string& /*snapshot*/) { throw TArgumentError("ServerSnapshotCreate: not built yet"); }  // PENDING
void TQuorinTS3::ServerSnapshotDeploy(const std::string& /*snapshot*/, bool /*useLongTimeout*/) { throw TArgumentError("ServerSnapshotDeploy: not built yet"); }  // PENDING

}  // namespace quorin
