/*
 * Checks how an Anchor places one object against another, how flipped and cloned anchors relate to
 * their source, and how StrNameLabel copies and sorts. On each axis the position is a point of the
 * destination, minus the matching point of the thing, plus an offset. The fixture's two objects
 * have fixed sizes, so the expected coordinates can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "vexel/VxObject.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/StrNameLabel.h"

namespace vexel::test {
namespace {

class AnchorTest : public ::testing::Test {
protected:
    AnchorTest() { VxG::initStatics(); }
    ~AnchorTest() override {
        // Members are destroyed only after this body has run, so both objects are released here
        // while the statics of VxG still exist.
        thing = destination = nullptr;
        VxG::destroyStatics();
    }
    Ref<VxObject> thing = makeRef<VxObject>(0, 0, 40, 20);
    Ref<VxObject> destination = makeRef<VxObject>(100, 50, 200, 30);
};

TEST_F(AnchorTest, PlacesTheThingAgainstTheDestination) {
    // Centred on both axes, x is 100 + 200/2 - 40/2 = 180 and y is 50 + 30/2 - 20/2 = 55. Names in
    // capitals or from the other axis are not recognised and act as left or top, which is why the
    // last two rows land at the destination's corner plus the offset.
    struct Case {
        const char *xs, *ys, *xf, *yf;
        Float xo, yo, x, y;
    } cases[] = {
        {"left", "bottom", "left", "top", 0, 5, 100, 85},
        {"center", "center", "center", "center", 0, 0, 180, 55},
        {"center", "center", "center", "center", 3, -2, 183, 53},
        {"right", "top", "right", "bottom", 0, 0, 260, 30},
        {"RIGHT", "BOTTOM", "RIGHT", "CENTER", 0, 0, 100, 50},
        {"top", "left", "bottom", "right", 1, 1, 101, 51},
    };
    for (const Case& c : cases) {
        auto a = makeRef<Anchor>(c.xo, c.yo, String(c.xs), String(c.ys), String(c.xf), String(c.yf));
        a->anchorThing(*thing, *destination);
        EXPECT_EQ(thing->x, c.x) << c.xs << " " << c.xf;
        EXPECT_EQ(thing->y, c.y) << c.ys << " " << c.yf;
    }
    // Absent names also mean left and top, so only the offsets 7 and 8 are added to the corner.
    auto nulls = makeRef<Anchor>(7, 8, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    nulls->anchorThing(*thing, *destination);
    EXPECT_EQ(thing->x, 107);
    EXPECT_EQ(thing->y, 58);
}

TEST_F(AnchorTest, FlippedCopiesMirrorTheChosenAxes) {
    auto a = makeRef<Anchor>(0, 5, String("left"), String("bottom"), String("left"), String("top"));
    Ref<Anchor> f = a->getFlipped(false, true);
    EXPECT_EQ(f->y->offset, -5);
    EXPECT_EQ(f->y->side, "top");
    EXPECT_EQ(f->y->flush, "bottom");
    f->anchorThing(*thing, *destination);
    EXPECT_EQ(thing->x, 100);
    // The thing now sits above the destination: 50 - 20 - 5.
    EXPECT_EQ(thing->y, 25);
    EXPECT_EQ(a->y->offset, 5) << "the source is never changed";

    auto b = makeRef<Anchor>(10, 0, String("left"), String("top"), String("right"), String("top"));
    Ref<Anchor> fx = b->getFlipped(true, false);
    EXPECT_EQ(fx->x->offset, -10);
    EXPECT_EQ(fx->x->side, "right");
    EXPECT_EQ(fx->x->flush, "left");
    EXPECT_EQ(fx->y->side, "top");

    auto into = makeRef<Anchor>(0, 0, String("center"), String("center"), String("center"), String("center"));
    Ref<AnchorPoint> keptX = into->x;
    // With no axis flipped this is a plain copy into an existing anchor, whose two points are
    // overwritten and not replaced, so references to them stay valid.
    EXPECT_EQ(b->getFlipped(false, false, into), into);
    EXPECT_EQ(into->x, keptX) << "no new records";
    EXPECT_EQ(into->x->offset, 10);
    EXPECT_EQ(into->x->flush, "right");
    Ref<Anchor> copy = b->clone();
    // A clone has points of its own, so changing one anchor leaves the other as it was.
    EXPECT_NE(copy->x, b->x);
    EXPECT_EQ(copy->x->side, b->x->side);

    EXPECT_EQ(Anchor::flipAnchorSide(String("center")), "center");
    // A name without an opposite comes back unchanged.
    EXPECT_EQ(Anchor::flipAnchorSide(String("unknown")), "unknown");
    EXPECT_EQ(Anchor::flipAnchorSide(std::nullopt), std::nullopt);
    EXPECT_EQ(Anchor::flipAnchorSide(String("bottom")), "top");
}

TEST_F(AnchorTest, ADestroyedAnchorMovesNothing) {
    auto a = makeRef<Anchor>(0, 0, String("right"), String("bottom"), String("left"), String("top"));
    a->destroy();
    EXPECT_FALSE(a->x);
    thing->setPosition(1, 2);
    // destroy() has dropped the points, and without them the thing stays where it was put.
    a->anchorThing(*thing, *destination);
    EXPECT_EQ(thing->x, 1);
    EXPECT_EQ(thing->y, 2);
    Ref<Anchor> f = a->getFlipped(true, true);
    // Flipping a destroyed anchor still gives a usable one, with points at offset 0.
    ASSERT_TRUE(f->x);
    EXPECT_EQ(f->x->offset, 0);
}

TEST(StrNameLabelTest, ValuesCopiesAndOrder) {
    auto empty = makeRef<StrNameLabel>();
    EXPECT_EQ(empty->name, "");
    EXPECT_EQ(empty->label, "");
    EXPECT_EQ(empty->toString(), "(name:  | label:)");
    auto nulls = makeRef<StrNameLabel>(std::nullopt, std::nullopt);
    EXPECT_EQ(nulls->name, "");

    auto a = makeRef<StrNameLabel>(String("id"), String("Shown"));
    Ref<StrNameLabel> c = a->copy();
    c->label = "Other";
    EXPECT_EQ(a->label, "Shown");
    EXPECT_EQ(a->toString(), "(name: id | label: Shown)");

    // Only the named field is compared, so equal names give 0 although the labels differ.
    EXPECT_EQ(StrNameLabel::sortByName(StrNameLabel("x", "1"), StrNameLabel("x", "2")), 0);
    // The order is by byte value and not alphabetical: "B" is 0x42 and comes before "a", 0x61.
    EXPECT_EQ(StrNameLabel::sortByName(StrNameLabel("B"), StrNameLabel("a")), -1);
    EXPECT_EQ(StrNameLabel::sortByName(StrNameLabel("b"), StrNameLabel("a")), 1);
    EXPECT_EQ(StrNameLabel::sortByLabel(StrNameLabel("z", "a"), StrNameLabel("a", "b")), -1);
    // The first byte of é is 0xC3, above the 0x7A of "z", so accented letters sort last.
    EXPECT_EQ(StrNameLabel::sortByLabel(StrNameLabel("", "\xC3\xA9"), StrNameLabel("", "z")), 1);
}

}  // namespace
}  // namespace vexel::test
