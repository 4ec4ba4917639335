#pragma once

// Internal to the library, not part of its interface: installed because QuorinTS3P.h holds a member of its type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// The life of a threaded client's connection and the hand-over of each reply, as one state
// machine without I/O, locks or clocks. The client's threads report what happened (a line is
// about to go out, its write ended, a reply was framed, a poll passed in silence, the connection
// failed, a reconnect began or ended, destruction began) and act on what it answers; the client
// applies every event under one lock and wakes its waiters after each.
//
// The state is a pair: the connection's phase and the exchange of the line on the wire. Lines go
// out only in the phases Open (commands) and Rebuilding (the reconnect's own lines), one at a
// time; nothing else writes while a line is being written. A client that connects in the
// background begins in Connecting, and its first connection is built as a reconnect is; it
// counts as up once the server's greeting has been read. A reconnect begins only while no line
// is under way, and until it ends only its own lines go out: the stream is never closed or
// connected anew under a writer.
class TConnectionMachine {
public:
    enum class TPhase {
        Open,        // connected: commands go out
        Rebuilding,  // a reconnect makes a new connection and builds its session: only its lines go out
        Broken,      // the connection failed, and no reconnect is wanted
        BackingOff,  // the connection failed; the background reconnect waits for its next attempt
        Closed,      // the session was ended with "quit": no reconnect
        Destroyed,   // the client is being destroyed: every wait ends
        Connecting,  // no connection was up yet: the background tries until the first one is
    };
    enum class TExchange {
        Idle,        // nothing on the wire awaits a reply
        Writing,     // a line is being written
        KeepAlive,   // the reader writes a keepalive
        Awaiting,    // the line is out; silence is counted
        ReplyReady,  // the reply is framed and waits for its sender
        TimedOut,    // silence passed the limit; the sender has yet to learn it
    };

    // Why a line may not go out.
    enum class TRefusal { None, Lost, Reconnecting, Closed, Destroyed, Connecting };
    // What a sender does with its line.
    enum class TStart {
        Write,            // write it, then report WriteEnded
        WaitForWire,      // wait: the keepalive is being written
        AlreadyAnswered,  // write nothing: the server answered the new connection before its first line
        Refused,          // raise, saying why (refusal, LossReason())
    };
    struct TWriteStart {
        TStart start;
        bool dropStale;    // nothing earlier is owed a reply: what the framer holds is stale
        TRefusal refusal;  // why, when Refused
    };
    // A line to go out.
    struct TLine {
        bool rebuild;          // a line of the reconnect, not a command
        bool awaitReply;       // the sender waits for the reply
        bool owesReply;        // the server answers the line (a non-empty line)
        std::int32_t limitMs;  // for a line of the reconnect: silence after which its reply counts as lost
        bool quits;            // "quit": the session ends on purpose
    };
    enum class TWriteEnd {
        Done,       // the whole line went out
        Abandoned,  // nothing went out (the send failed before its write)
        Failed,     // the write failed: part of the line may be on the wire
    };
    // How a sender's wait ended.
    enum class TOutcome { Pending, Reply, TimedOut, Lost, TooLarge, Destroyed };
    // What the reader does after a failure.
    struct TLossAction {
        bool report = false;        // call OnDisconnected
        bool awaitRebuild = false;  // wait for the running reconnect to end, then ask TakeLossReport
    };
    enum class TRebuildStart {
        Begin,    // make the new connection now, then report RebuildEnded
        Wait,     // wait: a line is still under way, or another reconnect runs
        Skip,     // nothing to do (the connection was built again meanwhile)
        Refused,  // the client is being destroyed
    };
    struct TRebuildEnd {
        bool reconnected = false;  // queue OnReconnected: a background reconnect succeeded
        bool connected = false;    // queue OnConnected: the first connection is up
    };

    TPhase Phase() const { return phase_; }
    TExchange Exchange() const { return exchange_; }
    // Lines counted so far, the keepalives among them.
    std::uint64_t Sent() const { return sent_; }
    // Replies still to come that nobody waits for.
    std::size_t Owed() const { return owed_; }
    // Counts the connections: a reconnect's begin starts a new one. A reader reports only while
    // its connection is the current one; what the reader of an older connection (still being
    // stopped by a reconnect) reads or meets belongs to nobody.
    std::uint64_t Generation() const { return generation_; }
    bool Current(std::uint64_t generation) const { return generation == generation_; }
    // Why the connection is of no use, while it is not.
    const std::string& LossReason() const { return lossReason_; }

    // --- the sender's path (a command, or a line of the reconnect) ---
    // Why a command (or a line of the reconnect) would be refused now; None while it may go out.
    TRefusal Refusal(bool rebuild) const;
    TWriteStart BeginWrite(const TLine& line);
    void WriteEnded(TWriteEnd end);
    TOutcome Outcome() const;
    // The sender's deadline for the whole reply passed; true when that ended its wait (the reply
    // then counts as timed out, and is dropped when it comes).
    bool DeadlinePassed();
    // Ends the wait: the exchange is idle again; a reply's bytes move to `reply`.
    TOutcome TakeOutcome(std::string& reply);

    // --- the reader's path ---
    // Bytes of reply lines arrived (notifications do not count): the silence count starts anew.
    void ReplyBytesArrived();
    // A complete reply was framed; true when it went to a waiting sender.
    bool ReplyFramed(std::string&& reply, std::uint64_t sentBefore);
    // A poll of `pollMs` passed in silence; true when the awaited reply timed out. A command's
    // reply is held to `limitMs` as set now (negative: no limit), a reconnect's line to its own.
    bool PollSilent(std::int32_t pollMs, std::int32_t limitMs);
    // The keepalive may go out when nothing else is under way and no command holds the client.
    bool KeepAliveAllowed(bool commandUnderWay) const;
    void BeginKeepAlive();
    void KeepAliveEnded();
    TLossAction ConnectionLost(const std::string& reason, bool tooLarge, bool autoReconnect);
    // After awaiting a reconnect's end: whether the loss, seen while it ran, is to be reported.
    bool TakeLossReport();
    // Bytes read while the first connection's greeting is awaited; true when they complete it
    // (two lines ended, or the server answered the connection itself). Wakes the reconnect.
    bool GreetingRead(std::string_view bytes);
    // Notifications wait while a reconnect builds the session, so that OnReconnected comes first.
    bool HoldsNotifications() const { return phase_ == TPhase::Rebuilding; }

    // --- the reconnect (a caller's Reconnect or the background) ---
    // The client connects in the background: no connection yet, and the first attempt at once.
    void ConnectInBackground();
    // The first connection's reconnect waits for the server's greeting (and ends waiting when the
    // connection is lost or the client destroyed).
    bool AwaitsGreeting() const { return phase_ == TPhase::Rebuilding && first_ && !greeted_ && !linkLost_; }
    // No connection was up yet: AutoReconnect does not govern the attempts.
    bool FirstConnection() const { return phase_ == TPhase::Connecting; }
    TRebuildStart BeginRebuild(bool background);
    // The reply the new connection got before any line asked for one (a refusal), if still unclaimed.
    std::optional<std::string> TakeUnclaimedReply();
    TRebuildEnd RebuildEnded(bool succeeded, const std::string& failure, bool autoReconnect);
    // Whether the background reconnect has work: the phase BackingOff or Connecting.
    bool ReconnectWanted() const { return phase_ == TPhase::BackingOff || phase_ == TPhase::Connecting; }
    // Asks the background for an attempt at once (a Reconnect called on the reader thread).
    void RequestReconnectNow();
    bool TakeReconnectNow();
    // AutoReconnect was turned off during the back-off.
    void StopBackingOff();

    void Destroy() { phase_ = TPhase::Destroyed; }

private:
    void Lose(const std::string& reason, bool tooLarge);
    bool LineUnderWay() const { return exchange_ != TExchange::Idle; }

    TPhase phase_ = TPhase::Open;
    std::uint64_t generation_ = 0;
    TExchange exchange_ = TExchange::Idle;
    TLine line_{};                      // the line under way
    bool answered_ = false;             // its reply came while it was still being written
    std::optional<std::string> reply_;  // the reply framed for the sender
    std::int32_t elapsedMs_ = 0;        // silence while Awaiting
    std::uint64_t sent_ = 0;
    std::size_t owed_ = 0;
    // The connection failed (the phase says what follows); why, and whether the framer overflowed.
    bool linkLost_ = false;
    bool tooLarge_ = false;
    std::string lossReason_;
    bool background_ = false;      // the running reconnect is the background's
    bool fresh_ = false;           // the reconnect's connection has not sent a line yet
    bool lossUnreported_ = false;  // lost while a reconnect ran that then succeeded
    bool reconnectNow_ = false;
    bool first_ = false;           // the running reconnect builds the first connection
    bool greeted_ = false;         // its greeting has been read
    int greetingLineEnds_ = 0;     // line ends read on it so far, up to the greeting's two
    bool greetingLastLf_ = false;  // the last byte read on it was the LF of a line end
};

}  // namespace quorin
