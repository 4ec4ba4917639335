// ts3sim: a live query server with a demo, generated or file population, for trying the
// console tool and for tests that start a separate process.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ControlPort.h"
#include "Population.h"
#ifdef QSIM_WITH_SSH
#include "SshFront.h"
#endif
#include "StopRequest.h"
#include "VirtualServer.h"

namespace {

using quorin::sim::VirtualServerOptions;

// Goes to stdout for --help and to stderr after a command-line error. It is kept by hand, so an
// option added to Parse needs its entry here too.
constexpr std::string_view kUsage =
    "usage: ts3sim [--help] [--version] [--port N] [--port-file PATH] [--bind ADDR] [--population demo|FILE]\n"
    "              [--clients N] [--password PASS] [--idle-timeout SECONDS] [--flood N/SECONDS]\n"
    "              [--flood-ban SECONDS] [--max-line BYTES] [--ssh-port N] [--ssh-host-key FILE]\n"
    "              [--dialect ts3|ts6] [--flood-hint seconds|ms] [--idle-counts lines|commands]\n"
    "              [--max-connections-per-ip N] [--control-port N]\n"
    "              [--ssh-connection-rate N/SECONDS] [--ssh-rate-refusal SECONDS]\n"
    "              [--ft-port N] [--ft-advertise HOST] [--files DIR] [--ft-ticket-timeout SECONDS]\n"
    "              [--ft-stall-timeout SECONDS]\n";

// What Parse hands to main. The "given" flags exist because a value alone cannot show whether it
// was typed: "--port 0" equals the default, yet it must still be refused together with --dialect
// ts6.
struct CommandLine {
    VirtualServerOptions server;
    std::string portFile;
    std::string population = "demo";
    // Unset leaves the choice to population, while 0 is a valid count and asks for a generated
    // population without clients.
    std::optional<std::size_t> clients;
    std::string password = std::string(quorin::sim::kDefaultPassword);
    // Unset means no SSH front at all, which is different from port 0.
    std::optional<std::uint16_t> sshPort;
    std::string sshHostKey;
    std::optional<std::uint16_t> controlPort;
    // The SSH connection rate limit (off: 0 connections).
    int sshRateConnections = 0;
    std::chrono::seconds sshRateWindow{1};
    std::chrono::seconds sshRateRefusal{600};
    // Set by either of the two rate options, so that Parse can refuse them when there is no SSH
    // port.
    bool sshRateGiven = false;
    bool portGiven = false;
    bool ftPortGiven = false;  // the transfer port's line is printed only then
    bool passwordGiven = false;
};

// Reads a whole decimal number or throws. The end check refuses trailing text such as "10x", and
// from_chars itself reports empty text, a leading space or '+', and overflow. The range check is
// what keeps the callers' narrowing casts lossless: with a high of 65535, "70000" throws instead
// of wrapping to 4464.
long long Number(std::string_view option, std::string_view text, long long low, long long high) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw std::invalid_argument(std::string(option) + " needs a number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", got \"" + std::string(text) + "\"");
    }
    return value;
}

// Fills the options in the order given, a later one replacing an earlier one. Rules that involve
// two options are checked after the loop, so the order on the command line doesn't matter to them.
// Problems are thrown as std::invalid_argument, which main turns into exit code 2.
CommandLine Parse(int argc, char** argv) {
    CommandLine line;
    // The port shown and written by main is read from server.Port(), not from this field.
    line.server.port = 0;
    line.server.maxConnectionsPerIp = 5;  // serverinstance_serverquery_max_connections_per_ip
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value;
        // Accepts "--name=value" by cutting at the first '=', so "--password=a=b" gives the value
        // "a=b". An empty value after '=' is kept, and each option decides whether to accept it.
        if (auto equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        } else if (option != "--help" && option != "-h" && option != "--version") {
            // The next argument is taken as the value even if it starts with dashes. Without this
            // bounds check, an option at the end would read past the arguments.
            if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
            value = argv[++i];
        }
        // Exits at once, so later arguments are not looked at, but an error in an earlier one is
        // reported first.
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (option == "--version") {
            std::cout << "ts3sim " << QUORIN_VERSION << "\n";
            std::exit(0);
        } else if (option == "--port") {
            line.server.port = static_cast<std::uint16_t>(Number(option, value, 0, 65535));
            line.portGiven = true;
        } else if (option == "--ft-port") {
            line.server.files.port = static_cast<std::uint16_t>(Number(option, value, 0, 65535));
            line.ftPortGiven = true;
        } else if (option == "--ft-advertise") {
            if (value.empty()) throw std::invalid_argument("--ft-advertise needs a host");
            line.server.files.advertise = value;
        } else if (option == "--files") {
            if (value.empty()) throw std::invalid_argument("--files needs a folder");
            line.server.files.folder = value;
        } else if (option == "--ft-ticket-timeout") {
            line.server.files.ticketLifetime = std::chrono::seconds(Number(option, value, 1, 86400));
        } else if (option == "--ft-stall-timeout") {
            line.server.files.stallTimeout = std::chrono::seconds(Number(option, value, 1, 86400));
        } else if (option == "--ssh-port") {
            line.sshPort = static_cast<std::uint16_t>(Number(option, value, 0, 65535));
        } else if (option == "--ssh-host-key") {
            line.sshHostKey = value;
        } else if (option == "--dialect") {
            if (value != "ts3" && value != "ts6") throw std::invalid_argument("--dialect needs ts3 or ts6");
            line.server.dialect = value == "ts6" ? quorin::sim::Dialect::kTs6 : quorin::sim::Dialect::kTs3;
        } else if (option == "--flood-hint") {
            if (value != "seconds" && value != "ms") throw std::invalid_argument("--flood-hint needs seconds or ms");
            line.server.flood.hint =
                value == "ms" ? quorin::sim::FloodLimit::Hint::kMilliseconds : quorin::sim::FloodLimit::Hint::kSeconds;
        } else if (option == "--idle-counts") {
            if (value != "lines" && value != "commands")
                throw std::invalid_argument("--idle-counts needs lines or commands");
            line.server.blankLinesKeepAlive = value == "lines";
        } else if (option == "--max-connections-per-ip") {
            line.server.maxConnectionsPerIp = static_cast<int>(Number(option, value, 0, 1000000));
        } else if (option == "--control-port") {
            line.controlPort = static_cast<std::uint16_t>(Number(option, value, 0, 65535));
        } else if (option == "--ssh-connection-rate") {
            // "5/1" becomes 5 connections in a window of 1 second. Both halves go through Number,
            // so "5/" fails on its empty second half. A count of 0 is allowed and turns the limit
            // off, but the window must be at least 1 second.
            auto slash = value.find('/');
            if (slash == std::string::npos)
                throw std::invalid_argument("--ssh-connection-rate needs N/SECONDS, e.g. 5/1");
            line.sshRateConnections = static_cast<int>(Number(option, value.substr(0, slash), 0, 1000000));
            line.sshRateWindow = std::chrono::seconds(Number(option, value.substr(slash + 1), 1, 86400));
            line.sshRateGiven = true;
        } else if (option == "--ssh-rate-refusal") {
            line.sshRateRefusal = std::chrono::seconds(Number(option, value, 0, 86400 * 365));
            line.sshRateGiven = true;
        } else if (option == "--port-file") {
            line.portFile = value;
        } else if (option == "--bind") {
            line.server.bindAddress = value;
        } else if (option == "--population") {
            line.population = value;
        } else if (option == "--clients") {
            line.clients = static_cast<std::size_t>(Number(option, value, 0, 1000000));
        } else if (option == "--password") {
            line.password = value;
            line.passwordGiven = true;
        } else if (option == "--idle-timeout") {
            line.server.idleTimeout = std::chrono::seconds(Number(option, value, 0, 86400 * 365));
        } else if (option == "--flood") {
            // Same form as the SSH rate: "10/3" sets 10 commands and a period of 3 seconds.
            auto slash = value.find('/');
            if (slash == std::string::npos) throw std::invalid_argument("--flood needs N/SECONDS, e.g. 10/3");
            line.server.flood.commands = static_cast<int>(Number(option, value.substr(0, slash), 0, 1000000));
            line.server.flood.period = std::chrono::seconds(Number(option, value.substr(slash + 1), 1, 86400));
        } else if (option == "--flood-ban") {
            line.server.flood.banTime = std::chrono::seconds(Number(option, value, 0, 86400 * 365));
        } else if (option == "--max-line") {
            // The upper bound is 1073741824, that is 1 GiB.
            line.server.maxLineLength = static_cast<std::size_t>(Number(option, value, 64, 1LL << 30));
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    // Naming the default is no conflict: "--population demo --clients 50" passes and gives a
    // generated population.
    if (line.clients && line.population != "demo") {
        throw std::invalid_argument("--clients and --population FILE exclude each other");
    }
    if (line.server.dialect == quorin::sim::Dialect::kTs6) {
        // A TS6 server serves the query over SSH only.
        if (line.portGiven || !line.portFile.empty())
            throw std::invalid_argument("--dialect ts6 serves no raw query port: use --ssh-port");
        // main then leaves out the line for the raw port. The SSH port falls back to 0 so that an
        // SSH front is still started. This must stay above the next two checks, otherwise
        // "--dialect ts6 --ssh-host-key FILE" without --ssh-port would be refused.
        line.server.listen = false;
        if (!line.sshPort) line.sshPort = 0;
    }
    if (!line.sshHostKey.empty() && !line.sshPort) throw std::invalid_argument("--ssh-host-key needs --ssh-port");
    if (line.sshRateGiven && !line.sshPort)
        throw std::invalid_argument("--ssh-connection-rate and --ssh-rate-refusal need --ssh-port");
    // The default password is in the documentation: reachable from other machines, anyone could log in.
    if (!quorin::sim::IsLoopbackAddress(line.server.bindAddress) && !line.passwordGiven) {
        throw std::invalid_argument("--bind " + line.server.bindAddress +
                                    " is reachable from other machines: give serveradmin a password of your own "
                                    "with --password");
    }
#ifndef QSIM_WITH_SSH
    // Also refuses --dialect ts6 given alone, because that has set sshPort above.
    if (line.sshPort) throw std::invalid_argument("this ts3sim was built without SSH (no libssh for its platform)");
#endif
    return line;
}

// Replaces the file at path in one step. Failures are thrown and end the program through main's
// second handler.
void WritePortFile(const std::string& path, std::uint16_t port) {
    // Written beside and renamed, so that a reader never sees a half-written number.
    std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream, and so flushes the number, before the rename; Windows
        // would also refuse to rename a file that is still open.
        std::ofstream file(temporary, std::ios::trunc);
        file << port << "\n";
        if (!file) throw std::runtime_error("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace

// Starts the parts in order of dependence, reports their ports, then waits to be stopped. Returns
// 2 for a bad command line, 1 for a failure while starting or running, and 0 after a stop request.
int main(int argc, char** argv) {
    CommandLine line;
    // Kept apart from the second try block so that the usage text follows command-line errors
    // only.
    try {
        line = Parse(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "ts3sim: " << error.what() << "\n" << kUsage;
        return 2;
    }

    quorin::sim::CatchStopRequests();

    // Shared by the move reports and the start lines. It is declared outside the try block so that
    // it outlives the server, whose callback holds a reference to it.
    std::mutex outputMutex;
    // FormatMove quotes the nickname for a terminal: no name steers the console.
    line.server.onMove = [&outputMutex](const quorin::sim::MoveReport& move) {
        std::lock_guard lock(outputMutex);
        // std::endl flushes, so a process reading through a pipe sees each move as it is reported.
        std::cout << quorin::sim::FormatMove(move) << std::endl;
    };

    try {
        // A given client count is tested first; Parse has made sure that population is then still
        // "demo". The password goes to whichever source is chosen.
        quorin::sim::Population population =
            line.clients                ? quorin::sim::GeneratedPopulation(*line.clients, line.password)
            : line.population == "demo" ? quorin::sim::DemoPopulation(line.password)
                                        : quorin::sim::LoadPopulationFile(line.population, line.password);
        // Copied before the population is moved into the server, since the SSH front needs the
        // logins for its own check.
        std::vector<quorin::sim::QueryLogin> logins = population.logins;
        // Declared before control and ssh, which refer to it: locals are destroyed in reverse
        // order, so both are gone before the server is.
        quorin::sim::VirtualServer server(std::move(population), line.server);
        std::string host = line.server.bindAddress;
        // An IPv6 address needs brackets to keep its colons apart from the port: "::1" is printed
        // as "[::1]:" and the port. One already in brackets is left alone.
        if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
        // Has to follow the server's construction, which settles the port. The control port and
        // the SSH front are set up afterwards, so the file's appearance says nothing about them.
        if (!line.portFile.empty()) WritePortFile(line.portFile, server.Port());
        // Loopback only, whatever --bind says: it steers the server without a password.
        std::optional<quorin::sim::ControlPort> control;
        if (line.controlPort) control.emplace(server, *line.controlPort);
#ifdef QSIM_WITH_SSH
        std::optional<quorin::sim::SshFront> ssh;
        if (line.sshPort) {
            quorin::sim::SshFrontOptions options;
            options.bindAddress = line.server.bindAddress;
            options.port = *line.sshPort;
            options.hostKeyFile = line.sshHostKey;
            // The last use of the copied logins, so they can be moved.
            options.authenticate = quorin::sim::QueryLoginCheck(std::move(logins));
            // Wrong passwords over SSH ban as they do at the raw port, there too.
            options.banTime = line.server.flood.banTime;
            options.loginAttempts = line.server.loginAttempts;
            options.rateConnections = line.sshRateConnections;
            options.rateWindow = line.sshRateWindow;
            options.rateRefusalTime = line.sshRateRefusal;
            // Passes a ban made by the SSH front on to the server. Capturing the server by
            // reference works because ssh is destroyed first.
            options.onBan = [&server](const std::string& address, std::chrono::milliseconds banTime) {
                server.Ban(address, banTime);
            };
            // Sessions reach the server through socketpairs: no further port is opened.
            ssh.emplace(std::move(options), quorin::sim::AdoptingBackend(server), true);
        }
#else
        (void)logins;
#endif
        {
            // Holds the lock over the whole group, so that no move report lands between the start
            // lines.
            std::lock_guard lock(outputMutex);
            if (line.server.listen) std::cout << "ts3sim listening on " << host << ":" << server.Port() << "\n";
#ifdef QSIM_WITH_SSH
            if (ssh) {
                std::cout << "ts3sim ssh listening on " << host << ":" << ssh->Port() << "\n";
                std::cout << "ts3sim ssh host key " << ssh->Fingerprint() << "\n";
            }
#endif
            // Prints the fixed loopback address rather than host, which follows --bind.
            if (control) std::cout << "ts3sim control listening on 127.0.0.1:" << control->Port() << "\n";
            if (line.ftPortGiven)
                std::cout << "ts3sim ft listening on " << host << ":" << server.FileTransferPort() << "\n";
            // Output to a pipe is buffered, and the wait below blocks: without the flush, a test
            // waiting for these lines might not get them.
            std::cout << std::flush;
        }
        // Blocks until a stop is requested. Leaving the try block then destroys ssh, control and
        // server, in that order.
        quorin::sim::WaitForStopRequest();
    } catch (const std::exception& error) {
        // The locals of the try block are already destroyed here, so whatever had been started is
        // down before the message appears.
        std::cerr << "ts3sim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
