#pragma once

// The library's message texts, kept apart from the code so that they can be translated.
namespace quorin::messages {

// Filled with: command, msg, id.
extern const char* const QueryFailed;
// Filled with: command, msg, id, failed permission.
extern const char* const QueryFailedPermission;
extern const char* const ReplyTimedOut;
// Filled with: status, msg, size.
extern const char* const FtInitRefused;

}  // namespace quorin::messages
