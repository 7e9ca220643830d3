/*
 * Checks what leaving the play screen resets and how the way back to the song list is labelled.
 * The fixture builds the game's root on a headless stage with a manual clock and binds a save
 * record in a temporary folder. The tests then set PlayState's statics, the saved frame cap or the
 * language strings, call SongExit and read the results back. As those statics are shared by the
 * whole process, the fixture resets them before and after each test.
 */
#include "source/play/SongExit.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Language.h"
#include "source/play/PlayState.h"
#include "source/shell/Main.h"
#include "support/SaveFields.h"
#include "support/TempDir.h"
#include "vexel/VxBasic.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using namespace game;

namespace {

// The game's root on a headless stage, with a save record of the test's own.
class SongExitTest : public ::testing::Test {
protected:
    TempDir saves;
    std::unique_ptr<platform::Application> app;

    // The save root is set before anything binds a record, so nothing is written outside the
    // temporary folder.
    void SetUp() override {
        platform::SharedObject::setSaveRoot(saves.str());
        platform::Clock::useManual(0);
        vexel::VxG::initStatics();
        PlayState::initStatics();
        platform::Application::Config config;
        config.headless = true;
        app = std::make_unique<platform::Application>(config);
        app->stage().addChild(platform::makeRef<Main>());
        vexel::VxG::save->bind("song-exit-test");
        vexel::VxG::save->erase();
        // Bound again after the erase, so the test starts on an empty record under the same name.
        vexel::VxG::save->bind("song-exit-test");
    }
    void TearDown() override {
        vexel::VxG::save->erase();
        while (app->stage().get_numChildren() > 0) app->stage().removeChildAt(0);
        // These statics outlive the root, so they are cleared here; otherwise the next test would
        // find the objects of this one.
        Main::fpsCounter = nullptr;
        Main::watermark = nullptr;
        Main::focusMusicTween = nullptr;
        app.reset();
        PlayState::initStatics();
        vexel::VxG::destroyStatics();
        platform::Clock::useReal();
    }
};

}  // namespace

TEST_F(SongExitTest, LeavingClearsTheSongsFlagsAndHostAndCapsTheFrameRateAt290) {
    struct Case {
        std::variant<std::monostate, platform::Int, std::string> saved;  // none: missing
        // The saved cap decides, not the current rate: with 291 saved, a stage at 144 goes to 290,
        // while a saved 290 leaves it at 144.
        double before, after;
    } cases[] = {
        {300, 300, 290}, {291, 144, 290}, {290, 144, 144},
        {120, 144, 144}, {{}, 144, 144},  {"300", 144, 144},  // not a number: left alone
    };
    for (const Case& c : cases) {
        namespace save = testing_support::save;
        if (const auto* cap = std::get_if<platform::Int>(&c.saved))
            save::setInt("fpsCap", *cap);
        else if (const auto* text = std::get_if<std::string>(&c.saved))
            save::setString("fpsCap", *text);
        else
            save::remove("fpsCap");
        SCOPED_TRACE(save::text("fpsCap"));
        app->stage().set_frameRate(c.before);
        PlayState::chartingMode = true;
        PlayState::seenCutscene = true;
        // Held by the test as well, so `exists` can be read after PlayState drops its reference.
        auto host = platform::makeRef<vexel::VxBasic>();
        PlayState::luaModchart = host;
        SongExit::leavePlayScreen();
        EXPECT_DOUBLE_EQ(app->stage().get_frameRate(), c.after);
        EXPECT_FALSE(PlayState::chartingMode);
        EXPECT_FALSE(PlayState::seenCutscene);
        EXPECT_EQ(PlayState::luaModchart, nullptr);
        EXPECT_FALSE(host->exists);  // shut down
    }
}

TEST_F(SongExitTest, TheListButtonNamesWhereTheSongCameFrom) {
    // Set here so that the expected labels do not depend on a loaded language.
    Language::freeplay = "FREE PLAY";
    Language::storyMode = "STORY";
    // Only "Story" gives the story label here; a name that is neither of the two falls back to
    // free play.
    for (const auto& [previous, label] : std::vector<std::pair<String, String>>{
             {"freeplay", "FREE PLAY"}, {"Story", "STORY"}, {"pigomania", "FREE PLAY"}, {"", "FREE PLAY"}}) {
        PlayState::previousState = previous;
        EXPECT_EQ(SongExit::songListLabel(), label) << previous;
    }
}
