/*
 * Works out classic health changes from plain values: typeGain and ratingChange return amounts to
 * add, while afterOpponentNote returns the new health itself.
 */
#include "source/play/HealthRules.h"

#include "source/notes/NoteKind.h"

namespace game {

using platform::Float;
using platform::Int;

Float HealthRules::typeGain(Int noteType) {
    return noteType == NoteKind::ORDINARY || noteType == NoteKind::ORDINARY_ALT ? 0.0175 : 0;
}

Float HealthRules::ratingChange(Rating rating, Float health, platform::Bool entityRatings,
                                platform::Bool canTakeDamage) {
    // The limit is tested before the gain, so a sick at health 1.99 still returns 0.04, which
    // makes 2.03.
    switch (rating) {
        case Rating::SICK: return entityRatings ? 0.005 : health < 2 ? 0.04 : 0;
        case Rating::GOOD: return entityRatings ? 0.002 : health < 2 ? 0.02 : 0;
        case Rating::SHIT: return canTakeDamage ? -0.01 : 0;
        case Rating::BAD:
        case Rating::MISS: break;
    }
    return 0;
}

Float HealthRules::afterOpponentNote(Float health, Int difficulty, std::string_view character) {
    static const Float byDifficulty[] = {0, 0.001, 0.005, 0.01, 0.015};
    // A difficulty outside 0 to 4 drains nothing here, but the character's drain below still
    // applies.
    if (difficulty >= 0 && difficulty <= 4) health -= byDifficulty[difficulty];
    if (health < 0.001) health = 0.001;
    health -= character == "piglin"                              ? 0.0375
              : character == "skelly" || character == "zombolio" ? 0.03
              : character == "warden"                            ? 0.0575
                                                                 : 0.025;
    // For example, 0.03 at difficulty 4 against "warden" goes to 0.015, then -0.0425, and returns
    // 0.001.
    if (health < 0.001) health = 0.001;
    return health;
}

}  // namespace game
