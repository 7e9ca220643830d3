// The presentation pieces as the play screen uses them: the stage part's scenery and
// shaders, the screenshot key's file and chat line, and an opening cutscene.
#include <SDL2/SDL_events.h>

#include <filesystem>

#include "PlayFixture.h"
#include "platform/display/BitmapData.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Language.h"
#include "source/play/ChromaticAberration.h"
#include "source/play/CutsceneHandler.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayStage.h"
#include "source/play/ScreenshotWriter.h"
#include "source/play/SongFlow.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraFilters.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

class PlayPresentation : public PlayFixture {
protected:
    void song(const std::string& name, const std::string& stage) {
        chart(name, name, fields(name, "\"stage\": \"" + stage + "\""),
              R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]})");
        write("assets/data/" + name + "/0.offset", "");
        tracks(name, 3000);
    }
    bool isMember(const vexel::VxBasic* o) const {
        for (const auto& m : screen->members)
            if (m.get() == o) return true;
        return false;
    }
};

TEST_F(PlayPresentation, TheChartsStageOpensWithItsScenery) {
    song("tune", "nether");
    start("tune");
    PlayStage& stage = screen->stage();
    EXPECT_EQ(PlayState::curStage, "nether");
    EXPECT_DOUBLE_EQ(screen->get_defaultCamZoom(), 1.45);
    ASSERT_TRUE(stage.scenery().netherBG);
    EXPECT_TRUE(isMember(stage.scenery().netherBG.get()));
    EXPECT_FALSE(stage.scenery().fortressbg->visible);
    ASSERT_TRUE(stage.videoFall());
    EXPECT_FALSE(isMember(stage.videoFall().get()));
    EXPECT_DOUBLE_EQ(stage.camHUD()->alpha, 0);
    // Without "vfx" no camera gets a filter.
    EXPECT_FALSE(stage.chrom());
    EXPECT_FALSE(PlayState::camGame->get_filters());
    EXPECT_FALSE(stage.camHUD()->get_filters());
}

TEST_F(PlayPresentation, WithVfxTheStagesCamerasCarryItsShader) {
    song("tune", "bastion");
    saved["vfx"] = true;
    start("tune");
    PlayStage& stage = screen->stage();
    ASSERT_TRUE(stage.chrom());
    ASSERT_TRUE(PlayState::camGame->get_filters());
    ASSERT_TRUE(stage.camHUD()->get_filters());
    EXPECT_TRUE(stage.scenery().gfbastion && isMember(stage.scenery().gfbastion.get()));
}

TEST_F(PlayPresentation, TheScreenshotIsWrittenAfterTheFrameAndAnnouncedInTheChat) {
    song("tune", "stage");
    start("tune");
    ScreenshotWriter::localTime = [] {
        std::tm t{};
        t.tm_year = 124;
        t.tm_mon = 4;
        t.tm_mday = 1;
        t.tm_hour = 13;
        t.tm_min = 5;
        t.tm_sec = 9;
        return t;
    };
    Language::screenshotTaken = "Screenshot taken: ";
    const size_t lines = screen->hud().chatGroup->get_members().size();
    screen->stage().screenshot();
    frame(10);
    EXPECT_FALSE(screen->stage().inProgress());
    const std::filesystem::path file =
        std::filesystem::path(ScreenshotWriter::folder()) / "Screenshot 2024-05-01 13-05-09.png";
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(screen->hud().chatGroup->get_members().size(), lines + 2);
    // The picture is the frame as drawn (the fixture's stage has no art: the HUD's texts and
    // bar on black), not one flat colour.
    const Ref<platform::BitmapData> shot = platform::BitmapData::fromPNGFile(file.string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->get_width(), 1280);
    size_t differing = 0;
    for (Int y = 0; y < shot->get_height(); y += 8)
        for (Int x = 0; x < shot->get_width(); x += 8)
            differing += shot->getPixel32(x, y) != shot->getPixel32(0, 0);
    EXPECT_GT(differing, 20u);

    // An unwritable folder: a trace line, no chat line, and the next shot works again.
    const std::string root = platform::SharedObject::get_saveRoot();
    std::filesystem::remove_all(ScreenshotWriter::folder());
    write("blocked", "");
    platform::SharedObject::setSaveRoot((dir.path() / "blocked").string());
    screen->stage().screenshot();
    frame(10);
    EXPECT_FALSE(screen->stage().inProgress());
    EXPECT_EQ(screen->hud().chatGroup->get_members().size(), lines + 2);
    EXPECT_EQ(tracesWith("could not be made"), 1u);
    platform::SharedObject::setSaveRoot(root);
    screen->stage().screenshot();
    frame(10);
    EXPECT_EQ(screen->hud().chatGroup->get_members().size(), lines + 4);
    ScreenshotWriter::localTime = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };
}

TEST_F(PlayPresentation, AStoryCutsceneRunsBeforeTheCountdownAndEnterSkipsIt) {
    song("onward", "onward");
    PlayState::isStoryMode = true;
    start("onward");
    EXPECT_TRUE(screen->flow().inCutscene);
    EXPECT_TRUE(screen->flow().hasCutscene);
    EXPECT_FALSE(screen->stage().camHUD()->visible);
    EXPECT_FALSE(screen->flow().startedCountdown);
    // The clip is not in the pack: a trace line, and the cutscene waits for its fallback end.
    EXPECT_EQ(tracesWith("PELLOOX_intro"), 1u);
    frame(100);
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_RETURN;
    down.key.keysym.sym = SDLK_RETURN;
    engine->app.handleSdlEvent(down);
    frame(10);
    frame(10);
    EXPECT_TRUE(screen->flow().startedCountdown);
    EXPECT_TRUE(screen->stage().camHUD()->visible);
    EXPECT_TRUE(PlayState::seenCutscene);
    // The 46 lines of the cutscene were printed at once (two sprites a line).
    EXPECT_EQ(screen->hud().chatGroup->get_members().size(), 92u);
    EXPECT_EQ(screen->hud().dialogueCount, 46);
}

}  // namespace
