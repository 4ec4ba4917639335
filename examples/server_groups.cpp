// Server groups and their permissions: creates a group, grants it a permission, adds a client
// (by its database id) as a member, lists the group's permissions and members, and deletes the
// group again.
//
//   server_groups [HOST [PORT [USER [PASSWORD]]]] --nickname NAME
//   (defaults: 127.0.0.1 10011 serveradmin demo-pass)

#include <quorin/QuorinTS3A.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "ExampleArguments.h"

int main(int argc, char** argv) {
    ExampleArguments args;
    if (!ReadExampleArguments(argc, argv, 10011, {}, {"--nickname"},
                              "server_groups [HOST [PORT [USER [PASSWORD]]]] --nickname NAME", args))
        return 2;
    try {
        quorin::TQuorinTS3 client(args.host, args.port, false);
        client.Login(args.user, args.password);
        client.Use(1);

        std::int64_t cldbid = -1;
        const auto clients = client.ClientList();
        for (const auto& c : clients.Rows())
            if (c.client_nickname == args.Text("--nickname")) cldbid = c.client_database_id;
        if (cldbid < 0) {
            std::cerr << "no client named \"" << args.Text("--nickname") << "\"\n";
            return 1;
        }

        const std::int64_t sgid = client.ServerGroupAdd("Moderators", quorin::TGroupType::Regular);
        std::cout << "created sgid=" << sgid << '\n';
        const bool negated = false, skip = false;
        client.ServerGroupAddPerm(sgid, "i_client_talk_power", 50, negated, skip);
        client.ServerGroupAddPerm(sgid, "b_client_ignore_antiflood", 1, negated, skip);
        client.ServerGroupAddClient(sgid, cldbid);

        const bool byName = true;  // permissions by name (-permsid); members with their names (-names)
        const auto perms = client.ServerGroupPermList(sgid, byName);
        for (const auto& perm : perms.Rows())
            std::cout << "  permission " << perm.permsid << " = " << perm.permvalue << '\n';
        const auto members = client.ServerGroupClientList(sgid, byName);
        for (const auto& member : members.Rows())
            std::cout << "  member cldbid=" << member.cldbid << " \"" << member.client_nickname << "\"\n";

        const bool force = true;  // also while it has members
        client.ServerGroupDel(sgid, force);
        bool gone = true;
        const auto groups = client.ServerGroupList();
        for (const auto& group : groups.Rows()) gone = gone && group.sgid != sgid;
        std::cout << "deleted sgid=" << sgid << (gone ? "" : " (still listed)") << '\n';
        client.Quit();
        return gone ? 0 : 1;
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
}
