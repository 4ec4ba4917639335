/*
 * Makes the texts of the exceptions that carry more than a ready message. Constructors and
 * factories fill a message template with the error's values as the exception is made, so a later
 * change of language does not alter what(). Time limits pass through Seconds, which writes
 * milliseconds as seconds.
 */
#include "Errors.h"

#include <algorithm>
#include <string_view>

#include "Messages.h"

namespace quorin {
namespace {

std::string FormatError(const TError& e) {
    const std::string id = std::to_string(e.id);
    // Both tests are needed: a server may give the permission's name without an id, leaving
    // failed_permid at -1.
    if (e.failed_permid < 0 && e.failed_perm.empty())
        return messages::Fill(messages::QueryFailed, {e.command, e.msg, id});
    return messages::Fill(messages::QueryFailedPermission, {e.command, e.msg, id, e.failed_perm});
}

}  // namespace

TTS3Error::TTS3Error(const TError& error) : TQuorinError(FormatError(error)), Error(error) {}

TTimeoutError::TTimeoutError() : TQuorinError(messages::ReplyTimedOut) {}

TTimeoutError::TTimeoutError(const std::string& message) : TQuorinError(message) {}

// Seconds as the language writes them: "5", "0,2", "12,5" in German, "0.2", "12.5" in English.
std::string messages::Seconds(std::int32_t milliseconds, TMessageLanguage language) {
    std::string text = std::to_string(milliseconds / 1000);
    // Adding 1000 keeps leading zeros: 12050 leaves 50, then "1050", "050" and "05", giving
    // "12.05" in English. A rest above 0 has a nonzero digit, so the trimming stops. milliseconds
    // must not be negative; NamingTheLimit clamps it to 0.
    if (const std::int32_t rest = milliseconds % 1000; rest != 0) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += (language == TMessageLanguage::English ? "." : ",") + fraction;
    }
    return text;
}

namespace {

// The message naming a limit in seconds, number and text in one language even while another
// thread switches it.
std::string NamingTheLimit(const messages::TMessage& message, std::int32_t limitMs) {
    const TMessageLanguage language = MessageLanguage();
    return messages::Fill(message.In(language), {messages::Seconds(std::max(limitMs, 0), language)});
}

}  // namespace

TTimeoutError TTimeoutError::Silence(std::int32_t limitMs) {
    return TTimeoutError(NamingTheLimit(messages::ReplySilentFor, limitMs));
}

TTimeoutError TTimeoutError::ReplyUnfinished(std::int32_t limitMs) {
    return TTimeoutError(NamingTheLimit(messages::ReplyUnfinished, limitMs));
}

TTS3FtInitError::TTS3FtInitError(const TFtInitError& error)
    : TQuorinError(messages::Fill(messages::FtInitRefused,
                                  {std::to_string(error.status), error.msg, std::to_string(error.size)})),
      Error(error) {}

}  // namespace quorin
