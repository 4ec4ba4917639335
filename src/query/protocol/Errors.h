#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorin {

// The error line that closes every reply, as the error check read it.
struct TError {
    std::int64_t id = -1;
    std::string msg;
    std::string command;
    std::int64_t failed_permid = -1;
    // The missing permission: "#id (name)" resolved from failed_permid, or the name a server
    // gave as failed_permission.
    std::string failed_perm;
    // The server's further word on the error, unescaped; empty when it said none. Flood and
    // ban errors name the time to wait here.
    std::string extra_msg;
};

// What the server said about a file transfer it refused to set up.
struct TFtInitError {
    std::int64_t status = -1;
    std::string msg;
    std::int64_t size = -1;
};

// Base of every exception the library raises; what() is the message in UTF-8.
class TQuorinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The exception's class name, as a console program shows it before the message.
    virtual const char* ClassName() const noexcept = 0;
};

#define QUORIN_ERROR_CLASS_NAME(name) \
    const char* ClassName() const noexcept override { return #name; }

// The server answered with an error line.
class TTS3Error : public TQuorinError {
public:
    explicit TTS3Error(const TError& error);
    QUORIN_ERROR_CLASS_NAME(TTS3Error)
    TError Error;
};

// No complete reply came in time, or the connection broke while waiting.
class TTimeoutError : public TQuorinError {
public:
    TTimeoutError();
    // No byte of the reply for `limitMs`: the message names that limit.
    static TTimeoutError Silence(std::int32_t limitMs);
    // The reply did not end within its deadline of `limitMs`, although bytes kept coming.
    static TTimeoutError ReplyUnfinished(std::int32_t limitMs);
    QUORIN_ERROR_CLASS_NAME(TTimeoutError)

private:
    explicit TTimeoutError(const std::string& message);
};

// The server refused to set up a file transfer.
class TTS3FtInitError : public TQuorinError {
public:
    explicit TTS3FtInitError(const TFtInitError& error);
    QUORIN_ERROR_CLASS_NAME(TTS3FtInitError)
    TFtInitError Error;
};

// Connecting failed: the host could not be resolved or refused the connection.
class TConnectError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TConnectError)
};

// The server's SSH host key was refused: unknown, changed, or not the pinned one. The message
// names the host, the key type and the fingerprint received, so that it can be checked and pinned.
class THostKeyError : public TConnectError {
public:
    using TConnectError::TConnectError;
    const char* ClassName() const noexcept override { return "THostKeyError"; }
};

// The connection is closed or unusable, so a command cannot be sent or answered.
class TConnectionError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TConnectionError)
};

// A reply outgrew the size limit; the connection cannot be framed any further.
class TReplyTooLargeError : public TConnectionError {
public:
    using TConnectionError::TConnectionError;
    const char* ClassName() const noexcept override { return "TReplyTooLargeError"; }
};

// A reply broke the protocol's form: its error line names no plain non-negative id, or it would
// be parsed into far more lines, rows or array elements than its bytes can hold when well-formed.
// The reply is dropped whole; the stream stays framed, so the next command can be sent.
class TProtocolError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TProtocolError)
};

// A text could not be read as the number it should hold.
class TConvertError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TConvertError)
};

// A call was refused before anything was sent: the arguments cannot form a valid command.
class TArgumentError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TArgumentError)
};

// A file (such as the traffic log) could not be created or written.
class TFileError : public TQuorinError {
public:
    using TQuorinError::TQuorinError;
    QUORIN_ERROR_CLASS_NAME(TFileError)
};

#undef QUORIN_ERROR_CLASS_NAME

}  // namespace quorin
