#pragma once

#include "platform/core/Types.h"
#include "source/data/Ratings.h"

namespace vexel {
class VxTimer;
}

namespace game {

class Note;

// What the judge's results do to health and the hotbar, as the judge sees them: the vitals
// take each hit, rating and miss through this and nothing else of the judge reaches them.
class HitHealth {
public:
    // Whether damage is on; a miss while it is off is only counted.
    virtual platform::Bool damageOn() const = 0;
    // An arrow note met by the shield at the song time `at`: whether it was blocked (the
    // hotbar then selects the shield). An arrow it cannot block is a weighted miss.
    virtual platform::Bool blockArrow(Note* note, platform::Float at) = 0;
    // The hotbar selects its first slot again.
    virtual void selectFirstSlot() = 0;
    // The player hit a note of this type: a head that is no arrow gives the shield back some
    // wear, and the type's health.
    virtual void noteHit(platform::Int type, platform::Bool sustain) = 0;
    // A hit of a note that is not harmful feeds the hearts' healing.
    virtual void fed() = 0;
    // The health of a rated head; a harmful note rated above "shit" starts its effect instead.
    virtual void ratingHealth(Rating rating, platform::Int type, platform::Bool entityRatings) = 0;
    // One opponent note's drain.
    virtual void opponentDrain(platform::Int difficulty, const platform::String& opponent) = 0;
    // A combo above 60 broke: the potion's ready pulse may come again.
    virtual void comboBroken() = 0;
    // A miss's damage: `classic` off the classic health while damage is on, `halfHearts` (a
    // negative amount) to the hearts for `cause`.
    virtual void hurt(platform::Float classic, platform::Float halfHearts, const char* cause) = 0;
    // The death reason, when the classic health is gone.
    virtual void blameDeath(const platform::String& reason) = 0;
    // Whether a miss tilts the camera: classic health left and no hearts.
    virtual platform::Bool tiltsOnMiss() const = 0;
    // The items left in the hotbar's second slot.
    virtual platform::Int itemsLeft() const = 0;
    // The timer that takes a miss's tint back; none before the screen is built.
    virtual vexel::VxTimer* tintTimer() = 0;

protected:
    ~HitHealth() = default;
};

}  // namespace game
