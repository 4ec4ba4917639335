/*
 * Builds the message of each exception when it is constructed, and keeps the server's error record
 * beside it for callers that need the single values.
 */
#include "Errors.h"

#include <string_view>

#include "Messages.h"

namespace quorin {
namespace {

std::string FormatError(const TError& e) {
    const std::string id = std::to_string(e.id);
    // A negative id, the default, means no permission was named; 0 already selects the longer
    // message.
    if (e.failed_permid < 0) return messages::Fill(messages::QueryFailed, {e.command, e.msg, id});
    return messages::Fill(messages::QueryFailedPermission, {e.command, e.msg, id, e.failed_perm});
}

}  // namespace

TTS3Error::TTS3Error(const TError& error) : TQuorinError(FormatError(error)), Error(error) {}

TTimeoutError::TTimeoutError() : TQuorinError(messages::ReplyTimedOut) {}

TTS3FtInitError::TTS3FtInitError(const TFtInitError& error)
    : TQuorinError(messages::Fill(messages::FtInitRefused,
                                  {std::to_string(error.status), error.msg, std::to_string(error.size)})),
      Error(error) {}

}  // namespace quorin
