/*
 * Drives VxTransitionableState through a running engine, then checks TransitionData alone and the
 * access to members by name. A request to switch goes to the current screen, which may refuse it,
 * open a Transition as its substate and ask again once that cover has closed. Substates open and
 * states change during a frame, so requests and checks are separated by step(). Creation counters,
 * skip flags and defaults are static, which is why the tests begin with a new engine and why flags
 * are set after it.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionTestEngine.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;
using test::Screen;
using test::TransitionTestEngine;

namespace {

// The state switched to. It has no transitions of its own, and its counter shows whether a switch
// was carried out and how often.
struct Next : VxState {
    static inline int created = 0;
    void create() override { ++created; }
};

// A started engine whose first screen has the given transitions.
struct Entered : TransitionTestEngine {
    // The lambda holds its own references to the data, so both objects live until the engine calls
    // the factory.
    explicit Entered(Ref<TransitionData> in, Ref<TransitionData> out)
        : TransitionTestEngine([in, out] { return Ref<VxState>(makeRef<Screen>(in, out)); }) {
        // The counter is static and keeps its value from one engine to the next. The base class
        // resets the one in Screen.
        Next::created = 0;
    }
    // The cast is unchecked, so call this only while a Screen is current, not after onNext() has
    // become true.
    Screen& screen() { return *static_cast<Screen*>(VxG::get_state()); }
    bool onNext() { return dynamic_cast<Next*>(VxG::get_state()) != nullptr; }
};

// Two frames of 32 by 32, too few for the "in" and "out" animations, so the tiles jump straight to
// their end status.
Ref<platform::BitmapData> shortSheet() { return makeRef<platform::BitmapData>(64, 32, true, ~0u); }

}  // namespace

TEST(VxTransitionableState, AScreenIsEnteredWithItsTransitionAndLeftInTwoSteps) {
    // Factories instead of finished objects: each call makes new data, so the ways in and out do
    // not share one object and nothing carries over to the next kind.
    const std::pair<const char*, std::function<Ref<TransitionData>()>> kinds[] = {
        {"fade", [] { return test::fade(0.1, 0, 1); }},
        {"tiles", [] { return test::tiles(0.1, 1, 0); }},
        {"short tiles",
         [] {
             return test::tiles(0.1, 1, 0, TransitionTileData{shortSheet(), 32, 32, 40});
         }},
    };
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        Entered t(make(), make());
        t.step();
        EXPECT_EQ(Screen::created, 1);
        // The in-transition is already open after the first frame, as a substate of the screen.
        ASSERT_NE(t.screen().subState, nullptr);
        EXPECT_NE(dynamic_cast<Transition*>(t.screen().subState.get()), nullptr);
        // The in-transition closes itself.
        ASSERT_TRUE(t.stepUntil([&] { return t.screen().subState == nullptr; }));

        // The first switch is refused and starts the cover; later ones start nothing new.
        VxG::switchState(makeRef<Next>());
        EXPECT_TRUE(t.screen().get_exiting());
        EXPECT_FALSE(t.screen().transOutFinished);
        EXPECT_EQ(VxG::game->get_requestedState().get(), &t.screen());  // nothing new requested
        t.step();
        // Holding a reference keeps the first cover alive, so the comparison below cannot be
        // fooled by a new object at the same address.
        Ref<VxSubState> cover = t.screen().subState;
        ASSERT_NE(cover, nullptr);
        VxG::switchState(makeRef<Next>());
        EXPECT_EQ(VxG::game->get_requestedState().get(), &t.screen());  // nothing new requested
        t.step();
        // The same cover is still open: the second request did not restart it.
        EXPECT_EQ(t.screen().subState, cover);
        // Once the cover is closed, the switch is requested again and carried out.
        ASSERT_TRUE(t.stepUntil([&] { return t.onNext(); }));
        // Two Next objects were made above and the screen repeated its request, yet create ran
        // only once.
        EXPECT_EQ(Next::created, 1);
    }
}

TEST(VxTransitionableState, DataThatIsNoTransitionOpensNothingAndSwitchesAtOnce) {
    // One type that means no transition, one unknown name and an empty one are all treated alike.
    for (const char* type : {"none", "wipe", ""}) {
        SCOPED_TRACE(type);
        Entered t(makeRef<TransitionData>(String(type)), makeRef<TransitionData>(String(type)));
        t.step();
        EXPECT_FALSE(t.screen().get_hasTransIn());
        EXPECT_FALSE(t.screen().get_hasTransOut());
        EXPECT_EQ(t.screen().subState, nullptr);
        // True lets the switch go ahead at once. A screen with an out-transition refuses at first
        // and opens its cover instead.
        EXPECT_TRUE(t.screen().switchTo(nullptr));
        VxG::switchState(makeRef<Next>());
        t.step();
        EXPECT_TRUE(t.onNext());
    }
    // Null data behaves like data of type "none".
    Entered none(nullptr, nullptr);
    none.step();
    EXPECT_EQ(none.screen().subState, nullptr);
    VxG::switchState(makeRef<Next>());
    none.step();
    EXPECT_TRUE(none.onNext());
}

TEST(VxTransitionableState, SkipFlagsAreConsumedByTheNextScreenThatHasTheTransition) {
    {
        // The block ends this engine before the second one below is built.
        Entered t(nullptr, nullptr);
        VxTransitionableState::skipNextTransIn = true;  // set after the engine's fresh statics
        VxTransitionableState::skipNextTransOut = true;
        VxG::switchState(makeRef<Screen>(test::fade(0.5), test::fade(0.5)));
        t.step();
        // One for the engine's first screen and one for the screen switched to.
        ASSERT_EQ(Screen::created, 2);
        EXPECT_FALSE(VxTransitionableState::skipNextTransIn);
        EXPECT_EQ(t.screen().subState, nullptr);
        VxG::switchState(makeRef<Next>());
        // The out flag is spent as soon as the switch is requested, so it is checked before the
        // next step.
        EXPECT_FALSE(VxTransitionableState::skipNextTransOut);
        EXPECT_TRUE(t.screen().transOutFinished);
        // The request went through without a cover: the requested state is no longer the current
        // screen.
        EXPECT_NE(VxG::game->get_requestedState().get(), &t.screen());
        t.step();
        EXPECT_TRUE(t.onNext());
    }
    // A flag set while the next screen has no transition of its kind stays set.
    Entered plain(nullptr, nullptr);
    VxTransitionableState::skipNextTransIn = true;
    VxG::switchState(makeRef<Screen>());
    // This screen takes its transitions from the defaults, which are null here, so it finds
    // nothing to skip.
    plain.step();
    ASSERT_EQ(Screen::created, 2);
    EXPECT_TRUE(VxTransitionableState::skipNextTransIn);
}

TEST(VxTransitionableState, DefaultsAreReadAtConstructionAndOutliveTheScreen) {
    TransitionTestEngine t;
    // With fresh statics both defaults are null.
    EXPECT_FALSE(makeRef<Screen>()->get_hasTransIn());
    Ref<TransitionData> in = test::fade(1, 0, -1), out = test::fade(0.7, 0, 1);
    VxTransitionableState::defaultTransIn = in;
    VxTransitionableState::defaultTransOut = out;
    auto screen = makeRef<Screen>();
    // The screen refers to the default object itself, not to a copy.
    EXPECT_EQ(screen->transIn, in);
    EXPECT_EQ(screen->transOut, out);
    // The screen only lets go of the data. Destroying the data would set its direction and
    // tweenOptions to null, which the checks below rule out, and the next screen could not use it.
    screen->destroy();
    EXPECT_EQ(screen->transIn, nullptr);
    EXPECT_EQ(in->type, "fade");
    EXPECT_NE(in->direction, nullptr);
    EXPECT_NE(in->tweenOptions, nullptr);
    EXPECT_EQ(makeRef<Screen>()->transOut, out);

    // transitionOut without an out-transition calls its callback at once.
    auto bare =
        makeRef<Screen>(makeRef<TransitionData>(String("none")), makeRef<TransitionData>(String("none")));
    int exits = 0;
    // There is no cover to wait for, so the count can be checked without a single step.
    bare->transitionOut([&] { ++exits; });
    EXPECT_EQ(exits, 1);
}

TEST(TransitionData, DefaultsAndRelease) {
    TransitionTestEngine t;
    auto data = makeRef<TransitionData>();
    EXPECT_EQ(data->type, "fade");
    EXPECT_EQ(data->color, VxColor(0xFFFFFFFFu));
    EXPECT_DOUBLE_EQ(data->duration, 1.0);
    EXPECT_DOUBLE_EQ(data->direction->x, 0);
    EXPECT_FALSE(data->tileData);
    // The default region is the whole game area of the started engine.
    EXPECT_DOUBLE_EQ(data->region->width, 1280);
    EXPECT_DOUBLE_EQ(data->region->height, 720);
    EXPECT_EQ(data->tweenOptions->onComplete, nullptr);
    EXPECT_EQ(makeRef<TransitionData>(std::nullopt)->type, "fade");

    // Kept beyond destroy() to see what becomes of a point that someone else still uses.
    Ref<VxPoint> direction = data->direction;
    data->tweenOptions->ease = [](Float v) { return v; };
    data->destroy();
    EXPECT_EQ(data->direction, nullptr);
    EXPECT_EQ(data->region, nullptr);
    EXPECT_EQ(data->tweenOptions, nullptr);
    // A point that is still referenced must not go back into the pool, or it could be handed out
    // again and changed under its holder.
    EXPECT_FALSE(direction->inPool());
}

// The chosen camera is static and may be destroyed while it is still set. The getter must then
// answer with the default camera instead of the dead one.
TEST(TransitionData, TheCameraFallsBackToTheDefaultOne) {
    TransitionTestEngine t;
    EXPECT_EQ(TransitionData::get_camera(), VxG::get_camera());
    auto top = makeRef<VxCamera>();
    VxG::cameras->add(top, false);
    TransitionData::set_camera(top);
    EXPECT_EQ(TransitionData::get_camera(), top);
    // The local reference keeps the object readable after its removal.
    VxG::cameras->remove(top);  // destroyed: no display sprite left
    EXPECT_EQ(top->flashSprite, nullptr);
    EXPECT_EQ(TransitionData::get_camera(), VxG::get_camera());
}

TEST(VxTransitionableState, ClassesAndMembersByName) {
    TransitionTestEngine t;
    auto screen = makeRef<VxTransitionableState>(test::fade(1), makeRef<TransitionData>(String("none")));
    EXPECT_EQ(VxClass::of(*screen).name(), "vexel.addons.transition.VxTransitionableState");
    // Names reach the getters, so a computed value such as hasTransIn can be read like a field.
    EXPECT_EQ(screen->getProperty<Bool>("hasTransIn"), true);
    EXPECT_EQ(screen->getProperty<Bool>("hasTransOut"), false);
    auto transition = makeRef<Transition>(test::tiles(1));
    EXPECT_EQ(transition->propertyRegistry().className(), "vexel.addons.transition.Transition");
    EXPECT_EQ(transition->get_effect()->propertyRegistry().className(),
              "vexel.addons.transition.TransitionTiles");
    EXPECT_EQ(transition->get_effect()->getProperty<Bool>("finished"), false);
    // The effect sets this flag itself: by name it can be read, while writing it throws.
    EXPECT_THROW(transition->get_effect()->setProperty("finished", true), Error);
}
