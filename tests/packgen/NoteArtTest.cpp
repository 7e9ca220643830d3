// The note sheets in the smoke pack: what the palette shader recolours must be painted in
// channel code (each pixel one of red, green or blue, at some strength), what it shows as
// it is must not be, and each lane's arrow must point its lane's way.

#include <gtest/gtest.h>

#include <string>

#include "TestPaths.h"
#include "platform/assets/Assets.h"
#include "tools/packgen/play/PlayArt.h"
#include "vexel/VxG.h"

namespace {

class NoteArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexel::VxG::initStatics();
        platform::Assets::reset();
        ASSERT_TRUE(platform::Assets::loadManifests(std::string(PELLOX_PACK_DIR) + "/",
                                                    {"default", "shared", "songs"}));
    }
    void TearDown() override {
        platform::Assets::reset();
        vexel::VxG::destroyStatics();
    }
    static platform::Ref<platform::BitmapData> sheet(const std::string& file) {
        return platform::Assets::getBitmapData("shared:assets/shared/images/noteSkins/" + file, false);
    }
};

// The first pixel of a cell that is neither clear nor channel code, as "x,y 0xAARRGGBB".
std::string notChannelCode(const platform::BitmapData& b, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t p = b.getPixel32(x, y);
            if (!(p >> 24)) continue;
            int channels = ((p >> 16) & 255 ? 1 : 0) + ((p >> 8) & 255 ? 1 : 0) + (p & 255 ? 1 : 0);
            if (channels != 1) {
                char text[40];
                std::snprintf(text, sizeof text, "%d,%d 0x%08X", x, y, p);
                return text;
            }
        }
    return "";
}

// Where the opaque pixels of a cell reach furthest in a direction: how many pixels lie on
// that outermost line (an arrow's tip is one or two pixels wide).
int pixelsOnOuterEdge(const platform::BitmapData& b, int x0, int y0, int lane) {
    int best = -1000, count = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x) {
            if (!(b.getPixel32(x0 + x, y0 + y) >> 24)) continue;
            int reach = lane == 0 ? -x : lane == 1 ? y : lane == 2 ? -y : x;
            if (reach > best) best = reach, count = 0;
            if (reach == best) ++count;
        }
    return count;
}

}  // namespace

TEST_F(NoteArtTest, SkinSheetsPaintRecolouredRowsInChannelCodeAndRestingReceptorsInGrey) {
    for (const char* file : {"funky.png", "normal.png", "hardcore/funky.png", "hardcore/normal.png"}) {
        SCOPED_TRACE(file);
        auto b = sheet(file);
        ASSERT_TRUE(b);
        // Rows 1-4 (heads, pressed, confirm) go through the shader.
        EXPECT_EQ(notChannelCode(*b, 0, 17, 68, 68), "");
        // Row 0, the resting receptors, is drawn as it is: grey.
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 68; ++x) {
                uint32_t p = b->getPixel32(x, y);
                if (!(p >> 24)) continue;
                ASSERT_TRUE(((p >> 16) & 255) <= (p & 255) + 24 && (p & 255) <= ((p >> 16) & 255) + 24)
                    << x << "," << y;
            }
        // Each lane's head and receptor point along the lane: their outermost line in that
        // direction is the narrow tip of the arrow.
        for (int lane = 0; lane < 4; ++lane) {
            SCOPED_TRACE(lane);
            EXPECT_LE(pixelsOnOuterEdge(*b, lane * 17, 17, lane), 3);
            EXPECT_LE(pixelsOnOuterEdge(*b, lane * 17, 0, lane), 3);
            // ... and not the other way: the back of the arrow is broad.
            EXPECT_GE(pixelsOnOuterEdge(*b, lane * 17, 17, (lane == 0 ? 3 : lane == 3 ? 0 : 3 - lane)), 3);
        }
    }
}

TEST_F(NoteArtTest, HoldsAndSplashesAreChannelCode) {
    for (const char* file : {"funkyEnds.png", "normalEnds.png", "hardcore/funkyEnds.png"}) {
        SCOPED_TRACE(file);
        auto b = sheet(file);
        ASSERT_TRUE(b);
        EXPECT_EQ(notChannelCode(*b, 0, 0, b->get_width(), b->get_height()), "");
    }
    for (const char* file :
         {"splashes/noteSplashes.png", "splashes/Zorble_break.png", "splashes/QZwhite.png"}) {
        SCOPED_TRACE(file);
        auto b = sheet(file);
        ASSERT_TRUE(b);
        EXPECT_EQ(notChannelCode(*b, 0, 0, b->get_width(), b->get_height()), "");
    }
}

TEST_F(NoteArtTest, SpecialNotesCarryTheirOwnColours) {
    auto b = sheet("specialNotes.png");
    ASSERT_TRUE(b);
    // Poison heads (frames 0-3) are green, wither heads (16-19) dark: not channel code.
    EXPECT_NE(notChannelCode(*b, 0, 0, 68, 17), "");
    EXPECT_NE(notChannelCode(*b, 0, 68, 68, 17), "");
}

TEST(NoteShadeTest, ThePaletteShaderPaintsTheLaneColours) {
    packgen::Image coded(3, 1);
    coded.setPixel(0, 0, 0xFFFF0000);
    coded.setPixel(1, 0, 0xFF00FF00);
    coded.setPixel(2, 0, 0xFF0000FF);
    packgen::Image lane2 = packgen::play::shaded(coded, packgen::play::kLanePalettes[2]);
    EXPECT_EQ(lane2.pixel(0, 0), 0xFF12FA05u);
    EXPECT_EQ(lane2.pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(lane2.pixel(2, 0), 0xFF0A4447u);
}
