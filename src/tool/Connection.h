#pragma once

#include <memory>
#include <string>

#include "../threaded/QuorinTS3P.h"
#include "Settings.h"

namespace tandrel {

// The query connection the settings ask for: "Protocol" raw (the default; Host, Port 10011) or
// ssh (Port 10022; User and Pass authenticate the SSH session itself, the host key is checked
// against "HostKey", a pinned SHA256 fingerprint, or else the "KnownHosts" file), or http / https
// (WebQuery, Port 10080 / 10443; "ApiKey" authenticates every request, no login is sent; "CaFile"
// a PEM file of the CA or self-signed certificate to trust for https).
struct TConnection {
    std::unique_ptr<quorin::TThreadedQuorinTS3> client;
    // Whether the query still needs "login": over SSH the session is logged in already, over
    // WebQuery the API key stands for it.
    bool needsLogin = true;
};

TConnection Connect(const TIniSection& settings);

}  // namespace tandrel
