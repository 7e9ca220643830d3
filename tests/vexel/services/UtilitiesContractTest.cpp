// What buttons, bars and widgets rely on of the engine's utilities: colour text, arrays,
// number lists, paths and timers.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxObject.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxArrayUtil.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxPath.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxTimerManager.h"

using namespace vexel;

TEST(UtilitiesContract, ColoursFromTextByHexDigitsOrByName) {
    struct Case {
        const char* text;
        // Six hex digits get full alpha, so 0xFF0000 becomes 0xFFFF0000, while eight carry their
        // own, as in 0x800000FF. Other lengths, here 3, 5 and 7, give no colour. Surrounding white
        // space and the case of names are ignored.
        std::optional<uint32_t> color;
    } cases[] = {
        {"0xFF0000", 0xFFFF0000u},  {"  #00ff00\t", 0xFF00FF00u}, {"0x800000FF", 0x800000FFu},
        {"#aBcDeF12", 0xABCDEF12u}, {"red", VxColor::RED.value},  {" WHITE ", 0xFFFFFFFFu},
        {"#FFF", std::nullopt},     {"0xGG0000", std::nullopt},   {"0x12345", std::nullopt},
        {"", std::nullopt},         {"notacolour", std::nullopt}, {"0xFF00001", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<VxColor> got = VxColor::fromString(c.text);
        EXPECT_EQ(got.has_value(), c.color.has_value()) << '"' << c.text << '"';
        // EXPECT does not stop the test on a mismatch, so both optionals are checked before they
        // are read.
        if (got && c.color) {
            EXPECT_EQ(got->value, *c.color) << '"' << c.text << '"';
        }
    }
}

TEST(UtilitiesContract, SetLengthOnlyShortens) {
    std::vector<Int> v = {1, 2, 3, 4};
    // Works in place and returns the same vector, not a copy.
    EXPECT_EQ(&VxArrayUtil::setLength(v, 2), &v);
    EXPECT_EQ(v, (std::vector<Int>{1, 2}));
    // Neither a length above the current 2 nor a negative one changes the vector; nothing is
    // padded with zeros.
    VxArrayUtil::setLength(v, 5);
    VxArrayUtil::setLength(v, -1);
    EXPECT_EQ(v, (std::vector<Int>{1, 2}));
    VxArrayUtil::setLength(v, 0);
    EXPECT_TRUE(v.empty());
}

TEST(UtilitiesContract, IntArraysFromCommaSeparatedText) {
    EXPECT_EQ(VxStringUtil::toIntArray("6,6,11,11"), (std::vector<Int>{6, 6, 11, 11}));
    EXPECT_EQ(VxStringUtil::toIntArray("-3"), (std::vector<Int>{-3}));
    // Empty text gives no list at all, which callers must tell apart from an empty list.
    EXPECT_EQ(VxStringUtil::toIntArray(""), std::nullopt);
}

TEST(UtilitiesContract, DestroyingAPathPutsItsNodesBackAndClearsItsLinksEveryTime) {
    test::VxTestEngine engine;
    auto path = makeRef<VxPath>();
    path->add(1, 1)->add(2, 2);
    // This reference keeps the node reachable after destroy, so its return to the pool can be
    // checked.
    Ref<VxPoint> node = path->get_nodes()[0];
    auto object = makeRef<VxObject>();
    path->object = object.get();
    // Must stay at 0: destroying a path drops the callback without calling it.
    int completions = 0;
    path->onComplete = [&](VxPath*) { ++completions; };
    path->speed = 42;
    path->destroy();
    EXPECT_TRUE(node->inPool());
    EXPECT_TRUE(path->get_nodes().empty());
    EXPECT_EQ(path->object.get(), nullptr);
    EXPECT_EQ(path->onComplete, nullptr);
    EXPECT_DOUBLE_EQ(path->speed, 42);  // nothing else changes
    path->destroy();
    EXPECT_TRUE(path->get_nodes().empty());
    EXPECT_EQ(completions, 0);
}

TEST(UtilitiesContract, ATimerOfZeroLoopsRepeatsUntilCancelled) {
    test::VxTestEngine engine;
    // A separate manager lets the test feed exact time steps by hand, without running engine
    // frames.
    auto manager = makeRef<VxTimerManager>();
    auto timer = makeRef<VxTimer>(manager.get());
    EXPECT_FALSE(timer->active);
    int calls = 0;
    // The negative time is taken as its absolute value, and 0 loops means no end.
    timer->start(
        -0.125, [&](VxTimer*) { ++calls; }, 0);
    EXPECT_DOUBLE_EQ(timer->time, 0.125);
    // 16 * 0.0625 is one second, which holds 8 periods of 0.125. These values are exact in binary,
    // so rounding cannot shift the count.
    for (int i = 0; i < 16; ++i) manager->update(0.0625);
    EXPECT_EQ(calls, 8);
    EXPECT_TRUE(timer->active);
    EXPECT_FALSE(timer->finished);
    timer->cancel();
    // A cancelled timer reads as finished too, so finished alone does not prove that it ran to its
    // end.
    EXPECT_TRUE(timer->finished);
    EXPECT_FALSE(timer->active);
    for (int i = 0; i < 16; ++i) manager->update(0.0625);
    EXPECT_EQ(calls, 8);
    // A negative loop count counts as its absolute value.
    timer->start(
        0.125, [&](VxTimer*) { ++calls; }, -2);
    // Two loops are over after 0.25 s, and the rest of the second adds no calls: 8 + 2 = 10.
    for (int i = 0; i < 16; ++i) manager->update(0.0625);
    EXPECT_EQ(calls, 10);
}
