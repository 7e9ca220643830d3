// What buttons, bars, transitions and widgets rely on of groups, states and the default
// camera.
#include <gtest/gtest.h>

#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/VxSubState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;

TEST(ObjectModelContract, GroupsAddOnceIntoTheFirstFreeSlotAndRemoveWithOrWithoutSplicing) {
    test::VxTestEngine engine;
    VxGroup group;
    auto a = makeRef<VxBasic>(), b = makeRef<VxBasic>(), c = makeRef<VxBasic>();
    EXPECT_EQ(group.add(nullptr), nullptr);
    group.add(a);
    group.add(b);
    // Adding a member again returns it but takes no second slot, so the size stays at 2.
    EXPECT_EQ(group.add(a), a);
    EXPECT_EQ(group.members.size(), 2u);
    EXPECT_EQ(group.remove(b), b);  // the slot is emptied
    EXPECT_EQ(group.members.size(), 2u);
    EXPECT_EQ(group.members[1], nullptr);
    group.add(c);  // into the free slot
    EXPECT_EQ(group.members[1], c);
    EXPECT_EQ(group.remove(b), nullptr);  // not a member
    // With splicing the slot itself goes, so c moves from index 1 to index 0. Indices kept from
    // before such a removal no longer fit.
    group.remove(a, true);
    EXPECT_EQ(group.members.size(), 1u);
    EXPECT_EQ(group.members[0], c);
}

TEST(ObjectModelContract, ASpriteGroupShiftsFadesAndSharesWithWhatItTakes) {
    test::VxTestEngine engine;
    engine.start();
    auto group = makeRef<VxSpriteGroup>(100, 50);
    group->set_alpha(0.5);
    group->scrollFactor->set(0, 0.5);
    // A list object of its own, so the checks below can tell that the sprite shares this very list
    // and not an equal one.
    auto cameras = makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{VxG::get_camera()});
    group->set_cameras(cameras);
    auto s = makeRef<VxSprite>(10, 20);
    // Taking a member adds the group's position to its own: 10 + 100 = 110 and 20 + 50 = 70.
    group->add(s);
    EXPECT_DOUBLE_EQ(s->x, 110);
    EXPECT_DOUBLE_EQ(s->y, 70);
    EXPECT_DOUBLE_EQ(s->alpha, 0.5);
    EXPECT_DOUBLE_EQ(s->scrollFactor->y, 0.5);
    EXPECT_EQ(s->ownCameras(), cameras);
    EXPECT_EQ(group->get_length(), 1);
    // Members move by the difference, 130 - 100 = 30, and keep their place relative to the group.
    group->set_x(130);
    EXPECT_DOUBLE_EQ(s->x, 140);
    // The setter hands back its argument but changes nothing: the width follows from the members,
    // here a single sprite.
    EXPECT_DOUBLE_EQ(group->set_width(999), 999);
    EXPECT_DOUBLE_EQ(group->get_width(), s->get_width());
    EXPECT_EQ(group->remove(s), s);
    // Removal subtracts the position the group has now, not the one at the time of adding: 140 -
    // 130 = 10.
    EXPECT_DOUBLE_EQ(s->x, 10);
    EXPECT_EQ(s->ownCameras(), nullptr);
    EXPECT_DOUBLE_EQ(makeRef<VxSpriteGroup>()->get_width(), 0);
}

namespace {
// Vetoes state switches until answer is set, and counts how often it was asked.
struct Refusing : VxState {
    Bool answer = false;
    int asked = 0;
    Bool switchTo(VxState*) override {
        ++asked;
        return answer;
    }
};
}  // namespace

TEST(ObjectModelContract, SubStateRequestsWaitForTheNextUpdateAndSwitchesAskTheState) {
    test::VxTestEngine engine;
    engine.start([] { return Ref<VxState>(makeRef<Refusing>()); });
    engine.frame(1000.0 / 120);
    // The cast holds because the factory passed to start builds a Refusing and no switch has
    // happened yet.
    auto& state = *static_cast<Refusing*>(VxG::get_state());
    // Counts create calls, to show that create runs when the request is carried out and not when
    // it is made.
    struct Counted : VxSubState {
        Int creates = 0;
        void create() override { ++creates; }
    };
    auto sub = makeRef<Counted>();
    state.openSubState(sub);
    EXPECT_EQ(state.subState, nullptr);
    EXPECT_EQ(sub->creates, 0);
    engine.frame(1000.0 / 120);
    EXPECT_EQ(state.subState, sub);
    EXPECT_EQ(sub->creates, 1);
    // Closing is deferred like opening, so the substate stays in place until the next frame.
    state.closeSubState();
    EXPECT_EQ(state.subState, sub);
    engine.frame(1000.0 / 120);
    EXPECT_EQ(state.subState, nullptr);
    EXPECT_FALSE(sub->exists);  // destroyed, as destroySubStates asks

    auto next = makeRef<VxState>();
    VxG::switchState(next);
    EXPECT_EQ(state.asked, 1);
    // The state refused, so the request is dropped and a frame changes nothing; the same next
    // state can be offered again afterwards.
    engine.frame(1000.0 / 120);
    EXPECT_EQ(VxG::get_state(), &state);
    state.answer = true;
    VxG::switchState(next);
    EXPECT_EQ(VxG::get_state(), &state);  // carried out at the next step
    engine.frame(1000.0 / 120);
    EXPECT_EQ(VxG::get_state(), next.get());
}

TEST(ObjectModelContract, TheDefaultCameraFallsBackToTheFirstOfTheList) {
    test::VxTestEngine engine;
    engine.start();
    // Held by a Ref, so it can still be compared and removed once another camera is the default.
    Ref<VxCamera> first = VxG::cameras->list->front();
    auto stored = makeRef<VxCamera>();
    VxG::cameras->add(stored, false);
    VxG::set_camera(stored);
    EXPECT_EQ(VxG::get_camera(), stored);
    VxG::cameras->remove(stored);  // destroyed: no display sprite
    EXPECT_EQ(VxG::get_camera(), first);
    // With the list empty there is nothing to fall back to, so callers of get_camera must expect
    // null.
    VxG::cameras->remove(first);
    EXPECT_EQ(VxG::get_camera(), nullptr);
}
