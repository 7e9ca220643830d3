#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/graphics/tile/VxDrawTrianglesItem.h"

namespace vexel::test {

// A started engine (1280 x 720, tile rendering) with an empty "default" asset library, and
// readers of the main camera's draw stack.
class DrawTest : public ::testing::Test {
protected:
    VxTestEngine engine;
    TempDir dir;
    Ref<platform::AssetLibrary> library;
    Ref<VxCamera> cam;

    // Plain quads keep their rectangles and matrices here, for the tests that read them.
    DrawTest() {
        VxDrawQuadsItem::finishPlainQuads = false;
        engine.start();
        platform::Assets::reset();
        String error;
        library = platform::AssetLibrary::create("default", dir.str(), error);
        platform::Assets::registerLibrary("default", library);
        cam = VxG::get_camera();
        VxG::elapsed = 1.0 / 120;
    }
    ~DrawTest() override {
        VxDrawQuadsItem::finishPlainQuads = true;
        platform::Assets::reset();
    }

    void addImage(const String& id, const Ref<platform::BitmapData>& bitmap) {
        ASSERT_TRUE(library->addBytes(id, platform::AssetType::IMAGE, bitmap->encodePNG()));
    }

    // The items of the camera's stack, in drawing order.
    static std::vector<VxDrawBaseItem*> items(const VxCamera& c) {
        std::vector<VxDrawBaseItem*> out;
        for (VxDrawBaseItem* i = c.get_drawStack(); i; i = i->next) out.push_back(i);
        return out;
    }
    static VxDrawQuadsItem* quads(VxDrawBaseItem* item) { return dynamic_cast<VxDrawQuadsItem*>(item); }
    // The matrix of the only quad the camera holds.
    static std::vector<Float> onlyTransform(const VxCamera& c) {
        auto all = items(c);
        if (all.size() != 1 || !quads(all[0])) return {};
        return quads(all[0])->transforms;
    }
};

inline Ref<platform::BitmapData> solid(Int w, Int h, uint32_t argb) {
    return makeRef<platform::BitmapData>(w, h, true, argb);
}

}  // namespace vexel::test
