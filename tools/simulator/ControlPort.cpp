/*
 * Serves a small text protocol over local TCP connections and turns command lines into calls on a
 * VirtualServer. The constructor starts a thread that stays in Run, which polls the sockets, cuts
 * received bytes into lines, passes them to Execute and queues the answers for sending. Execute
 * keeps no state between calls and can be used without a port. The destructor raises the stop
 * flag, wakes the poll and joins the thread before the sockets go away.
 */
#include "ControlPort.h"

#include <cerrno>
#include <charconv>
#include <optional>
#include <vector>

#include "QueryText.h"
#include "VirtualServer.h"

namespace quorin::sim {
namespace {

// The whole word must be a number within int: "12" and "-3" pass, while "12x", "+3", an empty word
// and 3000000000 give nullopt.
std::optional<int> ControlNumber(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The next blank-separated word of rest, taken off it.
std::string_view ControlWord(std::string_view& rest) {
    std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // "5 hi" gives "5" and leaves " hi": the blank behind the word stays in rest, and the say
    // command needs it to tell where its text begins. With no further blank, rest becomes empty.
    std::size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

std::string ControlAnswer(int error) { return error == 0 ? "ok" : "error id=" + std::to_string(error); }

struct ControlConnection {
    UniqueFd fd;
    std::string input;
    OutputQueue output;
    bool closing = false;
};

}  // namespace

ControlPort::ControlPort(VirtualServer& server, std::uint16_t port)
    : server_(server), listener_(ListenTcp("127.0.0.1", port)), port_(LocalPort(listener_.Get())) {
    // Started in the body, when listener_, wake_ and stop_ are already set up, because Run uses
    // them at once.
    thread_ = std::thread([this] { Run(); });
}

ControlPort::~ControlPort() {
    // The flag has to be set before the wake-up; the other way round, Run could wake, find it
    // unset and poll again.
    stop_ = true;
    wake_.Wake();
    thread_.join();
}

std::string ControlPort::Execute(VirtualServer& server, std::string_view line) {
    std::string_view rest = line;
    const std::string_view command = ControlWord(rest);
    // Reads count numbers from rest, all or none: when one fails, the result is empty and rest
    // stays where it was, since only scan has moved.
    auto numbers = [&](std::size_t count) {
        std::vector<int> values;
        std::string_view scan = rest;
        for (std::size_t i = 0; i < count; ++i) {
            auto value = ControlNumber(ControlWord(scan));
            if (!value) return std::vector<int>();
            values.push_back(*value);
        }
        rest = scan;
        return values;
    };
    if (command == "join") {
        std::string nickname = UnescapeValue(ControlWord(rest));
        std::string_view cidText = ControlWord(rest);
        auto cid = cidText.empty() ? std::optional<int>(0) : ControlNumber(cidText);
        if (nickname.empty() || !cid || !ControlWord(rest).empty()) return "error usage: join NICKNAME [CID]";
        VirtualServer::JoinResult joined = server.Join(nickname, *cid);
        return joined.error == 0 ? "ok clid=" + std::to_string(joined.clid) : ControlAnswer(joined.error);
    }
    if (command == "leave") {
        std::vector<int> values = numbers(1);
        if (values.empty() || !ControlWord(rest).empty()) return "error usage: leave CLID";
        return ControlAnswer(server.Leave(values[0]));
    }
    if (command == "move") {
        std::vector<int> values = numbers(2);
        if (values.empty() || !ControlWord(rest).empty()) return "error usage: move CLID CID";
        return ControlAnswer(server.MoveOnItsOwn(values[0], values[1]));
    }
    if (command == "say") {
        std::vector<int> values = numbers(2);
        // Only mode 1 takes a target: "say 5 1 7 hello" gives the values 5, 1, 7 and "say 5 2
        // hello" gives 5, 2, so a size of three later means a target is there. A bad target clears
        // the values, which leads to the usage error.
        if (values.size() == 2 && values[1] == 1) {
            std::vector<int> target = numbers(1);
            if (target.empty())
                values.clear();
            else
                values.push_back(target[0]);
        }
        // Drops just the one separating blank; further leading blanks belong to the text.
        if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (values.empty() || rest.empty()) return "error usage: say CLID TARGETMODE [TARGET] TEXT";
        return ControlAnswer(server.Say(values[0], values[1], std::string(rest), values.size() == 3 ? values[2] : 0));
    }
    if (!ControlWord(rest).empty()) return "error usage: " + std::string(command);
    if (command == "drop") {
        server.DropConnections();
        return "ok";
    }
    if (command == "stop") {
        server.StopListening();
        return "ok";
    }
    if (command == "start") {
        std::string reason;
        return server.StartListening(&reason) ? "ok" : "error " + reason;
    }
    return "error unknown command (join, leave, move, say, drop, stop, start)";
}

void ControlPort::Run() {
    std::vector<ControlConnection> connections;
    std::vector<pollfd> fds;
    while (!stop_) {
        fds.clear();
        // The wake pipe is entry 0, the listener entry 1 and connection i entry i + 2. The mapping
        // holds because connections are removed and added only after the loop over them.
        fds.push_back({wake_.ReadFd(), POLLIN, 0});
        fds.push_back({listener_.Get(), POLLIN, 0});
        for (ControlConnection& connection : connections) {
            short events = connection.closing ? 0 : POLLIN;
            if (!connection.output.Empty()) events |= POLLOUT;
            fds.push_back({connection.fd.Get(), events, 0});
        }
        if (Poll(fds.data(), fds.size(), kMaxPollMillis) < 0 && errno != EINTR) break;
        if (stop_) break;
        if (fds[0].revents != 0) wake_.Drain();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            ControlConnection& connection = connections[i];
            if (!connection.closing && (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                if (ReadSome(connection.fd.Get(), connection.input) == ReadResult::kClosed) connection.closing = true;
                std::size_t end;
                while (!connection.closing && (end = connection.input.find('\n')) != std::string::npos) {
                    std::string line = connection.input.substr(0, end);
                    connection.input.erase(0, end + 1);
                    while (!line.empty() && (line.back() == '\r')) line.pop_back();
                    if (line.find_first_not_of(' ') == std::string::npos) continue;
                    connection.output.Append(Execute(server_, line) + "\n");
                }
                // On an open connection the complete lines are gone by now, so this measures a
                // line that has not ended yet: 4096 bytes may wait for more, 4097 may not.
                if (connection.input.size() > kMaxLine) {
                    connection.output.Append(std::string_view("error line too long\n"));
                    connection.closing = true;
                }
            }
            if (!connection.output.Flush(connection.fd.Get())) {
                // Output that cannot be sent is thrown away, because a closing connection is
                // removed only once its output is empty.
                connection.output.Clear();
                connection.closing = true;
            }
        }
        std::erase_if(connections, [](const ControlConnection& connection) {
            return connection.closing && connection.output.Empty();
        });
        if (fds[1].revents != 0) {
            while (UniqueFd fd = AcceptConnection(listener_.Get())) {
                if (connections.size() >= kMaxConnections) continue;  // closed at once
                MakeNonBlocking(fd.Get());
                connections.push_back({std::move(fd), {}, {}, false});
            }
        }
    }
}

}  // namespace quorin::sim
