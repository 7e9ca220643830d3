#pragma once

#include <cstddef>

namespace vexel {

// The engine's default sounds as Ogg Vorbis files, synthesised when the engine is built
// (tools/engine_sounds.cpp): the beep of warnings and errors, the splash screen's chime and
// the typewriter text's tick.
struct VxEmbeddedSounds {
    static const unsigned char beep[];
    static const size_t beepSize;
    static const unsigned char vexel[];
    static const size_t vexelSize;
    static const unsigned char typeSound[];
    static const size_t typeSoundSize;
};

}  // namespace vexel
