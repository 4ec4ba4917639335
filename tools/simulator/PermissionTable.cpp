/*
 * Holds the fixed list of permissions and builds the sets of them that the default groups start
 * with. Lookups scan the list by id or by name and hand out pointers and spans into it, so no
 * entry is copied and the results stay valid for the whole run. The default assignments are
 * written with names, which PermissionId turns into the numeric keys of the maps, and a name
 * outside the list ends the work with an exception. Two server groups are filled wholesale by
 * rules on how names begin and end, the others grant by grant. The group ids used here have to
 * match those AddDefaultGroups creates.
 */
#include "PermissionTable.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace quorin::sim {
namespace {

// Ids 1 to 52 are those of a real 3.x server; after them the table keeps a real server's order
// but leaves out what the simulator has no use for, so its further ids are its own.
constexpr PermissionInfo kPermissionTable[] = {
    // Global: information, virtual server management, administration
    {1, "b_serverinstance_help_view", "Retrieve information about ServerQuery commands"},
    {2, "b_serverinstance_version_view", "Retrieve global server version (including platform and build number)"},
    {3, "b_serverinstance_info_view", "Retrieve global server information"},
    {4, "b_serverinstance_virtualserver_list", "List virtual servers stored in the database"},
    {5, "b_serverinstance_binding_list", "List active IP bindings on multi-homed machines"},
    {6, "b_serverinstance_permission_list", "List permissions available on the server instance"},
    {7, "b_serverinstance_permission_find", "Search permission assignments by name or ID"},
    {8, "b_virtualserver_create", "Create virtual servers"},
    {9, "b_virtualserver_delete", "Delete virtual servers"},
    {10, "b_virtualserver_start_any", "Start any virtual server in the server instance"},
    {11, "b_virtualserver_stop_any", "Stop any virtual server in the server instance"},
    {12, "b_virtualserver_change_machine_id", "Change a virtual servers machine ID"},
    {13, "b_virtualserver_change_template", "Edit virtual server default template values"},
    {14, "b_serverquery_login", "Login to ServerQuery"},
    {15, "b_serverinstance_textmessage_send", "Send text messages to all virtual servers at once"},
    {16, "b_serverinstance_log_view", "Retrieve global server log"},
    {17, "b_serverinstance_log_add", "Write to global server log"},
    {18, "b_serverinstance_stop", "Shutdown the server process"},
    {19, "b_serverinstance_modify_settings", "Edit global settings"},
    {20, "b_serverinstance_modify_querygroup", "Edit global ServerQuery groups"},
    {21, "b_serverinstance_modify_templates", "Edit global template groups"},
    // Virtual server: information, administration, settings
    {22, "b_virtualserver_select", "Select a virtual server"},
    {23, "b_virtualserver_info_view", "Retrieve virtual server information"},
    {24, "b_virtualserver_connectioninfo_view", "Retrieve virtual server connection information"},
    {25, "b_virtualserver_channel_list", "List channels on a virtual server"},
    {26, "b_virtualserver_channel_search", "Search for channels on a virtual server"},
    {27, "b_virtualserver_client_list", "List clients online on a virtual server"},
    {28, "b_virtualserver_client_search", "Search for clients online on a virtual server"},
    {29, "b_virtualserver_client_dblist", "List client identities known by the virtual server"},
    {30, "b_virtualserver_client_dbsearch", "Search for client identities known by the virtual server"},
    {31, "b_virtualserver_client_dbinfo", "Retrieve client information"},
    {32, "b_virtualserver_permission_find", "Find permissions"},
    {33, "b_virtualserver_custom_search", "Find custom fields"},
    {34, "b_virtualserver_start", "Start own virtual server"},
    {35, "b_virtualserver_stop", "Stop own virtual server"},
    {36, "b_virtualserver_token_list", "List privilege keys available"},
    {37, "b_virtualserver_token_add", "Create new privilege keys"},
    {38, "b_virtualserver_token_use", "Use a privilege keys to gain access to groups"},
    {39, "b_virtualserver_token_delete", "Delete a privilege key"},
    {40, "b_virtualserver_log_view", "Retrieve virtual server log"},
    {41, "b_virtualserver_log_add", "Write to virtual server log"},
    {42, "b_virtualserver_join_ignore_password", "Join virtual server ignoring its password"},
    {43, "b_virtualserver_notify_register", "Register for server notifications"},
    {44, "b_virtualserver_notify_unregister", "Unregister from server notifications"},
    {45, "b_virtualserver_snapshot_create", "Create server snapshots"},
    {46, "b_virtualserver_snapshot_deploy", "Deploy server snapshots"},
    {47, "b_virtualserver_permission_reset", "Reset the server permission settings to default values"},
    {48, "b_virtualserver_modify_name", "Modify server name"},
    {49, "b_virtualserver_modify_welcomemessage", "Modify welcome message"},
    {50, "b_virtualserver_modify_maxclients", "Modify servers max clients"},
    {51, "b_virtualserver_modify_reserved_slots", "Modify reserved slots"},
    {52, "b_virtualserver_modify_password", "Modify server password"},
    // Channel: information, create, modify, delete, access
    {53, "b_channel_info_view", "Retrieve channel information"},
    {54, "b_channel_create_temporary", "Create temporary channels"},
    {55, "b_channel_create_semi_permanent", "Create semi-permanent channels"},
    {56, "b_channel_create_permanent", "Create permanent channels"},
    {57, "b_channel_modify_name", "Modify channel name"},
    {58, "b_channel_modify_topic", "Modify channel topic"},
    {59, "b_channel_modify_password", "Modify channel password"},
    {60, "i_channel_modify_power", "Channel modify power"},
    {61, "i_channel_needed_modify_power", "Needed channel modify power"},
    {62, "b_channel_delete_permanent", "Delete permanent channels"},
    {63, "b_channel_join_permanent", "Join permanent channels"},
    {64, "b_channel_join_ignore_password", "Join channel ignoring its password"},
    {65, "i_channel_join_power", "Channel join power"},
    {66, "i_channel_needed_join_power", "Needed channel join power"},
    {67, "i_channel_subscribe_power", "Channel subscribe power"},
    {68, "i_channel_needed_subscribe_power", "Needed channel subscribe power"},
    // Group: information, create, modify
    {69, "b_virtualserver_servergroup_list", "List server groups"},
    {70, "b_virtualserver_servergroup_permission_list", "List server group permissions"},
    {71, "b_virtualserver_servergroup_client_list", "List clients from a server group"},
    {72, "b_virtualserver_channelgroup_list", "List channel groups"},
    {73, "b_virtualserver_channelgroup_permission_list", "List channel group permissions"},
    {74, "b_virtualserver_channelgroup_client_list", "List clients from a channel group"},
    {75, "b_virtualserver_client_permission_list", "List client permissions"},
    {76, "b_virtualserver_channel_permission_list", "List channel permissions"},
    {77, "b_virtualserver_channelclient_permission_list", "List channel client permissions"},
    {78, "b_virtualserver_servergroup_create", "Create server groups"},
    {79, "b_virtualserver_channelgroup_create", "Create channel groups"},
    {80, "i_group_modify_power", "Group modify power"},
    {81, "i_group_needed_modify_power", "Needed group modify power"},
    {82, "i_group_member_add_power", "Group member add power"},
    {83, "i_group_needed_member_add_power", "Needed group member add power"},
    {84, "i_group_member_remove_power", "Group member delete power"},
    {85, "i_group_needed_member_remove_power", "Needed group member delete power"},
    {86, "i_permission_modify_power", "Permission modify power"},
    {87, "b_permission_modify_power_ignore", "Ignore needed permission modify power"},
    {88, "b_virtualserver_servergroup_delete", "Delete server groups"},
    {89, "b_virtualserver_channelgroup_delete", "Delete channel groups"},
    {90, "i_group_auto_update_type", "Type of the group used by servergroupautoaddperm"},
    {91, "i_group_auto_update_max_value", "Highest value servergroupautoaddperm sets in the group"},
    {92, "i_group_sort_id", "Group sort id"},
    {93, "i_group_show_name_in_tree", "Show group name in tree depending on selected mode"},
    // Client: information, admin, basics, modify
    {94, "i_client_permission_modify_power", "Client permission modify power"},
    {95, "i_client_needed_permission_modify_power", "Needed client permission modify power"},
    {96, "i_client_max_clones_uid", "Max additional connections per client identity"},
    {97, "i_client_max_idletime", "Max idle time in seconds"},
    {98, "b_client_ignore_antiflood", "Client ignores anti flood protection"},
    {99, "b_client_info_view", "Retrieve client information"},
    {100, "b_client_remoteaddress_view", "View client IP address and port"},
    {101, "i_client_serverquery_view_power", "ServerQuery view power"},
    {102, "i_client_needed_serverquery_view_power", "Needed ServerQuery view power"},
    {103, "b_client_custom_info_view", "View custom fields"},
    {104, "i_client_kick_from_server_power", "Client kick power from server"},
    {105, "i_client_needed_kick_from_server_power", "Needed client kick power from server"},
    {106, "i_client_kick_from_channel_power", "Client kick power from channel"},
    {107, "i_client_needed_kick_from_channel_power", "Needed client kick power from channel"},
    {108, "i_client_ban_power", "Client ban power"},
    {109, "i_client_needed_ban_power", "Needed client ban power"},
    {110, "i_client_move_power", "Client move power"},
    {111, "i_client_needed_move_power", "Needed client move power"},
    {112, "i_client_complain_power", "Complain power"},
    {113, "i_client_needed_complain_power", "Needed complain power"},
    {114, "b_client_complain_list", "Show complain list"},
    {115, "b_client_complain_delete_own", "Delete own complains"},
    {116, "b_client_complain_delete", "Delete complains"},
    {117, "b_client_ban_list", "Show banlist"},
    {118, "b_client_ban_create", "Add a ban"},
    {119, "b_client_ban_delete_own", "Delete own bans"},
    {120, "b_client_ban_delete", "Delete bans"},
    {121, "i_client_ban_max_bantime", "Max bantime"},
    {122, "i_client_private_textmessage_power", "Client private message power"},
    {123, "i_client_needed_private_textmessage_power", "Needed client private message power"},
    {124, "b_client_server_textmessage_send", "Send text messages to virtual server"},
    {125, "b_client_channel_textmessage_send", "Send text messages to channel"},
    {126, "b_client_offline_textmessage_send", "Send offline messages to clients"},
    {127, "i_client_talk_power", "Client talk power"},
    {128, "i_client_needed_talk_power", "Needed client talk power"},
    {129, "i_client_poke_power", "Client poke power"},
    {130, "i_client_needed_poke_power", "Needed client poke power"},
    {131, "b_client_set_flag_talker", "Set the talker flag for clients and allow them to speak"},
    {132, "i_client_whisper_power", "Client whisper power"},
    {133, "i_client_needed_whisper_power", "Client needed whisper power"},
    {134, "b_client_modify_description", "Edit a clients description"},
    {135, "b_client_modify_own_description", "Allow client to edit own description"},
    {136, "b_client_modify_dbproperties", "Edit a clients properties in the database"},
    {137, "b_client_delete_dbproperties", "Delete a clients properties in the database"},
    {138, "b_client_create_modify_serverquery_login", "Create or modify own ServerQuery account"},
    // File transfer
    {139, "b_ft_ignore_password", "Browse files without channel password"},
    {140, "b_ft_transfer_list", "Retrieve list of running filetransfers"},
    {141, "i_ft_file_upload_power", "File upload power"},
    {142, "i_ft_needed_file_upload_power", "Needed file upload power"},
    {143, "i_ft_file_download_power", "File download power"},
    {144, "i_ft_needed_file_download_power", "Needed file download power"},
    {145, "i_ft_file_delete_power", "File delete power"},
    {146, "i_ft_needed_file_delete_power", "Needed file delete power"},
    {147, "i_ft_file_rename_power", "File rename power"},
    {148, "i_ft_needed_file_rename_power", "Needed file rename power"},
    {149, "i_ft_file_browse_power", "File browse power"},
    {150, "i_ft_needed_file_browse_power", "Needed file browse power"},
    {151, "i_ft_directory_create_power", "Create directory power"},
    {152, "i_ft_needed_directory_create_power", "Needed create directory power"},
};

// Global, virtual server, channel, group, client, file transfer.
constexpr int kPermissionGroupEndTable[] = {21, 52, 68, 93, 138, 152};

// The prefix alone decides that a permission is a yes or no right, so the spelling of a new entry
// settles how PermGrantEverything treats it: b_ft_transfer_list is a flag, i_ft_file_upload_power
// is not.
bool PermIsFlag(std::string_view name) { return name.starts_with("b_"); }
// A needed power is the threshold on the other side of a power, as i_client_needed_ban_power is to
// i_client_ban_power. Both underscores belong to the match, so the word must stand inside the
// name, which is where the table has it.
bool PermIsNeeded(std::string_view name) { return name.find("_needed_") != std::string_view::npos; }
// The suffix keeps out the numbers that are limits, types or sort keys. Seven i_ entries fail it,
// among them i_client_max_idletime and i_group_sort_id, and giving those a power of 75 or 100
// would make no sense. The needed powers do pass, so a caller that doesn't want them has to test
// PermIsNeeded as well.
bool PermIsPower(std::string_view name) { return !PermIsFlag(name) && name.ends_with("_power"); }

// Adds to what the map already holds: a name granted before is overwritten, the rest stays. That
// lets a caller fill a group with PermGrantEverything first and then set single values on top.
void PermGrant(PermissionMap& permissions, std::initializer_list<std::pair<std::string_view, int>> grants) {
    // The id is looked up before the map is touched, so an unknown name throws without leaving an
    // entry of its own, though the grants ahead of it in the list remain. Both booleans next to
    // the value are false in every default grant.
    for (const auto& [name, value] : grants) permissions[PermissionId(name)] = {value, false, false};
}

// Every flag and every power other than the needed ones at value, the needed powers left out.
void PermGrantEverything(PermissionMap& permissions, int power) {
    // Walking the table instead of a list of names means that a new entry reaches server groups 2
    // and 6 by itself, as long as its name follows the prefix and suffix rules.
    for (const PermissionInfo& permission : kPermissionTable) {
        // With power 75, b_channel_info_view gets 1, i_channel_modify_power gets 75, and
        // i_channel_needed_modify_power and i_client_max_idletime get no entry at all.
        if (PermIsFlag(permission.name)) {
            // A flag is 1 whatever the power, since it is only on or off.
            permissions[permission.id] = {1, false, false};
        } else if (PermIsPower(permission.name) && !PermIsNeeded(permission.name)) {
            // Needed powers are left to the caller, because a group filled here would otherwise
            // raise the threshold against its own members along with their power.
            permissions[permission.id] = {power, false, false};
        }
    }
}

}  // namespace

// The span takes its length from the array, so adding an entry needs no count to be changed
// elsewhere.
std::span<const PermissionInfo> Permissions() { return kPermissionTable; }

// The groups are runs of ids, each starting right after the end of the one before: id 60 is past
// 52 and not past 68, so it is in the third group. An entry added in the middle shifts the ids
// behind it, and then its group's end and all later ends must grow too. The last end has to equal
// the last id, 152.
std::span<const int> PermissionGroupEnds() { return kPermissionGroupEndTable; }

// Id 0 finds nothing, because the table starts at 1 and 0 is merely the default of an empty
// PermissionInfo.
const PermissionInfo* FindPermission(int id) {
    const auto* end = std::end(kPermissionTable);
    // Compares the stored id instead of indexing with id - 1, so the lookup doesn't depend on the
    // ids being without gaps. The price is a linear scan of at most 152 entries.
    const auto* found = std::find_if(std::begin(kPermissionTable), end,
                                     [&](const PermissionInfo& permission) { return permission.id == id; });
    // The end pointer must not leave this function, as it points past the last entry and callers
    // test for nullptr.
    return found != end ? found : nullptr;
}

// Names match in full and with case, so a prefix or a name in capitals finds nothing. The result
// points into the static table, so the caller neither frees it nor has to keep the name it
// searched for.
const PermissionInfo* FindPermission(std::string_view name) {
    const auto* end = std::end(kPermissionTable);
    // Comparing string views compares the characters, not the addresses, so a name parsed from a
    // command matches as well as a literal.
    const auto* found = std::find_if(std::begin(kPermissionTable), end,
                                     [&](const PermissionInfo& permission) { return permission.name == name; });
    return found != end ? found : nullptr;
}

// Meant for names spelled out in the code. For a name that comes in from a client, FindPermission
// is the one to call, since it reports a miss without throwing.
int PermissionId(std::string_view name) {
    const PermissionInfo* permission = FindPermission(name);
    // A logic_error brings a misspelt grant to light the first time the defaults are built;
    // returning 0 instead would quietly store a right under an id no permission has. The view is
    // copied into a string because C++20 has no operator that joins a literal and a string_view.
    if (permission == nullptr) throw std::logic_error("no permission " + std::string(name));
    return permission->id;
}

// Builds a fresh set on each call, so a caller may change its copy freely. Server groups 1, 2, 6,
// 7 and 8 and channel groups 5 to 8 get entries. The groups AddDefaultGroups creates as server
// groups 3 to 5 and channel groups 1 to 4 get none here.
PermissionAssignments DefaultPermissionAssignments() {
    PermissionAssignments defaults;
    // The subscript creates the empty map for the group. Each such reference is used up before the
    // next group is created, so none has to survive an insertion.
    PermissionMap& guestQuery = defaults.serverGroups[1];
    // The needed view power of 75 equals the view power group 6 receives below and is under the
    // 100 of group 2, while groups 7 and 8 receive no view power at all.
    PermGrant(guestQuery, {{"b_serverinstance_help_view", 1},
                           {"b_serverinstance_version_view", 1},
                           {"b_serverquery_login", 1},
                           {"b_virtualserver_select", 1},
                           {"b_virtualserver_info_view", 1},
                           {"b_virtualserver_channel_list", 1},
                           {"b_virtualserver_client_list", 1},
                           {"b_channel_info_view", 1},
                           {"b_client_info_view", 1},
                           {"i_client_needed_serverquery_view_power", 75}});
    // Group 2 has only what the bulk fill gives: no needed powers, no limits and no auto update
    // type.
    PermGrantEverything(defaults.serverGroups[2], 100);
    PermissionMap& serverAdmin = defaults.serverGroups[6];
    // This has to come before the single grants and the removals. Run later, it would put back
    // every flag the loop below erases.
    PermGrantEverything(serverAdmin, 75);
    // The bulk fill passes over all six of these: the first two names don't end in _power and the
    // other four are needed powers. The thresholds of 75 stand above the kick and move powers of
    // 50 that channel group 5 gets.
    PermGrant(serverAdmin, {{"i_group_auto_update_type", 75},
                            {"i_group_auto_update_max_value", 75},
                            {"i_client_needed_kick_from_server_power", 75},
                            {"i_client_needed_kick_from_channel_power", 75},
                            {"i_client_needed_ban_power", 75},
                            {"i_client_needed_move_power", 75}});
    // Takes away the rights that reach beyond one virtual server, ids 8 to 21 except 14 and 16, so
    // logging in to ServerQuery and reading the instance log remain. Erasing leaves the permission
    // unset, which is not the same as an entry with value 0. A flag for the whole instance that is
    // added to the table must be listed here too, or group 6 will hold it.
    for (std::string_view instanceRight :
         {"b_serverinstance_stop", "b_serverinstance_modify_settings", "b_serverinstance_modify_querygroup",
          "b_serverinstance_modify_templates", "b_virtualserver_create", "b_virtualserver_delete",
          "b_virtualserver_start_any", "b_virtualserver_stop_any", "b_virtualserver_change_machine_id",
          "b_virtualserver_change_template", "b_serverinstance_textmessage_send", "b_serverinstance_log_add"})
        serverAdmin.erase(PermissionId(instanceRight));
    // Groups 7 and 8 are listed grant by grant, so a new table entry doesn't reach them until it
    // is named here.
    PermissionMap& normal = defaults.serverGroups[7];
    // The join power of 25 goes with b_channel_join_permanent, as the flag and the power are
    // separate permissions and the group holds both.
    PermGrant(normal, {{"i_group_auto_update_type", 15},
                       {"b_virtualserver_info_view", 1},
                       {"b_virtualserver_channel_list", 1},
                       {"b_virtualserver_client_list", 1},
                       {"b_channel_info_view", 1},
                       {"b_channel_join_permanent", 1},
                       {"i_channel_join_power", 25},
                       {"b_client_info_view", 1},
                       {"b_client_channel_textmessage_send", 1},
                       {"b_client_server_textmessage_send", 1},
                       {"i_client_private_textmessage_power", 25},
                       {"i_client_poke_power", 25},
                       {"i_client_complain_power", 25},
                       {"b_channel_create_temporary", 1}});
    PermissionMap& guest = defaults.serverGroups[8];
    // Compared with group 7, this one lacks server-wide text messages, complaints and temporary
    // channels. Its join power is 1 instead of 25, and its message and poke powers are 10 instead
    // of 25.
    PermGrant(guest, {{"i_group_auto_update_type", 10},
                      {"b_virtualserver_info_view", 1},
                      {"b_virtualserver_channel_list", 1},
                      {"b_virtualserver_client_list", 1},
                      {"b_channel_info_view", 1},
                      {"b_channel_join_permanent", 1},
                      {"i_channel_join_power", 1},
                      {"b_client_info_view", 1},
                      {"b_client_channel_textmessage_send", 1},
                      {"i_client_private_textmessage_power", 10},
                      {"i_client_poke_power", 10}});
    // The kick powers of the channel groups step down with the rank. This group kicks with 50 and
    // needs 50 to be kicked, so the 25 of channel group 6 falls short of it, while the 75 of
    // server group 6 exceeds it.
    PermGrant(defaults.channelGroups[5], {{"i_group_auto_update_type", 75},
                                          {"b_channel_modify_name", 1},
                                          {"b_channel_modify_topic", 1},
                                          {"b_channel_modify_password", 1},
                                          {"i_channel_modify_power", 75},
                                          {"i_client_talk_power", 50},
                                          {"i_client_move_power", 50},
                                          {"i_client_kick_from_channel_power", 50},
                                          {"i_client_needed_kick_from_channel_power", 50}});
    // Has the same talk power as channel group 5 but neither the move power nor the rights to
    // modify the channel.
    PermGrant(defaults.channelGroups[6], {{"i_group_auto_update_type", 50},
                                          {"i_client_talk_power", 50},
                                          {"i_client_kick_from_channel_power", 25},
                                          {"i_client_needed_kick_from_channel_power", 25}});
    // The auto update types fall from 75 over 50 and 25 to 10 across channel groups 5 to 8, so
    // each of the four can be told apart by its type.
    PermGrant(defaults.channelGroups[7], {{"i_group_auto_update_type", 25}, {"i_client_talk_power", 25}});
    // The type is the sole entry; the group exists for clients without any channel rights.
    PermGrant(defaults.channelGroups[8], {{"i_group_auto_update_type", 10}});
    return defaults;
}

}  // namespace quorin::sim
