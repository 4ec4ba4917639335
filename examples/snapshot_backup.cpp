// A backup of a virtual server and its restore: saves the server's snapshot to a file, makes a
// change (a new channel), deploys the saved snapshot again and shows that the change is gone.
//
//   snapshot_backup [HOST [PORT [USER [PASSWORD]]]] --file PATH
//   (defaults: 127.0.0.1 10011 serveradmin demo-pass)

#include <quorin/QuorinTS3A.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ExampleArguments.h"

namespace {

bool HasChannel(quorin::TQuorinTS3& client, const std::string& name) {
    const auto channels = client.ChannelList();
    for (const auto& channel : channels.Rows())
        if (channel.channel_name == name) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    ExampleArguments args;
    if (!ReadExampleArguments(argc, argv, 10011, {}, {"--file"},
                              "snapshot_backup [HOST [PORT [USER [PASSWORD]]]] --file PATH", args) ||
        args.Text("--file").empty())
        return 2;
    const std::string file = args.Text("--file");
    try {
        quorin::TQuorinTS3 client(args.host, args.port, false);
        client.Login(args.user, args.password);
        client.Use(1);

        // A large server's snapshot takes long: the long time-out gives it hours instead of seconds.
        const bool longTimeout = true;
        std::ofstream(file, std::ios::binary) << client.ServerSnapshotCreate(longTimeout);
        std::cout << "saved the snapshot to " << file << '\n';

        client.ChannelCreate("Made after the backup");
        std::cout << "after the change: " << (HasChannel(client, "Made after the backup") ? "" : "no ")
                  << "new channel\n";

        std::ifstream in(file, std::ios::binary);
        const std::string snapshot{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        client.ServerSnapshotDeploy(snapshot, longTimeout);
        const bool restored = !HasChannel(client, "Made after the backup");
        std::cout << "after the restore: " << (restored ? "no " : "") << "new channel\n";
        client.Quit();
        return restored ? 0 : 1;
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
}
