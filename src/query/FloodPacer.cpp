/*
 * Works out when each line may be sent by looking back over earlier slots; a slot is computed and
 * recorded under one lock, so two threads cannot both claim the same place.
 */
#include "FloodPacer.h"

#include <algorithm>

namespace quorin {

void TFloodPacer::Adopt(const TFloodControl& control) {
    const std::lock_guard lock(mutex_);
    control_ = control;
}

TFloodControl TFloodPacer::Settings() const {
    const std::lock_guard lock(mutex_);
    return control_;
}

void TFloodPacer::StartPacing() {
    const std::lock_guard lock(mutex_);
    pacing_ = true;
}

bool TFloodPacer::Pacing() const {
    const std::lock_guard lock(mutex_);
    return Paced();
}

TFloodPacer::Clock::time_point TFloodPacer::NextSlot(Clock::time_point now) const {
    const auto window = static_cast<std::size_t>(control_.commands);
    if (!Paced() || sent_.size() < window) return now;
    const auto period = std::chrono::milliseconds(std::max(control_.periodMs, 0)) + FloodMargin;
    // With 10 commands per 3000 ms, the eleventh slot falls at least 3100 ms after the first. The
    // result may lie in the future, and Reserve returns it without waiting.
    return std::max(now, sent_[sent_.size() - window] + period);
}

void TFloodPacer::Take(Clock::time_point slot) {
    // Slots are recorded even while nothing is paced, so earlier lines already count when pacing
    // starts.
    sent_.push_back(slot);
    const auto keep = static_cast<std::size_t>(std::max(control_.commands, 1));
    while (sent_.size() > keep) sent_.pop_front();
}

TFloodPacer::Clock::time_point TFloodPacer::Reserve() {
    const std::lock_guard lock(mutex_);
    const Clock::time_point slot = NextSlot(Clock::now());
    Take(slot);
    return slot;
}

bool TFloodPacer::TryReserve() {
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    if (NextSlot(now) > now) return false;
    Take(now);
    return true;
}

}  // namespace quorin
