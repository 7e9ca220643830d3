/*
 * Builds characters by name from small generated atlases and checks which animation plays, which
 * frames it shows and where it is drawn. Most cases follow one path: put the atlas into the
 * library, construct the character, drive it with playAnim, dance or update, then read back the
 * animation name, offset or timers. The order matters, because a character built without its atlas
 * ends up with no frames. The play screen started by the fixture, the song tempo and the
 * handed-over song are shared state that changes how characters behave, so a case sets what it
 * depends on before it builds or updates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CharacterFixture.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/CharacterRoster.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"

using namespace game;

namespace {

String playing(const Character& c) { return c.currentAnimName(); }

// Returns a copy of the animation's frame numbers. A missing animation, or one without a frame
// list, gives an empty list, so callers can compare sizes and contents without checking for null
// first.
std::vector<Int> framesOf(const Character& c, const char* name) {
    Ref<vexel::VxAnimation> a = c.animation->getByName(name);
    return a && a->frames ? *a->frames : std::vector<Int>{};
}

}  // namespace

TEST_F(CharacterFixture, EveryRosterNameBuildsWithAllItsAnimations) {
    // Pins the size of the roster: adding or removing a name means changing this number too.
    ASSERT_EQ(CharacterRoster::names().size(), 34u);
    for (const String& name : CharacterRoster::names()) {
        // The atlas has to be in the library before the constructor runs. It is generated from the
        // same roster entry, so a missing animation below points to how the character was built,
        // not to absent art.
        rosterAtlas(name);
        auto cRef = platform::makeRef<Character>(0, 0, name);
        Character& c = *cRef;
        CharacterRoster::Info info;
        CharacterRoster::describe(name, info);
        for (const auto& a : info.animations) {
            Ref<vexel::VxAnimation> anim = c.animation->getByName(a.name);
            ASSERT_TRUE(anim) << name << ": " << a.name;
            // An animation whose prefix or frame numbers match nothing would be empty. The
            // generated atlas holds at least three frames per prefix, and more where higher frame
            // numbers are asked for, so an empty one means the lookup went wrong.
            EXPECT_GT(anim->get_numFrames(), 0) << name << ": " << a.name;
            EXPECT_EQ(anim->frameRate, a.fps) << name << ": " << a.name;
            EXPECT_EQ(anim->looped, a.looped) << name << ": " << a.name;
        }
        EXPECT_EQ(c.curCharacter, name);
    }
}

TEST_F(CharacterFixture, OddPrefixesAndAtlasesAreSpeltAsTheArtIs) {
    CharacterRoster::Info info;
    // Fills the shared info as a side effect, so checks that read info directly see the last name
    // looked up. An animation the roster lacks gives "(none)", which fails the comparison with a
    // readable message.
    auto prefixOf = [&](const char* name, const char* anim) {
        CharacterRoster::describe(name, info);
        for (const auto& a : info.animations)
            if (a.name == anim) return a.prefix;
        return String("(none)");
    };
    // The double space here and the missing space in "comboleft" below belong to the frame names
    // in the art. Tidying them in the roster would stop the prefix from matching.
    EXPECT_EQ(prefixOf("bf bastion", "singLEFT-ALT-COMBO"), "bf  bastion combo left");
    EXPECT_EQ(prefixOf("bf-cave", "singUP-COMBO"), "bf-cave combo up");
    EXPECT_EQ(prefixOf("bf-cave", "singLEFT-COMBO"), "bf-cave comboleft");
    EXPECT_EQ(prefixOf("bf nether", "singUP"), "bf nether up");
    EXPECT_EQ(prefixOf("bfterravox-death", "firstDeath"), "bfTerravoxDies.png Dies");
    // Still the entry for "bfterravox-death", left in info by the lookup just above. Moving this
    // check below another prefixOf call would test a different character.
    EXPECT_EQ(info.atlas, "death/bfTerravoxDies.png");
    EXPECT_EQ(info.library, "shared");
    EXPECT_EQ(prefixOf("bf-PNG", "idle"), "bf-mf idle");
    EXPECT_EQ(prefixOf("skelly", "nowayguitar"), "skelly HE PULL GUITARRRRRRRR");

    rosterAtlas("gf");
    auto gfRef = platform::makeRef<Character>(0, 0, "gf");
    Character& gf = *gfRef;
    // The two dances differ in length, 16 and 15 frames, so a swap of their frame lists shows up
    // here.
    EXPECT_EQ(framesOf(gf, "danceLeft").size(), 16u);
    EXPECT_EQ(framesOf(gf, "danceRight").size(), 15u);
    rosterAtlas("bf portal");
    auto portalRef = platform::makeRef<Character>(0, 0, "bf portal");
    Character& portal = *portalRef;
    EXPECT_EQ(framesOf(portal, "danceLeft").size(), 18u);
    EXPECT_EQ(framesOf(portal, "danceRight").size(), 17u);
    rosterAtlas("gf-car");
    auto carRef = platform::makeRef<Character>(0, 0, "gf-car");
    Character& car = *carRef;
    // The atlas has at least three frames for this prefix, so a single frame can only come from
    // the roster naming one frame number.
    EXPECT_EQ(framesOf(car, "singUP").size(), 1u);
}

TEST_F(CharacterFixture, SingingFallsBackThroughTheAlternateAndComboForms) {
    rosterAtlas("bf bastion");
    auto cRef = platform::makeRef<Character>(0, 0, "bf bastion");
    Character& c = *cRef;
    // Only the plain and "-ALT" names get offsets, with different values, so the offset read later
    // tells which name was used to look it up.
    c.addOffset("singUP", 1, 2);
    c.addOffset("singUP-ALT", 3, 4);
    c.altSingAnim = "-ALT";
    c.comboAnim = true;
    c.playAnim("singUP");
    // With both modifiers set the name is built up as "singUP" + "-ALT" + "-COMBO", and the
    // longest form that exists is the one that plays.
    EXPECT_EQ(playing(c), "singUP-ALT-COMBO");
    EXPECT_EQ(c.offset->x, 3);  // the combo suffix plays no part in the offset
    c.comboAnim = false;
    c.playAnim("singUP");
    EXPECT_EQ(playing(c), "singUP-ALT");
    c.altSingAnim = "-BLOCK";  // no such form: the plain name
    c.playAnim("singUP");
    EXPECT_EQ(playing(c), "singUP");
    EXPECT_EQ(c.offset->x, 1);
    c.altSingAnim = "";
    c.playAnim("hey");  // unknown: nothing plays, no offset
    EXPECT_EQ(playing(c), "singUP");
    // The offset goes back to 0 even though singUP is still the current animation, so the offset
    // follows the name requested and not the one showing.
    EXPECT_EQ(c.offset->x, 0);
    EXPECT_EQ(c.offset->y, 0);
    // Adding an offset for a name that already has one replaces it: x was 1 and is 7 from here on.
    c.addOffset("singUP", 7, 8);
    c.playAnim("singUP");
    EXPECT_EQ(c.offset->x, 7);
}

TEST_F(CharacterFixture, DancesOnlyOnThePlayScreenAndAlternatesForLeftRightDancers) {
    rosterAtlas("gf");
    auto gfRef = platform::makeRef<Character>(0, 0, "gf");
    Character& gf = *gfRef;
    // Singing left first fixes the side the dance starts from: danceLeft comes next, then
    // danceRight.
    gf.playAnim("singLEFT");
    gf.dance();
    EXPECT_EQ(playing(gf), "danceLeft");
    gf.dance();
    EXPECT_EQ(playing(gf), "danceRight");
    // hairBlow is not cut short by a beat: dance() leaves it playing, whereas it does replace a
    // sing.
    gf.playAnim("hairBlow");
    gf.dance();
    EXPECT_EQ(playing(gf), "hairBlow");

    // "gf-pixel" has only left and right dances; it alternates too.
    rosterAtlas("gf-pixel");
    auto pixelRef = platform::makeRef<Character>(0, 0, "gf-pixel");
    Character& pixel = *pixelRef;
    // The starting side is not assumed. The test only asks that the flag flips and that one of the
    // two dances plays.
    const bool before = pixel.danced;
    pixel.dance();
    EXPECT_NE(pixel.danced, before);
    EXPECT_TRUE(playing(pixel) == "danceLeft" || playing(pixel) == "danceRight");

    // "warden" has no plain idle: it dances only once a dance suffix is set.
    rosterAtlas("warden");
    auto wardenRef = platform::makeRef<Character>(0, 0, "warden");
    Character& warden = *wardenRef;
    warden.dance();
    EXPECT_EQ(playing(warden), "idle-begin");
    // The suffix is joined to "idle", which gives "idle-normal", a name this character does have.
    warden.altDanceAnim = "-normal";
    warden.dance();
    EXPECT_EQ(playing(warden), "idle-normal");

    // In debug mode dance() does nothing, so the animation chosen by hand stays on.
    gf.debugMode = true;
    gf.playAnim("singUP");
    gf.dance();
    EXPECT_EQ(playing(gf), "singUP");

    // Outside the play screen nothing dances.
    vexel::VxG::switchState(platform::makeRef<vexel::VxState>());
    // The frame lets the requested switch take place, so the next character is built and danced
    // under the plain state.
    engine.frame(10);
    auto menuRef = platform::makeRef<Character>(0, 0, "gf");
    Character& menu = *menuRef;
    menu.playAnim("singUP");
    menu.dance();
    EXPECT_EQ(playing(menu), "singUP");
}

TEST_F(CharacterFixture, AnOpponentGoesBackToDancingAfterItsSingDuration) {
    rosterAtlas("zombolio");
    auto cRef = platform::makeRef<Character>(0, 0, "zombolio");
    Character& c = *cRef;
    // The sing duration depends on the tempo. At 100 beats per minute a beat lasts 60 / 100 = 0.6
    // s; the 59 updates below add up to 0.59 s, and one more of 0.011 s makes 0.601 s. The extra
    // thousandth keeps rounding in the sum from leaving it just short of the limit.
    Conductor::changeBPM(100);
    c.playAnim("singUP");
    for (int i = 0; i < 59; ++i) c.update(0.01);
    EXPECT_EQ(playing(c), "singUP");
    c.update(0.011);  // 0.6 s of singing at 100 beats per minute
    EXPECT_EQ(playing(c), "idle");
    // The timer is cleared on the way back to idle, so the next sing is counted from zero.
    EXPECT_EQ(c.holdTimer, 0);

    // A player character never does this by itself.
    rosterAtlas("bf");
    auto bfRef = platform::makeRef<Boyfriend>(0, 0, "bf");
    Boyfriend& bf = *bfRef;
    bf.playAnim("singUP");
    // A full second, well past the 0.6 s after which the opponent above went back to idle.
    for (int i = 0; i < 100; ++i) bf.update(0.01);
    EXPECT_EQ(playing(bf), "singUP");

    // A special animation of kind 1 ends as soon as a sing plays; no dance that frame.
    c.playAnim("singDOWN");
    c.specialAnim = 1;
    c.update(0.001);
    EXPECT_EQ(c.specialAnim, 0);
    EXPECT_EQ(playing(c), "singDOWN");
}

TEST_F(CharacterFixture, APlayerIsMirroredAndNonPlayerArtSwapsLeftAndRight) {
    rosterAtlas("gf");
    auto plainRef = platform::makeRef<Character>(0, 0, "gf");
    Character& plain = *plainRef;
    auto mirroredRef = platform::makeRef<Character>(0, 0, "gf", true);
    Character& mirrored = *mirroredRef;
    // Compared with the unmirrored character rather than with a fixed value, because the roster
    // art may itself start out flipped.
    EXPECT_NE(mirrored.flipX, plain.flipX);
    // Each prefix has its own stretch of the generated atlas, so the frame lists tell the left art
    // from the right. Mirroring turns a left pose into a right one, and swapping the lists makes
    // up for that.
    EXPECT_EQ(framesOf(mirrored, "singLEFT"), framesOf(plain, "singRIGHT"));
    EXPECT_EQ(framesOf(mirrored, "singRIGHT"), framesOf(plain, "singLEFT"));

    rosterAtlas("bf-pixel");
    auto bfRef = platform::makeRef<Character>(0, 0, "bf-pixel", true);
    Character& bf = *bfRef;
    auto bfPlainRef = platform::makeRef<Character>(0, 0, "bf-pixel");
    Character& bfPlain = *bfPlainRef;
    // Art drawn for the player already faces the right way, so it is neither flipped nor has its
    // sides swapped.
    EXPECT_FALSE(bf.flipX);
    EXPECT_EQ(framesOf(bf, "singLEFT"), framesOf(bfPlain, "singLEFT"));
}

TEST_F(CharacterFixture, IconNamesAndUnknownCharacters) {
    // Several characters share an icon, while names without a special case, such as "bf winter"
    // and "zombolio", come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"bf", "bf-pixel"},           {"bf winter", "bf winter"}, {"pillager run", "pillager"},
        {"bf-warden", "bf-terravox"}, {"gf walk", "gf-terravox"}, {"gf-car", "gf-pixel"},
        {"zombolio", "zombolio"}};
    for (const auto& [name, icon] : cases) EXPECT_EQ(Character::getIconPath(name), icon) << name;

    // No name at all selects "bf". No atlas has been added in this test, so the name and icon are
    // settled even when no art can be loaded.
    auto noneRef = platform::makeRef<Character>(0, 0, std::nullopt);

    Character& none = *noneRef;
    EXPECT_EQ(none.curCharacter, "bf");
    EXPECT_EQ(none.iconPath, "bf-pixel");
    EXPECT_FALSE(none.isPlayer);

    // No such name, or no atlas: no frames, no animations, no crash.
    auto strangerRef = platform::makeRef<Character>(5, 5, "nobody");
    Character& stranger = *strangerRef;
    EXPECT_EQ(stranger.iconPath, "nobody");
    stranger.playAnim("singUP");
    stranger.dance();
    stranger.update(0.1);
    EXPECT_EQ(playing(stranger), "");
    EXPECT_EQ(stranger.offset->x, 0);
    // "skelly" is on the roster, but its atlas was not generated here. This is the known name
    // without art, next to the unknown name above.
    auto noAtlasRef = platform::makeRef<Character>(0, 0, "skelly");
    Character& noAtlas = *noAtlasRef;
    EXPECT_EQ(playing(noAtlas), "");
    EXPECT_EQ(noAtlas.numFrames, 0);
}

TEST_F(CharacterFixture, TheDefaultPlayerIsDrawnSmallerForOneSong) {
    rosterAtlas("bf");
    // Built before the song is set, so this one keeps the normal size and serves as the measure
    // for the small one.
    auto normalRef = platform::makeRef<Character>(0, 0, "bf");
    Character& normal = *normalRef;
    // Has to come before the second character is built, since the song's name decides the size
    // during construction. The fixture clears the song again in TearDown.
    PlayHandOver::game.song = Song::fromText("{\"song\":{\"song\":\"Pigomania\",\"notes\":[],\"bpm\":100}}");
    ASSERT_TRUE(PlayHandOver::game.song);
    auto smallRef = platform::makeRef<Character>(0, 0, "bf");
    Character& small = *smallRef;
    // The width becomes the integer part of 0.4 of its own.
    EXPECT_DOUBLE_EQ(small.width, std::floor(normal.width * 0.4));
    // Cutting to whole pixels can take the scale below 0.4: a width of 8 becomes 3, which is a
    // scale of 0.375.
    EXPECT_LT(small.scale->x, 0.45);
}
