/*
 * Checks how a text is built out of letter sprites, either laid out at once by the constructor or
 * typed one letter at a time by a timer that engine frames advance. The expected places come from
 * the sizes of the letters in the fixture's atlas, so a change to that atlas changes the numbers
 * here. The two modes differ: instant layout drops spaces, digits and symbols, while typing draws
 * them, adds margins and understands newlines. Further tests cover menu easing, letter updates
 * compared with a plain sprite, an unreadable atlas and access to members by name.
 */
#include <cmath>
#include <functional>

#include "source/menus/Alphabet.h"
#include "tests/source/menus/MenuFixture.h"
#include "vexel/VxState.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxTimerManager.h"

using game::Alphabet;
using game::AlphaCharacter;
using platform::makeRef;
using platform::Ref;

namespace {

// Typed texts run on the global timer manager, so SetUp writes the letter atlas, starts the engine
// on an empty state and steps it once before a test makes any text.
class AlphabetTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        letterAtlas();
        engine.start([] { return makeRef<vexel::VxState>(); });
        engine.frame(10);
    }

    // Skips empty slots of the group. The pointers are borrowed and hold only while the text keeps
    // its letters.
    std::vector<AlphaCharacter*> letters(Alphabet& a) {
        std::vector<AlphaCharacter*> out;
        for (const Ref<AlphaCharacter>& m : a.get_members())
            if (m) out.push_back(m.get());
        return out;
    }
    size_t runningTimers() const {
        size_t n = 0;
        // A finished timer may still be in the manager's list, so being listed is not enough to
        // count as running.
        for (const Ref<vexel::VxTimer>& t : vexel::VxTimer::globalManager->get_timers())
            n += t && t->active && !t->finished;
        return n;
    }
    // Steps frames of 1/120 s until the text has `count` letters (at most `limit` frames).
    int typeUntil(Alphabet& a, size_t count, int limit = 2000) {
        // Returns only the frames of this call, so a caller that wants the total time adds them
        // up. Reaching the limit is not reported here; the caller's check of the letter count then
        // fails.
        int frames = 0;
        while (letters(a).size() < count && frames < limit) {
            engine.frame(1000.0 / 120);
            ++frames;
        }
        return frames;
    }
    static std::string frameName(AlphaCharacter* c) {
        return c->get_frame() && c->get_frame()->name ? *c->get_frame()->name : std::string();
    }
};

TEST_F(AlphabetTest, EmptyOrMissingTextsMakeNoLettersAndNoTimer) {
    // The comparison is with this earlier count, so timers that the engine itself may run do not
    // disturb the test.
    const size_t before = runningTimers();
    for (bool typed : {false, true}) {
        Alphabet empty(0, 0, std::string(), false, typed);
        Alphabet none(0, 0, std::nullopt, true, typed);
        EXPECT_EQ(empty.get_length(), 0);
        EXPECT_EQ(none.get_length(), 0);
        EXPECT_EQ(empty.get_width(), 0);
    }
    // No text was ever given, so starting to type by hand must neither start a timer nor add
    // letters later.
    Alphabet direct(0, 0);
    direct.startTypedText();
    EXPECT_EQ(runningTimers(), before);
    engine.frame(500);
    EXPECT_EQ(direct.get_length(), 0);
}

TEST_F(AlphabetTest, InstantLayoutKeepsLettersOnlyAndOneGapPerRunOfSpaces) {
    Alphabet a1b(0, 0, std::string("a1b"));
    auto l = letters(a1b);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0]->x, 0);
    // The digit is dropped without leaving a gap: b begins right where a ends.
    EXPECT_EQ(l[1]->x, l[0]->x + l[0]->get_width());
    EXPECT_EQ(frameName(l[1]), "b lowercase0000");

    // Spaces and hyphens both count as separators, and a run of them in any mix makes one gap of
    // 40. In each text the six letters are g, o, h, o, m, e, so index 2 is the h after the gap.
    struct Case {
        const char* text;
    } cases[] = {{"go home"}, {"go-home"}, {"go   home"}, {"go--home"}, {"go - home"}};
    for (const Case& c : cases) {
        Alphabet a(0, 0, std::string(c.text));
        auto ls = letters(a);
        ASSERT_EQ(ls.size(), 6u) << c.text;
        EXPECT_EQ(ls[1]->x, 20) << c.text;
        EXPECT_EQ(ls[2]->x, ls[1]->x + ls[1]->get_width() + 40) << c.text;
        EXPECT_EQ(ls[3]->x, ls[2]->x + ls[2]->get_width()) << c.text;
    }
}

TEST_F(AlphabetTest, PlainLettersSitOnOneLineAndBoldOnesHangFromTheTop) {
    Alphabet plain(100, 200, std::string("abA"));
    auto l = letters(plain);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0]->y, 200 + 110 - 30);
    EXPECT_EQ(l[1]->y, 200 + 110 - 40);
    EXPECT_EQ(frameName(l[2]), "A capital0000");
    EXPECT_EQ(l[2]->y, 200 + 110 - 50);
    EXPECT_EQ(l[0]->x, 100);

    Alphabet bold(0, 200, std::string("ab"), true);
    l = letters(bold);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(frameName(l[0]), "A bold0000");
    // Bold letters of different heights share their top edge instead, at the text's own y.
    EXPECT_EQ(l[0]->y, 200);
    EXPECT_EQ(l[1]->y, 200);
    EXPECT_EQ(l[1]->x, 40);
    // Bold letters animate through their frames at 24 a second.
    ASSERT_TRUE(l[0]->animation->get_curAnim());
    EXPECT_EQ(l[0]->animation->get_curAnim()->frameRate, 24);
    EXPECT_TRUE(l[0]->animation->get_curAnim()->looped);
    // The width runs from the left edge of A to the right edge of B: 40 + 42 = 82.
    EXPECT_EQ(bold.get_width(), 40 + 42);
}

TEST_F(AlphabetTest, EveryLetterSharesOneAtlasAndAnUnknownLetterShowsItsFirstFrame) {
    Alphabet a(0, 0, std::string("abz"));
    auto l = letters(a);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0]->get_frames(), l[1]->get_frames());
    EXPECT_EQ(l[0]->get_graphic(), l[2]->get_graphic());
    // No "z lowercase" frames: the letter keeps the atlas's first frame and no animation.
    EXPECT_EQ(frameName(l[2]), "a lowercase0000");
    EXPECT_FALSE(l[2]->animation->get_curAnim());
}

TEST_F(AlphabetTest, ASecondLayoutContinuesAfterTheLastLetter) {
    Alphabet a(0, 0, std::string("ab"));
    // The field is written by name because the next call of addText reads it; the constructor's
    // letters stay, so two become three.
    a.setProperty("_finalText", std::string("a"));  // the text the next layout call lays out
    a.addText();
    auto l = letters(a);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[2]->x, l[1]->x + l[1]->get_width());
    EXPECT_EQ(a.listOAlphabets.size(), 3u);
}

TEST_F(AlphabetTest, TypedLettersFollowWithGapsAndSpacesAreDrawn) {
    Alphabet a(0, 0, std::string("a  b"), false, true);
    EXPECT_EQ(a.get_length(), 0);
    // Four sprites are expected because typing draws both spaces, where instant layout would leave
    // a single gap and two letters.
    typeUntil(a, 4);
    auto l = letters(a);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0]->x, 90);
    EXPECT_EQ(frameName(l[1]), "space0000");
    EXPECT_EQ(frameName(l[2]), "space0000");
    // Typed neighbours are 3 apart, and a space adds another 20 in front of itself, hence 23
    // before each of the two spaces and 3 before the b.
    EXPECT_EQ(l[1]->x, l[0]->x + l[0]->get_width() + 23);
    EXPECT_EQ(l[2]->x, l[1]->x + l[1]->get_width() + 23);
    EXPECT_EQ(l[3]->x, l[2]->x + l[2]->get_width() + 3);
    // Symbols stay where they were made (55 down); letters stand on the 110 line.
    EXPECT_EQ(l[1]->y, 55);
    EXPECT_EQ(l[0]->y, 110 - 30);
}

TEST_F(AlphabetTest, TypedNewlinesStartARowSixtyPixelsLower) {
    Alphabet a(0, 0, std::string("ab\nab1.\n1!"), false, true);
    // Ten characters give eight sprites, since a newline only moves the place of the next letter.
    typeUntil(a, 8);
    auto l = letters(a);
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[2]->x, 90);
    EXPECT_EQ(l[2]->row, 1);
    // Letters move down 60 for each row, while digits and symbols use 55 times the row's
    // multiplier, so the two kinds are checked separately.
    EXPECT_EQ(l[2]->y, l[0]->y + 60);
    EXPECT_EQ(l[3]->y, l[1]->y + 60);
    // The digit on the second line at 55 × 2, the period 50 lower still.
    EXPECT_EQ(l[4]->y, 110);
    EXPECT_EQ(l[5]->y, 160);
    EXPECT_EQ(l[6]->x, 90);
    // The third row's multiplier is 3, so the digit sits at 55 × 3 = 165.
    EXPECT_EQ(l[6]->y, 165);
    EXPECT_EQ(l[6]->row, 2);
    // The multiplier is 1 on the first row, and the two newlines bring it to 3.
    EXPECT_EQ(a.yMulti, 3);
}

TEST_F(AlphabetTest, TypedBoldLettersAreNotShifted) {
    Alphabet a(0, 10, std::string("ab"), true, true);
    typeUntil(a, 2);
    auto l = letters(a);
    ASSERT_EQ(l.size(), 2u);
    // Bold typing has neither the left margin of 90 nor the 110 line: the letter stays 55 below
    // the text's y. The second follows at 40 + 3 = 43.
    EXPECT_EQ(l[0]->x, 0);
    EXPECT_EQ(l[0]->y, 10 + 55);
    EXPECT_EQ(l[1]->x, 43);
}

TEST_F(AlphabetTest, TypingWaitsAFirstIntervalThenRandomOnes) {
    Alphabet a(0, 0, std::string("abababababababab"), false, true);
    const double step = 1000.0 / 120;
    // Nothing before 0.05 s, the first letter right after.
    int frames = typeUntil(a, 1);
    // A timer can only fire on a frame, and frames are about 8.3 ms apart, so the measured time
    // may be one frame off the exact 50 ms.
    EXPECT_NEAR(frames * step, 50, step + 0.01);
    double last = frames * step;
    for (size_t n = 2; n <= 16; ++n) {
        frames += typeUntil(a, n);
        const double gap = frames * step - last;
        // The intervals are random between 40 and 90 ms, and both bounds are widened by one frame
        // for the same rounding.
        EXPECT_GE(gap, 40 - step) << n;
        EXPECT_LE(gap, 90 + step) << n;
        last = frames * step;
    }
    // The sixteenth letter is the last, and the timer must have ended with it.
    EXPECT_EQ(runningTimers(), 0u);
}

TEST_F(AlphabetTest, DestroyedWhileTypingStopsTheTimer) {
    auto a = makeRef<Alphabet>(0, 0, std::string("abab"), false, true);
    typeUntil(*a, 1);
    // Three letters are still due at this point. The timer has to be cancelled here, or it would
    // fire on a text that is gone.
    a->destroy();
    a = nullptr;
    // One second is far longer than any typing interval, so a timer left behind would have fired
    // by now.
    engine.frame(1000);
    EXPECT_EQ(runningTimers(), 0u);
}

TEST_F(AlphabetTest, MenuItemsEaseToTheirRows) {
    struct Case {
        double targetY, y;
        double xBase;
    } cases[] = {{0, 345.6, 81}, {1, 501.6, 99}, {-1, 189.6, 63}};
    for (const Case& c : cases) {
        auto a = makeRef<Alphabet>(0, 0, std::string("ab"), true);
        a->isMenuItem = true;
        a->targetY = c.targetY;
        // Each update covers only part of the way left, so 200 steps are run to bring the rest
        // below the tolerance.
        for (int i = 0; i < 200; ++i) a->update(1.0 / 120);
        EXPECT_NEAR(a->y, c.y, 1e-6) << c.targetY;
        // A tenth of half the free width is added to the base: a text 82 wide in row 0 ends at 81
        // + 0.1 × 1198 / 2 = 140.9.
        EXPECT_NEAR(a->x, c.xBase + 0.1 * (1280 - a->get_width()) / 2, 1e-6) << c.targetY;
        // The letters move with the text.
        EXPECT_NEAR(letters(*a)[0]->x, a->x, 1e-6);
    }
}

TEST_F(AlphabetTest, ALetterUpdatesAsAnySpriteDoes) {
    // A letter at rest skips the motion step; each state below must end as a plain sprite's.
    struct Case {
        const char* name;
        std::function<void(vexel::VxSprite&)> set;
        double elapsed = 1.0 / 120;
    };
    const Case cases[] = {
        {"at rest", [](vexel::VxSprite&) {}},
        {"moving", [](vexel::VxSprite& s) { s.velocity->set(30, -12); }},
        {"accelerating", [](vexel::VxSprite& s) { s.acceleration->set(0, 500); }},
        {"braking",
         [](vexel::VxSprite& s) {
             s.velocity->set(4, 0);
             s.drag->set(100, 100);
         }},
        {"a drag against time", [](vexel::VxSprite& s) { s.drag->set(100, 0); }, -1.0 / 120},
        {"a negative drag", [](vexel::VxSprite& s) { s.drag->set(0, -50); }},
        {"turning", [](vexel::VxSprite& s) { s.angularVelocity = 90; }},
        {"negative zeros",
         [](vexel::VxSprite& s) {
             s.set_x(-0.0);
             s.velocity->set(-0.0, 0);
         }},
        {"no time", [](vexel::VxSprite&) {}, 0},
        {"still",
         [](vexel::VxSprite& s) {
             s.velocity->set(5, 5);
             s.moves = false;
         }},
    };
    // An ordinary comparison takes -0.0 and 0.0 as equal. This maps values with the sign bit to a
    // negative reciprocal, so -0.0 becomes -1e300 while 0.0 stays 0, and a lost sign shows up.
    auto bits = [](double v) { return std::signbit(v) ? -1.0 / std::max(std::abs(v), 1e-300) : v; };
    for (const Case& c : cases) {
        auto letter = makeRef<AlphaCharacter>(10.5, 20.25);
        letter->createBold("a");
        auto sprite = makeRef<vexel::VxSprite>(10.5, 20.25);
        // Both objects get the same state through the base type, so any later difference comes
        // from their updates.
        for (vexel::VxSprite* s : {static_cast<vexel::VxSprite*>(letter.get()), sprite.get()}) c.set(*s);
        for (int i = 0; i < 3; ++i) {
            letter->update(c.elapsed);
            // The qualified call runs the base class's update itself, which is the reference for
            // the letter's shortened one.
            sprite->VxSprite::update(c.elapsed);
        }
        const double got[] = {letter->x,     letter->y,       letter->velocity->x, letter->velocity->y,
                              letter->angle, letter->last->x, letter->last->y,     double(letter->moves)};
        const double want[] = {sprite->x,     sprite->y,       sprite->velocity->x, sprite->velocity->y,
                               sprite->angle, sprite->last->x, sprite->last->y,     double(sprite->moves)};
        for (size_t k = 0; k < std::size(got); ++k) {
            // NaN is unequal even to itself, so it needs its own check.
            if (std::isnan(want[k])) {
                EXPECT_TRUE(std::isnan(got[k])) << c.name << " " << k;
            } else {
                EXPECT_EQ(bits(got[k]), bits(want[k])) << c.name << " " << k;
            }
        }
    }
    // The letter's animation still plays while it rests.
    auto letter = makeRef<AlphaCharacter>(0, 0);
    letter->createBold("a");
    const std::string first = frameName(letter.get());
    // Ten steps last about 83 ms, longer than the 42 ms of one frame at 24 a second.
    for (int i = 0; i < 10; ++i) letter->update(1.0 / 120);
    EXPECT_NE(frameName(letter.get()), first);
}

// Has no SetUp of its own, so the test can put the damaged atlas in place before the engine
// starts.
class BrokenAlphabetTest : public MenuFixture {};

TEST_F(BrokenAlphabetTest, ABrokenAtlasIsTracedAndLeavesBlankLetters) {
    // The XML stops inside an open tag, so parsing fails although both files exist.
    text("assets/images/alphabet.xml", "<TextureAtlas><SubTexture name=\"a lowercase0000\"");
    image("assets/images/alphabet.png", 4, 4, {0xFFFFFFFF});
    engine.start([] { return makeRef<vexel::VxState>(); });
    engine.frame(10);
    Alphabet a(0, 0, std::string("ab"));
    // The letters are still made and counted; they merely have nothing to show.
    EXPECT_EQ(a.get_length(), 2);
    bool reported = false;
    for (const std::string& t : traces) reported |= t.rfind("the letter atlas cannot be read", 0) == 0;
    EXPECT_TRUE(reported);
}

TEST_F(AlphabetTest, MembersByName) {
    Alphabet a(0, 0, std::string("ab"));
    // The called method returns nothing, which arrives as a null value; its effect is visible in
    // splitWords.
    EXPECT_EQ(vexel::vxCall(a, "doSplitWords").isNull(), true);
    EXPECT_EQ(a.splitWords.size(), 2u);
    AlphaCharacter* first = letters(a)[0];
    const vexel::VxPropertyRegistry& r = first->propertyRegistry();
    // The symbols are static, so they are read through the registry with no object.
    EXPECT_EQ(r.get<std::string>(nullptr, "symbols"), AlphaCharacter::symbols);
    // Calling this on a finished plain letter turns the same sprite into a bold one.
    vexel::vxCall(*first, "createBold", {vexel::VxValue(std::string("b"))});
    EXPECT_EQ(frameName(first), "B bold0000");
}

}  // namespace
