#pragma once

#include "platform/core/Types.h"

namespace vexel {
class VxSprite;
}

namespace game {

// The HUD as the vitals see it: the experience bar the potion reads and spends, and the
// player's icon a hit tints.
class VitalsDisplay {
public:
    // Whether the experience bar exists, its value (0 to 90; -1 without it) and its left edge
    // (0 without it), where the hearts start.
    virtual platform::Bool hasExperience() const = 0;
    virtual platform::Float experience() const = 0;
    virtual platform::Float experienceLeft() const = 0;
    // A potion is drunk: the awesome combo may come again.
    virtual void potionTaken() = 0;
    // The potion spends the experience: the bar empties over a second, its text following.
    virtual void spendExperience() = 0;
    // The player's icon; none before the HUD is built.
    virtual vexel::VxSprite* playerIcon() = 0;

protected:
    ~VitalsDisplay() = default;
};

}  // namespace game
