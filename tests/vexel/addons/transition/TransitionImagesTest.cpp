/*
 * Reads pixels back from the built-in transition images: three tile sheets of seventeen 32 by 32
 * frames, and a 128 by 128 diagonal ramp. The sheets are fetched by resource name, which works
 * once a default library is registered and the engine assets have been added to it. Their filled
 * pixels are then compared with the count tables in VxTransitionTileSheet. The asset registry is
 * shared state, so the test that uses it resets it at both ends.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "support/TempDir.h"
#include "vexel/addons/transition/GraphicDiagonalGradient.h"
#include "vexel/addons/transition/GraphicTransTileCircle.h"
#include "vexel/addons/transition/GraphicTransTileDiamond.h"
#include "vexel/addons/transition/GraphicTransTileSquare.h"
#include "vexel/system/VxAssets.h"

using namespace vexel;
using platform::BitmapData;

namespace {

struct Sheet {
    // The counts member below is a reference, so a Sheet has to be used while its table is alive.
    const char* resource;
    const VxTransitionTileSheet::Counts& counts;
};

// Counts the opaque white pixels of one frame, which is a 32 pixel wide strip: frame 2 covers x 64
// to 95. A pixel that is neither opaque white nor fully clear fails the test, but counting goes
// on.
Int filledPixels(const BitmapData& b, Int frame) {
    Int n = 0;
    for (Int y = 0; y < 32; ++y)
        for (Int x = frame * 32; x < frame * 32 + 32; ++x) {
            const uint32_t p = b.getPixel32(x, y);
            EXPECT_TRUE(p == 0xFFFFFFFFu || p == 0u) << std::hex << p;
            n += p == 0xFFFFFFFFu;
        }
    return n;
}

}  // namespace

TEST(TransitionImages, TheBuiltInImagesAreListedUnderTheirResourceNames) {
    TempDir dir;
    platform::Assets::reset();
    String error;
    Ref<platform::AssetLibrary> library = platform::AssetLibrary::create("default", dir.str(), error);
    platform::Assets::registerLibrary("default", library);
    VxAssets::registerEngineAssets(*library);

    const Sheet sheets[] = {
        {"__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileDiamond",
         VxTransitionTileSheet::DIAMOND_FILLED},
        {"__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileCircle",
         VxTransitionTileSheet::CIRCLE_FILLED},
        {"__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileSquare",
         VxTransitionTileSheet::SQUARE_FILLED},
    };
    for (const Sheet& s : sheets) {
        Ref<BitmapData> b = VxAssets::getBitmapData(s.resource);
        ASSERT_TRUE(b) << s.resource;
        // 17 frames of 32 pixels side by side make 544.
        EXPECT_EQ(b->get_width(), 544) << s.resource;
        EXPECT_EQ(b->get_height(), 32) << s.resource;
        for (Int frame = 0; frame < 17; ++frame)
            EXPECT_EQ(filledPixels(*b, frame), s.counts[static_cast<size_t>(frame)])
                << s.resource << " " << frame;
        // Each shape is centred: the middle four pixels fill first.
        for (auto [x, y] : {std::pair{15, 15}, {16, 15}, {15, 16}, {16, 16}})
            EXPECT_EQ(b->getPixel32(32 + x, y), 0xFFFFFFFFu) << s.resource;
    }
    // The frames grow: each one covers the one before.
    Ref<BitmapData> circle = VxAssets::getBitmapData(sheets[1].resource);
    // Starts at 1 because a frame is compared with the one before it. Growth means that a filled
    // pixel stays filled from then on.
    for (Int frame = 1; frame < 17; ++frame)
        for (Int y = 0; y < 32; ++y)
            for (Int x = 0; x < 32; ++x)
                if (circle->getPixel32((frame - 1) * 32 + x, y)) {
                    // An ASSERT stops at the first lost pixel instead of reporting hundreds of
                    // them.
                    ASSERT_TRUE(circle->getPixel32(frame * 32 + x, y));
                }

    Ref<BitmapData> ramp = VxAssets::getBitmapData(GraphicDiagonalGradient::RESOURCE);
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->get_width(), 128);
    EXPECT_EQ(ramp->get_height(), 128);
    // Leaves no library behind for tests that run later in the same process.
    platform::Assets::reset();
}

TEST(TransitionImages, TheDiagonalRampDependsOnlyOnXPlusY) {
    auto ramp = makeRef<GraphicDiagonalGradient>();
    // Steps of 7 and 5 sample the picture instead of reading all 16384 pixels. The sums x + y
    // still run from 0 to 251, past both ends of the fall.
    for (Int y = 0; y < 128; y += 7)
        for (Int x = 0; x < 128; x += 5) {
            const uint32_t p = ramp->getPixel32(x, y);
            const Int grey = Int(p & 0xFF);
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_EQ(Int((p >> 16) & 0xFF), grey);
            EXPECT_EQ(grey, GraphicDiagonalGradient::greyAt(x + y));
        }
    // The fall from white to black lies between the sums 84 and 170.
    EXPECT_EQ(GraphicDiagonalGradient::greyAt(84), 255);
    EXPECT_EQ(GraphicDiagonalGradient::greyAt(170), 0);
    // The tolerance accepts 122 to 128.
    EXPECT_NEAR(GraphicDiagonalGradient::greyAt(128), 125, 3);
    // Neighbouring sums may share a grey, but a larger sum must not be lighter than the one before
    // it.
    for (Int s = 85; s < 170; ++s)
        EXPECT_LE(GraphicDiagonalGradient::greyAt(s), GraphicDiagonalGradient::greyAt(s - 1));
    // S-shaped: the fall is gentle at both ends and steep in the middle.
    EXPECT_LT(255 - GraphicDiagonalGradient::greyAt(90),
              GraphicDiagonalGradient::greyAt(125) - GraphicDiagonalGradient::greyAt(131));
}
