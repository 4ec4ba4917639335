#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The library's message texts, kept apart from the code so that they can be translated.
namespace quorin::messages {

// Fills the placeholders of a message text in order: "%s" takes the next string, "%d" the next
// number (already written in decimal).
std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);

// Filled with: command, msg, id.
extern const char* const QueryFailed;
// Filled with: command, msg, id, failed permission.
extern const char* const QueryFailedPermission;
extern const char* const ReplyTimedOut;
// Filled with: the limit in seconds.
extern const char* const ReplySilentFor;
// Filled with: the limit in seconds.
extern const char* const ReplyUnfinished;
// Filled with: status, msg, size.
extern const char* const FtInitRefused;

// Filled with: the size limit in bytes.
extern const char* const ReplyTooLarge;
extern const char* const NoReplyYet;
// Filled with: the command up to its first line break.
extern const char* const CommandHoldsLineBreak;
// Filled with: why, the command's first word.
extern const char* const ConnectionUnusable;
// Filled with: the command's first word.
extern const char* const NotConnected;
// Filled with: host:port, the reason.
extern const char* const ConnectFailed;
// Filled with: host:port, the reason.
extern const char* const ConnectionBroken;
extern const char* const StreamNotConnected;
extern const char* const ClosedByServer;
extern const char* const ConnectTimedOut;
extern const char* const ConnectCancelled;
extern const char* const Reconnecting;
extern const char* const SessionClosed;
// Filled with: the command's first word, why.
extern const char* const LostWhileAwaiting;
// Filled with: the step of the SSH connect, libssh's reason.
extern const char* const SshStepFailed;
extern const char* const SshKeyExchange;
extern const char* const SshHostKeyLookup;
extern const char* const SshChannel;
extern const char* const SshShell;
extern const char* const SshTransfer;
// Filled with: host:port, user.
extern const char* const SshPasswordRefused;
// Filled with: host:port, key type, fingerprint received.
extern const char* const HostKeyUnknown;
// Filled with: host:port, key type, fingerprint received.
extern const char* const HostKeyChanged;
// Filled with: host:port, key type, fingerprint received.
extern const char* const HostKeyRevoked;
// Filled with: host:port, the pinned fingerprint, key type, fingerprint received.
extern const char* const HostKeyNotPinned;
// Filled with: host:port, key type, fingerprint received, libssh's reason.
extern const char* const HostKeyNotRecorded;
// Filled with: the command's first word.
extern const char* const MalformedErrorLine;
// Filled with: the reply's size in bytes.
extern const char* const TooManyLines;
// Filled with: the data line's size in bytes.
extern const char* const TooManyRows;
// Filled with: the text.
extern const char* const NotADecimal;
// Filled with: the group id.
extern const char* const NotAGroupId;
// Filled with: key, number of its values, number expected, the key that set that number.
extern const char* const TooFewValues;
// Filled with: path, the reason.
extern const char* const FileNotCreated;
// Filled with: the command's first word.
extern const char* const StillConnecting;

}  // namespace quorin::messages
