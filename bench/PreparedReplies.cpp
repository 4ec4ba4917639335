/*
 * Runs a fixed set of command lines through a simulated query engine and keeps the bytes each one
 * produced, keyed by the line itself. All of them run in one session and in order, so a reply can
 * depend on the lines before it: the registration comes before the move so that the move's
 * notifications reach this session. The move line is built from the engine's own state, and the
 * finished table is shared by every caller in the process.
 */
#include "PreparedReplies.h"

#include <stdexcept>

#include "QueryEngine.h"
#include "QueryText.h"

namespace quorin::bench {
namespace {

constexpr std::size_t Clients = 10000;

// The move of every voice client outside the first channel without a password into it.
std::string MoveLine(const sim::VirtualServerPopulation& server, std::size_t& moved) {
    int target = 0;
    for (const sim::Channel& channel : server.channels)
        if (channel.password.empty()) {
            target = channel.cid;
            break;
        }
    std::string line = "clientmove cid=" + std::to_string(target);
    // Only the first clid follows a space, later ones a pipe: with target 1 and clients 5 and 7
    // the line is "clientmove cid=1 clid=5|clid=7".
    char separator = ' ';
    moved = 0;
    for (const sim::Client& client : server.clients) {
        if (client.type != 0 || client.cid == target) continue;
        line += separator;
        line += "clid=" + std::to_string(client.clid);
        separator = '|';
        ++moved;
    }
    return line;
}

TPreparedReplies Render() {
    TPreparedReplies out;
    sim::QueryEngine engine(sim::GeneratedPopulation(Clients));
    constexpr sim::ConnectionId Session = 1;
    engine.Connect(Session, {"127.0.0.1", 40000});
    const auto answer = [&](const std::string& line) {
        sim::EngineResult result = engine.Execute(Session, line);
        if (result.error != 0) throw std::runtime_error("the prepared reply to \"" + line.substr(0, 40) + "\" failed");
        std::string bytes;
        for (const sim::Delivery& delivery : result.notifications)
            if (delivery.to == Session) bytes += delivery.bytes;
        // Notifications go ahead of the reply because a reader stops at the error line that ends
        // the reply.
        out.answers[line] = bytes + result.reply;
    };
    for (const char* line : {LoginLine, UseLine, VersionLine, FullClientList, RegisterLine}) answer(line);
    out.answers["login serveradmin demo-pass"] = out.answers[LoginLine];
    out.answers["quit"] = sim::OkLine();
    // Comes last since executing the move changes the population; the client list above is
    // rendered with everyone still in their generated channels.
    out.moveLine = MoveLine(engine.State().servers.at(0), out.moveNotifications);
    answer(out.moveLine);
    return out;
}

}  // namespace

const TPreparedReplies& PreparedReplies() {
    static const TPreparedReplies replies = Render();
    return replies;
}

}  // namespace quorin::bench
