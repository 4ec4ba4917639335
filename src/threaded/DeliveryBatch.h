#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EventParsing.h"
#include "MainThreadQueue.h"
#include "QuorinTS3P.h"

namespace quorin {

// The notifications of one read, for the main thread: one queued call for the lot, and one lock
// of the delivery target. Each line is delivered as it was read, with the handlers set when it
// runs; a line dropped by the bound is released at once.
struct TThreadedQuorinTS3::TDeliveryBatch final : TQueuedBatch {
    struct TLine {
        bool notify = false;
        bool decode = false;  // `name` holds the whole line, for the subclass's decoder
        std::string name, text;
        TEventRows rows;
    };

    explicit TDeliveryBatch(std::shared_ptr<TDeliveryTarget> deliveryTarget) : target(std::move(deliveryTarget)) {}

    std::size_t Size() const override { return lines.size() - first; }
    void DropOldest() override { lines[first++] = TLine(); }
    void Run() override;
    void Spent(std::unique_ptr<TQueuedBatch> self) override;

    std::shared_ptr<TDeliveryTarget> target;
    std::vector<TLine> lines;
    std::size_t first = 0;  // the lines before it ran or were dropped
};

}  // namespace quorin
