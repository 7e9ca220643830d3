/*
 * Hands the buffer's two channels to the shared Vorbis encoder and rethrows the standard
 * exceptions it raises as the platform's Error, keeping the message.
 */
#include "tools/packgen/audio/OggEncoder.h"

#include "platform/core/Error.h"
#include "tools/common/OggVorbisEncoder.h"

namespace packgen::audio {

std::vector<uint8_t> OggEncoder::encode(const AudioBuffer& audio) const {
    try {
        return oggvorbis::encode({audio.left.data(), audio.right.data()}, audio.frames(), kSampleRate,
                                 quality, serial, "packgen");
    } catch (const std::exception& e) {
        throw platform::Error(e.what());
    }
}

}  // namespace packgen::audio
