/*
 * Registers for server events and cancels registrations; an id can narrow a registration,
 * unregistering without an event sends the bare command, and none of these methods reads data from
 * the reply.
 */
#include "../Client.h"

namespace quorin {

void TQuorinTS3::ServerNotifyRegister(const std::string& event) {
    const auto reply = Execute(Cmd("servernotifyregister").Param("event", event));
}

void TQuorinTS3::ServerNotifyRegister(const std::string& event, std::int64_t id) {
    const auto reply = Execute(Cmd("servernotifyregister").Param("event", event).Param("id", id));
}

void TQuorinTS3::ServerNotifyUnregister() { const auto reply = Execute(Cmd("servernotifyunregister")); }

void TQuorinTS3::ServerNotifyUnregister(const std::string& event) {
    const auto reply = Execute(Cmd("servernotifyunregister").Param("event", event));
}

}  // namespace quorin
