#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tool/NicknameList.h"
#include "tool/ToolErrors.h"

namespace tandrel {
namespace {

// One table for both platforms: ICU's full case folding on Linux, CompareStringEx (user's locale,
// linguistic case folding) on Windows. Where they part, each column says what its platform does.
TEST(NicknameList, MatchesWithoutRegardToLetterCaseInEveryScript) {
    struct TCase {
        const char* listed;
        const char* asked;
        bool linux;
        bool windows;
    };
    const std::vector<TCase> cases = {
        {"Jürgen", "JÜRGEN", true, true},
        {"Jürgen", "jürgen", true, true},
        {"σοφία", "ΣΟΦΊΑ", true, true},
        {"σοφία", "Σοφία", true, true},
        {"ЖАННА", "жанна", true, true},
        {"Red Fox", "RED FOX", true, true},
        {"trailing ", "trailing ", true, true},
        {"İpek", "İPEK", true, true},
        {"Jürgen", "Jurgen", false, false},
        {"trailing ", "trailing", false, false},
        {"Red Fox", "Red  Fox", false, false},
        {"Red Fox", "RedFox", false, false},
        {"Jürgen", "Anna", false, false},
        // Full case folding turns ß into ss; Windows weighs ß as ss as well.
        {"straße", "STRASSE", true, true},
        // The ligature ﬁ folds to fi.
        {"ﬁsh", "FISH", true, true},
        // Case folding leaves composed and decomposed é apart; Windows compares them as equal.
        {"Café", "CAFE\u0301", false, true},
        // A soft hyphen is a letter to case folding and ignored by Windows.
        {"Red\u00ADFox", "REDFOX", false, true},
        // Dotted capital İ folds to i with a combining dot, not to plain i; Windows keeps the dot too.
        {"İpek", "ipek", false, false},
    };
    for (const TCase& c : cases) {
        const TNicknameList list({c.listed});
#ifdef _WIN32
        EXPECT_EQ(list.Contains(c.asked), c.windows) << c.listed << " / " << c.asked;
#else
        EXPECT_EQ(list.Contains(c.asked), c.linux) << c.listed << " / " << c.asked;
#endif
    }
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
