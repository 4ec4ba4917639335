#pragma once

#include <memory>
#include <string>

#include "query/transport/TcpStream.h"
#include "threaded/QuorinTS3P.h"

namespace quorin::testing {

// A threaded client whose reader polls every 20 ms from the start, so that time-outs are
// measured in tens of ms.
class TFastClient : public TThreadedQuorinTS3 {
public:
    TFastClient(const std::string& host, std::uint16_t port, bool log)
        : TThreadedQuorinTS3(std::make_unique<TTcpStream>(host, port), log, 20) {}
    TFastClient(const std::string& host, std::uint16_t port, TTrafficLogTarget log)
        : TThreadedQuorinTS3(std::make_unique<TTcpStream>(host, port), std::move(log), 20) {}
    using TThreadedQuorinTS3::Execute;
    using TThreadedQuorinTS3::HoldsReply;

protected:
    bool DecodeUTF8IsOwn() const override { return true; }  // the decoder is not replaced
};

}  // namespace quorin::testing
