/*
 * Answers the query commands that read and change what a virtual server keeps besides its channels
 * and clients, and writes and pages the log shared by all servers. RecordCommands is a chain of
 * name tests behind one gate: an unknown name falls out as an empty result, a refused session gets
 * its refusal, and just then are the server and the caller looked up. The handlers work directly
 * on the population and its records, and reach other sessions through the notifications and close
 * lists of the result they return. Nothing here runs on a timer, so bans that have run out are
 * removed when bans are next looked up by address or listed. Log entries are appended at the end,
 * and both forms of reading the log rely on that order.
 */
#include <algorithm>
#include <ctime>

#include "EngineReplies.h"
#include "Notifications.h"
#include "QueryEngine.h"
#include "QueryText.h"

// What the server keeps besides: bans, complaints, offline messages, privilege keys and tokens, the log, gm,
// plugincmd, reports, password checks (the ft* commands: FileCommands.cpp).
namespace quorin::sim {

using namespace replies;

namespace {

// Whole seconds since the epoch. Creation times, ban ends and log entries all use this clock, so
// they can be compared with each other directly.
std::int64_t RecordsNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A missing argument and an empty one both come back as an empty string. Handlers that must tell
// the two apart call Find themselves and test for null.
std::string RecordsText(const QueryCommand& command, std::string_view key) {
    const std::string* value = command.Find(key);
    return value != nullptr ? *value : std::string();
}

// A key of `length` characters, different for every seed: base64 letters (a privilege key), or
// letters and digits only (a transfer key, written unescaped to the data port).
std::string RecordsKey(std::uint64_t seed, std::size_t length, bool base64 = true) {
    // Both alphabets hold exactly 64 characters, which keeps the index below in range; the second
    // one repeats A and B to get there. A replacement must have 64 characters too.
    const std::string_view kAlphabet = base64 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
                                              : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789AB";
    std::string key;
    // The result depends on the arguments alone, so the same seed gives the same key again. The
    // added constant keeps seed 0 from starting at state 0, which the steps below would never
    // leave: the key would be nothing but the letter A.
    std::uint64_t state = seed * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull;
    for (std::size_t i = 0; i < length; ++i) {
        state ^= state >> 31;
        state *= 0x9E3779B97F4A7C15ull;
        state ^= state >> 29;
        // Takes six bits of the state, 7 to 12, as an index from 0 to 63.
        key += kAlphabet[(state >> 7) % 64];
    }
    return key;
}

// "2024-06-10 12:00:00.000000" in UTC, as the log's lines begin.
std::string RecordsLogTime(std::int64_t timestamp) {
    std::time_t time = static_cast<std::time_t>(timestamp);
    std::tm parts{};
#ifdef _WIN32
    // The Microsoft function takes the result first and the time second, the reverse of the POSIX
    // one below.
    gmtime_s(&parts, &time);
#else
    gmtime_r(&time, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    // Timestamps carry whole seconds only, so the fraction is fixed text.
    return std::string(text) + ".000000";
}

// Pads on the right and never cuts: a text longer than the width stays whole and pushes the
// columns after it to the right.
std::string RecordsPadded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// One line of the log file: "2024-06-10 12:00:00.000000|INFO    |VirtualServer |1  |msg".
std::string RecordsLogLine(const LogEntry& entry) {
    // Levels count from 1, so slot 0 only fills the gap. A level outside 1 to 4 is shown as INFO
    // instead of reading past the table.
    static const char* const kLevels[] = {"", "ERROR", "WARNING", "DEBUG", "INFO"};
    const char* level = entry.level >= 1 && entry.level <= 4 ? kLevels[entry.level] : "INFO";
    return RecordsLogTime(entry.timestamp) + "|" + RecordsPadded(level, 8) + "|" + RecordsPadded(entry.channel, 14) +
           "|" + RecordsPadded(entry.sid != 0 ? std::to_string(entry.sid) : std::string(), 3) + "|" + entry.msg;
}

}  // namespace

// Empty when no ban names the address, 0 when a ban without end does, otherwise the seconds left
// of the longest one. Bans of every virtual server count, not just those of one. The call also
// changes state: it removes bans that have run out and counts an enforcement on each ban that
// matches.
std::optional<long long> QueryEngine::BanLeft(const std::string& address) {
    const std::int64_t now = RecordsNow();
    std::optional<long long> left;
    for (VirtualServerPopulation& server : population_.servers) {
        // A ban made at 1000 for 60 seconds is gone from 1060 on. A timed ban that survives this
        // therefore has at least 1 second left, which leaves 0 free to mean "without end" below.
        std::erase_if(server.records.bans,
                      [&](const BanEntry& ban) { return ban.duration > 0 && ban.created + ban.duration <= now; });
        for (BanEntry& ban : server.records.bans) {
            // Bans on a name or an identity have no address and must be passed over, or an empty
            // address would match them.
            if (ban.ip.empty() || ban.ip != address) continue;
            ++ban.enforcements;
            long long seconds = ban.duration == 0 ? 0 : ban.created + ban.duration - now;
            // The strictest ban wins: with 30 and 90 seconds left the answer is 90, and once a ban
            // without end has set 0, no timed ban can replace it.
            if (!left || seconds == 0 || (*left != 0 && seconds > *left)) left = seconds;
        }
    }
    return left;
}

// A sid of 0 files the entry under the instance rather than under a virtual server, and logview
// selects by that number.
void QueryEngine::WriteLog(int sid, int level, std::string channel, std::string msg) {
    population_.log.push_back({RecordsNow(), level, std::move(channel), sid, std::move(msg)});
}

// Turns a finished command into a log line. The texts come from the command's arguments, not from
// the result, so it has to see the command as it was sent. Names without a branch leave no trace
// in the log.
void QueryEngine::LogWhatHappened(const Session& session, const QueryCommand& command, const EngineResult& result) {
    if (result.error != 0 || result.reply.empty()) return;
    const std::string& name = command.name;
    const std::string who = "'" + session.loginName + "'";
    // An error of 0 is not enough for a login; the result must also say that it was accepted.
    if (name == "login" && result.login == EngineResult::Login::kAccepted) {
        WriteLog(0, 4, "Query", "query client logged in as " + who + " from " + session.peer.ip);
    } else if (name == "channelcreate") {
        WriteLog(session.sid, 4, "VirtualServer",
                 "channel '" + RecordsText(command, "channel_name") + "' created by " + who);
    } else if (name == "channeldelete") {
        WriteLog(session.sid, 4, "VirtualServer", "channel (id:" + RecordsText(command, "cid") + ") deleted by " + who);
    } else if (name == "clientkick") {
        // One kick may name several clients, and each clid gets a line of its own.
        for (const std::string& clid : command.All("clid"))
            WriteLog(session.sid, 4, "VirtualServer", "client (id:" + clid + ") was kicked by " + who);
    } else if (name == "banclient" || name == "banadd") {
        std::string target = name == "banclient"
                                 ? "client (id:" + RecordsText(command, "clid") + ")"
                                 : "ip '" + RecordsText(command, "ip") + "' name '" + RecordsText(command, "name") +
                                       "' uid '" + RecordsText(command, "uid") + "'";
        WriteLog(session.sid, 4, "VirtualServer",
                 target + " was banned by " + who + " for " + RecordsText(command, "time") + " seconds");
    }
}

// Removes a banned client and tells those who watch. The clid must belong to a client of this
// server, since the lookup is used without a null check; banclient makes sure of that before it
// calls.
void QueryEngine::BanOut(Session& session, VirtualServerPopulation& server, int clid, std::int64_t seconds,
                         const std::string& reason, EngineResult& result) {
    const Client* client = FindClient(server, clid);
    // Channel and type are copied now because the client is taken off the server further down,
    // after which the pointer must not be used.
    const int cid = client->cid;
    const bool query = client->type == 1;
    Client invoker = Self(session);
    // The notification is made while the client is still on the server, before either way of
    // removing it below.
    NotifyServerOrChannels(server.info.sid, BanLeftViewLine(cid, invoker, reason, seconds, clid), {cid}, result);
    // Only a client of type 1 can be a query session. For any other type the search finds nothing,
    // even if a session had the same clid.
    auto owner = std::find_if(sessions_.begin(), sessions_.end(), [&](const auto& entry) {
        return query && entry.second.sid == server.info.sid && entry.second.clid == clid;
    });
    // Without a session behind it the client is just an entry in the list, so erasing it is all
    // there is to do and no connection is closed.
    if (owner == sessions_.end()) {
        std::erase_if(server.clients, [&](const Client& other) { return other.clid == clid; });
        return;
    }
    DropFromServer(owner->second);
    // The caller's own connection may only close after its reply has been written; another session
    // is closed through its id in the result.
    if (&owner->second == &session) {
        result.closeAfterReply = true;
    } else {
        result.close.push_back(owner->first);
    }
}

// An empty result means that the name is not answered here, which is different from a refusal or
// an error: those are results with content. Arguments are checked before records are changed, so a
// command refused for a bad parameter leaves them as they were.
QueryEngine::AreaResult QueryEngine::RecordCommands(Session& session, const QueryCommand& command) {
    const std::string& name = command.name;
    // A command listed here passes the gate only with a virtual server selected, and the code
    // after the log section depends on that. A new command that touches records needs an entry
    // here as well as a branch below.
    static const std::vector<std::string_view> kNeedServer = {
        "banadd",       "banclient",         "banlist",          "bandel",          "bandelall",          "complainadd",
        "complainlist", "complaindel",       "complaindelall",   "messageadd",      "messagelist",        "messageget",
        "messagedel",   "messageupdateflag", "privilegekeylist", "privilegekeyadd", "privilegekeydelete", "tokenlist",
        "tokenadd",     "tokendelete",       "logadd",           "plugincmd"};
    // These get a plain ok once the gate lets them through; their arguments are not read and
    // nothing changes.
    static const std::vector<std::string_view> kPlainOk = {
        "clientsitereport",     "verifyserverpassword", "verifychannelpassword",    "dummy_connectfailed",
        "dummy_connectionlost", "dummy_newip",          "connectioninfoautoupdate", "setconnectioninfo"};
    const bool needsServer = std::find(kNeedServer.begin(), kNeedServer.end(), name) != kNeedServer.end();
    const bool plainOk = std::find(kPlainOk.begin(), kPlainOk.end(), name) != kPlainOk.end();
    // The older name of privilegekeyuse. The command is copied under the newer name and handed on,
    // after the same gate the other commands go through.
    if (name == "tokenuse") {
        QueryCommand renamed = command;
        renamed.name = "privilegekeyuse";
        if (AreaResult refused = RefusedBefore(session, true)) return refused;
        return PrivilegeKeyUse(session, renamed);
    }
    if (!needsServer && !plainOk && name != "logview" && name != "gm") return std::nullopt;
    if (name == "logview") {
        // The log of the instance can be read without a selected server; the log of a virtual
        // server cannot.
        bool instance = RecordsText(command, "instance") == "1";
        if (AreaResult refused = RefusedBefore(session, !instance)) return refused;
    } else if (AreaResult refused = RefusedBefore(session, needsServer)) {
        return refused;
    }
    if (plainOk) return Ok();
    const std::int64_t now = RecordsNow();

    if (name == "gm") {
        const std::string* msg = command.Find("msg");
        if (msg == nullptr) return InvalidParameter();
        std::string line = "notifytextmessage";
        AppendPair(line, "targetmode", 3);
        AppendPair(line, "msg", *msg);
        AppendPair(line, "invokerid", 0);
        AppendPair(line, "invokername", "Server");
        line += kLineEnd;
        EngineResult result = Ok();
        // The same line goes to every session that is on some virtual server and has registered
        // for server text messages, whichever server that is.
        for (const auto& [id, listener] : sessions_) {
            if (listener.sid != 0 && listener.events.textServer) result.notifications.push_back({id, line});
        }
        return result;
    }

    if (name == "logview") {
        const bool instance = RecordsText(command, "instance") == "1";
        // Entries of the instance were written with sid 0, so one comparison serves both kinds of
        // log.
        const int sid = instance ? 0 : session.sid;
        std::vector<const LogEntry*> entries;
        for (const LogEntry& entry : population_.log) {
            if (entry.sid == sid) entries.push_back(&entry);
        }
        // The presence of limitcount chooses between two answers: rows with separate fields here,
        // or lines of a log file further down.
        if (command.Find("limitcount") != nullptr) {
            auto limit = ToInt(command.Find("limitcount"));
            if (!limit || *limit < 0) return InvalidParameter();
            std::string comparator = RecordsText(command, "comparator");
            // A plain number and a flag, not an optional: mingw's GCC warns falsely on the latter.
            const bool byTime = command.Find("timestamp") != nullptr;
            const std::optional<int> timestamp = ToInt(command.Find("timestamp"));
            if (byTime && !timestamp) return InvalidParameter();
            const std::int64_t since = timestamp.value_or(0);
            std::vector<std::string> rows;
            // Walks from the newest entry back, and only entries that pass the filter use up the
            // limit. With entries at 10, 20, 30 and 40, limitcount=2, comparator < and
            // timestamp=40, it takes 30, then 20.
            for (auto entry = entries.rbegin();
                 entry != entries.rend() && rows.size() < static_cast<std::size_t>(*limit); ++entry) {
                if (byTime) {
                    std::int64_t at = (*entry)->timestamp;
                    // A missing or unknown comparator keeps every entry, even when a timestamp was
                    // given.
                    bool keep = comparator == "<"   ? at < since
                                : comparator == ">" ? at > since
                                : comparator == "=" ? at == since
                                                    : true;
                    if (!keep) continue;
                }
                std::string row;
                AppendPair(row, "timestamp", (*entry)->timestamp);
                AppendPair(row, "level", (*entry)->level);
                AppendPair(row, "channel", (*entry)->channel);
                AppendPair(row, "msg", (*entry)->msg);
                // Each older row goes in front of the newer ones, so the answer reads oldest
                // first: 20, 30 in the example above.
                rows.insert(rows.begin(), std::move(row));
            }
            return RowsOrEmpty(rows);
        }
        // The log as a file: each line ends with "\n"; begin_pos is a byte offset into it.
        auto lines = command.Find("lines") != nullptr ? ToInt(command.Find("lines")) : std::optional<int>(100);
        auto beginPos = command.Find("begin_pos") != nullptr ? ToInt(command.Find("begin_pos")) : std::optional<int>(0);
        // A missing argument has its default by now, so an empty value here means that one was
        // given but is no number.
        if (!lines || !beginPos || *lines < 1 || *lines > 100 || *beginPos < 0) return InvalidParameter();
        // Reading from the end is the default; only reverse=0 reads forward.
        const bool reverse = RecordsText(command, "reverse") != "0";
        std::vector<std::string> texts;
        std::vector<long long> starts;
        long long fileSize = 0;
        for (const LogEntry* entry : entries) {
            texts.push_back(RecordsLogLine(*entry));
            starts.push_back(fileSize);
            // The 1 is the line end, which is not part of the text. Lines of 60 and 70 bytes start
            // at 0 and 61 and make a file of 132 bytes.
            fileSize += static_cast<long long>(texts.back().size()) + 1;
        }
        std::size_t first = 0;
        std::size_t end = 0;
        long long lastPos = 0;
        if (reverse) {
            // The lines before begin_pos (the end of the file for 0), the newest last; last_pos is
            // where the next page back ends.
            long long limit = *beginPos == 0 || *beginPos > fileSize ? fileSize : *beginPos;
            while (end < texts.size() && starts[end] < limit) ++end;
            // With 250 entries, lines=100 and begin_pos=0, end is 250 and first is 150. The start
            // of entry 150 goes out as last_pos, and sent back as begin_pos it yields entries 50
            // to 149. A last_pos of 0 means the front is reached; sent back, it would begin again
            // at the end of the file.
            first = end > static_cast<std::size_t>(*lines) ? end - static_cast<std::size_t>(*lines) : 0;
            lastPos = first < starts.size() ? starts[first] : 0;
        } else {
            while (first < texts.size() && starts[first] < *beginPos) ++first;
            // Going forward, a begin_pos inside a line skips to the next whole line. Here last_pos
            // is where the next page starts, or the file size when there is none.
            end = std::min(texts.size(), first + static_cast<std::size_t>(*lines));
            lastPos = end < starts.size() ? starts[end] : fileSize;
        }
        // Happens for an empty log, and when reading forward from a position behind the start of
        // the last line.
        if (first >= end) return EmptyResult();
        std::vector<std::string> rows;
        for (std::size_t i = first; i < end; ++i) {
            std::string row;
            // The position and the size describe the whole page, so only the first row carries
            // them.
            if (rows.empty()) {
                AppendPair(row, "last_pos", lastPos);
                AppendPair(row, "file_size", fileSize);
            }
            AppendPair(row, "l", texts[i]);
            rows.push_back(std::move(row));
        }
        return RowsOrEmpty(rows);
    }

    // Used without a null check: every name that gets this far is in kNeedServer, so the gate has
    // already required a selected server.
    VirtualServerPopulation& server = *FindServer(session.sid);
    ServerRecords& records = server.records;
    Client& self = Self(session);

    if (name == "logadd") {
        auto level = ToInt(command.Find("loglevel"));
        const std::string* msg = command.Find("logmsg");
        // The range matches the level names used for the lines of the log file.
        if (!level || *level < 1 || *level > 4 || msg == nullptr) return InvalidParameter();
        WriteLog(session.sid, *level, "Query", *msg);
        return Ok();
    }

    // Bans.
    if (name == "banadd" || name == "banclient") {
        // Without a time the ban has no end, which is stored as a duration of 0.
        auto time = command.Find("time") != nullptr ? ToInt(command.Find("time")) : std::optional<int>(0);
        if (!time || *time < 0) return InvalidParameter();
        BanEntry ban;
        ban.created = now;
        ban.duration = *time;
        // The invoker is copied into the ban, so the list can still name whoever made it after
        // that client has left.
        ban.invokerName = self.nickname;
        ban.invokerCldbid = self.databaseId;
        ban.invokerUid = self.uniqueIdentifier;
        ban.reason = RecordsText(command, "banreason");
        std::string out;
        if (name == "banadd") {
            ban.ip = RecordsText(command, "ip");
            ban.name = RecordsText(command, "name");
            ban.uid = RecordsText(command, "uid");
            // One ban may combine address, name and identity, but at least one must be set. The id
            // is drawn after this check, so a refused command uses none up.
            if (ban.ip.empty() && ban.name.empty() && ban.uid.empty()) return InvalidParameter();
            ban.banid = records.nextBanId++;
            AppendPair(out, "banid", ban.banid);
            // Only stores the ban; unlike banclient, it removes nobody who is connected.
            records.bans.push_back(std::move(ban));
            return Answer(DataLine(std::move(out)));
        }
        auto clid = ToInt(command.Find("clid"));
        if (!clid) return InvalidParameter();
        const Client* target = FindClient(server, *clid);
        if (target == nullptr) return InvalidClient();
        if (target->clid == session.clid) return Error(3842, "cannot ban yourself");
        // One ban for the address and one for the identity, each answered with a line of its own.
        BanEntry byIp = ban;
        byIp.ip = target->ip;
        byIp.banid = records.nextBanId++;
        BanEntry byUid = ban;
        byUid.uid = target->uniqueIdentifier;
        byUid.banid = records.nextBanId++;
        // Put together by hand because two data lines come before the ok. With ids 5 and 6 the
        // client reads banid=5, banid=6 and the error line, each with its own line end.
        std::string reply = "banid=" + std::to_string(byIp.banid) + std::string(kLineEnd) +
                            "banid=" + std::to_string(byUid.banid) + std::string(kLineEnd) + OkLine();
        records.bans.push_back(std::move(byIp));
        records.bans.push_back(std::move(byUid));
        EngineResult result = Answer(std::move(reply));
        // Comes last because it can erase the client that target points to. The reason is still
        // intact, since both stored bans were copies of this one.
        BanOut(session, server, *clid, *time, ban.reason, result);
        return result;
    }
    if (name == "banlist") {
        std::erase_if(records.bans,
                      [&](const BanEntry& ban) { return ban.duration > 0 && ban.created + ban.duration <= now; });
        std::vector<std::string> rows;
        for (const BanEntry& ban : records.bans) {
            std::string row;
            AppendPair(row, "banid", ban.banid);
            AppendPair(row, "ip", ban.ip);
            AppendPair(row, "name", ban.name);
            AppendPair(row, "uid", ban.uid);
            // This field and the next are not kept in a ban, so they go out as bare keys without a
            // value.
            AppendPair(row, "mytsid", "");
            AppendPair(row, "lastnickname", "");
            AppendPair(row, "created", ban.created);
            AppendPair(row, "duration", ban.duration);
            AppendPair(row, "invokername", ban.invokerName);
            AppendPair(row, "invokercldbid", ban.invokerCldbid);
            AppendPair(row, "invokeruid", ban.invokerUid);
            AppendPair(row, "reason", ban.reason);
            AppendPair(row, "enforcements", ban.enforcements);
            rows.push_back(std::move(row));
        }
        return RowsOrEmpty(rows);
    }
    if (name == "bandel") {
        auto banid = ToInt(command.Find("banid"));
        if (!banid) return InvalidParameter();
        if (std::erase_if(records.bans, [&](const BanEntry& ban) { return ban.banid == *banid; }) == 0)
            return Error(3328, "invalid ban id");
        return Ok();
    }
    if (name == "bandelall") {
        // The id counter stays as it is, so later bans do not reuse the ids of the cleared ones.
        records.bans.clear();
        return Ok();
    }

    // Complaints.
    if (name == "complainadd") {
        auto tcldbid = ToInt(command.Find("tcldbid"));
        const std::string* message = command.Find("message");
        if (!tcldbid || message == nullptr) return InvalidParameter();
        // The target must have a record on this server. The same client may complain about it
        // repeatedly, and each complaint is kept.
        if (FindRecord(server, *tcldbid) == nullptr) return InvalidClient();
        records.complaints.push_back({*tcldbid, self.databaseId, *message, now});
        return Ok();
    }
    if (name == "complainlist") {
        // Without tcldbid the value is -1, and any negative number lists the complaints about
        // everyone.
        auto tcldbid = command.Find("tcldbid") != nullptr ? ToInt(command.Find("tcldbid")) : std::optional<int>(-1);
        if (!tcldbid) return InvalidParameter();
        std::vector<std::string> rows;
        for (const Complaint& complaint : records.complaints) {
            if (*tcldbid >= 0 && complaint.tcldbid != *tcldbid) continue;
            // Names are looked up while listing, so they follow the current records; where a
            // record no longer exists, the name is empty and the complaint is still shown.
            const ClientRecord* target = FindRecord(server, complaint.tcldbid);
            const ClientRecord* from = FindRecord(server, complaint.fcldbid);
            std::string row;
            AppendPair(row, "tcldbid", complaint.tcldbid);
            AppendPair(row, "tname", target != nullptr ? target->nickname : "");
            AppendPair(row, "fcldbid", complaint.fcldbid);
            AppendPair(row, "fname", from != nullptr ? from->nickname : "");
            AppendPair(row, "message", complaint.message);
            AppendPair(row, "timestamp", complaint.timestamp);
            rows.push_back(std::move(row));
        }
        return RowsOrEmpty(rows);
    }
    if (name == "complaindel" || name == "complaindelall") {
        auto tcldbid = ToInt(command.Find("tcldbid"));
        auto fcldbid = ToInt(command.Find("fcldbid"));
        if (!tcldbid || (name == "complaindel" && !fcldbid)) return InvalidParameter();
        auto removed = std::erase_if(records.complaints, [&](const Complaint& complaint) {
            // complaindelall must be tested first: it may come without fcldbid, and the comparison
            // after it would then read an empty optional.
            return complaint.tcldbid == *tcldbid && (name == "complaindelall" || complaint.fcldbid == *fcldbid);
        });
        if (removed == 0) return EmptyResult();
        return Ok();
    }

    // Offline messages: each session sees those sent to its own unique identifier.
    if (name == "messageadd") {
        const std::string* cluid = command.Find("cluid");
        const std::string* subject = command.Find("subject");
        const std::string* message = command.Find("message");
        if (cluid == nullptr || subject == nullptr || message == nullptr) return InvalidParameter();
        OfflineMessage entry;
        entry.msgid = records.nextMessageId++;
        // The sender is the cluid of the message and the receiver its toUid. The receiver is not
        // looked up, so a message can be left for an identity this server does not know.
        entry.cluid = self.uniqueIdentifier;
        entry.toUid = *cluid;
        entry.subject = *subject;
        entry.message = *message;
        entry.timestamp = now;
        records.messages.push_back(std::move(entry));
        return Ok();
    }
    if (name == "messagelist") {
        std::vector<std::string> rows;
        for (const OfflineMessage& message : records.messages) {
            // The list shows the sender, subject and read flag; the text itself is only given by
            // messageget.
            if (message.toUid != self.uniqueIdentifier) continue;
            std::string row;
            AppendPair(row, "msgid", message.msgid);
            AppendPair(row, "cluid", message.cluid);
            AppendPair(row, "subject", message.subject);
            AppendPair(row, "timestamp", message.timestamp);
            AppendPair(row, "flag_read", message.read);
            rows.push_back(std::move(row));
        }
        return RowsOrEmpty(rows);
    }
    if (name == "messageget" || name == "messagedel" || name == "messageupdateflag") {
        auto msgid = ToInt(command.Find("msgid"));
        if (!msgid) return InvalidParameter();
        auto message = std::find_if(records.messages.begin(), records.messages.end(), [&](const OfflineMessage& m) {
            // The receiver is part of the match, so a message for someone else gets the same error
            // as an id that does not exist.
            return m.msgid == *msgid && m.toUid == self.uniqueIdentifier;
        });
        if (message == records.messages.end()) return Error(2560, "invalid message id");
        if (name == "messagedel") {
            records.messages.erase(message);
            return Ok();
        }
        if (name == "messageupdateflag") {
            auto flag = ToInt(command.Find("flag"));
            if (!flag || (*flag != 0 && *flag != 1)) return InvalidParameter();
            message->read = *flag == 1;
            return Ok();
        }
        message->read = true;  // reading a message marks it read
        std::string out;
        AppendPair(out, "msgid", message->msgid);
        AppendPair(out, "cluid", message->cluid);
        AppendPair(out, "subject", message->subject);
        AppendPair(out, "message", message->message);
        AppendPair(out, "timestamp", message->timestamp);
        return Answer(DataLine(std::move(out)));
    }

    // Privilege keys, also under their first names (token*).
    if (name == "privilegekeylist" || name == "tokenlist") {
        std::vector<std::string> rows;
        for (const PrivilegeKey& key : server.tokens) {
            // A key and its details live in two lists joined by the token text. A key without
            // details is still listed, with creation time 0 and an empty description.
            auto details = std::find_if(records.keyDetails.begin(), records.keyDetails.end(),
                                        [&](const PrivilegeKeyDetails& d) { return d.token == key.token; });
            const bool known = details != records.keyDetails.end();
            std::string row;
            AppendPair(row, "token", key.token);
            AppendPair(row, "token_type", key.channel != 0 ? 1 : 0);
            AppendPair(row, "token_id1", key.group);
            AppendPair(row, "token_id2", key.channel);
            AppendPair(row, "token_created", known ? details->created : 0);
            AppendPair(row, "token_description", known ? details->description : "");
            AppendPair(row, "token_customset", key.customSet);
            rows.push_back(std::move(row));
        }
        return RowsOrEmpty(rows);
    }
    if (name == "privilegekeyadd" || name == "tokenadd") {
        auto type = ToInt(command.Find("tokentype"));
        auto id1 = ToInt(command.Find("tokenid1"));
        auto id2 = ToInt(command.Find("tokenid2"));
        // The group id only has to be positive; it is not checked against the existing groups.
        if (!type || !id1 || (*type != 0 && *type != 1) || *id1 <= 0) return InvalidParameter();
        // Type 1 ties the key to a channel, which must exist. For type 0 the second id is ignored
        // and stored as 0, and the list derives the type back from that.
        if (*type == 1 && (!id2 || FindChannel(server, *id2) == nullptr)) return InvalidChannel();
        PrivilegeKey key;
        // Two keys added within the same second still get different seeds, because each stored key
        // adds 7919 to the sum.
        key.token = RecordsKey(static_cast<std::uint64_t>(now) * 131 + server.tokens.size() * 7919 +
                                   static_cast<std::uint64_t>(records.nextMessageId + records.nextBanId),
                               40);
        // Deleting keys lowers that count again, so a seed can come back. The new seed is taken
        // from the clashing key, as the old one would give the same key forever.
        while (std::any_of(server.tokens.begin(), server.tokens.end(),
                           [&](const PrivilegeKey& other) { return other.token == key.token; }))
            key.token = RecordsKey(std::hash<std::string>{}(key.token), 40);
        key.group = *id1;
        key.channel = *type == 1 ? *id2 : 0;
        key.customSet = RecordsText(command, "tokencustomset");
        // The details take their copy of the token before the key is moved into the list below.
        records.keyDetails.push_back({key.token, now, RecordsText(command, "tokendescription")});
        std::string out;
        AppendPair(out, "token", key.token);
        server.tokens.push_back(std::move(key));
        return Answer(DataLine(std::move(out)));
    }
    if (name == "privilegekeydelete" || name == "tokendelete") {
        const std::string* token = command.Find("token");
        if (token == nullptr) return InvalidParameter();
        if (std::erase_if(server.tokens, [&](const PrivilegeKey& key) { return key.token == *token; }) == 0)
            return Error(3840, "invalid privilegekey");
        // The details go with the key, so that the two lists stay in step.
        std::erase_if(records.keyDetails, [&](const PrivilegeKeyDetails& d) { return d.token == *token; });
        return Ok();
    }

    if (name == "plugincmd") {
        const std::string* plugin = command.Find("name");
        const std::string* data = command.Find("data");
        auto mode = ToInt(command.Find("targetmode"));
        // Mode 1 reaches the caller's channel, 2 the whole server and 3 a single client; target
        // only matters for 3.
        if (plugin == nullptr || data == nullptr || !mode || *mode < 1 || *mode > 3) return InvalidParameter();
        auto target = command.Find("target") != nullptr ? ToInt(command.Find("target")) : std::optional<int>(0);
        if (!target) return InvalidParameter();
        if (*mode == 3 && FindClient(server, *target) == nullptr) return InvalidClient();
        std::string line = "notifyplugincmd";
        AppendPair(line, "name", *plugin);
        AppendPair(line, "data", *data);
        AppendInvoker(line, self);
        line += kLineEnd;
        EngineResult result = Ok();
        for (const auto& [id, other] : sessions_) {
            // Delivery goes through sessions, so a client without one receives nothing. The caller
            // is not left out when the mode covers it.
            if (other.sid != session.sid) continue;
            const Client* client = FindClient(server, other.clid);
            if (client == nullptr) continue;
            bool reached =
                *mode == 2 || (*mode == 1 && client->cid == self.cid) || (*mode == 3 && client->clid == *target);
            if (reached) result.notifications.push_back({id, line});
        }
        return result;
    }

    // Each name in kNeedServer has a branch above that returns, so this is reached only if a name
    // is added to the list without one.
    return std::nullopt;
}

}  // namespace quorin::sim
