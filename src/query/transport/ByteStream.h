#pragma once

#include <string>
#include <string_view>

namespace quorin {

/// A connected stream of bytes to a query server. The TCP connection is one; another transport
/// (an SSH channel, say) can take its place behind the same operations.
///
/// Threads: Read and Write may run at the same time on two threads (a reader and a writer).
/// Shutdown may be called from any thread at any time; Close and Connect only while no Read or
/// Write runs (the owner sees to that, e.g. by joining its reader first).
///
/// An own transport derives from this class and is handed to a client's constructor, which owns
/// it and calls Connect first. It moves bytes only: the client frames lines, replies and
/// notifications itself, so Read may return any piece of the stream (a part of a line, several
/// lines). A transport that reaches a server by other means than TCP (a tunnel, a pipe, a test's
/// in-memory peer) needs only these six operations:
/// @code
///   class TPipeStream final : public quorin::TByteStream {
///   public:
///       void Connect() override;                        // open; raise TConnectError on failure
///       bool Connected() const override;
///       std::string_view Read(int timeoutMs) override;  // "" on time-out; TConnectionError at the end
///       void Write(std::string_view bytes) override;    // all of it, or TConnectionError
///       void Shutdown() override;                       // wake Read/Write, cancel Connect
///       void Close() override;
///   };
///   quorin::TThreadedQuorinTS3 client(std::make_unique<TPipeStream>(), false);
/// @endcode
class TByteStream {
public:
    /// A transport releases its connection when destroyed.
    virtual ~TByteStream() = default;

    /// Connects anew, dropping a connection still up. Fails at once while a Shutdown since the
    /// last Close holds.
    /// @throws TConnectError when the connection cannot be made or was cancelled.
    virtual void Connect() = 0;
    /// Whether a connection is up: Connect succeeded and neither Close, nor the peer's closing,
    /// nor a failed Read or Write has ended it since.
    /// @return true while connected.
    virtual bool Connected() const = 0;
    /// Waits up to timeoutMs for bytes and returns every byte received so far and not yet
    /// returned; the view stays valid until the next call.
    /// @param timeoutMs the longest wait in ms; a negative value: without limit.
    /// @return the bytes, or an empty view when the time ran out.
    /// @throws TConnectionError when the peer has closed the connection or the transport failed
    ///         (also after a Shutdown).
    virtual std::string_view Read(int timeoutMs) = 0;
    /// Writes the whole block, waiting as long as it takes.
    /// @param bytes the bytes to send, as they are.
    /// @throws TConnectionError when the connection is not up or breaks (also after a Shutdown).
    virtual void Write(std::string_view bytes) = 0;
    /// Wakes a Read or Write blocked on the stream (which then raises) without releasing the
    /// connection, and cancels a Connect under way and every later one until Close: they raise
    /// TConnectError naming the cancellation. Safe from any thread at any time.
    virtual void Shutdown() = 0;
    /// Releases the connection and ends the cancellation of an earlier Shutdown.
    virtual void Close() = 0;
    /// Why this transport cannot carry the command `word` (its first word), or "" when it can. A
    /// client asks before it sends a command and raises TArgumentError with the reason.
    virtual std::string Refusal(std::string_view word) const {
        static_cast<void>(word);
        return {};
    }
    /// The host this stream connects to, as it was given (a name or an address); a file
    /// transfer's data connection goes there unless told otherwise.
    /// @return the host, or "" when the transport has none
    virtual std::string PeerHost() const { return {}; }
};

}  // namespace quorin
