#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

// A manager of its own and a log of every callback, as "start", "update 0.25", "complete".
struct TweenFixture : ::testing::Test {
    Ref<VxTweenManager> manager = makeRef<VxTweenManager>();
    std::vector<std::string> log;

    VxTweenOptions logging(Int type = VxTween::ONESHOT) {
        VxTweenOptions o;
        o.type = type;
        o.onStart = [this](VxTween*) { log.push_back("start"); };
        o.onUpdate = [this](VxTween* t) { log.push_back("update " + num::toString(t->scale)); };
        o.onComplete = [this](VxTween*) { log.push_back("complete"); };
        return o;
    }
    Ref<NumTween> make(Float duration, VxTweenOptions o) { return manager->num(0, 1, duration, &o); }
    std::vector<std::string> step(Float elapsed) {
        log.clear();
        manager->update(elapsed);
        return log;
    }
    bool listed(const VxTween* t) const {
        for (const auto& e : manager->tweens())
            if (e.get() == t) return true;
        return false;
    }
};

using Log = std::vector<std::string>;

TEST_F(TweenFixture, OptionsDefaultsAndTypeRules) {
    VxTweenOptions o;
    auto t = manager->num(0, 1, 1, &o);
    EXPECT_EQ(o.type, VxTween::ONESHOT);  // written back into the caller's record
    EXPECT_EQ(t->type, VxTween::ONESHOT);
    EXPECT_EQ(manager->num(0, 1)->type, VxTween::ONESHOT);

    struct Case {
        Int given, stored;
        bool backward;
    } cases[] = {{0, 8, false}, {16, 17, true}, {4 | 16, 20, true}, {2, 2, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(t->set_type(c.given), c.stored) << c.given;
        EXPECT_EQ(t->type, c.stored);
        EXPECT_EQ(t->backward, c.backward);
    }

    VxTweenOptions delays;
    delays.startDelay = -0.5;
    delays.loopDelay = -0.25;
    auto d = manager->num(0, 1, 1, &delays);
    EXPECT_DOUBLE_EQ(d->startDelay, 0.5);
    EXPECT_DOUBLE_EQ(d->loopDelay, 0.25);
}

TEST_F(TweenFixture, LoopingWorkedExampleStepByStep) {
    VxTweenOptions o = logging(VxTween::LOOPING);
    o.startDelay = 0.5;
    o.loopDelay = 0.25;
    auto t = make(1, o);
    const Log expected[] = {
        {},                        // 1: inside the start delay
        {"update 0"},              // 2: on the delay, not past it
        {"start", "update 0.25"},  // 3
        {"update 0.5"},            // 4
        {"update 0.75"},           // 5
        {"complete"},              // 6: the run ends; the next starts at once
        {"update 0"},              // 7: the loop delay
        {"start", "update 0.25"},  // 8
    };
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(step(0.25), expected[i]) << "step " << i + 1;
    EXPECT_EQ(t->executions, 1);
    EXPECT_TRUE(listed(t.get()));
}

TEST_F(TweenFixture, FirstStepsOfZeroAndOfTheWholeRun) {
    auto t = make(1, logging());
    EXPECT_EQ(step(0), (Log{"update 0"}));  // not past the delay: no start yet
    EXPECT_DOUBLE_EQ(t->scale, 0);

    // A step past the delay and the whole duration: start, no update, scale exactly 1,
    // though the easing saw a value above 1.
    std::vector<Float> eased;
    for (Int type : {VxTween::ONESHOT, VxTween::ONESHOT | VxTween::BACKWARD}) {
        VxTweenOptions o = logging(type);
        o.ease = [&eased](Float v) {
            eased.push_back(v);
            return VxEase::quadOut(v);
        };
        auto whole = make(1, o);
        manager->remove(t.get());
        log.clear();
        whole->update(3);
        EXPECT_EQ(log, (Log{"start"}));
        EXPECT_DOUBLE_EQ(whole->scale, type & VxTween::BACKWARD ? 0 : 1);
        EXPECT_TRUE(whole->finished);
        ASSERT_FALSE(eased.empty());
        EXPECT_DOUBLE_EQ(eased.back(), 3);
        manager->remove(whole.get());
    }
}

TEST_F(TweenFixture, ZeroDurationNeverRunsAndStaysListedUntilCleared) {
    auto t = make(0, logging());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(step(1), Log{});
    EXPECT_FALSE(t->active);
    EXPECT_EQ(t->executions, 0);
    EXPECT_TRUE(listed(t.get()));
    manager->clear();
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(TweenFixture, EndBehaviourByType) {
    auto oneshot = make(0.5, logging(VxTween::ONESHOT));
    auto persist = make(0.5, logging(VxTween::PERSIST));
    EXPECT_EQ(step(0.5), (Log{"start", "start", "complete", "complete"}));
    EXPECT_FALSE(listed(oneshot.get()));
    EXPECT_EQ(oneshot->manager.get(), nullptr);  // destroyed
    EXPECT_TRUE(listed(persist.get()));
    EXPECT_FALSE(persist->active);
    EXPECT_TRUE(persist->finished);
    EXPECT_DOUBLE_EQ(persist->get_percent(), 1);

    // A persisting tween can be started again.
    persist->start();
    EXPECT_EQ(step(0.25), (Log{"start", "update 0.5"}));
    EXPECT_EQ(persist->executions, 1);
}

TEST_F(TweenFixture, PingPongAlternatesAndTheBackwardBitStartsItBackward) {
    for (bool startBackward : {false, true}) {
        auto t = make(1, logging(VxTween::PINGPONG | (startBackward ? VxTween::BACKWARD : 0)));
        std::vector<Float> scales;
        for (int i = 0; i < 12; ++i) {
            manager->update(0.25);
            scales.push_back(t->scale);
        }
        // Each run: 0.25, 0.5, 0.75 then the end of the run (4 steps).
        const std::vector<Float> forward = {0.25, 0.5, 0.75, 1};
        const std::vector<Float> back = {0.75, 0.5, 0.25, 0};
        std::vector<Float> expected;
        for (int run = 0; run < 3; ++run) {
            const auto& part = ((run % 2 == 0) != startBackward) ? forward : back;
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_EQ(scales, expected) << "starting backward: " << startBackward;
        manager->clear();
    }
}

TEST_F(TweenFixture, RestartWaitsForActivation) {
    auto t = make(1, logging(VxTween::LOOPING));
    t->set_active(false);
    t->restart();
    EXPECT_EQ(step(0.5), Log{});
    t->set_active(true);  // carries out the restart
    EXPECT_DOUBLE_EQ(t->get_percent(), 0);
    EXPECT_EQ(step(0.5), (Log{"start", "update 0.5"}));
}

TEST_F(TweenFixture, PercentReadsZeroDuringTheDelayAndSetsThePosition) {
    VxTweenOptions o;
    o.startDelay = 1;
    auto t = manager->num(0, 10, 2, &o);
    EXPECT_DOUBLE_EQ(t->get_percent(), 0);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(t->get_percent(), 0);
    t->set_percent(0.5);
    manager->update(0);
    EXPECT_DOUBLE_EQ(t->value, 5);
    EXPECT_DOUBLE_EQ(t->get_percent(), 0.5);
}

TEST_F(TweenFixture, InvalidKindEndsOnEveryStep) {
    // A raw type that is none of the four kinds: kept as it is given.
    auto t = make(0.5, logging(VxTween::PERSIST | VxTween::LOOPING));
    step(1);
    EXPECT_EQ(step(1), (Log{"complete"}));
    EXPECT_EQ(t->executions, 2);
    EXPECT_TRUE(t->active);
}

// [SECTION] Chains

TEST_F(TweenFixture, ChainsRunOneAfterAnother) {
    std::string order;
    auto tag = [&order](const char* name) {
        VxTweenOptions o;
        o.onComplete = [&order, name](VxTween*) { order += name; };
        return o;
    };
    VxTweenOptions oa = tag("a"), ob = tag("b"), oc = tag("c");
    auto a = manager->num(0, 1, 1, &oa);
    auto b = manager->num(0, 1, 1, &ob);
    auto c = manager->num(0, 1, 1, &oc);
    a->then(b)->then(c);
    EXPECT_FALSE(b->active);
    EXPECT_FALSE(listed(b.get()));  // held only by the chain
    EXPECT_EQ(manager->tweens().size(), 1u);
    for (int i = 0; i < 6; ++i) manager->update(0.5);
    EXPECT_EQ(order, "abc");
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(TweenFixture, CancelStartsTheChainAndCancelChainStartsNone) {
    auto a = make(1, {});
    auto b = make(1, {});
    a->then(b);
    a->cancel();
    EXPECT_TRUE(b->active);
    EXPECT_TRUE(listed(b.get()));
    EXPECT_FALSE(listed(a.get()));

    VxTweenOptions persist;
    persist.type = VxTween::PERSIST;
    auto c = make(1, persist);
    auto d = make(1, {});
    auto e = make(1, {});
    c->then(d)->then(e);
    manager->update(1);  // c ends and stays; d runs and holds the rest of the chain
    ASSERT_TRUE(d->active);
    c->cancelChain();  // what c started stops too; e, still waiting, never starts
    EXPECT_FALSE(d->active);
    EXPECT_FALSE(e->active);
    EXPECT_FALSE(listed(d.get()));
    EXPECT_FALSE(listed(e.get()));
    EXPECT_FALSE(listed(c.get()));
}

TEST_F(TweenFixture, AZeroWaitStopsTheChain) {
    VxTween::globalManager = manager;
    auto a = make(0.5, {});
    auto b = make(0.5, {});
    a->wait(0)->then(b);
    for (int i = 0; i < 4; ++i) manager->update(0.5);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(b->executions, 0);
    VxTween::globalManager = nullptr;
}

TEST_F(TweenFixture, ThenWithADestroyedTweenOnlyDeactivatesAndAppendsIt) {
    auto a = make(1, {});
    auto loose = make(1, {});
    manager->remove(loose.get());  // destroyed: no manager
    loose->start();
    a->then(loose);
    EXPECT_FALSE(loose->active);
    manager->update(1);  // a ends; the loose tween runs under a's manager
    EXPECT_TRUE(loose->active);
    EXPECT_TRUE(listed(loose.get()));
}

TEST_F(TweenFixture, CyclicChainsEndWithoutRunningForever) {
    // Two persisting tweens chained to each other: each end starts the other, and their
    // started-tween links form a loop.
    VxTweenOptions persist;
    persist.type = VxTween::PERSIST;
    auto a = make(1, persist);
    auto b = make(1, persist);
    a->then(b);
    b->then(a);
    a->start();
    manager->add(a);
    manager->update(1);  // a ends, b starts
    manager->update(1);  // b ends, a starts again
    ASSERT_TRUE(a->active);
    ASSERT_FALSE(b->active);
    a->cancelChain();
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(a->manager.get(), nullptr);  // both cancelled and destroyed
    EXPECT_EQ(b->manager.get(), nullptr);
}

// [SECTION] Callbacks that end or destroy their own tween

TEST_F(TweenFixture, CallbacksMayCancelOrDestroyTheirOwnTween) {
    // Each callback holds state the size of a real closure and uses it after ending its
    // tween, so freeing a running callback would be caught.
    auto big = std::make_shared<std::string>("closure state that outlives the cancel");
    int used = 0;
    VxTweenOptions onStart;
    onStart.onStart = [big, &used](VxTween* t) {
        t->cancel();
        used += static_cast<int>(big->size());
    };
    VxTweenOptions onUpdate;
    onUpdate.onUpdate = [big, &used](VxTween* t) {
        t->destroy();
        used += static_cast<int>(big->size());
    };
    VxTweenOptions onComplete;
    onComplete.onComplete = [big, &used, this](VxTween*) {
        manager->clear();
        used += static_cast<int>(big->size());
    };
    // Listed so that no removal moves a tween not yet updated (see the manager's tests).
    auto c = manager->num(0, 1, 0.25, &onComplete);
    auto u = manager->num(0, 1, 1, &onUpdate);
    auto s = manager->num(0, 1, 1, &onStart);
    manager->update(0.25);
    EXPECT_EQ(used, 3 * static_cast<int>(big->size()));
    EXPECT_TRUE(manager->tweens().empty());
    EXPECT_FALSE(s->onStart);  // a destroyed tween keeps no callback
    EXPECT_FALSE(u->onUpdate);
}

TEST_F(TweenFixture, ACallbackKeepsItsOwnNewFunction) {
    auto t = make(1, {});
    int second = 0;
    t->onUpdate = [&second](VxTween* self) { self->onUpdate = [&second](VxTween*) { ++second; }; };
    manager->update(0.25);
    manager->update(0.25);
    EXPECT_EQ(second, 1);
}

TEST_F(TweenFixture, StaticFactoriesNeedTheGlobalManager) {
    VxTween::globalManager = nullptr;
    EXPECT_THROW(VxTween::num(0, 1), Error);
    VxTween::globalManager = manager;
    auto t = VxTween::num(0, 1);
    EXPECT_TRUE(listed(t.get()));
    EXPECT_EQ(t->manager.get(), manager.get());
    VxTween::globalManager = nullptr;
}

TEST_F(TweenFixture, MembersByName) {
    auto t = make(2, {});
    const auto& r = t->propertyRegistry();
    r.set(t->propertySelf(), "type", 16);
    EXPECT_EQ(t->type, 17);  // through the setter
    r.set(t->propertySelf(), "startDelay", -1.5);
    EXPECT_DOUBLE_EQ(t->startDelay, 1.5);
    r.set(t->propertySelf(), "percent", 0.5);
    EXPECT_DOUBLE_EQ(t->get_percent(), 0.5);
    EXPECT_EQ(r.get<Float>(t->propertySelf(), "value"), 0.0);
    EXPECT_THROW(r.set(t->propertySelf(), "type", 1.5), Error);
    r.set(t->propertySelf(), "_secondsSinceStart", 1.5);
    EXPECT_DOUBLE_EQ(t->get_percent(), 0);  // still within the start delay
    EXPECT_THROW(r.set(t->propertySelf(), "_running", 1), Error);
    EXPECT_EQ(r.getObject(t->propertySelf(), "manager").self, manager->propertySelf());

    const auto& statics = VxTween::classStatics();
    EXPECT_EQ(statics.get<Int>(nullptr, "PINGPONG"), 4);
    EXPECT_THROW(statics.set(nullptr, "ONESHOT", 1), Error);  // the constants stay constant
    EXPECT_FALSE(statics.getObject(nullptr, "globalManager"));
}

}  // namespace
