// What the release of an input action set does, as the widget library relies on it.
#include <gtest/gtest.h>

#include <string>

#include "vexel/input/actions/VxActionAnalog.h"
#include "vexel/input/actions/VxActionDigital.h"
#include "vexel/input/actions/VxActionSet.h"

using namespace vexel;

namespace {
// Shared by both action types below so that the order across the two lists shows; each test must
// clear it first.
std::string destroyed;
struct Digital : VxActionDigital {
    using VxActionDigital::VxActionDigital;
    // The name is logged before the base destroy runs, so the log does not depend on what that
    // call leaves in it.
    void destroy() override {
        destroyed += name + " ";
        VxActionDigital::destroy();
    }
};
struct Analog : VxActionAnalog {
    using VxActionAnalog::VxActionAnalog;
    void destroy() override {
        destroyed += name + " ";
        VxActionAnalog::destroy();
    }
};
}  // namespace

TEST(ActionSetContract, DestroyReleasesTheDigitalActionsThenTheAnalogOnesAndKeepsTheRest) {
    destroyed.clear();
    // The null between the two digital actions has to be skipped without ending the walk: "down"
    // must still be released.
    VxActionSet set("menu", {makeRef<Digital>("up"), nullptr, makeRef<Digital>("down")},
                    {makeRef<Analog>("stick")});
    set.active = false;
    set.destroy();
    EXPECT_EQ(destroyed, "up down stick ");
    EXPECT_TRUE(set.digitalActions.empty());
    EXPECT_TRUE(set.analogActions.empty());
    EXPECT_EQ(set.name, "menu");
    EXPECT_FALSE(set.active);
    // Both lists are empty by now, so a second call releases nothing twice.
    set.destroy();
    EXPECT_EQ(destroyed, "up down stick ");
}
