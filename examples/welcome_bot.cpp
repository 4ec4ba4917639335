// Greets every client that comes onto virtual server 1 with a private message. It may start
// before its server: the client connects in the background, logs in once connected, and builds
// the same session again after every lost connection.
//
//   welcome_bot [HOST [PORT [USER [PASSWORD]]]] [--seconds N] [--greetings N]
//   (defaults: 127.0.0.1 10011 serveradmin demo-pass, 10 seconds, any number of greetings)

#include <quorin/Events.h>
#include <quorin/QuorinTS3P.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

template <class Number>
bool ParsePositive(const char* text, Number& out) {
    const char* end = text + std::strlen(text);
    const auto [last, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && last == end && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    int seconds = 10;
    int maxGreetings = 0;  // 0: stop on time only
    bool good = true;
    for (int i = 1; i < argc && good; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            good = ParsePositive(argv[++i], seconds);
        else if (arg == "--greetings" && i + 1 < argc)
            good = ParsePositive(argv[++i], maxGreetings);
        else if (arg.starts_with("--") || positional.size() == 4)
            good = false;
        else
            positional.push_back(arg);
    }
    std::uint16_t port = 10011;
    if (positional.size() > 1) good = good && ParsePositive(positional[1].c_str(), port);
    if (!good) {
        std::cerr << "usage: welcome_bot [HOST [PORT [USER [PASSWORD]]]] [--seconds N] [--greetings N]\n";
        return 2;
    }
    const std::string host = positional.size() > 0 ? positional[0] : "127.0.0.1";
    const std::string user = positional.size() > 2 ? positional[2] : "serveradmin";
    const std::string password = positional.size() > 3 ? positional[3] : "demo-pass";

    int greetings = 0;  // changed only on this thread, inside CheckSynchronize
    try {
        // Returns at once; commands raise TConnectionError until OnConnected has run.
        quorin::TThreadedQuorinTS3 bot(host, port, false, quorin::TConnectMode::InBackground);
        bot.AutoReconnect = true;  // a lost connection is made again, with this session
        std::int64_t ownClid = -1;
        // The session built here is what every reconnect builds again.
        bot.OnConnected = [&] {
            bot.Login(user, password);
            bot.Use(1);
            ownClid = bot.WhoAmI().client_id;
            bot.ServerNotifyRegister("server");
            std::cout << "connected as clid=" << ownClid << std::endl;
        };
        bot.OnReconnected = [] { std::cout << "connected again" << std::endl; };
        bot.OnClientEnterView = [&](const quorin::TClientEnterViewEvent& e) {
            if (e.clid == ownClid) return;
            try {
                bot.SendTextMessage(quorin::TTextMessageTarget::Client, e.clid, "Welcome, " + e.client_nickname + "!");
                ++greetings;
                std::cout << "welcomed clid=" << e.clid << " \"" << e.client_nickname << '"' << std::endl;
            } catch (const quorin::TTS3Error& failure) {
                if (failure.Error.id != quorin::TErrorId::InvalidClientId) throw;
                std::cout << "clid=" << e.clid << " left before the greeting" << std::endl;  // gone already
            }
        };

        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (maxGreetings == 0 || greetings < maxGreetings) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            quorin::CheckSynchronize(static_cast<int>(std::min<long long>(left, 500)));
        }
        if (ownClid >= 0) bot.Quit();
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
    std::cout << greetings << " greeting(s)\n";
    return 0;
}
