#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/protocol/ReplyLines.h"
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
        {"a\rbb\ncccc\n\r\n\rd\n", {"a", "bb", "cccc", "", "d"}},  // lone CR, lone LF, LF CR
        {"\n\r\n\r", {"", ""}},
        {"x\r\ny", {"x", "", "y"}},  // CR LF is two breaks
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SplitReplyLines(text), expected) << text;
        EXPECT_EQ(SplitReplyLinesInPlace(std::string(text)), expected) << text;
    }
}

}  // namespace
}  // namespace quorin
