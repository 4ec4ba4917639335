/*
 * Turns the error line that ends a server reply into a filled TError and, when it reports a real
 * failure, into a thrown TTS3Error. CheckError drives the steps: the fields are read first, then a
 * failed permission is given a readable name, by a nested permget or from a small built-in table.
 * File transfer replies go through a separate check, which reads a status from the data line
 * instead.
 */
#include <array>

#include "Client.h"
#include "protocol/ErrorIds.h"
#include "protocol/FieldTable.h"
#include "protocol/Messages.h"
#include "records/PermissionRecords.h"

namespace quorin {
namespace {

struct TKnownPermission {
    std::int64_t oldId;
    std::int64_t id;
    const char* name;
};

constexpr std::array<TKnownPermission, 13> KnownPermissions = {{
    {1, 4353, "b_serverinstance_help_view"},
    {2, 4354, "b_serverinstance_version_view"},
    {3, 4355, "b_serverinstance_info_view"},
    {4, 4356, "b_serverinstance_virtualserver_list"},
    {5, 4357, "b_serverinstance_binding_list"},
    {6, 4358, "b_serverinstance_permission_list"},
    {7, 4359, "b_serverinstance_permission_find"},
    {8, 4616, "b_virtualserver_create"},
    {9, 4617, "b_virtualserver_delete"},
    {10, 4618, "b_virtualserver_start_any"},
    {11, 4619, "b_virtualserver_stop_any"},
    {12, 4620, "b_virtualserver_change_machine_id"},
    {13, 4621, "b_virtualserver_change_template"},
}};
}  // namespace

std::string TQuorinTS3::GuessPermName(std::int64_t id) {
    // Either numbering matches, so 1 and 4353 both give " (b_serverinstance_help_view?)"; the
    // question mark sets a guess apart from a looked-up name.
    for (const auto& permission : KnownPermissions)
        if (permission.id == id || permission.oldId == id) return std::string(" (") + permission.name + "?)";
    return {};
}

void TQuorinTS3::ReadErrorFields(std::string_view line, TError& error) {
    error.id = ReadNumber(line, "id");
    error.msg = ReadText(line, "msg");
    error.failed_permid = ReadNumber(line, "failed_permid");
    // TeamSpeak 6 over WebQuery names the permission instead of its id.
    error.failed_perm = ReadText(line, "failed_permission");
    error.extra_msg = ReadText(line, "extra_msg");
}

bool TQuorinTS3::ReadErrorLine(TError& error) {
    if (ReplyLines.empty()) throw TConnectionError(messages::NoReplyYet);
    ReadErrorFields(ReplyLines.back(), error);
    error.command = LastCommand;
    // The record is already filled here, so the caller can read id and msg even when nothing is
    // thrown.
    if (error.id <= TErrorId::Ok) return false;
    return !(error.id == TErrorId::DatabaseEmptyResult && IgnoreEmptyResult);
}

void TQuorinTS3::NameFailedPermission(TError& error) {
    // Without a positive id, a name the server sent itself stays in failed_perm.
    if (!ResolvePermNames || error.failed_permid <= 0) return;
    const std::string number = "#" + std::to_string(error.failed_permid);
    // A failed permget must not be looked up by another permget, which could recurse without end.
    if (error.command != "permget") {
        try {
            TPermGetResponse permission;
            PermGet(error.failed_permid, permission);
            error.failed_perm = number + " (" + permission.permsid + ")";
            return;
        } catch (...) {
            // The lookup is a courtesy; the failed command's own error is what gets raised.
        }
    }
    error.failed_perm = number + GuessPermName(error.failed_permid);
}

void TQuorinTS3::CheckError(TError& error) {
    if (!ReadErrorLine(error)) return;
    NameFailedPermission(error);
    throw TTS3Error(error);
}

void TQuorinTS3::CheckFtInitError(TFtInitError& error) {
    const std::string_view line = DataLine();
    error.status = ReadNumber(line, "status");
    error.msg = ReadText(line, "msg");
    error.size = ReadNumber(line, "size");
    // Only a negative status counts as success; zero throws too.
    if (error.status >= 0) throw TTS3FtInitError(error);
}

}  // namespace quorin
