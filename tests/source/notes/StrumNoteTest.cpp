/*
 * Exercises a receptor: where it is placed, when it is coloured, how long its animations last and
 * how its texture loads. Each one is built, given a texture and told it joined a group; after that
 * playAnim picks the animation and switches the colour shader, while update advances the frames
 * and the reset timer. The lane palettes come from Note and are shared, so recolouring one
 * receptor must not reach them.
 */
#include <gtest/gtest.h>

#include "source/notes/NoteSheets.h"
#include "source/notes/StrumNote.h"
#include "source/shell/GameConfig.h"
#include "support/VxTestEngine.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

class StrumNoteTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    note_sheets::Libraries libraries;
    // The body runs after both members are built, so the libraries exist before the engine starts.
    StrumNoteTest() { engine.start(); }

    // Gives a receptor that has its texture and has been through postAddedToGroup, after which it
    // rests on static.
    static Ref<StrumNote> receptor(Int lane, Int player = 0) {
        auto s = platform::makeRef<StrumNote>(0, 0, lane, player);
        s->set_texture(String("noteSkins/funky"));
        s->postAddedToGroup();
        return s;
    }
    // An empty text stands for no current animation as well as for one without a name.
    static String current(const StrumNote& s) {
        return s.animation->get_curAnim() ? s.animation->get_curAnim()->name.value_or("") : "";
    }
};

}  // namespace

TEST_F(StrumNoteTest, AReceptorIsPlacedInItsLaneAndSideAndRestsUncoloured) {
    auto s = receptor(3, 1);
    // The sum is 1026 from a start at 0: 336 is 3 * 112 for lane 3, and 640 comes from player 1.
    EXPECT_DOUBLE_EQ(s->x, 50 + 336 + 640);
    EXPECT_EQ(s->ID, 3);
    EXPECT_EQ(current(*s), "static");
    EXPECT_EQ(s->numFrames, 20);
    EXPECT_DOUBLE_EQ(s->get_width(), 102);
    EXPECT_DOUBLE_EQ(s->scrollFactor->x, 0);
    // At rest the sprite has no shader at all, but the shared lane palette is already attached for
    // the next pressed or confirm.
    EXPECT_FALSE(s->rgbShader->get_enabled());
    EXPECT_EQ(s->shader, nullptr);
    EXPECT_EQ(s->rgbShader->get_parent(), Note::initializeGlobalRGBShader(3));
}

TEST_F(StrumNoteTest, PressedAndConfirmAreRecolouredAndStaticRestoresTheLaneColours) {
    auto s = receptor(1);
    s->playAnim(String("pressed"));
    EXPECT_TRUE(s->rgbShader->get_enabled());
    EXPECT_EQ(s->shader, Note::initializeGlobalRGBShader(1)->get_shader());
    // A script recolours the receptor: it gets its own palette, the lane keeps the shared one.
    s->rgbShader->set_r(VxColor(0xFF123456u));
    EXPECT_NE(s->rgbShader->get_parent(), Note::initializeGlobalRGBShader(1));
    EXPECT_EQ(Note::initializeGlobalRGBShader(1)->get_r(), VxColor(GameConfig::arrowRGB[1][0]));
    s->playAnim(String("static"));
    EXPECT_FALSE(s->rgbShader->get_enabled());
    EXPECT_EQ(s->shader, nullptr);
    // Both the reference and its palette are checked, since a reset that only stored the colour
    // would leave the shader on 0xFF123456.
    EXPECT_EQ(s->rgbShader->get_r(), VxColor(GameConfig::arrowRGB[1][0]));
    EXPECT_EQ(s->rgbShader->get_parent()->get_r(), VxColor(GameConfig::arrowRGB[1][0]));
    s->playAnim(std::nullopt);  // an absent name counts as not static
    EXPECT_TRUE(s->rgbShader->get_enabled());

    auto fixed = receptor(0);
    fixed->useRGBShader = false;
    for (const char* anim : {"pressed", "confirm", "static"}) {
        fixed->playAnim(String(anim));
        EXPECT_EQ(fixed->shader, nullptr) << anim;
    }
}

TEST_F(StrumNoteTest, EachLaneHasItsFramesAndTheGreenConfirmLastsTwiceAsLong) {
    for (Int lane = 0; lane < 4; ++lane) {
        auto s = receptor(lane);
        SCOPED_TRACE(lane);
        // Frame numbers go up in steps of four per lane: lane 2 rests on 2, is pressed on 6 and
        // 10, and confirms on 14 and 18.
        EXPECT_EQ(*s->animation->getByName("static")->frames, std::vector<Int>{lane});
        EXPECT_EQ(*s->animation->getByName("pressed")->frames, (std::vector<Int>{4 + lane, 8 + lane}));
        EXPECT_EQ(*s->animation->getByName("confirm")->frames, (std::vector<Int>{12 + lane, 16 + lane}));
        EXPECT_DOUBLE_EQ(s->animation->getByName("pressed")->frameRate, 12);
        EXPECT_FALSE(s->animation->getByName("confirm")->looped);
        // Two frames, each shown for its delay: done after 1/12 s at 24 frames a second, after
        // 1/6 s at 12.
        s->playAnim(String("confirm"), true);
        // Ten steps make 0.078 s, short of 1/12 s (0.083); the eleventh reaches 0.086. Steps of
        // 1/128 are exact in binary, so the sums carry no rounding error.
        for (int i = 0; i < 10; ++i) s->update(1.0 / 128);
        EXPECT_FALSE(s->animation->get_curAnim()->finished);
        s->update(1.0 / 128);
        EXPECT_EQ(s->animation->get_curAnim()->finished, lane != 2);
        for (int i = 0; i < 10; ++i) s->update(1.0 / 128);
        EXPECT_EQ(s->animation->get_curAnim()->finished, lane != 2);
        // 21 steps made 0.164 s, just under 1/6 s; the 22nd reaches 0.172 and ends lane 2 as well.
        s->update(1.0 / 128);
        EXPECT_TRUE(s->animation->get_curAnim()->finished);
    }
    EXPECT_EQ(*receptor(2)->animation->getByName("green")->frames, std::vector<Int>{6});
}

TEST_F(StrumNoteTest, TheSameTextureLoadsOnceAndANewOneKeepsTheAnimation) {
    auto s = receptor(0);
    s->playAnim(String("pressed"));
    // Holding the old animation keeps it alive, so a rebuilt one must have another address and the
    // comparison reveals a reload.
    Ref<vexel::VxAnimation> before = s->animation->getByName("pressed");
    s->set_texture(String("noteSkins/funky"));
    EXPECT_EQ(s->animation->getByName("pressed"), before);
    s->set_texture(String("noteSkins/normal"));
    EXPECT_NE(s->animation->getByName("pressed"), before);
    EXPECT_EQ(current(*s), "pressed");
    EXPECT_FALSE(s->animation->get_curAnim()->finished);

    // By name: as a property the reload runs, as a plain field the name is only stored.
    const vexel::VxPropertyRegistry& reg = StrumNote::staticProperties();
    reg.setField(s.get(), "texture", String("noteSkins/funky"));
    EXPECT_EQ(s->get_texture(), "noteSkins/funky");
    EXPECT_EQ(s->get_graphic()->key, "shared:assets/shared/images/noteSkins/normal.png");
    reg.set(s.get(), "texture", String("noteSkins/hardcore/funky"));
    EXPECT_EQ(s->get_graphic()->key, "shared:assets/shared/images/noteSkins/hardcore/funky.png");
    // The list has two entries, so there is none for b, which ends as colour 0.
    reg.call(s.get(), "updateRgb", {vexel::VxValue::list({vexel::VxValue(1), vexel::VxValue(2)})});
    EXPECT_EQ(s->rgbShader->get_b(), VxColor(0u));
}

TEST_F(StrumNoteTest, AResetTimeReturnsTheReceptorToRestOnce) {
    auto s = receptor(2);
    s->playAnim(String("confirm"), true);
    s->resetAnim = 0.125;
    int updates = 0;
    // The cap of 100 ends the loop if the receptor never returns to static.
    while (current(*s) != "static" && updates < 100) {
        s->update(1.0 / 64);
        ++updates;
    }
    // Each update takes 1/64 off 0.125, which is 8/64, so the eighth brings it to exactly 0.
    EXPECT_EQ(updates, 8);
    EXPECT_DOUBLE_EQ(s->resetAnim, 0);
    EXPECT_FALSE(s->rgbShader->get_enabled());
    s->playAnim(String("pressed"));
    // A negative reset time does not count down: a whole second leaves it and the animation alone.
    s->resetAnim = -1;
    s->update(1);
    EXPECT_EQ(current(*s), "pressed");
    EXPECT_DOUBLE_EQ(s->resetAnim, -1);
}

TEST_F(StrumNoteTest, AMissingOrUnsafeTextureLoadsNothing) {
    for (const char* texture : {"noteSkins/ghost", "../secret", "noteSkins/../../x", "/abs"}) {
        auto s = platform::makeRef<StrumNote>(0, 0, 0, 0);
        s->set_texture(String(texture));
        s->postAddedToGroup();
        EXPECT_EQ(s->get_frames(), nullptr) << texture;
    }
    EXPECT_EQ(
        libraries.tracesWith("Receptor image \"shared:assets/shared/images/noteSkins/ghost.png\" is missing"),
        1u);
    // One refusal each for ../secret, noteSkins/../../x and /abs. The ghost name is valid and
    // fails only for want of an image, so it is counted above instead.
    EXPECT_EQ(libraries.tracesWith("(not a valid name)"), 3u);
}
