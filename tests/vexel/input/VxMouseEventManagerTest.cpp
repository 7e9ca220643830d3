/*
 * Drives the mouse event manager with simulated pointer, button, wheel and touch input and
 * compares the callbacks it makes, in order, with an expected log. Objects are registered through
 * the manager's static functions, the test engine delivers input, and a step lets the manager
 * react to it. Most tests register through Boxes, whose callbacks write to one shared log that
 * take() empties, so a comparison covers just what happened since the last one. The registry is
 * shared by all static calls and its first entry is the front object, so registration order
 * matters throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseEventManager.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"

using namespace vexel;
using Manager = VxMouseEventManager;

namespace {

using Log = std::vector<std::string>;

// Registers a box with every callback writing "<event>:<name>" to the log.
struct Boxes {
    // Shared by all boxes, so the order between different objects can be checked too.
    Log log;

    // The callbacks keep this struct's address, so it must stay in place while input can still
    // arrive. Callers may drop the returned reference: the registration keeps the object alive.
    Ref<VxObject> box(const std::string& name, Float x, Float y, Float w, Float h, Bool mouseChildren = false,
                      std::optional<std::vector<Int>> buttons = std::nullopt) {
        auto o = makeRef<VxObject>(x, y, w, h);
        // Makes a callback in two stages: the name is fixed here, the event word by the inner
        // call. The word is kept as a bare pointer, so it has to be a string literal.
        auto cb = [this, name](const char* what) {
            return [this, name, what](VxObject*) { log.push_back(std::string(what) + ":" + name); };
        };
        Manager::add(o, cb("down"), cb("up"), cb("over"), cb("out"), mouseChildren, true, true,
                     std::move(buttons));
        // add() takes just the down, up, over and out callbacks. The others are set on an existing
        // registration, so they must come after it.
        Manager::setMouseClickCallback(o.get(), cb("click"));
        Manager::setMouseDoubleClickCallback(o.get(), cb("double"));
        Manager::setMouseMoveCallback(o.get(), cb("move"));
        Manager::setMouseWheelCallback(o.get(), cb("wheel"));
        return o;
    }
    Log take() { return std::exchange(log, {}); }
};

// A left click at the mouse's place: press, one step, release, one step.
void click(test::InputTestEngine& engine) {
    // The step between press and release lets the manager see the button down before it goes up.
    engine.button(SDL_BUTTON_LEFT, true);
    engine.step();
    engine.button(SDL_BUTTON_LEFT, false);
    engine.step();
}

}  // namespace

TEST(VxMouseEventManager, TheNewestRegistrationOnTopUntilReordered) {
    test::InputTestEngine engine;
    Boxes b;
    Ref<VxObject> a = b.box("A", 0, 0, 100, 100);
    Ref<VxObject> bb = b.box("B", 50, 50, 100, 100);
    EXPECT_NE(VxG::plugins->get<Manager>(), nullptr);
    // (75, 75) lies in both boxes, A reaching to 100 and B starting at 50. B takes the pointer
    // alone because it was registered last and has no mouse children.
    engine.moveMouse(75, 75);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"over:B", "move:B"}));

    // Drawn order B then A: A is on top once reordered.
    VxG::get_state()->add(bb);
    VxG::get_state()->add(a);
    Manager::reorder();
    // The pointer has not moved since the last step, so A gets an over without a move.
    engine.step();
    EXPECT_EQ(b.take(), (Log{"out:B", "over:A"}));
    EXPECT_EQ(Manager::get_registeredObjects()[0]->object.get(), a.get());

    // An object outside the state's tree drops out of the registry.
    VxG::get_state()->remove(a);
    // Reordering rebuilds the registry from the state's tree, which B is still in.
    Manager::reorder();
    EXPECT_EQ(Manager::getRegister(a.get()), nullptr);
    EXPECT_NE(Manager::getRegister(bb.get()), nullptr);
}

TEST(VxMouseEventManager, MouseChildrenDecideHowManyObjectsHearThePointer) {
    test::InputTestEngine engine;
    Boxes b;
    b.box("X", 0, 0, 100, 100, true);
    b.box("Y", 0, 0, 100, 100, true);
    b.box("Z", 0, 0, 100, 100, true);
    engine.moveMouse(10, 10);
    engine.step();
    // Each event goes through the objects front to back, and all the overs come before the first
    // move.
    EXPECT_EQ(b.take(), (Log{"over:Z", "over:Y", "over:X", "move:Z", "move:Y", "move:X"}));

    // One without mouse children in front of them takes the pointer alone.
    Ref<VxObject> top = b.box("T", 0, 0, 100, 100, false);
    // The pointer is still over X, Y and Z, yet they get an out because T now blocks them.
    engine.step();
    EXPECT_EQ(b.take(), (Log{"out:Z", "out:Y", "out:X", "over:T"}));
    EXPECT_FALSE(Manager::isObjectMouseChildren(top.get()));

    // Taking mouse children moves it behind the others' front.
    Manager::setObjectMouseChildren(top.get(), true);
    EXPECT_EQ(Manager::get_registeredObjects()[0]->object.get(), top.get());
    EXPECT_TRUE(Manager::isObjectMouseChildren(top.get()));
}

TEST(VxMouseEventManager, HiddenOrDisabledObjectsAreLeft) {
    test::InputTestEngine engine;
    Boxes b;
    Ref<VxObject> a = b.box("A", 0, 0, 100, 100);
    engine.moveMouse(10, 10);
    engine.step();
    b.take();
    // Hiding counts as the pointer leaving, so the out still arrives although the object can no
    // longer be hit.
    a->set_visible(false);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"out:A"}));
    a->set_visible(true);
    // A is visible again but disabled before the next step, so no over comes, and the out was
    // already sent above.
    Manager::setObjectMouseEnabled(a.get(), false);
    engine.step();
    EXPECT_TRUE(b.take().empty());
    EXPECT_FALSE(Manager::isObjectMouseEnabled(a.get()));
}

TEST(VxMouseEventManager, ClicksNeedPressAndReleaseOverTheObject) {
    test::InputTestEngine engine;
    Boxes b;
    b.box("A", 0, 0, 100, 100);
    engine.moveMouse(10, 10);
    engine.step();
    b.take();
    click(engine);
    EXPECT_EQ(b.take(), (Log{"down:A", "up:A", "click:A"}));

    // Pressed inside and released outside: the object gets neither an up nor a click.
    engine.button(SDL_BUTTON_LEFT, true);
    engine.step();
    engine.moveMouse(500, 500);
    engine.button(SDL_BUTTON_LEFT, false);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"down:A", "out:A"}));

    // Pressed outside and released inside: an up arrives, but without a press on the object there
    // is no click.
    engine.button(SDL_BUTTON_LEFT, true);
    engine.step();
    engine.moveMouse(10, 10);
    engine.button(SDL_BUTTON_LEFT, false);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"over:A", "move:A", "up:A"}));
}

// The delay is measured from release to release, with both ends of the 500 ms limit tried: 500
// still makes a pair, 501 does not.
TEST(VxMouseEventManager, DoubleClicksAreReleasesAtMostTheDelayApart) {
    for (double gap : {500.0, 501.0}) {
        test::InputTestEngine engine;
        Boxes b;
        b.box("A", 0, 0, 100, 100);
        engine.moveMouse(10, 10);
        engine.step();
        click(engine);
        b.take();
        // Second release: 20 ms to see the press, then the rest of the gap.
        engine.button(SDL_BUTTON_LEFT, true);
        engine.step();
        engine.button(SDL_BUTTON_LEFT, false);
        // The press above used up one 20 ms step, so for a gap of 500 this frame lasts 480 ms and
        // the release is seen exactly 500 ms after the first.
        engine.frame(gap - test::InputTestEngine::STEP_MS);
        Log expected = {"down:A", "up:A", "click:A"};
        if (gap == 500) expected.push_back("double:A");
        EXPECT_EQ(b.take(), expected) << gap;
        // A third click starts a new pair.
        click(engine);
        // This release comes 40 ms after the second. With a gap of 500 the second click already
        // closed a pair, so no double follows; with 501 it opened a new pair, which this click
        // completes.
        Log third = {"down:A", "up:A", "click:A"};
        if (gap == 501) third.push_back("double:A");
        EXPECT_EQ(b.take(), third) << gap;
    }
}

TEST(VxMouseEventManager, DownOncePerListedButtonThatWentDown) {
    test::InputTestEngine engine;
    Boxes b;
    // Left is -1 and right is -3, so each gives a down. The middle button, -2, is not listed, and
    // the 7 adds nothing.
    b.box("A", 0, 0, 100, 100, false, std::vector<Int>{-1, -3, 7});
    engine.moveMouse(10, 10);
    engine.step();
    b.take();
    engine.button(SDL_BUTTON_LEFT, true);
    engine.button(SDL_BUTTON_RIGHT, true);
    engine.button(SDL_BUTTON_MIDDLE, true);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"down:A", "down:A"}));
}

TEST(VxMouseEventManager, ADisabledMouseOnlyMovesOverAndOut) {
    test::InputTestEngine engine;
    Boxes b;
    b.box("A", 0, 0, 100, 100);
    // Over and out depend on the pointer's position alone; moves, buttons and the wheel need the
    // enabled mouse.
    VxG::mouse->enabled = false;
    engine.moveMouse(10, 10);
    engine.step();
    click(engine);
    engine.wheel(1);
    engine.step();
    engine.moveMouse(300, 300);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"over:A", "out:A"}));

    VxG::mouse->enabled = true;
    engine.moveMouse(10, 10);
    engine.step();
    engine.wheel(-1);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"over:A", "move:A", "wheel:A"}));
}

TEST(VxMouseEventManager, OnlyPointersStrictlyInsideACamerasViewCount) {
    test::InputTestEngine engine;
    Boxes b;
    // The box reaches from -100 to 900 and so contains both tested points. Only the camera's view,
    // starting at x = 100, decides the outcome.
    Ref<VxObject> a = b.box("A", -100, -100, 1000, 1000);
    auto cam = makeRef<VxCamera>(100, 0, 400, 300, 1);
    a->set_camera(cam);
    engine.moveMouse(100, 50);  // on the view's left edge
    engine.step();
    EXPECT_TRUE(b.take().empty());
    engine.moveMouse(101, 50);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"over:A", "move:A"}));
}

TEST(VxMouseEventManager, TouchesCountLikeTheMouse) {
    test::InputTestEngine engine;
    Boxes b;
    b.box("A", 200, 0, 100, 90);
    // The mouse is parked outside the box, so the over can come only from the finger. No move is
    // logged, since the mouse itself stays still in that step.
    engine.moveMouse(1000, 600);
    engine.step();
    engine.finger(SDL_FINGERDOWN, 1, 250, 45);
    engine.step();
    EXPECT_EQ(b.take(), (Log{"over:A"}));
}

TEST(VxMouseEventManager, StateSwitchesEmptyTheRegistry) {
    test::InputTestEngine engine;
    Boxes b;
    Ref<VxObject> a = b.box("A", 0, 0, 100, 100);
    EXPECT_NE(Manager::getRegister(a.get()), nullptr);
    // The step carries out the switch, after which the registry is empty.
    VxG::switchState(makeRef<VxState>());
    engine.step();
    EXPECT_EQ(Manager::getRegister(a.get()), nullptr);
    EXPECT_TRUE(Manager::get_registeredObjects().empty());
    try {
        // Asking about mouse children throws for an unregistered object, unlike
        // isObjectMouseEnabled, which answers false.
        Manager::isObjectMouseChildren(a.get());
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "VxMouseEventManager , isObjectMouseChildren() : object not found");
    }
}

TEST(VxMouseEventManager, CallbacksMayRemoveAndRegisterWhileTheManagerRuns) {
    test::InputTestEngine engine;
    Log log;
    auto a = makeRef<VxObject>(0, 0, 100, 100);
    auto c = makeRef<VxObject>(0, 0, 100, 100);
    auto d = makeRef<VxObject>(0, 0, 100, 100);
    // A's own over callback removes its registration and adds another object's.
    Manager::add(
        a, [&](VxObject*) { log.push_back("down:A"); }, nullptr,
        [&](VxObject* o) {
            // Removes the registration whose callback is running, then adds another to the list
            // being worked through; the manager has to cope with both.
            log.push_back("over:A");
            Manager::remove(o);
            Manager::add(d, nullptr, nullptr, [&](VxObject*) { log.push_back("over:D"); });
        },
        nullptr, true);
    Manager::add(
        c, nullptr, nullptr,
        [&](VxObject*) {
            log.push_back("over:C");
            // Empties the whole registry while the manager is still in the middle of it.
            Manager::removeAll();
        },
        nullptr, true);
    engine.moveMouse(10, 10);
    engine.step();
    // C is first (newest); its removeAll empties the registry, A's registration is gone
    // before its turn.
    EXPECT_EQ(log, (Log{"over:C"}));
    engine.button(SDL_BUTTON_LEFT, true);
    // A's down callback would log here if its registration had survived.
    engine.step(2);
    EXPECT_EQ(log, (Log{"over:C"}));

    log.clear();
    Manager::add(a, nullptr, nullptr, [&](VxObject* o) {
        log.push_back("over:A");
        Manager::remove(o);
        Manager::add(d, nullptr, nullptr, [&](VxObject*) { log.push_back("over:D"); });
    });
    // Two steps are enough for D, registered from inside A's callback, to get its own over. A is
    // not heard a second time because it removed itself.
    engine.step();
    engine.step();
    EXPECT_EQ(log, (Log{"over:A", "over:D"}));
}

TEST(VxMouseEventManager, ANewManagerStartsAnEmptyRegistry) {
    test::InputTestEngine engine;
    Boxes b;
    Ref<VxObject> a = b.box("A", 0, 0, 100, 100);
    // Holding the registration itself shows that it is emptied, object and callbacks, and not
    // merely dropped from the list.
    Ref<ObjectMouseData> reg = Manager::get_registeredObjects()[0];
    auto other = makeRef<Manager>();
    EXPECT_TRUE(Manager::get_registeredObjects().empty());
    EXPECT_EQ(reg->object, nullptr);
    EXPECT_FALSE(reg->onMouseOver);
    Manager::remove(a.get());  // unregistered: nothing happens
    Manager::setMouseDownCallback(a.get(), nullptr);
    EXPECT_FALSE(Manager::isObjectMouseEnabled(a.get()));
}

// A 20 by 10 sprite at (100, 100) whose left half is transparent and right half opaque.
Ref<VxSprite> halfOpaqueSprite() {
    auto bitmap = makeRef<platform::BitmapData>(20, 10, true, 0x00000000u);
    // Columns 10 to 19 get full alpha, which on screen is x from 110 to 119.
    for (Int y = 0; y < 10; ++y)
        for (Int x = 10; x < 20; ++x) bitmap->setPixel32(x, y, 0xFFFF0000u);
    auto s = makeRef<VxSprite>(100, 100);
    s->loadGraphic(bitmap);
    return s;
}

TEST(VxMouseEventManager, PixelPerfectRegistrationsHearOnlyTheirVisiblePixels) {
    test::InputTestEngine engine;
    Log log;
    Ref<VxSprite> s = halfOpaqueSprite();
    Manager::add(
        s, nullptr, nullptr, [&](VxObject*) { log.push_back("over"); },
        [&](VxObject*) { log.push_back("out"); });

    engine.moveMouse(105, 105);  // inside the box, on a transparent pixel
    engine.step();
    EXPECT_TRUE(log.empty());
    // Column 115 - 100 = 15, in the opaque half.
    engine.moveMouse(115, 105);
    engine.step();
    EXPECT_EQ(std::exchange(log, {}), (Log{"over"}));

    // Turned half way round its centre, the opaque half lies on the left.
    s->set_angle(180);
    engine.step();
    EXPECT_EQ(std::exchange(log, {}), (Log{"out"}));
    engine.moveMouse(105, 105);
    engine.step();
    EXPECT_EQ(std::exchange(log, {}), (Log{"over"}));

    // A fully faded sprite catches nothing, whatever its pixels.
    s->set_alpha(0);
    engine.step();
    EXPECT_EQ(std::exchange(log, {}), (Log{"out"}));

    // Without the pixel test the box counts, transparent pixels and alpha included.
    Manager::remove(s.get());
    s->set_angle(0);
    Manager::add(
        s, nullptr, nullptr, [&](VxObject*) { log.push_back("box over"); }, nullptr, false, true, false);
    // This is pixel (1, 1) of the bitmap, a transparent one, and the alpha is still 0 from above.
    engine.moveMouse(101, 101);
    engine.step();
    EXPECT_EQ(log, (Log{"box over"}));
}
