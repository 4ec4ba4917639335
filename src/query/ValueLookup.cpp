/*
 * Reads values out of reply text: SplitReplyLines cuts a reply into lines, SplitRowViews cuts a
 * line into rows, and the Read functions pick a value by key. FindValue returns the raw, still
 * escaped value and whether its token was the last, which NumberValue needs to choose its result
 * for bad numbers. Raw values and rows are views, so the text they came from must outlive them.
 */
#include "ValueLookup.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "Codec.h"

namespace quorin {
namespace {

// Calls visit(token, isLast) for each blank-separated token until it returns true.
template <class Visit>
void ForEachToken(std::string_view line, Visit visit) {
    // An empty line still gives one visit, with an empty token marked as last; double blanks give
    // an empty token between them.
    std::size_t pos = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', pos);
        const bool last = blank == std::string_view::npos;
        const std::string_view token = line.substr(pos, last ? std::string_view::npos : blank - pos);
        if (visit(token, last) || last) return;
        pos = blank + 1;
    }
}

}  // namespace

std::optional<TRawValue> FindValue(std::string_view line, std::string_view key) {
    std::optional<TRawValue> found;
    ForEachToken(line, [&](std::string_view token, bool last) {
        // The "=" must follow right after the key, so key "id" in "sid=1 id=7" skips "sid=1" and
        // finds "7". A bare "id" without "=" does not count as found.
        if (token.size() > key.size() && token[key.size()] == '=' &&
            std::memcmp(token.data(), key.data(), key.size()) == 0) {
            found = TRawValue{token.substr(key.size() + 1), last};
            return true;
        }
        return false;
    });
    return found;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    // from_chars takes "-" but not "+"; a "+" before "-" would make "+-5" read as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: "12x", an empty text and an overflow all give
    // nullopt.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string TextValue(const std::optional<TRawValue>& value) {
    return value ? UnescapeValue(value->text) : std::string();
}

// A missing value gives -1. One that is no number gives -3 at the end of the line and 0 elsewhere:
// "id=x" reads as -3, "id=x a=1" as 0.
std::int64_t NumberValue(const std::optional<TRawValue>& value) {
    if (!value) return -1;
    if (const auto number = ParseInt64(value->text)) return *number;
    return value->endsLine ? -3 : 0;
}

std::int64_t UnsignedValue(const std::optional<TRawValue>& value) {
    return value ? DigitsToUInt64(value->text, 0) : 0;
}

std::string ReadText(std::string_view line, std::string_view key) { return TextValue(FindValue(line, key)); }
std::int64_t ReadNumber(std::string_view line, std::string_view key) { return NumberValue(FindValue(line, key)); }
std::int64_t ReadUnsigned(std::string_view line, std::string_view key) { return UnsignedValue(FindValue(line, key)); }

double ReadReal(std::string_view line, std::string_view key) {
    // -1.0 stays when no token starts with the key; -2.0 means the first such token had no "="
    // right after it.
    double result = -1.0;
    ForEachToken(line, [&](std::string_view token, bool) {
        if (token.substr(0, key.size()) != key) return false;
        if (token.size() == key.size() || token[key.size()] != '=') {
            result = -2.0;
        } else {
            result = ParseDecimal(std::string(token.substr(key.size() + 1)));
        }
        return true;
    });
    return result;
}

// Empty rows in the middle are kept, but a bar at the end adds none: "a||b" gives three rows, "a|"
// gives one, and an empty line gives none.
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
        // A break that was not found is npos, the largest value, so it is never below pos and the
        // search is not repeated.
        if (nextLf < pos) nextLf = text.find('\n', pos);
        if (nextCr < pos) nextCr = text.find('\r', pos);
        const std::size_t brk = std::min(nextLf, nextCr);
        if (brk == std::string_view::npos) {
            spans.push_back({pos, text.size() - pos});
            break;
        }
        spans.push_back({pos, brk - pos});
        pos = brk + 1;
        // LF CR counts as one break, CR LF as two: "a\n\rb" gives "a" and "b", while "a\r\nb" has
        // an empty line between them.
        if (text[brk] == '\n' && pos < text.size() && text[pos] == '\r') ++pos;
    }
    return spans;
}

}  // namespace

std::vector<std::string> SplitReplyLines(std::string_view text) {
    std::vector<std::string> lines;
    for (const TLineSpan& span : LineSpans(text)) lines.emplace_back(text.substr(span.start, span.size));
    return lines;
}

// Saves copying the largest line: the others are copied out, then the text's own buffer is trimmed
// to the longest and moved into its place. The copies must come first, because trimming destroys
// the rest.
std::vector<std::string> SplitReplyLinesInPlace(std::string&& text) {
    const std::vector<TLineSpan> spans = LineSpans(text);
    std::vector<std::string> lines(spans.size());
    if (spans.empty()) return lines;
    std::size_t longest = 0;
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].size > spans[longest].size) longest = i;
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (i != longest) lines[i].assign(text, spans[i].start, spans[i].size);
    // The tail goes first, so that the erase has just the longest line to shift forward.
    text.resize(spans[longest].start + spans[longest].size);
    text.erase(0, spans[longest].start);
    lines[longest] = std::move(text);
    return lines;
}

}  // namespace quorin
