#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tool/NicknameList.h"
#include "tool/ToolErrors.h"

namespace tandrel {
namespace {

TEST(NicknameList, MatchesWithoutRegardToLetterCaseInEveryScript) {
    const TNicknameList list({"Jürgen", "σοφία", "ЖАННА", "Red Fox", "trailing ", "", "İpek"});
    for (const char* nickname : {"JÜRGEN", "jürgen", "ΣΟΦΊΑ", "Σοφία", "жанна", "RED FOX", "trailing "})
        EXPECT_TRUE(list.Contains(nickname)) << nickname;
    for (const char* nickname : {"Jurgen", "trailing", "Red  Fox", "RedFox", "Anna"})
        EXPECT_FALSE(list.Contains(nickname)) << nickname;
}

TEST(NicknameList, ReadsEachEncodingByItsByteOrderMark) {
    const std::string lines = "Jürgen\r\nΣοφία\nlast";
    const std::vector<std::string> expected = {"Jürgen", "Σοφία", "last"};
    std::u16string utf16 = u"Jürgen\r\nΣοφία\nlast";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t c : utf16) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    for (const std::string& bytes : {"\xEF\xBB\xBF" + lines, le, be})
        EXPECT_EQ(SplitTextLines(DecodeTextFile(bytes)), expected);
}

TEST(NicknameList, TakesLinesWholeAndEmptyLinesAsEntries) {
    EXPECT_EQ(SplitTextLines("a b \r\n\r\nc\r"), (std::vector<std::string>{"a b ", "", "c"}));
    EXPECT_EQ(SplitTextLines("a\r\rb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitTextLines("").empty());
}

TEST(NicknameList, MissingFileRaisesWithItsPath) {
    try {
        TNicknameList::LoadFromFile("/nonexistent/Tandrel.txt");
        FAIL();
    } catch (const TFileOpenError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file \"/nonexistent/Tandrel.txt\". No such file or directory");
    }
}

// Its speed is measured by the benchmark matching/TNicknameList.
TEST(NicknameList, MatchesTenThousandAgainstTenThousand) {
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) names.push_back("Spieler Ñame " + std::to_string(i));
    const TNicknameList list(names);
    int found = 0;
    for (int i = 0; i < 10000; ++i) found += list.Contains("SPIELER ñAME " + std::to_string(i * 2));
    EXPECT_EQ(found, 5000);
}

}  // namespace
}  // namespace tandrel
