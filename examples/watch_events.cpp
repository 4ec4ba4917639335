// Prints the server's and all channels' events of virtual server 1 as they arrive, for a while.
// The events reach their typed handlers (OnClientEnterView, ...) on this program's main thread,
// inside CheckSynchronize; OnNotify prints the notifications that have no typed handler here.
//
//   watch_events [HOST [PORT [USER [PASSWORD]]]] [--seconds N] [--events N]
//   (defaults: 127.0.0.1 10011 serveradmin demo-pass, 10 seconds, any number of events)

#include <quorin/Events.h>
#include <quorin/QuorinTS3A.h>
#include <quorin/QuorinTS3P.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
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
    int maxEvents = 0;  // 0: stop on time only
    bool good = true;
    for (int i = 1; i < argc && good; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            good = ParsePositive(argv[++i], seconds);
        else if (arg == "--events" && i + 1 < argc)
            good = ParsePositive(argv[++i], maxEvents);
        else if (arg.starts_with("--") || positional.size() == 4)
            good = false;
        else
            positional.push_back(arg);
    }
    const std::string host = positional.size() > 0 ? positional[0] : "127.0.0.1";
    std::uint16_t port = 10011;
    if (positional.size() > 1) good = good && ParsePositive(positional[1].c_str(), port);
    const std::string user = positional.size() > 2 ? positional[2] : "serveradmin";
    const std::string password = positional.size() > 3 ? positional[3] : "demo-pass";
    if (!good) {
        std::cerr << "usage: watch_events [HOST [PORT [USER [PASSWORD]]]] [--seconds N] [--events N]\n";
        return 2;
    }

    // Declared before the client, so that they outlive its reader thread.
    int events = 0;                                 // changed only on this thread, inside CheckSynchronize
    std::map<std::int64_t, std::string> nicknames;  // a left view names no nickname: kept here
    std::atomic<bool> disconnected = false;         // set on the client's reader thread

    try {
        quorin::TThreadedQuorinTS3 client(host, port, false);
        // Counts an event and tells whether to print it.
        const auto take = [&] {
            if (maxEvents > 0 && events >= maxEvents) return false;
            ++events;
            return true;
        };
        const auto nameOf = [&](std::int64_t clid) {
            const auto known = nicknames.find(clid);
            return known == nicknames.end() ? "client " + std::to_string(clid) : known->second;
        };
        // Set before registering: a notification that arrives while its handler is unset is dropped.
        client.OnClientEnterView = [&](const quorin::TClientEnterViewEvent& e) {
            nicknames[e.clid] = e.client_nickname;
            if (take())
                std::cout << "notifycliententerview clid=" << e.clid << " \"" << e.client_nickname
                          << "\" entered cid=" << e.ctid << std::endl;
        };
        client.OnClientLeftView = [&](const quorin::TClientLeftViewEvent& e) {
            const char* how = e.Reason() == quorin::TReasonId::ServerKick ? "kicked"
                              : e.Reason() == quorin::TReasonId::Banned   ? "banned"
                                                                          : "left";
            if (take())
                std::cout << "notifyclientleftview clid=" << e.clid << " \"" << nameOf(e.clid) << "\" " << how << " ("
                          << e.reasonmsg << ")" << std::endl;
            nicknames.erase(e.clid);
        };
        client.OnClientMoved = [&](const quorin::TClientMovedEvent& e) {
            if (take())
                std::cout << "notifyclientmoved clid=" << e.clid << " \"" << nameOf(e.clid) << "\" to cid=" << e.ctid
                          << (e.invokername.empty() ? "" : " by " + e.invokername) << std::endl;
        };
        client.OnTextMessage = [&](const quorin::TTextMessageEvent& e) {
            if (take()) std::cout << "notifytextmessage from " << e.invokername << ": " << e.msg << std::endl;
        };
        // The others as they came, their text still escaped.
        client.OnNotify = [&](const std::string& eventName, const std::string& eventText) {
            static const std::vector<std::string> typed = {"notifycliententerview", "notifyclientleftview",
                                                           "notifyclientmoved", "notifytextmessage"};
            if (std::find(typed.begin(), typed.end(), eventName) != typed.end() || !take()) return;
            std::cout << eventName << ' ' << eventText << std::endl;
        };
        client.OnDisconnected = [&](const std::string& reason) {
            std::cerr << "disconnected: " << reason << std::endl;
            disconnected = true;
        };

        client.Login(user, password);
        client.Use(1);
        const auto clients = client.ClientList();  // the names of those already there
        for (const auto& c : clients.Rows()) nicknames[c.clid] = c.client_nickname;
        client.ServerNotifyRegister("server");
        client.ServerNotifyRegister("channel", 0);  // every channel
        client.ServerNotifyRegister("textserver");

        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (!disconnected && (maxEvents == 0 || events < maxEvents)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            quorin::CheckSynchronize(static_cast<int>(std::min<long long>(left, 500)));
        }
        if (disconnected) {
            std::cerr << "the server closed the connection\n";
            return 1;
        }
        client.OnDisconnected = nullptr;  // the server closes the session that quit asks to end
        client.Quit();
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
    std::cout << events << " event(s)\n";
    return 0;
}
