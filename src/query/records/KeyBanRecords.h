#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the privilege key, offline message, complaint and ban commands.
namespace quorin {

// The privilege keys ("privilegekeylist"), a row per key. The type name keeps the spelling that
// callers of the library already use.
#define QUORIN_PRIVELEGE_KEY_LIST_COLUMNS(X) \
    X(std::string, token)                    \
    X(bool, token_type)                      \
    X(std::int64_t, token_id1)               \
    X(std::int64_t, token_id2)               \
    X(std::int64_t, token_created)           \
    X(std::string, token_description)
struct TPrivelegeKeyListResponse {
    QUORIN_LIST_COLUMNS(TPrivelegeKeyListResponse, QUORIN_PRIVELEGE_KEY_LIST_COLUMNS)
};
#undef QUORIN_PRIVELEGE_KEY_LIST_COLUMNS
using TPrivelegeKeyListRow = TPrivelegeKeyListResponse::TRow;

struct TPrivilegeKeyAddResponse {
    std::string token;
};

// The offline messages ("messagelist"), a row per message.
#define QUORIN_MESSAGE_LIST_COLUMNS(X) \
    X(std::int64_t, msgid)             \
    X(std::string, cluid)              \
    X(std::string, subject)            \
    X(std::int64_t, timestamp)         \
    X(bool, flag_read)
struct TMessageListResponse {
    QUORIN_LIST_COLUMNS(TMessageListResponse, QUORIN_MESSAGE_LIST_COLUMNS)
};
#undef QUORIN_MESSAGE_LIST_COLUMNS
using TMessageListRow = TMessageListResponse::TRow;

struct TMessageGetResponse {
    std::int64_t msgid = -1;
    std::string cluid;
    std::string subject;
    std::string message;
    std::int64_t timestamp = -1;
};

// The complaints ("complainlist"), a row per complaint: its target and author (database id and
// name), text and time.
#define QUORIN_COMPLAIN_LIST_COLUMNS(X) \
    X(std::int64_t, tcldbid)            \
    X(std::string, tname)               \
    X(std::int64_t, fcldbid)            \
    X(std::string, fname)               \
    X(std::string, message)             \
    X(std::int64_t, timestamp)
struct TComplainListResponse {
    QUORIN_LIST_COLUMNS(TComplainListResponse, QUORIN_COMPLAIN_LIST_COLUMNS)
};
#undef QUORIN_COMPLAIN_LIST_COLUMNS
using TComplainListRow = TComplainListResponse::TRow;

// The bans ("banlist"), a row per ban.
#define QUORIN_BAN_LIST_COLUMNS(X) \
    X(std::int64_t, banid)         \
    X(std::string, ip)             \
    X(std::string, name)           \
    X(std::string, uid)            \
    X(std::int64_t, created)       \
    X(std::int64_t, duration)      \
    X(std::string, invokername)    \
    X(std::int64_t, invokercldbid) \
    X(std::string, invokeruid)     \
    X(std::string, reason)         \
    X(std::int64_t, enforcements)
struct TBanListResponse {
    QUORIN_LIST_COLUMNS(TBanListResponse, QUORIN_BAN_LIST_COLUMNS)
};
#undef QUORIN_BAN_LIST_COLUMNS
using TBanListRow = TBanListResponse::TRow;

// A client ban makes one ban per identity of the client (its address and its unique id);
// the ids come on the reply's first and second line.
struct TBanClientResponse {
    std::int64_t banid1 = -1;
    std::int64_t banid2 = -1;
};

}  // namespace quorin
