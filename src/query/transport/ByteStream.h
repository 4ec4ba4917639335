#pragma once

#include <string>
#include <string_view>

namespace quorin {

// A connected stream of bytes to a query server. The TCP connection is one; another transport
// (an SSH channel, say) can take its place behind the same operations.
//
// Threads: Read and Write may run at the same time on two threads (a reader and a writer).
// Shutdown may be called from any thread at any time; Close and Connect only while no Read or
// Write runs (the owner sees to that, e.g. by joining its reader first).
class TByteStream {
public:
    virtual ~TByteStream() = default;

    // Connects anew, dropping a connection still up; raises TConnectError. Fails at once while a
    // Shutdown since the last Close holds.
    virtual void Connect() = 0;
    virtual bool Connected() const = 0;
    // Waits up to timeoutMs (a negative value: without limit) for bytes and returns every byte
    // received so far and not yet returned; the view stays valid until the next call. Returns an
    // empty view when the time ran out. Raises TConnectionError when the peer has closed the
    // connection or the transport failed.
    virtual std::string_view Read(int timeoutMs) = 0;
    // Writes the whole block or raises TConnectionError.
    virtual void Write(std::string_view bytes) = 0;
    // Wakes a Read or Write blocked on the stream (which then raises) without releasing the
    // connection, and cancels a Connect under way and every later one until Close: they raise
    // TConnectError naming the cancellation.
    virtual void Shutdown() = 0;
    // Releases the connection and ends the cancellation of an earlier Shutdown.
    virtual void Close() = 0;
    /// The host this stream connects to, as it was given (a name or an address); a file
    /// transfer's data connection goes there unless told otherwise.
    /// @return the host, or "" when the transport has none
    virtual std::string PeerHost() const { return {}; }
};

}  // namespace quorin
