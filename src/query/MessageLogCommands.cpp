#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::SendTextMessage(std::uint8_t /*targetmode*/, std::int64_t /*target*/, const std::string& /*msg*/) { throw TArgumentError("SendTextMessage: not built yet"); }  // PENDING
void TQuorinTS3::LogView(std::uint16_t /*limitcount*/, TLogViewResponse& /*response*/) { throw TArgumentError("LogView: not built yet"); }  // PENDING
void TQuorinTS3::LogView(std::uint16_t /*limitcount*/, char16_t /*comparator*/, std::int64_t /*timestamp*/, TLogViewResponse& /*response*/) { throw TArgumentError("LogView: not built yet"); }  // PENDING
void TQuorinTS3::LogView(std::uint8_t /*lines*/, bool /*reverse*/, bool /*instance*/, std::int64_t /*begin_pos*/, TLogView301Response& /*response*/) { throw TArgumentError("LogView: not built yet"); }  // PENDING
void TQuorinTS3::LogAdd(std::uint8_t /*loglevel*/, const std::string& /*logmsg*/) { throw TArgumentError("LogAdd: not built yet"); }  // PENDING
void TQuorinTS3::GM(const std::string& /*msg*/) { throw TArgumentError("GM: not built yet"); }  // PENDING

}  // namespace quorin
