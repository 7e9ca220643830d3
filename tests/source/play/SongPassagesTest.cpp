// The songs' scripted passages over whole charts: each song is played from its start on a
// chart of its own tempo that reaches past its last event, through the frame loop's step
// and beat hooks, and each passage is checked at its beats.
#include <cmath>
#include <map>

#include "PlayFixture.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/CharacterRoster.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Language.h"
#include "source/menus/FreeplayState.h"
#include "source/notes/StrumNote.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayVitals.h"
#include "source/play/SongEvents.h"
#include "source/play/SongFlow.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

using namespace game;
using vexel::VxEase;

namespace {

class SongPassagesTest : public PlayFixture {
protected:
    // A chart of the song at its own tempo, one section per bar up to `lastBeat` and a bar
    // beyond, with no notes, and a quiet instrumental as long.
    void wholeSong(const std::string& name, const std::string& stage, Float bpm, Int lastBeat,
                   const std::string& opponent = "dad") {
        std::string sections;
        for (Int bar = 0; bar <= lastBeat / 4 + 1; ++bar)
            sections += std::string(bar ? ", " : "") +
                        "{\"mustHitSection\": " + (bar % 2 ? "true" : "false") + ", \"sectionNotes\": []}";
        std::string f = fields(name, "\"stage\": \"" + stage + "\"");
        f.replace(f.find("\"bpm\": 120"), 10, "\"bpm\": " + std::to_string(bpm));
        f.replace(f.find("\"needsVoices\": true"), 19, "\"needsVoices\": false");
        f.replace(f.find("\"player2\": \"dad\""), 16, "\"player2\": \"" + opponent + "\"");
        chart(name, name, f, sections);
        write("assets/data/" + name + "/0.offset", "");
        const Float seconds = (lastBeat + 8) * 60 / bpm;
        writeBytes("assets/songs/" + name + "/Inst.ogg", quietTrack(int(std::ceil(seconds))));
        start(name);
        ASSERT_TRUE(screen);
    }
    // Silence at a low rate, made once per length for the whole run.
    static const std::vector<uint8_t>& quietTrack(int seconds) {
        static std::map<int, std::vector<uint8_t>> made;
        auto [at, fresh] = made.try_emplace(seconds);
        if (fresh)
            at->second =
                testing_support::encodeOgg(std::vector<float>(size_t(seconds) * 8000, 0.0f), 1, 8000, 0);
        return at->second;
    }

    // The step the song clock stands on (no tempo changes in these charts).
    static Int clockStep() { return Int(std::floor(Conductor::songPosition / Conductor::stepCrochet)); }
    // Frames of a few milliseconds until the song clock stands on `step`; then the frame of
    // the step's hooks, taking no time, so what the hooks set is seen as they left it.
    void playToStep(Int step) {
        ASSERT_LT(screen->curStep, step) << "already past";
        for (int i = 0; i < 200000 && clockStep() < step; ++i) frame(FRAME_MS);
        ASSERT_EQ(clockStep(), step) << "a frame stepped over it";
        before_.assign(vexel::VxTween::globalManager->tweens().begin(),
                       vexel::VxTween::globalManager->tweens().end());
        gameZoom_ = gameCamera().zoom;
        hudZoom_ = stage().camHUD()->zoom;
        frame(0);
        ASSERT_EQ(screen->curStep, step);
    }
    void playTo(Int beat) { playToStep(beat * 4); }
    // Frames until `seconds` of song have passed.
    void playFor(Float seconds) {
        for (int i = 0, n = int(std::ceil(seconds * 1000 / FRAME_MS)); i < n; ++i) frame(FRAME_MS);
    }
    static constexpr double FRAME_MS = 10;
    std::vector<Ref<vexel::VxTween>> before_;
    Float gameZoom_ = 0, hudZoom_ = 0;

    // [SECTION] Tweens

    // The newest running tween of the object (of the field when given); null when none.
    static vexel::VxTween* tweenOf(const void* object, const char* field = nullptr) {
        vexel::VxTween* found = nullptr;
        const String f = field ? field : "";
        for (const Ref<vexel::VxTween>& t : vexel::VxTween::globalManager->tweens())
            if (t && !t->finished && t->isTweenOf(object, field ? &f : nullptr)) found = t.get();
        return found;
    }
    // Whether the tween's ease is `ease` (null: linear), sampled along the run.
    static bool eases(const vexel::VxTween& t, vexel::VxEaseFunction ease) {
        for (Float x : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const Float got = t.ease ? t.ease(x) : x;
            const Float want = ease ? ease(x) : x;
            if (std::abs(got - want) > 1e-12) return false;
        }
        return true;
    }
    // A running tween of the field over `seconds` with the ease.
    static void expectTween(const void* object, const char* field, Float seconds, vexel::VxEaseFunction ease,
                            const std::string& what) {
        vexel::VxTween* t = tweenOf(object, field);
        ASSERT_TRUE(t) << what << ": no tween of " << field;
        EXPECT_NEAR(t->duration, seconds, 1e-9) << what << " " << field;
        EXPECT_TRUE(eases(*t, ease)) << what << " " << field;
    }
    Float beats(Float n) const { return n * Conductor::crochet / 1000; }

    // The tweens the last step's frame started.
    std::vector<vexel::VxTween*> started() const {
        std::vector<vexel::VxTween*> out;
        for (const Ref<vexel::VxTween>& t : vexel::VxTween::globalManager->tweens())
            if (t && std::find(before_.begin(), before_.end(), t) == before_.end()) out.push_back(t.get());
        return out;
    }
    // Whether the last step's frame started a tween of the object's field.
    bool startedOn(const void* object, const char* field) const {
        const String f = field;
        for (vexel::VxTween* t : started())
            if (t->isTweenOf(object, &f)) return true;
        return false;
    }
    // The zoom the last step's frame added to the game camera and to the HUD's.
    Float gamePush() const { return gameCamera().zoom - gameZoom_; }
    Float hudPush() const { return stage().camHUD()->zoom - hudZoom_; }

    // A Sparrow atlas "<base>.png/.xml" with `count` 8 x 8 frames per prefix.
    void atlas(const std::string& base, const std::vector<std::pair<std::string, int>>& prefixes) {
        int total = 0;
        for (const auto& p : prefixes) total += p.second;
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        int i = 0;
        for (const auto& [prefix, n] : prefixes)
            for (int k = 0; k < n; ++k, ++i) {
                char number[16];
                std::snprintf(number, sizeof number, "%04d", k);
                xml += "  <SubTexture name=\"" + prefix + number + "\" x=\"" + std::to_string(i * 8) +
                       "\" y=\"0\" width=\"8\" height=\"8\"/>\n";
            }
        write(base + ".xml", xml + "</TextureAtlas>\n");
        image(base + ".png", 8 * std::max(total, 1), 8);
    }
    static std::string animOf(const vexel::VxSprite* s) {
        const vexel::VxAnimation* a = s && s->animation ? s->animation->get_curAnim() : nullptr;
        return a && a->name ? std::string(*a->name) : std::string();
    }

    // The title cards shown so far: texts of the state naming the song now playing.
    size_t titleCards() const {
        const String card = Language::nowPlaying + PlayState::getSongPlaying(PlayState::lowerSongName());
        return size_t(std::count_if(screen->members.begin(), screen->members.end(), [&](const auto& m) {
            auto* text = dynamic_cast<const vexel::VxText*>(m.get());
            return text && text->text == card;
        }));
    }

    SongEvents& events() { return screen->events(); }
    PlayStage& stage() const { return screen->stage(); }
    PlayHud& hud() { return screen->hud(); }
    static vexel::VxCamera& gameCamera() { return *vexel::VxG::get_camera(); }
};

// [SECTION] Fortress

// The side change: the icons leave and come back swapped, the classic bar turns to the other
// side's colours and mirrors, the position bar fades out and back, with the eases the
// song's tweens take (quadOut unless named).
TEST_F(SongPassagesTest, FortressSideChangeSwapsTheSidesWithEasedTweens) {
    saved["songPosition"] = true;
    FreeplayState::useTerravoxHealth = false;
    wholeSong("fortress", "nether", 180, 380);
    PlayHud& h = hud();
    playTo(376);
    EXPECT_EQ(PlayState::curStage, "nether2");
    EXPECT_FALSE(screen->vitals().canDieFromResetButton);
    EXPECT_FALSE(events().flags().dadcanDance);
    EXPECT_FALSE(events().flags().bfcanDance);
    EXPECT_FALSE(events().flags().pigsDoTheDanceyDance);
    Character* piglins = PlayState::dad.get();
    EXPECT_EQ(piglins->curCharacter, "alive-piglins");
    EXPECT_EQ(piglins->charName, Language::piglinName);
    EXPECT_EQ(piglins->barPrefix, "yellow");
    EXPECT_EQ(uint32_t(piglins->iconColor), 0xFFE8A074u);
    const Float p1x = h.iconP1->ogPos->x, p2x = h.iconP2->ogPos->x;
    expectTween(h.iconP1.get(), "alpha", beats(1.5), VxEase::quadOut, "iconP1 leaves");
    expectTween(h.iconP2.get(), "alpha", beats(1.5), VxEase::quadOut, "iconP2 leaves");
    expectTween(h.healthBarDad.get(), nullptr, beats(4) - 1, VxEase::quadOut, "opponent colour");
    expectTween(h.healthBar.get(), "value", beats(4), VxEase::quadOut, "bar value");
    EXPECT_EQ(tweenOf(h.healthBar.get(), "value")->type, vexel::VxTween::ONESHOT);
    expectTween(PlayState::songPosBar.get(), "alpha", beats(1.5), VxEase::quadOut, "position bar");
    for (int i = 0; i < 4; ++i)
        expectTween(PlayState::playerStrums->members[i].get(), "x", beats(4), VxEase::quadOut, "receptor");

    playTo(377);
    EXPECT_FALSE(stage().camZooming);
    EXPECT_NEAR(gamePush(), 0.105, 1e-9);
    // Gone after a beat and a half, each 50 pixels further out.
    for (int i = 0; i < 4 && h.iconP1->alpha > 0; ++i) playFor(0.1);
    EXPECT_EQ(h.iconP1->alpha, 0);
    EXPECT_EQ(h.iconP2->alpha, 0);
    EXPECT_NEAR(h.iconP1->ogPos->x, p1x + 50, 1e-9);
    EXPECT_NEAR(h.iconP2->ogPos->x, p2x - 50, 1e-9);
    EXPECT_EQ(PlayState::songPosBar->alpha, 0);

    playTo(378);
    EXPECT_EQ(h.iconP1->curChar, "bf-terravox");
    EXPECT_EQ(h.iconP2->curChar, "piglin");
    EXPECT_TRUE(h.iconP2->isPlayer);
    // The ogPos of each is the other's, and they move back in by 50.
    EXPECT_NEAR(h.iconP1->ogPos->x, p2x - 50, 1e-9);
    EXPECT_NEAR(h.iconP2->ogPos->x, p1x + 50, 1e-9);
    expectTween(h.iconP1.get(), "alpha", beats(1.5), VxEase::quadOut, "iconP1 returns");
    expectTween(h.iconP2.get(), "alpha", beats(1.5), VxEase::quadOut, "iconP2 returns");
    expectTween(PlayState::songPosBar.get(), "alpha", beats(1.5), VxEase::quadOut, "position bar back");

    playTo(380);
    EXPECT_TRUE(stage().camZooming);
    EXPECT_TRUE(screen->vitals().canDieFromResetButton);
    EXPECT_EQ(events().flags().pigosALT, "-ALT");
    EXPECT_EQ(PlayState::dad->altSingAnim, "-ALT");
    EXPECT_EQ(PlayState::boyfriend->altDanceAnim, "-ALT");
    EXPECT_EQ(stage().bfCamPosX, 1500);
    EXPECT_EQ(stage().dadCamPosX, 850);
    expectTween(stage().camHUD().get(), "alpha", beats(1), VxEase::quadOut, "HUD back");
    // The bar's run ends mirrored, on the player's colour, the opponent's side on the piglins'.
    playFor(beats(2));
    EXPECT_TRUE(h.healthBar->flipX);
    EXPECT_EQ(h.healthBar->get_value(), screen->vitals().health);
    EXPECT_EQ(h.healthBarDad->color, vexel::VxColor(0xFFE8A074u));
    EXPECT_EQ(h.iconP1->alpha, 1);
}

// The step pulse runs on its pattern (a sixteenth's sixth step, a bar's twelfth) only on
// beats 381 to 443 and after 508; the sway of 444 to 507 alternates its end point.
TEST_F(SongPassagesTest, FortressPulsesOnItsStepsOnlyInsideItsWindows) {
    wholeSong("fortress", "nether", 180, 512);
    struct Case {
        Int step;
        Float zoom;
    } cases[] = {{1526, 0.06}, {1530, 0}, {1548, 0.06}, {1740, 0.06},
                 {1766, 0.06}, {1782, 0}, {1990, 0},    {2038, 0.06}};
    for (const Case& c : cases) {
        playToStep(c.step);
        EXPECT_NEAR(gamePush(), c.zoom, 1e-9) << c.step;
        EXPECT_NEAR(hudPush(), c.zoom / 2, 1e-9) << c.step;
    }
}

TEST_F(SongPassagesTest, FortressSwaysTheHudBetweenTenAndMinusTenAcrossTheStretch) {
    wholeSong("fortress", "nether", 180, 508);
    playTo(443);
    EXPECT_FALSE(startedOn(stage().camHudStatic().get(), "x"));
    for (Int b = 444; b <= 448; ++b) {
        playTo(b);
        // The beat before ended near its end point.
        if (b > 444) {
            EXPECT_NEAR(stage().camHudStatic()->x, (b - 1) % 2 ? -10 : 10, 0.1) << b;
        }
        bool swayed = false;
        for (vexel::VxTween* t : started())
            if (t->isTweenOf(stage().camHudStatic().get()) && std::abs(t->duration - beats(1)) < 1e-9 &&
                eases(*t, VxEase::quadOut))
                swayed = true;
        EXPECT_TRUE(swayed) << b;
    }
    playTo(508);
    expectTween(stage().camHudStatic().get(), "x", beats(1), VxEase::quadOut, "back to the middle");
}

// [SECTION] Spawners

// The creature ignites and explodes, the opponent becomes the skeleton and later takes up
// the guitar; the odd-beat dance never cuts into the creature's two animations.
TEST_F(SongPassagesTest, SpawnersIgnitesExplodesSwapsToTheSkeletonAndTakesUpTheGuitar) {
    atlas("assets/images/cave/trevvin",
          {{"trevvin idle", 23}, {"trevvin ignite", 12}, {"trevvin explode", 30}});
    atlas("assets/images/cave/bgtrevvin", {{"bgtrevvin idle", 23}});
    wholeSong("spawners", "cave", 165, 469, "zombolio");
    PlayStage& st = stage();
    ASSERT_GE(st.dadArray().size(), 2u);
    ASSERT_TRUE(st.scenery().trevvin && st.scenery().trevvin->animation);
    const Float skellyX = st.dadArray()[1]->x;

    playTo(222);
    EXPECT_EQ(animOf(st.scenery().trevvin.get()), "ignite");
    EXPECT_EQ(st.dadCamZoom, 0.3);
    EXPECT_EQ(st.bfCamZoom, 0.6);
    EXPECT_FALSE(st.canTween());
    EXPECT_EQ(st.defaultCamAngle, 0);
    EXPECT_DOUBLE_EQ(gameCamera().followLerp, 0.08);
    expectTween(st.scenery().blackLow.get(), "alpha", 1.0, VxEase::quadOut, "bars out");
    expectTween(st.scenery().blackTop.get(), "x", 1.5, VxEase::quartOut, "bars out");
    expectTween(st.scenery().blackLow.get(), "x", 1.3, VxEase::quartOut, "bars out");
    for (const Ref<StrumNote>& r : PlayState::strumLineNotes->members)
        expectTween(r.get(), "y", 1.0, VxEase::quadOut, "to the line");
    expectTween(hud().iconP2.get(), "alpha", 0.2, VxEase::quadOut, "HUD on");
    playTo(223);
    EXPECT_EQ(animOf(st.scenery().trevvin.get()), "ignite") << "the odd-beat dance waits";

    playTo(224);
    EXPECT_EQ(PlayState::dad, st.dadArray()[1]);
    EXPECT_NEAR(PlayState::dad->x, skellyX + 50, 1e-9);
    EXPECT_EQ(hud().iconP2->curChar, "skelly");
    EXPECT_EQ(hud().healthBarDad->color, vexel::VxColor(uint32_t(PlayState::dad->iconColor)));
    EXPECT_EQ(animOf(st.scenery().trevvin.get()), "explode");
    EXPECT_FALSE(screen->judge().receptorBounce());
    EXPECT_EQ(st.camHUD()->alpha, 0);
    EXPECT_EQ(st.scenery().blackStuff->alpha, 1);
    EXPECT_EQ(st.scenery().whiteStuff->alpha, 1);
    expectTween(st.scenery().whiteStuff.get(), "alpha", beats(2), VxEase::quadOut, "flash");
    EXPECT_EQ(st.camHUD()->get_fxShakeIntensity(), 0.085);
    EXPECT_EQ(st.camHUD()->get_fxShakeDuration(), 0.4);
    EXPECT_EQ(gameCamera().get_fxShakeIntensity(), 0.083);
    EXPECT_EQ(gameCamera().get_fxShakeDuration(), 0.3);
    EXPECT_DOUBLE_EQ(gameCamera().followLerp, 0.04);
    EXPECT_EQ(st.dadCamZoom, 0.3);
    EXPECT_EQ(st.bfCamZoom, 0.3);

    // Beat 222's slide has put every receptor on one height.
    playTo(226);
    const Float line = screen->judge().strumLine->y - screen->judge().strumLineCinematicOffset;
    for (const Ref<StrumNote>& r : PlayState::strumLineNotes->members) EXPECT_NEAR(r->y, line, 1e-6);

    playTo(228);
    EXPECT_EQ(st.dadCamZoom, 0.7);
    EXPECT_EQ(st.dadCamPosY, 230);
    EXPECT_EQ(st.bfCamZoom, 0.3);
    expectTween(screen->judge().strumLine.get(), "y", 1.0, VxEase::quadOut, "line marker");

    playTo(232);
    for (vexel::VxSprite* o : {st.scenery().trevvin.get(), st.scenery().bgtrevvin.get(),
                               static_cast<vexel::VxSprite*>(PlayState::boyfriend.get())})
        EXPECT_EQ(o->alpha, 1);
    ASSERT_EQ(animOf(st.scenery().trevvin.get()), "explode");
    EXPECT_EQ(st.scenery().trevvin->animation->get_curAnim()->curFrame, 24);
    EXPECT_EQ(st.scenery().blackStuff->alpha, 0);
    EXPECT_NEAR(gamePush(), 0.3 + (st.camZooming ? 0.06 : 0), 1e-9);
    expectTween(st.camHUD().get(), "alpha", beats(2), VxEase::quadOut, "HUD back");
    expectTween(st.scenery().whiteStuff.get(), "alpha", beats(2), VxEase::quadOut, "flash out");

    playTo(384);
    EXPECT_TRUE(events().flags().skellyAltAnims);
    // The off-beat pulse: 262 to 391, not on the multiples of 4.
    for (Int b : {387, 388, 389, 391, 392, 393}) {
        playTo(b);
        const bool pulse = b <= 391 && b % 4 != 0;
        const bool common = st.camZooming && b % 4 == 0;
        EXPECT_NEAR(gamePush(), (pulse ? 0.025 : 0) + (common ? 0.06 : 0), 1e-9) << b;
        EXPECT_NEAR(hudPush(), (pulse ? 0.03 : 0) + (common ? 0.03 : 0), 1e-9) << b;
        if (b == 388) {
            Character* skelly = PlayState::dad.get();
            EXPECT_EQ(skelly->charName, Language::skeletonWithGuittarName);
            EXPECT_EQ(skelly->altSingAnim, "-GUITAR");
            EXPECT_EQ(skelly->altDanceAnim, "-GUITAR");
            EXPECT_EQ(skelly->specialAnim, 1);
            expectTween(&gameCamera(), "zoom", 1.0, VxEase::expoInOut, "guitar zoom");
            expectTween(hud().iconP2.get(), "alpha", 1.0, VxEase::quadOut, "HUD off");
            expectTween(st.scenery().blackTop.get(), "x", 1.5, VxEase::quartOut, "bars in");
        }
    }
    EXPECT_EQ(st.dadCamZoom, 1.0) << "set when the guitar zoom ends";

    playTo(462);
    EXPECT_EQ(animOf(st.scenery().trevvin.get()), "ignite");
    playTo(463);
    EXPECT_EQ(animOf(st.scenery().trevvin.get()), "ignite");
    playTo(464);
    EXPECT_EQ(animOf(st.scenery().trevvin.get()), "explode");
    EXPECT_EQ(st.scenery().blackStuff->alpha, 1);
    expectTween(st.scenery().whiteStuff.get(), "alpha", beats(2), VxEase::quadOut, "last flash");
    playTo(469);
    expectTween(st.camHUD().get(), "alpha", beats(0.5), VxEase::quadOut, "HUD out");
}

// [SECTION] Pigomania

// The three passages: each beat pushes both zooms its own way and pulses the shader for half
// a beat; the second whitens the vignette. Beats 216 to 223 and after 295 have none.
TEST_F(SongPassagesTest, PigomaniaPulsesItsThreePassagesOnTheirBeats) {
    saved["vfx"] = true;
    wholeSong("pigomania", "pigo", 175, 296, "old-zombPig");
    auto* shader = dynamic_cast<BlurVignetteShader*>(stage().butVignetteShader().get());
    ASSERT_TRUE(shader);
    // The camera takes a lerp up to the one that snaps at its frame rate.
    const Float snap = 60.0 / vexel::VxG::updateFramerate;
    playTo(1);
    EXPECT_DOUBLE_EQ(gameCamera().followLerp, std::min(0.6, snap));
    for (Int b : {119, 120, 121, 182, 183, 184, 185, 214, 215, 216, 222, 223, 224, 225, 294, 295, 296}) {
        const bool wasWhite = shader->get_whiteVignette();
        playTo(b);
        const bool first = b >= 120 && b <= 183, second = b >= 224 && b <= 295,
                   third = b >= 184 && b <= 215 && b % 2 == 0;
        const bool common = stage().camZooming && b % 4 == 0;
        const Float game = first || second ? -0.09 : third ? -0.04 : 0;
        const Float hudZoom = first ? 0.04 : second ? -0.04 : third ? -0.01 : 0;
        EXPECT_NEAR(gamePush(), game + (common ? 0.06 : 0), 1e-9) << b;
        EXPECT_NEAR(hudPush(), hudZoom + (common ? 0.03 : 0), 1e-9) << b;
        EXPECT_EQ(shader->get_whiteVignette(), first || third ? false : second ? true : wasWhite) << b;
        int pulses = 0;
        for (vexel::VxTween* t : started())
            if ((t->type & vexel::VxTween::BACKWARD) && std::abs(t->duration - beats(0.5)) < 1e-9 &&
                eases(*t, VxEase::smootherStepIn))
                ++pulses;
        EXPECT_EQ(pulses, first || second || third ? 1 : 0) << b;
        if (b == 120 || b == 224) {
            EXPECT_DOUBLE_EQ(gameCamera().followLerp, snap) << b;
        }
        if (b == 184) {
            EXPECT_DOUBLE_EQ(gameCamera().followLerp, 0.3);
        }
    }
}

// [SECTION] Bastion

// The tilt runs on 72 to 231 and 296 to 363: its sign by parity, both cameras turned and
// pushed, and three tweens; the beats at its edges have none.
TEST_F(SongPassagesTest, BastionTiltsOnlyInsideItsTwoPassages) {
    wholeSong("bastion", "bastion", 150, 364, "brute");
    PlayStage& st = stage();
    playTo(71);
    EXPECT_TRUE(events().flags().doAltAnimGF);
    EXPECT_FALSE(st.scenery().batolomewbastion->visible) << "the stage's sprites come back a beat later";
    expectTween(hud().iconP2.get(), "alpha", 0.8, VxEase::quadOut, "opponent icon");
    for (Int b : {72, 73, 230, 231, 232, 234, 295, 296, 297, 360, 363, 364}) {
        const Int before = events().flags().tiltDirection;
        playTo(b);
        const bool tilt = (b >= 72 && b <= 231) || (b >= 296 && b <= 363);
        const bool common = st.camZooming && b % 4 == 0;
        EXPECT_EQ(startedOn(st.camHUD().get(), "angle"), tilt) << b;
        EXPECT_EQ(startedOn(st.camHudStatic().get(), "x"), tilt) << b;
        if (!tilt) {
            EXPECT_EQ(events().flags().tiltDirection, before) << b;
            EXPECT_NEAR(gamePush(), common ? 0.06 : 0, 1e-9) << b;
            continue;
        }
        const Float a = b % 2 ? -events().flags().angleVar : events().flags().angleVar;
        EXPECT_EQ(events().flags().tiltDirection, a) << b;
        // The game camera's angle is the frame update's (it eases towards defaultCamAngle).
        EXPECT_EQ(st.camHUD()->angle, 3 * a) << b;
        EXPECT_EQ(st.defaultCamAngle, a) << b;
        EXPECT_NEAR(gamePush(), 0.06 + (common ? 0.06 : 0), 1e-9) << b;
        EXPECT_NEAR(hudPush(), 0.04 + (common ? 0.03 : 0), 1e-9) << b;
        expectTween(st.camHudStatic().get(), "x", 0.2, nullptr, "static point");
        expectTween(st.camHUD().get(), "angle", 0.3, VxEase::circOut, "HUD angle");
        if (b == 72) {
            EXPECT_TRUE(st.scenery().batolomewbastion->visible);
            EXPECT_TRUE(st.scenery().gfbastion->visible);
            EXPECT_TRUE(events().flags().piglinCanDance);
        }
        if (b == 360) {
            EXPECT_FALSE(events().flags().dadcanDance);
            EXPECT_FALSE(events().flags().bfcanDance);
            for (vexel::VxSprite* o : {st.scenery().piglingbg.get(), st.scenery().gfbastion.get(),
                                       st.scenery().batolomewbastion.get()})
                EXPECT_FALSE(o->visible);
            vexel::VxTween* out = tweenOf(st.camHUD().get(), "alpha");
            ASSERT_TRUE(out);
            EXPECT_EQ(out->duration, 1.0);
            EXPECT_EQ(out->startDelay, 0.1);
        }
    }
}

// [SECTION] Portal and raid

// The opponent digs on the even steps of its passages, picks up at their ends and idles on
// every eighth step of the pauses; each dig starts the animation over.
TEST_F(SongPassagesTest, PortalsOpponentDigsPicksUpAndIdlesOnItsSteps) {
    CharacterRoster::Info info;
    ASSERT_TRUE(CharacterRoster::describe("gf portal", info));
    std::vector<std::pair<std::string, int>> prefixes;
    for (const auto& a : info.animations) prefixes.emplace_back(a.prefix, 40);
    atlas("assets/" + (info.library.empty() ? std::string() : info.library + "/") + "images/" + info.atlas,
          prefixes);
    wholeSong("portal", "portal", 130, 50, "gf portal");
    playTo(15);
    EXPECT_EQ(titleCards(), 0u);
    playTo(16);
    EXPECT_EQ(titleCards(), 1u);
    EXPECT_FALSE(events().flags().dadcanDance);
    EXPECT_TRUE(events().flags().gfcanDance);
    EXPECT_TRUE(events().flags().bfcanDance);
    EXPECT_TRUE(PlayState::dad->visible);
    struct Case {
        Int step;
        const char* anim;
        bool fromStart;
    } cases[] = {{66, "dig", true},   {67, "dig", false},   {68, "dig", true},     {156, "dig", true},
                 {157, "dig", false}, {158, "dig", false},  {160, "pickup", true}, {168, "pickup", false},
                 {176, "idle", true}, {180, "idle", false}, {184, "idle", false},  {192, "dig", true}};
    for (const Case& c : cases) {
        playToStep(c.step);
        ASSERT_EQ(animOf(PlayState::dad.get()), c.anim) << c.step;
        const Int at = PlayState::dad->animation->get_curAnim()->curFrame;
        EXPECT_EQ(at == 0, c.fromStart) << c.step << " at frame " << at;
    }
}

TEST_F(SongPassagesTest, RaidsOpeningZoomsFlashAndScene) {
    wholeSong("raid", "raid", 140, 144, "pillager");
    PlayStage& st = stage();
    struct Zoom {
        Int step;
        Float push;
    } zooms[] = {{16, 0.415}, {20, 0.415}, {24, 0.415}, {26, -0.275}, {28, -0.275}, {30, 0.415}, {32, 0.515}};
    for (const Zoom& z : zooms) {
        playToStep(z.step);
        const bool common = z.step % 4 == 0 && st.camZooming && (z.step / 4) % 4 == 0;
        EXPECT_NEAR(gamePush(), z.push + (common ? 0.06 : 0), 1e-9) << z.step;
        if (z.step == 16) {
            EXPECT_EQ(st.scenery().blackStuff->alpha, 0);
            EXPECT_EQ(titleCards(), 1u);
        }
    }
    // Step 32 begins beat 8, whose flash comes first.
    expectTween(&gameCamera(), "zoom", 9.25, VxEase::expoIn, "back to the resting zoom");
    EXPECT_EQ(st.scenery().whiteStuff->alpha, 1);
    expectTween(st.scenery().whiteStuff.get(), "alpha", 1.0, VxEase::quadOut, "flash");
    playTo(136);
    EXPECT_EQ(PlayState::dad->specialAnim, 1);
    EXPECT_EQ(PlayState::boyfriend->specialAnim, 1);
    EXPECT_EQ(PlayState::dad->altDanceAnim, "-ALT");
    // Off as a script may leave them: 141 and 143 turn the dances back on.
    playTo(140);
    SongEvents::properties().set(&events(), "dadcanDance", false);
    SongEvents::properties().set(&events(), "bfcanDance", false);
    playTo(141);
    EXPECT_TRUE(events().flags().dadcanDance);
    EXPECT_FALSE(events().flags().bfcanDance);
    playTo(143);
    EXPECT_TRUE(events().flags().bfcanDance);
}

// [SECTION] Onward

// The black-out and the finale: the walk ends, the running scene and the pillager come in,
// and beat 402 tilts twice.
TEST_F(SongPassagesTest, OnwardBlacksOutThenOpensTheFinaleWithADoubleTilt) {
    saved["dialoguesFreeplay"] = true;
    wholeSong("onward", "onward", 150, 404, "gf walk");
    PlayStage& st = stage();
    ASSERT_GE(st.dadArray().size(), 3u);
    ASSERT_GE(st.boyfriendArray().size(), 4u);
    playTo(392);
    EXPECT_FALSE(events().flags().hahaBoing);
    const Int chat = screen->hud().dialogueCount;
    playTo(398);
    EXPECT_EQ(st.scenery().blackStuff->alpha, 1);
    EXPECT_FALSE(st.scenery().walkBG);
    EXPECT_FALSE(st.scenery().daStupidPillagers);
    playTo(399);
    EXPECT_TRUE(st.scenery().bgRunning->visible);
    EXPECT_TRUE(st.scenery().baldoAndGF->visible);
    EXPECT_EQ(PlayState::dad, st.dadArray()[2]);
    EXPECT_EQ(static_cast<Character*>(PlayState::boyfriend.get()), st.boyfriendArray()[3].get());
    EXPECT_EQ(PlayState::dad->alpha, 1);
    EXPECT_EQ(PlayState::boyfriend->alpha, 1);
    EXPECT_TRUE(events().flags().bfcanDance);
    EXPECT_TRUE(events().flags().dadcanDance);

    playTo(400);
    EXPECT_EQ(hud().iconP2->curChar, "pillager");
    EXPECT_EQ(hud().healthBarDad->color, vexel::VxColor(uint32_t(PlayState::dad->iconColor)));
    EXPECT_EQ(st.scenery().blackStuff->alpha, 0);
    EXPECT_EQ(st.scenery().whiteStuff->alpha, 1);
    expectTween(st.scenery().whiteStuff.get(), "alpha", 1.25, VxEase::expoInOut, "flash");
    const bool common = st.camZooming;
    EXPECT_NEAR(gamePush(), 1 + 0.06 + (common ? 0.06 : 0), 1e-9);
    EXPECT_EQ(st.camHUD()->angle, 2 * events().flags().angleVar);

    playTo(401);
    EXPECT_EQ(events().flags().tiltDirection, -events().flags().angleVar);
    EXPECT_EQ(st.camHUD()->angle, -2 * events().flags().angleVar);
    expectTween(st.camHudStatic().get(), "x", 0.2, nullptr, "finale static point");
    expectTween(PlayState::camGame->scrollOffset.get(), "x", 0.4, nullptr, "finale scroll");

    // The finale's tilt and then the second one, with its sign fixed and its HUD angle of 3.
    playTo(402);
    EXPECT_NEAR(gamePush(), 0.12, 1e-9);
    EXPECT_NEAR(hudPush(), 0.08, 1e-9);
    EXPECT_EQ(events().flags().tiltDirection, events().flags().angleVar);
    EXPECT_EQ(st.camHUD()->angle, 3 * events().flags().angleVar);
    expectTween(PlayState::camGame->scrollOffset.get(), "x", 0.2, nullptr, "second scroll");

    playTo(404);
    EXPECT_EQ(screen->hud().dialogueCount, chat + 1);
}

// [SECTION] Deep dark

// On the easiest difficulty every charge is blocked by the throw two beats later, so the
// strikes leave the player's health; the alternate section runs from 272 to 336.
TEST_F(SongPassagesTest, DeepDarkBlocksEachStrikeWithTheAssistedThrowAndRunsItsAlternateSection) {
    PlayState::storyDifficulty = 0;
    wholeSong("deep dark", "deep-dark", 135, 336, "warden");
    PlayStage& st = stage();
    PlayVitals& v = screen->vitals();
    playTo(80);
    EXPECT_TRUE(v.canTakeDamage);
    EXPECT_TRUE(v.canDieFromResetButton);
    EXPECT_NEAR(gamePush(), 0.555 + (st.camZooming ? 0.06 : 0), 1e-9);
    expectTween(st.camHUD().get(), "alpha", 2.0, VxEase::quadOut, "HUD in");
    expectTween(st.scenery().whiteStuff.get(), "alpha", 0.3, VxEase::quadOut, "flash");
    EXPECT_DOUBLE_EQ(gameCamera().followLerp, 0.1);
    const Float health = v.health;
    const auto reason = v.deathReason;
    const Int snowballs = v.itemCount;
    struct Cycle {
        Int charge, block, strike;
    } cycles[] = {{164, 166, 168}, {196, 198, 200}, {224, 226, 228}, {232, 234, 236}};
    for (const Cycle& c : cycles) {
        playTo(c.charge);
        EXPECT_EQ(PlayState::dad->specialAnim, 2) << c.charge;
        playTo(c.block);
        EXPECT_FALSE(v.actionTimer->finished) << c.block;
        playTo(c.strike);
        EXPECT_EQ(v.health, health) << c.strike;
        EXPECT_EQ(v.deathReason, reason) << c.strike;
        EXPECT_TRUE(events().flags().dadcanDance) << c.strike;
    }
    EXPECT_EQ(v.itemCount, snowballs - 4);

    playTo(272);
    expectTween(st.scenery().vignette.get(), "alpha", 0.4, VxEase::quadOut, "vignette in");
    EXPECT_EQ(st.posOffset, 5);
    EXPECT_EQ(st.camHUD()->alpha, 0);
    EXPECT_EQ(st.dadCamZoom, 0.8);
    EXPECT_EQ(st.bfCamZoom, 0.9);
    for (Character* c : {static_cast<Character*>(PlayState::boyfriend.get()), PlayState::dad.get()}) {
        EXPECT_EQ(c->altDanceAnim, "-ALT");
        EXPECT_EQ(c->altSingAnim, "-ALT");
    }
    playTo(336);
    expectTween(st.scenery().vignette.get(), "alpha", 0.1, VxEase::quadOut, "vignette out");
    EXPECT_EQ(st.posOffset, 15);
    EXPECT_EQ(st.bfCamZoom, 1.5);
    for (Character* c : {static_cast<Character*>(PlayState::boyfriend.get()), PlayState::dad.get()}) {
        EXPECT_EQ(c->altDanceAnim, "-normal");
        EXPECT_EQ(c->altSingAnim, "-normal");
    }
}

}  // namespace
