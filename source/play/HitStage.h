#pragma once

#include "platform/core/Types.h"

namespace game {

class Character;

// What the judge's results do to the stage, as the judge sees it: the cameras and the
// singers' camera shift.
class HitStage {
public:
    // The game and HUD cameras shake.
    virtual void shake(platform::Float intensity) = 0;
    // The singer (the player or the opponent) holds the lane: the camera shifts that way.
    virtual void singerShift(platform::Bool player, platform::Int lane) = 0;
    // The camera goes to the section's singer.
    virtual void followSection() = 0;
    // The opponent sang: the cameras ease back to their zoom from now on.
    virtual void startZooming() = 0;
    // The warden's note: the cameras zoom in (r below 25) or out.
    virtual void wardenZoom(platform::Float r) = 0;
    // A miss tilts the camera.
    virtual void missTilt() = 0;
    // Whether the deep dark's second part is on (its warden shakes the cameras only while an
    // item is left).
    virtual platform::Bool deepDarkAlt() const = 0;
    // Whether a second player sings the player's notes, and that singer (none before it
    // exists).
    virtual platform::Bool hasSecondPlayer() const = 0;
    virtual Character* secondPlayer() = 0;

protected:
    ~HitStage() = default;
};

}  // namespace game
