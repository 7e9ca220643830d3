#include <gtest/gtest.h>

#include "platform/core/Dynamic.h"
#include "support/ErrorOf.h"

#include <functional>
#include <string>
#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/LinearPath.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

struct ManagerFixture : ::testing::Test {
    test::VxTestEngine engine;
    Ref<VxTweenManager> manager = makeRef<VxTweenManager>();

    Ref<NumTween> num(Float duration = 1, Int type = VxTween::ONESHOT) {
        VxTweenOptions o;
        o.type = type;
        return manager->num(0, 1, duration, &o);
    }
    std::vector<VxTween*> list() const {
        std::vector<VxTween*> out;
        for (const auto& t : manager->tweens()) out.push_back(t.get());
        return out;
    }
};

TEST_F(ManagerFixture, RemoveSwapsInTheLastTweenAndDestroysUnlessToldNot) {
    auto a = num(), b = num(), c = num();
    manager->remove(a.get());
    EXPECT_EQ(list(), (std::vector<VxTween*>{c.get(), b.get()}));
    EXPECT_FALSE(a->active);
    EXPECT_EQ(a->manager.get(), nullptr);  // destroyed

    auto d = num();  // c, b, d
    manager->remove(d.get(), false);
    EXPECT_EQ(list(), (std::vector<VxTween*>{c.get(), b.get()}));
    EXPECT_FALSE(d->active);
    EXPECT_EQ(d->manager.get(), manager.get());  // only taken out

    EXPECT_EQ(manager->remove(nullptr), nullptr);
    EXPECT_EQ(manager->add(Ref<VxTween>()), nullptr);
    EXPECT_EQ(manager->remove(d.get()), d.get());  // not listed: only deactivated and destroyed
    EXPECT_EQ(list().size(), 2u);
}

TEST_F(ManagerFixture, AFieldTweenThatEndedAndNothingHoldsIsMadeAnewByTheNextOne) {
    // Watched weakly: a freed tween's memory may come back as a new one at the same place.
    auto sprite = makeRef<VxSprite>();
    WeakRef<VarTween> ended;
    int completions = 0;
    {
        VxTweenOptions o;
        o.ease = VxEase::quadOut;
        o.onComplete = [&](VxTween*) { ++completions; };
        ended = manager->tween(sprite, {{"x", 10}}, 0.1, &o);
    }
    manager->update(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sprite->x, 10);
    EXPECT_TRUE(list().empty());
    ASSERT_TRUE(ended.get()) << "kept for the next field tween";

    // The same object, as a new one: its own target, members, options and no old callback.
    auto other = makeRef<VxSprite>();
    Ref<VarTween> next = manager->tween(other, {{"y", 4}, {"alpha", 0}, {"angle", 90}}, 1);
    EXPECT_EQ(next.get(), ended.get());
    EXPECT_FALSE(next->onComplete);
    EXPECT_FALSE(next->ease);
    EXPECT_EQ(next->type, VxTween::ONESHOT);
    EXPECT_EQ(next->executions, 0);
    EXPECT_TRUE(next->active);
    EXPECT_FALSE(next->isTweenOf(sprite.get()));
    EXPECT_TRUE(next->isTweenOf(other.get()));
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(other->y, 2);
    EXPECT_DOUBLE_EQ(other->angle, 45);
    EXPECT_EQ(sprite->x, 10);
    manager->update(1);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(other->alpha, 0);

    // Ended but still held: the next field tween is another object.
    Ref<VarTween> third = manager->tween(sprite, {{"x", 0}}, 1);
    EXPECT_NE(third.get(), next.get());
}

TEST_F(ManagerFixture, ATweenListedTwiceLosesItsFirstEntry) {
    auto a = num(), b = num();
    manager->add(a);
    auto c = num();  // a, b, a, c
    manager->remove(a.get(), false);
    EXPECT_EQ(list(), (std::vector<VxTween*>{c.get(), b.get(), a.get()}));
    manager->remove(a.get(), false);
    EXPECT_EQ(list(), (std::vector<VxTween*>{c.get(), b.get()}));
    // Listed once again, it is found where it was added.
    manager->add(a);
    manager->remove(c.get(), false);
    EXPECT_EQ(list(), (std::vector<VxTween*>{a.get(), b.get()}));
    manager->remove(a.get(), false);
    EXPECT_EQ(list(), (std::vector<VxTween*>{b.get()}));
}

TEST_F(ManagerFixture, SearchesByObjectFollowTweensGivenNewTargetsAndReorderedLists) {
    auto a = makeRef<VxSprite>(), b = makeRef<VxSprite>();
    auto t = manager->tween(a, {{"x", 10}}, 1);
    auto other = manager->tween(b, {{"y", 10}}, 1);
    manager->cancelTweensOf(b, {"x"});  // the manager's key table is built
    EXPECT_EQ(list().size(), 2u);
    t->tween(b, {{"x", 20}}, 1);  // listed, and now a tween of b
    manager->cancelTweensOf(a);
    EXPECT_EQ(list().size(), 2u);
    manager->cancelTweensOf(b, {"x"});
    EXPECT_EQ(list(), (std::vector<VxTween*>{other.get()}));

    auto c = manager->tween(a, {{"alpha", 0}}, 1);
    manager->remove(other.get(), false);  // the same tweens in another order: c, other
    manager->add(other);
    manager->cancelTweensOf(a);
    EXPECT_EQ(list(), (std::vector<VxTween*>{other.get()}));
}

TEST_F(ManagerFixture, ChangesDuringThePass) {
    // A tween added by an update callback runs in the same pass; one added by onComplete
    // first runs in the next step, with that step's time.
    std::vector<Float> lateValues, sameValues;
    VxTweenOptions o;
    o.onUpdate = [&](VxTween*) {
        if (sameValues.empty()) manager->num(0, 10, 1, nullptr, [&](Float v) { sameValues.push_back(v); });
    };
    o.onComplete = [&](VxTween*) {
        manager->num(0, 10, 1, nullptr, [&](Float v) { lateValues.push_back(v); });
    };
    manager->num(0, 1, 0.5, &o);
    manager->update(0.25);
    EXPECT_EQ(sameValues, (std::vector<Float>{2.5}));
    manager->update(0.25);  // the first tween ends; its onComplete adds one
    EXPECT_TRUE(lateValues.empty());
    manager->update(0.5);
    EXPECT_EQ(lateValues, (std::vector<Float>{5}));
}

TEST_F(ManagerFixture, ARemovalDuringThePassSkipsTheMovedTween) {
    VxTweenOptions o;
    o.onUpdate = [&](VxTween* self) { self->cancel(); };
    auto a = manager->num(0, 1, 1, &o);
    auto c = num();
    auto b = num();         // list: a, c, b
    manager->update(0.25);  // a cancels itself: b moves into its place and waits for the next pass
    EXPECT_DOUBLE_EQ(c->scale, 0.25);
    EXPECT_DOUBLE_EQ(b->scale, 0);
    EXPECT_EQ(list(), (std::vector<VxTween*>{b.get(), c.get()}));
}

TEST_F(ManagerFixture, ClearingInsideThePassStillFinishesTheEndedTweensSafely) {
    int completes = 0;
    VxTweenOptions o;
    o.onComplete = [&](VxTween*) { ++completes; };
    auto ended = manager->num(0, 1, 0.25, &o);
    VxTweenOptions clearing;
    clearing.onUpdate = [&](VxTween*) { manager->clear(); };
    manager->num(0, 1, 1, &clearing);
    num();
    manager->update(0.25);
    EXPECT_TRUE(manager->tweens().empty());
    EXPECT_EQ(completes, 0);  // cleared before its finish: no callbacks left
    EXPECT_EQ(ended->executions, 1);
}

TEST_F(ManagerFixture, CancelAndCompleteByObjectAndPath) {
    auto sprite = makeRef<VxSprite>();
    auto other = makeRef<VxSprite>();
    auto tx = manager->tween(sprite, {{"x", 10}});
    auto ty = manager->tween(sprite, {{"y", 10}});
    auto ts = manager->tween(sprite, {{"scale.x", 2}});
    auto to = manager->tween(other, {{"x", 10}});

    manager->cancelTweensOf(sprite, {"x"});
    EXPECT_EQ(list(), (std::vector<VxTween*>{to.get(), ty.get(), ts.get()}));
    manager->cancelTweensOf(sprite, {"scale.x", "nothing.x", "x.y"});
    EXPECT_EQ(list(), (std::vector<VxTween*>{to.get(), ty.get()}));
    manager->cancelTweensOf(sprite);
    EXPECT_EQ(list(), (std::vector<VxTween*>{to.get()}));

    auto ts2 = manager->tween(other, {{"scale.x", 2}});
    other->scale = nullptr;  // a path through null matches nothing and raises nothing
    EXPECT_NO_THROW(manager->cancelTweensOf(other, {"scale.x"}));
    EXPECT_EQ(list().size(), 2u);
    other->scale = VxPoint::get(1, 1);
}

TEST_F(ManagerFixture, ANullObjectIsRefused) {
    num();
    for (auto call : {+[](VxTweenManager& m) { m.cancelTweensOf(nullptr); },
                      +[](VxTweenManager& m) { m.completeTweensOf(nullptr, {"x"}); }}) {
        try {
            call(*manager);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Cannot cancel tween variables of an object that is null.");
        }
    }
    EXPECT_EQ(list().size(), 1u);
}

TEST_F(ManagerFixture, CompleteLeavesLoopsRunningAndEndsTheRestAtTheNextStep) {
    auto sprite = makeRef<VxSprite>();
    int completes = 0;
    auto options = [&](Int type) {
        VxTweenOptions o;
        o.type = type;
        o.onComplete = [&](VxTween*) { ++completes; };
        return o;
    };
    VxTweenOptions oneshot = options(VxTween::ONESHOT), looping = options(VxTween::LOOPING),
                   pingpong = options(VxTween::PINGPONG), persist = options(VxTween::PERSIST);
    auto a = manager->tween(sprite, {{"x", 100}}, 10, &oneshot);
    auto l = manager->tween(sprite, {{"y", 100}}, 10, &looping);
    auto p = manager->tween(sprite, {{"alpha", 0}}, 10, &pingpong);
    auto s = manager->tween(sprite, {{"angle", 90}}, 10, &persist);
    manager->update(1);
    manager->completeTweensOf(sprite);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(a->finished);
    EXPECT_FALSE(l->finished);
    EXPECT_FALSE(p->finished);
    EXPECT_DOUBLE_EQ(sprite->x, 100);
    EXPECT_DOUBLE_EQ(sprite->angle, 90);
    manager->update(1.0 / 120);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(list(), (std::vector<VxTween*>{s.get(), l.get(), p.get()}));

    manager->completeAll();  // the persisting one has ended already: inactive, left alone
    manager->update(1.0 / 120);
    EXPECT_EQ(completes, 2);
}

TEST_F(ManagerFixture, StateSwitchDropsEveryTweenWithoutCompleting) {
    engine.start();
    engine.frame(9);
    int completes = 0;
    VxTweenOptions o;
    o.onComplete = [&](VxTween*) { ++completes; };
    auto global = VxTween::num(0, 1, 1, &o);
    auto zero = VxTween::num(0, 1, 0);  // never runs; listed until the switch
    auto own = manager->num(0, 1, 1, &o);
    VxG::switchState(makeRef<VxState>());
    engine.frame(9);
    EXPECT_TRUE(VxTween::globalManager->tweens().empty());
    EXPECT_TRUE(manager->tweens().empty());
    EXPECT_EQ(global->manager.get(), nullptr);
    EXPECT_EQ(completes, 0);

    manager->destroy();  // unhooked: the next switch leaves its list alone
    manager->num(0, 1);
    VxG::switchState(makeRef<VxState>());
    engine.frame(9);
    EXPECT_EQ(manager->tweens().size(), 1u);
}

TEST_F(ManagerFixture, TheGlobalManagerIsAPluginUpdatedEachStep) {
    engine.start();
    engine.frame(9);
    std::vector<Float> values;
    VxTween::num(0, 1, 1, nullptr, [&](Float v) { values.push_back(v); });
    engine.frame(1000.0 / 120);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 1.0 / 120, 1e-9);
    VxTween::globalManager->set_active(false);  // pauses every tween it holds
    engine.frame(1000.0 / 120);
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(ManagerFixture, TweensMadeAndCancelledByName) {
    auto sprite = makeRef<VxSprite>();
    const VxPropertyTarget target = VxPropertyTraits<VxSprite>::target(sprite.get());
    const VxPropertyRegistry& statics = VxTween::classStatics();
    // The static factories use the global manager; options come as a record with the easing
    // function by name.
    struct Global {
        Ref<VxTweenManager> old = VxTween::globalManager;
        Global() { VxTween::globalManager = makeRef<VxTweenManager>(); }
        ~Global() { VxTween::globalManager = old; }
    } global;
    VxValue made =
        statics.call(nullptr, "tween", {target, Dynamic{{"x", 100}}, 2, Dynamic{{"ease", "quadOut"}}});
    ASSERT_TRUE(made.isObject());
    EXPECT_EQ(made.object.registry->className(), "vexel.tweens.misc.VarTween");
    statics.call(nullptr, "tween", {target, Dynamic{{"scale.x", 3}}, 2, Dynamic{{"ease", "quadOut"}}});
    statics.call(nullptr, "num", {0, 1, 5});
    VxTween::globalManager->update(1);
    EXPECT_DOUBLE_EQ(sprite->x, 75);  // quadOut(0.5)
    EXPECT_DOUBLE_EQ(sprite->scale->x, 2.5);

    // Cancelling by name with a member path leaves the other member's tween; the number
    // tween animates no object and stays.
    EXPECT_EQ(VxTween::globalManager->tweens().size(), 3u);
    statics.call(nullptr, "cancelTweensOf", {target, Dynamic::array({"x"})});
    EXPECT_EQ(VxTween::globalManager->tweens().size(), 2u);
    statics.call(nullptr, "cancelTweensOf", {target});
    EXPECT_EQ(VxTween::globalManager->tweens().size(), 1u);
    EXPECT_EQ(errorOf([&] { statics.call(nullptr, "cancelTweensOf", {nullptr}); }),
              "Cannot cancel tween variables of an object that is null.");

    // Bad options are refused before a tween is made.
    const size_t listed = VxTween::globalManager->tweens().size();
    EXPECT_EQ(errorOf([&] {
                  statics.call(nullptr, "num", {0, 1, 1, Dynamic{{"ease", "wobble"}}});
              }),
              "The tween option \"ease\" takes the name of an easing function, not wobble");
    EXPECT_EQ(errorOf([&] {
                  statics.call(nullptr, "num", {0, 1, 1, Dynamic{{"onComplete", 1}}});
              }),
              "Tween options by name have no \"onComplete\"");
    EXPECT_EQ(VxTween::globalManager->tweens().size(), listed);

    // Chains by name: then, on a manager of its own.
    const VxPropertyRegistry& own = manager->propertyRegistry();
    VxValue a = own.call(manager->propertySelf(), "num", {0, 1, 0.5});
    VxValue b = own.call(manager->propertySelf(), "num", {0, 1, 0.5});
    a.object.registry->call(a.object.self, "then", {b.object});
    EXPECT_EQ(list().size(), 1u);
    manager->update(0.5);
    manager->update(0.25);
    EXPECT_EQ(list().size(), 1u);  // b runs now
    EXPECT_EQ(b.object.registry->get(b.object.self, "active"), true);

    // Paths and easing functions by name.
    auto path = makeRef<LinearPath>(nullptr, manager.get());
    EXPECT_EQ(errorOf([&] { vxCall(*path, "getPoint", {5}); }), "No points have been added to the path yet.");
    vxCall(*path, "addPoint", {0, 0});
    vxCall(*path, "addPoint", {30, 40});
    EXPECT_EQ(vxCall(*path, "getPoint", {-1}).isNull(), true);
    EXPECT_EQ(path->propertyRegistry().getList(path->propertySelf(), "_pointD").size(), 2u);
    const VxPropertyRegistry& ease = VxEase::classStatics();
    EXPECT_DOUBLE_EQ(ease.call(nullptr, "quadOut", {0.5}).value().get<Float>(), 0.75);
    EXPECT_DOUBLE_EQ(ease.call(nullptr, "expoIn", {nullptr}).value().get<Float>(), 0.0009765625);
    EXPECT_THROW(ease.call(nullptr, "quadOut", {"half"}), Error);
}

}  // namespace
