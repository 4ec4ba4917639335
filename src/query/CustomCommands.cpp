#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::CustomSearch(const std::string& /*ident*/, const std::string& /*pattern*/, TCustomSearchResponse& /*response*/) { throw TArgumentError("CustomSearch: not built yet"); }  // PENDING
void TQuorinTS3::CustomInfo(std::int64_t /*cldbid*/, TCustomInfoResponse& /*response*/) { throw TArgumentError("CustomInfo: not built yet"); }  // PENDING
void TQuorinTS3::PluginCmd(const std::string& /*name*/, const std::string& /*data*/, std::uint8_t /*targetmode*/) { throw TArgumentError("PluginCmd: not built yet"); }  // PENDING
void TQuorinTS3::PluginCmd(const std::string& /*name*/, const std::string& /*data*/, std::int64_t /*target*/, std::uint8_t /*targetmode*/) { throw TArgumentError("PluginCmd: not built yet"); }  // PENDING
void TQuorinTS3::DummyConnectFailed() { throw TArgumentError("DummyConnectFailed: not built yet"); }  // PENDING
void TQuorinTS3::DummyConnectionLost() { throw TArgumentError("DummyConnectionLost: not built yet"); }  // PENDING
void TQuorinTS3::DummyNewIP() { throw TArgumentError("DummyNewIP: not built yet"); }  // PENDING
void TQuorinTS3::ConnectionInfoAutoUpdate() { throw TArgumentError("ConnectionInfoAutoUpdate: not built yet"); }  // PENDING
void TQuorinTS3::SetConnectionInfo() { throw TArgumentError("SetConnectionInfo: not built yet"); }  // PENDING
void TQuorinTS3::ClientSiteReport() { throw TArgumentError("ClientSiteReport: not built yet"); }  // PENDING
void TQuorinTS3::VerifyServerPassword() { throw TArgumentError("VerifyServerPassword: not built yet"); }  // PENDING
void TQuorinTS3::VerifyChannelPassword() { throw TArgumentError("VerifyChannelPassword: not built yet"); }  // PENDING

}  // namespace quorin
