#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the privilege key, offline message, complaint and ban commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TPrivelegeKeyListResponse: the key (`token`), its kind (`token_type`: false for a server group, true
/// for a channel group, see TTokenType), the group (`token_id1`), the channel of a channel group (`token_id2`, 0
/// otherwise), when it was made (`token_created`, Unix time in seconds) and its description.
#define QUORIN_PRIVELEGE_KEY_LIST_COLUMNS(X) \
    X(std::string, token)                    \
    X(bool, token_type)                      \
    X(std::int64_t, token_id1)               \
    X(std::int64_t, token_id2)               \
    X(std::int64_t, token_created)           \
    X(std::string, token_description)
/// The privilege keys of the selected virtual server, filled by `privilegekeylist` (PrivilegeKeyList) and `tokenlist`
/// (TokenList). The type name keeps the spelling that callers of the library already use. One std::vector per column,
/// named after its query key (the columns and their notes are in QUORIN_PRIVELEGE_KEY_LIST_COLUMNS); Rows() shows them
/// as TPrivelegeKeyListRow, one per key. A column the reply does not carry stays empty. A plain value: one thread at a
/// time may use it.
struct TPrivelegeKeyListResponse {
    QUORIN_LIST_COLUMNS(TPrivelegeKeyListResponse, QUORIN_PRIVELEGE_KEY_LIST_COLUMNS)
};
#undef QUORIN_PRIVELEGE_KEY_LIST_COLUMNS
/// A row of TPrivelegeKeyListResponse::Rows(): a member per column, each reading the record's element.
using TPrivelegeKeyListRow = TPrivelegeKeyListResponse::TRow;

/// The privilege key made by `privilegekeyadd` (PrivilegeKeyAdd) or `tokenadd` (TokenAdd). A key the reply lacks leaves
/// its field at -1, an empty text or false. A plain value: one thread at a time may use it.
struct TPrivilegeKeyAddResponse {
    /// The new privilege key.
    std::string token;
};

/// The columns of TMessageListResponse: the message's id (`msgid`), its sender's unique id (`cluid`), subject, when it
/// was sent (`timestamp`, Unix time in seconds) and whether it was read (`flag_read`).
#define QUORIN_MESSAGE_LIST_COLUMNS(X) \
    X(std::int64_t, msgid)             \
    X(std::string, cluid)              \
    X(std::string, subject)            \
    X(std::int64_t, timestamp)         \
    X(bool, flag_read)
/// The query client's offline messages, filled by `messagelist` (MessageList). One std::vector per column, named after
/// its query key (the columns and their notes are in QUORIN_MESSAGE_LIST_COLUMNS); Rows() shows them as
/// TMessageListRow, one per message. A column the reply does not carry stays empty. A plain value: one thread at a time
/// may use it.
struct TMessageListResponse {
    QUORIN_LIST_COLUMNS(TMessageListResponse, QUORIN_MESSAGE_LIST_COLUMNS)
};
#undef QUORIN_MESSAGE_LIST_COLUMNS
/// A row of TMessageListResponse::Rows(): a member per column, each reading the record's element.
using TMessageListRow = TMessageListResponse::TRow;

/// One offline message, filled by `messageget` (MessageGet). A key the reply lacks leaves its field at -1, an empty
/// text or false. A plain value: one thread at a time may use it.
struct TMessageGetResponse {
    /// The message's id.
    std::int64_t msgid = -1;
    /// The unique id of the message's sender.
    std::string cluid;
    /// The message's subject.
    std::string subject;
    /// The message's text.
    std::string message;
    /// When the message was sent: Unix time in seconds.
    std::int64_t timestamp = -1;
};

/// The columns of TComplainListResponse: the target's database id and name (`tcldbid`, `tname`), the author's
/// (`fcldbid`, `fname`), the text (`message`) and when it was made (`timestamp`, Unix time in seconds).
#define QUORIN_COMPLAIN_LIST_COLUMNS(X) \
    X(std::int64_t, tcldbid)            \
    X(std::string, tname)               \
    X(std::int64_t, fcldbid)            \
    X(std::string, fname)               \
    X(std::string, message)             \
    X(std::int64_t, timestamp)
/// The complaints of the selected virtual server, filled by `complainlist` (ComplainList). One std::vector per column,
/// named after its query key (the columns and their notes are in QUORIN_COMPLAIN_LIST_COLUMNS); Rows() shows them as
/// TComplainListRow, one per complaint. A column the reply does not carry stays empty. A plain value: one thread at a
/// time may use it.
struct TComplainListResponse {
    QUORIN_LIST_COLUMNS(TComplainListResponse, QUORIN_COMPLAIN_LIST_COLUMNS)
};
#undef QUORIN_COMPLAIN_LIST_COLUMNS
/// A row of TComplainListResponse::Rows(): a member per column, each reading the record's element.
using TComplainListRow = TComplainListResponse::TRow;

/// The columns of TBanListResponse, one (type, query key) pair per column in member order: the ban's id, what it
/// matches (`ip`, `name`, `uid`; empty when it does not match by that), when it was made (`created`, Unix time in
/// seconds), how long it lasts (`duration` in seconds, 0 for ever), who made it (`invokername`, `invokercldbid`,
/// `invokeruid`), the `reason` and how often it has turned a client away (`enforcements`).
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
/// The bans of the selected virtual server, filled by `banlist` (BanList). One std::vector per column, named after its
/// query key (the columns and their notes are in QUORIN_BAN_LIST_COLUMNS); Rows() shows them as TBanListRow, one per
/// ban. A column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TBanListResponse {
    QUORIN_LIST_COLUMNS(TBanListResponse, QUORIN_BAN_LIST_COLUMNS)
};
#undef QUORIN_BAN_LIST_COLUMNS
/// A row of TBanListResponse::Rows(): a member per column, each reading the record's element.
using TBanListRow = TBanListResponse::TRow;

/// The bans made by `banclient` (BanClient): one per identity of the client, its address and its unique id; the ids
/// come on the reply's first and second line. A key the reply lacks leaves its field at -1, an empty text or false. A
/// plain value: one thread at a time may use it.
struct TBanClientResponse {
    /// The id of the ban on the client's IP address (from the reply's first line).
    std::int64_t banid1 = -1;
    /// The id of the ban on the client's unique id (from the reply's second line); -1 when the reply has no second
    /// line.
    std::int64_t banid2 = -1;
};

}  // namespace quorin
