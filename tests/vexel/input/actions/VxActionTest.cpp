#include <gtest/gtest.h>

#include <cmath>

#include "vexel/input/GamepadTestEngine.h"
#include "vexel/input/actions/VxActionAnalog.h"
#include "vexel/input/actions/VxActionDigital.h"
#include "vexel/input/actions/VxActionInputAnalog.h"
#include "vexel/input/keyboard/VxKey.h"

using namespace vexel;
using S = VxInputState;
using test::GamepadTestEngine;

namespace {

// A binding that counts how often it is asked and fires when told to.
struct Counting : VxActionInputDigital {
    Int updates = 0;
    Int checks = 0;
    Bool fire = false;
    Counting() : VxActionInputDigital(VxInputDevice::OTHER, 0, S::PRESSED) {}
    void update() override { ++updates; }
    Bool check(VxAction&) override { return ++checks, fire; }
};

// An analog binding whose values the test sets.
struct Stick : VxActionInputAnalog {
    Float nextX = 0, nextY = 0;
    explicit Stick(Int trigger = S::PRESSED, Int axis = AnalogAxisMode::ANY_AXIS)
        : VxActionInputAnalog(VxInputDevice::OTHER, 0, trigger, axis) {}
    void update() override { updateValues(nextX, nextY); }
};

}  // namespace

TEST(VxAction, InputsAreAskedOncePerFrame) {
    GamepadTestEngine t;
    auto action = makeRef<VxActionDigital>("up");
    auto input = makeRef<Counting>();
    action->add(input);

    // A new action checked while the clock still reads its starting 0 asks nothing.
    VxG::game->ticks = 0;
    EXPECT_FALSE(action->check());
    EXPECT_EQ(input->checks, 0);

    t.frame();
    input->fire = true;
    EXPECT_TRUE(action->check());
    input->fire = false;
    EXPECT_TRUE(action->check());  // same frame: the first answer, nothing asked again
    EXPECT_TRUE(action->triggered);
    EXPECT_EQ(input->updates, 1);
    EXPECT_EQ(input->checks, 1);
    t.frame();
    EXPECT_FALSE(action->check());
    EXPECT_FALSE(action->triggered);
    EXPECT_EQ(input->checks, 2);

    auto empty = makeRef<VxActionDigital>();
    EXPECT_FALSE(empty->check());
    EXPECT_EQ(empty->toString(), "VxAction(DIGITAL) name:");
    EXPECT_EQ(action->toString(), "VxAction(DIGITAL) name:up");
}

// The cache reads the clock of whichever game is current: none (the clock reads 0), or a game
// made after the one the action was last checked in.
TEST(VxAction, TheFrameClockIsTheCurrentGames) {
    auto action = makeRef<VxActionDigital>("a");
    auto input = makeRef<Counting>();
    action->add(input);
    input->fire = true;
    {
        GamepadTestEngine t;
        VxG::game->ticks = 7;
        EXPECT_TRUE(action->check());
        EXPECT_EQ(input->checks, 1);
    }
    {
        test::VxTestEngine noGame;
        ASSERT_FALSE(VxG::game);
        EXPECT_TRUE(action->check());
        EXPECT_EQ(input->checks, 2);
        input->fire = false;
        EXPECT_TRUE(action->check());  // still the frame of clock 0
        EXPECT_EQ(input->checks, 2);
    }
    GamepadTestEngine next;
    VxG::game->ticks = 7;
    EXPECT_FALSE(action->check());
    EXPECT_EQ(input->checks, 3);
}

TEST(VxAction, EveryInputIsAskedAndDestroyedOnesAreDropped) {
    GamepadTestEngine t;
    auto action = makeRef<VxActionDigital>("a");
    auto first = makeRef<Counting>();
    auto second = makeRef<Counting>();
    action->add(first).add(second).add(first);
    EXPECT_EQ(action->inputs.size(), 2u);
    second->fire = true;
    t.frame();
    EXPECT_TRUE(action->check());
    EXPECT_EQ(first->checks, 1);  // asked although the other one fired first

    first->destroy();
    EXPECT_EQ(action->inputs.size(), 2u);  // only marked
    t.frame();
    action->check();
    EXPECT_EQ(action->inputs.size(), 1u);
    EXPECT_EQ(first->checks, 1);

    // Two adds of the same key are two inputs; remove and removeAll.
    action->addKey(VxKey::A, S::PRESSED).addKey(VxKey::A, S::PRESSED);
    EXPECT_EQ(action->inputs.size(), 3u);
    auto stranger = makeRef<Counting>();
    action->remove(stranger);
    EXPECT_FALSE(stranger->destroyed);
    action->remove(stranger, true);
    EXPECT_TRUE(stranger->destroyed);
    action->remove(second);
    EXPECT_FALSE(second->destroyed);
    EXPECT_FALSE(action->checkExists(second.get()));
    Ref<VxActionInput> kept = action->inputs[0];
    action->removeAll(false);
    EXPECT_TRUE(action->inputs.empty());
    EXPECT_FALSE(kept->destroyed);
    action->add(second);
    action->removeAll();
    EXPECT_TRUE(second->destroyed);
}

TEST(VxAction, CallbacksAndDestroy) {
    GamepadTestEngine t;
    Int calls = 0;
    auto input = makeRef<Counting>();
    input->fire = true;
    auto action = makeRef<VxActionDigital>("jump", [&](VxActionDigital& a) {
        EXPECT_EQ(a.name, "jump");
        ++calls;
    });
    action->add(input);
    t.frame();
    action->check();
    action->check();
    EXPECT_EQ(calls, 2);  // on every check that answers true

    // A callback may destroy its action, and a check from inside it does not call it again.
    auto selfDestroying = makeRef<VxActionDigital>("quit");
    selfDestroying->callback = [&](VxActionDigital& a) {
        ++calls;
        EXPECT_TRUE(a.check());
        a.destroy();
    };
    selfDestroying->add(makeRef<Counting>());
    static_cast<Counting&>(*selfDestroying->inputs[0]).fire = true;
    t.frame();
    EXPECT_TRUE(selfDestroying->check());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(selfDestroying->callback, nullptr);
    EXPECT_TRUE(selfDestroying->inputs.empty());
    t.frame();
    EXPECT_FALSE(selfDestroying->check());
    selfDestroying->destroy();  // a second destroy does nothing

    action->destroy();
    EXPECT_TRUE(input->destroyed);
    t.frame();
    EXPECT_FALSE(action->check());
    action->addKey(VxKey::A, S::PRESSED);
    EXPECT_EQ(action->inputs.size(), 1u);

    auto a = makeRef<VxActionDigital>("x");
    auto b = makeRef<VxActionAnalog>("x");
    EXPECT_TRUE(a->match(*b));
    b->steamHandle = 3;
    EXPECT_FALSE(a->match(*b));
}

TEST(VxActionAnalog, ValuesComeFromTheLastAddedInputThatFires) {
    GamepadTestEngine t;
    auto action = makeRef<VxActionAnalog>("move");
    auto earlier = makeRef<Stick>();
    auto later = makeRef<Stick>();
    action->add(earlier).add(later);
    earlier->nextX = 0.2;
    later->nextX = 0.7;
    later->nextY = -0.1;
    t.frame();
    action->update();
    EXPECT_EQ(action->get_x(), 0.7);
    EXPECT_EQ(action->get_y(), -0.1);
    // A cached check in the same frame gives the answer but no values.
    EXPECT_TRUE(action->check());
    EXPECT_EQ(action->get_x(), 0);
    EXPECT_EQ(action->toString(), "VxAction(ANALOG) name:move x/y:null,null");

    later->nextX = 0;
    later->nextY = 0;
    t.frame();
    action->update();
    EXPECT_EQ(action->get_x(), 0.2);
    EXPECT_EQ(action->get_y(), 0);
}

TEST(VxActionInputAnalog, TriggerRules) {
    // Each row feeds the values to a new binding, one update per pair, and checks after the
    // last one.
    struct Case {
        Int trigger;
        Int axis;
        std::vector<std::pair<Float, Float>> values;
        bool fires;
    };
    const Float nan = std::nan("");
    const Case cases[] = {
        {S::JUST_PRESSED, AnalogAxisMode::ANY_AXIS, {{0, 0}, {0.3, 0}}, true},
        {S::JUST_PRESSED, AnalogAxisMode::ANY_AXIS, {{0.3, 0}, {0.3, 0.4}}, false},  // x already moving
        {S::JUST_PRESSED, AnalogAxisMode::ANY_AXIS, {{0, 0}, {0.3, 0.4}}, true},
        {S::RELEASED, AnalogAxisMode::ANY_AXIS, {{0.5, 0}}, true},  // one axis at rest
        {S::RELEASED, AnalogAxisMode::ANY_AXIS, {{0.5, 0.5}}, false},
        {S::JUST_RELEASED, AnalogAxisMode::ANY_AXIS, {{0.5, 0.5}, {0, 0.5}}, false},
        {S::JUST_RELEASED, AnalogAxisMode::ANY_AXIS, {{0.5, 0.5}, {0, 0.5}, {0, 0}}, true},
        {S::PRESSED, AnalogAxisMode::ANY_AXIS, {{0, -0.2}}, true},
        {S::PRESSED, AnalogAxisMode::BOTH_AXES, {{0.5, 0}}, false},
        {S::PRESSED, AnalogAxisMode::BOTH_AXES, {{0.5, 0.1}}, true},
        {S::PRESSED, AnalogAxisMode::X_ONLY, {{0.5, 0}}, true},
        {S::PRESSED, AnalogAxisMode::Y_ONLY, {{0.5, 0}}, false},
        {S::PRESSED, AnalogAxisMode::X_ONLY, {{nan, 0}}, true},  // NaN counts as moved
        {S::PRESSED, 7, {{0.5, 0.5}}, false},
        {5, AnalogAxisMode::ANY_AXIS, {{0.5, 0.5}}, false},
    };
    for (const Case& c : cases) {
        Stick stick(c.trigger, c.axis);
        for (auto [x, y] : c.values) stick.updateValues(x, y);
        VxActionAnalog action("a");
        EXPECT_EQ(stick.check(action), c.fires)
            << "trigger " << c.trigger << " axis " << c.axis << " after " << c.values.size() << " values";
        if (c.fires) {
            EXPECT_TRUE(action.hasAnalogValues());
        } else {
            EXPECT_FALSE(action.hasAnalogValues());
        }
    }
    // The movement states follow press and release only: 0.5, 0.5, 0, 0.
    Stick s;
    std::vector<Int> states;
    for (Float v : {0.5, 0.5, 0.0, 0.0}) {
        s.updateValues(v, 0);
        states.push_back(s.xMoved.current);
    }
    EXPECT_EQ(states, (std::vector<Int>{S::JUST_PRESSED, S::PRESSED, S::JUST_RELEASED, S::RELEASED}));
    EXPECT_TRUE(s.checkAxis(VxActionInputAnalog::A_X, S::RELEASED));
    EXPECT_FALSE(s.checkAxis(VxActionInputAnalog::A_Y, S::JUST_RELEASED));
}

TEST(VxActionInput, CompareState) {
    const Int triggers[] = {S::JUST_RELEASED, S::RELEASED, S::PRESSED, S::JUST_PRESSED, 3, -2};
    const Int states[] = {S::JUST_RELEASED, S::RELEASED, S::PRESSED, S::JUST_PRESSED};
    // Rows: triggers; columns: states.
    const bool expected[6][4] = {
        {true, false, false, false}, {true, true, false, false},   {false, false, true, true},
        {false, false, false, true}, {false, false, false, false}, {false, false, false, false},
    };
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(VxActionInput::compareState(triggers[i], states[j]), expected[i][j]) << i << "," << j;
    VxActionInputDigital base(VxInputDevice::KEYBOARD, 0, S::RELEASED);
    VxActionDigital action;
    EXPECT_FALSE(base.check(action));
}
