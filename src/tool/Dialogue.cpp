#include "Dialogue.h"

#include <memory>
#include <vector>

#include "../threaded/QuorinTS3P.h"
#include "ChannelPrompt.h"
#include "Connection.h"
#include "NicknameList.h"
#include "Settings.h"
#include "ToolErrors.h"

namespace tandrel {
namespace {

using quorin::TClientListResponse;
using quorin::TThreadedQuorinTS3;

void Write(std::ostream& out, const std::string& text) { out << text << std::flush; }
void WriteLine(std::ostream& out, const std::string& text) { out << text << '\n' << std::flush; }

// The ids of the listed clients that are not in the target channel yet.
std::vector<std::int64_t> ClientsToMove(const TClientListResponse& clients, const TNicknameList& list,
                                        std::int64_t channelId) {
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < clients.clid.size(); ++i)
        if (clients.cid[i] != channelId && list.Contains(clients.client_nickname[i])) ids.push_back(clients.clid[i]);
    return ids;
}

void RenameSelf(TThreadedQuorinTS3& client, const std::string& nickname, std::ostream& out) {
    Write(out, "Changing my name...");
    try {
        client.ClientUpdate("client_nickname", nickname);
        WriteLine(out, " OK");
    } catch (...) {
        WriteLine(out, " FAILED! (ignoring)");
    }
}

void Run(std::istream& in, std::ostream& out, const std::string& directory) {
    const TIniSection settings = TIniSection::Load(directory + "tandrel.ini", "Settings");

    Write(out, "Connecting...");
    const TConnection connection = Connect(settings);
    TThreadedQuorinTS3* const client = connection.client.get();
    WriteLine(out, " OK");

    Write(out, "Logging in...");
    if (connection.needsLogin)
        client->Login(settings.ReadString("User", "serveradmin"), settings.ReadString("Pass", ""));
    WriteLine(out, " OK");

    const TNicknameList list = TNicknameList::LoadFromFile(directory + "Tandrel.txt");
    client->Use(settings.ReadInteger("Server", 1), false);
    const std::string nickname = settings.ReadString("Nickname", "");
    if (!nickname.empty()) RenameSelf(*client, nickname, out);

    Write(out, "Enter Channel ID: ");
    const std::int32_t channelId = ReadChannelId(in);

    Write(out, "Making client list...");
    TClientListResponse clients;
    client->ClientList(false, false, false, false, false, false, false, false, false, false, clients);
    const std::vector<std::int64_t> ids = ClientsToMove(clients, list, channelId);
    WriteLine(out, " OK");

    Write(out, "Moving clients...");
    // A move without clients is refused by servers; there is simply nothing to do then.
    if (!ids.empty()) client->ClientMove(ids, channelId, "");
    WriteLine(out, " OK");
    WriteLine(out, "Done");
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out, const std::string& directory) {
    try {
        Run(in, out, directory);
        return 0;
    } catch (const quorin::TQuorinError& e) {
        WriteLine(out, std::string(e.ClassName()) + ": " + e.what());
    } catch (const std::exception& e) {
        WriteLine(out, std::string("Error: ") + e.what());
    }
    return 1;
}

}  // namespace tandrel
