/*
 * Drives the tooltip manager with synthetic mouse motion and checks when its box appears, where it
 * is placed and how the list of entries is kept. A test usually adds a widget with its data, moves
 * the mouse over it and steps the engine until the box is up. Buttons are registered as they are,
 * while other sprites get an overlay button that the manager adds to the state. One box serves all
 * the entries, and an index into the list tells which entry it belongs to, so removing or clearing
 * entries has to keep that index meaningful.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TooltipTestSupport.h"
#include "WidgetTestSupport.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUITooltipManager.h"

namespace vexel::test {
namespace {

// A UI state on a started engine with the widget library's images, driven by SDL mouse
// events and 20 ms frames of one game step each.
struct TooltipEngine : VxTestEngine {
    TempDir dir;
    Ref<platform::AssetLibrary> library;

    TooltipEngine() {
        library = registerWidgetAssets(dir);
        start(vxStateClass<VxUIState>());
        step();
    }
    ~TooltipEngine() { platform::Assets::reset(); }

    VxUIState& state() { return *dynamic_cast<VxUIState*>(VxG::get_state()); }
    VxUITooltipManager& tips() { return *state().tooltips; }
    // Each call to frame(20) advances the game by one step, and hover time grows by VxG::elapsed
    // per step, not by the 20 ms passed here.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) frame(20);
    }
    // Only the position is filled in; the rest of the event is zero. No frame runs here, so a step
    // has to follow before the manager's update can react to the new position.
    void moveMouse(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        app.handleSdlEvent(e);
    }
    Ref<VxUIButton> button(Float x, Float y) {
        Ref<VxUIButton> b = VxUIButton::create(x, y, String("B"));
        state().add(b);
        return b;
    }
    Ref<VxSprite> plain(Float x, Float y, Int w = 40, Int h = 20) {
        auto s = makeRef<VxSprite>(x, y);
        s->makeGraphic(w, h, 0xFF208040u);
        state().add(s);
        return s;
    }
    // Steps until the box is up (at most `limit` steps); the number of steps taken.
    int stepsUntilShown(int limit = 200) {
        // Steps before it looks, so the result is at least 1 even if the box was already up.
        // Callers that care must check isVisible() first. Running out of steps gives -1, which is
        // why tests assert a result above 0.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (tips().isVisible()) return i;
        }
        return -1;
    }
};

// Finds a member by identity and returns -1 if the state does not hold it; tests use this to see
// whether the box has been added or taken out.
int memberIndex(VxState& s, const VxBasic* m) {
    for (size_t i = 0; i < s.members.size(); ++i)
        if (s.members[i].get() == m) return int(i);
    return -1;
}

// Without a delay argument the data leaves the wait to the manager, whose own delay is 0.1 s in
// these tests.
Ref<TooltipData> tip(const char* title, std::optional<Float> delay = std::nullopt) {
    auto d = makeRef<TooltipData>();
    d->title = String(title);
    d->body = String("body");
    d->delay = delay;
    return d;
}

// The step (counted from the first step that sees the mouse over the button) in which
// hover time summed per step first exceeds the wait.
int expectedStep(Float wait) {
    // Adds up step by step instead of dividing, so that rounding builds up as in a running sum.
    // With 1/120 s a step and a wait of 0.02, two steps give about 0.0167 and three give 0.025, so
    // the result is 3. The loop ends only if VxG::elapsed is positive, so the engine must have
    // been started.
    Float sum = 0;
    for (int i = 1;; ++i) {
        sum += VxG::elapsed;
        if (sum > wait) return i;
    }
}

TEST(TooltipManager, AHoveredButtonShowsItsBoxInTheStepItsHoverTimeExceedsTheDelay) {
    TooltipEngine t;
    Ref<VxUIButton> b = t.button(200, 200);
    t.tips().add(b, tip("Hello"));
    t.step();
    t.moveMouse(210, 205);
    int over = 0;
    // Looks for the first step in which the button reports the mouse, giving up after nine steps.
    for (int i = 1; i < 10 && !over; ++i) {
        t.step();
        if (b->get_mouseIsOver()) over = i;
    }
    ASSERT_GT(over, 0);
    // 0.1 s at 1/120 s a step: the sum reaching exactly the delay is not enough.
    const int want = expectedStep(0.1);
    const int shown = t.stepsUntilShown();
    // The step that first saw the mouse already counted as hover time, and stepsUntilShown()
    // starts with the one after it, hence the 1 added.
    EXPECT_EQ(shown + 1, want);
    EXPECT_EQ(t.tips().get_current(), 0);
    VxUITooltip& box = *t.tips().get_tooltip();
    EXPECT_TRUE(box.visible);
    EXPECT_GE(t.state().members.size(), 1u);
    // Showing the box also makes it a member of the state; hiding takes it out again.
    EXPECT_GE(memberIndex(t.state(), &box), 0);
    EXPECT_EQ(box.titleText()->text, "Hello");
    // The default anchor: left of the button, tops level, the arrow touching it.
    EXPECT_DOUBLE_EQ(box.arrowSprite()->x + box.arrowSprite()->get_width(), 200);
    EXPECT_DOUBLE_EQ(box.y, 200);
}

TEST(TooltipManager, APerTooltipDelayOnlyShortensTheWait) {
    struct Case {
        std::optional<Float> delay;
        Float wait;
    };
    // No delay, one longer than the manager's and a negative one all leave the wait at 0.1. Only
    // 0.02, being shorter, takes effect.
    for (const Case& c : {Case{std::nullopt, 0.1}, Case{0.5, 0.1}, Case{0.02, 0.02}, Case{-1.0, 0.1}}) {
        // A new engine for each case keeps hover time and the shown entry from carrying over.
        TooltipEngine t;
        Ref<VxUIButton> b = t.button(300, 300);
        t.tips().add(b, tip("T", c.delay));
        t.step();
        t.moveMouse(305, 305);
        int steps = 0;
        while (!b->get_mouseIsOver() && steps < 10) {
            t.step();
            ++steps;
        }
        ASSERT_TRUE(b->get_mouseIsOver());
        const bool upAlready = t.tips().isVisible();
        // If the box came up in the very step that first saw the mouse, stepping again would
        // report 1, so that case is counted as 0.
        const int shown = upAlready ? 0 : t.stepsUntilShown();
        EXPECT_EQ(shown + 1, expectedStep(c.wait)) << "delay " << (c.delay ? *c.delay : -99);
    }
}

TEST(TooltipManager, LeavingHidesTheBoxUnlessStickyAndDisablingHidesItOnTheNextUpdate) {
    TooltipEngine t;
    Ref<VxUIButton> a = t.button(100, 400);
    Ref<VxUIButton> s = t.button(400, 400);
    t.tips().add(a, tip("A"));
    t.tips().add(s, tip("S"));
    t.tips().stickyTooltipFor(s.get());
    t.moveMouse(105, 405);
    ASSERT_GT(t.stepsUntilShown(), 0);
    EXPECT_EQ(t.tips().get_current(), 0);
    t.moveMouse(5, 5);
    t.step(2);
    EXPECT_FALSE(t.tips().isVisible());
    EXPECT_LT(memberIndex(t.state(), t.tips().get_tooltip().get()), 0);

    t.moveMouse(405, 405);
    ASSERT_GT(t.stepsUntilShown(), 0);
    EXPECT_EQ(t.tips().get_current(), 1);
    t.moveMouse(5, 5);
    t.step(5);
    // Five steps after the mouse left, the sticky entry still shows, whereas the ordinary one was
    // gone within two.
    EXPECT_TRUE(t.tips().isVisible());
    // The return value only says that an entry was found. Disabling does not touch the box at
    // once; the next update hides it, even though it is sticky.
    EXPECT_TRUE(t.tips().enableTooltipFor(s.get(), false));
    EXPECT_TRUE(t.tips().isVisible());
    t.step();
    EXPECT_FALSE(t.tips().isVisible());
    // This sprite was never registered, so there is no entry to enable and the call returns false.
    EXPECT_FALSE(t.tips().enableTooltipFor(t.plain(0, 0).get(), true));
}

TEST(TooltipManager, AMovingTooltipFollowsItsWidget) {
    TooltipEngine t;
    Ref<VxSprite> thing = t.plain(300, 300, 60, 30);
    Ref<TooltipData> d = tip("Moving");
    d->moving = true;
    t.tips().add(thing, d);
    t.moveMouse(330, 315);
    ASSERT_GT(t.stepsUntilShown(), 0);
    VxUITooltip& box = *t.tips().get_tooltip();
    const Float x0 = box.x, y0 = box.y;
    // The mouse stays over the object where it was and where it goes.
    thing->set_x(310);
    thing->set_y(305);
    t.step();
    ASSERT_TRUE(t.tips().isVisible());
    EXPECT_DOUBLE_EQ(box.x, x0 + 10);
    EXPECT_DOUBLE_EQ(box.y, y0 + 5);
    // A second step without any movement must leave the box alone, which shows that the shift of
    // 10 is not applied again on each update.
    t.step();
    EXPECT_DOUBLE_EQ(box.x, x0 + 10);
    // A tooltip that does not move stays where it was shown.
    d->moving = false;
    // The manager holds the same data object as the test, so clearing the flag after registration
    // takes effect while the box is up.
    thing->set_x(315);
    t.step();
    EXPECT_TRUE(t.tips().isVisible());
    EXPECT_DOUBLE_EQ(box.x, x0 + 10);
}

TEST(TooltipManager, ABoxPastTheRightOrBottomEdgeFlipsAndStaysInside) {
    // The first pair of strings names the sides of the widget, the second pair the sides of the
    // box that are laid against them.
    struct Case {
        Float x, y;
        const char *xs, *ys, *xf, *yf;
    };
    // Right of a widget at the right edge; below a widget at the bottom edge.
    for (const Case& c :
         {Case{1200, 300, "right", "top", "left", "top"}, Case{600, 690, "left", "bottom", "left", "top"}}) {
        TooltipEngine t;
        Ref<VxUIButton> b = t.button(c.x, c.y);
        Ref<TooltipData> d = tip("Near the edge");
        d->anchor = makeRef<Anchor>(0, 0, String(c.xs), String(c.ys), String(c.xf), String(c.yf));
        t.tips().add(b, d);
        t.moveMouse(int(c.x) + 5, int(c.y) + 5);
        ASSERT_GT(t.stepsUntilShown(), 0);
        VxUITooltip& box = *t.tips().get_tooltip();
        EXPECT_GE(box.x, 0);
        EXPECT_LE(box.x + box.get_width(), VxG::width);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.y + box.get_height(), VxG::height);
        // The data's own anchor record was flipped in place.
        if (c.x > 1000) {
            // Only the first case has its widget this far right. The box would have passed the
            // right edge, so its side turned from right to left.
            EXPECT_EQ(d->anchor->x->side, std::optional<String>("left"));
        }
        if (c.y > 600) {
            // Only the second case sits this low, and its side turned from bottom to top.
            EXPECT_EQ(d->anchor->y->side, std::optional<String>("top"));
        }
        // Re-placed without the arrow unless showTooltipArrow asks for it.
        EXPECT_FALSE(box.arrowSprite()->visible);
    }
}

TEST(TooltipManager, AFixedPositionPlacesEveryBoxAgainstItsObject) {
    TooltipEngine t;
    Ref<VxSprite> corner = t.plain(20, 30, 100, 40);
    // Puts the box's top left corner on the bottom left corner of the object. The sprite is at 20,
    // 30 and 40 high, so each box lands at 20, 70 wherever its own button is.
    auto below = makeRef<Anchor>(0, 0, String("left"), String("bottom"), String("left"), String("top"));
    t.tips().set_fixedPosition(TooltipFixedPosition{below, corner});
    Ref<VxUIButton> a = t.button(500, 300);
    Ref<VxUIButton> b = t.button(800, 500);
    t.tips().add(a, tip("A"));
    t.tips().add(b, tip("B"));
    for (const Ref<VxUIButton>& btn : {a, b}) {
        t.moveMouse(int(btn->x) + 5, int(btn->y) + 5);
        ASSERT_GT(t.stepsUntilShown(), 0);
        EXPECT_DOUBLE_EQ(t.tips().get_tooltip()->x, 20);
        EXPECT_DOUBLE_EQ(t.tips().get_tooltip()->y, 70);
        // Moves off every widget and lets the box go down; otherwise the next round would find the
        // previous button's box still visible and stop at once.
        t.moveMouse(5, 700);
        t.step(2);
    }
}

TEST(TooltipManager, RegisteringTwiceKeepsOneEntryAndResyncsTheOverlay) {
    TooltipEngine t;
    Ref<VxSprite> thing = t.plain(100, 100, 50, 25);
    // Counted after the sprite itself was added, so the one extra member expected below is the
    // overlay button.
    const size_t members = t.state().members.size();
    t.tips().add(thing, tip("first"));
    EXPECT_EQ(t.state().members.size(), members + 1);
    // Position and scroll factor change between the two registrations, so the second one has to
    // update the existing overlay instead of adding another.
    thing->set_x(150);
    thing->scrollFactor->set(0.5, 0.25);
    Ref<TooltipData> second = tip("second");
    t.tips().add(thing, second);
    ASSERT_EQ(t.tips().get_list().size(), 1u);
    EXPECT_EQ(t.state().members.size(), members + 1);
    const VxUITooltipEntry& e = *t.tips().get_list()[0];
    EXPECT_EQ(e.data, second);
    EXPECT_EQ(e.obj, thing);
    EXPECT_DOUBLE_EQ(e.get_btn()->x, 150);
    EXPECT_DOUBLE_EQ(e.get_btn()->get_width(), 50);
    EXPECT_DOUBLE_EQ(e.get_btn()->scrollFactor->x, 0.5);
    EXPECT_DOUBLE_EQ(e.get_btn()->scrollFactor->y, 0.25);
    // A button registered twice keeps one entry too.
    Ref<VxUIButton> b = t.button(400, 400);
    t.tips().add(b, tip("b1"));
    Ref<TooltipData> b2 = tip("b2");
    t.tips().add(b, b2);
    ASSERT_EQ(t.tips().get_list().size(), 2u);
    EXPECT_EQ(t.tips().get_list()[1]->data, b2);
    EXPECT_EQ(t.tips().findThing(b.get()), 1);
    EXPECT_EQ(t.tips().findThing(thing.get()), 0);
    // The sprite is known as the entry's object, not as its button, so the button search misses it
    // while findThing() finds it.
    EXPECT_EQ(t.tips().findBtn(thing.get()), -1);
    // Null must match nothing, although an entry made from a button has no object of its own.
    EXPECT_EQ(t.tips().findObj(nullptr), -1);
}

TEST(TooltipManager, RemovingAnEarlierEntryKeepsTheShownOneAndClearLeavesNothingShown) {
    TooltipEngine t;
    Ref<VxUIButton> a = t.button(100, 100);
    Ref<VxUIButton> b = t.button(400, 100);
    Ref<VxUIButton> c = t.button(700, 100);
    for (const auto& [btn, name] : {std::pair{a, "A"}, std::pair{b, "B"}, std::pair{c, "C"}})
        t.tips().add(btn, tip(name));
    t.moveMouse(705, 105);
    ASSERT_GT(t.stepsUntilShown(), 0);
    ASSERT_EQ(t.tips().get_current(), 2);
    // Taking out entry 0 moves the shown entry from index 2 to 1, and the current index has to
    // move with it or it would point past the end.
    t.tips().remove(a.get());
    EXPECT_EQ(t.tips().get_current(), 1);
    EXPECT_EQ(t.tips().get_list()[size_t(t.tips().get_current())]->get_btn(), c.get());
    EXPECT_TRUE(t.tips().doesCurrentTooltipBelongTo(c.get()));
    EXPECT_FALSE(t.tips().doesCurrentTooltipBelongTo(b.get()));
    // Removing the shown entry hides the box first.
    t.tips().remove(c.get());
    EXPECT_FALSE(t.tips().isVisible());
    EXPECT_FALSE(t.tips().get_tooltip()->visible);

    t.tips().add(c, tip("C again"));
    // The mouse is still over this button, and 20 steps of 1/120 s make about 0.167 s, enough to
    // pass the 0.1 s delay.
    t.step(20);
    ASSERT_TRUE(t.tips().isVisible());
    t.tips().clear();
    EXPECT_TRUE(t.tips().get_list().empty());
    // The stale index names no entry: nothing counts as shown and nothing breaks.
    EXPECT_FALSE(t.tips().isVisible());
    t.tips().show(t.tips().get_current());
    t.tips().hideCurrent();
    t.step(3);
    EXPECT_FALSE(t.tips().doesCurrentTooltipBelongTo(c.get()));
}

TEST(TooltipManager, RegisteringAndRemovingManyObjectsDoesNotGrowTheState) {
    TooltipEngine t;
    Ref<VxSprite> thing = t.plain(100, 100);
    // One registration and removal come before the count, so anything the manager keeps after
    // first use is already part of the baseline.
    t.tips().add(thing, tip("x"));
    t.tips().remove(thing.get());
    const size_t members = t.state().members.size();
    for (int i = 0; i < 200; ++i) {
        Ref<VxSprite> s = makeRef<VxSprite>(i, i);
        t.tips().add(s, tip("x"));
        // Stepping only on odd rounds covers removal both before and after the state has updated
        // with the overlay in it.
        if (i % 2) t.step();
        t.tips().remove(s.get());
    }
    EXPECT_EQ(t.state().members.size(), members);
    EXPECT_TRUE(t.tips().get_list().empty());
}

TEST(TooltipManager, ShowTooltipForBuildsTheBoxAfreshAndFalseHidesIt) {
    TooltipEngine t;
    Ref<VxUIButton> b = t.button(600, 300);
    t.tips().add(b, tip("Asked for"));
    t.step();
    // The request shows the box at once, with no hover, delay or further step.
    t.tips().showTooltipFor(b.get());
    EXPECT_TRUE(t.tips().isVisible());
    EXPECT_EQ(t.tips().get_tooltip()->titleText()->text, "Asked for");
    t.tips().showTooltipFor(b.get(), false);
    EXPECT_FALSE(t.tips().isVisible());
    // After an explicit hide the index is -1, so it no longer names the entry that was shown.
    EXPECT_EQ(t.tips().get_current(), -1);
    // An empty registry and unknown things change nothing.
    t.tips().clear();
    // The list is empty here, so even a whole second of hover time has nothing to show.
    t.tips().update(1.0);
    t.tips().showTooltipFor(b.get());
    EXPECT_FALSE(t.tips().isVisible());
}

}  // namespace
}  // namespace vexel::test
