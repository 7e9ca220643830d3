#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace platform {

// Volume (0 silent, 1 as recorded; more amplifies) and pan (-1 left only, 0 centre, 1 right
// only) of a channel. A channel copies the values when it is given a transform.
class SoundTransform : public RefCounted {
public:
    explicit SoundTransform(Float volume = 1, Float pan = 0) : volume(volume), pan(pan) {}

    Float volume;
    Float pan;

    // The left and right gains: pan attenuates the far side only, so a centred sound plays
    // at its recorded level on both.
    void gains(float& left, float& right) const;
};

}  // namespace platform
