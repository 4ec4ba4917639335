#pragma once

namespace quorin {

/// When a client makes its connection (the protected TQuorinTS3 constructor, and
/// TThreadedQuorinTS3).
enum class TConnectMode {
    /// In the constructor, which raises TConnectError when that fails.
    Now,
    /// On the threaded client's background thread, as a reconnect is made: the constructor
    /// returns at once, and commands raise TConnectionError until the first connection is up.
    InBackground,
};

}  // namespace quorin
