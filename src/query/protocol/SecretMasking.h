#pragma once

#include <string>
#include <string_view>

namespace quorin {

// The text with the value of every secret pair (passwords, privilege keys) replaced by a mask.
std::string MaskSecrets(std::string_view text);

}  // namespace quorin
