/*
 * Carries one run of the console dialogue from the settings file to the move. RunDialogue wraps
 * Run and turns whatever standard exception escapes it into one printed line and exit code 1. Run
 * is a fixed sequence: the settings feed the connection and the login, the virtual server is
 * selected before the rename and the client list, and the channel is asked for before the clients
 * are fetched, so waiting at the prompt does not age that list.
 */
#include "Dialogue.h"

#include <memory>
#include <vector>

#include "../threaded/QuorinTS3P.h"
#include "ChannelPrompt.h"
#include "Connection.h"
#include "ConsoleText.h"
#include "MovePlan.h"
#include "MoveReport.h"
#include "NicknameList.h"
#include "Settings.h"
#include "SettingsCheck.h"
#include "ToolErrors.h"

namespace tandrel {
namespace {

using quorin::TClientListResponse;
using quorin::TThreadedQuorinTS3;

// The flush makes a text without a line break, such as "Connecting...", appear before the slow
// step it announces.
void Write(std::ostream& out, const std::string& text) { out << text << std::flush; }
void WriteLine(std::ostream& out, const std::string& text) { out << text << '\n' << std::flush; }

// A failed rename does not end the run: the exception stops here and Run goes on to the channel
// prompt.
void RenameSelf(TThreadedQuorinTS3& client, const std::string& nickname, std::ostream& out) {
    Write(out, "Changing my name...");
    try {
        client.ClientUpdate("client_nickname", nickname);
        WriteLine(out, " OK");
    } catch (...) {
        WriteLine(out, " FAILED! (ignoring)");
    }
}

TIniSection LoadSettings(const TRunOptions& options, std::ostream& err) {
    const TIniSection settings = TIniSection::Load(
        options.settingsFile, "Settings",
        options.settingsFileNamed ? TIniSection::TMissingFile::kError : TIniSection::TMissingFile::kNoKeys);
    // Findings are warnings only. They can quote key names from the file, hence ConsoleText.
    for (const std::string& finding : CheckSettings(settings, options.settingsFile))
        WriteLine(err, "tandrel: warning: " + ConsoleText(finding));
    return settings;
}

std::int32_t AskForChannel(std::istream& in, std::ostream& out, const TRunOptions& options) {
    Write(out, "Enter Channel ID: ");
    if (!options.channelId) return ReadChannelId(in);
    // As if it had been typed, echo included.
    WriteLine(out, std::to_string(*options.channelId));
    return *options.channelId;
}

void Run(std::istream& in, std::ostream& out, std::ostream& err, const TRunOptions& options) {
    const TIniSection settings = LoadSettings(options, err);

    Write(out, "Connecting...");
    // The connection must stay alive to the end of Run, because the pointer below only borrows its
    // client.
    const TConnection connection = Connect(settings);
    TThreadedQuorinTS3* const client = connection.client.get();
    WriteLine(out, " OK");

    Write(out, "Logging in...");
    if (connection.needsLogin)
        client->Login(settings.ReadString("User", "serveradmin"), settings.ReadString("Pass", ""));
    WriteLine(out, " OK");

    // Loaded ahead of the rename and the move, so an unreadable list file ends the run before
    // either.
    const TNicknameList list = TNicknameList::LoadFromFile(options.listFile);
    client->Use(settings.ReadInteger("Server", 1), false);
    const std::string nickname = settings.ReadString("Nickname", "");
    if (!nickname.empty()) RenameSelf(*client, nickname, out);

    const std::int32_t channelId = AskForChannel(in, out, options);

    Write(out, "Making client list...");
    TClientListResponse clients;
    client->ClientList(false, false, false, false, false, false, false, false, false, false, clients);
    const TMovePlan plan = PlanMove(clients, list, channelId);
    WriteLine(out, " OK");

    if (!options.dryRun) {
        Write(out, "Moving clients...");
        // A move without clients is refused by servers; there is simply nothing to do then.
        if (!plan.clients.empty()) client->ClientMove(plan.Ids(), channelId, "");
        WriteLine(out, " OK");
    }
    // ClientMove reports failure by throwing, so the "Moved" wording is reached only once the
    // move, if there was one, has returned.
    if (options.dryRun || options.verbose)
        for (const std::string& line : MoveReportLines(plan, !options.dryRun)) WriteLine(out, line);
    WriteLine(out, "Done");
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err, const TRunOptions& options) {
    try {
        Run(in, out, err, options);
        // This handler has to come first: a TQuorinError is a std::exception too, and the general
        // handler would print it without its class name.
        return 0;
    } catch (const quorin::TQuorinError& e) {
        WriteLine(out, std::string(e.ClassName()) + ": " + ShownMessage(e));
    } catch (const std::exception& e) {
        WriteLine(out, std::string("Error: ") + ShownMessage(e));
    }
    return 1;
}

}  // namespace tandrel
