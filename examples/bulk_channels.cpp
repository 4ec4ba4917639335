// Many changes in a row within the server's flood limit: creates channels, sets a permission on
// each and deletes them again. The library paces the commands: at full speed until the server
// first refuses one for flooding, then the refused command again after the time the server
// names, and every further one within the limit set in FloodControl (or from the first command
// on with paceFromStart). No command is lost and none raises for flooding.
//
//   bulk_channels [HOST [PORT [USER [PASSWORD]]]] [--channels N] [--commands N] [--period-ms N]
//   (defaults: 127.0.0.1 10011 serveradmin demo-pass, 60 channels, 10 commands per 3000 ms as a
//   TeamSpeak server allows a query client that is not on its allow list)

#include <quorin/QuorinTS3A.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "ExampleArguments.h"

int main(int argc, char** argv) {
    ExampleArguments args;
    if (!ReadExampleArguments(argc, argv, 10011, {"--channels", "--commands", "--period-ms"}, {},
                              "bulk_channels [HOST [PORT [USER [PASSWORD]]]] [--channels N] [--commands N] "
                              "[--period-ms N]",
                              args))
        return 2;
    const int count = args.Count("--channels", 60);
    try {
        quorin::TQuorinTS3 client(args.host, args.port, false);
        client.FloodControl.commands = args.Count("--commands", 10);
        client.FloodControl.periodMs = args.Count("--period-ms", 3000);
        client.Login(args.user, args.password);
        client.Use(1);

        const auto start = std::chrono::steady_clock::now();
        std::vector<std::int64_t> created;
        for (int i = 1; i <= count; ++i) created.push_back(client.ChannelCreate("Bulk " + std::to_string(i)));
        for (const auto cid : created) client.ChannelAddPerm(cid, "i_channel_needed_join_power", 25);
        const bool byName = true;  // the permissions by name (-permsid), not by number
        int checked = 0;
        for (const auto cid : created) {
            const auto perms = client.ChannelPermList(cid, byName);
            for (const auto& perm : perms.Rows())
                if (perm.permsid == "i_channel_needed_join_power" && perm.permvalue == 25) ++checked;
        }
        const bool force = true;  // also when a client is in it
        for (const auto cid : created) client.ChannelDelete(cid, force);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();

        std::cout << created.size() << " channels created, " << checked << " with the permission set, all deleted in "
                  << ms << " ms\n";
        client.Quit();
        return checked == count ? 0 : 1;
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
}
