#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::ReadPermList(bool /*permsid*/, TGenericPermListResponse& /*response*/) { throw TArgumentError("ReadPermList: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupPermList(std::int64_t /*sgid*/, bool /*permsid*/, TGenericPermListResponse& /*response*/) { throw TArgumentError("ServerGroupPermList: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAddPerm(std::int64_t /*sgid*/, const std::vector<std::int64_t>& /*permid*/, const std::vector<std::int64_t>& /*permvalue*/, const std::vector<bool>& /*permnegated*/, const std::vector<bool>& /*permskip*/) { throw TArgumentError("ServerGroupAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAddPerm(std::int64_t /*sgid*/, const std::vector<std::string>& /*permsid*/, const std::vector<std::int64_t>& /*permvalue*/, const std::vector<bool>& /*permnegated*/, const std::vector<bool>& /*permskip*/) { throw TArgumentError("ServerGroupAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAddPerm(std::int64_t /*sgid*/, std::int64_t /*permid*/, std::int64_t /*permvalue*/, bool /*permnegated*/, bool /*permskip*/) { throw TArgumentError("ServerGroupAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAddPerm(std::int64_t /*sgid*/, const std::string& /*permsid*/, std::int64_t /*permvalue*/, bool /*permnegated*/, bool /*permskip*/) { throw TArgumentError("ServerGroupAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupDelPerm(std::int64_t /*sgid*/, const std::vector<std::int64_t>& /*permid*/) { throw TArgumentError("ServerGroupDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupDelPerm(std::int64_t /*sgid*/, const std::vector<std::string>& /*permsid*/) { throw TArgumentError("ServerGroupDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupDelPerm(std::int64_t /*sgid*/, std::int64_t /*permid*/) { throw TArgumentError("ServerGroupDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupDelPerm(std::int64_t /*sgid*/, const std::string& /*permsid*/) { throw TArgumentError("ServerGroupDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAutoAddPerm(std::uint8_t /*sgtype*/, const std::vector<std::int64_t>& /*permid*/, const std::vector<std::int64_t>& /*permvalue*/, const std::vector<bool>& /*permnegated*/, const std::vector<bool>& /*permskip*/) { throw TArgumentError("ServerGroupAutoAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAutoAddPerm(std::uint8_t /*sgtype*/, const std::vector<std::string>& /*permsid*/, const std::vector<std::int64_t>& /*permvalue*/, const std::vector<bool>& /*permnegated*/, const std::vector<bool>& /*permskip*/) { throw TArgumentError("ServerGroupAutoAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAutoAddPerm(std::uint8_t /*sgtype*/, std::int64_t /*permid*/, std::int64_t /*permvalue*/, bool /*permnegated*/, bool /*permskip*/) { throw TArgumentError("ServerGroupAutoAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAutoAddPerm(std::uint8_t /*sgtype*/, const std::string& /*permsid*/, std::int64_t /*permvalue*/, bool /*permnegated*/, bool /*permskip*/) { throw TArgumentError("ServerGroupAutoAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAutoDelPerm(std::uint8_t /*sgtype*/, const std::vector<std::int64_t>& /*permid*/) { throw TArgumentError("ServerGroupAutoDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAutoDelPerm(std::uint8_t /*sgtype*/, const std::vector<std::string>& /*permsid*/) { throw TArgumentError("ServerGroupAutoDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAutoDelPerm(std::uint8_t /*sgtype*/, std::int64_t /*permid*/) { throw TArgumentError("ServerGroupAutoDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ServerGroupAutoDelPerm(std::uint8_t /*sgtype*/, const std::string& /*permsid*/) { throw TArgumentError("ServerGroupAutoDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupAddPerm(std::int64_t /*cgid*/, const std::vector<std::int64_t>& /*permid*/, const std::vector<std::int64_t>& /*permvalue*/) { throw TArgumentError("ChannelGroupAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupAddPerm(std::int64_t /*cgid*/, const std::vector<std::string>& /*permsid*/, const std::vector<std::int64_t>& /*permvalue*/) { throw TArgumentError("ChannelGroupAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupAddPerm(std::int64_t /*cgid*/, std::int64_t /*permid*/, std::int64_t /*permvalue*/) { throw TArgumentError("ChannelGroupAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupAddPerm(std::int64_t /*cgid*/, const std::string& /*permsid*/, std::int64_t /*permvalue*/) { throw TArgumentError("ChannelGroupAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupPermList(std::int64_t /*cgid*/, bool /*permsid*/, TGenericPermListResponse& /*response*/) { throw TArgumentError("ChannelGroupPermList: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupDelPerm(std::int64_t /*cgid*/, const std::vector<std::int64_t>& /*permid*/) { throw TArgumentError("ChannelGroupDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupDelPerm(std::int64_t /*cgid*/, const std::vector<std::string>& /*permsid*/) { throw TArgumentError("ChannelGroupDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupDelPerm(std::int64_t /*cgid*/, std::int64_t /*permid*/) { throw TArgumentError("ChannelGroupDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupDelPerm(std::int64_t /*cgid*/, const std::string& /*permsid*/) { throw TArgumentError("ChannelGroupDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelPermList(std::int64_t /*cid*/, bool /*permsid*/, TGenericPermListResponse& /*response*/) { throw TArgumentError("ChannelPermList: not built yet"); }  // PENDING
void TQuorinTS3::ChannelAddPerm(std::int64_t /*cid*/, const std::vector<std::int64_t>& /*permid*/, const std::vector<std::int64_t>& /*permvalue*/) { throw TArgumentError("ChannelAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelAddPerm(std::int64_t /*cid*/, const std::vector<std::string>& /*permsid*/, const std::vector<std::int64_t>& /*permvalue*/) { throw TArgumentError("ChannelAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelAddPerm(std::int64_t /*cid*/, std::int64_t /*permid*/, std::int64_t /*permvalue*/) { throw TArgumentError("ChannelAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelAddPerm(std::int64_t /*cid*/, const std::string& /*permsid*/, std::int64_t /*permvalue*/) { throw TArgumentError("ChannelAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelDelPerm(std::int64_t /*cid*/, const std::vector<std::int64_t>& /*permid*/) { throw TArgumentError("ChannelDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelDelPerm(std::int64_t /*cid*/, const std::vector<std::string>& /*permsid*/) { throw TArgumentError("ChannelDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelDelPerm(std::int64_t /*cid*/, std::int64_t /*permid*/) { throw TArgumentError("ChannelDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelDelPerm(std::int64_t /*cid*/, const std::string& /*permsid*/) { throw TArgumentError("ChannelDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ClientPermList(std::int64_t /*cldbid*/, bool /*permsid*/, TGenericPermListResponse& /*response*/) { throw TArgumentError("ClientPermList: not built yet"); }  // PENDING
void TQuorinTS3::ClientAddPerm(std::int64_t /*cldbid*/, const std::vector<std::int64_t>& /*permid*/, const std::vector<std::int64_t>& /*permvalue*/, const std::vector<bool>& /*permskip*/) { throw TArgumentError("ClientAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ClientAddPerm(std::int64_t /*cldbid*/, const std::vector<std::string>& /*permsid*/, const std::vector<std::int64_t>& /*permvalue*/, const std::vector<bool>& /*permskip*/) { throw TArgumentError("ClientAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ClientAddPerm(std::int64_t /*cldbid*/, std::int64_t /*permid*/, std::int64_t /*permvalue*/, bool /*permskip*/) { throw TArgumentError("ClientAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ClientAddPerm(std::int64_t /*cldbid*/, const std::string& /*permsid*/, std::int64_t /*permvalue*/, bool /*permskip*/) { throw TArgumentError("ClientAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ClientDelPerm(std::int64_t /*cldbid*/, const std::vector<std::int64_t>& /*permid*/) { throw TArgumentError("ClientDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ClientDelPerm(std::int64_t /*cldbid*/, const std::vector<std::string>& /*permsid*/) { throw TArgumentError("ClientDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ClientDelPerm(std::int64_t /*cldbid*/, std::int64_t /*permid*/) { throw TArgumentError("ClientDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ClientDelPerm(std::int64_t /*cldbid*/, const std::string& /*permsid*/) { throw TArgumentError("ClientDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientPermList(std::int64_t /*cid*/, std::int64_t /*cldbid*/, bool /*permsid*/, TGenericPermListResponse& /*response*/) { throw TArgumentError("ChannelClientPermList: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientAddPerm(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::vector<std::int64_t>& /*permid*/, const std::vector<std::int64_t>& /*permvalue*/) { throw TArgumentError("ChannelClientAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientAddPerm(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::vector<std::string>& /*permsid*/, const std::vector<std::int64_t>& /*permvalue*/) { throw TArgumentError("ChannelClientAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientAddPerm(std::int64_t /*cid*/, std::int64_t /*cldbid*/, std::int64_t /*permid*/, std::int64_t /*permvalue*/) { throw TArgumentError("ChannelClientAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientAddPerm(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::string& /*permsid*/, std::int64_t /*permvalue*/) { throw TArgumentError("ChannelClientAddPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientDelPerm(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::vector<std::int64_t>& /*permid*/) { throw TArgumentError("ChannelClientDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientDelPerm(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::vector<std::string>& /*permsid*/) { throw TArgumentError("ChannelClientDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientDelPerm(std::int64_t /*cid*/, std::int64_t /*cldbid*/, std::int64_t /*permid*/) { throw TArgumentError("ChannelClientDelPerm: not built yet"); }  // PENDING
void TQuorinTS3::ChannelClientDelPerm(std::int64_t /*cid*/, std::int64_t /*cldbid*/, const std::string& /*permsid*/) { throw TArgumentError("ChannelClientDelPerm: not built yet"); }  // PENDING

}  // namespace quorin
