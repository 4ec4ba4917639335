// A bot that stays on its server: AutoReconnect makes a lost connection again and builds the
// same session on it (login, virtual server, registrations). Shows the connection handlers in
// the order they run: OnConnected once, then for each loss OnDisconnected (on the reader
// thread, right when it happens) and OnReconnected (on the main thread, when the session is
// back), and the events flowing again after it. Ends at the first client that enters after the
// last of the reconnects it waits for.
//
//   reconnecting_bot [HOST [PORT [USER [PASSWORD]]]] [--reconnects N] [--seconds N]
//   (defaults: 127.0.0.1 10011 serveradmin demo-pass, 1 reconnect, 30 seconds)

#include <quorin/Events.h>
#include <quorin/QuorinTS3P.h>

#include <atomic>
#include <chrono>
#include <iostream>

#include "ExampleArguments.h"

int main(int argc, char** argv) {
    ExampleArguments args;
    if (!ReadExampleArguments(argc, argv, 10011, {"--reconnects", "--seconds"}, {},
                              "reconnecting_bot [HOST [PORT [USER [PASSWORD]]]] [--reconnects N] [--seconds N]", args))
        return 2;
    const int wanted = args.Count("--reconnects", 1);
    const int seconds = args.Count("--seconds", 30);
    int reconnects = 0;         // changed on the main thread only, inside CheckSynchronize
    bool enteredAfter = false;  // a client entered after the last reconnect waited for
    try {
        quorin::TThreadedQuorinTS3 bot(args.host, args.port, false, quorin::TConnectMode::InBackground);
        bot.AutoReconnect = true;
        // 1. Once, on the main thread: the session that every reconnect builds again.
        bot.OnConnected = [&] {
            bot.Login(args.user, args.password);
            bot.Use(1);
            bot.ServerNotifyRegister("server");
            std::cout << "connected" << std::endl;
        };
        // 2. On the reader thread, as the connection fails: print and return, send nothing.
        bot.OnDisconnected = [](const std::string& reason) { std::cout << "disconnected: " << reason << std::endl; };
        // 3. On the main thread, once the session is back.
        bot.OnReconnected = [&] {
            ++reconnects;
            std::cout << "reconnected, as clid=" << bot.WhoAmI().client_id << std::endl;
        };
        bot.OnClientEnterView = [&](const quorin::TClientEnterViewEvent& e) {
            std::cout << "entered: \"" << e.client_nickname << '"' << std::endl;
            enteredAfter = reconnects >= wanted;
        };

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!enteredAfter && std::chrono::steady_clock::now() < deadline) quorin::CheckSynchronize(200);
        if (!enteredAfter) {
            std::cerr << reconnects << " reconnect(s) and no client entering after them within " << seconds << " s\n";
            return 1;
        }
        bot.Quit();
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
