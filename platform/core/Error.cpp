#include "platform/core/Error.h"

#include <execinfo.h>

namespace platform {

Error::Error(const std::string& message, std::source_location where) : std::runtime_error(message) {
    sites_.push_back(where);
    void* frames[48];
    const int n = backtrace(frames, 48);
    // The first frame is this constructor.
    if (n > 1) native_.assign(frames + 1, frames + n);
}

}  // namespace platform
