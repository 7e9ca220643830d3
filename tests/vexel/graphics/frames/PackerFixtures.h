#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

namespace vexel::test {

// The files in atlases/ are laid out as the packers write them and describe one 64 by 64
// page: "walk", 20 by 26 trimmed to the 16 by 24 region at (0, 0) (offset (2, 1)), and
// "turned", 12 by 8 upright, stored a quarter turn round in the 8 by 12 region at (16, 0).
// Sparrow and TexturePacker turn it clockwise, libGDX counter-clockwise.
inline String readFixture(const std::string& name) {
    std::ifstream in(std::string(PELLOX_TEST_DIR) + "/vexel/graphics/frames/atlases/" + name,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) ADD_FAILURE() << "no fixture " << name;
    return text.str();
}

inline Ref<BitmapData> walkPicture() { return picture(20, 26, 0x71); }

// Four quarters in four colours, so that any wrong turn or mirror shows.
inline Ref<BitmapData> turnedPicture() {
    auto b = makeRef<BitmapData>(12, 8, true, 0xFFFF0000u);
    b->fillRect(platform::Rectangle(6, 0, 6, 4), 0xFF00FF00u);
    b->fillRect(platform::Rectangle(0, 4, 6, 4), 0xFF0000FFu);
    b->fillRect(platform::Rectangle(6, 4, 6, 4), 0xFFFFFFFFu);
    return b;
}

// What the walk frame paints: the picture less its trimmed border.
inline Ref<BitmapData> uprightWalk() {
    auto b = makeRef<BitmapData>(20, 26, true, 0);
    b->copyPixels(walkPicture().get(), platform::Rectangle(2, 1, 16, 24), platform::Point(2, 1));
    return b;
}

inline Ref<BitmapData> packerPage(bool turnClockwise) {
    auto page = makeRef<BitmapData>(64, 64, true, 0xFFFF00FFu);
    Ref<BitmapData> walk = crop(*walkPicture(), 2, 1, 16, 24);
    page->copyPixels(walk.get(), walk->get_rect(), platform::Point(0, 0));
    Ref<BitmapData> turned =
        turnClockwise ? turnedClockwise(*turnedPicture()) : turnedCounterClockwise(*turnedPicture());
    page->copyPixels(turned.get(), turned->get_rect(), platform::Point(16, 0));
    return page;
}

struct PackerFixture {
    const char* file;
    std::function<Ref<VxAtlasFrames>(const Ref<VxGraphic>&, const String&)> read;
    bool storedClockwise;
    Int frames;
    const char* walk;
    const char* turned;  // null when the file has no turned frame
};

inline std::vector<PackerFixture> packerFixtures() {
    auto sparrow = [](const Ref<VxGraphic>& g, const String& t) { return VxAtlasFrames::fromSparrow(g, t); };
    auto json = [](const Ref<VxGraphic>& g, const String& t) {
        return VxAtlasFrames::fromTexturePackerJson(g, Dynamic(t));
    };
    auto xml = [](const Ref<VxGraphic>& g, const String& t) {
        return VxAtlasFrames::fromTexturePackerXml(g, t);
    };
    auto gdx = [](const Ref<VxGraphic>& g, const String& t) { return VxAtlasFrames::fromLibGdx(g, t); };
    return {
        {"sparrow.xml", sparrow, true, 2, "walk_0000", "turned"},
        {"packer_hash.json", json, true, 2, "walk_0000.png", "turned.png"},
        {"packer_array.json", json, true, 2, "walk_0000.png", "turned.png"},
        {"packer_generic.xml", xml, true, 2, "walk_0000.png", "turned.png"},
        {"libgdx_old.atlas", gdx, false, 2, "walk_0", "turned"},
        {"libgdx_new.atlas", gdx, false, 3, "walk_0", "turned"},
        {"libgdx_crlf_tabs.atlas", gdx, false, 1, "walk_0", nullptr},
    };
}

}  // namespace vexel::test
