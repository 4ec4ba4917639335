#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorin {

/// The error line that closes every reply ("error id=512 msg=invalid\sclientID"), as the error
/// check read it. A plain value, carried by TTS3Error.
struct TError {
    std::int64_t id = -1;             ///< The error id: 0 success, else see TErrorId; -1 not read yet.
    std::string msg;                  ///< The server's text for it, unescaped ("invalid clientID").
    std::string command;              ///< The first word of the command the reply answers.
    std::int64_t failed_permid = -1;  ///< The permission missing for a permission error; -1: none named.
    /// That permission as "#id (name)", the name asked of the server (permget) when
    /// TQuorinTS3::ResolvePermNames is set, else "#id" with a guess from a built-in table or
    /// none; the name a server gave as failed_permission (WebQuery on TS6); empty when no
    /// permission was named.
    std::string failed_perm;
    /// The server's further word on the error, unescaped; empty when it said none. Flood and
    /// ban errors name the time to wait here.
    std::string extra_msg;
};

/// What the server said about a file transfer it refused to set up: ftinitupload and
/// ftinitdownload answer a refusal with a data row holding `status` and `msg` (the reply itself
/// ends in success). A plain value, carried by TTS3FtInitError.
struct TFtInitError {
    std::int64_t status = -1;  ///< The refusal's error id (as TErrorId, e.g. 2051 file not found); -1: none.
    std::string msg;           ///< The server's text for it, unescaped.
    std::int64_t size = -1;    ///< The file's size in bytes when the row names it; -1 otherwise.
};

/// Base of every exception the library raises; what() is the message in UTF-8, in the language
/// SetMessageLanguage chose when it was made. Catch this to catch them all.
class TQuorinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    /// The exception's class name, as a console program shows it before the message.
    /// @return the name of the most derived class ("TTS3Error", ...), a static string.
    virtual const char* ClassName() const noexcept = 0;
};

#define QUORIN_ERROR_CLASS_NAME(name) \
    const char* ClassName() const noexcept override { return #name; }

/// The server answered a command with an error line whose id is not 0 (nor 1281 "database empty
/// result set" while TQuorinTS3::IgnoreEmptyResult is set). Raised by every command method; the
/// command had no effect, or only the part the server names.
class TTS3Error : public TQuorinError {
public:
    /// Makes the message (command, msg, id and the failed permission) from `error`.
    /// @param error the error line as read.
    explicit TTS3Error(const TError& error);
    QUORIN_ERROR_CLASS_NAME(TTS3Error)
    TError Error;  ///< The error line: test Error.id against TErrorId.
};

/// No complete reply came in time (the reply time-out of SetReadTimeout, or the whole reply's
/// TQuorinTS3::ReplyDeadline), or, on TQuorinTS3, the connection broke while waiting. The command
/// may have run on the server. The threaded client reports a broken connection as
/// TConnectionError instead.
class TTimeoutError : public TQuorinError {
public:
    /// The general message: no reply in time.
    TTimeoutError();
    /// No byte of the reply for `limitMs`: the message names that limit.
    /// @param limitMs the reply time-out in ms (written in seconds).
    /// @return the exception to raise.
    static TTimeoutError Silence(std::int32_t limitMs);
    /// The reply did not end within its deadline of `limitMs`, although bytes kept coming.
    /// @param limitMs the deadline in ms (written in seconds).
    /// @return the exception to raise.
    static TTimeoutError ReplyUnfinished(std::int32_t limitMs);
    QUORIN_ERROR_CLASS_NAME(TTimeoutError)

private:
    explicit TTimeoutError(const std::string& message);
};

/// The server refused to set up a file transfer (FtInitUpload, FtInitDownload): its reply held a
/// status row instead of the transfer's key. The response record is left as it was.
class TTS3FtInitError : public TQuorinError {
public:
    /// Makes the message (status, msg, size) from `error`.
    /// @param error the refusal as read.
    explicit TTS3FtInitError(const TFtInitError& error);
    QUORIN_ERROR_CLASS_NAME(TTS3FtInitError)
    TFtInitError Error;  ///< The refusal: its status is the error id.
};

/// Connecting failed: the host could not be resolved or refused the connection, the connect
/// time-out passed, the connect was cancelled (TByteStream::Shutdown), or over SSH the key
/// exchange, the password or the shell failed. Raised by the constructors (TConnectMode::Now),
/// Reconnect and TByteStream::Connect; the message names host:port and the reason.
class TConnectError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TConnectError)
};

/// The server's SSH host key was refused: unknown, changed, revoked, or not the pinned one (see
/// TSshHostKeyCheck). Raised by TSshStream::Connect before the password is sent. The message
/// names the host, the key type and the fingerprint received, so that it can be checked and pinned.
class THostKeyError : public TConnectError {
public:
    using TConnectError::TConnectError;
    /// @return "THostKeyError".
    const char* ClassName() const noexcept override { return "THostKeyError"; }
};

/// The connection is closed or unusable, so a command cannot be sent or answered: not connected
/// (yet, or any more), broken while writing, while reading or (threaded client) while a reply was
/// awaited, or left unusable by an earlier TReplyTooLargeError. A command that raises it after
/// its line went out may have run.
class TConnectionError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TConnectionError)
};

/// A reply outgrew the size limit (TQuorinTS3::MaxReplyBytes); the connection cannot be framed
/// any further, so later commands raise TConnectionError until Reconnect.
class TReplyTooLargeError : public TConnectionError {
public:
    using TConnectionError::TConnectionError;
    /// @return "TReplyTooLargeError".
    const char* ClassName() const noexcept override { return "TReplyTooLargeError"; }
};

/// A reply broke the protocol's form: its error line names no plain non-negative id, or it would
/// be parsed into far more lines, rows or array elements than its bytes can hold when well-formed.
/// The reply is dropped whole; the stream stays framed, so the next command can be sent.
class TProtocolError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TProtocolError)
};

/// A text of a reply could not be read as the number it should hold (a decimal, a group id of a
/// list); the command that read it raises it.
class TConvertError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TConvertError)
};

/// A call was refused before anything was sent: the arguments cannot form a valid command (a
/// raw line break in a command line, lists of values that do not match, ...).
class TArgumentError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TArgumentError)
};

/// A file (such as the traffic log) could not be created, locked or written; the message names
/// the path and the system's reason.
class TFileError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TFileError)
};

#undef QUORIN_ERROR_CLASS_NAME

}  // namespace quorin
