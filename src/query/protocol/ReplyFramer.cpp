#include "ReplyFramer.h"

#include <algorithm>

#include "Errors.h"
#include "Messages.h"

namespace quorin {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Replies beyond this size are large: the next reply that grows past it is likely as large as
// the last large one (the same list asked for again).
constexpr std::size_t LargeReplyBytes = 64 * 1024;

}  // namespace

TReplyFramer::TReplyFramer(bool takeOutNotifications, std::size_t maxReplyBytes)
    : takeOutNotifications_(takeOutNotifications), maxReplyBytes_(maxReplyBytes) {}

void TReplyFramer::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t cr = bytes.find('\r');
        const std::size_t take = cr == std::string_view::npos ? bytes.size() : cr + 1;
        // A whole notification line needs no copy into the reply in progress: it leaves it at once.
        if (takeOutNotifications_ && lineStart_ == reply_.size() && cr != std::string_view::npos && cr >= 1 &&
            bytes[cr - 1] == '\n' && StartsWith(bytes, "notify") && reply_.size() + take <= maxReplyBytes_) {
            const std::string_view line = bytes.substr(0, take);
            if (OnLine) OnLine(line);
            items_.push_back({TKind::Notification, std::string(line.substr(0, line.size() - 2))});
            bytes.remove_prefix(take);
            continue;
        }
        if (reply_.size() + take > maxReplyBytes_) {
            ClearPartial();
            throw TReplyTooLargeError(messages::Fill(messages::ReplyTooLarge, {std::to_string(maxReplyBytes_)}));
        }
        const std::size_t needed = reply_.size() + take;
        if (needed > reply_.capacity() && needed > LargeReplyBytes && needed < lastLargeReply_) {
            // One buffer of the expected size (with room to spare) instead of doubling, which
            // copies each time and for a moment holds both buffers.
            reply_.reserve(std::min(lastLargeReply_ + lastLargeReply_ / 8, maxReplyBytes_));
        }
        reply_.append(bytes.data(), take);
        bytes.remove_prefix(take);
        if (cr != std::string_view::npos && reply_.size() >= lineStart_ + 2 && reply_[reply_.size() - 2] == '\n') {
            EndLine();
        }
    }
}

void TReplyFramer::EndLine() {
    const std::string_view line = std::string_view(reply_).substr(lineStart_);
    if (OnLine) OnLine(line);
    if (takeOutNotifications_ && StartsWith(line, "notify")) {
        items_.push_back({TKind::Notification, std::string(line.substr(0, line.size() - 2))});
        reply_.resize(lineStart_);
        return;
    }
    const bool endsReply = lineStart_ == 0 ? StartsWith(line, "error ") : StartsWith(line, "error");
    if (endsReply) {
        if (reply_.size() > LargeReplyBytes) lastLargeReply_ = reply_.size();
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

void TReplyFramer::Recycle(std::string buffer) {
    if (buffer.capacity() <= reply_.capacity()) return;
    buffer.assign(reply_);
    reply_.swap(buffer);
}

void TReplyFramer::ClearPartial() {
    reply_.clear();
    lineStart_ = 0;
}

void TReplyFramer::DropStaleReply() {
    constexpr std::string_view Notify = "notify";
    const std::string_view unfinished = std::string_view(reply_).substr(lineStart_);
    if (unfinished.empty() || unfinished.substr(0, Notify.size()) != Notify.substr(0, unfinished.size())) {
        ClearPartial();
        return;
    }
    reply_.erase(0, lineStart_);
    lineStart_ = 0;
}

}  // namespace quorin
