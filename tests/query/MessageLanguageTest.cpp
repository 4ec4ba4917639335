/*
 * Checks that the library's messages exist in German and English and follow the language chosen
 * for the process. One test walks the message table itself; another provokes real errors from a
 * client against a scripted server and compares class name and text in both languages; the last
 * makes messages while a second thread switches the language. Because the language is shared by
 * all threads, tests change it through a scope object that ends in German, and the expected German
 * texts rely on that.
 */
#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ClientFixture.h"
#include "query/protocol/Errors.h"
#include "query/protocol/Messages.h"

namespace quorin {
namespace message_language_test {

using namespace quorin::testing;

// Chooses a language for its scope and gives German back on every way out: the language is the
// whole process's, and other tests compare German texts.
class TLanguageScope {
public:
    explicit TLanguageScope(TMessageLanguage language) { SetMessageLanguage(language); }
    // German is set whatever was chosen before, so scopes do not nest: an inner one that ends
    // leaves German in force for the rest of an outer English one.
    ~TLanguageScope() { SetMessageLanguage(TMessageLanguage::German); }
    TLanguageScope(const TLanguageScope&) = delete;
    TLanguageScope& operator=(const TLanguageScope&) = delete;
};

// The placeholders of a message text in order: each '%' with the character after it.
std::vector<std::string> Placeholders(std::string_view text) {
    std::vector<std::string> found;
    // The search resumes one character after each '%', so "%1 of %2" gives "%1" and "%2", while a
    // doubled "%%" counts twice. A '%' at the very end gives "%" alone, since substr stops at the
    // end of the text.
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1))
        found.emplace_back(text.substr(at, 2));
    return found;
}

TEST(MessageTable, EveryMessageHasAnEnglishTextOnOneLineWithTheGermanPlaceholders) {
    const auto all = messages::AllMessages();
    // With the id check in the loop, this proves one entry per id, in the order of the
    // enumeration: entry i has id i.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(messages::TMessageId::End));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const messages::TMessageTexts& texts = all[i];
        // Both pointers are asserted before the string views are built, because a view built from
        // a null pointer is undefined behaviour.
        ASSERT_NE(texts.german, nullptr) << "message " << i;
        ASSERT_NE(texts.english, nullptr) << texts.german;
        const std::string_view german = texts.german;
        const std::string_view english = texts.english;
        SCOPED_TRACE(std::string(german));
        EXPECT_EQ(static_cast<std::size_t>(texts.id), i);
        EXPECT_FALSE(english.empty());
        // Only the English text must stay on one line; German texts may hold CR LF, as the
        // expected ones further down do.
        EXPECT_EQ(english.find_first_of("\r\n"), std::string_view::npos) << english;
        // The vectors are compared in order, so an English text that swaps two placeholders fails
        // even if it holds the same ones.
        EXPECT_EQ(Placeholders(english), Placeholders(german)) << english;
        EXPECT_NE(english, german);
    }
}

// The class name and message of what `provoke` raised from a client of a fresh scripted server.
using TRaised = std::pair<std::string, std::string>;
using TProvoke = std::function<void(TQuorinTS3&, sim::ScriptedServer&)>;

TRaised RaisedBy(const TProvoke& provoke) {
    // The client runs on its own thread so that a hang can be noticed. It reads the language
    // there, though the test chose it on another thread.
    auto raised = std::async(std::launch::async, [&provoke]() -> TRaised {
        sim::ScriptedServer server;
        TQuorinTS3 client("127.0.0.1", server.Port(), false);
        client.SetReadTimeout(2000);
        try {
            provoke(client, server);
        } catch (const TQuorinError& e) {
            return {e.ClassName(), e.what()};
        }
        // No expected class is called "nothing", so a provocation that raises no error fails the
        // comparison.
        return {"nothing", ""};
    });
    if (raised.wait_for(10s) != std::future_status::ready) {
        std::cerr << "a client provoked into an error did not return within 10 s\n";
        // Returning is no way out here: the destructor of a future from std::async waits for its
        // task and would hang as well.
        std::abort();
    }
    return raised.get();
}

void SendToAClosedConnection(TQuorinTS3& client, sim::ScriptedServer& server) {
    server.Expect(sim::Script().Close());
    // The first command uses up the close, and its timeout error is caught here. Only the second
    // command's error reaches RaisedBy.
    EXPECT_THROW(client.SendCommand("whoami", true, true), TTimeoutError);
    client.SendCommand("clientlist", true, true);
}

// Each error once in English, on one line, and then in German again, byte for byte as before.
TEST(MessageLanguage, ErrorsFollowTheLanguageChosenAndGermanComesBackByteForByte) {
    // Each provocation runs twice, once per language, and gets a fresh server and client each
    // time, so it must set up all it needs itself.
    const struct {
        const char* what;
        TProvoke provoke;
        std::string type;
        std::string english;
        std::string german;
    } cases[] = {
        {"a command holding a line break",
         [](TQuorinTS3& client, sim::ScriptedServer&) {
             // The expected texts quote the command only up to the line break: "quit" does not
             // appear in them.
             client.SendCommand("clientupdate client_nickname=x\nquit", true, true);
         },
         "TArgumentError", "The command holds a line break and is not sent: clientupdate client_nickname=x",
         "Der Befehl enthält einen Zeilenumbruch und wird nicht gesendet: clientupdate client_nickname=x"},
        {"a server silent past the limit",
         [](TQuorinTS3& client, sim::ScriptedServer& server) {
             // Replaces the 2000 ms set by RaisedBy. The 150 ms appear as "0.15" in English and
             // "0,15" in German, so the decimal sign is tested too.
             client.SetReadTimeout(150);
             server.Expect(sim::Silence());
             client.SendCommand("clientlist", true, true);
         },
         "TTimeoutError",
         "The query was not answered within 0.15 seconds. Either the connection was lost, you were kicked for "
         "flooding, or the server was too slow. If this happens at login, wait a few minutes and raise the "
         "\"commands until flood\" setting.",
         "Die Abfrage wurde nicht innerhalb von 0,15 Sekunden erfüllt.\r\nEntweder hast du die Verbindung verloren, "
         "wurdest für Flooden gekickt oder der Server war zu langsam.\r\nTritt der Fehler beim Einloggen auf, warte "
         "einige Minuten und erhöhe die „Befehle bis Flood“."},
        {"a connection the server closed while a command awaited its reply",
         [](TQuorinTS3& client, sim::ScriptedServer& server) {
             server.Expect(sim::Script().Close());
             client.SendCommand("whoami", true, true);
         },
         "TTimeoutError",
         "The query was not answered within 5 seconds. Either the connection was lost, you were kicked for "
         "flooding, or the server was too slow. If this happens at login, wait a few minutes and raise the "
         "\"commands until flood\" setting.",
         "Die Abfrage wurde nicht innerhalb von 5 Sekunden erfüllt.\r\nEntweder hast du die Verbindung verloren, "
         "wurdest für Flooden gekickt oder der Server war zu langsam.\r\nTritt der Fehler beim Einloggen auf, warte "
         "einige Minuten und erhöhe die „Befehle bis Flood“."},
        {"a command on a connection the server closed", SendToAClosedConnection, "TConnectionError",
         "Not connected to the server: the command \"clientlist\" was not sent",
         "Keine Verbindung zum Server: der Befehl \"clientlist\" wurde nicht gesendet"},
        {"an error reply",
         [](TQuorinTS3& client, sim::ScriptedServer& server) {
             server.Expect(Reply(Line("error id=1281 msg=database\\sempty\\sresult\\sset")));
             // The expected texts name the command without its parameters, and each "\s" of the
             // reply appears as a blank.
             client.SendCommand("clientdbfind pattern=x", true, true);
             TError error;
             client.CheckError(error);
         },
         "TTS3Error",
         "The query could not be carried out. Command: clientdbfind; error text: database empty result set; error "
         "code: 1281",
         "Die Abfrage konnte nicht ausgeführt werden.\r\nBefehlsname: clientdbfind\r\nFehlertext: database empty "
         "result set\r\nFehlercode: 1281"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends this scope before the German half, so the check after it also
            // tests that the destructor restored German.
            const TLanguageScope english(TMessageLanguage::English);
            EXPECT_EQ(MessageLanguage(), TMessageLanguage::English);
            EXPECT_EQ(RaisedBy(c.provoke), TRaised(c.type, c.english));
        }
        EXPECT_EQ(MessageLanguage(), TMessageLanguage::German);
        EXPECT_EQ(RaisedBy(c.provoke), TRaised(c.type, c.german));
    }
}

// While one thread switches the language, every message another thread makes is whole in one
// language, its number written as that language writes it.
TEST(MessageLanguage, SwitchingWhileAnotherThreadMakesMessagesGivesWholeTexts) {
    // Both reference texts are made before the second thread starts, so each is known to be in one
    // language. The text is copied into a string because what() points into a temporary that ends
    // with the statement.
    const std::string german = TTimeoutError::Silence(1500).what();
    std::string english;
    {
        const TLanguageScope scope(TMessageLanguage::English);
        english = TTimeoutError::Silence(1500).what();
    }
    // The number must differ between the languages; otherwise a German text with an English number
    // could pass unnoticed.
    ASSERT_NE(german.find("1,5 Sekunden"), std::string::npos) << german;
    ASSERT_NE(english.find("1.5 seconds"), std::string::npos) << english;

    // The switcher may be stopped right after an even step, which leaves English in force; this
    // scope sets German again after the join.
    const TLanguageScope restoresGerman(TMessageLanguage::German);
    std::atomic<bool> done{false};
    std::thread switcher([&done] {
        // The step limit ends the thread even if the flag is never set.
        for (int i = 0; i < 20000 && !done.load(); ++i)
            SetMessageLanguage(i % 2 == 0 ? TMessageLanguage::English : TMessageLanguage::German);
    });
    int mixed = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string made = TTimeoutError::Silence(1500).what();
        // Mismatches are counted instead of asserted, since a fatal assertion would return with
        // the thread still joinable, and its destructor would end the program.
        if (made != german && made != english) ++mixed;
    }
    done = true;
    switcher.join();
    EXPECT_EQ(mixed, 0);
}

}  // namespace message_language_test
}  // namespace quorin
