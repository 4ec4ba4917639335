/*
 * Reduces the commands that succeeded to the few lines that rebuild the session. Note sorts a line
 * by its first word and lets later commands replace or cancel earlier ones; ReplayLines turns what
 * is left back into commands. Both work under mutex_, and results are copies, so a caller can use
 * them without the lock.
 */
#include "SessionMemory.h"

#include <algorithm>

#include "protocol/Escaping.h"
#include "protocol/ValueLookup.h"

namespace quorin {

void TSessionMemory::Note(std::string_view line, bool selectiveUnregister) {
    const std::string_view command = line.substr(0, line.find(' '));
    const std::lock_guard lock(mutex_);
    if (command == "login") {
        login_ = line;
    } else if (command == "logout") {
        // Logout empties all four fields, so a replay right after it has no lines.
        login_.clear();
        use_.clear();
        nickname_.clear();
        registrations_.clear();
    } else if (command == "use") {
        use_ = line;
    } else if (command == "clientupdate") {
        if (const auto nickname = FindValue(line, "client_nickname")) nickname_ = nickname->text;
    } else if (command == "servernotifyregister") {
        // An id missing from the line becomes -1, which ReplayLines leaves out; "id=0" stays 0 and
        // is sent again.
        TNotifyRegistration registration{ReadText(line, "event"), ReadNumber(line, "id")};
        if (registration.event.empty()) return;
        if (std::find(registrations_.begin(), registrations_.end(), registration) == registrations_.end())
            registrations_.push_back(std::move(registration));
    } else if (command == "servernotifyunregister") {
        const std::string event = ReadText(line, "event");
        if (!selectiveUnregister || event.empty()) {
            registrations_.clear();
        } else {
            std::erase_if(registrations_, [&](const TNotifyRegistration& r) { return r.event == event; });
        }
    }
}

std::vector<std::string> TSessionMemory::ReplayLines() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    if (!login_.empty()) lines.push_back(login_);
    if (!use_.empty()) lines.push_back(use_);
    // nickname_ is still escaped as it was sent; an event was unescaped by ReadText and has to be
    // escaped again below.
    if (!nickname_.empty()) lines.push_back("clientupdate client_nickname=" + nickname_);
    for (const TNotifyRegistration& registration : registrations_) {
        std::string line = "servernotifyregister event=" + EscapeValue(registration.event);
        if (registration.id >= 0) line += " id=" + std::to_string(registration.id);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<TNotifyRegistration> TSessionMemory::Registrations() const {
    const std::lock_guard lock(mutex_);
    return registrations_;
}

}  // namespace quorin
