/*
 * Tests the root object of the game on a headless stage: its size and children, the defaults it
 * saves, its arguments, and how it reacts to focus, keys and frame caps. Adding a Main to the
 * stage sets everything going, so the save root, the clock and the engine's statics have to be
 * ready first, and the stage must have its size. Frames are then run by hand on a manual clock,
 * which makes fades and switches repeatable. Main keeps its counter, watermark and volume tween in
 * static fields, so the fixture clears them between tests.
 */
#include "platform/core/Dynamic.h"
#include "source/shell/GameRoutes.h"
#include "source/shell/Main.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/TitleState.h"
#include "source/shell/GameFolder.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using game::Main;
using platform::Ref;

namespace {

// A headless application with the engine's statics and the saves in a temporary folder.
class MainTest : public ::testing::Test {
protected:
    // The save root comes first so that nothing is read from or written to the real saves of the
    // user.
    void SetUp() override {
        platform::SharedObject::setSaveRoot(saves.str());
        platform::Clock::useManual(0);
        vexel::VxG::initStatics();
        platform::Application::Config config;
        config.headless = true;
        app = std::make_unique<platform::Application>(config);
    }
    // Works from the inside out: the children leave the stage, the static references let go of
    // theirs, and only then do the application and the engine's statics go.
    void TearDown() override {
        while (app->stage().get_numChildren() > 0) app->stage().removeChildAt(0);
        Main::fpsCounter = nullptr;
        Main::watermark = nullptr;
        Main::focusMusicTween = nullptr;
        app.reset();
        vexel::VxG::destroyStatics();
        platform::Clock::useReal();
    }
    // The stage is resized before Main is added, because Main takes its zoom and game size from
    // the stage it finds.
    Ref<Main> start(platform::Int w = 1280, platform::Int h = 720) {
        app->stage().resize(w, h);
        auto main = platform::makeRef<Main>();
        app->stage().addChild(main);
        return main;
    }

    // Holding the folder as a member also resets the registered libraries before and after the
    // test.
    GameFolder folder;
    TempDir saves;
    std::unique_ptr<platform::Application> app;
};

TEST_F(MainTest, TheZoomAndGameSizeFollowTheStage) {
    struct Case {
        platform::Int w, h;
        double zoom;
        platform::Int gw, gh;
    } cases[] = {
        {1280, 720, 1, 1280, 720},           {1920, 1080, 1.5, 1280, 720}, {1600, 720, 1, 1600, 720},
        {1280, 1024, 1, 1280, 1024},         {0, 0, 1, 1280, 720},         {0, 720, 1, 1280, 720},
        {1366, 768, 768.0 / 720, 1281, 720},
    };
    // The zoom is the smaller of width / 1280 and height / 720, and the game size is the stage
    // divided by it. 1600x720 gives min(1.25, 1) = 1, so the game becomes wider. 1366x768 gives
    // 768 / 720, and 1366 divided by that is 1280.6, which becomes 1281. A side of 0 falls back to
    // 1280x720.
    for (const Case& c : cases) {
        Ref<Main> m = start(c.w, c.h);
        EXPECT_DOUBLE_EQ(m->zoom, c.zoom) << c.w << "x" << c.h;
        EXPECT_EQ(m->gameWidth, c.gw) << c.w << "x" << c.h;
        EXPECT_EQ(m->gameHeight, c.gh) << c.w << "x" << c.h;
        // Removed so that the next size starts from a stage with no other Main on it.
        app->stage().removeChild(m.get());
    }
}

TEST_F(MainTest, ChildrenAreTheGameTheHiddenCounterAndTheWatermark) {
    Ref<Main> m = start();
    EXPECT_EQ(Main::current(), m.get());
    ASSERT_EQ(m->get_numChildren(), 3);
    // Later children are drawn over earlier ones, so the game must stay at index 0 for the counter
    // and the watermark to be seen.
    EXPECT_NE(dynamic_cast<vexel::VxGame*>(m->getChildAt(0)), nullptr);
    EXPECT_EQ(m->getChildAt(1), Main::fpsCounter.get());
    EXPECT_EQ(m->getChildAt(2), Main::watermark.get());
    EXPECT_FALSE(Main::fpsCounter->visible);
    EXPECT_EQ(Main::fpsCounter->get_x(), 10);
    EXPECT_EQ(Main::fpsCounter->get_y(), 3);
    EXPECT_DOUBLE_EQ(Main::watermark->get_alpha(), 0.25);
    EXPECT_EQ(Main::watermark->get_text(), "QE 1.0");
    m->toggleFPS(true);
    EXPECT_TRUE(Main::fpsCounter->visible);
    m->changeFPSColor(0x00FF00);
    EXPECT_EQ(Main::fpsCounter->get_textColor() & 0xFFFFFF, 0x00FF00u);
}

TEST_F(MainTest, AFirstRunLeavesEveryDefaultInTheGameRecord) {
    // The one translated word lets the test tell that the language file was really read during the
    // start.
    folder.add("assets/languages/en-us.json", R"({"difficultyHard": "Hard"})");
    ASSERT_TRUE(folder.load());
    Ref<Main> m = start();
    app->runFrames(3);
    ASSERT_NE(dynamic_cast<game::TitleState*>(vexel::VxG::get_state()), nullptr);
    // The record is looked for after the shutdown, once the save has had its chance to reach the
    // disk.
    app->shutdown();
    const std::filesystem::path record = saves.path() / "tessmorrow" / "zorble.json";
    ASSERT_TRUE(std::filesystem::exists(record)) << "no record written";
    const platform::Dynamic data = platform::Dynamic::parse(TempDir::read(record), nullptr, false);
    // Key names must match to the letter, including case: "fullscreenBind" and "fullScreenBind"
    // are two separate entries.
    const char* keys[] = {"newInput",
                          "isFirstTime",
                          "downscroll",
                          "dfjk",
                          "accuracyDisplay",
                          "offset",
                          "vfx",
                          "songPosition",
                          "fps",
                          "changedHit",
                          "changedHitX",
                          "changedHitY",
                          "fpsRain",
                          "splash",
                          "legacyDeath",
                          "fpsCap",
                          "scrollSpeed",
                          "npsDisplay",
                          "MiddleScroll",
                          "frames",
                          "accuracyMod",
                          "watermark",
                          "language",
                          "forceUnicode",
                          "ghost",
                          "distractions",
                          "flashing",
                          "resetButton",
                          "dialoguesFreeplay",
                          "botplay",
                          "cpuStrums",
                          "fullscreenBind",
                          "noteSkinInt",
                          "noteSkin",
                          "colorblind",
                          "comboAlert",
                          "firstLaunch",
                          "upBind",
                          "downBind",
                          "leftBind",
                          "rightBind",
                          "regenPotionBind",
                          "actionKeyBind",
                          "screenShotBind",
                          "fullScreenBind",
                          "gpupBind",
                          "gpdownBind",
                          "gpleftBind",
                          "gprightBind"};
    for (const char* k : keys) EXPECT_TRUE(data.contains(k)) << k << " in " << data.dump();
    EXPECT_EQ(game::Language::difficultyHard, "Hard");
    EXPECT_EQ(app->stage().get_frameRate(), 120);
}

TEST_F(MainTest, UpdateArgumentsOnlyMatchExactly) {
    struct Case {
        std::vector<std::string> args;
        bool update;
    } cases[] = {
        {{}, false}, {{"/update"}, false}, {{"-update"}, false}, {{"--window-width=10", "update"}, true}};
    // The argument counts wherever it stands in the list but must be exactly "update"; a slash or
    // a dash in front makes it an ordinary start with one child on the stage.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        platform::Application::Config config;
        config.headless = true;
        // The old application is destroyed before the next is built; assigning straight over it
        // would have both alive for a moment. A new one is needed because quitting is read afresh
        // for each case.
        app.reset();
        app = std::make_unique<platform::Application>(config);
        Main::main(app->stage(), c.args);
        const std::string err = testing::internal::GetCapturedStderr();
        // The test program's folder has no _cache: the restart reports it and fails.
        EXPECT_EQ(app->quitting(), c.update) << ::testing::PrintToString(c.args);
        EXPECT_EQ(app->stage().get_numChildren(), c.update ? 0 : 1);
        EXPECT_EQ(err.find("no _cache folder") != std::string::npos, c.update) << err;
        while (app->stage().get_numChildren() > 0) app->stage().removeChildAt(0);
    }
}

TEST_F(MainTest, FocusLossFadesTheVolumeDownAndDropsTheRates) {
    Ref<Main> m = start();
    app->runFrames(2);
    // Pairs of the volume before and after the loss of focus: 1.0 drops to 0.2, 0.2 and 0.15 to
    // 0.1, 0.1 to 0.05, and 0.05 to silence.
    const std::pair<double, double> cases[] = {{0.1, 0.05}, {0.15, 0.1}, {0.05, 0}, {1.0, 0.2}, {0.2, 0.1}};
    for (const auto& [volume, faded] : cases) {
        vexel::VxG::sound->set_volume(volume);
        m->onWindowFocusOut();
        EXPECT_FALSE(Main::focused);
        // The target and the volume to return to are set at once, while the volume itself moves
        // over the following frames.
        EXPECT_DOUBLE_EQ(m->newVol, faded) << volume;
        EXPECT_DOUBLE_EQ(m->oldVol, volume);
        // Ninety frames are enough for the fade to end, so the volume can be compared with its
        // target.
        app->runFrames(90);
        EXPECT_NEAR(vexel::VxG::sound->volume, faded, 1e-9) << volume;
        EXPECT_EQ(vexel::VxG::updateFramerate, 60);
        EXPECT_EQ(vexel::VxG::drawFramerate, 60);
        // Gaining focus must bring back the old volume and the rate of 120, which also gives the
        // next pair a clean start.
        m->onWindowFocusIn();
        app->runFrames(90);
        EXPECT_TRUE(Main::focused);
        EXPECT_NEAR(vexel::VxG::sound->volume, volume, 1e-9);
        EXPECT_EQ(vexel::VxG::updateFramerate, 120);
    }
}

TEST_F(MainTest, OnThePlayScreenFocusLossChangesNeitherVolumeNorRates) {
    Ref<Main> m = start();
    app->runFrames(2);
    vexel::VxG::switchState(game::GameRoutes::get().makePlayScreen());
    app->runFrames(2);
    vexel::VxG::sound->set_volume(0.7);
    m->onWindowFocusOut();
    app->runFrames(60);
    EXPECT_FALSE(Main::focused);
    // Compared without the tolerance used for fades, since no fade may have started here.
    EXPECT_DOUBLE_EQ(vexel::VxG::sound->volume, 0.7);
    EXPECT_EQ(vexel::VxG::updateFramerate, 120);
}

TEST_F(MainTest, TheScreenshotKeyIsTheGamesOnlyOnThePlayScreen) {
    Ref<Main> m = start();
    app->runFrames(2);
    EXPECT_FALSE(Main::keyTakenByGame(vexel::VxKey::F2));  // the title: F2 is the debugger's
    vexel::VxG::switchState(game::GameRoutes::get().makePlayScreen());
    app->runFrames(2);
    EXPECT_TRUE(Main::keyTakenByGame(vexel::VxKey::F2));
    EXPECT_FALSE(Main::keyTakenByGame(vexel::VxKey::F3));
    // The binding is read from the save at the time of the question, so the new key counts at once
    // and F2 is given up.
    game::SaveValue::set("screenShotBind", platform::Dynamic("F12"));
    EXPECT_FALSE(Main::keyTakenByGame(vexel::VxKey::F2));
    EXPECT_TRUE(Main::keyTakenByGame(vexel::VxKey::F12));
}

TEST_F(MainTest, CapsOfZeroOrLessKeepTheRate) {
    Ref<Main> m = start();
    m->setFPSCap(90);
    EXPECT_EQ(m->getFPSCap(), 90);
    m->setFPSCap(0);
    m->setFPSCap(-5);
    // NaN is neither above nor below zero, so a check for "zero or less" alone would let it
    // through; it has to leave the cap at 90 too.
    m->setFPSCap(std::nan(""));
    EXPECT_EQ(m->getFPSCap(), 90);
}

}  // namespace
