#pragma once

#include "platform/core/Types.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::String;

// The flags the beat and step events of a song keep between their steps: the beat tilt, the
// dances and their variants, the runner of the walking songs and the snowballs. The song
// events own one and hand it to their steps (EventScene); other parts read them through the
// song events.
struct SongEventFlags {
    Int tiltDirection = 1;
    Int angleVar = 1;
    Int gfSpeed = 1;
    Bool bfcanDance = true;
    Bool gfcanDance = true;
    Bool dadcanDance = true;
    Bool piglinCanDance = false;
    Bool doAltAnimGF = false;
    Bool skellyAltAnims = false;
    Float oldBfPos = 0;
    Bool canWalkBack = true;
    Bool pigsDoTheDanceyDance = false;
    String pigosALT;
    Bool hahaBoing = false;
    Bool canDoSnowball = true;
    Bool alreadyDidLastSnowball = false;
    Bool needToDoLastSnowball = false;
    // The onward jukebox dances on the beat.
    Bool jukeboxDances = false;
};

}  // namespace game
