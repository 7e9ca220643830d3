#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/PcmBuffer.h"

namespace platform {

// Decodes a whole Ogg Vorbis file held in memory into 16-bit PCM. Mono stays mono; stereo
// and streams with more channels come out as stereo (surround is folded into left and right).
class VorbisDecoder {
public:
    // Throws Error naming `name` when the data is not Ogg Vorbis or is damaged.
    static std::shared_ptr<PcmBuffer> decode(const uint8_t* data, size_t size, const std::string& name);
};

}  // namespace platform
