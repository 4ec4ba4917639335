#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace quorin {

/// The language of the library's messages: the what() of its exceptions and the reasons its
/// handlers are given.
enum class TMessageLanguage : std::uint8_t {
    German,   ///< the default; a text may span lines (CR LF)
    English,  ///< every text on one line
};

/// Chooses the language of every message the library makes from now on, in every thread of the
/// process; a message already made keeps its text. May be called while other threads make messages.
/// @param language the language of the messages to come.
void SetMessageLanguage(TMessageLanguage language);

/// The language messages are made in now; safe from any thread.
/// @return German until SetMessageLanguage chose another.
TMessageLanguage MessageLanguage();

}  // namespace quorin

/// The library's message texts, kept apart from the code so that they can be translated. A
/// program needs only SetMessageLanguage; these are for tests and tools that check the texts.
namespace quorin::messages {

/// Fills the placeholders of a message text in order: "%s" takes the next string, "%d" the next
/// number (already written in decimal).
/// @param text a message text, as a TMessage gives it.
/// @param values the values in the order of the placeholders; a placeholder without one stays as it is.
/// @return the filled text.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);

/// Milliseconds as seconds the way `language` writes them: "5", "0,2" in German, "0.2" in English.
/// @param milliseconds the time
/// @param language the language whose decimal sign is used
/// @return the seconds as text
std::string Seconds(std::int32_t milliseconds, TMessageLanguage language);

/// Every message of the library, in the order of the table of texts (AllMessages()).
enum class TMessageId : std::uint8_t {
    QueryFailed,
    QueryFailedPermission,
    ReplyTimedOut,
    ReplySilentFor,
    ReplyUnfinished,
    FtInitRefused,
    ReplyTooLarge,
    NoReplyYet,
    CommandHoldsLineBreak,
    ConnectionUnusable,
    NotConnected,
    ConnectFailed,
    ConnectionBroken,
    StreamNotConnected,
    ClosedByServer,
    ConnectTimedOut,
    ConnectCancelled,
    Reconnecting,
    SessionClosed,
    LostWhileAwaiting,
    SshStepFailed,
    SshKeyExchange,
    SshHostKeyLookup,
    SshChannel,
    SshShell,
    SshTransfer,
    SshPasswordRefused,
    HostKeyUnknown,
    HostKeyChanged,
    HostKeyRevoked,
    HostKeyNotPinned,
    HostKeyNotRecorded,
    MalformedErrorLine,
    TooManyLines,
    TooManyRows,
    NotADecimal,
    NotAGroupId,
    TooFewValues,
    FileNotCreated,
    LogNotWritten,
    StillConnecting,
    WebQueryNotCarried,
    WebQueryCertificateRefused,
    WebQueryCertificateNotPinned,
    WebQueryPlainHttp,
    WebQueryNoStatus,
    WebQueryRequestFailed,
    FileTransferFailed,
    TransferRefused,
    TransferCancelled,
    TransferSilent,
    TransferEndedEarly,
    TransferSurplus,
    TransferBroken,
    TransferSizeDiffers,
    TransferSourceShort,
    TransferFileUnusable,
    TransferNoHost,
    TransferBeyondEnd,
    End,  ///< not a message: the number of messages
};

/// One message in each language, with the same placeholders in the same order.
struct TMessageTexts {
    TMessageId id;        ///< The message.
    const char* german;   ///< Its German text (UTF-8).
    const char* english;  ///< Its English text.
};

/// Every message once, in the order of TMessageId.
/// @return the table, of static storage.
std::span<const TMessageTexts> AllMessages();

/// A message of the table. It reads as its text in the language chosen at the moment it is read,
/// wherever a C string or a string view is expected.
class TMessage {
public:
    /// The message `id` of the table.
    /// @param id the message.
    constexpr explicit TMessage(TMessageId id) : id_(id) {}
    /// The text in `language`.
    /// @param language the language wanted.
    /// @return a static UTF-8 text.
    const char* In(TMessageLanguage language) const;
    /// The text in the language chosen now.
    const char* Text() const { return In(MessageLanguage()); }
    /// Text(), so that every use of a message name reads it in the language chosen now; a
    /// parameter of type std::string takes Text().
    operator const char*() const { return Text(); }
    /// Text() as a view.
    operator std::string_view() const { return Text(); }

private:
    TMessageId id_;
};

/// Filled with: command, msg, id.
inline constexpr TMessage QueryFailed{TMessageId::QueryFailed};
/// Filled with: command, msg, id, failed permission.
inline constexpr TMessage QueryFailedPermission{TMessageId::QueryFailedPermission};
/// No reply in time (the general TTimeoutError); no placeholder.
inline constexpr TMessage ReplyTimedOut{TMessageId::ReplyTimedOut};
/// Filled with: the limit in seconds.
inline constexpr TMessage ReplySilentFor{TMessageId::ReplySilentFor};
/// Filled with: the limit in seconds.
inline constexpr TMessage ReplyUnfinished{TMessageId::ReplyUnfinished};
/// Filled with: status, msg, size.
inline constexpr TMessage FtInitRefused{TMessageId::FtInitRefused};

/// Filled with: the size limit in bytes.
inline constexpr TMessage ReplyTooLarge{TMessageId::ReplyTooLarge};
/// An error line was asked for before any reply came; no placeholder.
inline constexpr TMessage NoReplyYet{TMessageId::NoReplyYet};
/// Filled with: the command up to its first line break.
inline constexpr TMessage CommandHoldsLineBreak{TMessageId::CommandHoldsLineBreak};
/// Filled with: why, the command's first word.
inline constexpr TMessage ConnectionUnusable{TMessageId::ConnectionUnusable};
/// Filled with: the command's first word.
inline constexpr TMessage NotConnected{TMessageId::NotConnected};
/// Filled with: host:port, the reason.
inline constexpr TMessage ConnectFailed{TMessageId::ConnectFailed};
/// Filled with: host:port, the reason.
inline constexpr TMessage ConnectionBroken{TMessageId::ConnectionBroken};
/// A reason: the transport is not connected.
inline constexpr TMessage StreamNotConnected{TMessageId::StreamNotConnected};
/// A reason: the server closed the connection.
inline constexpr TMessage ClosedByServer{TMessageId::ClosedByServer};
/// A reason: the connect time-out passed.
inline constexpr TMessage ConnectTimedOut{TMessageId::ConnectTimedOut};
/// A reason: the connect was cancelled (Shutdown, or the client being destroyed).
inline constexpr TMessage ConnectCancelled{TMessageId::ConnectCancelled};
/// A reason: a reconnect is under way.
inline constexpr TMessage Reconnecting{TMessageId::Reconnecting};
/// A reason: the session was ended with "quit".
inline constexpr TMessage SessionClosed{TMessageId::SessionClosed};
/// Filled with: the command's first word, why.
inline constexpr TMessage LostWhileAwaiting{TMessageId::LostWhileAwaiting};
/// Filled with: the step of the SSH connect, libssh's reason.
inline constexpr TMessage SshStepFailed{TMessageId::SshStepFailed};
/// A step of the SSH connect, for SshStepFailed: the key exchange.
inline constexpr TMessage SshKeyExchange{TMessageId::SshKeyExchange};
/// A step of the SSH connect: the host key check.
inline constexpr TMessage SshHostKeyLookup{TMessageId::SshHostKeyLookup};
/// A step of the SSH connect: opening the session channel.
inline constexpr TMessage SshChannel{TMessageId::SshChannel};
/// A step of the SSH connect: the shell request.
inline constexpr TMessage SshShell{TMessageId::SshShell};
/// A step of the SSH connection: moving bytes.
inline constexpr TMessage SshTransfer{TMessageId::SshTransfer};
/// Filled with: host:port, user.
inline constexpr TMessage SshPasswordRefused{TMessageId::SshPasswordRefused};
/// Filled with: host:port, key type, fingerprint received.
inline constexpr TMessage HostKeyUnknown{TMessageId::HostKeyUnknown};
/// Filled with: host:port, key type, fingerprint received.
inline constexpr TMessage HostKeyChanged{TMessageId::HostKeyChanged};
/// Filled with: host:port, key type, fingerprint received.
inline constexpr TMessage HostKeyRevoked{TMessageId::HostKeyRevoked};
/// Filled with: host:port, the pinned fingerprint, key type, fingerprint received.
inline constexpr TMessage HostKeyNotPinned{TMessageId::HostKeyNotPinned};
/// Filled with: host:port, key type, fingerprint received, libssh's reason.
inline constexpr TMessage HostKeyNotRecorded{TMessageId::HostKeyNotRecorded};
/// Filled with: the command's first word.
inline constexpr TMessage MalformedErrorLine{TMessageId::MalformedErrorLine};
/// Filled with: the reply's size in bytes.
inline constexpr TMessage TooManyLines{TMessageId::TooManyLines};
/// Filled with: the data line's size in bytes.
inline constexpr TMessage TooManyRows{TMessageId::TooManyRows};
/// Filled with: the text.
inline constexpr TMessage NotADecimal{TMessageId::NotADecimal};
/// Filled with: the group id.
inline constexpr TMessage NotAGroupId{TMessageId::NotAGroupId};
/// Filled with: key, number of its values, number expected, the key that set that number.
inline constexpr TMessage TooFewValues{TMessageId::TooFewValues};
/// Filled with: path, the reason.
inline constexpr TMessage FileNotCreated{TMessageId::FileNotCreated};
/// Filled with: the reason.
inline constexpr TMessage LogNotWritten{TMessageId::LogNotWritten};
/// Filled with: the command's first word.
inline constexpr TMessage StillConnecting{TMessageId::StillConnecting};
/// Filled with: the command's first word.
inline constexpr TMessage WebQueryNotCarried{TMessageId::WebQueryNotCarried};
/// Filled with: host:port, the certificate's fingerprint, libcurl's reason.
inline constexpr TMessage WebQueryCertificateRefused{TMessageId::WebQueryCertificateRefused};
/// Filled with: host:port, the pinned fingerprint, the certificate's fingerprint.
inline constexpr TMessage WebQueryCertificateNotPinned{TMessageId::WebQueryCertificateNotPinned};
/// Filled with: host:port.
inline constexpr TMessage WebQueryPlainHttp{TMessageId::WebQueryPlainHttp};
/// Filled with: the command's first word, the HTTP status.
inline constexpr TMessage WebQueryNoStatus{TMessageId::WebQueryNoStatus};
/// Filled with: the command's first word, host:port, libcurl's reason.
inline constexpr TMessage WebQueryRequestFailed{TMessageId::WebQueryRequestFailed};
/// Filled with: the server's file name, the reason (one of the Transfer* messages below).
inline constexpr TMessage FileTransferFailed{TMessageId::FileTransferFailed};
/// Filled with: status, msg.
inline constexpr TMessage TransferRefused{TMessageId::TransferRefused};
/// No placeholder.
inline constexpr TMessage TransferCancelled{TMessageId::TransferCancelled};
/// Filled with: the limit in seconds.
inline constexpr TMessage TransferSilent{TMessageId::TransferSilent};
/// Filled with: bytes received, bytes expected.
inline constexpr TMessage TransferEndedEarly{TMessageId::TransferEndedEarly};
/// Filled with: bytes expected.
inline constexpr TMessage TransferSurplus{TMessageId::TransferSurplus};
/// Filled with: the system's or the connection's reason.
inline constexpr TMessage TransferBroken{TMessageId::TransferBroken};
/// Filled with: the size the server reports, the size sent.
inline constexpr TMessage TransferSizeDiffers{TMessageId::TransferSizeDiffers};
/// Filled with: bytes read, bytes declared.
inline constexpr TMessage TransferSourceShort{TMessageId::TransferSourceShort};
/// Filled with: the local file's path.
inline constexpr TMessage TransferFileUnusable{TMessageId::TransferFileUnusable};
/// No placeholder.
inline constexpr TMessage TransferNoHost{TMessageId::TransferNoHost};
/// Filled with: the position to continue from, the file's size.
inline constexpr TMessage TransferBeyondEnd{TMessageId::TransferBeyondEnd};

}  // namespace quorin::messages
