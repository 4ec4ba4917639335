// The threaded client's connection state machine on its own: each row brings a machine into a
// state by events, feeds one more, and checks the next state and what the machine answered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "threaded/ConnectionMachine.h"

namespace quorin {
namespace connection_machine_test {

using TMachine = TConnectionMachine;
using TPhase = TMachine::TPhase;
using TExchange = TMachine::TExchange;
using TWriteEnd = TMachine::TWriteEnd;

// Silence is compared strictly against this: in the rows below a poll of 100 leaves the line
// awaited, and a poll of 101 times it out.
constexpr std::int32_t Limit = 100;

// Lines as the client sends them.
const TMachine::TLine Command{false, true, true, -1, false};
// Differs from Command only in the second value: no reply is awaited, so a finished write leaves
// the exchange Idle and counts one owed reply instead.
const TMachine::TLine Unawaited{false, false, true, -1, false};
// Like Unawaited but for the last value, which makes the phase Closed as soon as the write begins,
// not when it ends.
const TMachine::TLine Quit{false, false, true, -1, true};
// The first value lets the line through while the session is being built, where Command is
// refused. The fourth is the line's own silence limit, which applies even when the poll passes -1.
const TMachine::TLine RebuildLine{true, true, true, Limit, false};

// The switch has no default, so a compiler that checks enum switches can point at a value left
// out; the return after it covers anything else.
std::string Name(TMachine::TRefusal refusal) {
    switch (refusal) {
        case TMachine::TRefusal::None:
            return "none";
        case TMachine::TRefusal::Lost:
            return "lost";
        case TMachine::TRefusal::Reconnecting:
            return "reconnecting";
        case TMachine::TRefusal::Closed:
            return "closed";
        case TMachine::TRefusal::Destroyed:
            return "destroyed";
        case TMachine::TRefusal::Connecting:
            return "connecting";
    }
    return "?";
}

// The enum's value is the index, so the words must stand in the order of the enumerators and grow
// along with them.
std::string Name(TMachine::TOutcome outcome) {
    constexpr const char* names[] = {"pending", "reply", "timed out", "lost", "too large", "destroyed"};
    return names[static_cast<int>(outcome)];
}

// Indexed by the enum's value as well, so the order of the words has to follow TRebuildStart.
std::string Name(TMachine::TRebuildStart start) {
    constexpr const char* names[] = {"begin", "wait", "skip", "refused"};
    return names[static_cast<int>(start)];
}

// The machine's answers as words, so that a row reads as a sentence.
std::string Begin(TMachine& m, const TMachine::TLine& line) {
    // BeginWrite both asks and acts: when it answers Write, the exchange has already moved to
    // Writing, so calling this twice is not a harmless query.
    const TMachine::TWriteStart start = m.BeginWrite(line);
    switch (start.start) {
        case TMachine::TStart::Write:
            // Old input may be dropped only when no reply is owed: an idle machine answers "write,
            // drop stale", one that still owes a reply answers plain "write".
            return start.dropStale ? "write, drop stale" : "write";
        case TMachine::TStart::WaitForWire:
            return "wait for the wire";
        case TMachine::TStart::AlreadyAnswered:
            return "already answered";
        case TMachine::TStart::Refused:
            // Leaves the switch so that the reason for the refusal is added below, as in "refused:
            // closed".
            break;
    }
    return "refused: " + Name(start.refusal);
}
// Feeds one complete reply. sentBefore is the value of Sent() from before the bytes were read; a
// count older than the current line, such as Sent() - 1, means the reply cannot belong to it and
// is dropped.
std::string Framed(TMachine& m, std::uint64_t sentBefore) {
    return m.ReplyFramed("error id=0 msg=ok\n\r", sentBefore) ? "handed over" : "dropped";
}
// Models a reply read after the latest line was counted, so age alone gives no ground to drop it.
std::string FramedNow(TMachine& m) { return Framed(m, m.Sent()); }
// Taking the outcome also frees the exchange, which goes back to Idle. Only the reply's first line
// is shown: "own\n\rerror id=0 msg=ok\n\r" becomes "reply: own". An outcome without text yields
// its bare name.
std::string Take(TMachine& m) {
    std::string reply;
    const std::string outcome = Name(m.TakeOutcome(reply));
    return reply.empty() ? outcome : outcome + ": " + reply.substr(0, reply.find('\n'));
}
// The two flags come in the opposite order to ConnectionLost, which takes tooLarge before
// autoReconnect. A report wins over awaitRebuild in the wording.
std::string Lost(TMachine& m, bool autoReconnect, bool tooLarge = false) {
    const TMachine::TLossAction action = m.ConnectionLost("gone", tooLarge, autoReconnect);
    if (action.report) return "report";
    return action.awaitRebuild ? "await the reconnect" : "nothing";
}
// The reason is passed on success too, but shows up only through LossReason after a failure.
// "reconnected" is checked before "connected", so a row expecting "connected" also proves that the
// first flag was not set.
std::string Ended(TMachine& m, bool succeeded, bool autoReconnect) {
    const TMachine::TRebuildEnd end = m.RebuildEnded(succeeded, "attempt failed", autoReconnect);
    return end.reconnected ? "reconnected" : end.connected ? "connected" : "nothing";
}
// GreetingRead has to run first, since it may complete the greeting. Only if it returns false does
// AwaitsGreeting tell "more bytes needed" from "none expected".
std::string Greeted(TMachine& m, std::string_view bytes) {
    return m.GreetingRead(bytes) ? "greeted" : m.AwaitsGreeting() ? "awaits" : "not awaited";
}

// States, each reached from the one before by the events the client reports.
void Idle(TMachine&) {}
// Relies on a fresh machine being Open and Idle, so the answer is ignored; from a refusing phase
// this would leave the exchange unchanged.
void Writing(TMachine& m) { m.BeginWrite(Command); }
void Awaiting(TMachine& m) {
    Writing(m);
    m.WriteEnded(TWriteEnd::Done);
}
// The reply overtakes the end of the write. The exchange stays Writing until WriteEnded, and a
// further reply in between is dropped.
void AnsweredWhileWriting(TMachine& m) {
    Writing(m);
    // The first line is "own" and not Framed's text, so a later Take can show which reply was
    // kept.
    m.ReplyFramed("own\n\rerror id=0 msg=ok\n\r", m.Sent());
}
void ReplyReady(TMachine& m) {
    Awaiting(m);
    m.ReplyFramed("own\n\rerror id=0 msg=ok\n\r", m.Sent());
}
// Leaves the exchange TimedOut until the outcome is taken, and one reply owed, because the server
// may still answer the line.
void TimedOut(TMachine& m) {
    Awaiting(m);
    m.PollSilent(Limit + 1, Limit);
}
// Holds the wire until KeepAliveEnded: a command begun meanwhile is told to wait, not refused.
void KeepAlive(TMachine& m) { m.BeginKeepAlive(); }
// The connection is idle again, yet the next reply to arrive belongs to this line and must be
// swallowed.
void Owing(TMachine& m) {
    m.BeginWrite(Unawaited);
    m.WriteEnded(TWriteEnd::Done);
}
// Differs from Broken only in the last argument: with automatic reconnect on, a loss leads to
// BackingOff, otherwise to Broken.
void BackingOff(TMachine& m) { m.ConnectionLost("gone", false, true); }
void Broken(TMachine& m) { m.ConnectionLost("gone", false, false); }
// Phase and exchange move apart here: the connection is already BackingOff while the sender's line
// stays Awaiting until its outcome is taken. A rebuild has to wait for that.
void LostAwaiting(TMachine& m) {
    Awaiting(m);
    BackingOff(m);
}
void Closed(TMachine& m) {
    m.BeginWrite(Quit);
    m.WriteEnded(TWriteEnd::Done);
}
// The loss must come first, because the background's BeginRebuild(true) skips a connection that is
// still open.
void Rebuilding(TMachine& m) {
    BackingOff(m);
    m.BeginRebuild(true);
}
// The argument false marks a caller's own reconnect, which may start from an open connection
// without any loss.
void CallersRebuild(TMachine& m) { m.BeginRebuild(false); }
// Needs RebuildLine: a plain Command would be refused as "reconnecting" and nothing would be
// awaited.
void RebuildAwaiting(TMachine& m) {
    Rebuilding(m);
    m.BeginWrite(RebuildLine);
    m.WriteEnded(TWriteEnd::Done);
}
// A loss during the rebuild does not change the phase; it stays Rebuilding until RebuildEnded
// settles it.
void RebuildLost(TMachine& m) {
    RebuildAwaiting(m);
    m.ConnectionLost("gone again", false, true);
}
// No line is awaited yet, but during a rebuild such a reply is kept for the first line or for
// TakeUnclaimedReply. On an open, idle connection it would be dropped.
void RefusedOnArrival(TMachine& m) {
    Rebuilding(m);
    m.ReplyFramed("error id=3329 msg=banned\n\r", m.Sent());
}
void Connecting(TMachine& m) { m.ConnectInBackground(); }
// The phase is Rebuilding as in a reconnect, but the machine still treats this as the first
// connection: it awaits a greeting and refuses commands as "connecting".
void FirstAttempt(TMachine& m) {
    Connecting(m);
    m.BeginRebuild(true);
}
// Goes through Awaiting so that the rows can check that destruction leaves the exchange in place
// for its sender.
void Destroyed(TMachine& m) {
    Awaiting(m);
    m.Destroy();
}

// Rows are filled by position. The state's own answers are thrown away; only the event's answer is
// compared, and phase and exchange are those after the event.
struct TRow {
    const char* name;
    std::function<void(TMachine&)> state;
    std::function<std::string(TMachine&)> event;
    std::string answer;
    TPhase phase;
    TExchange exchange;
};

// Rows are independent of each other, since each gets a new machine; they are grouped by the part
// of the connection's life they exercise.
TEST(ConnectionMachine, EveryTransition) {
    using P = TPhase;
    using X = TExchange;
    const std::vector<TRow> rows = {
        // A command's line and its reply.
        {"idle, a command begins", Idle, [](TMachine& m) { return Begin(m, Command); }, "write, drop stale", P::Open,
         X::Writing},
        {"a reply still owed: nothing is stale", Owing, [](TMachine& m) { return Begin(m, Command); }, "write",
         P::Open, X::Writing},
        {"the keepalive is being written", KeepAlive, [](TMachine& m) { return Begin(m, Command); },
         "wait for the wire", P::Open, X::KeepAlive},
        {"write done: the wait starts", Writing,
         [](TMachine& m) {
             // This event has no answer worth naming, so the empty string matches and the row
             // rests on phase and exchange.
             m.WriteEnded(TWriteEnd::Done);
             return std::string();
         },
         "", P::Open, X::Awaiting},
        {"unawaited line written", [](TMachine& m) { m.BeginWrite(Unawaited); },
         [](TMachine& m) {
             m.WriteEnded(TWriteEnd::Done);
             return std::to_string(m.Owed()) + " owed";
         },
         "1 owed", P::Open, X::Idle},
        {"unawaited line abandoned before its write", [](TMachine& m) { m.BeginWrite(Unawaited); },
         [](TMachine& m) {
             // Abandoned means the line never went out, so no reply is owed for it, unlike Done in
             // the row above.
             m.WriteEnded(TWriteEnd::Abandoned);
             return std::to_string(m.Owed()) + " owed";
         },
         "0 owed", P::Open, X::Idle},
        {"write failed", Writing,
         [](TMachine& m) {
             m.WriteEnded(TWriteEnd::Failed);
             return std::string();
         },
         "", P::Open, X::Idle},
        {"reply framed while still writing", Writing, FramedNow, "handed over", P::Open, X::Writing},
        {"answered while writing, then written", AnsweredWhileWriting,
         [](TMachine& m) {
             // Only now does the reply held since the write become the sender's outcome; the
             // exchange goes straight to ReplyReady without passing through Awaiting.
             m.WriteEnded(TWriteEnd::Done);
             return Name(m.Outcome());
         },
         "reply", P::Open, X::ReplyReady},
        {"a second reply while still writing", AnsweredWhileWriting, FramedNow, "dropped", P::Open, X::Writing},
        {"reply read before the line counted", Writing, [](TMachine& m) { return Framed(m, m.Sent() - 1); },
         "dropped", P::Open, X::Writing},
        {"reply framed", Awaiting, FramedNow, "handed over", P::Open, X::ReplyReady},
        {"reply taken", ReplyReady, Take, "reply: own", P::Open, X::Idle},
        {"a reply nobody asked for", Idle, FramedNow, "dropped", P::Open, X::Idle},
        {"the owed reply comes", Owing,
         [](TMachine& m) {
             // Framing gets a statement of its own because the operands of + have no fixed order,
             // and Owed() must be read after the reply was counted off.
             const std::string framed = FramedNow(m);
             return framed + ", " + std::to_string(m.Owed()) + " owed";
         }, "dropped, 0 owed",
         P::Open, X::Idle},
        // Silence.
        {"silence within the limit", Awaiting, [](TMachine& m) { return m.PollSilent(Limit, Limit) ? "timed out" : ""; },
         "", P::Open, X::Awaiting},
        {"silence beyond the limit", Awaiting,
         [](TMachine& m) { return m.PollSilent(Limit + 1, Limit) ? std::to_string(m.Owed()) + " owed" : ""; },
         "1 owed", P::Open, X::TimedOut},
        {"no limit", Awaiting, [](TMachine& m) { return m.PollSilent(1000000, -1) ? "timed out" : ""; }, "",
         P::Open, X::Awaiting},
        {"silence while the line is still written", Writing,
         [](TMachine& m) { return m.PollSilent(Limit + 1, 0) ? "timed out" : ""; }, "", P::Open, X::Writing},
        {"bytes restart the count", Awaiting,
         [](TMachine& m) {
             // Two polls of 100 would exceed the limit if added up; the bytes between them set the
             // count back, so neither goes beyond 100.
             m.PollSilent(Limit, Limit);
             m.ReplyBytesArrived();
             return m.PollSilent(Limit, Limit) ? "timed out" : "";
         },
         "", P::Open, X::Awaiting},
        {"time-out taken", TimedOut, Take, "timed out", P::Open, X::Idle},
        {"the whole reply's deadline passes", Awaiting,
         [](TMachine& m) { return m.DeadlinePassed() ? std::to_string(m.Owed()) + " owed" : ""; }, "1 owed", P::Open,
         X::TimedOut},
        {"the deadline passes as the reply comes", ReplyReady, [](TMachine& m) { return m.DeadlinePassed() ? "timed out" : ""; },
         "", P::Open, X::ReplyReady},
        // The keepalive.
        {"keepalive when idle", Idle, [](TMachine& m) { return m.KeepAliveAllowed(false) ? "allowed" : ""; },
         "allowed", P::Open, X::Idle},
        {"keepalive while a command holds the client", Idle,
         [](TMachine& m) { return m.KeepAliveAllowed(true) ? "allowed" : ""; }, "", P::Open, X::Idle},
        {"keepalive while a reply is awaited", Awaiting,
         [](TMachine& m) { return m.KeepAliveAllowed(false) ? "allowed" : ""; }, "", P::Open, X::Awaiting},
        {"keepalive while reconnecting", Rebuilding,
         [](TMachine& m) { return m.KeepAliveAllowed(false) ? "allowed" : ""; }, "", P::Rebuilding, X::Idle},
        {"keepalive written", KeepAlive,
         [](TMachine& m) {
             // The keepalive's reply is awaited by nobody, so it is counted as owed and will be
             // dropped when it comes.
             m.KeepAliveEnded();
             return std::to_string(m.Owed()) + " owed";
         },
         "1 owed", P::Open, X::Idle},
        // The connection fails.
        {"lost while awaited, reconnecting", Awaiting, [](TMachine& m) { return Lost(m, true); }, "report",
         P::BackingOff, X::Awaiting},
        {"the waiting sender learns it", LostAwaiting, Take, "lost", P::BackingOff, X::Idle},
        {"lost while idle, no reconnect", Idle, [](TMachine& m) { return Lost(m, false); }, "report", P::Broken,
         X::Idle},
        {"the reply overflowed", Awaiting,
         [](TMachine& m) {
             // Here autoReconnect is false and tooLarge is true. The outcome then names the cause,
             // "too large", instead of the general "lost".
             Lost(m, false, true);
             return Name(m.Outcome());
         },
         "too large", P::Broken, X::Awaiting},
        {"lost again", Broken, [](TMachine& m) { return Lost(m, false); }, "nothing", P::Broken, X::Idle},
        {"a command after the loss", BackingOff, [](TMachine& m) {
             const std::string begun = Begin(m, Command);
             return begun + ": " + m.LossReason();
         },
         "refused: lost: gone", P::BackingOff, X::Idle},
        // Quit.
        {"quit goes out", Idle, [](TMachine& m) { return Begin(m, Quit); }, "write, drop stale", P::Closed,
         X::Writing},
        {"quit abandoned before its write", [](TMachine& m) { m.BeginWrite(Quit); },
         [](TMachine& m) {
             // Beginning the quit had already set Closed; since it never went out, the phase must
             // return to Open or later commands would be refused.
             m.WriteEnded(TWriteEnd::Abandoned);
             return std::string();
         },
         "", P::Open, X::Idle},
        {"a command after quit", Closed, [](TMachine& m) { return Begin(m, Command); }, "refused: closed", P::Closed,
         X::Idle},
        {"the server closes after quit", Closed, [](TMachine& m) { return Lost(m, true); }, "report", P::Closed,
         X::Idle},
        {"no reconnect after quit", Closed, [](TMachine& m) { return Name(m.BeginRebuild(true)); }, "skip", P::Closed,
         X::Idle},
        // The reconnect begins.
        {"the background begins", BackingOff, [](TMachine& m) { return Name(m.BeginRebuild(true)); }, "begin",
         P::Rebuilding, X::Idle},
        {"the background finds it open", Idle, [](TMachine& m) { return Name(m.BeginRebuild(true)); }, "skip",
         P::Open, X::Idle},
        {"a caller reconnects an open connection", Idle, [](TMachine& m) { return Name(m.BeginRebuild(false)); },
         "begin", P::Rebuilding, X::Idle},
        {"a caller reconnects after quit", Closed, [](TMachine& m) { return Name(m.BeginRebuild(false)); }, "begin",
         P::Rebuilding, X::Idle},
        {"a line still under way", LostAwaiting, [](TMachine& m) { return Name(m.BeginRebuild(true)); }, "wait",
         P::BackingOff, X::Awaiting},
        {"another reconnect runs", Rebuilding, [](TMachine& m) { return Name(m.BeginRebuild(false)); }, "wait",
         P::Rebuilding, X::Idle},
        {"destroyed", Destroyed, [](TMachine& m) { return Name(m.BeginRebuild(false)); }, "refused", P::Destroyed,
         X::Awaiting},
        // While the session is built again.
        {"a command while reconnecting", Rebuilding, [](TMachine& m) { return Begin(m, Command); },
         "refused: reconnecting", P::Rebuilding, X::Idle},
        {"a line of the session", Rebuilding, [](TMachine& m) { return Begin(m, RebuildLine); }, "write, drop stale",
         P::Rebuilding, X::Writing},
        {"its line's own limit", RebuildAwaiting,
         [](TMachine& m) { return m.PollSilent(Limit + 1, -1) ? "timed out" : ""; }, "timed out", P::Rebuilding,
         X::TimedOut},
        {"the server speaks first", Rebuilding, FramedNow, "handed over", P::Rebuilding, X::Idle},
        {"its first line takes that answer", RefusedOnArrival,
         [](TMachine& m) {
             // Begin must run before Take: it attaches the waiting refusal to the line, and
             // nothing is written for it.
             const std::string begun = Begin(m, RebuildLine);
             return begun + ", " + Take(m);
         },
         "already answered, reply: error id=3329 msg=banned", P::Rebuilding, X::Idle},
        {"no line took it", RefusedOnArrival,
         [](TMachine& m) {
             const auto reply = m.TakeUnclaimedReply();
             // Fourteen characters cover "error id=3329 " with its trailing space, enough to
             // recognize the reply.
             return reply ? reply->substr(0, 14) : "none";
         },
         "error id=3329 ", P::Rebuilding, X::Idle},
        {"a reconnect starts a new connection", BackingOff,
         [](TMachine& m) {
             // Read before the rebuild, which raises the generation by one, so that work belonging
             // to the old connection can be told apart.
             const std::uint64_t old = m.Generation();
             m.BeginRebuild(true);
             return std::string(m.Current(old) ? "old is current" : "old is stale") +
                    (m.Current(old + 1) ? ", new is current" : "");
         },
         "old is stale, new is current", P::Rebuilding, X::Idle},
        {"notifications wait", Rebuilding, [](TMachine& m) { return m.HoldsNotifications() ? "held" : "queued"; },
         "held", P::Rebuilding, X::Idle},
        {"notifications when open", Idle, [](TMachine& m) { return m.HoldsNotifications() ? "held" : "queued"; },
         "queued", P::Open, X::Idle},
        {"lost while building", RebuildAwaiting, [](TMachine& m) { return Lost(m, true); }, "await the reconnect",
         P::Rebuilding, X::Awaiting},
        {"its line learns it", RebuildLost, Take, "lost", P::Rebuilding, X::Idle},
        {"no line after the loss", RebuildLost,
         [](TMachine& m) {
             // The lost line's outcome is taken first to free the exchange. The refusal that
             // follows is then due to the loss, although the phase is still Rebuilding.
             Take(m);
             return Begin(m, RebuildLine);
         },
         "refused: lost", P::Rebuilding, X::Idle},
        // The reconnect ends.
        {"the background's succeeds", Rebuilding, [](TMachine& m) { return Ended(m, true, true); }, "reconnected",
         P::Open, X::Idle},
        {"a caller's succeeds", CallersRebuild, [](TMachine& m) { return Ended(m, true, true); }, "nothing", P::Open,
         X::Idle},
        {"built, but lost meanwhile", RebuildLost,
         [](TMachine& m) {
             // The loss was held back while building, so it is reported only after the end. The
             // exchange is Idle afterwards even though nobody took the line's outcome.
             const std::string end = Ended(m, true, true);
             return end + (m.TakeLossReport() ? ", loss reported" : "");
         },
         "reconnected, loss reported", P::BackingOff, X::Idle},
        {"fails, tried again", Rebuilding,
         [](TMachine& m) {
             // The failed attempt's reason replaces the earlier "gone", and no second loss is
             // reported for it.
             std::string end = Ended(m, false, true);
             if (m.TakeLossReport()) end += ", loss reported";
             return end + ": " + m.LossReason();
         },
         "nothing: attempt failed", P::BackingOff, X::Idle},
        {"fails, not tried again", Rebuilding, [](TMachine& m) { return Ended(m, false, false); }, "nothing",
         P::Broken, X::Idle},
        {"ended after destruction", [](TMachine& m) {
             // The rebuild is under way when the machine is destroyed; its late success must not
             // bring the phase back to Open.
             Rebuilding(m);
             m.Destroy();
         },
         [](TMachine& m) { return Ended(m, true, true); }, "nothing", P::Destroyed, X::Idle},
        // The background reconnect's requests.
        {"a reconnect asked for on the reader", Broken,
         [](TMachine& m) {
             // Moves a Broken connection to BackingOff, from where the background may begin a
             // rebuild.
             m.RequestReconnectNow();
             const std::string now = m.TakeReconnectNow() ? "now" : "";
             // The reconnect stays wanted after the immediate request was taken, as the phase is
             // still BackingOff.
             return now + (m.ReconnectWanted() ? ", wanted" : "");
         },
         "now, wanted", P::BackingOff, X::Idle},
        {"AutoReconnect turned off", BackingOff,
         [](TMachine& m) {
             m.StopBackingOff();
             return m.ReconnectWanted() ? "wanted" : "";
         },
         "", P::Broken, X::Idle},
        // The first connection, made in the background.
        {"connecting in the background", Idle,
         [](TMachine& m) {
             m.ConnectInBackground();
             const std::string now = m.TakeReconnectNow() ? "now" : "";
             return now + (m.ReconnectWanted() ? ", wanted" : "");
         },
         "now, wanted", P::Connecting, X::Idle},
        {"not once a line went out", Awaiting,
         [](TMachine& m) {
             // Has no effect here: a line already went out on this connection, so it stays Open
             // and the line stays awaited.
             m.ConnectInBackground();
             return std::string();
         },
         "", P::Open, X::Awaiting},
        {"a command while connecting", Connecting, [](TMachine& m) { return Begin(m, Command); },
         "refused: connecting", P::Connecting, X::Idle},
        {"AutoReconnect does not govern the first connection", Connecting,
         [](TMachine& m) {
             // Turns BackingOff into Broken, but leaves Connecting alone, so the first connection
             // is still wanted.
             m.StopBackingOff();
             return std::string(m.FirstConnection() ? "first" : "") + (m.ReconnectWanted() ? ", wanted" : "");
         },
         "first, wanted", P::Connecting, X::Idle},
        {"lost while connecting", Connecting, [](TMachine& m) { return Lost(m, true); }, "nothing", P::Connecting,
         X::Idle},
        {"the first attempt begins", Connecting, [](TMachine& m) { return Name(m.BeginRebuild(true)); }, "begin",
         P::Rebuilding, X::Idle},
        {"a command during the first attempt", FirstAttempt, [](TMachine& m) { return Begin(m, Command); },
         "refused: connecting", P::Rebuilding, X::Idle},
        {"the greeting, cut inside its line ends", FirstAttempt,
         [](TMachine& m) {
             // The greeting is two lines, each ended by "\n\r". Both pairs are split between
             // reads, so the machine has to carry its place over from call to call; only the last
             // "\r" completes it.
             const std::string first = Greeted(m, "TS3\n");
             const std::string second = Greeted(m, "\rWelcome\n");
             return first + ", " + second + ", " + Greeted(m, "\r");
         },
         "awaits, awaits, greeted", P::Rebuilding, X::Idle},
        {"refused instead of greeted", FirstAttempt,
         [](TMachine& m) {
             // The refusal is framed before its bytes are offered as greeting. Though it is one
             // line, not two, it ends the wait, so the attempt need not sit out a greeting that
             // won't come.
             m.ReplyFramed("error id=3329 msg=banned\n\r", m.Sent());
             return Greeted(m, "error id=3329 msg=banned\n\r");
         },
         "greeted", P::Rebuilding, X::Idle},
        {"a reconnect awaits no greeting", Rebuilding, [](TMachine& m) { return Greeted(m, "TS3\n\rWelcome\n\r"); },
         "not awaited", P::Rebuilding, X::Idle},
        {"lost while the greeting is awaited", FirstAttempt,
         [](TMachine& m) {
             // The loss ends the wait for the greeting as well; the empty read adds no bytes and
             // merely asks whether one is still awaited.
             const std::string lost = Lost(m, false);
             return lost + ", " + Greeted(m, "");
         },
         "await the reconnect, not awaited", P::Rebuilding, X::Idle},
        {"the first connection is up", FirstAttempt, [](TMachine& m) { return Ended(m, true, false); }, "connected",
         P::Open, X::Idle},
        {"the first attempt fails, tried again without AutoReconnect", FirstAttempt,
         [](TMachine& m) { return Ended(m, false, false); }, "nothing", P::Connecting, X::Idle},
        {"the first connection lost as it was built: not up, not reported", FirstAttempt,
         [](TMachine& m) {
             // The attempt is then ended as a success, yet the connection never counted as up: the
             // phase returns to Connecting and there is no loss to report.
             Lost(m, true);
             const std::string end = Ended(m, true, true);
             return end + (m.TakeLossReport() ? ", loss reported" : "");
         },
         "nothing", P::Connecting, X::Idle},
        {"the next attempt awaits a greeting of its own", FirstAttempt,
         [](TMachine& m) {
             // Completes the first attempt's greeting. If that progress survived into the next
             // attempt, "TS3\n" would not be answered with "awaits".
             m.GreetingRead("TS3\n\rWelcome\n\r");
             Ended(m, false, false);
             m.BeginRebuild(true);
             return Greeted(m, "TS3\n");
         },
         "awaits", P::Rebuilding, X::Idle},
        {"a caller's Reconnect makes the first connection", Connecting,
         [](TMachine& m) {
             // A caller's rebuild normally ends with "nothing", but here it makes the first
             // connection and so ends with "connected".
             const std::string begun = Name(m.BeginRebuild(false));
             return begun + ", " + Ended(m, true, false);
         },
         "begin, connected", P::Open, X::Idle},
        {"destroyed while connecting", Connecting, [](TMachine& m) {
             m.Destroy();
             return Name(m.BeginRebuild(true));
         },
         "refused", P::Destroyed, X::Idle},
        // Destruction ends every wait.
        {"destruction while awaited", Awaiting,
         [](TMachine& m) {
             // The outcome is there at once, while the exchange stays Awaiting until the sender
             // takes it.
             m.Destroy();
             return Name(m.Outcome());
         },
         "destroyed", P::Destroyed, X::Awaiting},
        {"a command after destruction", Destroyed, [](TMachine& m) { return Begin(m, Command); },
         "refused: destroyed", P::Destroyed, X::Awaiting},
    };
    for (const TRow& row : rows) {
        // Adds the row's name to any failure below, as all rows share the same three checks.
        SCOPED_TRACE(row.name);
        TMachine machine;
        row.state(machine);
        // Must come before the other two checks, because calling the event is what moves the
        // machine. EXPECT rather than ASSERT lets the remaining checks and rows run after a
        // mismatch.
        EXPECT_EQ(row.event(machine), row.answer);
        EXPECT_EQ(machine.Phase(), row.phase);
        EXPECT_EQ(machine.Exchange(), row.exchange);
    }
}

// The late reply of a line that timed out, and a keepalive's reply, never answer a later line.
TEST(ConnectionMachine, OwedRepliesNeverAnswerALaterLine) {
    TMachine machine;
    TimedOut(machine);
    std::string reply;
    // Frees the exchange for the next line; the timed-out line's reply remains owed.
    machine.TakeOutcome(reply);
    KeepAlive(machine);
    machine.KeepAliveEnded();
    // Starts the third line with two replies owed, so the first two replies to arrive must be
    // dropped before one can be its own.
    Awaiting(machine);
    EXPECT_EQ(Framed(machine, machine.Sent()), "dropped");  // the timed-out line's
    EXPECT_EQ(Framed(machine, machine.Sent()), "dropped");  // the keepalive's
    EXPECT_EQ(Framed(machine, machine.Sent()), "handed over");
    // Framed's text has just one line, so Take shows the whole of it without the line end.
    EXPECT_EQ(Take(machine), "reply: error id=0 msg=ok");
}

}  // namespace connection_machine_test
}  // namespace quorin
