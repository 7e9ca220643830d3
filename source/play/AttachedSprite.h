#pragma once

#include <optional>

#include "vexel/VxSprite.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Ref;
using platform::String;

// A sprite that follows another: its position plus offsets, its scroll factor, and when
// asked its angle, alpha and visibility, read after its own update every frame.
class AttachedSprite : public vexel::VxSprite {
    VX_PROPERTIES(AttachedSprite)
public:
    // An animation prefix reads the Sparrow atlas of the image in the library; without one
    // the single image loads (the library is not used then). An unusable name loads nothing.
    explicit AttachedSprite(std::optional<String> file = std::nullopt,
                            std::optional<String> anim = std::nullopt,
                            std::optional<String> library = std::nullopt, Bool loop = false);

    Ref<vexel::VxSprite> sprTracker;
    Float xAdd = 0;
    Float yAdd = 0;
    Float angleAdd = 0;
    Float alphaAdd = 0;
    Bool copyAngle = true;
    Bool copyAlpha = true;
    Bool copyVisible = false;

    void update(Float elapsed) override;
};

}  // namespace game
