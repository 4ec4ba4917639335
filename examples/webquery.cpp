// Lists the clients online on virtual server 1 over WebQuery (HTTP or HTTPS with an API key): the
// same methods and records as over the raw query, no login.
//
//   webquery HOST PORT APIKEY [--https [--ca FILE | --pin SHA256:...]]
//
// Plain HTTP sends the key in clear: it is allowed here for loopback addresses only.

#include <quorin/QuorinTS3P.h>
#include <quorin/WebQueryStream.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: webquery HOST PORT APIKEY [--https [--ca FILE | --pin SHA256:...]]\n";
        return 2;
    }
    const std::string host = argv[1];
    const std::string portText = argv[2];
    std::uint16_t port = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (ec != std::errc() || end != portText.data() + portText.size() || port == 0) {
        std::cerr << "webquery: " << portText << " is no port\n";
        return 2;
    }
    quorin::TWebQueryOptions options;
    options.apiKey = argv[3];
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--https") {
            options.https = true;
        } else if (option == "--ca" && i + 1 < argc) {
            options.caFile = argv[++i];
        } else if (option == "--pin" && i + 1 < argc) {
            options.pinnedSha256 = argv[++i];
        } else {
            std::cerr << "webquery: unknown option " << option << '\n';
            return 2;
        }
    }

    try {
        quorin::TThreadedQuorinTS3 client(std::make_unique<quorin::TWebQueryStream>(host, port, options), false);
        client.Use(1);  // answered by the stream: later requests go to /1/...
        const auto clients = client.ClientList({.uid = true});
        for (const auto& c : clients.Rows())
            std::cout << c.clid << '\t' << c.client_nickname << "\tchannel " << c.cid << '\n';
        std::cout << "dialect " << client.Dialect() << '\n';
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
