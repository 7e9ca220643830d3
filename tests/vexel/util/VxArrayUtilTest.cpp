/*
 * Runs the static array helpers on small vectors whose expected contents are written out in full.
 * Several helpers change the vector they are given, so the tests look at the caller's own vector
 * after the call. Overloads that accept a pointer are also given typed nulls, and
 * reference-counted elements show where identity, not value, decides.
 */
#include <gtest/gtest.h>

#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "vexel/util/VxArrayUtil.h"

using namespace vexel;
using A = VxArrayUtil;

namespace {
struct Obj : RefCounted {
    Int v;
    explicit Obj(Int v) : v(v) {}
};
}  // namespace

TEST(VxArrayUtil, SetLength) {
    struct Case {
        Int length;
        std::vector<Int> result;
    } cases[] = {{5, {1, 2, 3}}, {3, {1, 2, 3}}, {-1, {1, 2, 3}}, {1, {1}}, {0, {}}};
    for (const Case& c : cases) {
        std::vector<Int> v = {1, 2, 3};
        // The returned reference must be the argument itself. A length above the current 3 or
        // below 0 leaves the elements alone, while 0 empties the vector.
        EXPECT_EQ(&A::setLength(v, c.length), &v);
        EXPECT_EQ(v, c.result) << c.length;
    }
    EXPECT_EQ(A::flatten2DArray({{1, 2}, {}, {3}}), (std::vector<Int>{1, 2, 3}));
}

TEST(VxArrayUtil, FastSpliceAndSwapAndPop) {
    auto a = makeRef<Obj>(1), b = makeRef<Obj>(2), c = makeRef<Obj>(3), d = makeRef<Obj>(4);
    std::vector<Ref<Obj>> list = {a, b, c, d};
    // The last element, d, fills the gap that b leaves at index 1 and the vector shrinks by one,
    // so the order of the rest is not kept.
    A::fastSplice(list, b);
    EXPECT_EQ(list, (std::vector<Ref<Obj>>{a, d, c}));
    A::fastSplice(list, makeRef<Obj>(2));  // equal value, other object: identity counts
    EXPECT_EQ(list.size(), 3u);
    A::swapAndPop(list, 2);  // the last index just removes it
    EXPECT_EQ(list, (std::vector<Ref<Obj>>{a, d}));

    std::vector<platform::TraceLine> lines;
    auto old = platform::setTraceSink([&](const platform::TraceLine& l) { lines.push_back(l); });
    // With two elements left, 2 is one past the end and -1 lies below the range. Both calls must
    // leave the list alone, and together they trace two lines.
    A::swapAndPop(list, 2);
    A::swapAndPop(list, -1);
    // The sink holds a reference to the local vector, so the old one goes back before that vector
    // dies.
    platform::setTraceSink(old);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(lines.size(), 2u);
}

TEST(VxArrayUtil, ClearArray) {
    std::vector<Int> inner = {1, 2};
    std::vector<std::vector<Int>*> outer = {&inner, nullptr};
    A::clearArray(outer, true);
    EXPECT_TRUE(outer.empty());
    EXPECT_TRUE(inner.empty());

    inner = {1, 2};
    outer = {&inner};
    A::clearArray(outer);  // not recursive
    EXPECT_EQ(inner.size(), 2u);

    Dynamic nested = Dynamic::array({Dynamic::array({1, 2}), 3});
    std::vector<Dynamic> dyn = {nested, 4};
    A::clearArray(dyn, true);
    EXPECT_TRUE(dyn.empty());
    EXPECT_EQ(A::clearArray(static_cast<std::vector<Int>*>(nullptr)), nullptr);
}

TEST(VxArrayUtil, EqualityAndContains) {
    std::vector<Int> ints = {1};
    std::vector<Float> floats = {1.0};
    std::vector<Float> nans = {NAN};
    std::vector<Int> empty;
    EXPECT_TRUE(A::equals(empty, std::vector<Float>{}));
    EXPECT_TRUE(A::equals(ints, floats));
    // NAN is unequal to itself, so a vector can differ from itself; a shortcut on equal addresses
    // would break this.
    EXPECT_FALSE(A::equals(nans, nans));
    EXPECT_FALSE(A::equals(ints, std::vector<Int>{1, 2}));
    EXPECT_TRUE(A::equals(static_cast<std::vector<Int>*>(nullptr), static_cast<std::vector<Int>*>(nullptr)));
    EXPECT_FALSE(A::equals(&ints, static_cast<std::vector<Int>*>(nullptr)));
    EXPECT_TRUE(A::equals(std::vector<String>{"a"}, std::vector<String>{"a"}));
    // Inside Dynamic, 1 and 1.0 compare as equal numbers, whereas a bool vector never equals an
    // Int one here, although true converts to 1.
    EXPECT_TRUE(A::equals(std::vector<Dynamic>{1, "x"}, std::vector<Dynamic>{1.0, "x"}));
    EXPECT_FALSE(A::equals(std::vector<bool>{true}, std::vector<Int>{1}));

    EXPECT_TRUE(A::contains(floats, 1));
    EXPECT_FALSE(A::contains(nans, NAN));
    auto o = makeRef<Obj>(1);
    std::vector<Ref<Obj>> objs = {o};
    EXPECT_TRUE(A::contains(objs, o));
    EXPECT_FALSE(A::contains(objs, makeRef<Obj>(1)));
}

TEST(VxArrayUtil, LastAndSafePush) {
    std::vector<Int> v = {1, 2, 3};
    // The result is a pointer to the element, which lets an empty or null vector be answered with
    // nullptr.
    EXPECT_EQ(*A::last(v), 3);
    std::vector<Int> e;
    EXPECT_EQ(A::last(e), nullptr);
    EXPECT_EQ(A::last(static_cast<std::vector<Int>*>(nullptr)), nullptr);

    std::optional<std::vector<String>> none;
    // An empty optional gets a new vector on the first push; the second push appends to that same
    // vector.
    A::safePush(none, "x");
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, std::vector<String>{"x"});
    A::safePush(none, "y");
    EXPECT_EQ(none->size(), 2u);
}
