/*
 * Checks that the play screen's members agree across three routes: the typed accessors, the
 * property registry that reads and writes by name, and the statics that share one hand-over
 * record. The fixture constructs a screen on a test engine, and the tests write through one route
 * and read back through another. Statics outlive a screen, so they are reset around each test;
 * without that, results would depend on the order in which the tests run.
 */
#include <gtest/gtest.h>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "source/play/PlayState.h"
#include "support/ErrorOf.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

using namespace game;
using platform::Dynamic;

namespace {

// Members are destroyed in reverse order, so the screen reference is released while the engine it
// was built on still exists. Keep the engine declared first.
class PlayStateRecord : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    Ref<PlayState> state;
    void SetUp() override {
        // The reset comes before the screen is built, so that construction sees start values and
        // not those an earlier test in the same process left behind.
        PlayState::initStatics();
        state = platform::makeRef<PlayState>();
    }
    // A value such as a storyDifficulty of 3 lives in static storage, so dropping the screen would
    // not undo it.
    void TearDown() override { PlayState::initStatics(); }
    // By-name access needs this pair together: the registry knows the members, and the self
    // pointer says which screen they are read from.
    const vexel::VxPropertyRegistry& reg() const { return state->propertyRegistry(); }
    void* self() { return state->propertySelf(); }
};

}  // namespace

TEST_F(PlayStateRecord, AFreshScreenHoldsItsStartValues) {
    EXPECT_EQ(state->vitals().health, 1);
    EXPECT_EQ(state->vitals().terravoxHealth, 20);
    EXPECT_EQ(state->judge().score().accuracy, -1);
    EXPECT_EQ(state->get_defaultCamZoom(), 1.05);
    EXPECT_EQ(state->vitals().itemCount, 16);
    EXPECT_EQ(state->vitals().durability, 1);
    EXPECT_TRUE(state->flow().canPause);
    EXPECT_EQ(state->flow().baseTitle, "Quaverly: Pellox");
    // Without a chart the title falls back to the unknown song's.
    EXPECT_EQ(state->flow().introText, " | something but IDK");
    // Rows up to index 8 are read below, so a shorter table has to stop the test here.
    ASSERT_EQ(state->vitals().durabilityColor.size(), 9u);
    // Columns 0 and 1 hold fractions, while column 2 of the same row holds a colour with its alpha
    // in the top byte.
    EXPECT_EQ(state->vitals().durabilityColor[0][1], 0.124);
    EXPECT_EQ(state->vitals().durabilityColor[0][2], 0xFF000000u);
    EXPECT_EQ(state->vitals().durabilityColor[8][0], 0.95);
    EXPECT_EQ(state->vitals().durabilityColor[8][2], 0xFF04FF00u);
    EXPECT_EQ(PlayState::previousState, "freeplay");
    EXPECT_EQ(PlayState::STRUM_X, 42);
    EXPECT_EQ(PlayState::daPixelZoom, 6);
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    // Effect timers exist and are idle.
    for (const Ref<vexel::VxTimer>& t :
         {state->vitals().regenTimer, state->vitals().poisonTimer, state->vitals().witherTimer,
          state->vitals().particleTimer, state->vitals().damageTimer, state->vitals().actionTimer}) {
        // The pointer is dereferenced next, so a missing timer must end the test and not merely be
        // noted.
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->active);
        // Idle means neither running nor finished, which differs from the state setupTimers()
        // leaves behind.
        EXPECT_FALSE(t->finished);
    }
}

TEST_F(PlayStateRecord, TheZoomSetterAndTheTimerSwitches) {
    state->stage().canChangeDefaultZoom = false;
    // The setter answers the value passed in even when it stores nothing: 2 comes back while the
    // zoom stays 1.05. The result therefore cannot tell a caller whether the write took effect.
    EXPECT_EQ(state->set_defaultCamZoom(2), 2);
    EXPECT_EQ(state->get_defaultCamZoom(), 1.05);
    state->stage().canChangeDefaultZoom = true;
    state->set_defaultCamZoom(2);
    EXPECT_EQ(state->get_defaultCamZoom(), 2);

    // After this call the timers are marked finished, so activeTimers(true) has nothing to start
    // until one is set back to unfinished.
    state->vitals().setupTimers();
    for (vexel::VxTimer* t : {state->vitals().regenTimer.get(), state->vitals().particleTimer.get(),
                              state->vitals().damageTimer.get()})
        EXPECT_TRUE(t->finished);
    // An unfinished timer runs again; a finished one stays still; the two others are left alone.
    state->vitals().poisonTimer->finished = false;
    state->vitals().activeTimers(true);
    EXPECT_TRUE(state->vitals().poisonTimer->active);
    EXPECT_FALSE(state->vitals().regenTimer->active);
    EXPECT_FALSE(state->vitals().particleTimer->active);
    // Switching off also stops the poison timer, which the call before had set running.
    state->vitals().activeTimers(false);
    for (vexel::VxTimer* t : {state->vitals().regenTimer.get(), state->vitals().poisonTimer.get(),
                              state->vitals().witherTimer.get(), state->vitals().actionTimer.get()})
        EXPECT_FALSE(t->active);
}

TEST_F(PlayStateRecord, RemovingAnObjectLeavesAnEmptySlot) {
    auto a = platform::makeRef<vexel::VxSprite>();
    auto b = platform::makeRef<vexel::VxSprite>();
    state->addObject(a);
    state->addObject(b);
    // Counted after both additions, so a sits at before - 2 and b at before - 1 whatever the
    // screen already held.
    const auto before = state->members.size();
    // This sprite was never added, so nothing may change. The temporary reference lives until the
    // end of the statement, which keeps the raw pointer valid during the call.
    state->removeObject(platform::makeRef<vexel::VxSprite>().get());
    EXPECT_EQ(state->members.size(), before);
    state->removeObject(a.get());
    ASSERT_EQ(state->members.size(), before);
    // The slot is emptied in place, so b keeps its index. Code that walks the members has to
    // expect null entries.
    EXPECT_EQ(state->members[before - 2], nullptr);
    EXPECT_EQ(state->members[before - 1], b);
}

TEST_F(PlayStateRecord, MembersAndStaticsAreReachedByNameWithTheirTypes) {
    state->judge().setSongScore(1234);
    state->curStage = "stage";
    // A static, yet it is read below through the same self pointer as the instance members.
    PlayState::songOffset = 12.5;
    // Values by name, members that exist only by name among them.
    EXPECT_EQ(reg().get(self(), "songScore"), Dynamic(1234));
    EXPECT_EQ(reg().get(self(), "canNoteCamMove"), Dynamic(true));
    EXPECT_EQ(reg().get(self(), "etternaModeScore"), Dynamic(0));
    EXPECT_EQ(reg().get(self(), "songOffset"), Dynamic(12.5));
    EXPECT_EQ(reg().get(self(), "saveFormat"), Dynamic(".png"));
    EXPECT_EQ(reg().get(self(), "defaultCamZoom"), Dynamic(1.05));
    // A known member without a value reads as null, whereas an unknown name throws.
    EXPECT_TRUE(reg().get(self(), "deathReason").is_null());
    std::vector<vexel::VxValue> noteToHit = reg().getList(self(), "noteToHit");
    ASSERT_EQ(noteToHit.size(), 7u);
    EXPECT_EQ(noteToHit[6].value(), Dynamic(15));
    EXPECT_EQ(reg().getList(self(), "durabilityColor").size(), 9u);
    EXPECT_EQ(reg().getList(self(), "singAnimations")[2].value(), Dynamic("singUP"));

    // Writes are type-checked; the setter of the zoom runs by name as well.
    reg().set(self(), "health", Dynamic(1.5));
    EXPECT_EQ(state->vitals().health, 1.5);
    reg().set(self(), "STRUM_X", Dynamic(50));
    EXPECT_EQ(PlayState::STRUM_X, 50);
    state->stage().canChangeDefaultZoom = false;
    // The switch is off, so 3.0 is dropped; a write straight into the field would have read back
    // as 3.
    reg().set(self(), "defaultCamZoom", Dynamic(3.0));
    EXPECT_EQ(state->get_defaultCamZoom(), 1.05);
    EXPECT_THROW(reg().set(self(), "health", Dynamic("full")), platform::Error);
    EXPECT_THROW(reg().set(self(), "combo", Dynamic(true)), platform::Error);
    EXPECT_THROW(reg().get(self(), "noSuchMember"), platform::Error);
    // Still the 1.5 written earlier: the refused string did not disturb the stored value.
    EXPECT_EQ(state->vitals().health, 1.5);

    // Objects are handles of their own class; a write of another class is refused.
    auto sprite = platform::makeRef<vexel::VxSprite>();
    reg().setObject(self(), "blackStuff", vexel::VxPropertyTraits<vexel::VxSprite>::target(sprite.get()));
    EXPECT_EQ(state->stage().scenery().blackStuff, sprite);
    EXPECT_TRUE(static_cast<bool>(reg().getObject(self(), "blackStuff")));
    // An object member that holds nothing gives an empty handle instead of throwing.
    EXPECT_FALSE(static_cast<bool>(reg().getObject(self(), "whiteStuff")));
    // The icon's class derives from the sprite class, and a plain sprite cannot stand in for the
    // derived one.
    EXPECT_THROW(
        reg().setObject(self(), "iconP1", vexel::VxPropertyTraits<vexel::VxSprite>::target(sprite.get())),
        platform::Error);
    EXPECT_EQ(state->hud().iconP1, nullptr);
    // A read-only object (a camera the screen builds) refuses writes.
    EXPECT_THROW(reg().setObject(self(), "camHUD", vexel::VxPropertyTarget{}), platform::Error);

    // Methods by name.
    EXPECT_EQ(reg().call(self(), "set_defaultCamZoom", {vexel::VxValue(Dynamic(2.0))}).value(), Dynamic(2.0));
    // Parsing keeps the leading digits and stops at the first letter, so "12abc" gives 12; an
    // empty value gives 0.
    EXPECT_EQ(reg().call(self(), "parseAnyToInt", {vexel::VxValue(Dynamic("12abc"))}).value(), Dynamic(12));
    EXPECT_EQ(reg().call(self(), "parseAnyToInt", {vexel::VxValue()}).value(), Dynamic(0));
}

// The hand-over statics are views of the game's record: a menu's write through either name is
// what the screen's context and the members by name read, and the entry's reset clears all.
TEST_F(PlayStateRecord, TheHandOverStaticsAreViewsOfTheGamesRecord) {
    // A reference, because a copy would miss the later writes made through the statics and by
    // name.
    PlayHandOver& handOver = PlayHandOver::game;
    auto chart = platform::makeRef<Song>("Bastion", std::vector<Ref<Section>>{}, 120);
    PlayState::SONG = chart;
    PlayState::storyPlaylist = {"raid", "portal"};
    PlayState::misses = 3;
    handOver.isStoryMode = true;
    handOver.previousState = "story";
    handOver.counts.combo = 7;
    // Each side is checked against what the other wrote: the first three values went in through
    // the statics, the next three through the record.
    EXPECT_EQ(handOver.song, chart);
    EXPECT_EQ(handOver.storyPlaylist.size(), 2u);
    EXPECT_EQ(handOver.counts.misses, 3);
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::combo, 7);
    EXPECT_EQ(reg().get(self(), "previousState"), Dynamic("story"));
    EXPECT_EQ(reg().get(self(), "misses"), Dynamic(3));
    reg().set(self(), "storyDifficulty", Dynamic(3));
    EXPECT_EQ(handOver.storyDifficulty, 3);

    // The record is cleared in place, so the reference taken above stays usable. Some fields
    // return to a start value and not to zero: storyDifficulty goes from 3 to 1, previousState to
    // "freeplay".
    PlayState::initStatics();
    EXPECT_FALSE(handOver.song);
    EXPECT_FALSE(handOver.isStoryMode);
    EXPECT_TRUE(handOver.storyPlaylist.empty());
    EXPECT_EQ(handOver.storyDifficulty, 1);
    EXPECT_EQ(handOver.previousState, "freeplay");
    EXPECT_EQ(handOver.counts.combo, 0);
    EXPECT_EQ(handOver.counts.misses, 0);
}
