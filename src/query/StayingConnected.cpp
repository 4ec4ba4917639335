/*
 * Commands are paced and resent after a flood refusal, idle connections get a line to keep them
 * up, and a lost session is rebuilt by replaying remembered lines. SendCommand asks here whether
 * to resend and how long to wait, and SendLine takes its send slot here before each write.
 * Reconnect holds the floor from closing the old connection until the last line is replayed.
 */
#include "Client.h"
#include "protocol/ErrorIds.h"
#include "protocol/Messages.h"
#include "protocol/ServerHints.h"

// What keeps a session alive across time and trouble: the keepalive, the flood waits, and the
// reconnect that builds the session again.
namespace quorin {

// Pacing starts even when no retry follows. With maxRetries 2, retries 0 and 1 may pass and 2
// fails, so a line is sent at most three times.
bool TQuorinTS3::FloodRetryDue(const TError& reply, const TFloodControl& control, std::int32_t retries) {
    if (reply.id != TErrorId::ClientFlooding || !control.enabled) return false;
    Pacer.StartPacing();
    // A wait beyond the cap is no wait a real server asks for: the refusal raises at once.
    return retries < control.maxRetries &&
           FloodWaitHint(reply.extra_msg) <= std::chrono::milliseconds(control.maxFloodWaitMs);
}

bool TQuorinTS3::AwaitFloodHint(const TError& refusal) {
    return AwaitRetry(FloodWaitHint(refusal.extra_msg) + FloodMargin);
}

bool TQuorinTS3::AwaitRetry(std::chrono::milliseconds wait) { return Stopping.WaitFor(wait); }

// False means the client is stopping, and SendLine then throws without writing.
bool TQuorinTS3::AwaitSendSlot() {
    const Clock::time_point slot = Pacer.Reserve();
    const Clock::time_point now = Clock::now();
    return slot <= now ? !Stopping.Given() : Stopping.WaitFor(slot - now);
}

bool TQuorinTS3::KeepAliveDue() const {
    const std::int32_t interval = KeepAliveInterval;
    if (interval <= 0) return false;
    const Clock::time_point last{Clock::duration(LastSent.load())};
    return Clock::now() - last >= std::chrono::milliseconds(interval);
}

void TQuorinTS3::KeepAlive() {
    // Nobody waits for this reply; SendLine counts it in OwedReplies so that a later wait discards
    // it.
    if (KeepAliveDue()) SendCommand("whoami", false, true);
}

std::vector<TNotifyRegistration> TQuorinTS3::Registrations() const { return Session.Registrations(); }

void TQuorinTS3::ForgetConnection() {
    Framer.ClearPartial();
    while (Framer.HasItem()) Framer.TakeItem();
    // A count left over would make WaitForReply discard the new connection's first replies.
    OwedReplies = 0;
    GreetingLines = 0;
    FreshConnection = true;
}

void TQuorinTS3::Reconnect() {
    if (!Floor.Take()) throw TConnectionError(messages::Fill(messages::NotConnected, {"reconnect"}));
    const TFloorScope floor(Floor);
    Connection->Close();
    {
        const std::lock_guard busy(Busy);
        ForgetConnection();
        UnusableReason.clear();
    }
    Connection->Connect();
    try {
        ReplaySession();
    } catch (...) {
        Connection->Close();
        throw;
    }
}

void TQuorinTS3::ReplaySession() {
    // The lines are a copy, since each successful replay makes SendCommand note the line in
    // Session again.
    for (const std::string& line : Session.ReplayLines()) {
        const TError error = ReplayLine(line);
        if (error.id != TErrorId::Ok) throw TTS3Error(error);
    }
}

TError TQuorinTS3::ReplayLine(const std::string& line) {
    const TReplyScope reply(*this);
    SendCommand(line, true, true);
    TError error;
    ReadErrorLine(error);
    return error;
}

}  // namespace quorin
