#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "Platform.h"

namespace quorin {

// The raw traffic log: every byte sent and received, in the order they pass, with nothing added
// except that the values of secret keys (passwords, privilege keys) are masked.
class TTrafficLog {
public:
    explicit TTrafficLog(const std::string& path);
    ~TTrafficLog();
    TTrafficLog(const TTrafficLog&) = delete;
    TTrafficLog& operator=(const TTrafficLog&) = delete;

    // Bytes in either direction; the caller hands over whole lines so that keys can be masked.
    void Write(std::string_view bytes);

private:
    std::mutex mutex_;
    platform::TFileHandle fd_;
};

}  // namespace quorin
