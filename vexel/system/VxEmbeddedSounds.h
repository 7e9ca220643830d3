#pragma once

#include <cstddef>

namespace vexel {

// The engine's default sounds as Ogg Vorbis files, synthesised when the engine is built
// (tools/engine_sounds.cpp): the beep of warnings and errors and the splash screen's chime.
struct VxEmbeddedSounds {
    static const unsigned char beep[];
    static const size_t beepSize;
    static const unsigned char vexel[];
    static const size_t vexelSize;
};

}  // namespace vexel
