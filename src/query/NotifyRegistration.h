#pragma once

#include <cstdint>
#include <string>

namespace quorin {

/// A registration for notifications that the server accepted (`servernotifyregister`), as the
/// client's Registrations() lists them and a reconnect makes them again. A plain value.
struct TNotifyRegistration {
    std::string event;     ///< the event word: "server", "channel", "textserver", "textchannel", "textprivate", ...
    std::int64_t id = -1;  ///< for "channel" the channel's id (0: every channel); -1 when the line named no id
    /// Equal when event and id are.
    bool operator==(const TNotifyRegistration&) const = default;
};

}  // namespace quorin
