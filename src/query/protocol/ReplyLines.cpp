#include "ReplyLines.h"

#include <algorithm>
#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Utf8.h"

namespace quorin {

std::vector<std::string_view> SplitRowViews(std::string_view line) {
    std::vector<std::string_view> rows;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t bar = line.find('|', pos);
        if (bar == std::string_view::npos) bar = line.size();
        rows.push_back(line.substr(pos, bar - pos));
        pos = bar + 1;
    }
    return rows;
}

namespace {

struct TLineSpan {
    std::size_t start, size;
};

// Where the lines of the text lie. Each kind of break is searched with memchr and its next
// position remembered, so the text is scanned once for LF and once for CR.
std::vector<TLineSpan> LineSpans(std::string_view text) {
    std::vector<TLineSpan> spans;
    std::size_t nextLf = text.find('\n'), nextCr = text.find('\r');
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (nextLf < pos) nextLf = text.find('\n', pos);
        if (nextCr < pos) nextCr = text.find('\r', pos);
        const std::size_t brk = std::min(nextLf, nextCr);
        if (brk == std::string_view::npos) {
            spans.push_back({pos, text.size() - pos});
            break;
        }
        spans.push_back({pos, brk - pos});
        pos = brk + 1;
        if (text[brk] == '\n' && pos < text.size() && text[pos] == '\r') ++pos;
    }
    return spans;
}

// The spans of the lines between the breaks (positions of LF or CR, in order), as LineSpans.
std::vector<TLineSpan> SpansBetween(std::string_view text, const std::vector<std::size_t>& breaks) {
    std::vector<TLineSpan> spans;
    spans.reserve(breaks.size() + 1);
    std::size_t pos = 0;
    for (std::size_t b = 0; b < breaks.size() && pos < text.size(); ++b) {
        const std::size_t brk = breaks[b];
        if (brk < pos) continue;  // the CR of an LF CR pair
        spans.push_back({pos, brk - pos});
        pos = brk + 1;
        if (text[brk] == '\n' && pos < text.size() && text[pos] == '\r') ++pos;
    }
    if (pos < text.size()) spans.push_back({pos, text.size() - pos});
    return spans;
}

// Finds the line breaks (LF or CR) of well-formed UTF-8 text, many bytes at a time over ASCII;
// false when the text is not well-formed.
bool FindBreaksOfWellFormed(std::string_view text, std::vector<std::size_t>& breaks) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Sixty-four bytes of ASCII without a break at a time, the bulk of every reply.
        if (i + 64 <= n) {
            const auto* block = reinterpret_cast<const __m128i*>(p + i);
            const __m128i a = _mm_loadu_si128(block), b = _mm_loadu_si128(block + 1);
            const __m128i c = _mm_loadu_si128(block + 2), d = _mm_loadu_si128(block + 3);
            const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
            const __m128i any =
                _mm_or_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)),
                             _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(a, cr)),
                                                       _mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr))),
                                          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, lf), _mm_cmpeq_epi8(c, cr)),
                                                       _mm_or_si128(_mm_cmpeq_epi8(d, lf), _mm_cmpeq_epi8(d, cr)))));
            if (_mm_movemask_epi8(any) == 0) {
                i += 64;
                continue;
            }
        }
        if (i + 16 <= n) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
            auto lineBreaks = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))));
            // The ASCII bytes before the first other one, with the breaks among them.
            const unsigned ascii = high == 0 ? 16 : static_cast<unsigned>(std::countr_zero(high));
            if (ascii < 16) lineBreaks &= (1u << ascii) - 1;
            for (; lineBreaks != 0; lineBreaks &= lineBreaks - 1)
                breaks.push_back(i + static_cast<std::size_t>(std::countr_zero(lineBreaks)));
            i += ascii;
            if (ascii == 16) continue;
        }
#endif
        if (p[i] < 0x80) {
            if (p[i] == '\n' || p[i] == '\r') breaks.push_back(i);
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

std::vector<std::string> DecodeReplyLines(std::string&& bytes) {
    std::vector<std::size_t> breaks;
    breaks.reserve(8);  // a reply's few lines, without growing
    if (!FindBreaksOfWellFormed(bytes, breaks)) {
        DecodeUTF8InPlace(bytes);
        return SplitReplyLinesInPlace(std::move(bytes));
    }
    const std::vector<TLineSpan> spans = SpansBetween(bytes, breaks);
    return LinesKeepingTheLongest(std::move(bytes), spans);
}

}  // namespace quorin
