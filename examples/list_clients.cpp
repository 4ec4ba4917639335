// Lists the clients online on virtual server 1: one line per client with its id, nickname and
// channel.
//
//   list_clients [HOST [PORT [USER [PASSWORD]]]]     (defaults: 127.0.0.1 10011 serveradmin demo-pass)

#include <quorin/QuorinTS3A.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string host = argc > 1 ? argv[1] : "127.0.0.1";
    const std::string portText = argc > 2 ? argv[2] : "10011";
    const std::string user = argc > 3 ? argv[3] : "serveradmin";
    const std::string password = argc > 4 ? argv[4] : "demo-pass";

    std::uint16_t port = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (ec != std::errc() || end != portText.data() + portText.size() || port == 0) {
        std::cerr << "usage: list_clients [HOST [PORT [USER [PASSWORD]]]]\n";
        return 2;
    }

    try {
        quorin::TQuorinTS3 client(host, port, false);  // connects; false: no traffic log
        client.Login(user, password);
        client.Use(1);  // virtual server 1

        const auto clients = client.ClientList();  // no options: the columns every list has
        for (const auto& c : clients.Rows())
            std::cout << c.clid << '\t' << c.client_nickname << "\tchannel " << c.cid << '\n';

        client.Quit();
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
