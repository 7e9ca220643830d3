/*
 * Draws the turned frame of each packer fixture that has one through the GL renderer and checks
 * sampled screen pixels. The sprites are built in the start callback, 40 pixels apart, then one
 * rendered frame is read back and probed at the same positions.
 */
#include <gtest/gtest.h>

#include "platform/core/Dynamic.h"
#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/frames/PackerFixtures.h"

using namespace vexel;
using namespace vexel::test;

// Each packer's turned frame, drawn by the GL renderer, shows the picture upright: its four
// quarters where they belong.
TEST_F(VxSceneGLTest, TurnedFramesOfEveryPackerDrawUpright) {
    std::vector<PackerFixture> files;
    for (const PackerFixture& f : packerFixtures())
        if (f.turned) files.push_back(f);
    start([&](VxState& s) {
        VxG::get_camera()->bgColor = VxColor(0xFF000000u);
        for (size_t i = 0; i < files.size(); ++i) {
            Ref<VxGraphic> page = VxGraphic::fromBitmapData(packerPage(files[i].storedClockwise));
            auto sprite = makeRef<VxSprite>(20 + 40 * Float(i), 100);
            sprite->set_frames(files[i].read(page, readFixture(files[i].file)));
            sprite->set_frame(sprite->get_frames()->getByName(files[i].turned));
            sprite->scale->set(2, 2);
            sprite->updateHitbox();
            s.add(sprite);
        }
    });
    std::vector<uint32_t> px = frame();
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].file);
        // 24 by 16 on the screen: quarters of 12 by 8 from (x, 100).
        const int x = 20 + 40 * int(i);
        EXPECT_TRUE(near(at(px, x + 6, 104), {255, 0, 0}));
        EXPECT_TRUE(near(at(px, x + 18, 104), {0, 255, 0}));
        EXPECT_TRUE(near(at(px, x + 6, 112), {0, 0, 255}));
        EXPECT_TRUE(near(at(px, x + 18, 112), {255, 255, 255}));
        // At scale 2 the 12 by 8 picture ends at x + 24 and y 116, so these two points must be
        // background. A frame left unturned would be 16 by 24, cover (x + 6, 118) and fail here.
        EXPECT_TRUE(near(at(px, x + 26, 104), {0, 0, 0}));
        EXPECT_TRUE(near(at(px, x + 6, 118), {0, 0, 0}));
    }
}
