#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::PrivilegeKeyList(TPrivelegeKeyListResponse& /*response*/) { throw TArgumentError("PrivilegeKeyList: not built yet"); }  // PENDING
void TQuorinTS3::PrivilegeKeyAdd(bool /*tokentype*/, std::int64_t /*tokenid1*/, std::int64_t /*tokenid2*/, const std::string& /*tokendescription*/, const std::string& /*tokencustomset*/, TPrivilegeKeyAddResponse& /*response*/) { throw TArgumentError("PrivilegeKeyAdd: not built yet"); }  // PENDING
void TQuorinTS3::PrivilegeKeyAdd(std::int64_t /*tokenid1*/, const std::string& /*tokendescription*/, const std::string& /*tokencustomset*/, TPrivilegeKeyAddResponse& /*response*/) { throw TArgumentError("PrivilegeKeyAdd: not built yet"); }  // PENDING
void TQuorinTS3::PrivilegeKeyDelete(const std::string& /*token*/) { throw TArgumentError("PrivilegeKeyDelete: not built yet"); }  // PENDING
void TQuorinTS3::PrivilegeKeyUse(const std::string& /*token*/) { throw TArgumentError("PrivilegeKeyUse: not built yet"); }  // PENDING
void TQuorinTS3::MessageList(TMessageListResponse& /*response*/) { throw TArgumentError("MessageList: not built yet"); }  // PENDING
void TQuorinTS3::MessageAdd(const std::string& /*cluid*/, const std::string& /*subject*/, const std::string& /*message*/) { throw TArgumentError("MessageAdd: not built yet"); }  // PENDING
void TQuorinTS3::MessageDel(std::int64_t /*msgid*/) { throw TArgumentError("MessageDel: not built yet"); }  // PENDING
void TQuorinTS3::MessageGet(std::int64_t /*msgid*/, TMessageGetResponse& /*response*/) { throw TArgumentError("MessageGet: not built yet"); }  // PENDING
void TQuorinTS3::MessageUpdateFlag(std::int64_t /*msgid*/, bool /*flag*/) { throw TArgumentError("MessageUpdateFlag: not built yet"); }  // PENDING
void TQuorinTS3::ComplainList(TComplainListResponse& /*response*/) { throw TArgumentError("ComplainList: not built yet"); }  // PENDING
void TQuorinTS3::ComplainList(std::int64_t /*tcldbid*/, TComplainListResponse& /*response*/) { throw TArgumentError("ComplainList: not built yet"); }  // PENDING
void TQuorinTS3::ComplainAdd(std::int64_t /*tcldbid*/, const std::string& /*message*/) { throw TArgumentError("ComplainAdd: not built yet"); }  // PENDING
void TQuorinTS3::ComplainDelAll(std::int64_t /*tcldbid*/) { throw TArgumentError("ComplainDelAll: not built yet"); }  // PENDING
void TQuorinTS3::ComplainDel(std::int64_t /*tcldbid*/, std::int64_t /*fcldbid*/) { throw TArgumentError("ComplainDel: not built yet"); }  // PENDING
void TQuorinTS3::BanClient(std::int64_t /*clid*/, std::int64_t /*time*/, const std::string& /*banreason*/, TBanClientResponse& /*response*/) { throw TArgumentError("BanClient: not built yet"); }  // PENDING
void TQuorinTS3::BanList(TBanListResponse& /*response*/) { throw TArgumentError("BanList: not built yet"); }  // PENDING
void TQuorinTS3::BanAdd(const std::string& /*ip*/, const std::string& /*name*/, const std::string& /*uid*/, std::int64_t /*time*/, const std::string& /*banreason*/, std::int64_t& /*banid*/) { throw TArgumentError("BanAdd: not built yet"); }  // PENDING
void TQuorinTS3::BanDel(std::int64_t /*banid*/) { throw TArgumentError("BanDel: not built yet"); }  // PENDING
void TQuorinTS3::BanDelAll() { throw TArgumentError("BanDelAll: not built yet"); }  // PENDING
void TQuorinTS3::TokenList(TPrivelegeKeyListResponse& /*response*/) { throw TArgumentError("TokenList: not built yet"); }  // PENDING
void TQuorinTS3::TokenAdd(bool /*tokentype*/, std::int64_t /*tokenid1*/, std::int64_t /*tokenid2*/, const std::string& /*tokendescription*/, const std::string& /*tokencustomset*/, TPrivilegeKeyAddResponse& /*response*/) { throw TArgumentError("TokenAdd: not built yet"); }  // PENDING
void TQuorinTS3::TokenAdd(std::int64_t /*tokenid1*/, const std::string& /*tokendescription*/, const std::string& /*tokencustomset*/, TPrivilegeKeyAddResponse& /*response*/) { throw TArgumentError("TokenAdd: not built yet"); }  // PENDING
void TQuorinTS3::TokenDelete(const std::string& /*token*/) { throw TArgumentError("TokenDelete: not built yet"); }  // PENDING
void TQuorinTS3::TokenUse(const std::string& /*token*/) { throw TArgumentError("TokenUse: not built yet"); }  // PENDING

}  // namespace quorin
