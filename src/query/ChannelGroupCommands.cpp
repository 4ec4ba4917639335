#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::ChannelGroupList(TChannelGroupListResponse& /*response*/) { throw TArgumentError("ChannelGroupList: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupAdd(const std::string& /*name*/, std::uint8_t /*type*/, std::int64_t& /*cgid*/) { throw TArgumentError("ChannelGroupAdd: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupDel(std::int64_t /*cgid*/, bool /*force*/) { throw TArgumentError("ChannelGroupDel: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupCopy(std::int64_t /*scgid*/, std::int64_t /*tcgid*/, const std::string& /*name*/, std::uint8_t /*type*/, std::int64_t& /*cgid*/) { throw TArgumentError("ChannelGroupCopy: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupRename(std::int64_t /*cgid*/, const std::string& /*name*/) { throw TArgumentError("ChannelGroupRename: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupClientList(TChannelGroupClientListResponse& /*response*/) { throw TArgumentError("ChannelGroupClientList: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupClientList(std::int64_t /*cid*/, std::int64_t /*cgid*/, TChannelGroupClientListResponse& /*response*/) { throw TArgumentError("ChannelGroupClientList: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupClientList(std::int64_t /*cldbid*/, TChannelGroupClientListResponse& /*response*/) { throw TArgumentError("ChannelGroupClientList: not built yet"); }  // PENDING
void TQuorinTS3::ChannelGroupClientList(std::int64_t /*cid*/, std::int64_t /*cldbid*/, std::int64_t /*cgid*/, TChannelGroupClientListResponse& /*response*/) { throw TArgumentError("ChannelGroupClientList: not built yet"); }  // PENDING
void TQuorinTS3::SetClientChannelGroup(std::int64_t /*cgid*/, std::int64_t /*cid*/, std::int64_t /*cldbid*/) { throw TArgumentError("SetClientChannelGroup: not built yet"); }  // PENDING

}  // namespace quorin
