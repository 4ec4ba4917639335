// Moves and kicks: finds a voice client by its nickname, moves it into a channel, kicks it out of
// that channel (back to the default channel) and then off the server, each time with a reason
// its user sees.
//
//   moves_and_kicks [HOST [PORT [USER [PASSWORD]]]] --nickname NAME [--channel CID]
//   (defaults: 127.0.0.1 10011 serveradmin demo-pass, channel 12)

#include <quorin/QuorinTS3A.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "ExampleArguments.h"

int main(int argc, char** argv) {
    ExampleArguments args;
    if (!ReadExampleArguments(argc, argv, 10011, {"--channel"}, {"--nickname"},
                              "moves_and_kicks [HOST [PORT [USER [PASSWORD]]]] --nickname NAME [--channel CID]", args))
        return 2;
    const std::string nickname = args.Text("--nickname");
    const std::int64_t channel = args.Count<std::int64_t>("--channel", 12);
    try {
        quorin::TQuorinTS3 client(args.host, args.port, false);
        client.Login(args.user, args.password);
        client.Use(1);

        std::int64_t clid = -1;
        const auto clients = client.ClientList();
        for (const auto& c : clients.Rows())
            if (!c.client_type && c.client_nickname == nickname) clid = c.clid;
        if (clid < 0) {
            std::cerr << "no voice client named \"" << nickname << "\"\n";
            return 1;
        }

        client.ClientMove(clid, channel, "");  // "": the channel has no password
        std::cout << "moved clid=" << clid << " to cid=" << client.ClientInfo(clid).cid << '\n';

        client.ClientKick(clid, quorin::TKickReason::Channel, "please wait in the lobby");
        std::cout << "kicked from the channel, now in cid=" << client.ClientInfo(clid).cid << '\n';

        client.ClientKick(clid, quorin::TKickReason::Server, "the server closes for the night");
        bool online = false;
        const auto after = client.ClientList();
        for (const auto& c : after.Rows()) online = online || c.clid == clid;
        std::cout << "kicked from the server, " << (online ? "still online" : "gone") << '\n';
        client.Quit();
        return online ? 1 : 0;
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
}
