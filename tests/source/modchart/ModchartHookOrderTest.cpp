#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../play/PlayFixture.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/CharacterRoster.h"
#include "source/data/Conductor.h"
#include "source/menus/FreeplayState.h"
#include "source/modchart/LuaBridge.h"
#include "source/modchart/LuaCall.h"
#include "source/modchart/ModchartState.h"
#include "source/notes/Note.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"

using namespace game;

namespace {

// What the play screen shows when a hook of the script runs.
struct Seen {
    std::string hook;
    Int arg = 0;
    Float songPos = 0;
    Int rated = 0;  // sicks + goods + bads + shits
    Int misses = 0;
    Int combo = 0;
    Int totalPlayed = 0;
    Float health = 0;
    std::string bfAnim, dadAnim;
    uint32_t bfColor = 0;
    bool notesSorted = true;
    Float vocalDrift = 0;
};
std::vector<Seen> seen;

std::string animOf(const vexel::VxSprite* s) {
    const vexel::VxAnimation* a = s && s->animation ? s->animation->get_curAnim() : nullptr;
    return a && a->name ? *a->name : std::string();
}

// The script's "snap(hook, arg)": records the screen as it is at that moment.
void snap(LuaCall& call) {
    PlayState* screen = PlayState::instance;
    if (!screen) return;
    Seen s;
    s.hook = std::string(call.text(0));
    s.arg = call.toInt(1);
    s.songPos = Conductor::songPosition;
    s.rated = PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits;
    s.misses = PlayState::misses;
    s.combo = PlayState::combo;
    s.totalPlayed = screen->judge().score().totalPlayed;
    s.health = screen->vitals().health;
    s.bfAnim = animOf(PlayState::boyfriend.get());
    s.dadAnim = animOf(PlayState::dad.get());
    s.bfColor = PlayState::boyfriend ? PlayState::boyfriend->color.value : 0;
    // The notes in their group's order: sorted means falling y (up-scroll).
    Float last = INFINITY;
    if (screen->judge().notes)
        for (const Ref<Note>& n : screen->judge().notes->members) {
            if (!n || !n->exists || !n->alive) continue;
            if (n->y > last) s.notesSorted = false;
            last = n->y;
        }
    if (const Ref<vexel::VxSound>& v = screen->flow().vocals)
        s.vocalDrift = std::abs(v->get_time() - (Conductor::songPosition - Conductor::offset));
    seen.push_back(s);
}

const char* RECORDING_SCRIPT = R"(
    function playerOneSing(lane, pos) snap("playerOneSing", lane) end
    function playerTwoSing(lane, pos) snap("playerTwoSing", lane) end
    function playerOneMiss(lane, pos) snap("playerOneMiss", lane) end
    function beatHit(b) snap("beatHit", b) end
    function stepHit(s) snap("stepHit", s) end
)";

// A song at 120 BPM (a step is 125 ms) with the recording script: player notes in lanes 0
// and 1 with an opponent note after each, then notes far ahead that spawn between beats.
class HookOrder : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        FreeplayState::useTerravoxHealth = false;
        seen.clear();
        std::string f = fields("fixture");
        f.replace(f.find("\"dad\""), 5, "\"zombolio\"");
        chart(
            "fixture", "fixture", f,
            R"({"mustHitSection": true, "sectionNotes": [[600, 0, 0], [700, 4, 0], [900, 1, 0], [1000, 5, 0],
                  [4000, 2, 0], [4300, 3, 0], [4600, 2, 0], [4900, 3, 0]]})");
        write("assets/data/fixture/0.offset", "");
        write("assets/data/fixture/modchart.lua", RECORDING_SCRIPT);
        tracks("fixture", 8000);
        for (const char* who : {"bf", "zombolio"}) singer(who);
        PlayState::botPlay = true;
        start("fixture");
        ModchartState* h = host();
        ASSERT_TRUE(h && h->running());
        h->bridge()->registerFunction("snap", &snap);
    }
    void TearDown() override {
        if (ModchartState* h = host()) h->die();
        PlayFixture::TearDown();
    }
    ModchartState* host() const { return ModchartState::of(PlayState::luaModchart); }
    // The character's atlas with one 8 x 8 frame per animation, so that it plays them all.
    void singer(const std::string& name) {
        CharacterRoster::Info info;
        ASSERT_TRUE(CharacterRoster::describe(name, info)) << name;
        std::map<std::string, int> frames;
        for (const auto& a : info.animations) frames[a.prefix] = std::max(1, a.highestIndex + 1);
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        int x = 0;
        for (const auto& [prefix, n] : frames)
            for (int k = 0; k < n; ++k, x += 8) {
                char number[16];
                std::snprintf(number, sizeof number, "%04d", k);
                xml += "<SubTexture name=\"" + prefix + number + "\" x=\"" + std::to_string(x) +
                       "\" y=\"0\" width=\"8\" height=\"8\"/>\n";
            }
        xml += "</TextureAtlas>\n";
        const std::string base =
            (info.library.empty() ? "assets/images/" : "assets/" + info.library + "/images/") + info.atlas;
        image(base + ".png", std::max(x, 8), 8);
        write(base + ".xml", xml);
    }
    bool playUntil(Float songMs) {
        return framesUntil([&] { return Conductor::songPosition >= songMs; }, 10, 5000);
    }
    std::vector<Seen> of(const std::string& hook) const {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.hook == hook) out.push_back(s);
        return out;
    }
};

}  // namespace

TEST_F(HookOrder, ASingHookSeesTheRatingTheHealthAndTheSingerAlreadyApplied) {
    ASSERT_TRUE(playUntil(1200));
    const std::vector<Seen> p1 = of("playerOneSing");
    ASSERT_EQ(p1.size(), 2u);
    const char* sing[] = {"singLEFT", "singDOWN"};
    for (size_t i = 0; i < p1.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p1[i].arg, Int(i));
        EXPECT_EQ(p1[i].rated, Int(i + 1)) << "the hit's rating is counted before the hook";
        EXPECT_EQ(p1[i].combo, Int(i + 1));
        EXPECT_EQ(p1[i].bfAnim, sing[i]) << "the player sings before the hook";
        EXPECT_EQ(p1[i].totalPlayed, Int(i)) << "the accuracy follows the hook";
    }
    const std::vector<Seen> p2 = of("playerTwoSing");
    ASSERT_EQ(p2.size(), 2u);
    for (size_t i = 0; i < p2.size(); ++i) {
        EXPECT_EQ(p2[i].arg, Int(i));
        EXPECT_EQ(p2[i].dadAnim, sing[i]) << "the opponent sings before the hook";
    }

    // A note already marked hit is rated again, but no score and no hook follow.
    const Int rated = PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits;
    Ref<Note> again = Note::create(1100, 0);
    again->mustPress = true;
    again->wasGoodHit = true;
    screen->judge().goodNoteHit(again.get());
    EXPECT_EQ(of("playerOneSing").size(), 2u);
    EXPECT_EQ(PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits, rated);
}

TEST_F(HookOrder, AMissHookFollowsTheWholeReactionAndAMissWithoutReactionCallsNone) {
    ASSERT_TRUE(playUntil(1200));
    PlayState::botPlay = false;
    frame(10);
    PlayJudge& judge = screen->judge();
    PlayVitals& vitals = screen->vitals();

    // A key that hit nothing: damage, the count, the pose or tint, then the hook, then the
    // accuracy.
    const Float health = vitals.health;
    const Int misses = PlayState::misses;
    const Int played = judge.score().totalPlayed;
    judge.noteMiss(2, nullptr);
    std::vector<Seen> m = of("playerOneMiss");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].arg, 2);
    EXPECT_NEAR(m[0].health, health - 0.03, 1e-9);
    EXPECT_EQ(m[0].misses, misses + 1);
    EXPECT_EQ(m[0].combo, 0);
    EXPECT_TRUE(m[0].bfAnim == "singUPmiss" || m[0].bfColor == 0xFFFF8888u) << m[0].bfAnim;
    EXPECT_EQ(m[0].totalPlayed, played);
    EXPECT_EQ(judge.score().totalPlayed, played + 1);

    // With damage off the miss is only counted: no hook.
    vitals.canTakeDamage = false;
    judge.noteMiss(0, nullptr);
    EXPECT_EQ(PlayState::misses, misses + 2);
    EXPECT_EQ(of("playerOneMiss").size(), 1u);
    vitals.canTakeDamage = true;

    // A stunned player's miss changes nothing and calls nothing.
    PlayState::boyfriend->stunned = true;
    judge.noteMiss(3, nullptr);
    EXPECT_EQ(PlayState::misses, misses + 2);
    EXPECT_EQ(of("playerOneMiss").size(), 1u);
    PlayState::boyfriend->stunned = false;

    // A note that passes unhit is a miss of lane 1, counted before its hook.
    ASSERT_TRUE(playUntil(4000 + judge.noteKillOffset() + 50));
    m = of("playerOneMiss");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].arg, 1);
    EXPECT_EQ(m[1].misses, misses + 3);
}

TEST_F(HookOrder, BeatAndStepHooksSeeTheSortedNotesAndTheResyncedVocals) {
    ASSERT_TRUE(playUntil(1600));
    // The notes far ahead have spawned after the first sorts, at the end of the group.
    ASSERT_GE(screen->spawnedCount(), 6u);
    screen->flow().vocals->set_time(0);
    ASSERT_TRUE(playUntil(2600));
    const std::vector<Seen> beats = of("beatHit");
    ASSERT_GE(beats.size(), 4u);
    for (const Seen& b : beats) EXPECT_TRUE(b.notesSorted) << "beat " << b.arg;
    size_t after = 0;
    for (const Seen& s : of("stepHit")) {
        if (s.songPos < 1610) continue;
        ++after;
        EXPECT_LE(s.vocalDrift, 20) << "step " << s.arg;
    }
    EXPECT_GE(after, 6u);
}
