// Moves the clients of virtual server 1 that have been idle for a while into the AFK channel,
// checking on a timer thread of its own while the main thread waits for it to finish.
//
//   afk_mover [HOST [PORT [USER [PASSWORD]]]] [--idle-seconds N] [--channel CID] [--rounds N]
//   (defaults: 127.0.0.1 10011 serveradmin demo-pass, 600 s, channel 14, 3 rounds 1 s apart)

#include <quorin/QuorinTS3A.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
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
    std::int64_t idleSeconds = 600;
    std::int64_t afk = 14;
    int rounds = 3;
    bool good = true;
    for (int i = 1; i < argc && good; ++i) {
        const std::string arg = argv[i];
        if (arg == "--idle-seconds" && i + 1 < argc)
            good = ParsePositive(argv[++i], idleSeconds);
        else if (arg == "--channel" && i + 1 < argc)
            good = ParsePositive(argv[++i], afk);
        else if (arg == "--rounds" && i + 1 < argc)
            good = ParsePositive(argv[++i], rounds);
        else if (arg.starts_with("--") || positional.size() == 4)
            good = false;
        else
            positional.push_back(arg);
    }
    std::uint16_t port = 10011;
    if (positional.size() > 1) good = good && ParsePositive(positional[1].c_str(), port);
    if (!good) {
        std::cerr << "usage: afk_mover [HOST [PORT [USER [PASSWORD]]]] [--idle-seconds N] [--channel CID] "
                     "[--rounds N]\n";
        return 2;
    }
    const std::string host = positional.size() > 0 ? positional[0] : "127.0.0.1";
    const std::string user = positional.size() > 2 ? positional[2] : "serveradmin";
    const std::string password = positional.size() > 3 ? positional[3] : "demo-pass";

    try {
        quorin::TQuorinTS3 client(host, port, false);
        client.Login(user, password);
        client.Use(1);

        // One check: every voice client idle for longer than the limit and not yet in the channel.
        const auto moveIdleClients = [&] {
            const auto clients = client.ClientList({.times = true});
            int moved = 0;
            for (const auto& c : clients.Rows()) {
                if (c.client_type || c.cid == afk || c.client_idle_time < idleSeconds * 1000) continue;
                client.ClientMove(c.clid, afk, "");
                ++moved;
                std::cout << "moved clid=" << c.clid << " \"" << c.client_nickname << "\" (idle "
                          << c.client_idle_time / 1000 << " s) to cid=" << afk << std::endl;
            }
            return moved;
        };

        // The timer runs on its own thread; the client takes commands from any thread.
        int moved = 0;
        std::string failure;
        std::thread timer([&] {
            try {
                for (int round = 0; round < rounds; ++round) {
                    if (round > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
                    moved += moveIdleClients();
                }
            } catch (const quorin::TQuorinError& e) {
                failure = std::string(e.ClassName()) + ": " + e.what();
            }
        });
        timer.join();
        if (!failure.empty()) {
            std::cerr << failure << '\n';
            return 1;
        }
        client.Quit();
        std::cout << moved << " client(s) moved\n";
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
