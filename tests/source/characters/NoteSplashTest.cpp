/*
 * Checks the splash shown when a note is hit: its texture, opacity, draw offset, position, random
 * animation and colours. A splash is built once and then set up again for each hit with
 * setupNoteSplash, which picks a texture, places the sprite and starts one of two animations at a
 * random rate. After the animation ends the splash dies, and its group can hand it out again. The
 * texture falls back from the argument to the player's skin and then to the default, and the
 * colours come from the note or stay as they were. Many cases rely on the play screen the fixture
 * starts, and one takes it away for a while.
 */
#include <gtest/gtest.h>

#include <set>

#include "CharacterFixture.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/NoteSplash.h"
#include "source/notes/Note.h"
#include "source/notes/RGBPalette.h"
#include "source/notes/RGBShaderReference.h"
#include "source/play/PlayFixture.h"
#include "source/shell/GameConfig.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

// Adds splash atlases to the shared library, each with two animations of four frames, so that
// either random choice finds frames to play.
class SplashTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // There is no atlas called "QZFE" here, though a test below asks for that texture and
        // expects an animation to play.
        for (const char* skin : {"noteSplashes", "hardcore", "QZwhite", "custom"})
            atlas(std::string("noteSkins/splashes/") + skin, "shared",
                  {{"note splash 1", 4}, {"note splash 2", 4}});
    }

    // Sets up one splash twelve times and records each hit as "name@rate". The seed is set before
    // the splash is built, so random draws made during construction are part of the repeatable run
    // too.
    static std::vector<String> playedSequence(uint32_t seed) {
        vexel::VxG::random->set_initialSeed(seed);
        auto s = platform::makeRef<NoteSplash>();
        std::vector<String> out;
        for (int i = 0; i < 12; ++i) {
            s->setupNoteSplash(0, 0);
            const vexel::VxAnimation* a = s->animation->get_curAnim();
            out.push_back(a->name.value_or("") + "@" + std::to_string(Int(a->frameRate)));
        }
        return out;
    }
};

}  // namespace

TEST_F(SplashTest, ASplashPlaysOnceAtTwentyTwoToTwentySixFramesAndIsRecycled) {
    // A fixed seed makes the 200 draws below repeatable, so whether both ends of the range turn up
    // does not vary from run to run.
    vexel::VxG::random->set_initialSeed(5);
    auto group = platform::makeRef<vexel::VxTypedGroup<vexel::VxSprite>>();
    auto s = platform::makeRef<NoteSplash>(100, 200, 1);
    // The splash has to be a member before it dies, because recycle() at the end looks for a dead
    // member to reuse.
    group->add(s);
    EXPECT_EQ(s->textureLoaded.value_or(""), "noteSplashes");
    EXPECT_DOUBLE_EQ(s->alpha, 0.6);
    EXPECT_EQ(s->offsetX, 0);
    // Both start outside the expected range of 22 to 26, so the first draw replaces them.
    Float low = 100, high = 0;
    std::set<String> names;
    for (int i = 0; i < 200; ++i) {
        s->setupNoteSplash(10, 20, 0);
        const Float rate = s->animation->get_curAnim()->frameRate;
        low = std::min(low, rate);
        high = std::max(high, rate);
        names.insert(s->animation->get_curAnim()->name.value_or(""));
    }
    EXPECT_EQ(low, 22);
    EXPECT_EQ(high, 26);
    // The set drops repeats, so this shows that both animations were drawn and no other.
    EXPECT_EQ(names, (std::set<String>{"note0", "note1"}));
    EXPECT_FALSE(s->animation->get_curAnim()->looped);
    // Four frames at 22 per second or faster take under 0.19 s, so a few steps are enough; the
    // limit of 100 only keeps a broken animation from looping forever.
    for (int i = 0; i < 100 && !s->animation->get_curAnim()->finished; ++i) s->update(0.05);
    EXPECT_TRUE(s->alive);
    // The splash survives the update in which its animation finishes and is killed by the next
    // one.
    s->update(0.01);
    EXPECT_FALSE(s->alive);
    // The finished splash is the one the group offers for the next hit.
    Ref<vexel::VxSprite> again = group->recycle<NoteSplash>();
    EXPECT_EQ(again.get(), s.get());
    EXPECT_TRUE(again->alive);
}

TEST_F(SplashTest, ASeededGeneratorReproducesTheAnimationsAndRates) {
    EXPECT_EQ(playedSequence(42), playedSequence(42));
    // Guards against a sequence that ignores the seed, which the check above alone would let
    // through.
    EXPECT_NE(playedSequence(42), playedSequence(43));
}

TEST_F(SplashTest, TexturesSetOpacityAndOffsetsAndLoadOnlyOnChange) {
    // The opacity and offsets one texture is expected to bring with it.
    struct Case {
        const char* texture;
        Float alpha;
        Int offsetX, offsetY;
    };
    auto s = platform::makeRef<NoteSplash>();
    // Neighbouring entries differ, so each step has to load a new texture and replace the values
    // left by the one before. "custom" comes last because the check after the loop relies on it
    // being loaded.
    for (const Case& c : {Case{"QZFE", 1, 9, 15}, Case{"hardcore", 0.6, 0, 0},
                          Case{"noteSplashes", 0.6, 0, 0}, Case{"custom", 1, 22, 22}}) {
        SCOPED_TRACE(c.texture);
        s->setupNoteSplash(0, 0, 0, String(c.texture));
        EXPECT_EQ(s->textureLoaded.value_or(""), c.texture);
        EXPECT_DOUBLE_EQ(s->alpha, c.alpha);
        EXPECT_EQ(s->offsetX, c.offsetX);
        EXPECT_EQ(s->offsetY, c.offsetY);
        // 8 × 8 frames: the draw offset is the hitbox's 30 % less the texture's offsets, truncated.
        EXPECT_EQ(s->offset->x, Int(8 * 0.3 - c.offsetX));
        // Truncation goes towards zero: QZFE gives 2.4 - 9 = -6.6, so x is -6; "custom" gives 2.4
        // - 22 = -19.6, so -19; an offset of 0 gives 2.
        EXPECT_EQ(s->offset->y, Int(8 * 0.3 - c.offsetY));
        ASSERT_NE(s->animation->get_curAnim(), nullptr);
    }
    // The same texture again does not reload: an alpha set in between survives.
    s->set_alpha(0.25);
    // Holds the loaded frames so that the same object, and not just equal frames, can be expected
    // after the next setup.
    Ref<vexel::VxFramesCollection> before = s->get_frames();
    s->setupNoteSplash(0, 0, 0, String("custom"));
    EXPECT_DOUBLE_EQ(s->alpha, 0.25);
    EXPECT_EQ(s->get_frames(), before);
    // A script-given name that could leave the asset folders loads no atlas.
    traces.clear();
    s->setupNoteSplash(0, 0, 0, String("../../x"));
    EXPECT_FALSE(s->get_frames());
    EXPECT_EQ(s->animation->get_curAnim(), nullptr);
    EXPECT_FALSE(traces.empty());
}

TEST_F(SplashTest, TheSplashSitsOnTheStrumLineAndTakesThePlayersSkin) {
    // The play screen, its strum line and the player are all dereferenced below, so the test stops
    // here if one is missing.
    ASSERT_TRUE(PlayState::instance && PlayState::instance->judge().strumLine && PlayState::boyfriend);
    const Float lineY = PlayState::instance->judge().strumLine->y;
    auto s = platform::makeRef<NoteSplash>();
    // 777 is far from the line, so the result can only equal lineY if the y passed in was ignored;
    // x is kept as given.
    s->setupNoteSplash(300, lineY + 777, 2);
    EXPECT_DOUBLE_EQ(s->x, 300);
    EXPECT_DOUBLE_EQ(s->y, lineY);

    // Set before the next splash is built, as the constructor already reads the player's skin.
    PlayState::boyfriend->splashSkin = "custom";
    auto skinned = platform::makeRef<NoteSplash>();
    EXPECT_EQ(skinned->textureLoaded.value_or(""), "custom");
    skinned->setupNoteSplash(0, 0, 0, String("QZFE"));
    // The texture asked for in the call before applies to that one hit and is not remembered.
    skinned->setupNoteSplash(0, 0);  // no texture: the player's skin again
    EXPECT_EQ(skinned->textureLoaded.value_or(""), "custom");
    // An empty skin means the default texture.
    PlayState::boyfriend->splashSkin = "";
    skinned->setupNoteSplash(0, 0);
    EXPECT_EQ(skinned->textureLoaded.value_or(""), "noteSplashes");
}

TEST_F(SplashTest, WithoutAPlayScreenTheSplashKeepsItsYAndTheDefaultTexture) {
    // Kept so that the running screen can be put back on the last line. The checks in between are
    // EXPECT and not ASSERT, so a failure does not leave the test before that happens.
    PlayState* running = PlayState::instance;
    PlayState::instance = nullptr;
    auto s = platform::makeRef<NoteSplash>(400, 500, 3);
    EXPECT_EQ(s->textureLoaded.value_or(""), "noteSplashes");
    // Both coordinates end up 300 less than those passed to the constructor, while setupNoteSplash
    // below keeps the y it is given.
    EXPECT_DOUBLE_EQ(s->x, 100);
    EXPECT_DOUBLE_EQ(s->y, 200);
    s->setupNoteSplash(10, 20);
    EXPECT_DOUBLE_EQ(s->y, 20);
    PlayState::instance = running;
}

TEST_F(SplashTest, ShieldNotesTakeTheShieldColoursAndALaneSplashCopiesItsPalette) {
    auto s = platform::makeRef<NoteSplash>(0, 0, 2);
    Ref<RGBPalette> shared = Note::initializeGlobalRGBShader(2);
    // A new splash has its shader switched off and points at the palette shared by its lane. The
    // first hit with a note changes both.
    EXPECT_FALSE(s->rgbShader->get_enabled());
    EXPECT_EQ(s->rgbShader->get_parent(), shared);
    // These three note types ignore the lane's colours and use the shield set, although the note
    // sits in lane 2.
    for (Int type : {13, 14, 15}) {
        auto shield = Note::create(0, 2, nullptr, false, type);
        s->setupNoteSplash(0, 0, 2, std::nullopt, shield.get());
        EXPECT_EQ(uint32_t(s->rgbShader->get_r().toInt()), GameConfig::shieldRGB[0]) << type;
        EXPECT_EQ(uint32_t(s->rgbShader->get_g().toInt()), GameConfig::shieldRGB[1]) << type;
        EXPECT_EQ(uint32_t(s->rgbShader->get_b().toInt()), GameConfig::shieldRGB[2]) << type;
        EXPECT_TRUE(s->rgbShader->get_enabled());
    }
    // A plain note of another lane gives that lane's colours; the first lane's shared
    // palette keeps its own.
    const uint32_t sharedR = uint32_t(shared->get_r().toInt());
    auto blue = Note::create(0, 1, nullptr, false, 12);
    s->setupNoteSplash(0, 0, 1, std::nullopt, blue.get());
    EXPECT_EQ(uint32_t(s->rgbShader->get_r().toInt()), GameConfig::arrowRGB[1][0]);
    EXPECT_EQ(uint32_t(s->rgbShader->get_b().toInt()), GameConfig::arrowRGB[1][2]);
    // The splash now has a palette of its own. Writing through the shared one would recolour
    // whatever else uses that lane's colours.
    EXPECT_NE(s->rgbShader->get_parent(), shared);
    EXPECT_EQ(uint32_t(shared->get_r().toInt()), sharedR);
    // Without a note the colours of the last hit stay.
    s->setupNoteSplash(0, 0, 3);
    // The call above named lane 3 but passed no note, so the red is still that of lane 1.
    EXPECT_EQ(uint32_t(s->rgbShader->get_r().toInt()), GameConfig::arrowRGB[1][0]);
}

TEST_F(SplashTest, FieldsAndOperationsByName) {
    const vexel::VxPropertyRegistry& reg = NoteSplash::staticProperties();
    // Builds a splash from a list of values through the registry, with the same x, y and lane that
    // the constructor takes.
    vexel::VxValue made = reg.create({vexel::VxValue(10.0), vexel::VxValue(20.0), vexel::VxValue(Int(1))});
    ASSERT_TRUE(made.isObject());
    auto* s = static_cast<NoteSplash*>(made.object.self);
    EXPECT_EQ(reg.get<String>(s, "textureLoaded"), "noteSplashes");
    reg.set(s, "fpsVal", 30);
    EXPECT_EQ(s->fpsVal, 30);
    reg.call(
        s, "setupNoteSplash",
        {vexel::VxValue(5.0), vexel::VxValue(6.0), vexel::VxValue(Int(0)), vexel::VxValue(String("custom"))});
    EXPECT_EQ(s->textureLoaded.value_or(""), "custom");
    // The list holds only the first colour, red; green is then filled in as 0.
    reg.call(s, "updateRgb", {vexel::VxValue::list({vexel::VxValue(Int(0xFF102030))})});
    EXPECT_EQ(uint32_t(s->rgbShader->get_r().toInt()), 0xFF102030u);
    EXPECT_EQ(s->rgbShader->get_g().toInt(), 0);  // a missing entry counts as 0
    EXPECT_TRUE(reg.getObject(s, "rgbShader"));
}

namespace {

// Uses the play fixture instead, which starts a screen from a chart and saved settings.
class PlaySplashes : public PlayFixture {};

}  // namespace

TEST_F(PlaySplashes, WithSplashesOnThePlayScreenStartsItsGroupWithOneSplashInTheFirstLanesColours) {
    // The section has no notes, so the splash found in the group cannot come from a hit.
    chart("fixture", "fixture", fields("fixture"), R"({"mustHitSection": true, "sectionNotes": []})");
    tracks("fixture", 1000);
    // Has to be saved before start(), as the screen decides on the splash group while it is being
    // set up.
    saved["splash"] = true;
    start("fixture");
    ASSERT_TRUE(screen->judge().grpNoteSplashes);
    ASSERT_EQ(screen->judge().grpNoteSplashes->members.size(), 1u);
    auto* first = dynamic_cast<NoteSplash*>(screen->judge().grpNoteSplashes->members[0].get());
    // The cast gives null if the member is of another type, and the lines below dereference it.
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->rgbShader->get_enabled());
    EXPECT_EQ(uint32_t(first->rgbShader->get_r().toInt()), GameConfig::arrowRGB[0][0]);
    EXPECT_EQ(uint32_t(first->rgbShader->get_b().toInt()), GameConfig::arrowRGB[0][2]);
    EXPECT_TRUE(screen->judge().noteSplashOp());
}
