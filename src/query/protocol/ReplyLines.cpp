#include "ReplyLines.h"

#include <bit>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Defaults.h"
#include "Errors.h"
#include "Messages.h"
#include "Utf8.h"

namespace quorin {

std::vector<std::string_view> SplitRowViews(std::string_view line) { return SplitRowViews(line, SIZE_MAX); }

std::vector<std::string_view> SplitRowViews(std::string_view line, std::size_t maxRows) {
    std::vector<std::string_view> rows;
    SplitRowViews(line, maxRows, rows);
    return rows;
}

void SplitRowViews(std::string_view line, std::size_t maxRows, std::vector<std::string_view>& rows) {
    rows.clear();
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (rows.size() == maxRows)
            throw TProtocolError(messages::Fill(messages::TooManyRows, {std::to_string(line.size())}));
        std::size_t bar = line.find('|', pos);
        if (bar == std::string_view::npos) bar = line.size();
        rows.push_back(line.substr(pos, bar - pos));
        pos = bar + 1;
    }
}

namespace {

constexpr std::string_view LineEnd = "\n\r";

struct TLineSpan {
    std::size_t start, size;
};

// What one line takes while the text is split: its break, its span and its string.
constexpr std::size_t LineStructureBytes = sizeof(std::size_t) + sizeof(TLineSpan) + sizeof(std::string);

[[noreturn]] void RaiseTooManyLines(std::size_t bytes) {
    throw TProtocolError(messages::Fill(messages::TooManyLines, {std::to_string(bytes)}));
}

// Where the lines of the text lie, each LF CR found by a search for the pair.
std::vector<TLineSpan> LineSpans(std::string_view text) {
    const std::size_t maxLines = MaxReplyLines(text.size());
    std::vector<TLineSpan> spans;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (spans.size() == maxLines) RaiseTooManyLines(text.size());
        const std::size_t brk = text.find(LineEnd, pos);
        if (brk == std::string_view::npos) {
            spans.push_back({pos, text.size() - pos});
            break;
        }
        spans.push_back({pos, brk - pos});
        pos = brk + LineEnd.size();
    }
    return spans;
}

// The spans of the lines between the breaks (the positions of the LF of each LF CR, in order),
// as LineSpans.
std::vector<TLineSpan> SpansBetween(std::string_view text, const std::vector<std::size_t>& breaks) {
    std::vector<TLineSpan> spans;
    spans.reserve(breaks.size() + 1);
    std::size_t pos = 0;
    for (const std::size_t brk : breaks) {
        spans.push_back({pos, brk - pos});
        pos = brk + LineEnd.size();
    }
    if (pos < text.size()) spans.push_back({pos, text.size() - pos});
    return spans;
}

// Finds the line ends (LF CR) of well-formed UTF-8 text, many bytes at a time over ASCII; false
// when the text is not well-formed. More than maxBreaks of them raise TProtocolError.
bool FindBreaksOfWellFormed(std::string_view text, std::vector<std::size_t>& breaks, std::size_t maxBreaks) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // The LF at `at` ends a line when a CR follows it.
    const auto lineFeed = [&](std::size_t at) {
        if (at + 1 == n || p[at + 1] != '\r') return;
        if (breaks.size() == maxBreaks) RaiseTooManyLines(n);
        breaks.push_back(at);
    };
    std::size_t i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Sixty-four bytes of ASCII without a LF at a time, the bulk of every reply.
        if (i + 64 <= n) {
            const auto* block = reinterpret_cast<const __m128i*>(p + i);
            const __m128i a = _mm_loadu_si128(block), b = _mm_loadu_si128(block + 1);
            const __m128i c = _mm_loadu_si128(block + 2), d = _mm_loadu_si128(block + 3);
            const __m128i lf = _mm_set1_epi8('\n');
            const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)),
                                             _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(b, lf)),
                                                          _mm_or_si128(_mm_cmpeq_epi8(c, lf), _mm_cmpeq_epi8(d, lf))));
            if (_mm_movemask_epi8(any) == 0) {
                i += 64;
                continue;
            }
        }
        if (i + 16 <= n) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
            auto lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
            // The ASCII bytes before the first other one, with the LFs among them.
            const unsigned ascii = high == 0 ? 16 : static_cast<unsigned>(std::countr_zero(high));
            if (ascii < 16) lineFeeds &= (1u << ascii) - 1;
            for (; lineFeeds != 0; lineFeeds &= lineFeeds - 1)
                lineFeed(i + static_cast<std::size_t>(std::countr_zero(lineFeeds)));
            i += ascii;
            if (ascii == 16) continue;
        }
#endif
        if (p[i] < 0x80) {
            if (p[i] == '\n') lineFeed(i);
            ++i;
            continue;
        }
        // One sequence, as long as its lead byte says.
        const std::size_t length = p[i] >= 0xF0 ? 4 : p[i] >= 0xE0 ? 3 : 2;
        if (i + length > n || WellFormedUTF8Prefix(text.substr(i, length)) != length) return false;
        i += length;
    }
    return true;
}

// The lines of the text at the spans; the longest one keeps the text's buffer.
std::vector<std::string> LinesKeepingTheLongest(std::string&& text, const std::vector<TLineSpan>& spans) {
    std::vector<std::string> lines(spans.size());
    if (spans.empty()) return lines;
    std::size_t longest = 0;
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].size > spans[longest].size) longest = i;
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (i != longest) lines[i].assign(text, spans[i].start, spans[i].size);
    text.resize(spans[longest].start + spans[longest].size);
    text.erase(0, spans[longest].start);
    lines[longest] = std::move(text);
    return lines;
}

}  // namespace

std::vector<std::string> SplitReplyLines(std::string_view text) {
    std::vector<std::string> lines;
    for (const TLineSpan& span : LineSpans(text)) lines.emplace_back(text.substr(span.start, span.size));
    return lines;
}

std::vector<std::string> SplitReplyLinesInPlace(std::string&& text) {
    const std::vector<TLineSpan> spans = LineSpans(text);
    return LinesKeepingTheLongest(std::move(text), spans);
}

std::size_t MaxReplyLines(std::size_t bytes) { return StructureBudget(bytes) / LineStructureBytes; }

std::vector<std::string> DecodeReplyLines(std::string&& bytes) {
    const std::size_t maxLines = MaxReplyLines(bytes.size());
    std::vector<std::size_t> breaks;
    breaks.reserve(8);  // a reply's few lines, without growing
    if (!FindBreaksOfWellFormed(bytes, breaks, maxLines)) {
        DecodeUTF8InPlace(bytes);
        return SplitReplyLinesInPlace(std::move(bytes));
    }
    const std::vector<TLineSpan> spans = SpansBetween(bytes, breaks);
    if (spans.size() > maxLines) RaiseTooManyLines(bytes.size());
    return LinesKeepingTheLongest(std::move(bytes), spans);
}

}  // namespace quorin
