#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the privilege key, offline message, complaint and ban commands.
namespace quorin {

// The type name keeps the spelling that callers of the library already use.
struct TPrivelegeKeyListResponse {
    std::vector<std::string> token;
    std::vector<bool> token_type;
    std::vector<std::int64_t> token_id1;
    std::vector<std::int64_t> token_id2;
    std::vector<std::int64_t> token_created;
    std::vector<std::string> token_description;
};

struct TPrivilegeKeyAddResponse {
    std::string token;
};

struct TMessageListResponse {
    std::vector<std::int64_t> msgid;
    std::vector<std::string> cluid;
    std::vector<std::string> subject;
    std::vector<std::int64_t> timestamp;
    std::vector<bool> flag_read;
};

struct TMessageGetResponse {
    std::int64_t msgid = -1;
    std::string cluid;
    std::string subject;
    std::string message;
    std::int64_t timestamp = -1;
};

struct TComplainListResponse {
    std::vector<std::int64_t> tcldbid;
    std::vector<std::string> tname;
    std::vector<std::int64_t> fcldbid;
    std::vector<std::string> fname;
    std::vector<std::string> message;
    std::vector<std::int64_t> timestamp;
};

struct TBanListResponse {
    std::vector<std::int64_t> banid;
    std::vector<std::string> ip;
    std::vector<std::string> name;
    std::vector<std::string> uid;
    std::vector<std::int64_t> created;
    std::vector<std::int64_t> duration;
    std::vector<std::string> invokername;
    std::vector<std::int64_t> invokercldbid;
    std::vector<std::string> invokeruid;
    std::vector<std::string> reason;
    std::vector<std::int64_t> enforcements;
};

// A client ban makes one ban per identity of the client (its address and its unique id);
// the ids come on the reply's first and second line.
struct TBanClientResponse {
    std::int64_t banid1 = -1;
    std::int64_t banid2 = -1;
};

}  // namespace quorin
