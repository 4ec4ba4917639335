#include <utility>

#include "../FileTransfer.h"
#include "../protocol/Messages.h"

namespace quorin {

TFileTransferError::TFileTransferError(std::string name_, const std::string& reason, std::int64_t status_,
                                       std::string msg_)
    : TQuorinError(messages::Fill(messages::FileTransferFailed, {name_, reason})),
      name(std::move(name_)),
      status(status_),
      msg(std::move(msg_)) {}

}  // namespace quorin
