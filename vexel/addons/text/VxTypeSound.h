#pragma once

#include "platform/media/Sound.h"

namespace vexel {

// The typewriter text's default typing sound, decoded from a tick embedded in the engine.
class TypeSound : public platform::Sound {
public:
    static constexpr const char* resourceName = "__ASSET__:sound_vexel_addons_text_TypeSound";
    TypeSound();
};

}  // namespace vexel
