// The songs' scripted passages over whole charts: each song is played from its start on a
// chart of its own tempo that reaches past its last event, through the frame loop's step
// and beat hooks, and each passage is checked at its beats.
#include <cmath>
#include <map>

#include "PlayFixture.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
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
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/ui/VxBar.h"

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
        hudZoom_ = stage().camHUD->zoom;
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
    Float hudPush() const { return stage().camHUD->zoom - hudZoom_; }

    // A Sparrow atlas "<base>.png/.xml" with `count` 8 x 8 frames per prefix.
    void atlas(const std::string& base, const std::vector<std::pair<std::string, int>>& prefixes) {
        int total = 0;
        for (const auto& p : prefixes) total += p.second;
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        int i = 0;
        for (const auto& [prefix, n] : prefixes)
            for (int k = 0; k < n; ++k, ++i) {
                char number[8];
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
    EXPECT_FALSE(events().dadcanDance);
    EXPECT_FALSE(events().bfcanDance);
    EXPECT_FALSE(events().pigsDoTheDanceyDance);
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
    EXPECT_EQ(events().pigosALT, "-ALT");
    EXPECT_EQ(PlayState::dad->altSingAnim, "-ALT");
    EXPECT_EQ(PlayState::boyfriend->altDanceAnim, "-ALT");
    EXPECT_EQ(stage().bfCamPosX, 1500);
    EXPECT_EQ(stage().dadCamPosX, 850);
    expectTween(stage().camHUD.get(), "alpha", beats(1), VxEase::quadOut, "HUD back");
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
    EXPECT_FALSE(startedOn(stage().camHudStatic.get(), "x"));
    for (Int b = 444; b <= 448; ++b) {
        playTo(b);
        // The beat before ended near its end point.
        if (b > 444) {
            EXPECT_NEAR(stage().camHudStatic->x, (b - 1) % 2 ? -10 : 10, 0.1) << b;
        }
        bool swayed = false;
        for (vexel::VxTween* t : started())
            if (t->isTweenOf(stage().camHudStatic.get()) && std::abs(t->duration - beats(1)) < 1e-9 &&
                eases(*t, VxEase::quadOut))
                swayed = true;
        EXPECT_TRUE(swayed) << b;
    }
    playTo(508);
    expectTween(stage().camHudStatic.get(), "x", beats(1), VxEase::quadOut, "back to the middle");
}

}  // namespace
