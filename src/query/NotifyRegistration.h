#pragma once

#include <cstdint>
#include <string>

namespace quorin {

// A registration for notifications that the server accepted: its event and, for "channel", the
// channel's id (0: every channel); -1 when the line named no id.
struct TNotifyRegistration {
    std::string event;
    std::int64_t id = -1;
    bool operator==(const TNotifyRegistration&) const = default;
};

}  // namespace quorin
