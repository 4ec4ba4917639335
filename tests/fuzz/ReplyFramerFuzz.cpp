// Reply framing: the input is the byte stream a server sends. It is fed in pieces whose sizes come
// from the stream itself (the byte at the start of a piece), in one piece and byte by byte, with and
// without taking notifications out, with no size limit and with a limit taken from the last byte,
// and once dropping the reply in progress after each piece that begins with byte 0 (ClearPartial)
// or 1 (DropStaleReply), as the clients do before a new command.
//  - the items and the lines reported to OnLine are exactly those of a reference that applies the
//    framing rules byte by byte to the whole stream, wherever the stream is split; a final reply
//    line fed after the stream shows that both hold the same reply in progress;
//  - the size limit raises TReplyTooLargeError (and nothing else) exactly in the piece where the
//    reply in progress outgrows it, drops that reply, and framing goes on with the next piece;
//  - without notifications taken out, the replies put together are the stream so far, up to what
//    is still pending;
//  - every reply ends with LF CR and its last line, only its last, starts with "error"; with
//    notifications taken out no reply line starts with "notify" and every notification does;
//  - a reply decodes to valid UTF-8 that keeps its ASCII bytes, and splits into the framer's lines
//    (SplitReplyLines on the decoded text, DecodeReplyLines on the bytes), each decoded;
//  - masking secrets in each line reported keeps to the masker's contract (fuzzref::CheckMasking;
//    SecretMaskingFuzz tries it on any bytes);
//  - every notification handed out, decoded as the threaded client decodes it, parses without
//    raising: a notification with records gives one per row, each starting with its row's own
//    keys in wire order and unescaped, followed by exactly the keys of the row before that it
//    omits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "FuzzCheck.h"
#include "query/protocol/Errors.h"
#include "query/protocol/Escaping.h"
#include "query/protocol/Numbers.h"
#include "query/protocol/ReplyFramer.h"
#include "query/protocol/ReplyLines.h"
#include "query/protocol/SecretMasking.h"
#include "query/protocol/Utf8.h"
#include "query/protocol/ValueLookup.h"
#include "threaded/EventParsing.h"

namespace {

using quorin::TReplyFramer;
using TKind = TReplyFramer::TKind;
using TItems = std::vector<std::pair<TKind, std::string>>;

constexpr std::string_view LineEnd = "\n\r";
constexpr std::size_t NoLimit = SIZE_MAX;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The framing rules, applied byte by byte.
class TReferenceFramer {
public:
    TReferenceFramer(bool takeOut, std::size_t limit) : takeOut_(takeOut), limit_(limit) {}

    // Adds one byte; false when the reply in progress outgrows the limit and is dropped.
    bool Push(char c) {
        reply_ += c;
        if (reply_.size() > limit_) {
            Clear();
            return false;
        }
        if (c == '\r' && reply_.size() - lineStart_ >= 2 && reply_[reply_.size() - 2] == '\n') EndLine();
        return true;
    }
    void Clear() {
        reply_.clear();
        lineStart_ = 0;
    }
    // Keeps only an unfinished line that is, or may still become, a notification.
    void DropStale() {
        const std::string unfinished = reply_.substr(lineStart_);
        const bool mayBeNotification =
            !unfinished.empty() && (StartsWith(unfinished, "notify") || StartsWith("notify", unfinished));
        Clear();
        if (mayBeNotification) reply_ = unfinished;
    }

    TItems items;
    std::string lines;  // every complete line, in order

private:
    void EndLine() {
        const std::string line = reply_.substr(lineStart_);
        lines += line;
        if (takeOut_ && StartsWith(line, "notify")) {
            items.emplace_back(TKind::Notification, line.substr(0, line.size() - 2));
            reply_.resize(lineStart_);
        } else if (StartsWith(line, lineStart_ == 0 ? "error " : "error")) {
            items.emplace_back(TKind::Reply, reply_);
            Clear();
        } else {
            lineStart_ = reply_.size();
        }
    }

    bool takeOut_;
    std::size_t limit_;
    std::string reply_;
    std::size_t lineStart_ = 0;
};

// The lines of a reply, each with its LF CR.
std::vector<std::string_view> ReplyLines(std::string_view reply) {
    std::vector<std::string_view> lines;
    while (!reply.empty()) {
        const std::size_t end = reply.find(LineEnd);
        FUZZ_REQUIRE(end != std::string_view::npos);
        lines.push_back(reply.substr(0, end + 2));
        reply.remove_prefix(end + 2);
    }
    return lines;
}

void CheckReply(std::string_view reply, bool takeOut) {
    FUZZ_REQUIRE(reply.size() >= 2 && reply.substr(reply.size() - 2) == LineEnd);
    const std::vector<std::string_view> lines = ReplyLines(reply);
    FUZZ_REQUIRE(StartsWith(lines.back(), lines.size() == 1 ? "error " : "error"));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) FUZZ_REQUIRE(!StartsWith(lines[i], i == 0 ? "error " : "error"));
    if (takeOut)
        for (const std::string_view line : lines) FUZZ_REQUIRE(!StartsWith(line, "notify"));

    // What the client makes of it: decoded text, split into lines, exactly the framer's lines
    // (a lone CR or LF stays inside its line), each decoded.
    const std::string text = quorin::DecodeUTF8Bytes(reply);
    FUZZ_REQUIRE(fuzzref::IsValidUTF8(text));
    FUZZ_REQUIRE(fuzzref::AsciiOnly(text) == fuzzref::AsciiOnly(reply));
    FUZZ_REQUIRE(text.substr(text.size() - 2) == LineEnd);
    std::vector<std::string> framedLines;
    for (const std::string_view line : lines)
        framedLines.push_back(quorin::DecodeUTF8Bytes(line.substr(0, line.size() - 2)));
    FUZZ_REQUIRE(quorin::SplitReplyLines(std::string_view(text).substr(0, text.size() - 2)) == framedLines);
    FUZZ_REQUIRE(quorin::DecodeReplyLines(std::string(reply.substr(0, reply.size() - 2))) == framedLines);
}

// The pairs of a row: blank-separated tokens, a token without "=" a key with an empty value.
std::vector<std::pair<std::string, std::string>> RowPairs(std::string_view row) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= row.size(); ++i) {
        if (i < row.size() && row[i] != ' ') continue;
        const std::string_view token = row.substr(start, i - start);
        start = i + 1;
        if (token.empty()) continue;
        const std::size_t eq = token.find('=');
        pairs.emplace_back(std::string(token.substr(0, eq)),
                           eq == std::string_view::npos ? std::string() : quorin::UnescapeValue(token.substr(eq + 1)));
    }
    return pairs;
}

template <class Event>
void CheckRecords(std::string_view text, const std::vector<Event>& records) {
    std::vector<std::string_view> rows = quorin::SplitRowViews(text);
    if (rows.empty()) rows.emplace_back();
    FUZZ_REQUIRE(records.size() == rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& properties = records[i].properties;
        const auto own = RowPairs(rows[i]);
        FUZZ_REQUIRE(properties.size() >= own.size());
        FUZZ_REQUIRE(std::equal(own.begin(), own.end(), properties.begin()));
        const auto ownKey = [&](const std::string& key) {
            return std::any_of(own.begin(), own.end(), [&](const auto& pair) { return pair.first == key; });
        };
        std::vector<std::pair<std::string, std::string>> omitted;
        if (i > 0)
            std::copy_if(records[i - 1].properties.begin(), records[i - 1].properties.end(),
                         std::back_inserter(omitted), [&](const auto& pair) { return !ownKey(pair.first); });
        FUZZ_REQUIRE(std::equal(properties.begin() + static_cast<std::ptrdiff_t>(own.size()), properties.end(),
                                omitted.begin(), omitted.end()));
    }
}

void CheckNotification(std::string_view bytes) {
    const std::string line = quorin::DecodeUTF8Bytes(bytes);
    const std::size_t blank = line.find(' ');
    const std::string_view text =
        blank == std::string::npos ? std::string_view() : std::string_view(line).substr(blank + 1);
    const quorin::TEventRows rows = quorin::ParseNotification(line);
    std::visit(
        [&](const auto& records) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(records)>, std::monostate>) CheckRecords(text, records);
        },
        rows);
}

void Run(std::string_view stream, bool takeOut, std::size_t limit,
         const std::function<std::size_t(std::size_t)>& pieceAt, bool drops = false) {
    TReplyFramer framer(takeOut, limit);
    TReferenceFramer reference(takeOut, limit);
    std::string lines;
    framer.OnLine = [&](std::string_view line) {
        FUZZ_REQUIRE(line.size() >= 2 && line.find(LineEnd) == line.size() - 2);
        lines += line;
        fuzzref::CheckMasking(line, quorin::MaskSecrets);
    };
    TItems items;
    std::string replies;  // every reply put together
    bool overflowed = false;
    std::size_t pos = 0;
    while (pos < stream.size()) {
        const std::string_view piece = stream.substr(pos, std::max<std::size_t>(1, pieceAt(pos)));
        pos += piece.size();
        bool fits = true;
        for (std::size_t i = 0; fits && i < piece.size(); ++i) fits = reference.Push(piece[i]);
        try {
            framer.Feed(piece);
            FUZZ_REQUIRE(fits);
        } catch (const quorin::TReplyTooLargeError&) {
            FUZZ_REQUIRE(!fits);
            overflowed = true;
        }
        if (drops && piece[0] == '\0') {
            framer.ClearPartial();
            reference.Clear();
        } else if (drops && piece[0] == '\1') {
            framer.DropStaleReply();
            reference.DropStale();
        }
        while (framer.HasItem()) {
            TReplyFramer::TItem item = framer.TakeItem();
            if (item.kind == TKind::Notification) {
                FUZZ_REQUIRE(takeOut && StartsWith(item.bytes, "notify"));
                CheckNotification(item.bytes);
            } else {
                CheckReply(item.bytes, takeOut);
                replies += item.bytes;
            }
            FUZZ_REQUIRE(items.size() < reference.items.size());
            FUZZ_REQUIRE(item.kind == reference.items[items.size()].first);
            FUZZ_REQUIRE(item.bytes == reference.items[items.size()].second);
            items.emplace_back(item.kind, std::move(item.bytes));
        }
        FUZZ_REQUIRE(items.size() == reference.items.size());
        FUZZ_REQUIRE(lines.size() == reference.lines.size());
        if (!takeOut && !overflowed) FUZZ_REQUIRE(stream.substr(0, replies.size()) == replies);
    }
    FUZZ_REQUIRE(lines == reference.lines);

    // A line end and an error line end whatever reply is in progress (an empty one included), so
    // the reply that comes out shows what each side still held; a dropped reply leaves nothing.
    constexpr std::string_view Finish = "\n\rerror id=0 msg=ok\n\r";
    bool fits = true;
    for (std::size_t i = 0; fits && i < Finish.size(); ++i) fits = reference.Push(Finish[i]);
    try {
        framer.Feed(Finish);
        FUZZ_REQUIRE(fits);
    } catch (const quorin::TReplyTooLargeError&) {
        FUZZ_REQUIRE(!fits);
    }
    std::size_t taken = items.size();
    while (framer.HasItem()) {
        const TReplyFramer::TItem item = framer.TakeItem();
        FUZZ_REQUIRE(taken < reference.items.size());
        FUZZ_REQUIRE(item.kind == reference.items[taken].first && item.bytes == reference.items[taken].second);
        ++taken;
    }
    FUZZ_REQUIRE(taken == reference.items.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream = fuzzref::AsText(data, size);
    if (stream.empty()) return 0;
    const auto fromStream = [&](std::size_t pos) { return static_cast<std::size_t>(data[pos] % 16) + 1; };
    const auto whole = [&](std::size_t) { return size; };
    const auto byteByByte = [](std::size_t) { return std::size_t{1}; };
    const std::size_t limit = 1 + static_cast<std::size_t>(data[size - 1]) * size / 255;

    Run(stream, false, NoLimit, fromStream);
    Run(stream, true, NoLimit, fromStream);
    Run(stream, true, NoLimit, whole);
    Run(stream, true, NoLimit, byteByByte);
    Run(stream, true, limit, fromStream);
    Run(stream, false, limit, whole);
    Run(stream, true, NoLimit, fromStream, true);
    return 0;
}
