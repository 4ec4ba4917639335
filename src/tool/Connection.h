#pragma once

#include <memory>
#include <string>

#include "../threaded/QuorinTS3P.h"
#include "Settings.h"

namespace tandrel {

// The query connection the settings ask for: "Protocol" raw (the default; Host, Port 10011) or
// ssh (Port 10022; User and Pass authenticate the SSH session itself, the host key is checked
// against "HostKey", a pinned SHA256 fingerprint, or else the "KnownHosts" file).
struct TConnection {
    std::unique_ptr<quorin::TThreadedQuorinTS3> client;
    // Whether the query still needs "login": over SSH the session is logged in already.
    bool needsLogin = true;
};

TConnection Connect(const TIniSection& settings);

}  // namespace tandrel
