/*
 * Tests the screen that opens a list of clips one after another and then starts the play screen. A
 * test replaces the list before the switch and gives the default library good, broken or missing
 * files. It then runs frames and reads the progress text and the trace. A clip that is missing or
 * does not report in time still counts as done, so the list comes to its end whatever happens to
 * one entry. The preloaded flag and the holding of video events are static and are reset around
 * each test.
 */
#include "source/shell/MP4Preloader.h"

#include <chrono>

#include "platform/app/MainThread.h"
#include "platform/media/VideoPlayer.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "support/VideoClip.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::MP4Preloader;
using platform::makeRef;
using platform::Ref;

namespace {

class Before : public vexel::VxState {};

class MP4PreloaderTest : public ScreenFixture {
protected:
    MP4Preloader* screen = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        image("assets/images/bg_images/dirt.png", 16, 16, {0xFF808080});
        text("assets/data/tune/tune.json",
             R"({"song": {"song": "Tune", "bpm": 120, "speed": 1, "needsVoices": false, "notes": []}})");
        // The play screen at the end of the list needs a song; this one has no notes and no
        // voices, so it asks for little.
        game::PlayHandOver::game.song = game::Song::loadFromJson("tune", "tune");
        game::PlayHandOver::game.storyWeek = 1;
        MP4Preloader::videoPreloaded = false;
    }
    void TearDown() override {
        // Released here as well, so that a test which held the events and failed halfway does not
        // leave later ones without reports.
        platform::VideoPlayer::setEventsHeld(false);
        MP4Preloader::videoPreloaded = false;
        game::PlayHandOver::game.storyWeek = 0;
        ScreenFixture::TearDown();
    }

    // A clip listed in the default library under "assets/videos/<key>.mp4".
    void clip(const std::string& key) {
        const std::string file = "assets/videos/" + key + ".mp4";
        std::filesystem::create_directories(dir.path() / "assets/videos");
        ASSERT_TRUE(testing_support::writeClip(dir.str() + "/" + file, 1));
        ASSERT_TRUE(defaults->addFile(file, "BINARY", file));
    }
    // A clip that is in the library but is not a video: the lookup succeeds and the trouble comes
    // when it is opened.
    void garbage(const std::string& key) {
        const std::string file = "assets/videos/" + key + ".mp4";
        dir.write(file, std::string(4096, 'g'));
        ASSERT_TRUE(defaults->addFile(file, "BINARY", file));
    }
    MP4Preloader* open(std::vector<std::string> keys) {
        startOn<Before>();
        vexel::VxG::sound->playMusic("assets/music/freakyMenu.ogg");
        auto preloader = makeRef<MP4Preloader>();
        // The list must be replaced before the switch, since the progress text already shows its
        // length once the screen is up.
        preloader->videosToPreload = std::move(keys);
        vexel::VxG::switchState(preloader);
        frames(2);
        screen = state<MP4Preloader>();
        return screen;
    }
    // Frames until the play screen is up, waiting for the video layer's reports between
    // them; false after 60 s.
    bool runToThePlayScreen() {
        // Measured on the real clock because the reports come from the video layer at its own
        // pace, however many frames have run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!state<game::PlayState>()) {
            if (std::chrono::steady_clock::now() > end) return false;
            platform::VideoPlayer::waitForEvents(20);
            frames(1);
        }
        return true;
    }
    size_t tracedWith(const std::string& part) const {
        size_t n = 0;
        // The comparison adds 1 for a line that contains the part and 0 for one that does not.
        for (const std::string& t : traces) n += t.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(MP4PreloaderTest, TheSevenCutscenesAreListedInOrder) {
    const MP4Preloader p;
    EXPECT_EQ(p.videosToPreload,
              (std::vector<std::string>{"PELLOOX_intro", "post_raid", "lego_pre_deepdark", "pre_deepdark",
                                        "the_fall", "post_fortress1", "PELLOOX_outro"}));
    EXPECT_EQ(p.videoCount, 0);
}

TEST_F(MP4PreloaderTest, EveryClipIsOpenedThenThePlayScreenStartsWithoutMusic) {
    clip("intro");
    garbage("broken");
    clip("outro");
    ASSERT_TRUE(open({"intro", "missing", "broken", "outro"}));
    EXPECT_EQ(screen->loadingText->text, "Preloading Videos... (0/4)");
    const Ref<vexel::VxSound> music = vexel::VxG::sound->music;
    // The first clip does not start until a second has passed, so at 0.9 s there is neither a
    // trace nor any progress.
    seconds(0.9);
    EXPECT_EQ(tracedCount("starting vid cache"), 0u);
    EXPECT_EQ(screen->loadingText->text, "Preloading Videos... (0/4)");
    ASSERT_TRUE(runToThePlayScreen());
    EXPECT_TRUE(MP4Preloader::videoPreloaded);
    EXPECT_EQ(tracedWith("The video missing counts as cached: it is not in the asset pack"), 1u);
    EXPECT_EQ(tracedWith("The video intro counts as cached"), 0u);
    EXPECT_EQ(tracedWith("The video outro counts as cached"), 0u);
    // The start line is traced for the missing and the broken clip too, hence four and not two.
    EXPECT_EQ(tracedCount("starting vid cache"), 4u);
    EXPECT_EQ(game::Paths::currentLevel, "week1");
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->get_playing());
}

TEST_F(MP4PreloaderTest, AClipThatNeverReportsTimesOutAndTheScreenStillFinishes) {
    clip("first");
    clip("second");
    platform::VideoPlayer::setEventsHeld(true);
    ASSERT_TRUE(open({"first", "second"}));
    // One second before the first clip plus a limit of five: at 5.9 s the clip is still being
    // waited for, at 6.1 s it has been given up.
    seconds(1 + 4.9);
    EXPECT_EQ(screen->loadingText->text, "Preloading Videos... (0/2)");
    seconds(0.2);
    EXPECT_EQ(screen->loadingText->text, "Preloading Videos... (1/2)");
    EXPECT_EQ(tracedWith("The video first counts as cached: it did not open in time"), 1u);
    // The second clip gets its own five seconds, which end at about 11 s; the two frames after
    // that carry out the switch.
    seconds(5);
    frames(2);
    EXPECT_TRUE(state<game::PlayState>());
    EXPECT_TRUE(MP4Preloader::videoPreloaded);
}

}  // namespace
