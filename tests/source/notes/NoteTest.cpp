#include <gtest/gtest.h>

#include <cmath>

#include "source/data/SaveValue.h"
#include "source/notes/Note.h"
#include "source/notes/NoteSheets.h"
#include "support/ErrorOf.h"
#include "support/VxTestEngine.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

class NoteTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    note_sheets::Libraries libraries;

    NoteTest() {
        engine.start();
        Conductor::safeZoneOffset = 166;
    }

    static Ref<Note> player(Float time) {
        Ref<Note> n = Note::create(time, 0);
        n->mustPress = true;
        return n;
    }
};

}  // namespace

TEST_F(NoteTest, ThePlayersHitWindowRunsFromHalfASafeZoneEarlyToAWholeOneLate) {
    Conductor::setPosition(1000);
    struct Case {
        Float time;
        bool canBeHit;
        bool tooLate;
    };
    const Case cases[] = {
        {1083, false, false}, {1082.9, true, false}, {1000, true, false},
        {834.1, true, false}, {834, false, false},   {833.9, false, true},
    };
    for (const Case& c : cases) {
        Ref<Note> n = player(c.time);
        n->update(1.0 / 120);
        EXPECT_EQ(n->canBeHit, c.canBeHit) << c.time;
        EXPECT_EQ(n->tooLate, c.tooLate) << c.time;
    }
    // A script that widens the early edge.
    Ref<Note> n = player(1200);
    n->earlyHitMult = 1.5;
    n->update(0);
    EXPECT_TRUE(n->canBeHit);
}

TEST_F(NoteTest, APlayerNoteFollowsTheSongClockFrameByFrameAndLatchesLate) {
    Ref<Note> missed = player(500);
    Ref<Note> hit = player(500);
    const Float frame = 1000.0 / 120;
    int firstHittable = -1, lastHittable = -1, lateAt = -1;
    for (int f = 0; f <= 120; ++f) {
        Conductor::setPosition(f * frame);
        missed->update(frame / 1000);
        hit->update(frame / 1000);
        if (missed->canBeHit && firstHittable < 0) firstHittable = f;
        if (missed->canBeHit) lastHittable = f;
        if (missed->tooLate && lateAt < 0) lateAt = f;
        if (f == 50) hit->wasGoodHit = true;  // the play loop hits it
    }
    // 500 - 83 < P: from frame 51 (425 ms); 500 > P - 166: up to frame 79 (658.3 ms).
    EXPECT_EQ(firstHittable, 51);
    EXPECT_EQ(lastHittable, 79);
    EXPECT_EQ(lateAt, 80);
    EXPECT_TRUE(missed->tooLate);
    EXPECT_DOUBLE_EQ(missed->alpha, 0.3);
    EXPECT_FALSE(hit->tooLate);
    EXPECT_DOUBLE_EQ(hit->alpha, 1);

    // The latch holds when the clock goes back (a restart that keeps the note).
    Conductor::setPosition(0);
    missed->update(0);
    EXPECT_TRUE(missed->tooLate);
    // A late note that is fainter than 0.3 stays as it is.
    Ref<Note> faint = player(0);
    faint->set_alpha(0.2);
    Conductor::setPosition(1000);
    faint->update(0);
    EXPECT_DOUBLE_EQ(faint->alpha, 0.2);
}

TEST_F(NoteTest, TheOpponentSingsHeadsOnTimeAndEachPieceOnceThePieceBeforeIsSung) {
    Conductor::stepCrochet = 150;
    Ref<Note> head = Note::create(1000, 1);
    std::vector<Ref<Note>> trail;
    Note::appendSustainTrail(*head, 300, 150, "funky", "default", trail);
    ASSERT_EQ(trail.size(), 2u);
    // A lone piece whose previous note is never sung waits for its own time.
    Ref<Note> lonely = Note::create(1000, 1, Note::create(900, 1).get(), true);

    const Float frame = 1000.0 / 120;
    int headAt = -1, firstPieceAt = -1, secondPieceAt = -1, lonelyAt = -1;
    for (int f = 0; f <= 200; ++f) {
        Conductor::setPosition(f * frame);
        for (Note* n : {head.get(), trail[0].get(), trail[1].get(), lonely.get()}) n->update(frame / 1000);
        EXPECT_FALSE(head->canBeHit);
        if (head->wasGoodHit && headAt < 0) headAt = f;
        if (trail[0]->wasGoodHit && firstPieceAt < 0) firstPieceAt = f;
        if (trail[1]->wasGoodHit && secondPieceAt < 0) secondPieceAt = f;
        if (lonely->wasGoodHit && lonelyAt < 0) lonelyAt = f;
    }
    EXPECT_EQ(headAt, 120);         // P >= 1000
    EXPECT_EQ(firstPieceAt, 129);   // 1150 < P + 83: P > 1067 (frame 129 is 1075 ms)
    EXPECT_EQ(secondPieceAt, 147);  // 1300 < P + 83: P > 1217 (frame 147 is 1225 ms)
    EXPECT_EQ(lonelyAt, 120);
}

TEST_F(NoteTest, TheAngleAndTheStoredTimeFollowTheirRules) {
    Ref<Note> n = Note::create(-20, 0);
    EXPECT_DOUBLE_EQ(n->strumTime, 0);
    n->modAngle = 10;
    n->localAngle = 30;
    n->update(0);
    EXPECT_DOUBLE_EQ(n->angle, 40);
    n->modifiedByLua = true;
    n->update(0);
    EXPECT_DOUBLE_EQ(n->angle, 10);
    // A note without a previous note is its own; setting it to itself keeps it so.
    EXPECT_EQ(&n->get_prevNote(), n.get());
    EXPECT_EQ(n->set_prevNote(n.get()), n.get());
}

TEST_F(NoteTest, EachLaneHasOneSharedPaletteWithinABound) {
    Ref<RGBPalette> green = Note::initializeGlobalRGBShader(2);
    EXPECT_EQ(Note::initializeGlobalRGBShader(2), green);
    EXPECT_EQ(green->get_r(), VxColor(0xFF12FA05u));
    EXPECT_EQ(green->get_b(), VxColor(0xFF0A4447u));
    // A lane with no colour row keeps the palette's own colours.
    EXPECT_EQ(Note::initializeGlobalRGBShader(5)->get_r(), VxColor(0xFFFF0000u));
    EXPECT_EQ(Note::initializeGlobalRGBShader(-1), nullptr);
    EXPECT_EQ(Note::initializeGlobalRGBShader(Note::MAX_PALETTE_LANE + 1), nullptr);
    EXPECT_EQ(Note::initializeGlobalRGBShader(1 << 30), nullptr);
    EXPECT_EQ(Note::globalRgbShaders.size(), 6u);

    // Notes and their lane share it; a lane below 0 has no handle and looks plain.
    Ref<Note> a = Note::create(0, 2), b = Note::create(10, 2);
    EXPECT_EQ(a->rgbShader->get_parent(), green);
    EXPECT_EQ(a->shader, b->shader);
    Ref<Note> none = Note::create(0, -1, nullptr, false, 2);
    EXPECT_EQ(none->rgbShader, nullptr);
    EXPECT_EQ(none->shader, nullptr);
}

TEST_F(NoteTest, NotesArePlacedByLaneAndSetUp) {
    Ref<Note> n = Note::create(0, 3);
    EXPECT_DOUBLE_EQ(n->x, 50 + 3 * 112);
    EXPECT_DOUBLE_EQ(n->y, -2000);
    ASSERT_NE(n->animation->get_curAnim(), nullptr);
    EXPECT_EQ(n->animation->get_curAnim()->name, "redScroll");
    // Without the default set-up it stays at the origin and is always pixel art.
    Ref<Note> plain = Note::create(0, 1, nullptr, false, 0, "funky", "normal", false);
    EXPECT_DOUBLE_EQ(plain->x, 112);
    EXPECT_DOUBLE_EQ(plain->y, 0);
    EXPECT_FALSE(plain->antialiasing);
    EXPECT_DOUBLE_EQ(plain->get_width(), 102);
    // A lane outside 0 to 3 is neither moved nor animated.
    Ref<Note> odd = Note::create(0, 7);
    EXPECT_DOUBLE_EQ(odd->x, 50);
    EXPECT_EQ(odd->animation->get_curAnim(), nullptr);
}

TEST_F(NoteTest, FieldsStaticsAndNewNotesByName) {
    const vexel::VxPropertyRegistry& reg = Note::staticProperties();
    vexel::VxValue made = reg.create({vexel::VxValue(250.0), vexel::VxValue(Int(1))});
    ASSERT_TRUE(made.isObject());
    auto* n = static_cast<Note*>(made.object.self);
    EXPECT_DOUBLE_EQ(n->strumTime, 250);
    EXPECT_EQ(n->noteData, 1);
    EXPECT_EQ(reg.get<String>(n, "rating"), "shit");
    reg.set(n, "earlyHitMult", 0.75);
    EXPECT_DOUBLE_EQ(n->earlyHitMult, 0.75);
    reg.set(n, "alpha", 0.5);  // a sprite field of the base
    EXPECT_DOUBLE_EQ(n->alpha, 0.5);
    EXPECT_EQ(reg.getObject(n, "prevNote").self, n);
    vexel::VxPropertyTarget splash = reg.getObject(n, "noteSplashData");
    splash.registry->set(splash.self, "g", 7);
    EXPECT_EQ(n->noteSplashData.g, 7);
    EXPECT_TRUE(reg.hasMethod("update"));
    EXPECT_NE(errorOf([&] { reg.set(n, "noteData", "two"); }), "");
    // A sustain piece made by name continues the note given.
    vexel::VxValue piece = reg.create(
        {vexel::VxValue(400.0), vexel::VxValue(Int(1)), vexel::VxValue(made.object), vexel::VxValue(true)});
    EXPECT_EQ(&static_cast<Note*>(piece.object.self)->get_prevNote(), n);
    EXPECT_NE(errorOf([&] { reg.create(std::vector<vexel::VxValue>(9, vexel::VxValue(1.0))); }), "");

    const vexel::VxPropertyRegistry& statics = Note::classStatics();
    EXPECT_EQ(statics.get<Float>(nullptr, "swagWidth"), 112.0);
    statics.set(nullptr, "swagWidth", 100.0);
    EXPECT_DOUBLE_EQ(Note::swagWidth, 100);
    vexel::VxValue palette = statics.call(nullptr, "initializeGlobalRGBShader", {vexel::VxValue(Int(0))});
    ASSERT_TRUE(palette.isObject());
    EXPECT_EQ(statics.getList(nullptr, "globalRgbShaders").size(), 2u);  // lanes 0 and 1
    EXPECT_TRUE(statics.call(nullptr, "initializeGlobalRGBShader", {vexel::VxValue(Int(100))}).isNull());
    EXPECT_NE(errorOf([&] {
                  statics.setList(nullptr, "globalRgbShaders", std::vector<vexel::VxValue>(65, palette));
              }),
              "");
    statics.setList(nullptr, "globalRgbShaders", std::nullopt);
    EXPECT_TRUE(Note::globalRgbShaders.empty());
}
