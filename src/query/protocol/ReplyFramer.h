#pragma once

// Internal to the library, not part of its interface: installed because Client.h holds a member of its type.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "Defaults.h"

namespace quorin {

// Turns the received byte stream into replies and notifications. Bytes go in as they arrive,
// split anywhere; complete items come out in order. A reply is every line up to and including
// the first line that begins with "error" (the very first line of a reply only when it begins
// with "error " with the blank); lines end with LF CR. With notifications taken out, a line that
// begins with "notify" is removed from the reply in progress and handed out on its own.
// Only the newest line is ever examined, so framing costs time linear in the bytes received.
class TReplyFramer {
public:
    enum class TKind { Reply, Notification };
    struct TItem {
        TKind kind;
        std::string bytes;  // a reply with its final LF CR; a notification without its line end
    };

    explicit TReplyFramer(bool takeOutNotifications, std::size_t maxReplyBytes = DefaultMaxReplyBytes);

    // Adds received bytes; raises TReplyTooLargeError when a reply outgrows the size limit.
    void Feed(std::string_view bytes);
    void SetMaxReplyBytes(std::size_t bytes) { maxReplyBytes_ = bytes; }
    bool HasItem() const { return !items_.empty(); }
    TItem TakeItem();

    // Offers a buffer that is no longer needed (the data line of a reply that is over) to receive
    // the next replies into: one already in memory costs no fresh pages. Kept only when it is
    // larger than the current one.
    void Recycle(std::string buffer);

    // Drops the reply in progress (and any unfinished line).
    void ClearPartial();
    // Drops the reply in progress but keeps an unfinished line that begins like a notification:
    // the rest of that notification is still on its way.
    void DropStaleReply();

    // Called with every complete line (its LF CR included) as it ends, before it is framed.
    std::function<void(std::string_view line)> OnLine;

private:
    void EndLine();

    bool takeOutNotifications_;
    std::size_t maxReplyBytes_;
    std::string reply_;               // lines of the reply in progress, the newest possibly unfinished
    std::size_t lineStart_ = 0;       // where the newest line of reply_ begins
    std::size_t lastLargeReply_ = 0;  // the size of the last reply beyond 64 KiB
    std::deque<TItem> items_;
};

}  // namespace quorin
