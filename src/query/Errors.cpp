/*
 * Builds the message texts of the query exceptions; TTS3Error and TTS3FtInitError also set Error
 * from the record they were given.
 */
#include "Errors.h"

#include <string_view>

#include "Messages.h"

namespace quorin {
namespace {

// Fills the placeholders of a message text in order: "%s" takes the next string,
// "%d" the next number (already written in decimal).
std::string FillMessage(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size() + 64);
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With no value left, a placeholder is copied as it stands. Inserted text is not scanned
        // again, so a "%s" inside a server message stays literal.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd') &&
            next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FormatError(const TError& e) {
    const std::string id = std::to_string(e.id);
    // From 0 up the permission text is used, even if failed_perm is empty because no name was
    // looked up.
    if (e.failed_permid < 0) return FillMessage(messages::QueryFailed, {e.command, e.msg, id});
    return FillMessage(messages::QueryFailedPermission, {e.command, e.msg, id, e.failed_perm});
}

}  // namespace

TTS3Error::TTS3Error(const TError& error) : TQuorinError(FormatError(error)), Error(error) {}

TTimeoutError::TTimeoutError() : TQuorinError(messages::ReplyTimedOut) {}

TTS3FtInitError::TTS3FtInitError(const TFtInitError& error)
    : TQuorinError(FillMessage(messages::FtInitRefused,
                               {std::to_string(error.status), error.msg, std::to_string(error.size)})),
      Error(error) {}

}  // namespace quorin
