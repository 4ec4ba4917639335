// The query over SSH, as a TeamSpeak 6 server serves it (and TeamSpeak 3 from 3.3 on): the SSH
// login is the query login, and the server's host key is pinned by its fingerprint, so that the
// password goes to no other server. Prints the server's dialect, its version and its clients.
//
//   ssh_ts6 [HOST [PORT [USER [PASSWORD]]]] --fingerprint SHA256:...
//   (defaults: 127.0.0.1 10022 serveradmin demo-pass; the fingerprint as `ssh-keygen -lf` or
//   ts3sim prints it)

#include <quorin/QuorinTS3A.h>
#include <quorin/SshStream.h>

#include <iostream>
#include <memory>

#include "ExampleArguments.h"

int main(int argc, char** argv) {
    ExampleArguments args;
    if (!ReadExampleArguments(argc, argv, 10022, {}, {"--fingerprint"},
                              "ssh_ts6 [HOST [PORT [USER [PASSWORD]]]] --fingerprint SHA256:...", args))
        return 2;
    try {
        quorin::TSshHostKeyCheck check;
        check.fingerprint = args.Text("--fingerprint");  // empty: ~/.ssh/known_hosts decides
        auto ssh = std::make_unique<quorin::TSshStream>(args.host, args.port, args.user, args.password, check);
        quorin::TQuorinTS3 client(std::move(ssh), false);  // logged in already: no Login()

        client.Use(1);
        const auto version = client.Version();
        std::cout << "dialect " << client.Dialect() << ", version " << version.version << " on " << version.platform
                  << '\n';
        const auto clients = client.ClientList();
        for (const auto& c : clients.Rows()) std::cout << "clid=" << c.clid << " \"" << c.client_nickname << "\"\n";
        client.Quit();
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
