// Stress of the threaded client: 40 clients, each with a built session (login, use, nickname,
// servernotifyregister), AutoReconnect on and a keepalive due every millisecond, two calling
// threads each, against one live server reached through a proxy that drops connections at random
// (FIN, RST, in the middle of a reply, right after the server answered the session's last line).
// Some clients are destroyed and replaced at a random moment. Checked:
// - every reply answers its own command (each command's reply names what was asked: the option
//   words of a list, the client's own nickname, the error of the channel or client asked for);
// - TConnectionError is the only failure a drop may cause; TTimeoutError only once its time-out
//   really passed; no command lasts past its time-out (plus a margin);
// - every destruction returns within 200 ms;
// - once the proxy stops dropping, every client is connected again within 70 s (the reconnect's
//   longest back-off), normally within a few seconds.
// A command, destruction or phase that hangs aborts the program with a message (a hung client
// cannot be destroyed).
//
// Environment: QUORIN_STRESS_SECONDS the length of the phase with drops (default 3);
// QUORIN_STRESS_SEED the seed of the drops, commands and replacements (printed at start);
// QUORIN_STRESS_DROPS=0 the same load through a proxy that never drops (a failure then is not the
// reconnect's); QUORIN_STRESS_CALLERS the calling threads per client (default 2; with 1 a failure
// is not the hand-over between callers). The full run, by hand, under ThreadSanitizer on one core:
//   QUORIN_STRESS_SECONDS=30 taskset -c 0 build/tsan/tests/FaultTests --gtest_filter='Stress.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "DroppingProxy.h"
#include "VirtualServer.h"
#include "query/transport/TcpStream.h"
#include "threaded/QuorinTS3P.h"

namespace quorin {
namespace stress_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TDrop;

constexpr std::size_t ClientCount = 40;
constexpr std::size_t DefaultCallersPerClient = 2;
constexpr std::size_t ReplacedClients = ClientCount / 5;
// A bound that no run reaches (a few thousand commands per thread in 30 s).
constexpr std::size_t MaxCommandsPerCaller = 1000000;
constexpr std::int32_t PollMs = 5;
constexpr std::int32_t ReplyTimeoutMs = 3000;
// Beyond its own time-out a command may wait for the line of its client's other thread ahead of
// it, which is answered (or fails) at once here: the proxy never holds bytes back.
constexpr auto CommandMargin = 2000ms;
constexpr auto CommandBound = std::chrono::milliseconds(ReplyTimeoutMs) + CommandMargin;
constexpr auto DestructionBound = 200ms;
// The longest back-off between failed reconnects is 60 s.
constexpr auto HealthyBound = 70s;
// Past these the watchdog aborts: what takes that long hangs.
constexpr auto CommandHang = CommandBound + 10s;
constexpr auto BuildHang = 4 * std::chrono::milliseconds(ReplyTimeoutMs) + 10s;
constexpr auto DestructionHang = 10s;
constexpr auto HealthyHang = HealthyBound + 10s;
// The session a client builds: login, use, clientupdate, servernotifyregister.
constexpr std::size_t SessionLines = 4;
constexpr const char* Password = "secret";
constexpr std::uint64_t DefaultSeed = 20250611;

std::int64_t Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

std::int64_t EnvNumber(const char* name, std::int64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtoll(text, nullptr, 10);
}

// Aborts the program when a watched task takes longer than its limit, naming it.
class TWatchdog {
public:
    class TTask {
    public:
        explicit TTask(std::string who) : who_(std::move(who)) {}
        void Begin(const char* what, Clock::duration limit) {
            what_ = what;
            limitMs_ = Ms(limit);
            since_ = Ms(Clock::now().time_since_epoch()) + 1;  // 0 means idle
        }
        void End() { since_ = 0; }

    private:
        friend class TWatchdog;
        const std::string who_;
        std::atomic<const char*> what_{""};
        std::atomic<std::int64_t> limitMs_{0};
        std::atomic<std::int64_t> since_{0};
    };

    // All tasks are added before Start.
    TTask& Add(std::string who) { return tasks_.emplace_back(std::move(who)); }
    // `report` is printed before an abort: what the run found until then.
    void Start(std::uint64_t seed, Clock::duration overall, std::function<std::string()> report) {
        seed_ = seed;
        report_ = std::move(report);
        started_ = Clock::now();
        deadline_ = started_ + overall;
        thread_ = std::thread([this] { Run(); });
    }
    ~TWatchdog() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, 50ms, [this] { return stop_; })) {
            if (Clock::now() > deadline_)
                Abort("the test", "running", Ms(Clock::now() - started_), Ms(deadline_ - started_));
            const std::int64_t now = Ms(Clock::now().time_since_epoch());
            for (const TTask& task : tasks_) {
                // Read around the others: a task that moved on meanwhile is not judged by its new limit.
                const std::int64_t since = task.since_;
                const std::int64_t limit = task.limitMs_;
                const char* what = task.what_;
                if (since == 0 || since != task.since_) continue;
                if (now - since > limit) Abort(task.who_, what, now - since, limit);
            }
        }
    }
    [[noreturn]] void Abort(const std::string& who, const char* what, std::int64_t ms, std::int64_t limit) const {
        std::cerr << "StressTest: " << who << " is still " << what << " after " << ms << " ms (limit " << limit
                  << " ms); seed " << seed_ << ". Aborting: a hung client cannot be destroyed.\n"
                  << report_() << std::endl;
        std::abort();
    }

    std::deque<TTask> tasks_;
    std::uint64_t seed_ = 0;
    std::function<std::string()> report_;
    Clock::time_point started_, deadline_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// What the run counts; the failures keep their first messages.
struct TStats {
    std::atomic<std::uint64_t> commands{0}, checked{0}, refused{0}, timeouts{0};
    std::atomic<std::uint64_t> disconnects{0}, reconnects{0}, notifications{0}, destructions{0};
    std::atomic<std::int64_t> longestCommandMs{0}, longestDestructionMs{0}, healthyAfterMs{0};
    // Whether the proxy drops connections in this run; set before the clients start.
    bool dropping = true;

    enum TFailure { Misrouted, EarlyTimeout, Overlong, SlowDestruction, NotHealthy, Other, FailureKinds };
    std::array<std::atomic<std::uint64_t>, FailureKinds> failures{};
    std::mutex mutex;
    std::array<std::vector<std::string>, FailureKinds> messages;  // guarded by mutex

    void Fail(TFailure kind, const std::string& message) {
        ++failures[kind];
        const std::lock_guard lock(mutex);
        if (messages[kind].size() < 8) messages[kind].push_back(message);
    }
    // The count of a kind of failure and its first messages.
    std::string Failures(TFailure kind) {
        std::string text = std::to_string(failures[kind]);
        const std::lock_guard lock(mutex);
        for (const std::string& message : messages[kind]) text += "\n  " + message;
        return text;
    }
    std::string AllFailures() {
        static constexpr const char* names[] = {"misrouted replies", "early time-outs",     "overlong commands",
                                                "slow destructions", "clients not healthy", "other failures"};
        std::string text = std::to_string(commands) + " commands, " + std::to_string(checked) + " replies checked";
        for (int kind = 0; kind < FailureKinds; ++kind)
            if (failures[kind] != 0)
                text.append("\n").append(names[kind]).append(": ").append(Failures(TFailure(kind)));
        return text;
    }
    static void Raise(std::atomic<std::int64_t>& longest, std::int64_t value) {
        std::int64_t seen = longest;
        while (value > seen && !longest.compare_exchange_weak(seen, value)) {
        }
    }
};

// A threaded client that polls every few ms from its first read on.
class TStressClient : public TThreadedQuorinTS3 {
public:
    explicit TStressClient(std::uint16_t port)
        : TThreadedQuorinTS3(std::make_unique<TTcpStream>("127.0.0.1", port), false, PollMs) {}
    // A list command with its option words, through the path every command method takes; the
    // reply's lines are copied while the command still holds them.
    std::vector<std::string> List(std::string_view command, const std::vector<std::pair<std::string, bool>>& options) {
        TCommandLine line = Cmd(command);
        for (const auto& [word, on] : options) line.Option(word, on);
        const auto reply = Execute(line);
        return ReplyLines;
    }

protected:
    bool DecodeUTF8IsOwn() const override { return true; }  // the decoder is not replaced
};

// What a client's commands expect to read back.
struct TExpected {
    std::string nickname;
    std::vector<std::int64_t> cids;  // the server's channels, in list order
};

// An option word of a list and the key only its rows carry.
struct TListOption {
    const char* word;
    const char* key;
};
constexpr TListOption ChannelListOptions[] = {{"topic", "channel_topic"},  {"flags", "channel_flag_default"},
                                              {"voice", "channel_codec"},  {"limits", "total_clients_family"},
                                              {"icon", "channel_icon_id"}, {"secondsempty", "seconds_empty"}};
constexpr TListOption ClientListOptions[] = {{"uid", "client_unique_identifier"}, {"away", "client_away"},
                                             {"voice", "client_flag_talking"},    {"times", "client_idle_time"},
                                             {"groups", "client_servergroups"},   {"info", "client_version"},
                                             {"icon", "client_icon_id"},          {"country", "client_country"},
                                             {"ip", "connection_client_ip"},      {"badges", "client_badges"}};

// A row of a data line: its keys and values (still escaped), in order.
using TRow = std::vector<std::pair<std::string, std::string>>;

std::vector<TRow> Rows(const std::string& line) {
    std::vector<TRow> rows;
    std::istringstream rowStream(line);
    std::string row;
    while (std::getline(rowStream, row, '|')) {
        auto& pairs = rows.emplace_back();
        std::istringstream pairStream(row);
        std::string pair;
        while (pairStream >> pair) {
            const std::size_t equals = pair.find('=');
            pairs.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
        }
    }
    return rows;
}

const std::string* Find(const TRow& row, std::string_view key) {
    for (const auto& [k, v] : row)
        if (k == key) return &v;
    return nullptr;
}

std::string Head(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " / ") + line;
    return text.size() > 160 ? text.substr(0, 160) + "..." : text;
}

// A list asked for with a random set of its option words: every row must carry the marker key of
// each word asked for and of no other, and `kind`, the key of this list's rows alone.
template <std::size_t N>
std::string CheckList(TStressClient& client, const char* command, const TListOption (&options)[N], const char* kind,
                      std::mt19937_64& random, const std::function<std::string(const std::vector<TRow>&)>& checkRows) {
    const unsigned mask = std::uniform_int_distribution<unsigned>(0, (1u << N) - 1)(random);
    std::vector<std::pair<std::string, bool>> words;
    std::string asked = command;
    for (std::size_t i = 0; i < N; ++i) {
        words.emplace_back(options[i].word, (mask >> i & 1u) != 0);
        if (mask >> i & 1u) asked += std::string(" -") + options[i].word;
    }
    const std::vector<std::string> lines = client.List(command, words);
    if (lines.size() != 2 || lines.back() != "error id=0 msg=ok") return asked + " got " + Head(lines);
    const auto rows = Rows(lines.front());
    for (const auto& row : rows) {
        if (Find(row, kind) == nullptr) return asked + " got a row without " + kind + ": " + Head(lines);
        for (std::size_t i = 0; i < N; ++i) {
            if ((Find(row, options[i].key) != nullptr) != ((mask >> i & 1u) != 0))
                return asked + " got rows of other options: " + Head(lines);
        }
    }
    const std::string problem = checkRows(rows);
    return problem.empty() ? problem : asked + " " + problem + ": " + Head(lines);
}

// One command whose reply shows which request it answers; returns what was wrong with the reply.
// A connection error or time-out escapes to the caller.
struct TProbe {
    const char* name;
    std::string (*run)(TStressClient&, const TExpected&, std::mt19937_64&);
};

const TProbe Probes[] = {
    {"whoami",
     [](TStressClient& client, const TExpected& expected, std::mt19937_64&) -> std::string {
         TWhoAmIResponse me;
         client.WhoAmI(me);
         if (me.client_nickname == expected.nickname && me.virtualserver_id == 1 &&
             me.client_login_name == "serveradmin")
             return "";
         return "whoami got nickname \"" + me.client_nickname + "\", server " + std::to_string(me.virtualserver_id) +
                ", login \"" + me.client_login_name + "\"";
     }},
    {"channellist",
     [](TStressClient& client, const TExpected& expected, std::mt19937_64& random) {
         return CheckList(client, "channellist", ChannelListOptions, "channel_name", random,
                          [&](const std::vector<TRow>& rows) {
                              std::vector<std::int64_t> cids;
                              for (const TRow& row : rows) {
                                  const std::string* cid = Find(row, "cid");
                                  cids.push_back(cid != nullptr ? std::atoll(cid->c_str()) : -1);
                              }
                              return cids == expected.cids ? std::string() : std::string("got other channels");
                          });
     }},
    {"clientlist",
     [](TStressClient& client, const TExpected& expected, std::mt19937_64& random) {
         return CheckList(client, "clientlist", ClientListOptions, "clid", random, [&](const std::vector<TRow>& rows) {
             for (const TRow& row : rows) {
                 const std::string* nickname = Find(row, "client_nickname");
                 if (nickname != nullptr && *nickname == expected.nickname) return std::string();
             }
             return std::string("does not list the client itself");
         });
     }},
    {"version",
     [](TStressClient& client, const TExpected&, std::mt19937_64&) -> std::string {
         TVersionResponse version;
         client.Version(version);
         if (version.version == "3.13.7" && version.build == 1655727713) return "";
         return "version got \"" + version.version + "\" build " + std::to_string(version.build);
     }},
    {"channeledit of an unknown channel",
     [](TStressClient& client, const TExpected&, std::mt19937_64& random) -> std::string {
         const auto cid = std::uniform_int_distribution<std::int64_t>(100000, 999999)(random);
         try {
             client.ChannelEdit(cid, "channel_topic", "stress");
         } catch (const TTS3Error& e) {
             if (e.Error.id == 768) return "";
             return "channeledit cid=" + std::to_string(cid) + " got error " + std::to_string(e.Error.id) + " " +
                    e.Error.msg;
         }
         return "channeledit cid=" + std::to_string(cid) + " succeeded";
     }},
    {"clientmove of an unknown client",
     [](TStressClient& client, const TExpected&, std::mt19937_64& random) -> std::string {
         const auto clid = std::uniform_int_distribution<std::int64_t>(100000, 999999)(random);
         try {
             client.ClientMove(clid, 1, "");
         } catch (const TTS3Error& e) {
             if (e.Error.id == 512) return "";
             return "clientmove clid=" + std::to_string(clid) + " got error " + std::to_string(e.Error.id) + " " +
                    e.Error.msg;
         }
         return "clientmove clid=" + std::to_string(clid) + " succeeded";
     }},
};

// One command of a calling thread, judged.
void RunProbe(TStressClient& client, const TExpected& expected, const TProbe& probe, std::mt19937_64& random,
              TWatchdog::TTask& task, TStats& stats) {
    enum { Answered, TimedOut, Refused, Raised } end = Answered;
    std::string problem;
    task.Begin(probe.name, CommandHang);
    const auto start = Clock::now();
    try {
        problem = probe.run(client, expected, random);
    } catch (const TTS3Error& e) {
        problem = std::string(probe.name) + " got error " + std::to_string(e.Error.id) + " " + e.Error.msg;
    } catch (const TTimeoutError&) {
        end = TimedOut;
    } catch (const TConnectionError& e) {
        end = Refused;
        if (!stats.dropping) problem = e.what();
    } catch (const std::exception& e) {
        end = Raised;
        problem = e.what();
    }
    const auto took = Clock::now() - start;
    task.End();
    ++stats.commands;
    TStats::Raise(stats.longestCommandMs, Ms(took));
    const std::string what = expected.nickname + ": " + probe.name;
    if (took > CommandBound) stats.Fail(TStats::Overlong, what + " took " + std::to_string(Ms(took)) + " ms");
    switch (end) {
        case Answered:
            if (problem.empty()) {
                ++stats.checked;
            } else {
                stats.Fail(TStats::Misrouted, expected.nickname + ": misrouted reply: " + problem);
            }
            break;
        case TimedOut:
            ++stats.timeouts;
            // The time-out counts from the write, which comes after `start`; counted in polls.
            if (took < std::chrono::milliseconds(ReplyTimeoutMs - PollMs))
                stats.Fail(TStats::EarlyTimeout, what + " raised TTimeoutError after " + std::to_string(Ms(took)) +
                                                     " ms, before its " + std::to_string(ReplyTimeoutMs) +
                                                     " ms time-out");
            break;
        case Refused:
            ++stats.refused;
            if (!problem.empty())
                stats.Fail(TStats::Other, what + " raised TConnectionError while no connection drops: " + problem);
            // The connection is down (or just failed): try again after a short pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 21));
            break;
        case Raised:
            stats.Fail(TStats::Other, what + " raised " + problem);
            break;
    }
}

// A client and the threads that call it; one slot keeps its place when its client is replaced.
struct TSlot {
    std::size_t index = 0;
    std::optional<Clock::time_point> replaceAt;
    std::uint64_t seed = 0;
    TWatchdog::TTask* life = nullptr;
    std::vector<TWatchdog::TTask*> callerTasks;

    std::unique_ptr<TStressClient> client;
    TExpected expected;
    std::atomic<bool> stopCallers{false};
    std::vector<std::thread> callers;
    int generation = 0;
};

struct TRun {
    std::uint16_t port = 0;
    std::vector<std::int64_t> cids;
    TStats stats;
    Clock::time_point chaosEnd;
    // Set by the main thread once the proxy has stopped dropping.
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> healthySince;  // guarded by mutex
    std::atomic<std::size_t> slotsDone{0};
};

bool Build(TSlot& slot, TRun& run) {
    slot.expected = {"Stress" + std::to_string(100 + slot.index).substr(1) + "g" + std::to_string(slot.generation),
                     run.cids};
    slot.life->Begin("building its session", BuildHang);
    TStats& stats = run.stats;
    try {
        auto client = std::make_unique<TStressClient>(run.port);
        client->SetReadTimeout(ReplyTimeoutMs);
        client->KeepAliveInterval = 1;
        client->AutoReconnect = true;
        client->OnDisconnected = [&stats](const std::string&) { ++stats.disconnects; };
        client->OnReconnected = [&stats] { ++stats.reconnects; };
        client->OnNotify = [&stats](const std::string&, const std::string&) { ++stats.notifications; };
        client->Login("serveradmin", Password);
        client->Use(std::int64_t{1}, false);
        client->ClientUpdate("client_nickname", slot.expected.nickname);
        client->ServerNotifyRegister("server");
        slot.client = std::move(client);
    } catch (const std::exception& e) {
        stats.Fail(TStats::Other, slot.expected.nickname + ": building the session raised " + e.what());
    }
    slot.life->End();
    return slot.client != nullptr;
}

void StartCallers(TSlot& slot, TRun& run) {
    slot.stopCallers = false;
    for (std::size_t i = 0; i < slot.callerTasks.size(); ++i) {
        const std::uint64_t seed = slot.seed * 1000003u + static_cast<std::uint64_t>(slot.generation) * 101u + i;
        slot.callers.emplace_back([&slot, &run, seed, task = slot.callerTasks[i]] {
            std::mt19937_64 random(seed);
            for (std::size_t n = 0; n < MaxCommandsPerCaller && !slot.stopCallers; ++n) {
                const TProbe& probe = Probes[random() % std::size(Probes)];
                RunProbe(*slot.client, slot.expected, probe, random, *task, run.stats);
            }
        });
    }
}

void StopCallers(TSlot& slot) {
    slot.stopCallers = true;
    for (std::thread& caller : slot.callers) caller.join();
    slot.callers.clear();
}

void Destroy(TSlot& slot, TRun& run) {
    slot.life->Begin("being destroyed", DestructionHang);
    const auto start = Clock::now();
    slot.client.reset();
    const auto took = Clock::now() - start;
    slot.life->End();
    ++run.stats.destructions;
    TStats::Raise(run.stats.longestDestructionMs, Ms(took));
    if (took > DestructionBound)
        run.stats.Fail(TStats::SlowDestruction,
                       slot.expected.nickname + ": destruction took " + std::to_string(Ms(took)) + " ms");
}

// Until a command of the client succeeds again; the client's reconnect does the work.
void AwaitHealthy(TSlot& slot, TRun& run) {
    Clock::time_point since;
    {
        std::unique_lock lock(run.mutex);
        if (!run.changed.wait_for(lock, 30s, [&] { return run.healthySince.has_value(); })) {
            run.stats.Fail(TStats::Other, slot.expected.nickname + ": the drops did not end");
            return;
        }
        since = *run.healthySince;
    }
    slot.life->Begin("waiting to be connected again", HealthyHang);
    for (;;) {
        try {
            TWhoAmIResponse me;
            slot.client->WhoAmI(me);
            if (me.client_nickname != slot.expected.nickname)
                run.stats.Fail(TStats::Misrouted, slot.expected.nickname + ": whoami after the drops got nickname \"" +
                                                      me.client_nickname + "\"");
            break;
        } catch (const TConnectionError&) {
        } catch (const TTimeoutError&) {
        } catch (const std::exception& e) {
            run.stats.Fail(TStats::Other, slot.expected.nickname + ": whoami after the drops raised " + e.what());
            break;
        }
        if (Clock::now() - since > HealthyBound) {
            run.stats.Fail(TStats::NotHealthy, slot.expected.nickname + ": not connected " +
                                                   std::to_string(Ms(HealthyBound)) + " ms after the drops ended");
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    slot.life->End();
    TStats::Raise(run.stats.healthyAfterMs, Ms(Clock::now() - since));
}

void RunSlot(TSlot& slot, TRun& run) {
    if (Build(slot, run)) {
        StartCallers(slot, run);
        if (slot.replaceAt) {
            std::this_thread::sleep_until(*slot.replaceAt);
            StopCallers(slot);
            Destroy(slot, run);
            ++slot.generation;
            if (Build(slot, run)) StartCallers(slot, run);
        }
        std::this_thread::sleep_until(run.chaosEnd);
        StopCallers(slot);
        if (slot.client) {
            AwaitHealthy(slot, run);
            Destroy(slot, run);
        }
    }
    ++run.slotsDone;
}

TEST(Stress, ManyClientsKeepTheirRepliesThroughDroppedConnectionsAndComeBack) {
    const auto seconds = std::max<std::int64_t>(1, EnvNumber("QUORIN_STRESS_SECONDS", 3));
    const auto seed = static_cast<std::uint64_t>(EnvNumber("QUORIN_STRESS_SEED", DefaultSeed));
    const bool dropping = EnvNumber("QUORIN_STRESS_DROPS", 1) != 0;
    const auto callers = static_cast<std::size_t>(
        std::max<std::int64_t>(1, EnvNumber("QUORIN_STRESS_CALLERS", DefaultCallersPerClient)));
    std::cout << "stress: seed " << seed << " (QUORIN_STRESS_SEED), " << seconds << " s of "
              << (dropping ? "drops" : "load without drops") << " (QUORIN_STRESS_SECONDS), " << ClientCount
              << " clients x " << callers << " threads (QUORIN_STRESS_CALLERS)" << std::endl;

    sim::VirtualServer server(sim::DemoPopulation(Password));
    TRun run;
    const sim::Population population = server.Snapshot();
    for (const sim::Channel& channel : population.servers.front().channels) run.cids.push_back(channel.cid);
    testing::TDroppingProxyOptions options;
    options.upstreamPort = server.Port();
    options.sessionLines = SessionLines;
    options.seed = seed;
    // Every connection falls: by FIN, RST or in a reply within 2 s of its session's answer (about
    // as long as a client then waits to reconnect), or right after that answer. Only the last may
    // count as a failed reconnect attempt, so most attempts succeed and the back-off stays short.
    options.weights = {0, 25, 25, 25, 15};
    options.minDelay = 50ms;
    options.maxDelay = 2000ms;
    run.stats.dropping = dropping;
    testing::TDroppingProxy proxy(options);
    proxy.SetDropping(dropping);
    run.port = proxy.Port();

    TWatchdog watchdog;
    std::vector<std::unique_ptr<TSlot>> slots;
    for (std::size_t i = 0; i < ClientCount; ++i) {
        auto slot = std::make_unique<TSlot>();
        slot->index = i;
        slot->seed = seed + i;
        const std::string name = "client " + std::to_string(i);
        slot->life = &watchdog.Add(name);
        for (std::size_t k = 0; k < callers; ++k)
            slot->callerTasks.push_back(&watchdog.Add(name + " caller " + std::to_string(k)));
        slots.push_back(std::move(slot));
    }
    const auto chaos = std::chrono::seconds(seconds);
    watchdog.Start(seed, chaos + HealthyBound + 60s, [&run] { return "so far: " + run.stats.AllFailures(); });

    const auto start = Clock::now();
    run.chaosEnd = start + chaos;
    std::mt19937_64 random(seed);
    std::vector<std::size_t> order(ClientCount);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i = 0; i < ReplacedClients; ++i) {
        const auto at = std::uniform_int_distribution<std::int64_t>(Ms(chaos) / 10, Ms(chaos) * 9 / 10)(random);
        slots[order[i]]->replaceAt = start + std::chrono::milliseconds(at);
    }
    std::vector<std::thread> threads;
    for (auto& slot : slots) threads.emplace_back([&slot, &run] { RunSlot(*slot, run); });

    // The main thread: notifications and OnReconnected arrive here.
    bool healthy = false;
    while (run.slotsDone < ClientCount) {
        CheckSynchronize(20);
        if (!healthy && Clock::now() >= run.chaosEnd) {
            healthy = true;
            proxy.SetDropping(false);
            {
                const std::lock_guard lock(run.mutex);
                run.healthySince = Clock::now();
            }
            run.changed.notify_all();
        }
    }
    for (std::thread& thread : threads) thread.join();
    CheckSynchronize(0);

    TStats& stats = run.stats;
    const auto dropsOf = [&](TDrop kind) { return proxy.Drops(kind); };
    const std::size_t drops =
        dropsOf(TDrop::Close) + dropsOf(TDrop::Reset) + dropsOf(TDrop::MidReply) + dropsOf(TDrop::AfterSession);
    std::cout << "stress summary: " << stats.commands << " commands, " << stats.checked << " replies checked, "
              << stats.refused << " refused while disconnected, " << stats.timeouts
              << " timed out; drops: " << dropsOf(TDrop::Close) << " FIN, " << dropsOf(TDrop::Reset) << " RST, "
              << dropsOf(TDrop::MidReply) << " in a reply, " << dropsOf(TDrop::AfterSession) << " after the session ("
              << proxy.Connections() << " connections); " << stats.disconnects << " disconnects, " << stats.reconnects
              << " reconnects, " << stats.notifications << " notifications; " << stats.destructions << " destructions ("
              << ReplacedClients << " replaced), longest " << stats.longestDestructionMs << " ms; longest command "
              << stats.longestCommandMs << " ms; all connected " << stats.healthyAfterMs
              << " ms after the drops ended; " << Ms(Clock::now() - start) << " ms in all" << std::endl;

    const std::pair<TStats::TFailure, const char*> failures[] = {
        {TStats::Misrouted, "replies that answer another command"},
        {TStats::EarlyTimeout, "TTimeoutError before the time-out passed"},
        {TStats::Overlong, "commands that outlast their time-out"},
        {TStats::SlowDestruction, "destructions past 200 ms"},
        {TStats::NotHealthy, "clients not connected again"},
        {TStats::Other, "other failures"}};
    for (const auto& [kind, what] : failures)
        EXPECT_EQ(stats.failures[kind].load(), 0u) << what << ": " << stats.Failures(kind);
    EXPECT_GT(stats.checked.load(), 0u);
    if (dropping) {
        EXPECT_GT(drops, 0u) << "the proxy dropped nothing";
    }
}

}  // namespace stress_test
}  // namespace quorin
