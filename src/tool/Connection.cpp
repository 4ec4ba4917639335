/*
 * Turns one settings section into a client and the flag that tells whether a login must follow.
 * The protocol is read first, because it decides the default port, which further settings are read
 * and whether a stream is built and handed to the client. A port out of range, an unknown protocol
 * or one this build lacks raises TSettingsError before any client is made.
 */
#include "Connection.h"

#include "ToolErrors.h"
#ifdef QUORIN_WITH_SSH
#include "../query/transport/SshStream.h"
#endif
#ifdef QUORIN_WITH_WEBQUERY
#include "../query/transport/WebQueryStream.h"
#endif

namespace tandrel {
namespace {

constexpr std::int64_t RawQueryPort = 10011;
constexpr std::int64_t SshQueryPort = 10022;
#ifdef QUORIN_WITH_WEBQUERY
constexpr std::int64_t HttpQueryPort = 10080;
constexpr std::int64_t HttpsQueryPort = 10443;
#endif

// The range is checked on the 64-bit value, before the cast: 65537 would otherwise narrow to port
// 1. The fallback passes through the same check.
std::uint16_t PortSetting(const TIniSection& settings, std::int64_t fallback) {
    const std::int64_t port = settings.ReadInteger("Port", fallback);
    if (port < 1 || port > 65535) throw TSettingsError("Port " + std::to_string(port) + " is not a valid TCP port");
    return static_cast<std::uint16_t>(port);
}

}  // namespace

TConnection Connect(const TIniSection& settings) {
    const std::string protocol = Lower(settings.ReadString("Protocol", "raw"));
    const std::string host = settings.ReadString("Host", "localhost");
    if (protocol == "raw") {
        const std::uint16_t port = PortSetting(settings, RawQueryPort);
        return {std::make_unique<quorin::TThreadedQuorinTS3>(host, port, false), true};
    }
    if (protocol == "http" || protocol == "https") {
#ifdef QUORIN_WITH_WEBQUERY
        // This one flag sets the scheme, the permission for plain HTTP and the default port, so
        // the three cannot disagree.
        const bool https = protocol == "https";
        quorin::TWebQueryOptions options;
        options.apiKey = settings.ReadString("ApiKey", "");
        options.https = https;
        options.caFile = settings.ReadString("CaFile", "");
        // Protocol=http is the user's explicit choice of plain HTTP, key in clear included.
        options.allowPlainHttp = !https;
        const std::uint16_t port = PortSetting(settings, https ? HttpsQueryPort : HttpQueryPort);
        auto stream = std::make_unique<quorin::TWebQueryStream>(host, port, options);
        return {std::make_unique<quorin::TThreadedQuorinTS3>(std::move(stream), false), false};
#else
        throw TSettingsError("Protocol " + protocol + ": this tandrel was built without WebQuery (libcurl)");
#endif
    }
    // Tested ahead of the build switch, so a misspelt protocol gets this message in every build
    // and only ssh reaches the code below.
    if (protocol != "ssh") throw TSettingsError("Protocol " + protocol + " is none of raw, ssh, http and https");
#ifdef QUORIN_WITH_SSH
    const std::uint16_t port = PortSetting(settings, SshQueryPort);
    quorin::TSshHostKeyCheck check;
    check.fingerprint = settings.ReadString("HostKey", "");
    check.knownHostsFile = settings.ReadString("KnownHosts", "");
    auto stream = std::make_unique<quorin::TSshStream>(host, port, settings.ReadString("User", "serveradmin"),
                                                       settings.ReadString("Pass", ""), check);
    return {std::make_unique<quorin::TThreadedQuorinTS3>(std::move(stream), false), false};
#elif defined(_WIN32)
    throw TSettingsError(
        "Protocol ssh: the Windows build of tandrel has no SSH (no libssh for Windows yet); use Protocol=raw");
#else
    throw TSettingsError("Protocol ssh: this tandrel was built without SSH (libssh)");
#endif
}

}  // namespace tandrel
