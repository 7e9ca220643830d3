/*
 * Exercises an action set from adding and removing actions to JSON in both directions. Stub
 * bindings replace devices, and callbacks log what fired, so one update shows the order and the
 * effect of the active flag. Frames are advanced by hand before an update, because actions cache
 * their answer per clock value.
 */
#include "platform/core/Dynamic.h"
#include "vexel/input/actions/VxActionSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Trace.h"
#include "vexel/input/GamepadTestEngine.h"

using namespace vexel;
using S = VxInputState;
using test::GamepadTestEngine;

namespace {

// Replaces check itself, so neither trigger nor device is consulted and an action holding this
// binding fires in any frame that asks it.
struct Always : VxActionInputDigital {
    Always() : VxActionInputDigital(VxInputDevice::OTHER, 0, S::PRESSED) {}
    Bool check(VxAction&) override { return true; }
};

// The sink captures this, so the object must stay at one address while the sink is set; the
// destructor clears the sink before lines goes away. Create it ahead of the calls whose traces are
// wanted.
struct Traces {
    std::vector<std::string> lines;
    Traces() {
        platform::setTraceSink([this](const platform::TraceLine& l) { lines.push_back(l.message); });
    }
    ~Traces() { platform::setTraceSink(nullptr); }
};

}  // namespace

TEST(VxActionSet, AddRemoveAndDestroy) {
    auto set = makeRef<VxActionSet>("menu");
    auto up = makeRef<VxActionDigital>("up");
    auto move = makeRef<VxActionAnalog>("move");
    EXPECT_TRUE(set->add(up));
    EXPECT_FALSE(set->add(up));
    EXPECT_TRUE(set->add(move));
    EXPECT_EQ(set->digitalActions.size(), 1u);
    EXPECT_EQ(set->analogActions.size(), 1u);
    // A type that does not match the class is refused.
    auto odd = makeRef<VxActionDigital>("odd");
    odd->type = VxInputType::ANALOG;
    EXPECT_FALSE(set->add(odd));
    EXPECT_FALSE(set->add(nullptr));

    auto stranger = makeRef<VxActionDigital>("stranger");
    stranger->addKey(1, S::PRESSED);
    EXPECT_FALSE(set->remove(stranger));
    EXPECT_EQ(stranger->inputs.size(), 1u);
    up->addKey(1, S::PRESSED);
    // Passing false takes the action out but keeps its key; the default used further down destroys
    // the action as well, which empties its inputs.
    EXPECT_TRUE(set->remove(up, false));
    EXPECT_EQ(up->inputs.size(), 1u);
    set->add(up);
    EXPECT_TRUE(set->remove(up));
    EXPECT_TRUE(up->inputs.empty());

    // An action in two sets survives both destroys.
    auto shared = makeRef<VxActionDigital>("shared");
    shared->addKey(1, S::PRESSED);
    auto other = makeRef<VxActionSet>("other");
    set->add(shared);
    other->add(shared);
    set->destroy();
    other->destroy();
    EXPECT_TRUE(set->digitalActions.empty());
    EXPECT_TRUE(shared->inputs.empty());
    set->update();
}

TEST(VxActionSet, UpdateOrderAndActivity) {
    GamepadTestEngine t;
    std::vector<std::string> order;
    auto set = makeRef<VxActionSet>("play");
    // Added first but logged last: the set runs digital actions in the order they were added, then
    // analog ones.
    auto analog = makeRef<VxActionAnalog>("move", [&](VxActionAnalog&) { order.push_back("move"); });
    auto a = makeRef<VxActionDigital>("a", [&](VxActionDigital&) { order.push_back("a"); });
    auto b = makeRef<VxActionDigital>("b", [&](VxActionDigital&) { order.push_back("b"); });
    struct Moving : VxActionInputAnalog {
        Moving() : VxActionInputAnalog(VxInputDevice::OTHER, 0, S::PRESSED) {}
        void update() override { updateValues(1, 0); }
    };
    analog->add(makeRef<Moving>());
    a->add(makeRef<Always>());
    b->add(makeRef<Always>());
    set->add(analog);
    set->add(a);
    set->add(b);
    t.frame();
    set->update();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "move"}));

    // An inactive set updates nothing, but its actions still answer when asked.
    set->active = false;
    t.frame();
    set->update();
    // Counted before the direct check below, since a check that fires runs the callback and would
    // push a fourth entry.
    EXPECT_EQ(order.size(), 3u);
    // The skipped update leaves the flag from the frame before, while the direct check asks the
    // binding again in the new frame.
    EXPECT_TRUE(a->triggered);
    EXPECT_TRUE(a->check());
}

TEST(VxActionSet, Json) {
    auto set = makeRef<VxActionSet>("menu");
    set->add(makeRef<VxActionDigital>("up"));
    Dynamic written = Dynamic::parse(set->toJson());
    std::vector<std::string> keys;
    for (auto& [k, v] : written.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "digitalActions", "analogActions", "active"}));
    EXPECT_EQ(written["digitalActions"][0].dump(), R"({"steamHandle":-1,"name":"up","type":0})");
    EXPECT_EQ(written["active"], true);
    // Parsing throws whitespace away, so the tab indentation is looked for in the raw text.
    EXPECT_NE(set->toJson().find("\n\t\"name\""), std::string::npos);

    Int calls = 0;
    // active and analogActions are left out and must come back as true and empty; the one callback
    // is given to the digital actions.
    auto read = VxActionSet::fromJson(Dynamic::parse(R"({"digitalActions":["up","down"],"name":"menu"})"),
                                      [&](VxActionDigital&) { ++calls; });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "menu");
    EXPECT_TRUE(read->active);
    ASSERT_EQ(read->digitalActions.size(), 2u);
    EXPECT_EQ(read->digitalActions[1]->name, "down");
    EXPECT_TRUE(read->analogActions.empty());
    ASSERT_TRUE(read->digitalActions[0]->callback);
    read->digitalActions[0]->callback(*read->digitalActions[0]);
    EXPECT_EQ(calls, 1);
    // A document without a name gives no set, even when its action list is well formed.
    EXPECT_EQ(VxActionSet::fromJson(Dynamic::parse(R"({"digitalActions":["up"]})")), nullptr);
    EXPECT_EQ(VxActionSet::fromJson(nullptr), nullptr);
}

TEST(VxActionSet, BadJsonGivesATraceAndNoSet) {
    Traces traces;
    EXPECT_EQ(VxActionSet::fromJson(Dynamic::parse("[1, 2]")), nullptr);
    EXPECT_EQ(VxActionSet::fromJson(Dynamic::parse("\"menu\"")), nullptr);
    // Names in other forms are taken as text; a field of the wrong kind is skipped.
    auto set = VxActionSet::fromJson(Dynamic::parse(R"({"name": 7, "digitalActions": [1, null, true],
                                                         "analogActions": {"x": 1}})"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, "7");
    ASSERT_EQ(set->digitalActions.size(), 3u);
    EXPECT_EQ(set->digitalActions[1]->name, "null");
    EXPECT_TRUE(set->analogActions.empty());
    // Two lines come from the two refused documents and the third, index 2, from the object given
    // for analogActions; the number, null and true taken as names add none.
    ASSERT_EQ(traces.lines.size(), 3u);
    EXPECT_NE(traces.lines[2].find("\"analogActions\" is not an array"), std::string::npos);
}
