#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::ChannelList(bool /*topic*/, bool /*flags*/, bool /*voice*/, bool /*limits*/, bool /*icon*/, bool /*secondsempty*/, TChannelListResponse& /*response*/) { throw TArgumentError("ChannelList: not built yet"); }  // PENDING
void TQuorinTS3::ChannelInfo(std::int64_t /*cid*/, TChannelInfoResponse& /*response*/) { throw TArgumentError("ChannelInfo: not built yet"); }  // PENDING
void TQuorinTS3::ChannelFind(const std::string& /*pattern*/, TChannelFindResponse& /*response*/) { throw TArgumentError("ChannelFind: not built yet"); }  // PENDING
void TQuorinTS3::ChannelMove(std::int64_t /*cid*/, std::int64_t /*cpid*/, std::int64_t /*order*/) { throw TArgumentError("ChannelMove: not built yet"); }  // PENDING
void TQuorinTS3::ChannelCreate(const std::string& /*channel_name*/) { throw TArgumentError("ChannelCreate: not built yet"); }  // PENDING
void TQuorinTS3::ChannelCreate(const std::string& /*channel_name*/, const std::string& /*key*/, const std::string& /*value*/) { throw TArgumentError("ChannelCreate: not built yet"); }  // PENDING
void TQuorinTS3::ChannelCreate(const std::string& /*channel_name*/, const std::vector<std::string>& /*keys*/, const std::vector<std::string>& /*values*/, std::int64_t& /*cid*/) { throw TArgumentError("ChannelCreate: not built yet"); }  // PENDING
void TQuorinTS3::ChannelDelete(std::int64_t /*cid*/, bool /*force*/) { throw TArgumentError("ChannelDelete: not built yet"); }  // PENDING
void TQuorinTS3::ChannelEdit(std::int64_t /*cid*/, const std::string& /*key*/, const std::string& /*value*/) { throw TArgumentError("ChannelEdit: not built yet"); }  // PENDING
void TQuorinTS3::ChannelEdit(std::int64_t /*cid*/, const std::vector<std::string>& /*keys*/, const std::vector<std::string>& /*values*/) { throw TArgumentError("ChannelEdit: not built yet"); }  // PENDING

}  // namespace quorin
