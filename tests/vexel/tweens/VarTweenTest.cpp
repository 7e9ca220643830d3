/*
 * Checks tweens that move members of an object by name, and number tweens run by the same manager.
 * A field tween works in two stages: creation walks each dotted path to the object owning the last
 * member, and the first update past the delay looks that member up and captures its start value.
 * Errors therefore come at two different times, and changes made during the delay still count.
 * From then on each update works from the captured values, whatever is written to the members in
 * between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "support/VxTestEngine.h"
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"

using namespace vexel;

namespace {

struct VarTweenFixture : ::testing::Test {
    test::VxTestEngine engine;
    Ref<VxTweenManager> manager = makeRef<VxTweenManager>();
    Ref<VxSprite> sprite = makeRef<VxSprite>();

    // "no error" stands for a call that did not throw, so the comparison with the expected message
    // fails visibly.
    std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(VarTweenFixture, MovesMembersAndDottedPathsToTheirEndValues) {
    sprite->set_x(10);
    VxTweenOptions o;
    o.ease = VxEase::quadOut;
    auto t = manager->tween(sprite, {{"x", 110}, {"scale.x", 3}, {"alpha", 0}}, 1, &o);
    // A dotted path is a tween of the member's owner.
    const String x("x");
    EXPECT_TRUE(t->isTweenOf(sprite->scale.get(), &x));
    // quadOut turns half the time into 0.75 of the way, so x is 85, scale.x 2.5 and alpha 1 - 0.75
    // = 0.25.
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(sprite->x, 10 + 100 * 0.75);
    EXPECT_DOUBLE_EQ(sprite->scale->x, 1 + 2 * 0.75);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.25);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(sprite->x, 110);
    EXPECT_DOUBLE_EQ(sprite->scale->x, 3);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0);
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(VarTweenFixture, StartValuesAreTakenWhenTheTweenBeginsToMove) {
    VxTweenOptions o;
    o.startDelay = 1;
    sprite->set_alpha(1);
    auto t = manager->tween(sprite, {{"alpha", 0}}, 1, &o);
    manager->update(0.5);
    sprite->set_alpha(0.5);  // changed during the delay
    manager->update(0.5);    // the delay runs out: nothing is written in this update
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.25);  // half way from the value at the start of the run
}

TEST_F(VarTweenFixture, AStepThroughTheDelayAndTheRunEndsWithoutWriting) {
    VxTweenOptions o;
    o.startDelay = 0.5;
    manager->tween(sprite, {{"x", 100}}, 0.25, &o);
    // One step covers the delay and the run, 0.75 s together. The tween ends before it has
    // captured a start value, so it has no values to write and x stays 0.
    manager->update(2);
    EXPECT_TRUE(manager->tweens().empty());
    EXPECT_DOUBLE_EQ(sprite->x, 0);
}

TEST_F(VarTweenFixture, LoopsAndBackwardRunsReuseTheCapturedValues) {
    sprite->set_y(20);
    VxTweenOptions looping;
    looping.type = VxTween::LOOPING;
    auto t = manager->tween(sprite, {{"y", 40}}, 1, &looping);
    std::vector<Float> seen;
    // Six half steps make three loops of one second, each passing 30 and ending on 40.
    for (int i = 0; i < 6; ++i) {
        manager->update(0.5);
        seen.push_back(sprite->y);
        sprite->set_y(1000);  // the next loop starts from the captured value all the same
    }
    EXPECT_EQ(seen, (std::vector<Float>{30, 40, 30, 40, 30, 40}));

    sprite->set_x(5);
    VxTweenOptions backward;
    backward.type = VxTween::ONESHOT | VxTween::BACKWARD;
    manager->tween(sprite, {{"x", 15}}, 1, &backward);
    // The backward run goes from 15 to 5, so after a quarter it has moved by 2.5.
    manager->update(0.25);
    EXPECT_DOUBLE_EQ(sprite->x, 12.5);  // starts near the end value
    manager->update(1);
    EXPECT_DOUBLE_EQ(sprite->x, 5);  // ends exactly on the captured start value
}

TEST_F(VarTweenFixture, TheOwningObjectIsFixedWhenTheTweenIsMade) {
    auto t = manager->tween(sprite, {{"scale.x", 5}}, 1);
    Ref<VxPoint> old = sprite->scale;
    // A bare pointer does not count as an owner, so it can be read below only while the tween
    // holds the point.
    VxPoint* oldPoint = old.get();
    sprite->scale = makeRef<VxPoint>(1, 1);
    old = nullptr;  // the tween alone keeps the old point alive while it runs
    // Half way from 1 to 5 is 3, written to the old point and not to the new one in sprite->scale.
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(oldPoint->x, 3);
    old = Ref<VxPoint>(oldPoint);  // a finished tween lets go of it
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(old->x, 5);
    EXPECT_DOUBLE_EQ(sprite->scale->x, 1);
}

TEST_F(VarTweenFixture, ErrorsAtCreationLeaveNoTweenBehind) {
    struct Case {
        Dynamic values;
        const char* message;
    } cases[] = {
        {Dynamic(3), "Unsupported properties container - use an object containing key/value pairs."},
        {Dynamic(), "Unsupported properties container - use an object containing key/value pairs."},
        {Dynamic{{"x.y", 1}}, "The object does not have the property \"x\" in \"x.y\""},
        {Dynamic{{"scale.nothing.x", 1}},
         "The object does not have the property \"nothing\" in \"scale.nothing.x\""},
        {Dynamic{{"unknown.x", 1}}, "The object does not have the property \"unknown\" in \"unknown.x\""},
    };
    // The first two values are no containers at all. In the others a part before the last dot
    // leads to no object; "x" exists but holds a number, so it is reported as missing too. The
    // message names the first part that fails.
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { manager->tween(sprite, c.values); }), c.message);
        EXPECT_TRUE(manager->tweens().empty()) << c.message;
    }
}

TEST_F(VarTweenFixture, MemberErrorsComeAtTheFirstUpdateAfterTheDelay) {
    struct Case {
        const char* key;
        const char* message;
    } cases[] = {
        {"nothing", "The object does not have the property \"nothing\""},
        {"pixelPerfectRender", "The object does not have the property \"pixelPerfectRender\""},  // holds null
        {"flipX", "The property \"flipX\" is not numeric."},
        {"scale", "The property \"scale\" is not numeric."},
        {"clipRect", "The object does not have the property \"clipRect\""},  // an object member holding null
        {"frameWidth", "Property \"frameWidth\" of vexel.VxSprite is read-only"},
    };
    // The valid key "x" stands before the faulty one. It must stay at 0, which shows that no
    // member is written until all of them have been captured.
    for (const auto& c : cases) {
        VxTweenOptions o;
        o.startDelay = 0.5;
        auto t = manager->tween(sprite, {{"x", 50}, {c.key, 1}}, 1, &o);
        // This step uses up the delay exactly and looks up no members yet, so it must not throw.
        EXPECT_NO_THROW(manager->update(0.5)) << c.key;
        EXPECT_EQ(errorOf([&] { manager->update(0.5); }), c.message);
        // Nothing was captured, so the next update refuses again and nothing moves.
        EXPECT_EQ(errorOf([&] { manager->update(0.5); }), c.message);
        EXPECT_DOUBLE_EQ(sprite->x, 0);
        // The refused tween stays in the list and would throw again in the next case.
        manager->clear();
    }
}

TEST_F(VarTweenFixture, WholeNumberMembersTakeTheTruncatedValue) {
    auto t = manager->tween(sprite, {{"collisionXDrag", 3}}, 1);  // from 2
    // 2 + 0.75 = 2.75 is cut to 2, where rounding would give 3.
    manager->update(0.75);
    EXPECT_EQ(sprite->collisionXDrag, 2);  // 2.75
    manager->update(0.25);
    EXPECT_EQ(sprite->collisionXDrag, 3);
}

TEST_F(VarTweenFixture, AnEmptyRecordRunsItsTimingAndCallbacks) {
    int updates = 0, completes = 0;
    VxTweenOptions o;
    o.onUpdate = [&](VxTween*) { ++updates; };
    o.onComplete = [&](VxTween*) { ++completes; };
    manager->tween(sprite, Dynamic::object(), 1, &o);
    // An array is accepted as a container, but its elements are not taken as properties.
    manager->tween(sprite, Dynamic::array({1, 2}), 1);
    manager->update(0.5);
    manager->update(0.5);
    // Of the two updates the first calls onUpdate; the second finishes the tween and calls
    // onComplete instead.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(VarTweenFixture, APathGivenTwiceKeepsItsFirstValueInFieldsAsInARecord) {
    auto other = makeRef<VxSprite>();
    // The two calls pass the same keys in different forms, a plain field list and a Dynamic
    // record, and must agree on 10 for the repeated "x".
    manager->tween(sprite, {{"x", 10}, {"y", 20}, {"x", 30}}, 1);
    manager->tween(other, Dynamic{{"x", 10}, {"y", 20}, {"x", 30}}, 1);
    manager->update(1);
    for (const Ref<VxSprite>& s : {sprite, other}) {
        EXPECT_DOUBLE_EQ(s->x, 10);
        EXPECT_DOUBLE_EQ(s->y, 20);
    }
}

// Without a field, the root and each owner match. With a field, the owner must hold that member:
// "x" belongs to the scale point here, so the sprite does not match it.
TEST_F(VarTweenFixture, IsTweenOfTheRootAndOfEachOwner) {
    auto t = manager->tween(sprite, {{"scale.x", 2}, {"offset.y", 1}});
    const String x = "x", y = "y";
    struct Case {
        const void* object;
        const String* field;
        bool expected;
    } cases[] = {
        {sprite.get(), nullptr, true},  // also when every key is a path into other objects
        {sprite.get(), &x, false},
        {sprite->scale.get(), &x, true},
        {sprite->scale.get(), nullptr, true},
        {sprite->scale.get(), &y, false},
        {sprite->offset.get(), &y, true},
        {sprite->origin.get(), nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t->isTweenOf(c.object, c.field), c.expected) << (c.field ? *c.field : "no field");
}

TEST_F(VarTweenFixture, ACallbackThatCancelsStopsTheWrites) {
    VxTweenOptions o;
    // The callback runs before the members are written, so cancelling in it leaves x at 0 instead
    // of 50.
    o.onUpdate = [](VxTween* t) { t->cancel(); };
    manager->tween(sprite, {{"x", 100}}, 1, &o);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(sprite->x, 0);
}

// [SECTION] Number tweens

TEST_F(VarTweenFixture, NumberTweenHandsEveryValueToItsFunction) {
    std::vector<Float> values;
    auto t = manager->num(0, 10, 1, nullptr, [&](Float v) { values.push_back(v); });
    manager->update(0.25);
    manager->update(0.25);
    EXPECT_DOUBLE_EQ(t->value, 5);
    EXPECT_EQ(values, (std::vector<Float>{2.5, 5}));
    // Elapsed time passes the end at 1.25 s, and the function still gets exactly 10.
    manager->update(0.75);
    EXPECT_EQ(values.back(), 10);

    // During the start delay the function gets the start value; backward ends on it.
    values.clear();
    VxTweenOptions o;
    o.startDelay = 0.5;
    o.type = VxTween::ONESHOT | VxTween::BACKWARD;
    manager->num(3, 7, 1, &o, [&](Float v) { values.push_back(v); });
    manager->update(0.25);
    // The first 3 comes from the delay, the second from the end of the backward run: 2.25 s is
    // past the delay and the duration, 1.5 s together.
    manager->update(2);
    EXPECT_EQ(values, (std::vector<Float>{3, 3}));

    // A number tween never matches a cancel by object.
    auto kept = manager->num(0, 1);
    // The tween itself is passed as the object to look for, and even that does not cancel it.
    manager->cancelTweensOf(kept);
    EXPECT_TRUE(kept->active);
}

TEST_F(VarTweenFixture, MembersOfOtherTweensCanBeTweened) {
    // With a duration of 0 it stays idle, so the field tween alone changes its value, reaching 4
    // half way from 0 to 8.
    auto target = manager->num(0, 1, 0);  // never runs itself
    manager->tween(target, {{"value", 8}}, 1);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(target->value, 4);
}

}  // namespace

// The manager loads a listed tween's step state a few tweens ahead by byte offsets; a field
// tween's running state and inline step records must lie in those bytes.
TEST_F(VarTweenFixture, StepStateLiesInTheBytesTheManagerLoadsAhead) {
    // Tweens with one and with two fields are both checked, since each field adds a step record
    // that has to fit.
    VxTweenOptions o;
    auto one = manager->tween(sprite, {{"x", 110}}, 1, &o);
    auto two = manager->tween(sprite, {{"x", 110}, {"alpha", 0}}, 1, &o);
    EXPECT_TRUE(VxTweenManager::prefetchesStepState(*one));
    EXPECT_TRUE(VxTweenManager::prefetchesStepState(*two));
}
