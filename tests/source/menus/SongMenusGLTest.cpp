/*
 * Writes small flat-coloured pictures and their atlases to a temporary asset folder, opens a real
 * window on them and runs the two song-choosing screens far enough to read pixels back. SetUp lays
 * out the files, loads the libraries and opens the window, in that order; each test then starts
 * one screen, runs frames and probes the last picture. Since each picture that matters has a
 * colour of its own, a single pixel tells which one lies there. Static game state is set on the
 * way in and reset on the way out, because it outlives each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/menus/FreeplayState.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PlayState.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

// The free-play list and the story menu in a real window, drawn by the GL renderer and read
// back: flat-coloured pictures, so each probe tells which picture lies where.
class SongMenusGLTest : public vexel::test::ScreenGLTest {
protected:
    // Each colour has a different strongest channel from the one it is compared with: DISC0 is
    // mostly red and DISC1 mostly green, so a tolerant comparison cannot take one for the other.
    static constexpr uint32_t CHAPTER1 = 0xFF204060, DISC0 = 0xFFC03020, DISC1 = 0xFF20C030;
    static constexpr uint32_t PICTURE0 = 0xFF602020, PICTURE1 = 0xFF206020;

    // Writes a 64 by 36 picture and an XML atlas with one frame covering all of it. The frame is
    // named with the prefix plus "0000", so an animation looked up by that prefix finds exactly
    // one frame.
    void atlas(const std::string& key, const std::string& prefix, uint32_t color) {
        image("assets/shared/images/" + key + ".png", 64, 36, color);
        dir.write("assets/shared/images/" + key + ".xml",
                  "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"x.png\">\n  <SubTexture name=\"" +
                      prefix + "0000\" x=\"0\" y=\"0\" width=\"64\" height=\"36\"/>\n</TextureAtlas>\n");
    }

    void SetUp() override {
        ScreenGLTest::SetUp();
        atlas("freeplay/background/freeplay chapt 1", "freeplay chapt 1 idle", CHAPTER1);
        atlas("freeplay/background/freeplay chapt 2", "freeplay chapt 2 idle", 0xFF000000);
        // The jukebox pictures are fully transparent, so they exist for loading but cannot change
        // the colour at a probe.
        atlas("freeplay/jukebox/jukebox chapt 1", "jukebox chapt 1 START", 0x00000000);
        atlas("freeplay/jukebox/jukebox chapt 2", "jukebox chapt 2 START", 0x00000000);
        // Disc 0 has its own colour and discs 1 to 8 share another, so a step from 0 to 1 shows as
        // a change from red to green.
        for (int i = 0; i < 9; ++i)
            image("assets/shared/images/freeplay/discs/disc " + std::to_string(i) + ".png", 140, 140,
                  i == 0 ? DISC0 : DISC1);
        atlas("story menu/chapt0", "chapt 1 idle", PICTURE0);
        // The frame prefix is "chapt 1 idle" for both chapt0 and chapt1, while chapt2 uses "chapt
        // 2 idle"; the file number and the prefix number do not run together.
        atlas("story menu/chapt1", "chapt 1 idle", PICTURE1);
        atlas("story menu/chapt2", "chapt 2 idle", 0xFF202060);
        image("assets/shared/images/aspect bars/aspectBars.png", W, H, 0x00000000);
        // These button images are given as a list of three equal colours, one for each button
        // state, so hovering or pressing would not alter the picture.
        for (const char* b : {"arrow_left", "arrow_right"})
            image(std::string("assets/images/qzButton/") + b + ".png", 11, 17,
                  std::vector<uint32_t>(3, 0xFF808080));
        for (const char* b : {"button_square", "checkboxes"})
            image(std::string("assets/images/qzButton/") + b + ".png", 20, 20,
                  std::vector<uint32_t>(3, 0xFF808080));
        image("assets/images/qzButton/button_large.png", 200, 20, std::vector<uint32_t>(3, 0xFF808080));
        image("assets/images/qzButton/checkmark.png", 20, 20, 0xFF00FF00);
        image("assets/images/healthBars.png", 84, 9, 0xFF00FF00);
        dir.write(
            "assets/data/tutorial/tutorial.json",
            R"({"song": {"song": "Tutorial", "bpm": 100, "speed": 1, "needsVoices": false, "notes": []}})");
        ASSERT_TRUE(loadLibraries(
            {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}}));
        openWindow();
        PlayState::initStatics();
        // The selection is static and would carry over from an earlier test; the disc probes need
        // it to start at 0.
        FreeplayState::curSelected = 0;
        StoryMenuState::weekUnlocked = {true, false, false};
    }
    void TearDown() override {
        // The game goes before the window, so that whatever it drew with is released while the
        // window still exists.
        dropGame();
        PlayState::initStatics();
        closeWindow();
        FreeplayState::curSelected = 0;
        ScreenGLTest::TearDown();
    }
};

}  // namespace

TEST_F(SongMenusGLTest, FreePlayDrawsTheSelectedDiscOverTheChapterAndSlidesToTheNext) {
    start([] { return Ref<vexel::VxState>(platform::makeRef<FreeplayState>()); });
    frames(40);
    // The probes index into this buffer, so a missing or short picture has to stop the test here.
    ASSERT_EQ(shown.size(), size_t(W * H));
    auto* fp = dynamic_cast<FreeplayState*>(vexel::VxG::get_state());
    ASSERT_TRUE(fp);
    // The selected disc spans x 570 to 710 and y 240 to 380; the chapter fills the rest.
    EXPECT_TRUE(near(at(640, 330), DISC0));
    EXPECT_TRUE(near(at(40, 400), CHAPTER1));
    EXPECT_TRUE(near(at(900, 330), CHAPTER1));
    // Moves the selection from disc 0 to disc 1; the frames after it give the slide time to bring
    // the new disc to the same probe point.
    fp->changeSelection(1);
    frames(50);
    EXPECT_TRUE(near(at(640, 330), DISC1));
}

TEST_F(SongMenusGLTest, TheStoryMenuSlidesTheFirstChapterPictureIn) {
    start([] { return Ref<vexel::VxState>(platform::makeRef<StoryMenuState>()); });
    frames(2);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // Two frames in, picture 0 still covers the middle. After 50 more the slide has put picture 1
    // there, and the second probe at x 300 shows that it also reaches well to the left.
    EXPECT_TRUE(near(at(640, 300), PICTURE0));
    frames(50);
    EXPECT_TRUE(near(at(640, 300), PICTURE1));
    EXPECT_TRUE(near(at(300, 300), PICTURE1));
}
