#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/protocol/ReplyLines.h"
#include "query/protocol/Utf8.h"
#include "query/protocol/ValueLookup.h"

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

// Splitting in place hands the text's buffer to the longest line and copies the others; the lines
// are the same as those of the copying split, wherever the longest line is and whatever the breaks.
TEST(SplitReplyLinesInPlace, SplitsAsTheCopyingSplitWhereverTheLongestLineIs) {
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"", {}},
        {"only", {"only"}},
        {"the data line\n\rerror id=0 msg=ok", {"the data line", "error id=0 msg=ok"}},
        {"TS3\n\rthe data line\n\rerror", {"TS3", "the data line", "error"}},
        {"a\n\rb\n\rthe longest", {"a", "b", "the longest"}},
        {"same\n\rsame", {"same", "same"}},
        {"a\rbb\ncccc\n\r\n\rd\n", {"a\rbb\ncccc", "", "d\n"}},  // a lone CR or LF stays in its line
        {"\n\r\n\r", {"", ""}},
        {"x\r\ny", {"x\r\ny"}},          // CR LF is no line end
        {"x\n\n\r\ry", {"x\n", "\ry"}},  // the line ends where LF CR stands, as the framer ends it
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SplitReplyLines(text), expected) << text;
        EXPECT_EQ(SplitReplyLinesInPlace(std::string(text)), expected) << text;
        EXPECT_EQ(DecodeReplyLines(std::string(text)), expected) << text;
    }
}

// Decoding fused with the split: breaks on either side of multi-byte characters, in the long runs
// of ASCII that are read many bytes at a time and in the short ones after them; malformed bytes
// become U+FFFD as DecodeUTF8Bytes makes them, and a break right after a broken sequence is kept.
TEST(DecodeReplyLines, DecodesAndSplitsAsDecodingThenSplitting) {
    const std::string run(70, 'a');
    const std::vector<std::string> cases = {
        "Σοφία\n\rerror id=0 msg=ok",
        "x=Σ\n\ry=Jürgen\rz",
        run + "\n\r" + run + "Ж\n\r" + run + "\n" + run,
        run + "é" + run + "\r\n" + std::string(15, 'b') + "😀\n\rerror",
        "bad \xC3\n\rerror id=0",
        run + "\xE2\x82\n\r" + run + "\xFF\xFE",
        "\xF0\x9F\x98\n\r\xED\xA0\x80",
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(DecodeReplyLines(std::string(bytes)), SplitReplyLines(DecodeUTF8Bytes(bytes))) << bytes;
}

}  // namespace
}  // namespace quorin
