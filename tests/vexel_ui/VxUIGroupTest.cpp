/*
 * Exercises a widget group through two fixtures' worth of behaviour: the bounds it recomputes when
 * members are added or removed, and the walks that floor, scroll or look up its members. The
 * bounds test uses a subclass that records what calcBounds passes to the size setters, so each add
 * or remove can be checked by reading two fields. Its steps build on each other, since the group
 * and its leftover slots carry over from one block to the next.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// A group whose size setters keep what calcBounds hands them.
class SizedGroup : public VxUIGroup {
public:
    // The -1 is a marker: the calculation yields 0 or more here, so a field still at -1 means that
    // the setter was not called.
    Float givenWidth = -1, givenHeight = -1;
    Float set_width(Float v) override { return givenWidth = v; }
    Float set_height(Float v) override { return givenHeight = v; }
};

// Sizes the sprite before placing it and hands the same reference back, so a member can be built
// in one expression.
Ref<VxSprite> sized(Ref<VxSprite> s, Float x, Float y, Int w, Int h) {
    s->makeGraphic(w, h);
    s->set_x(x);
    s->set_y(y);
    return s;
}

class UIGroupTest : public UITest {};

TEST_F(UIGroupTest, BoundsFollowMembersAsTheyComeAndGo) {
    auto g = makeRef<SizedGroup>();
    auto rect = makeRef<VxRect>(1, 2, 3, 4);
    g->calcBounds(rect.get());
    EXPECT_DOUBLE_EQ(g->givenWidth, 0);
    EXPECT_DOUBLE_EQ(g->givenHeight, 0);
    EXPECT_DOUBLE_EQ(rect->x, 1) << "an empty group leaves the rectangle alone";

    // A widget counts with its size, a plain sprite with its top-left point only.
    Ref<VxSprite> widget = sized(makeRef<VxUISprite>(), 10, 20, 30, 40);
    Ref<VxSprite> plain = sized(makeRef<VxSprite>(), 100, 5, 50, 50);
    g->add(widget);
    EXPECT_DOUBLE_EQ(g->givenWidth, 30);
    EXPECT_DOUBLE_EQ(g->givenHeight, 40);
    g->add(plain);
    // The widget spans 10 to 40 across and 20 to 60 down, the plain sprite adds the point (100,
    // 5). That gives 100 - 10 = 90 and 60 - 5 = 55.
    EXPECT_DOUBLE_EQ(g->givenWidth, 90);
    EXPECT_DOUBLE_EQ(g->givenHeight, 55);
    g->calcBounds(rect.get());
    EXPECT_DOUBLE_EQ(rect->x, 10);
    EXPECT_DOUBLE_EQ(rect->y, 5);
    // The rectangle takes the size as the getter reports it: the sprite group's extent
    // over the members' full sizes.
    EXPECT_DOUBLE_EQ(rect->width, 140);
    // Across, the full sizes reach from 10 to 100 + 50, so 140. Down, the widget ends lowest at
    // 60, so 60 - 5 = 55.
    EXPECT_DOUBLE_EQ(rect->height, 55);

    g->remove(widget);
    EXPECT_DOUBLE_EQ(g->givenWidth, 0);
    // A sprite that is no member still recomputes; empty slots alone are the empty case.
    g->givenWidth = -1;
    g->remove(makeRef<VxSprite>());
    EXPECT_DOUBLE_EQ(g->givenWidth, 0);
    g->remove(plain);
    ASSERT_TRUE(g->hasThis(nullptr)) << "remove without splicing leaves empty slots";
    g->givenWidth = g->givenHeight = -1;
    rect->set(7, 7, 7, 7);
    g->calcBounds(rect.get());
    EXPECT_DOUBLE_EQ(g->givenWidth, 0);
    EXPECT_DOUBLE_EQ(g->givenHeight, 0);
    EXPECT_DOUBLE_EQ(rect->x, 7);

    g->autoBounds = false;
    g->add(widget);
    EXPECT_DOUBLE_EQ(g->givenWidth, 0) << "without autoBounds the bounds stay";
}

TEST_F(UIGroupTest, MemberWalks) {
    auto g = makeRef<VxUIGroup>(5, 5);
    Ref<VxSprite> a = sized(makeRef<VxSprite>(), 5.7, -8.2, 4, 4);
    Ref<VxSprite> b = makeRef<VxSprite>();
    g->add(a);
    EXPECT_DOUBLE_EQ(a->x, 10.7) << "members are placed relative to the group";
    EXPECT_TRUE(g->hasThis(a.get()));
    EXPECT_FALSE(g->hasThis(b.get()));
    EXPECT_FALSE(g->hasThis(nullptr));
    g->floorAll();
    EXPECT_DOUBLE_EQ(a->x, 10);
    // The group's offset of 5 puts y at -8.2 + 5 = -3.2. The result -4 shows rounding down, where
    // cutting off the fraction would give -3.
    EXPECT_DOUBLE_EQ(a->y, -4);
    g->setScrollFactor(0, 0);
    EXPECT_DOUBLE_EQ(a->scrollFactor->x, 0);
    EXPECT_DOUBLE_EQ(g->scrollFactor->x, 1) << "the group's own stays";

    const VxPropertyRegistry& r = g->propertyRegistry();
    EXPECT_EQ(r.className(), "vexel.addons.ui.VxUIGroup");
    r.set(g->propertySelf(), "autoBounds", false);
    EXPECT_FALSE(g->autoBounds);
    EXPECT_EQ(r.call(g->propertySelf(), "hasThis", {VxValue(VxPropertyTraits<VxSprite>::target(a.get()))})
                  .as<bool>(),
              true);
}

}  // namespace
}  // namespace vexel::test
