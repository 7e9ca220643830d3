/*
 * Plays the start-up splash through a real engine and checks what it draws, when it hands over and
 * what it puts back. The fixture fills the asset registry before any engine start, then start()
 * runs one frame and returns the live splash, and run() moves time on in whole frames. Most checks
 * read the splash's own objects, while the settings it changes are read from the shared VxG state.
 * The muted flag and the asset registry are static, so the fixture resets them after each test.
 */
#include "vexel/system/VxSplash.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace vexel;

namespace {

struct Title : VxState {};

// A game started without skipping the splash, with the engine's assets listed.
class SplashTest : public ::testing::Test {
protected:
    test::VxTestEngine engine;
    TempDir dir;
    Ref<platform::AssetLibrary> library;

    // The registry is emptied first so nothing from an earlier test remains. The library is rooted
    // in the temporary directory and must be listed before start(), because the splash is created
    // within the first frames.
    SplashTest() {
        platform::Assets::reset();
        String error;
        library = platform::AssetLibrary::create("default", dir.str(), error);
        platform::Assets::registerLibrary("default", library);
        VxAssets::registerEngineAssets(*library);
    }
    ~SplashTest() override {
        VxSplash::muted = false;
        platform::Assets::reset();
    }

    // The last argument, false, keeps the splash in. One frame is needed before the state exists,
    // and the cast gives null when the current state is not a splash, so callers assert on the
    // result.
    VxSplash* start() {
        engine.start(vxStateClass<Title>(), 120, 120, false);
        engine.frame(1000.0 / 120);
        return dynamic_cast<VxSplash*>(VxG::get_state());
    }
    // Frames of 1/120 second until the time has passed.
    void run(Float seconds) {
        // Rounded to whole frames: 1.5 seconds gives 180 of them.
        for (int i = 0; i < num::roundInt(seconds * 120); ++i) engine.frame(1000.0 / 120);
    }
    static bool onStage(const Ref<platform::DisplayObject>& o) { return o && o->get_stage() != nullptr; }
    // The colours of the logo's filled parts, in drawing order.
    static std::vector<uint32_t> fills(const VxSplash& s) {
        std::vector<uint32_t> colors;
        for (const platform::GraphicsCommand& c : s.get_logo()->get_graphics()->commands())
            if (auto* f = std::get_if<platform::gfx::BeginFill>(&c)) colors.push_back(f->color);
        return colors;
    }
    static Int playingSounds() {
        Int n = 0;
        // The list may hold empty slots, which are passed over.
        for (const Ref<VxSound>& s : VxG::sound->list->members)
            if (s && s->get_playing()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(SplashTest, ShowsTheLogoPartByPartFadesAndHandsOverWithTheSettingsRestored) {
    VxG::autoPause = true;
    VxColor before(0xFF0000FFu);
    // The settings the splash saves are those of the moment it is created.
    VxG::signals->preStateCreate.add([&](VxState* s) {
        // The signal hands over the state being created, so the cast limits the colour change to
        // the splash. Blue differs from the splash's own black, which makes a missing restore
        // visible.
        if (dynamic_cast<VxSplash*>(s)) VxG::cameras->set_bgColor(before);
    });
    VxSplash* splash = start();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(VxSplash::nextState);
    EXPECT_EQ(VxG::cameras->get_bgColor(), VxColor(0xFF000000u));
    EXPECT_FALSE(VxG::fixedTimestep);
    EXPECT_FALSE(VxG::autoPause);
    EXPECT_FALSE(VxG::keys->enabled);
    EXPECT_TRUE(onStage(splash->get_logo()));
    EXPECT_TRUE(onStage(splash->get_text()));
    EXPECT_EQ(splash->get_text()->get_text(), "Vexel");
    EXPECT_EQ(playingSounds(), 1);  // the jingle

    // Parts at 0.041, 0.184, 0.334, 0.495 and 0.636 seconds, each in its colour.
    struct Step {
        Float at;
        Int parts;
        uint32_t color;
    };
    for (Step s : {Step{0.1, 1, 0x00B922}, Step{0.25, 2, 0xFFC132}, Step{0.4, 3, 0xF5274E},
                   Step{0.6, 4, 0x3641FF}, Step{0.7, 5, 0x04CDFB}}) {
        // Only the time still missing is run, so rounding does not add up over the steps. Each
        // sample lies between two parts: 0.6 comes after the fourth at 0.495 and before the fifth
        // at 0.636.
        run(s.at - VxG::game->ticks / 1000.0);
        const std::vector<uint32_t> all = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
        EXPECT_EQ(fills(*splash), std::vector<uint32_t>(all.begin(), all.begin() + s.parts)) << s.at;
        EXPECT_EQ(splash->get_text()->get_textColor(), s.color) << s.at;
    }
    // Three seconds of easing out from the last part on.
    run(1.5);
    // About 2.2 seconds have passed, 1.56 into the fade that began at 0.636. That is 0.52 of the
    // way, which quadOut turns into 0.77, leaving an alpha near 0.23.
    const Float mid = splash->get_logo()->get_alpha();
    EXPECT_GT(mid, 0.1);
    EXPECT_LT(mid, 0.5);  // quadOut is past half way at half the time
    EXPECT_DOUBLE_EQ(splash->get_text()->get_alpha(), mid);

    // Keeps the splash alive past the state switch, so its cleared members can still be read
    // afterwards.
    Ref<VxSplash> held(splash);
    int gameStarts = 0;
    VxG::signals->postGameStart.add([&] { ++gameStarts; });
    bool handedOver = false;
    // The fade has about 1.44 seconds left, some 173 frames, so 240 leave room and still end the
    // loop if the handover never comes.
    for (int i = 0; i < 240 && !handedOver; ++i) {
        engine.frame(1000.0 / 120);
        // The request shows up one frame before the switch, so this is the moment to see the
        // settings back while the splash still exists and the game has not started.
        if (dynamic_cast<Title*>(VxG::game->get_requestedState().get())) {
            handedOver = true;
            EXPECT_EQ(VxG::cameras->get_bgColor(), before);
            EXPECT_TRUE(VxG::fixedTimestep);
            EXPECT_TRUE(VxG::autoPause);
            EXPECT_TRUE(VxG::keys->enabled);
            EXPECT_FALSE(onStage(held->get_logo()));
            EXPECT_FALSE(onStage(held->get_text()));
            EXPECT_EQ(gameStarts, 0);
        }
    }
    ASSERT_TRUE(handedOver);
    // This frame carries out the requested switch.
    engine.frame(1000.0 / 120);
    EXPECT_NE(dynamic_cast<Title*>(VxG::get_state()), nullptr);
    EXPECT_EQ(gameStarts, 1);              // the first state after the splash starts the game
    EXPECT_EQ(held->get_logo(), nullptr);  // destroyed with the switch

    // A later reset goes straight to the first state.
    VxG::resetGame();
    engine.frame(1000.0 / 120);
    EXPECT_NE(dynamic_cast<Title*>(VxG::get_state()), nullptr);
}

TEST_F(SplashTest, MutedIsSilentAndAResizeRecentres) {
    VxSplash::muted = true;
    VxSplash* splash = start();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(playingSounds(), 0);

    // The scales are set before onResize because the layout reads them: the logo lands at 300 - 20
    // * 0.5 = 290 and the text at 290 + 80 * 0.5 = 330.
    VxG::game->set_scaleX(2);
    VxG::game->set_scaleY(0.5);
    splash->onResize(1000, 600);
    EXPECT_DOUBLE_EQ(splash->get_logo()->get_x(), 500);
    EXPECT_DOUBLE_EQ(splash->get_logo()->get_y(), 300 - 20 * 0.5);
    EXPECT_DOUBLE_EQ(splash->get_text()->get_width(), 500);  // scaled by 2, it spans the stage
    EXPECT_DOUBLE_EQ(splash->get_text()->get_y(), 290 + 80 * 0.5);
    EXPECT_DOUBLE_EQ(splash->get_logo()->get_scaleX(), 2);
    EXPECT_DOUBLE_EQ(splash->get_text()->get_scaleY(), 0.5);
}
