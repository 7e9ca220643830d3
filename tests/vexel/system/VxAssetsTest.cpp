/*
 * Checks how assets are looked up and built: bitmaps and cache keys from each kind of source, the
 * drawn logo, the engine's own images and sounds, and the atlas of the virtual pad. The fixture
 * supplies a library, which a test fills with addImage or registerEngineAssets before it asks for
 * an id. Drawn and synthesised content is judged by sizes, sampled pixels and loudness rather than
 * compared with stored files.
 */
#include "vexel/system/VxAssets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Shape.h"
#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/system/VxVirtualInputImage.h"

using namespace vexel;
using namespace vexel::test;
using platform::BitmapData;

namespace {

// A bitmap class that can be made from its type alone, which needs the constructor without
// arguments. The registered name is also the key it resolves to.
class Checker : public BitmapData {
    VX_CLASS_NAME(Checker, "tests.Checker");
    Checker() : BitmapData(2, 2, true, 0xFF00FF00) {}
};

// Can be created from its class but is no bitmap, so resolving it must give null rather than a
// wrong cast.
class Plain : public RefCounted {
    VX_CLASS_NAME(Plain, "tests.Plain");
};

// The loudest sample of a decoded sound, 0 to 1.
double peakOf(const platform::Sound& sound) {
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit into 16 bits.
    for (int16_t s : sound.buffer()->samples) peak = std::max(peak, std::abs(int(s)));
    return peak / 32768.0;
}

}  // namespace

class VxAssetsTest : public GraphicsTest {};

TEST_F(VxAssetsTest, BitmapsAndKeysOfEachSourceForm) {
    addImage("images/a.png", picture(3, 2));
    EXPECT_EQ(VxAssets::getBitmapData("images/missing.png"), nullptr);
    Ref<BitmapData> a = VxAssets::getBitmapData("images/a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->get_width(), 3);
    // Each call loads a new bitmap and leaves the platform cache alone, so changing one result
    // does not affect the next.
    EXPECT_NE(VxAssets::getBitmapData("images/a.png"), a);
    EXPECT_FALSE(platform::Assets::cache().hasBitmapData("images/a.png"));

    auto bitmap = picture(1, 1);
    // A bitmap passed in comes back as the same object, not a copy; so does the one inside a
    // graphic.
    EXPECT_EQ(VxAssets::resolveBitmapData(bitmap), bitmap);
    EXPECT_EQ(VxAssets::resolveBitmapData(VxClass::get<Checker>())->getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(VxAssets::resolveBitmapData(VxClass::get<Plain>()), nullptr);
    EXPECT_EQ(VxAssets::resolveBitmapData("images/a.png")->get_height(), 2);
    EXPECT_EQ(VxAssets::resolveBitmapData(VxGraphic::fromBitmapData(bitmap)), bitmap);
    EXPECT_EQ(VxAssets::resolveBitmapData(nullptr), nullptr);

    EXPECT_EQ(VxAssets::resolveKey(bitmap, String("mine")), std::optional<String>("mine"));
    // A bare bitmap has no name to derive a key from, so without an explicit key there is none.
    EXPECT_EQ(VxAssets::resolveKey(bitmap), std::nullopt);
    EXPECT_EQ(VxAssets::resolveKey(VxClass::get<Checker>()), std::optional<String>("tests.Checker"));
    EXPECT_EQ(VxAssets::resolveKey("images/a.png"), std::optional<String>("images/a.png"));
    EXPECT_EQ(VxAssets::resolveKey(nullptr), std::nullopt);
}

TEST_F(VxAssetsTest, LogoIsFiveFilledPolygons) {
    auto shape = makeRef<platform::Shape>();
    VxAssets::drawLogo(*shape->get_graphics());
    auto b = makeRef<BitmapData>(100, 100, true, 0);
    b->draw(shape.get());
    struct Probe {
        Int x, y;
        // One point in each of the five polygons, and (50, 4) in the gap between the two upper
        // corners, which must stay transparent.
        uint32_t color;
    } probes[] = {{50, 50, 0xFF00B922}, {5, 5, 0xFFFFC132},   {95, 5, 0xFFF5274E},
                  {5, 95, 0xFF3641FF},  {95, 95, 0xFF04CDFB}, {50, 4, 0}};
    for (const Probe& p : probes) EXPECT_EQ(b->getPixel32(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(VxAssetsTest, EngineAssetsAreRegisteredUnderTheirIds) {
    VxAssets::registerEngineAssets(*library);
    Ref<BitmapData> logo = VxAssets::getBitmapData(VxAssets::IMAGE_LOGO);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->get_width(), 16);
    // The mask drops the alpha byte, so only the colour is compared; it is the centre colour of
    // the logo drawn above.
    EXPECT_EQ(logo->getPixel32(8, 8) & 0xFFFFFF, 0x00B922u);
    Ref<BitmapData> button = VxAssets::getBitmapData(VxAssets::IMAGE_BUTTON);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->get_width(), 80);
    // The 60 px hold three states of 20 px, one below the other. The samples at y = 12, 32 and 52
    // therefore hit the same spot in each.
    EXPECT_EQ(button->get_height(), 60);
    // The three states differ in brightness: highlighted, then normal, then pressed.
    uint32_t normal = button->getPixel32(40, 12) & 0xFF, light = button->getPixel32(40, 32) & 0xFF,
             pressed = button->getPixel32(40, 52) & 0xFF;
    EXPECT_GT(light, normal);
    EXPECT_GT(normal, pressed);

    // Sounds are asked for with ".ogg" appended, and decode to what was synthesised.
    EXPECT_TRUE(platform::Assets::exists("vexel/sounds/beep.ogg", platform::AssetType::SOUND));
    Ref<platform::Sound> beep = VxAssets::getSound(VxAssets::SOUND_BEEP);
    ASSERT_TRUE(beep);
    EXPECT_NEAR(beep->get_length(), 120, 2);
    // A lower bound on the peak catches a sound of the right length that decodes to silence.
    EXPECT_GT(peakOf(*beep), 0.2);
    // Unlike the bitmaps above, a sound is shared: asking again gives the same object.
    EXPECT_EQ(VxAssets::getSound(VxAssets::SOUND_BEEP), beep);
    Ref<platform::Sound> chime = VxAssets::getSound(VxAssets::SOUND_SPLASH);
    ASSERT_TRUE(chime);
    EXPECT_NEAR(chime->get_length(), 1400, 2);
    EXPECT_GT(peakOf(*chime), 0.4);
    EXPECT_EQ(VxAssets::getSound("vexel/sounds/none"), nullptr);
}

TEST_F(VxAssetsTest, VirtualInputAtlas) {
    Ref<VxAtlasFrames> pad = VxAssets::getVirtualInputFrames();
    ASSERT_TRUE(pad);
    // Together with the nine names below, this count rules out frames under other names.
    ASSERT_EQ(pad->get_numFrames(), 9);
    for (const char* name : {"a", "b", "c", "x", "y", "up", "down", "left", "right"}) {
        Ref<VxFrame> f = pad->getByName(name);
        // ASSERT ends the test here, as the lines below would read through a null frame.
        ASSERT_TRUE(f) << name;
        EXPECT_DOUBLE_EQ(f->sourceSize->x, 40);
        // Every button is drawn: its centre is not transparent.
        EXPECT_NE(f->paint()->getPixel32(20, 20) >> 24, 0u) << name;
    }
    // A second call must not append the buttons to the atlas again.
    EXPECT_EQ(VxAssets::getVirtualInputFrames()->get_numFrames(), 9);
}
