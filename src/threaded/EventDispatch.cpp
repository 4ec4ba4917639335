// A notification's way from the reader to its handlers on the main thread.
#include <tuple>
#include <variant>

#include "../query/protocol/Utf8.h"
#include "DeliveryBatch.h"
#include "EventParsing.h"
#include "MainThreadQueue.h"
#include "QuorinTS3P.h"

namespace quorin {
namespace {

using TClient = TThreadedQuorinTS3;
// The most delivered batches kept for the reader to reuse.
constexpr std::size_t MaxSpentBatches = 4;
constexpr auto EventHandlers =
    std::make_tuple(&TClient::OnClientEnterView, &TClient::OnClientLeftView, &TClient::OnClientMoved,
                    &TClient::OnTextMessage, &TClient::OnServerEdited, &TClient::OnChannelEdited,
                    &TClient::OnChannelCreated, &TClient::OnChannelDeleted, &TClient::OnChannelMoved,
                    &TClient::OnChannelDescriptionChanged, &TClient::OnChannelPasswordChanged, &TClient::OnTokenUsed);

template <class Event>
TEventHandler<Event>& HandlerOf(TClient& client) {
    return client.*std::get<TEventHandler<Event> TClient::*>(EventHandlers);
}

template <class Event>
bool HasHandlerFor(TClient& client, const std::vector<Event>&) {
    return static_cast<bool>(HandlerOf<Event>(client));
}
bool HasHandlerFor(TClient&, const std::monostate&) { return false; }

// Each record to its handler as it is set now; stops when a handler destroyed the client.
template <class Event>
void DeliverRecords(TClient* const& client, const std::vector<Event>& records) {
    for (const Event& record : records) {
        if (!client) return;
        if (const auto handler = HandlerOf<Event>(*client).Get()) handler(record);
    }
}
void DeliverRecords(TClient* const&, const std::monostate&) {}

// The name and the parameters of a decoded notification line.
std::pair<std::string_view, std::string_view> SplitName(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return {text, {}};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

}  // namespace

void TThreadedQuorinTS3::TDeliveryBatch::Run() {
    const std::lock_guard lock(target->mutex);
    while (first < lines.size()) {
        TLine& line = lines[first++];
        if (!target->client) continue;  // destroyed (perhaps by a handler of this batch)
        if (line.decode) {
            const std::string text = target->client->DecodeUTF8(line.name);
            const auto [name, body] = SplitName(text);
            ReadEventRows(body, line.rows);
            if (line.notify) {
                if (const auto handler = target->client->OnNotify.Get()) handler(std::string(name), std::string(body));
            }
        } else if (line.notify) {
            if (const auto handler = target->client->OnNotify.Get()) handler(line.name, line.text);
        }
        std::visit([&](const auto& records) { DeliverRecords(target->client, records); }, line.rows);
    }
}

void TThreadedQuorinTS3::TDeliveryBatch::Spent(std::unique_ptr<TQueuedBatch> self) {
    const std::shared_ptr<TDeliveryTarget> keep = target;  // `self` may be its last holder
    const std::lock_guard lock(keep->mutex);
    if (!keep->client) return;  // destroyed: kept, the batch would keep the target alive
    const std::lock_guard spentLock(keep->spentMutex);
    // A few suffice for the reader to reuse; more would hold their lines while no reader runs
    // (a lost connection without a reconnect), so the others are freed here.
    if (keep->spent.size() >= MaxSpentBatches) return;
    keep->spent.push_back(std::move(self));
}

std::vector<std::unique_ptr<TQueuedBatch>> TThreadedQuorinTS3::TakeSpentBatches() {
    const std::lock_guard lock(DeliveryTarget->spentMutex);
    return std::move(DeliveryTarget->spent);
}

// A batch for the reader: one the main thread gave back, or a new one. The others it gave back
// are freed here, on the thread that allocated their lines.
std::unique_ptr<TThreadedQuorinTS3::TDeliveryBatch> TThreadedQuorinTS3::NewDeliveryBatch(std::size_t lines) {
    std::vector<std::unique_ptr<TQueuedBatch>> spent = TakeSpentBatches();
    std::unique_ptr<TDeliveryBatch> batch;
    if (spent.empty()) {
        batch = std::make_unique<TDeliveryBatch>(DeliveryTarget);
    } else {
        batch.reset(static_cast<TDeliveryBatch*>(spent.back().release()));
        batch->lines.clear();
        batch->first = 0;
    }
    batch->lines.reserve(lines);
    return batch;
}

// Parsed here on the reader, and only for a handler set now: the main thread (often a user
// interface) is left only the calls, and a line nobody listens to costs a lookup of its name.
// A subclass's decoder is the exception: the reader may not call it, so such a line is decoded
// and parsed by the delivery on the main thread.
void TThreadedQuorinTS3::Deliver(std::string&& notification, std::unique_ptr<TDeliveryBatch>& batch,
                                 std::size_t lines) {
    // The names of the events with records are ASCII: looked up before the line is decoded.
    TEventRows rows = EventRowsFor(SplitName(notification).first);
    const bool typed = std::visit([this](const auto& records) { return HasHandlerFor(*this, records); }, rows);
    const bool notify = static_cast<bool>(OnNotify);
    if (!notify && !typed) return;
    if (!batch) batch = NewDeliveryBatch(lines);
    TDeliveryBatch::TLine& line = batch->lines.emplace_back();
    line.notify = notify;
    if (!OwnDecoder) {
        line.decode = true;
        line.name = std::move(notification);
        line.rows = std::move(rows);
        return;
    }
    // The own decoder keeps well-formed text (the usual case) as it is: it needs no copy.
    std::string decoded;
    std::string_view text = notification;
    if (WellFormedUTF8Prefix(notification) != notification.size()) text = decoded = DecodeUTF8Bytes(notification);
    const auto [name, body] = SplitName(text);
    if (typed) {
        ReadEventRows(body, rows);
        line.rows = std::move(rows);
    }
    if (notify) {
        line.name = name;
        line.text = body;
    }
}

void TThreadedQuorinTS3::QueueDeliveries(std::unique_ptr<TDeliveryBatch>& batch) {
    if (!batch) return;
    std::unique_ptr<TQueuedBatch> lines = std::move(batch);
    const std::lock_guard lock(Link.mutex);
    if (!Link.machine.Current(ReaderGeneration)) return;  // read from a connection that is being replaced
    const std::size_t bound = MaxQueuedNotifications;
    if (!Link.machine.HoldsNotifications()) {
        QueueToMainThread(std::move(lines), NotifyLane, bound);
        return;
    }
    // Held as the queue would hold them: the oldest lines go first.
    if (bound > 0) {
        for (; lines->Size() > bound; CountDropped(*NotifyLane)) lines->DropOldest();
        for (; !Link.held.empty() && Link.heldLines + lines->Size() > bound;
             --Link.heldLines, CountDropped(*NotifyLane)) {
            Link.held.front()->DropOldest();
            if (Link.held.front()->Size() == 0) Link.held.pop_front();
        }
    }
    Link.heldLines += lines->Size();
    Link.held.push_back(std::move(lines));
}

std::uint64_t TThreadedQuorinTS3::DroppedNotifications() const { return DroppedFromLane(*NotifyLane); }

}  // namespace quorin
