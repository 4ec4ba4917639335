/*
 * Cuts an incoming byte stream into whole replies and notifications, whatever the size of the
 * chunks fed. Feed gathers bytes in reply_, EndLine decides what a finished line means, and
 * TakeItem hands out the oldest queued item, so one must be waiting. lineStart_ marks where the
 * unfinished line begins in reply_.
 */
#include "ReplyFramer.h"

#include "Errors.h"

namespace quorin {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

TReplyFramer::TReplyFramer(bool takeOutNotifications, std::size_t maxReplyBytes)
    : takeOutNotifications_(takeOutNotifications), maxReplyBytes_(maxReplyBytes) {}

void TReplyFramer::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t cr = bytes.find('\r');
        const std::size_t take = cr == std::string_view::npos ? bytes.size() : cr + 1;
        if (reply_.size() + take > maxReplyBytes_) {
            ClearPartial();
            throw TReplyTooLargeError("Die Antwort des Servers ist größer als " + std::to_string(maxReplyBytes_) +
                                      " Bytes");
        }
        reply_.append(bytes.data(), take);
        bytes.remove_prefix(take);
        // Lines end in LF CR. Looking back in reply_ finds the pair even when its bytes came in
        // separate calls; the size check keeps a lone first CR from indexing before the text.
        if (cr != std::string_view::npos && reply_.size() >= lineStart_ + 2 &&
            reply_[reply_.size() - 2] == '\n') {
            EndLine();
        }
    }
}

void TReplyFramer::EndLine() {
    const std::string_view line = std::string_view(reply_).substr(lineStart_);
    if (OnLine) OnLine(line);
    if (takeOutNotifications_ && StartsWith(line, "notify")) {
        items_.push_back({TKind::Notification, std::string(line.substr(0, line.size() - 2))});
        // Cutting back to lineStart_ keeps the earlier lines of a reply that the notification
        // interrupted.
        reply_.resize(lineStart_);
        return;
    }
    // A first line needs the blank, so data such as "errors=1" does not end the reply.
    const bool endsReply = lineStart_ == 0 ? StartsWith(line, "error ") : StartsWith(line, "error");
    if (endsReply) {
        items_.push_back({TKind::Reply, std::move(reply_)});
        reply_.clear();
        lineStart_ = 0;
        return;
    }
    lineStart_ = reply_.size();
}

TReplyFramer::TItem TReplyFramer::TakeItem() {
    TItem item = std::move(items_.front());
    items_.pop_front();
    return item;
}

void TReplyFramer::ClearPartial() {
    reply_.clear();
    lineStart_ = 0;
}

}  // namespace quorin
