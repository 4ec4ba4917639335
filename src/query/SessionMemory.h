#pragma once

// Internal to the library, not part of its interface: installed because Client.h holds a member of its type.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NotifyRegistration.h"

namespace quorin {

// The session a client built on its connection, as far as a new connection has to build it again:
// the login, the selected virtual server, the nickname set, the registrations for notifications.
// Learned from the command lines the server answered with success. Thread-safe.
class TSessionMemory {
public:
    // Takes note of a command line (as sent, escaped) that the server carried out. `selectiveUnregister`:
    // "servernotifyunregister event=X" drops only that event's registrations (TeamSpeak 6); else
    // every unregister drops them all.
    void Note(std::string_view line, bool selectiveUnregister);
    // The lines that build the session again, in order: login, use, nickname, registrations.
    std::vector<std::string> ReplayLines() const;
    std::vector<TNotifyRegistration> Registrations() const;

private:
    mutable std::mutex mutex_;  // guards every field below
    std::string login_;
    std::string use_;
    std::string nickname_;  // the escaped value
    std::vector<TNotifyRegistration> registrations_;
};

}  // namespace quorin
