/*
 * Lets animation tests tell frames apart by name instead of by pixels. A test calls
 * spriteWithFrames first, then works through anim() and reads the result from shown(); both of
 * these dereference the sprite and need it to exist. A further call replaces the sprite member,
 * and the destructor destroys only the one held last.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/display/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/math/VxRandom.h"

namespace vexel::test {

// A fresh engine and a sprite whose atlas holds one 1 by 1 frame per given name (null for an
// unnamed frame), in that order.
class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        VxG::initStatics();
        VxG::renderMethod = VxRenderMethod::DRAW_TILES;
    }
    ~AnimationTest() override {
        // The sprite goes first, while the engine statics still exist. Some tests make no sprite
        // or set it to null, hence the check.
        if (sprite) sprite->destroy();
        sprite = nullptr;
        VxG::destroyStatics();
    }

    Ref<VxSprite> sprite;

    Ref<VxSprite> spriteWithFrames(const std::vector<std::optional<String>>& names) {
        // The extra column keeps the bitmap one pixel wide even for an empty list of names.
        auto bitmap = makeRef<platform::BitmapData>(static_cast<Int>(names.size()) + 1, 1, true, 0);
        Ref<VxGraphic> graphic = VxGraphic::fromBitmapData(bitmap, true);
        auto atlas = makeRef<VxAtlasFrames>(graphic.get());
        // Frame i is the single pixel at x = i, so a frame's index equals its place in the list.
        for (size_t i = 0; i < names.size(); ++i)
            atlas->addAtlasFrame(VxRect::get(static_cast<Float>(i), 0, 1, 1), VxPoint::get(1, 1),
                                 VxPoint::get(0, 0), names[i]);
        sprite = makeRef<VxSprite>();
        sprite->set_frames(atlas);
        return sprite;
    }
    // A count of 3 gives the names "f0", "f1" and "f2", so "f2" on show means frame index 2.
    Ref<VxSprite> spriteWithFrames(Int count) {
        std::vector<std::optional<String>> names;
        for (Int i = 0; i < count; ++i) names.push_back("f" + std::to_string(i));
        return spriteWithFrames(names);
    }

    // The name of the frame the sprite shows.
    std::optional<String> shown() const {
        return sprite->get_frame() ? sprite->get_frame()->name : std::nullopt;
    }
    // Valid only while the sprite has its controller, which it loses when it is destroyed.
    VxAnimationController& anim() const { return *sprite->animation; }
};

}  // namespace vexel::test
