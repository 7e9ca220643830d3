#pragma once

#include <optional>

#include "vexel/text/VxText.h"

namespace game {

// A text that follows a sprite's position (plus offsets), angle and alpha.
class AttachedVxText : public vexel::VxText {
    VX_PROPERTIES(AttachedVxText)
public:
    explicit AttachedVxText(platform::Float x = 0, platform::Float y = 0, platform::Float fieldWidth = 0,
                            std::optional<platform::String> text = std::nullopt, platform::Int size = 8,
                            platform::Bool embeddedFont = true);

    platform::Ref<vexel::VxSprite> sprTracker;
    platform::Float xAdd = 0;
    platform::Float yAdd = 0;

    void update(platform::Float elapsed) override;
};

}  // namespace game
