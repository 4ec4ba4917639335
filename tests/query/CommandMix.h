#pragma once

// A mix of commands for tests that share one client among many threads: each answer depends on
// what was asked, so that a reply or a record that reached the wrong caller does not fit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LiveServer.h"
#include "query/QuorinTS3A.h"

namespace quorin::testing {

// The nickname the mix's client sets for itself.
inline constexpr const char* OwnNickname = "Concurrent Caller";

// Commands each thread sends: 500, or QUORIN_CONCURRENT_COMMANDS when set (for slow builds).
inline int CommandsPerThread() {
    const char* text = std::getenv("QUORIN_CONCURRENT_COMMANDS");
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 500;
}

// Ends the test program when the run has not finished within its limit: a caller that hangs in
// the client cannot be freed, so the run must fail loudly instead of stopping CI.
class TWatchdog {
public:
    TWatchdog(std::chrono::seconds limit, std::function<std::string()> whatHangs)
        : thread_([this, limit, whatHangs = std::move(whatHangs)] {
              std::unique_lock lock(mutex_);
              if (changed_.wait_for(lock, limit, [&] { return done_; })) return;
              std::cerr << "Still running after " << limit.count() << " s: " << whatHangs() << std::endl;
              std::abort();
          }) {}
    ~TWatchdog() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};

// What the demo population holds, as the answers must show it.
struct TDemoAnswers {
    std::map<std::int64_t, std::string> channels;      // cid: name
    std::map<std::int64_t, std::string> voiceClients;  // clid: nickname
};

inline TDemoAnswers AnswersOf(const sim::Population& population) {
    TDemoAnswers answers;
    for (const sim::Channel& channel : population.servers.at(0).channels) answers.channels[channel.cid] = channel.name;
    for (const sim::Client& client : population.servers.at(0).clients)
        answers.voiceClients[client.clid] = client.nickname;
    return answers;
}

// The demo population and 400 listeners in the AFK channel: reading a clientlist takes long
// enough that the replies of other callers arrive meanwhile.
inline sim::Population CrowdedDemo() {
    sim::Population population = sim::DemoPopulation(LivePassword);
    std::vector<sim::Client>& clients = population.servers.at(0).clients;
    for (int i = 0; i < 400; ++i) {
        sim::Client listener;
        listener.clid = listener.databaseId = 100 + i;
        listener.cid = 14;
        listener.nickname = "Listener " + std::to_string(i);
        listener.uniqueIdentifier = sim::MakeUniqueIdentifier(100 + i);
        clients.push_back(listener);
    }
    return population;
}

// "" when the call raised TTS3Error with `id`, else what happened instead.
template <class Call>
std::string Refused(Call call, std::int64_t id) {
    try {
        call();
    } catch (const TTS3Error& e) {
        if (e.Error.id == id) return "";
        return "error " + std::to_string(e.Error.id) + " instead of " + std::to_string(id);
    }
    return "success instead of error " + std::to_string(id);
}

// Every demo channel with its name; and the created one (ownCid >= 0) with its own name.
inline std::string CheckChannels(const TChannelListResponse& list, const TDemoAnswers& answers,
                                 std::int64_t ownCid = -1, const std::string& ownName = "") {
    if (list.cid.size() != list.channel_name.size()) return "channellist rows do not line up";
    std::map<std::int64_t, std::string> listed;
    for (std::size_t i = 0; i < list.cid.size(); ++i) listed[list.cid[i]] = list.channel_name[i];
    for (const auto& [cid, name] : answers.channels)
        if (listed[cid] != name) return "channellist without channel " + std::to_string(cid) + " \"" + name + "\"";
    if (ownCid >= 0 && listed[ownCid] != ownName)
        return "channel " + std::to_string(ownCid) + " is \"" + listed[ownCid] + "\", not the created \"" + ownName +
               "\"";
    return "";
}

// One step of the mix, chosen by `kind`. Each answer depends on what was asked, so that a reply
// or a record that reached the wrong caller does not fit. Returns what was wrong, or "".
inline std::string RunStep(TQuorinTS3& client, const TDemoAnswers& answers, int kind, const std::string& tag,
                           int& commands) {
    ++commands;
    switch (kind % 10) {
        case 0: {
            TVersionResponse version;
            client.Version(version);
            if (version.version == "3.13.7" && version.build == 1655727713 && version.platform == "Linux") return "";
            return "version answered \"" + version.version + "\" on \"" + version.platform + "\"";
        }
        case 1: {
            TChannelListResponse list;
            client.ChannelList(false, false, false, false, false, false, list);
            return CheckChannels(list, answers);
        }
        case 2: {
            TClientListResponse list;
            client.ClientList(false, false, false, false, false, false, false, false, false, false, list);
            if (list.clid.size() != list.client_nickname.size()) return "clientlist rows do not line up";
            std::map<std::int64_t, std::string> listed;
            for (std::size_t i = 0; i < list.clid.size(); ++i) listed[list.clid[i]] = list.client_nickname[i];
            for (const auto& [clid, nickname] : answers.voiceClients)
                if (listed[clid] != nickname) return "clientlist without client " + std::to_string(clid);
            return "";
        }
        case 3: {
            TWhoAmIResponse me;
            client.WhoAmI(me);
            if (me.client_nickname == OwnNickname && me.virtualserver_id == 1 && me.client_login_name == "serveradmin")
                return "";
            return "whoami answered \"" + me.client_nickname + "\" on server " + std::to_string(me.virtualserver_id);
        }
        case 4:
            return Refused([&] { client.ClientMove(3, 999, ""); }, 768);  // no such channel
        case 5:
            return Refused([&] { client.ClientMove(99999, 12, ""); }, 512);  // no such client
        case 6:
            return Refused([&] { client.ClientMove(3, 7, "wrong"); }, 781);  // wrong channel password
        case 7:
            return Refused([&] { client.ClientUpdate("client_nickname", "Tom"); }, 513);  // a voice client's name
        case 8:
            return Refused([&] { client.ClientUpdate("client_nickname", "ab"); }, 1541);  // too short
        default: {
            // The new channel's id is known only to this caller: the list must show it under the
            // name given, and deleting it must find it.
            std::int64_t cid = -1;
            client.ChannelCreate(tag, std::vector<std::string>{}, std::vector<std::string>{}, cid);
            TChannelListResponse list;
            ++commands;
            client.ChannelList(false, false, false, false, false, false, list);
            const std::string wrong = CheckChannels(list, answers, cid, tag);
            ++commands;
            client.ChannelDelete(cid, false);
            return wrong;
        }
    }
}

// What went wrong on any thread; the first few are kept for the report.
class TFailures {
public:
    void Add(const std::string& what) {
        const std::lock_guard lock(mutex_);
        if (kept_.size() < 10) kept_.push_back(what);
        ++count_;
    }
    std::string Report() const {
        const std::lock_guard lock(mutex_);
        std::string text = std::to_string(count_) + " wrong:";
        for (const std::string& what : kept_) text += "\n  " + what;
        return text;
    }
    std::size_t Count() const {
        const std::lock_guard lock(mutex_);
        return count_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> kept_;
    std::size_t count_ = 0;
};

}  // namespace quorin::testing
