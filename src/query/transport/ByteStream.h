#pragma once

#include <string_view>

namespace quorin {

// A connected stream of bytes to a query server. The TCP connection is one; another transport
// (an SSH channel, say) can take its place behind the same operations.
class TByteStream {
public:
    virtual ~TByteStream() = default;

    virtual void Connect() = 0;
    virtual bool Connected() const = 0;
    // Waits up to timeoutMs (a negative value: without limit) for bytes and returns every byte
    // received so far and not yet returned; the view stays valid until the next call. Returns an
    // empty view when the time ran out. Raises TConnectionError when the peer has closed the
    // connection or the transport failed.
    virtual std::string_view Read(int timeoutMs) = 0;
    // Writes the whole block or raises TConnectionError.
    virtual void Write(std::string_view bytes) = 0;
    // Wakes a reader blocked in Read (which then raises) without releasing the stream; safe to
    // call from another thread.
    virtual void Shutdown() = 0;
    virtual void Close() = 0;
};

}  // namespace quorin
