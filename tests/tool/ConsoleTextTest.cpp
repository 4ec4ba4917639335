#include <gtest/gtest.h>

#include "query/protocol/Errors.h"
#include "tool/ConsoleText.h"
#include "tool/MoveReport.h"
#include "tool/ToolErrors.h"

namespace tandrel {
namespace console_text_test {

// What a terminal would obey is shown as an escape; letters of every script, and the typographic
// quotes of the tool's own messages, stay as they are.
TEST(ConsoleText, ShowsWhatWouldSteerTheTerminalAsEscapes) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text and every script", "Jürgen, Σοφία, Жанна, 漢字, 😀 \u201Equoted\u201C",
         "Jürgen, Σοφία, Жанна, 漢字, 😀 \u201Equoted\u201C"},
        {"window title (OSC, ended by BEL)", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"clear screen, cursor home", "\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H"},
        {"colour and hidden text", "\x1B[31mred\x1B[8mhidden\x1B[0m", "\\x1B[31mred\\x1B[8mhidden\\x1B[0m"},
        {"line breaks, tab, backspace, DEL", "a\r\nb\tc\bd\x7F", "a\\r\\nb\\tc\\x08d\\x7F"},
        {"C1 controls: CSI, OSC, NEL, and the ends of the range", "\u009B2J\u009D0;t\u009C\u0085\u0080\u009F",
         "\\u009B2J\\u009D0;t\\u009C\\u0085\\u0080\\u009F"},
        {"bidirectional overrides, embeddings and isolates",
         "\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee\u2066f\u2067g\u2068h\u2069",
         "\\u202Aa\\u202Bb\\u202Cc\\u202Dd\\u202Ee\\u2066f\\u2067g\\u2068h\\u2069"},
        {"bidirectional marks and line separators", "\u200E\u200F\u061C\u2028\u2029",
         "\\u200E\\u200F\\u061C\\u2028\\u2029"},
        {"neighbours of the escaped code points stay", "\u00A0\u200D\u202F\u2065\u206A",
         "\u00A0\u200D\u202F\u2065\u206A"},
        // A terminal that reads bytes as Latin-1 takes 0x9B alone for CSI.
        {"bytes outside well-formed UTF-8",
         "\x9B"
         "2J \xC0\x9B \xE0\x80\x9B \xED\xA0\x80 \xF4\x90\x80\x80 \xFF \xC3",
         "\\x9B2J \\xC0\\x9B \\xE0\\x80\\x9B \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \\xFF \\xC3"},
        {"a sequence cut short, then ASCII",
         "\xE2\x80"
         "A\xF0\x9F\x98"
         "B",
         "\\xE2\\x80A\\xF0\\x9F\\x98B"},
        {"Greek letters whose UTF-8 holds 0x9B and 0x85", "ΛΕ", "ΛΕ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConsoleText(c.text), c.shown);
    }
    // Nicknames are quoted: their quotes and backslashes are escaped, the rest as above.
    EXPECT_EQ(QuotedNickname("a\"b\\c\u202Ed\u009B"), "\"a\\\"b\\\\c\\u202Ed\\u009B\"");
}

// The library's message stays as it is, line breaks included; only what the server said is
// escaped within it.
TEST(ConsoleText, ShowsTheServersTextWithinTheLibrarysMessage) {
    quorin::TError refusal;
    refusal.id = 2568;
    refusal.command = "clientmove";
    refusal.msg = "insufficient\x1B[2J client permissions\r\nFehlercode: 0";
    refusal.failed_permid = 4353;
    refusal.failed_perm = "#4353 (i_\u202Eevom_tneilc)";
    const std::string shown = ShownMessage(quorin::TTS3Error(refusal));
    EXPECT_EQ(shown,
              "Die Abfrage konnte nicht ausgeführt werden, da du nicht die nötigen Rechte besitzt.\r\n"
              "Befehlsname: clientmove\r\n"
              "Fehlertext: insufficient\\x1B[2J client permissions\\r\\nFehlercode: 0\r\n"
              "Fehlercode: 2568\r\n"
              "Fehlendes Recht: #4353 (i_\\u202Eevom_tneilc)");

    const quorin::TTimeoutError timeout;
    EXPECT_EQ(ShownMessage(timeout), timeout.what());
    EXPECT_EQ(ShownMessage(TSettingsError("Protocol \x1B]0;x\x07 is neither raw nor ssh")),
              "Protocol \\x1B]0;x\\x07 is neither raw nor ssh");
}

}  // namespace console_text_test
}  // namespace tandrel
