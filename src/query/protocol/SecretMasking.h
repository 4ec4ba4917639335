#pragma once

#include <string>
#include <string_view>

namespace quorin {

// The text with every secret replaced by a mask ("***"), in one pass over it:
//  - the value of each pair whose key, in any letter case, names a secret: passwords
//    (client_login_password, cpw, tcpw, pw, pw_clear, channel_password, virtualserver_password),
//    privilege keys (token), WebQuery keys (apikey) and file transfer keys (ftkey);
//  - in a line whose command is "login" (any letter case), every word after the first, the
//    name, except a client_login_name pair: "login NAME PASS" becomes "login NAME ***".
// Pairs and words are separated by blanks, "|" and line ends; the first word of a line is its
// command. Every separator stays where it is, and masked text masks to itself.
std::string MaskSecrets(std::string_view text);

}  // namespace quorin
