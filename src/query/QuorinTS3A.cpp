#include <typeinfo>

#include "Client.h"
#include "WaitCursor.h"
#include "protocol/ErrorIds.h"
#include "protocol/Escaping.h"
#include "protocol/Messages.h"
#include "protocol/ReplyLines.h"
#include "protocol/SecretMasking.h"
#include "protocol/Utf8.h"
#include "protocol/ValueLookup.h"
#include "transport/TcpStream.h"

namespace quorin {
namespace {

constexpr std::string_view LineEnd = "\n\r";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

TQuorinTS3::TQuorinTS3(const std::string& host, std::uint16_t port, bool log)
    : TQuorinTS3(std::make_unique<TTcpStream>(host, port), log) {}

TQuorinTS3::TQuorinTS3(std::unique_ptr<TByteStream> connection, bool log)
    : TQuorinTS3(std::move(connection), TTrafficLogTarget::FromFlag(log)) {}

TQuorinTS3::TQuorinTS3(const std::string& host, std::uint16_t port, TTrafficLogTarget log)
    : TQuorinTS3(std::make_unique<TTcpStream>(host, port), std::move(log)) {}

TQuorinTS3::TQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log)
    : TQuorinTS3(std::move(connection), std::move(log), TConnectMode::Now) {}

TQuorinTS3::TQuorinTS3(std::unique_ptr<TByteStream> connection, TTrafficLogTarget log, TConnectMode mode)
    : Connection(std::move(connection)) {
    if (!log.path.empty() || log.sink) LogStream = std::make_unique<TTrafficLog>(std::move(log));
    Framer.OnLine = [this](std::string_view line) { TakeLine(line); };
    if (mode == TConnectMode::Now) Connection->Connect();
    SetReadTimeout(DefaultReplyTimeoutMs);
}

TQuorinTS3::~TQuorinTS3() { Connection->Close(); }

std::string TQuorinTS3::Escape(const std::string& value) const { return EscapeValue(value); }
std::string TQuorinTS3::Unescape(const std::string& value) const { return UnescapeValue(value); }
std::string TQuorinTS3::DecodeUTF8(const std::string& bytes) const { return DecodeUTF8Bytes(bytes); }

std::string TQuorinTS3::FormatParam(const std::string& key, const std::string& value) const {
    std::string pair;
    pair.reserve(key.size() + value.size() + 2);
    pair += ' ';
    pair += key;
    pair += '=';
    AppendEscaped(pair, value);
    return pair;
}

std::string_view TQuorinTS3::DataLine() const {
    if (ReplyLines.size() < 2) return {};
    return ReplyLines[ReplyLines.size() - 2];
}

std::string TQuorinTS3::LastDataLine() const { return std::string(DataLine()); }

std::vector<std::string> TQuorinTS3::SplitRows(const std::string& line) const {
    const std::vector<std::string_view> views = SplitRowViews(line);
    return {views.begin(), views.end()};
}

std::string TQuorinTS3::GetString(const std::string& key, const std::string& line) const { return ReadText(line, key); }
std::string TQuorinTS3::GetString(const std::string& key) const { return ReadText(DataLine(), key); }
std::int64_t TQuorinTS3::GetInt64(const std::string& key, const std::string& line) const {
    return ReadNumber(line, key);
}
std::int64_t TQuorinTS3::GetInt64(const std::string& key) const { return ReadNumber(DataLine(), key); }
std::int64_t TQuorinTS3::GetUInt64(const std::string& key, const std::string& line) const {
    return ReadUnsigned(line, key);
}
std::int64_t TQuorinTS3::GetUInt64(const std::string& key) const { return ReadUnsigned(DataLine(), key); }
double TQuorinTS3::GetFloat(const std::string& key, const std::string& line) const { return ReadReal(line, key); }
double TQuorinTS3::GetFloat(const std::string& key) const { return ReadReal(DataLine(), key); }

void TQuorinTS3::SetReadTimeout(std::int32_t milliseconds) { ReadTimeoutMs = milliseconds <= 0 ? -1 : milliseconds; }

void TQuorinTS3::LogTraffic(std::string_view bytes) {
    if (LogStream) LogStream->Write(bytes);
}

void TQuorinTS3::TakeLine(std::string_view line) {
    LogTraffic(line);
    // The greeting: "TS3", then a welcome line that differs between TeamSpeak 3 and 6.
    if (GreetingLines >= 2) return;
    ++GreetingLines;
    if (GreetingLines == 1) {
        if (line != "TS3\n\r") GreetingLines = 2;  // no greeting: nothing more to learn
        return;
    }
    if (StartsWith(line, "Welcome to the TeamSpeak 3 ServerQuery interface")) {
        SeenDialect = TDialect::Ts3;
    } else if (StartsWith(line, "Welcome to the TeamSpeak ServerQuery interface")) {
        SeenDialect = TDialect::Ts6;
    }
}

std::string TQuorinTS3::Dialect() const {
    switch (SeenDialect.load()) {
        case TDialect::Ts3:
            return "ts3";
        case TDialect::Ts6:
            return "ts6";
        case TDialect::Unknown:
            break;
    }
    return "";
}

std::string TQuorinTS3::EncodeCommand(const std::string& command, bool appendLineEnd) {
    if (const std::size_t lineBreak = command.find_first_of("\r\n"); lineBreak != std::string::npos)
        // The message quotes the line up to the break, its secrets masked as in the traffic log.
        throw TArgumentError(messages::Fill(messages::CommandHoldsLineBreak,
                                            {MaskSecrets(std::string_view(command).substr(0, lineBreak))}));
    LastCommand = command.substr(0, command.find(' '));
    std::string bytes = command;
    if (appendLineEnd) bytes += LineEnd;
    return bytes;
}

void TQuorinTS3::PublishReply(std::string bytes) {
    // A reply can be megabytes: the previous one goes before the new one is read, and the
    // longest line (a list's data line) keeps the received bytes' buffer.
    ReplyLines.clear();
    if (!DecodeUTF8IsOwn()) {
        std::string text = DecodeUTF8(bytes);
        std::string().swap(bytes);
        if (text.size() >= LineEnd.size()) text.resize(text.size() - LineEnd.size());
        ReplyLines = SplitReplyLinesInPlace(std::move(text));
    } else {
        // The own decoder never takes a line end into a broken sequence, so the line end can go
        // first, and well-formed text (the usual case) is only checked, in the pass that finds
        // the lines.
        if (bytes.size() >= LineEnd.size()) bytes.resize(bytes.size() - LineEnd.size());
        ReplyLines = DecodeReplyLines(std::move(bytes));
    }
    // The error line's id tells success from failure; a reply whose id is anything but a plain
    // non-negative number is neither, and is not taken for one.
    if (ReplyLines.empty() || !ReadErrorId(ReplyLines.back()))
        throw TProtocolError(messages::Fill(messages::MalformedErrorLine, {LastCommand}));
}

bool TQuorinTS3::DecodeUTF8IsOwn() const { return typeid(*this) == typeid(TQuorinTS3); }

void TQuorinTS3::RequireUsable(const std::string& command) const {
    const std::string word = command.substr(0, command.find(' '));
    if (!UnusableReason.empty())
        throw TConnectionError(messages::Fill(messages::ConnectionUnusable, {UnusableReason, word}));
    if (!Connection->Connected()) throw TConnectionError(messages::Fill(messages::NotConnected, {word}));
}

void TQuorinTS3::SendCommand(const std::string& command, bool waitForReply, bool appendLineEnd) {
    if (const std::string refusal = Connection->Refusal(std::string_view(command).substr(0, command.find(' ')));
        !refusal.empty())
        throw TArgumentError(refusal);
    if (!Floor.Take())
        throw TConnectionError(messages::Fill(messages::NotConnected, {command.substr(0, command.find(' '))}));
    const TFloorScope floor(Floor);
    Pacer.Adopt(FloodControl);
    for (std::int32_t retries = 0;; ++retries) {
        SendLine(command, waitForReply, appendLineEnd);
        if (!waitForReply || ReplyLines.empty()) return;
        // Every reply passes here: its error line is read for its id alone unless it was refused.
        const std::string_view errorLine = ReplyLines.back();
        const std::int64_t id = ReadErrorId(errorLine).value_or(-1);  // PublishReply found it plain
        if (id == TErrorId::Ok) {
            Session.Note(command, Dialect() == "ts6");
            return;
        }
        if (id != TErrorId::ClientFlooding) return;
        TError refusal;
        ReadErrorFields(errorLine, refusal);
        if (!FloodRetryDue(refusal, FloodControl, retries)) return;
        // The server did not run the refused line: it goes again, once the server allows.
        if (!AwaitFloodHint(refusal)) throw TConnectionError(messages::Fill(messages::NotConnected, {LastCommand}));
    }
}

void TQuorinTS3::SendLine(const std::string& command, bool waitForReply, bool appendLineEnd) {
    RequireUsable(command);
    const std::string bytes = EncodeCommand(command, appendLineEnd);
    const std::lock_guard busy(Busy);
    Framer.SetMaxReplyBytes(MaxReplyBytes);
    LogTraffic(bytes);  // before the lines taken in below, which go with this command's reply
    // On a new connection nothing is stale: a reply before the first line is the server's answer
    // to the connection itself (a ban), and it answers that line.
    const bool fresh = std::exchange(FreshConnection, false);
    if (OwedReplies == 0 && !fresh) {
        // Nothing still belongs to an earlier command: whatever was received since is stale.
        Framer.ClearPartial();
        while (Framer.HasItem()) Framer.TakeItem();
        // So is a whole reply already waiting to be read (an error line nobody asked for); lines
        // without an error line (the greeting, notifications) still lead the reply.
        try {
            Framer.Feed(Connection->Read(0));
        } catch (const TReplyTooLargeError& e) {
            UnusableReason = e.what();
            Connection->Close();
            throw;
        }
        while (Framer.HasItem()) Framer.TakeItem();
    }
    if (!AwaitSendSlot()) throw TConnectionError(messages::Fill(messages::NotConnected, {LastCommand}));
    Connection->Write(bytes);
    NoteSent();
    if (!waitForReply) {
        // The server answers every non-empty line; nobody waits for this reply, so it is dropped.
        if (appendLineEnd && !command.empty()) ++OwedReplies;
        return;
    }
    const TWaitCursorScope cursor(SetScreenCursor, WaitCursor);
    WaitForReply();
}

std::int32_t TQuorinTS3::DeadlineFor(std::int32_t replyTimeoutMs) const {
    if (ReplyDeadline <= 0 || replyTimeoutMs < 0) return -1;
    return std::max(ReplyDeadline, replyTimeoutMs);
}

void TQuorinTS3::WaitForReply() {
    const std::int32_t deadlineMs = DeadlineFor(ReadTimeoutMs);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(deadlineMs, 0));
    for (;;) {
        while (Framer.HasItem()) {
            TReplyFramer::TItem item = Framer.TakeItem();
            if (OwedReplies > 0) {
                --OwedReplies;
                continue;
            }
            PublishReply(std::move(item.bytes));
            return;
        }
        // Each read waits for the silence limit, and never past the whole reply's deadline.
        int readMs = ReadTimeoutMs;
        bool deadlineNear = false;
        if (deadlineMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (readMs < 0 || left <= readMs) {
                readMs = static_cast<int>(std::max<decltype(left)>(left, 0));
                deadlineNear = true;
            }
        }
        std::string_view received;
        try {
            received = Connection->Read(readMs);
        } catch (const TConnectionError&) {
            throw TTimeoutError();
        }
        if (received.empty()) {
            ++OwedReplies;
            if (deadlineNear) throw TTimeoutError::ReplyUnfinished(deadlineMs);
            throw TTimeoutError::Silence(ReadTimeoutMs);
        }
        try {
            Framer.Feed(received);
        } catch (const TReplyTooLargeError& e) {
            // The stream can no longer be framed: the connection is of no further use.
            UnusableReason = e.what();
            Connection->Close();
            throw;
        }
    }
}

void TQuorinTS3::SendEmptyLine() { SendCommand("", false, true); }

TQuorinTS3::TReplyScope TQuorinTS3::Request(const TCommandLine& line) {
    TReplyScope scope(*this);
    SendCommand(line.Text(), true, true);
    return scope;
}

TQuorinTS3::TReplyScope TQuorinTS3::Execute(const TCommandLine& line) {
    TReplyScope scope = Request(line);
    TError error;
    CheckError(error);
    return scope;
}

void TQuorinTS3::ExecuteWithParams(const std::string& command, const std::string& key, const std::string& value) {
    ExecuteWithParams(command, std::vector<std::string>{key}, std::vector<std::string>{value});
}

void TQuorinTS3::ExecuteWithParams(const std::string& command, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& values) {
    const auto reply = Execute(Cmd(command).Pairs(keys, values));
}

}  // namespace quorin
