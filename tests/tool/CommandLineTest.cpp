/*
 * Pins how the argument list becomes a TCommandLine: what is left unset, how values are attached
 * to options, and which message a TUsageError carries for a list that is refused. ParseCommandLine
 * gets plain vectors without a program name, so the cases need no process, file or server.
 */
#include <gtest/gtest.h>

#include "tool/CommandLine.h"
#include "tool/ToolErrors.h"

namespace tandrel {
namespace {

// An empty list must leave the three values unset, not merely empty or zero, because "not given"
// has to differ from a given value such as channel -1.
TEST(CommandLine, NothingGivenIsTheDialogueAsItWas) {
    const TCommandLine none = ParseCommandLine({});
    EXPECT_FALSE(none.settingsFile || none.listFile || none.channelId);
    EXPECT_FALSE(none.dryRun || none.verbose || none.help || none.version);
}

// Both ways to attach a value are covered, since they differ in what they accept. After a blank, a
// text with two leading dashes counts as the next option; after "=", it is the value, so
// "--list=--odd" names the file "--odd".
TEST(CommandLine, TakesValuesAfterABlankOrAnEqualsSign) {
    const TCommandLine spaced =
        ParseCommandLine({"--config", "a b.ini", "--list", "-names.txt", "--channel", "-1", "--dry-run", "--verbose"});
    EXPECT_EQ(spaced.settingsFile, "a b.ini");
    EXPECT_EQ(spaced.listFile, "-names.txt");  // a single dash begins a value, not an option
    EXPECT_EQ(spaced.channelId, -1);
    EXPECT_TRUE(spaced.dryRun && spaced.verbose);
    EXPECT_FALSE(spaced.help || spaced.version);

    // A leading plus sign is part of a whole number: "+12" gives 12.
    const TCommandLine joined = ParseCommandLine({"--channel=+12", "--config=x=y.ini", "--list=--odd", "--help"});
    EXPECT_EQ(joined.channelId, 12);
    EXPECT_EQ(joined.settingsFile, "x=y.ini");  // only the first "=" separates
    EXPECT_EQ(joined.listFile, "--odd");
    EXPECT_TRUE(joined.help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
}

// The full message is compared, so a change of wording in the parser has to be made here too.
TEST(CommandLine, RefusesWithTheReason) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // A missing value and an empty one have different reasons. The number 4294967308 is 2^32 + 12,
    // which would become channel 12 if it were cut to 32 bits. Repeating an option is refused even
    // when both values are equal, and an unknown option is named without the value attached to it.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"-h"}, "unknown option -h"},
        {{"--"}, "unknown option --"},
        {{"--conf", "x"}, "unknown option --conf"},  // no abbreviations
        {{"12"}, "unexpected argument \"12\""},
        {{"--channel", "12", "extra"}, "unexpected argument \"extra\""},
        {{"--config"}, "--config needs a file name"},
        {{"--list", "--verbose"}, "--list needs a file name"},
        {{"--config="}, "--config needs a file name, not an empty text"},
        {{"--list", ""}, "--list needs a file name, not an empty text"},
        {{"--channel"}, "--channel needs a channel id"},
        {{"--channel", "twelve"}, "--channel needs a whole number, not \"twelve\""},
        {{"--channel=4294967308"}, "--channel needs a whole number, not \"4294967308\""},
        {{"--channel", "12 "}, "--channel needs a whole number, not \"12 \""},
        {{"--channel", "1.5"}, "--channel needs a whole number, not \"1.5\""},
        {{"--dry-run=yes"}, "--dry-run takes no value"},
        {{"--verbose="}, "--verbose takes no value"},
        {{"--channel", "1", "--channel=2"}, "--channel is given more than once"},
        {{"--config", "a", "--config", "a"}, "--config is given more than once"},
        {{"--verbose", "--verbose"}, "--verbose is given more than once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        try {
            ParseCommandLine(c.arguments);
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const TUsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
        }
    }
}

}  // namespace
}  // namespace tandrel
