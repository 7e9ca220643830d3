#pragma once

#include <cstddef>

#include "platform/core/RefCounted.h"

namespace vexel {
class VxRect;
}

namespace game {

class Note;

// The rectangles that cut held sustain pieces at their receptor. A piece takes one the first
// time it is cut and keeps it; the judge gives it back when it removes the piece, so that a
// song's holds reuse a handful instead of making one per piece. Main thread only.
namespace sustainClip {

// A rectangle no one else holds.
platform::Ref<vexel::VxRect> take();
// Takes back the note's rectangle unless something else (a script) holds it too.
void giveBack(Note& note);
// Made before play: at least `count` waiting, and room for those given back.
void prepare(size_t count);

}  // namespace sustainClip

}  // namespace game
