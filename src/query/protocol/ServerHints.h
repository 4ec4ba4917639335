#pragma once

#include <chrono>
#include <optional>
#include <string_view>

// The waiting times that servers name in the extra_msg of their flood and ban errors
// (TErrorId::ClientFlooding, TErrorId::Banned, TErrorId::FloodBan).
namespace quorin {

// How long to wait after "client is flooding": "please wait N seconds", or "retry in Nms";
// one second when the text names no time.
std::chrono::milliseconds FloodWaitHint(std::string_view extraMsg);

// The time a ban leaves: "you may retry in N seconds"; none when the text names no time.
std::optional<std::chrono::seconds> BanRetryHint(std::string_view extraMsg);

}  // namespace quorin
