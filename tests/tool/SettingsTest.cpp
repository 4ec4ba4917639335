#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tool/ChannelPrompt.h"
#include "tool/Settings.h"
#include "tool/ToolErrors.h"

namespace tandrel {
namespace {

TEST(Settings, ReadsTheSectionWithDefaults) {
    const auto path = std::filesystem::temp_directory_path() / "tandrel-settings-test.ini";
    std::ofstream(path) << "; comment\n[Other]\nHost=wrong\n[settings]\n Host = 127.0.0.2 \nPORT=10012\n"
                           "Server=abc\nNickname=\"Gather Bot\"\nPass=\n";
    const TIniSection settings = TIniSection::Load(path.string(), "Settings");
    EXPECT_EQ(settings.ReadString("Host", "localhost"), "127.0.0.2");
    EXPECT_EQ(settings.ReadInteger("Port", 10011), 10012);
    EXPECT_EQ(settings.ReadInteger("Server", 1), 1);  // not a whole number: missing
    EXPECT_EQ(settings.ReadString("Nickname", ""), "Gather Bot");
    EXPECT_EQ(settings.ReadString("Pass", "x"), "");
    EXPECT_EQ(settings.ReadString("User", "serveradmin"), "serveradmin");
    std::filesystem::remove(path);

    const TIniSection missing = TIniSection::Load("/nonexistent/tandrel.ini", "Settings");
    EXPECT_EQ(missing.ReadInteger("Port", 10011), 10011);
}

TEST(ChannelPrompt, ReadsOneWholeNumberAndDiscardsTheRestOfItsLine) {
    struct Case {
        std::string input;
        std::int32_t expected;
    };
    for (const Case& c : std::vector<Case>{
             {"12\n", 12}, {"  \n\n 12 rest of line\n", 12}, {"-1\n", -1}, {"", 0}, {" \n ", 0}, {"7", 7}}) {
        std::istringstream in(c.input);
        EXPECT_EQ(ReadChannelId(in), c.expected) << c.input;
    }
    std::istringstream twoLines("5 x\n9\n");
    EXPECT_EQ(ReadChannelId(twoLines), 5);
    EXPECT_EQ(ReadChannelId(twoLines), 9);
    for (const char* bad : {"abc\n", "12abc\n", "2147483648\n", "1.5\n"}) {
        std::istringstream in(bad);
        EXPECT_THROW(ReadChannelId(in), TInvalidInputError) << bad;
    }
}

}  // namespace
}  // namespace tandrel
