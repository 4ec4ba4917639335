/*
 * Masks the secrets before taking the lock, then writes the whole piece under the mutex, so that
 * pieces from different threads do not interleave.
 */
#include "TrafficLog.h"

#include "../protocol/SecretMasking.h"
#include "Platform.h"

namespace quorin {

TTrafficLog::TTrafficLog(const std::string& path) : fd_(platform::CreatePrivateFile(path)) {}

TTrafficLog::~TTrafficLog() { platform::CloseFile(fd_); }

void TTrafficLog::Write(std::string_view bytes) {
    const std::string masked = MaskSecrets(bytes);
    const std::lock_guard lock(mutex_);
    platform::WriteAll(fd_, masked.data(), masked.size());
}

}  // namespace quorin
