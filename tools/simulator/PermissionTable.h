#pragma once

#include <span>
#include <string_view>

#include "Population.h"

// The permissions the simulated instance knows: a subset of a real server's, with its ids and
// names, in its order and grouped as it groups them.
namespace quorin::sim {

struct PermissionInfo {
    int id = 0;
    std::string_view name;
    std::string_view description;
};

// Every permission in id order.
std::span<const PermissionInfo> Permissions();
// The id of the last permission of each permission group, in order (the group_id_end rows).
std::span<const int> PermissionGroupEnds();
// nullptr for an id or a name the table does not hold.
const PermissionInfo* FindPermission(int id);
const PermissionInfo* FindPermission(std::string_view name);
// The id of a name the table holds (a name that is none is a mistake in the simulator).
int PermissionId(std::string_view name);

}  // namespace quorin::sim
