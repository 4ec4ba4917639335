#pragma once

#include <cstdint>
#include <functional>

namespace quorin {

// Shows the wait cursor for the time of one round trip; does nothing for cursor 0 or no hook.
class TWaitCursorScope {
public:
    TWaitCursorScope(const std::function<void(std::int16_t)>& set, std::int16_t cursor)
        : set_(cursor != 0 && set ? &set : nullptr) {
        if (set_) (*set_)(cursor);
    }
    ~TWaitCursorScope() {
        if (set_) (*set_)(0);
    }
    TWaitCursorScope(const TWaitCursorScope&) = delete;
    TWaitCursorScope& operator=(const TWaitCursorScope&) = delete;

private:
    const std::function<void(std::int16_t)>* set_;
};

}  // namespace quorin
