// The heart health, the shield and the status effects, played through the headless runner
// on small fixture charts: notes missed or hit at their own times, then the hearts, their
// animations, the effect timers and the sounds the run reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "platform/core/Dynamic.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/characters/PotionParticle.h"
#include "source/data/Language.h"
#include "source/menus/FreeplayState.h"
#include "source/play/HeadlessRunner.h"
#include "source/play/PlayInput.h"
#include "vexel/VxCamera.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

using namespace game;
using vexel::VxKey;

namespace {

class HeartHealth : public PlayFixture {
protected:
    std::unique_ptr<HeadlessRunner> runner;
    // The player's first key of each lane, as the screen has them.
    Int lanes[4] = {};

    void SetUp() override {
        PlayFixture::SetUp();
        for (const char* style : {"normal", "poison", "wither"}) {
            heartSheet(std::string("assets/shared/images/hudTerravox/hearts/") + style + ".png");
            heartSheet(std::string("assets/shared/images/hudTerravox/hearts/hardcore/") + style + ".png");
        }
        for (const char* icon : {"regeneration", "poison", "wither"})
            image(std::string("assets/images/hudTerravox/") + icon + ".png", 18, 18);
        image("assets/images/hudTerravox/items/regen_potion.png", 16, 16, 0xFFFF0080u);
        image("assets/shared/images/hudTerravox/items/bottle.png", 16, 16, 0xFF80C0FFu);
        image("assets/images/potionParticles.png", 64, 8, 0xFFFFFFFFu);
        for (int i = 1; i <= 3; ++i) tick("assets/sounds/misc/hit" + std::to_string(i) + ".ogg");
        for (int i = 1; i <= 5; ++i) tick("assets/sounds/blocking/block" + std::to_string(i) + ".ogg");
        tick("assets/shared/sounds/break.ogg");
        tick("assets/sounds/misc/drink.ogg");
        write(
            "assets/languages/en-us.json",
            R"({"deathRegular": "fell out of rhythm", "deathWither": "withered away", "deathShot": "was shot", )"
            R"("deathCrushed": "was crushed", "deathSlain": "was slain", "deathLeft": "wandered off"})");
    }
    void TearDown() override {
        runner.reset();
        PlayFixture::TearDown();
    }

    // Frame k of a heart sheet is one colour of its own.
    static uint32_t frameColor(int k) { return 0xFF000000u | uint32_t(0x1C0000 * (k + 1)) | uint32_t(k * 9); }
    void heartSheet(const std::string& path) {
        platform::BitmapData b(81, 9, true, 0);
        for (int k = 0; k < 9; ++k) b.fillRect(platform::Rectangle(k * 9, 0, 9, 9), frameColor(k));
        writeBytes(path, b.encodePNG());
    }
    void tick(const std::string& path) {
        // Long enough to be heard over a few frames.
        writeBytes(path, testing_support::encodeOgg(testing_support::sineTone(8820, 2, 44100, 880, 0.2f), 2,
                                                    44100, 0.1f));
    }

    // A chart of one player section (and an opponent's section after it when given), the
    // same at every difficulty, with tracks of ms.
    void song(const std::string& player, const std::string& opponent = "", int ms = 8000,
              const std::string& stage = "stage", const std::string& name = "fixture") {
        const std::string fieldsOf = "\"song\": \"" + name +
                                     "\", \"bpm\": 120, \"speed\": 1, \"needsVoices\": true, "
                                     "\"player1\": \"bf\", \"player2\": \"dad\", \"gfVersion\": \"gf\", "
                                     "\"stage\": \"" +
                                     stage + "\"";
        std::string sections = R"({"mustHitSection": true, "sectionNotes": [)" + player + "]}";
        if (!opponent.empty())
            sections += R"(, {"mustHitSection": false, "sectionNotes": [)" + opponent + "]}";
        for (const char* file : {"fixture", "fixture-peaceful", "fixture-hardcore", "fixture-ultrahardcore"})
            chart("fixture", file, fieldsOf, sections);
        write("assets/data/fixture/0.offset", "");
        for (const std::string& folder : {std::string("fixture"), name}) {
            // Long songs: a quiet mono tone at a low rate keeps the files small.
            const std::vector<uint8_t> ogg = testing_support::encodeOgg(
                testing_support::sineTone(int64_t(11025) * ms / 1000, 1, 11025, 220, 0.1f), 1, 11025, 0.0f);
            writeBytes("assets/songs/" + folder + "/Inst.ogg", ogg);
            writeBytes("assets/songs/" + folder + "/Voices.ogg", ogg);
        }
    }

    // Starts the run on the game's road at 60 frames a second; the events are the keys to
    // press, by song time.
    void begin(Int difficulty, std::vector<PlayInput::Event> events = {}, bool hearts = true) {
        FreeplayState::useTerravoxHealth = hearts;
        load();
        HeadlessRunner::Options o;
        o.song = "fixture";
        o.difficulty = difficulty;
        o.frameMs = 1000.0 / 60;
        engine->start(HeadlessRunner::firstState(o));
        saved.write();
        runner = std::make_unique<HeadlessRunner>(engine->app, o);
        runner->step();
        ASSERT_TRUE(PlayState::instance);
        screen = Ref<PlayState>(PlayState::instance);
        const auto& keys = screen->judge().keysArray();
        for (size_t i = 0; i < 4; ++i) lanes[i] = i < keys.size() && !keys[i].empty() ? keys[i][0] : 0;
        for (PlayInput::Event& e : events)
            if (e.keyCode < 4) e.keyCode = lanes[e.keyCode];
        PlayInput in;
        in.events = std::move(events);
        in.sort();
        runner->setInput(std::move(in));
    }
    // A tap of a lane (0 to 3) or of a key code at a song time.
    static void tap(std::vector<PlayInput::Event>& events, double ms, Int key) {
        events.push_back({ms, key, true, false});
        events.push_back({ms + 30, key, false, false});
    }
    // Frames until the song clock has passed ms; false when the run ended first.
    bool until(double ms) {
        while (Conductor::songPosition < ms)
            if (!runner->step()) return false;
        return true;
    }
    const String& anim(int heart) const {
        static const String none;
        const auto& hearts = screen->vitals().terravoxHealthBar->members;
        const vexel::VxAnimation* a = hearts[size_t(heart)]->animation->get_curAnim();
        return a && a->name ? *a->name : none;
    }
    static String sheetOf(const vexel::VxSprite& s) {
        const Ref<vexel::VxGraphic>& g = s.get_graphic();
        return g ? g->assetsKey.value_or(g->key.value_or("")) : String();
    }
    size_t played(const std::string& id) const {
        size_t n = 0;
        const platform::Dynamic report = runner->report();
        for (const auto& s : report["sounds"])
            if (s["id"].get<String>().find(id) != String::npos) ++n;
        return n;
    }
    static std::string notes(double from, double step, int count, int type = 0) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += (i ? ", [" : "[") + std::to_string(from + i * step) + ", " + std::to_string(i % 4) +
                   ", 0, " + std::to_string(type) + "]";
        return out;
    }
};

}  // namespace

// [SECTION] Hearts

TEST_F(HeartHealth, MissesTakeHalfHeartsByDifficultyAndTheHeartsBlinkByTheRules) {
    struct Case {
        Int difficulty, perMiss;
        // Heart 9 and heart 8 after the first miss (the others blink lit).
        const char *heart9, *heart8;
    } cases[] = {
        {0, 1, "half rem", "full light"},
        {1, 1, "half rem", "full light"},
        {2, 2, "full lose", "full light"},
        {3, 4, "full lose", "full lose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        runner.reset();
        TearDown();
        SetUp();
        // Two misses close together, then a long rest.
        song("[1000, 0, 0], [1300, 1, 0]");
        begin(c.difficulty);
        ASSERT_EQ(screen->vitals().terravoxHealthBar->length, 10);
        EXPECT_EQ(anim(0), "full normal");
        // The row starts at the XP bar's left edge, the hearts touching.
        const auto& hearts = screen->vitals().terravoxHealthBar->members;
        EXPECT_EQ(hearts[0]->x, screen->hud().xpBar->x);
        EXPECT_EQ(hearts[9]->x, screen->hud().xpBar->x + 9 * 27);
        EXPECT_EQ(hearts[3]->width, 27);

        ASSERT_TRUE(until(0));
        while (PlayState::misses < 1) ASSERT_TRUE(runner->step());
        EXPECT_EQ(screen->vitals().terravoxHealth, 20 - c.perMiss);
        EXPECT_EQ(screen->vitals().missHealthView, 20);
        EXPECT_EQ(screen->stage().damageCamAngle, 5);
        EXPECT_EQ(anim(9), c.heart9);
        EXPECT_EQ(anim(8), c.heart8);
        EXPECT_EQ(anim(0), "full light");

        // The second miss keeps the display of the run's start.
        while (PlayState::misses < 2) ASSERT_TRUE(runner->step());
        EXPECT_EQ(screen->vitals().terravoxHealth, 20 - 2 * c.perMiss);
        EXPECT_EQ(screen->vitals().missHealthView, 20);
        EXPECT_EQ(screen->vitals().missHealthTimersNum, 2);
        const double second = Conductor::songPosition;
        // A blink lasts 0.75 s and rests on the heart's plain frame.
        ASSERT_TRUE(until(second + 800));
        const Int h9 = screen->vitals().terravoxHealth - 18;
        EXPECT_EQ(hearts[9]->animation->frameIndex, h9 >= 2 ? 1 : h9 == 1 ? 2 : 0);
        // The classic health stays full beside the hearts.
        EXPECT_EQ(screen->vitals().health, 2);
        // The display returns to idle two seconds after the last loss.
        ASSERT_TRUE(until(second + 1900));
        EXPECT_EQ(screen->vitals().missHealthView, 20);
        ASSERT_TRUE(until(second + 2100));
        EXPECT_EQ(screen->vitals().missHealthView, 0);
        EXPECT_EQ(screen->vitals().missHealthTimersNum, 0);
    }
}

TEST_F(HeartHealth, ABurstOfLossesKeepsTheDisplayUntilTwoSecondsAfterTheLast) {
    // Eighteen misses within a second: more than the display has timers.
    song(notes(1000, 40, 18));
    begin(0);
    ASSERT_TRUE(until(0));
    while (PlayState::misses < 18) {
        ASSERT_TRUE(runner->step());
        EXPECT_LE(screen->vitals().missHealthTimersNum, 16);
    }
    const double last = Conductor::songPosition;
    EXPECT_EQ(screen->vitals().terravoxHealth, 2);
    ASSERT_TRUE(until(last + 1900));
    EXPECT_EQ(screen->vitals().missHealthView, 20);
    ASSERT_TRUE(until(last + 2100));
    EXPECT_EQ(screen->vitals().missHealthView, 0);
    EXPECT_EQ(screen->vitals().missHealthTimersNum, 0);
}

TEST_F(HeartHealth, CausesByNameAreDoubledTiltedAndNameTheDeathByTheirTable) {
    song("[500, 0, 0]");
    begin(1);
    const vexel::VxPropertyRegistry& reg = screen->propertyRegistry();
    auto update = [&](platform::Dynamic amount, std::optional<String> cause) {
        std::vector<vexel::VxValue> args{vexel::VxValue(std::move(amount))};
        args.push_back(cause ? vexel::VxValue(platform::Dynamic(*cause)) : vexel::VxValue());
        reg.call(screen->propertySelf(), "updateHealth", args);
    };
    struct Case {
        Int difficulty, before;
        platform::Dynamic amount;
        std::optional<String> cause;
        Int after;
        bool tilted;
        const String* reason;  // none: the reason stays
    } cases[] = {
        {3, 20, -1, String("miss"), 18, true, nullptr},
        {3, 20, -1, std::nullopt, 18, true, nullptr},  // no cause is a miss
        {3, 20, -1, String("poison"), 19, true, nullptr},
        {3, 20, -1, String("hit"), 19, true, nullptr},
        // Only the death table reads causes in lower case.
        {3, 20, -1, String("Hit"), 18, false, nullptr},
        {3, 2, -1, String("Hit"), 0, false, &Language::deathSlain},
        {1, 2, -20, String("warden smack"), -18, false, &Language::deathCrushed},
        {1, 2, -20, String("off-screen"), -18, false, nullptr},
        {1, 5, -2, String("shoot"), 3, false, nullptr},
        {1, 19, 1, String("regen"), 20, false, nullptr},
        {1, 20, 1, String("regen"), 20, false, nullptr},  // past full: dropped whole
        {1, 19, 2, String("regen"), 19, false, nullptr},
        {1, 20, nullptr, String("miss"), 20, true, nullptr},  // no amount counts as 0
        {1, 20, std::nan(""), String("miss"), 20, true, nullptr},
        // A loss past the range stops at its bottom instead of wrapping round to a gain.
        {1, 20, -3e9, String("miss"), std::numeric_limits<Int>::min(), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + c.amount.dump() + " " + c.cause.value_or("null"));
        PlayState::storyDifficulty = c.difficulty;
        screen->vitals().terravoxHealth = c.before;
        screen->vitals().missHealthView = 0;
        screen->stage().damageCamAngle = 0;
        screen->vitals().deathReason = String("before");
        update(c.amount, c.cause);
        EXPECT_EQ(screen->vitals().terravoxHealth, c.after);
        EXPECT_EQ(screen->stage().damageCamAngle, c.tilted && c.after > 0 ? 5 : 0);
        EXPECT_EQ(*screen->vitals().deathReason, c.reason ? *c.reason : String("before"));
        EXPECT_EQ(screen->vitals().missHealthView, c.after < c.before ? c.before : 0);
    }
    // The classic bar leaves the hearts, the display and the tilt alone.
    screen->vitals().useTerravoxHealth = false;
    screen->vitals().terravoxHealth = 20;
    screen->vitals().missHealthView = 0;
    screen->stage().damageCamAngle = 0;
    update(-5, String("miss"));
    EXPECT_EQ(screen->vitals().terravoxHealth, 20);
    EXPECT_EQ(screen->vitals().missHealthView, 0);
    EXPECT_EQ(screen->stage().damageCamAngle, 0);
}

TEST_F(HeartHealth, AtZeroTheRunEndsWithTheCausesReasonAndTheDeathPose) {
    struct Case {
        const char* name;
        std::string player;
        Int start;
        bool wither;
    } cases[] = {
        // Plain misses leave the reason the screen began with.
        {"misses", notes(1000, 200, 8), 20, false},
        // A wither note hit with half a heart left.
        {"wither", "[1000, 0, 0, 3]", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        TearDown();
        SetUp();
        song(c.player, "", 6000, "raid");
        std::vector<PlayInput::Event> keys;
        if (c.wither) tap(keys, 1000, 0);
        begin(3, keys);
        screen->vitals().terravoxHealth = c.start;
        EXPECT_EQ(runner->run(), HeadlessRunner::DIED);
        const platform::Dynamic r = runner->report();
        EXPECT_EQ(r["death"], "health");
        const String& reason = c.wither ? Language::deathWither : Language::deathRegular;
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(r["deathReason"], reason);
        EXPECT_LE(r["heartHealth"].get<int>(), 0);
        EXPECT_EQ(r["subState"], "DeathSubState");
        // The figure stands in for the player; on this stage the camera goes to it, closer in.
        EXPECT_TRUE(PlayState::bfDead->visible);
        EXPECT_FALSE(PlayState::boyfriend->visible);
        const Ref<vexel::VxPoint> m = PlayState::boyfriend->getMidpoint();
        EXPECT_EQ(screen->stage().camFollow()->x, m->x - 250 + screen->stage().bfnoteMovementXoffset);
        EXPECT_EQ(screen->stage().camFollow()->y, m->y - 135 + screen->stage().bfnoteMovementYoffset);
        m->put();
        EXPECT_EQ(screen->get_defaultCamZoom(), 1.6);
    }
}

TEST_F(HeartHealth, SaturationHealsAfterItsHitsAndAGainPastFullIsDroppedWhole) {
    struct Case {
        Int difficulty, hits;
    } cases[] = {{0, 25}, {1, 100}, {3, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        runner.reset();
        TearDown();
        SetUp();
        std::vector<PlayInput::Event> keys;
        const int count = c.hits + 2;
        for (int i = 0; i < count; ++i) tap(keys, 1000 + i * 100, i % 4);
        song(notes(1000, 100, count), "", 1000 + count * 100 + 1000);
        begin(c.difficulty, keys);
        // Full hearts: the first heal is dropped, the count starts again.
        ASSERT_TRUE(until(1000 + (c.hits - 1) * 100 + 50));
        if (c.difficulty < 3) {
            EXPECT_EQ(screen->vitals().saturation, 0);
            EXPECT_EQ(screen->vitals().terravoxHealth, 20);
            EXPECT_EQ(anim(0), "full normal");
        } else {
            EXPECT_EQ(screen->vitals().saturation, c.hits);
        }
    }
    // Below full, the heal blinks every heart lit from its third frame.
    runner.reset();
    TearDown();
    SetUp();
    std::vector<PlayInput::Event> keys;
    for (int i = 0; i < 25; ++i) tap(keys, 1000 + i * 100, i % 4);
    song(notes(1000, 100, 25), "", 5000);
    begin(0, keys);
    screen->vitals().terravoxHealth = 19;
    ASSERT_TRUE(until(1000 + 24 * 100 + 50));
    EXPECT_EQ(screen->vitals().terravoxHealth, 20);
    EXPECT_EQ(anim(9), "full light");
    EXPECT_EQ(screen->vitals().terravoxHealthBar->members[9]->animation->get_curAnim()->curFrame, 2);
    EXPECT_EQ(screen->vitals().missHealthView, 0);
}

// [SECTION] Shield

TEST_F(HeartHealth, TheShieldBlocksArrowsWearsDownAndBreaksOnceThenArrowsAreWeightedMisses) {
    // The opponent's arrows in the raid: each one meets the shield.
    song("[500, 0, 0]", notes(2000, 150, 6, 14), 4000, "stage", "raid");
    begin(1);
    screen->vitals().set_durability(0.06);
    EXPECT_TRUE(screen->vitals().barOuterSprite->visible);
    EXPECT_NEAR(screen->vitals().barOuterSprite->width, screen->vitals().barInnerSprite->width * 0.06, 1e-9);
    ASSERT_TRUE(until(3900));
    // 0.06, 0.035, 0.01, then broken; the other three arrows each take 2 half hearts.
    EXPECT_FALSE(screen->vitals().shieldUsable());
    EXPECT_EQ(screen->vitals().durability, 0);
    EXPECT_EQ(played("blocking/block"), 3u);
    EXPECT_EQ(played("break"), 1u);
    EXPECT_TRUE(std::find(screen->members.begin(), screen->members.end(), screen->vitals().slot2) ==
                screen->members.end());
    // The missed player note, then each a shot of 3 half hearts weighted by 0.75.
    EXPECT_EQ(screen->vitals().terravoxHealth, 20 - 1 - 3 * 2);
    // A broken shield keeps 0 and only returns what it is given.
    EXPECT_EQ(screen->vitals().set_durability(0.5), 0.5);
    EXPECT_EQ(screen->vitals().set_durability(-1), -1);
    EXPECT_EQ(screen->vitals().durability, 0);
    EXPECT_EQ(played("break"), 1u);
}

TEST_F(HeartHealth, TheDurabilityBarShowsOnlyADamagedShieldInItsBandsColour) {
    song("[500, 0, 0]");
    begin(1);
    EXPECT_FALSE(screen->vitals().barOuterSprite->visible);
    EXPECT_EQ(screen->vitals().set_durability(2), 1);
    EXPECT_FALSE(screen->vitals().barOuterSprite->visible);
    screen->vitals().set_durability(0.975);
    EXPECT_TRUE(screen->vitals().barOuterSprite->visible);
    EXPECT_EQ(screen->vitals().barOuterSprite->color.value & 0xFFFFFF, 0x04FF00u);
    EXPECT_NEAR(screen->vitals().barOuterSprite->width, screen->vitals().barInnerSprite->width * 0.975, 1e-9);
    // Between two bands the colour stays.
    screen->vitals().set_durability(0.9495);
    EXPECT_EQ(screen->vitals().barOuterSprite->color.value & 0xFFFFFF, 0x04FF00u);
    screen->vitals().set_durability(0.9);
    EXPECT_EQ(screen->vitals().barOuterSprite->color.value & 0xFFFFFF, 0x3DC200u);
    // Not a number changes nothing.
    screen->vitals().set_durability(std::nan(""));
    EXPECT_EQ(screen->vitals().durability, 0.9);
}

// [SECTION] Status effects

TEST_F(HeartHealth, PoisonNeverKillsRestartsOnlyItsCountdownAndFollowsBothHealthModels) {
    // Poison hit at 1 s, again at 6 s; ordinary notes keep nothing else happening.
    for (bool hearts : {true, false}) {
        SCOPED_TRACE(hearts ? "hearts" : "bar");
        runner.reset();
        TearDown();
        SetUp();
        std::vector<PlayInput::Event> keys;
        tap(keys, 1000, 0);
        tap(keys, 6000, 1);
        song("[1000, 0, 0, 2], [6000, 1, 0, 2]", "", 24000);
        begin(1, keys, hearts);
        screen->vitals().terravoxHealth = 3;
        screen->vitals().health = 0.3;
        ASSERT_TRUE(until(1100));
        EXPECT_TRUE(screen->vitals().poisonIconStatus->visible);
        EXPECT_EQ(screen->vitals().poisonIconTimer->text, "15");
        EXPECT_EQ(screen->vitals().particleColors, std::vector<Int>{Int(0xFF4D9130u)});
        EXPECT_FALSE(screen->vitals().particleTimer->finished);
        if (hearts) {
            // The first hit at once, to 2; the hearts take the poison sheet.
            EXPECT_EQ(screen->vitals().terravoxHealth, 2);
            EXPECT_EQ(played("misc/hit"), 1u);
        }
        ASSERT_TRUE(until(2100));
        EXPECT_EQ(screen->vitals().poisonIconTimer->text, "14");
        ASSERT_TRUE(until(5900));
        if (hearts) {
            // One more hit to 1, then never the last half heart.
            EXPECT_EQ(screen->vitals().terravoxHealth, 1);
        } else {
            // Lowered only while above 0.1, never to nothing.
            EXPECT_LE(screen->vitals().health, 0.1 + 1e-9);
            EXPECT_GT(screen->vitals().health, 0.04);
        }
        const Float iconX = screen->vitals().poisonIconStatus->x;
        ASSERT_TRUE(until(6100));
        // The second poison restarts the number only: no second slide or colour.
        EXPECT_EQ(screen->vitals().poisonIconTimer->text, "15");
        EXPECT_EQ(screen->vitals().poisonIconStatus->x, iconX);
        EXPECT_EQ(screen->vitals().particleColors.size(), 1u);
        ASSERT_TRUE(until(20900));
        EXPECT_TRUE(screen->vitals().poisonIconStatus->visible);
        ASSERT_TRUE(until(21200));
        EXPECT_FALSE(screen->vitals().poisonIconStatus->visible);
        EXPECT_TRUE(screen->vitals().poisonTimer->finished);
        EXPECT_TRUE(screen->vitals().particleColors.empty());
        if (hearts) {
            EXPECT_EQ(screen->vitals().terravoxHealth, 1);
        }
        ASSERT_TRUE(until(21500));
        EXPECT_TRUE(screen->vitals().particleTimer->finished);
        EXPECT_FALSE(runner->over());
    }
}

TEST_F(HeartHealth, APoisonRightAfterTheLastOneEndedHurtsAtItsOwnPaceOnly) {
    // The first poison ends at 16 s; the second starts half a second later, before the
    // first one's damage would have noticed its end.
    std::vector<PlayInput::Event> keys;
    tap(keys, 1000, 0);
    tap(keys, 16500, 1);
    song("[1000, 0, 0, 2], [16500, 1, 0, 2]", "", 30000);
    begin(1, keys);
    ASSERT_TRUE(until(16400));
    screen->vitals().terravoxHealth = 20;
    ASSERT_TRUE(until(16600));
    EXPECT_TRUE(screen->vitals().poisonIconStatus->visible);
    const Int start = screen->vitals().terravoxHealth;
    ASSERT_TRUE(until(16600 + 6000));
    // One hit every 1.2 s: five in six seconds.
    EXPECT_NEAR(start - screen->vitals().terravoxHealth, 5, 1);
}

TEST_F(HeartHealth, WitherKillsAndItsHitsAreDoubledOnTheHardest) {
    for (Int difficulty : {1, 3}) {
        SCOPED_TRACE(difficulty);
        runner.reset();
        TearDown();
        SetUp();
        std::vector<PlayInput::Event> keys;
        tap(keys, 1000, 0);
        song("[1000, 0, 0, 3]", "", 30000);
        begin(difficulty, keys);
        ASSERT_TRUE(until(1100));
        EXPECT_TRUE(screen->vitals().witherIconStatus->visible);
        EXPECT_EQ(screen->vitals().witherIconTimer->text, "20");
        const Int per = difficulty == 3 ? 2 : 1;
        EXPECT_EQ(screen->vitals().terravoxHealth, 20 - per);
        // A hit every 2 s (each restart drops what is left of its frame).
        ASSERT_TRUE(until(8000));
        EXPECT_EQ(screen->vitals().terravoxHealth, 20 - 4 * per);
        if (difficulty == 3) {
            // The tenth hit, at 19 s, takes the last hearts.
            EXPECT_EQ(runner->run(), HeadlessRunner::DIED);
            EXPECT_EQ(runner->report()["deathReason"], Language::deathWither);
            EXPECT_GT(runner->report()["songPosition"].get<double>(), 19000);
            EXPECT_LT(runner->report()["songPosition"].get<double>(), 19300);
            continue;
        }
        ASSERT_TRUE(until(20100));
        EXPECT_EQ(screen->vitals().terravoxHealth, 20 - 10 * per);
        ASSERT_TRUE(until(21200));
        EXPECT_FALSE(screen->vitals().witherIconStatus->visible);
        const Int left = screen->vitals().terravoxHealth;
        ASSERT_TRUE(until(25200));
        EXPECT_EQ(screen->vitals().terravoxHealth, left);
    }
}

TEST_F(HeartHealth, WitherInThePoisonShowsItsHeartsUntilThePoisonEndsAndMixesTheColours) {
    std::vector<PlayInput::Event> keys;
    tap(keys, 1000, 0);
    tap(keys, 3000, 1);
    song("[1000, 0, 0, 2], [3000, 1, 0, 3]", "", 30000);
    begin(1, keys);
    ASSERT_TRUE(until(3100));
    EXPECT_EQ(screen->vitals().particleColors, (std::vector<Int>{Int(0xFF4D9130u), Int(0xFF342927u)}));
    const String witherSheet = sheetOf(*screen->vitals().terravoxHealthBar->members[0]);
    EXPECT_NE(witherSheet.find("wither"), String::npos);
    ASSERT_TRUE(until(16100));
    // Poison's end puts the plain hearts back although wither runs on.
    EXPECT_NE(sheetOf(*screen->vitals().terravoxHealthBar->members[0]).find("normal"), String::npos);
    EXPECT_EQ(screen->vitals().particleColors, std::vector<Int>{Int(0xFF342927u)});
    EXPECT_TRUE(screen->vitals().witherIconStatus->visible);
    EXPECT_FALSE(screen->vitals().poisonIconStatus->visible);
}

// [SECTION] The potion

TEST_F(HeartHealth, ThePotionIsDrunkOnceAtTheExperienceThresholdsAndHealsOnItsPeriod) {
    struct Case {
        Float xp;
        bool drinks;
        const char* level;
        Int seconds;
        double period;
    } cases[] = {
        {90, true, "II", 22, 1.25},
        {89, true, "", 45, 2.5},
        {45, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xp);
        runner.reset();
        TearDown();
        SetUp();
        std::vector<PlayInput::Event> keys;
        tap(keys, 1000, VxKey::E);
        tap(keys, 2000, VxKey::E);
        song("[500, 0, 0]", "", 60000);
        begin(1, keys);
        ASSERT_TRUE(until(900));
        screen->hud().xpBar->set_value(c.xp);
        screen->vitals().terravoxHealth = 4;
        ASSERT_TRUE(until(1050));
        EXPECT_EQ(screen->vitals().potionUsed(), c.drinks);
        EXPECT_EQ(played("misc/drink"), c.drinks ? 1u : 0u);
        if (!c.drinks) {
            EXPECT_EQ(screen->vitals().terravoxHealth, 4);
            continue;
        }
        EXPECT_TRUE(screen->vitals().regenIconStatus->visible);
        EXPECT_EQ(screen->vitals().regenIconLevel->text, c.level);
        EXPECT_EQ(screen->vitals().regenIconTimer->text, std::to_string(c.seconds));
        // A heal at once; the hotbar marks the potion, then the first slot and an empty bottle.
        EXPECT_EQ(screen->vitals().terravoxHealth, 5);
        EXPECT_EQ(screen->vitals().slotSelect->x, screen->vitals().slot3->x - 12);
        ASSERT_TRUE(until(1600));
        EXPECT_EQ(screen->vitals().slotSelect->x, screen->vitals().slot1->x - 12);
        EXPECT_NE(sheetOf(*screen->vitals().slot3).find("bottle"), String::npos);
        // The experience is spent within a second; the second press does nothing.
        ASSERT_TRUE(until(2100));
        EXPECT_EQ(screen->hud().xpBar->get_value(), 0);
        EXPECT_EQ(played("misc/drink"), 1u);
        // Ten seconds of heals on the period.
        const Int at = screen->vitals().terravoxHealth;
        ASSERT_TRUE(until(Conductor::songPosition + 10000));
        EXPECT_NEAR(screen->vitals().terravoxHealth - at, 10 / c.period, 1);
        // At the end the hearts rest at their base again.
        ASSERT_TRUE(until(1000 + c.seconds * 1000 + 300));
        EXPECT_FALSE(screen->vitals().regenIconStatus->visible);
        for (Float y : screen->vitals().heartHeights()) EXPECT_EQ(y, screen->vitals().heartRestHeight());
    }
}

TEST_F(HeartHealth, ThePotionIsRefusedOnThePracticeAndPortalSongs) {
    for (const char* name : {"practice", "portal"}) {
        SCOPED_TRACE(name);
        runner.reset();
        TearDown();
        SetUp();
        std::vector<PlayInput::Event> keys;
        tap(keys, 1000, VxKey::E);
        song("[500, 0, 0]", "", 3000, "stage", name);
        begin(1, keys);
        ASSERT_TRUE(until(900));
        screen->hud().xpBar->set_value(90);
        ASSERT_TRUE(until(1200));
        EXPECT_TRUE(screen->vitals().potionUsed());
        EXPECT_FALSE(screen->vitals().slot3->visible);
        EXPECT_FALSE(screen->vitals().regenIconStatus->visible);
        EXPECT_EQ(played("misc/drink"), 0u);
    }
}

TEST_F(HeartHealth, ClassicRegenerationRaisesTheBarEachFrameUntilItEnds) {
    std::vector<PlayInput::Event> keys;
    tap(keys, 1000, VxKey::E);
    song("[500, 0, 0]", "", 60000);
    begin(1, keys, false);
    ASSERT_TRUE(until(900));
    screen->hud().xpBar->set_value(60);
    screen->vitals().health = 1;
    ASSERT_TRUE(until(1050));
    const Float start = screen->vitals().health;
    ASSERT_TRUE(until(2050));
    // One tick a 60 fps frame: 60 of 0.0005 in a second.
    EXPECT_NEAR(screen->vitals().health - start, 60 * 0.0005, 3 * 0.0005);
    ASSERT_TRUE(until(1000 + 45000 + 300));
    const Float after = screen->vitals().health;
    ASSERT_TRUE(until(1000 + 46000 + 300));
    EXPECT_EQ(screen->vitals().health, after);
}

// [SECTION] Particles

TEST_F(HeartHealth, TheEmitterRunsWhileAnyEffectRunsAndTheParticlesLeaveTheMembers) {
    // Regeneration, then poison notes every 10 s for three minutes: the emitter runs all along.
    std::vector<PlayInput::Event> keys;
    tap(keys, 1000, VxKey::E);
    std::string poison;
    for (int i = 0; i < 18; ++i) {
        tap(keys, 2000 + i * 10000, i % 4);
        poison +=
            (i ? ", [" : "[") + std::to_string(2000 + i * 10000) + ", " + std::to_string(i % 4) + ", 0, 2]";
    }
    song(poison, "", 200000);
    begin(0, keys);
    ASSERT_TRUE(until(900));
    screen->hud().xpBar->set_value(60);
    const Int base = screen->length;
    Int most = base;
    size_t mostParticles = 0, particles = 0;
    double last = 0;
    while (Conductor::songPosition < 190000) {
        ASSERT_TRUE(runner->step());
        most = std::max(most, screen->length);
        particles = 0;
        for (const auto& m : screen->members)
            if (dynamic_cast<PotionParticle*>(m.get())) ++particles;
        if (particles > 0) last = Conductor::songPosition;
        mostParticles = std::max(mostParticles, particles);
    }
    // About 6.5 a second, each gone with its animation: a handful at a time, never a pile.
    EXPECT_GT(mostParticles, 0u);
    EXPECT_LT(mostParticles, 20u);
    EXPECT_LT(most - base, 40);
    // The last poison ends at 187 s, and the emitter with it.
    EXPECT_TRUE(screen->vitals().particleTimer->finished);
    EXPECT_GT(last, 180000);
    EXPECT_LT(last, 189000);
    EXPECT_EQ(particles, 0u);
}

TEST_F(HeartHealth, ARunningEffectReusesItsParticlesOnceWarm) {
    // Regeneration runs 45 s from the drink at 1 s.
    std::vector<PlayInput::Event> keys;
    tap(keys, 1000, VxKey::E);
    song("", "", 60000);
    begin(0, keys);
    ASSERT_TRUE(until(900));
    screen->hud().xpBar->set_value(60);
    // Every particle seen is held, so a new one can never take the address of an old one.
    std::vector<Ref<PotionParticle>> seen;
    size_t fresh = 0, shown = 0;
    auto look = [&] {
        for (const auto& m : screen->members) {
            auto* p = dynamic_cast<PotionParticle*>(m.get());
            if (!p) continue;
            ++shown;
            if (std::none_of(seen.begin(), seen.end(),
                             [p](const Ref<PotionParticle>& s) { return s.get() == p; })) {
                seen.emplace_back(p);
                ++fresh;
            }
        }
    };
    while (Conductor::songPosition < 16000) {
        ASSERT_TRUE(runner->step());
        look();
    }
    const size_t warm = seen.size();
    EXPECT_GT(warm, 0u);
    EXPECT_LT(warm, 20u);
    fresh = shown = 0;
    while (Conductor::songPosition < 44000) {
        ASSERT_TRUE(runner->step());
        look();
    }
    // Particles keep showing, all of them the warm ones.
    EXPECT_GT(shown, 0u);
    EXPECT_EQ(fresh, 0u);
}
