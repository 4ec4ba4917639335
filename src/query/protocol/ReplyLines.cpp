#include "ReplyLines.h"

#include <algorithm>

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

}  // namespace

std::vector<std::string> SplitReplyLines(std::string_view text) {
    std::vector<std::string> lines;
    for (const TLineSpan& span : LineSpans(text)) lines.emplace_back(text.substr(span.start, span.size));
    return lines;
}

std::vector<std::string> SplitReplyLinesInPlace(std::string&& text) {
    const std::vector<TLineSpan> spans = LineSpans(text);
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

}  // namespace quorin
