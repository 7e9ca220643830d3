/*
 * Raises the heard position, then bumps the generation shared by backends.
 */
#include "platform/media/AudioBackend.h"

#include <algorithm>

namespace platform {

void AudioBackend::refresh() {
    heard_ = std::max(heard_, computeHeardFrame());
    ++generation_;
}

}  // namespace platform
