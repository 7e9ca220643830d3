/*
 * Exercises the engine-wide services behind VxG, from plugins, input and cameras to scaling, sound
 * and logging. Each test builds its own VxTestEngine, and those that need a running game start it
 * before they use the service. State switches are carried out by a later frame, so the tests run
 * one before they look at the effect. What could outlast a test, such as the save, the trace sink
 * and the debug precision, is erased or set again at its end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/SaveFields.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/scaleModes/RatioScaleMode.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxStringUtil.h"

using namespace vexel;

namespace {
// Updates and draws are counted apart, because the manager decides on each pass separately.
struct Counted : VxBasic {
    Int updates = 0, draws = 0;
    void update(Float) override { ++updates; }
    void draw() override { ++draws; }
};
namespace other {
// The same short class name in another namespace counts as the same class.
struct Counted : VxBasic {};
}  // namespace other

// Only resets are counted; the empty overrides are there to satisfy the interface.
struct Manager : IVxInputManager {
    Int resets = 0;
    void reset() override { ++resets; }
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};
}  // namespace

TEST(PluginFrontEnd, OnePluginPerClassAndTheRightPasses) {
    test::VxTestEngine engine;
    engine.start();
    auto& plugins = *VxG::plugins;
    auto tweens = makeRef<VxTweenManager>();
    // The started engine already has a plugin of this class, so the list stays at 2 and get still
    // finds the global tween manager.
    plugins.add(tweens);
    EXPECT_EQ(plugins.list.size(), 2u);
    EXPECT_EQ(plugins.get<VxTweenManager>(), VxTween::globalManager.get());

    auto inactive = plugins.add(makeRef<Counted>());
    // Refused, because the short name matches the plugin just added; the list grows only from 2 to
    // 3.
    plugins.add(makeRef<other::Counted>());
    EXPECT_EQ(plugins.list.size(), 3u);
    // Being inactive stops the updates but not the draws.
    inactive->active = false;
    plugins.update(0.1);
    plugins.draw();
    EXPECT_EQ(inactive->updates, 0);
    EXPECT_EQ(inactive->draws, 1);

    // Pushed by hand to get round the one-per-class check of add. Removal has to drop both
    // entries, taking the list from 4 to 2, or a removed plugin would keep running.
    plugins.list.push_back(inactive);
    plugins.remove(inactive);
    EXPECT_EQ(plugins.list.size(), 2u);  // both entries went
    // The match includes derived classes, so asking for VxBasic empties the list; the second call
    // finds nothing and returns false.
    EXPECT_TRUE(plugins.removeType<VxBasic>());
    EXPECT_TRUE(plugins.list.empty());
    EXPECT_FALSE(plugins.removeType<VxBasic>());
}

TEST(InputFrontEnd, RegistersOncePerClassAndResetsOnSwitches) {
    test::VxTestEngine engine;
    engine.start();
    auto m = makeRef<Manager>();
    VxG::inputs->add(m);
    // The second manager of the class is not registered: the five entries are m and the four that
    // were there before it.
    EXPECT_EQ(VxG::inputs->add(makeRef<Manager>())->resets, 0);
    EXPECT_EQ(VxG::inputs->list.size(), 5u);
    VxG::switchState(makeRef<VxState>());
    // The switch, and with it the reset, happens within this frame.
    engine.frame(9);
    EXPECT_EQ(m->resets, 1);
    VxG::inputs->resetOnStateSwitch = false;
    VxG::switchState(makeRef<VxState>());
    engine.frame(9);
    EXPECT_EQ(m->resets, 1);
    // The first manager was never registered, so there is nothing to replace and the result is
    // null. Its temporary Ref lives until the end of the whole expression, which keeps the raw
    // pointer valid during the call.
    EXPECT_EQ(VxG::inputs->replace(makeRef<Manager>().get(), makeRef<Manager>()), nullptr);
}

TEST(SignalFrontEnd, AliasesAndTheGameStartPair) {
    test::VxTestEngine engine;
    // Compares addresses: the old and the new name must lead to one signal, so that listeners
    // added through either are called.
    EXPECT_EQ(VxG::signals->get_stateSwitched().get(), VxG::signals->preStateSwitch.get());
    EXPECT_EQ(VxG::signals->get_gameStarted().get(), VxG::signals->postGameStart.get());
    Int starts = 0;
    // Added before start, because the signal fires while the game starts. The later state switch
    // must not fire it again.
    VxG::signals->postGameStart.add([&] { ++starts; });
    engine.start();
    VxG::switchState(makeRef<VxState>());
    engine.frame(9);
    EXPECT_EQ(starts, 1);
}

TEST(CameraFrontEnd, ResetAddRemoveAndTheDefaults) {
    test::VxTestEngine engine;
    auto& game = engine.start();
    auto& cams = *VxG::cameras;
    ASSERT_EQ(cams.list->size(), 1u);
    auto main = cams.list->front();
    // A camera's ID is its index in the list, so it changes when an earlier camera is removed.
    EXPECT_EQ(main->ID, 0);
    EXPECT_EQ(main->width, 1280);
    EXPECT_EQ(VxG::get_camera(), main);
    EXPECT_EQ(VxCamera::get_defaultCameras(), cams.defaults);

    // With false the camera is listed but stays out of the defaults, whose size remains 1.
    auto hud = cams.add(makeRef<VxCamera>(), false);
    EXPECT_EQ(hud->ID, 1);
    EXPECT_EQ(cams.defaults->size(), 1u);
    // Camera sprites sit below the input container, in list order.
    EXPECT_LT(game.getChildIndex(main->flashSprite.get()), game.getChildIndex(hud->flashSprite.get()));
    EXPECT_LT(game.getChildIndex(hud->flashSprite.get()),
              game.getChildIndex(game.get_inputContainer().get()));
    // Asked twice on purpose: the camera must enter the defaults once, or it would be listed there
    // as a target twice.
    cams.setDefaultDrawTarget(hud, true);
    cams.setDefaultDrawTarget(hud, true);
    EXPECT_EQ(cams.defaults->size(), 2u);

    auto third = cams.add(makeRef<VxCamera>());
    std::vector<VxCamera*> removed;
    cams.cameraRemoved.add([&](VxCamera* c) { removed.push_back(c); });
    // The IDs close up behind the removed camera: hud goes from 1 to 0 and third from 2 to 1. The
    // test still holds a Ref to main, so the pointer given to the listener stays valid.
    cams.remove(main);
    EXPECT_EQ(hud->ID, 0);
    EXPECT_EQ(third->ID, 1);
    EXPECT_EQ(main->flashSprite, nullptr);  // destroyed
    EXPECT_EQ(removed, (std::vector<VxCamera*>{main.get()}));
    // With false the camera only leaves the list and is not destroyed, so the caller can go on
    // using it.
    cams.remove(third, false);
    EXPECT_NE(third->flashSprite, nullptr);  // still usable

    // Sets the colour on the listed cameras as well, which hud shows, and returns the colour
    // given.
    EXPECT_EQ(VxG::cameras->set_bgColor(VxColor(0x00123456u)), VxColor(0x00123456u));
    EXPECT_EQ(hud->bgColor, VxColor(0x00123456u));
    // Whatever the list held, one camera numbered 0 is left.
    cams.reset();
    EXPECT_EQ(cams.list->size(), 1u);
    EXPECT_EQ(cams.list->front()->ID, 0);
}

TEST(CameraFrontEnd, TheFrameFillsOnlyVisibleCamerasWithTheBackground) {
    test::VxTestEngine engine;
    engine.start();
    auto main = VxG::get_camera();
    auto hidden = VxG::cameras->add(makeRef<VxCamera>(0, 0, 100, 100));
    hidden->set_visible(false);
    main->bgColor = VxColor(0x80FF0000u);
    engine.frame(9);
    // A fill is recorded as a command on the camera's canvas, so the number of commands tells
    // whether the background was drawn.
    auto countFills = [](VxCamera& c) { return c.canvas->get_graphics()->commands().size(); };
    EXPECT_GT(countFills(*main), 0u);
    EXPECT_EQ(countFills(*hidden), 0u);
    main->bgColor = VxColor(0x00FF0000u);  // no alpha: nothing is filled
    // The earlier fill is gone as well, so commands do not pile up from frame to frame.
    engine.frame(9);
    EXPECT_EQ(countFills(*main), 0u);
}

TEST(RatioScaleMode, FitsTheGameIntoTheWindow) {
    test::VxTestEngine engine;
    engine.start();
    struct Case {
        Int w, h;
        // The game is 1280x720. In a window of 1920x1200 the width allows 1.5, giving a height of
        // 1080, and the 120 px left over are split into 60 above and below. At 1000x1000 the
        // height 562.5 is cut to 562, leaving 438 / 2 = 219. At 1281x720 half a pixel is left on
        // each side, which comes out as 1.
        Float gameW, gameH, scaleX, offX, offY;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 1, 0, 0},      {1920, 1080, 1920, 1080, 1.5, 0, 0},
        {1920, 1200, 1920, 1080, 1.5, 0, 60}, {1000, 1000, 1000, 562, 0.78125, 0, 219},
        {1281, 720, 1280, 720, 1, 1, 0},
    };
    auto& mode = *VxG::scaleMode;
    for (const Case& c : cases) {
        mode.onMeasure(c.w, c.h);
        EXPECT_EQ(mode.gameSize->x, c.gameW) << c.w << "x" << c.h;
        EXPECT_EQ(mode.gameSize->y, c.gameH) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(mode.scale->x, c.scaleX) << c.w << "x" << c.h;
        EXPECT_EQ(mode.offset->x, c.offX) << c.w << "x" << c.h;
        EXPECT_EQ(mode.offset->y, c.offY) << c.w << "x" << c.h;
    }
    mode.onMeasure(1920, 1200);
    mode.set_horizontalAlign(VxHorizontalAlign::RIGHT);
    // The game fills the whole width of 1920, so there is no room to shift it to the right.
    EXPECT_EQ(mode.offset->x, 0);
    mode.set_verticalAlign(VxVerticalAlign::BOTTOM);
    // All 120 spare pixels now lie above the game. The setter moves the game itself, without
    // another onMeasure by the caller.
    EXPECT_EQ(engine.game->get_y(), 120);

    // With true the game covers the window and the excess is cut off: a height of 1000 needs a
    // width of 1777.7, cut to 1777. The offset is (1000 - 1777) / 2 = -388.5, which comes out as
    // -388.
    auto fill = makeRef<RatioScaleMode>(true);
    fill->onMeasure(1000, 1000);
    EXPECT_EQ(fill->gameSize->x, 1777);
    EXPECT_EQ(fill->offset->x, -388);
    // A wrong width, to show that measuring puts the logical size back.
    VxG::width = 5;
    fill->onMeasure(1000, 1000);
    EXPECT_EQ(VxG::width, 1280);  // the logical size is restored
}

TEST(BaseScaleMode, StretchesOverTheWindowAndTheSetterMeasuresAgain) {
    test::VxTestEngine engine;
    engine.start();
    auto stretch = makeRef<BaseScaleMode>();
    // A value no measurement here would give, so a scale of 1 afterwards proves that the setter
    // measured again.
    stretch->scale->set(7, 7);
    VxG::set_scaleMode(stretch);  // measured again at once, on the stage's size
    EXPECT_DOUBLE_EQ(stretch->scale->x, 1);
    EXPECT_DOUBLE_EQ(stretch->gameSize->x, 1280);
    stretch->onMeasure(1000, 1000);
    EXPECT_DOUBLE_EQ(stretch->gameSize->x, 1000);
    EXPECT_DOUBLE_EQ(stretch->gameSize->y, 1000);
    // Each axis is scaled by itself, so the aspect ratio is lost but no border remains and the
    // offsets are 0.
    EXPECT_DOUBLE_EQ(stretch->scale->x, 1000.0 / 1280);
    EXPECT_DOUBLE_EQ(stretch->scale->y, 1000.0 / 720);
    EXPECT_DOUBLE_EQ(stretch->offset->x, 0);
    EXPECT_DOUBLE_EQ(stretch->offset->y, 0);
    // The cameras take the new scale when they are told of the resize.
    VxG::cameras->resize();
    EXPECT_DOUBLE_EQ(VxG::get_camera()->totalScaleY, 1000.0 / 720);
}

TEST(SoundFrontEnd, ReadsTheSavedVolumeAndMute) {
    test::VxTestEngine engine;
    // The save must be bound and filled before a SoundFrontEnd is made, since the constructor is
    // what reads it.
    VxG::save->bind("vexel");
    testing_support::save::setFloat("volume", 0.3);
    testing_support::save::setBool("mute", true);
    auto sound = makeRef<SoundFrontEnd>();
    EXPECT_DOUBLE_EQ(sound->volume, 0.3);
    EXPECT_TRUE(sound->muted);
    testing_support::save::setInt("volume", 7);
    testing_support::save::setNull("mute");
    // Made anew to read the changed save. The stored 7 ends up as a volume of 1, and the null as
    // not muted.
    sound = makeRef<SoundFrontEnd>();
    EXPECT_EQ(sound->volume, 1);
    EXPECT_FALSE(sound->muted);
    // The argument is a difference, not a new level: 1 - 0.25 = 0.75.
    sound->changeVolume(-0.25);
    EXPECT_DOUBLE_EQ(sound->volume, 0.75);
    // Erased so that later tests do not start with these values.
    VxG::save->erase();
}

TEST(LogAndDebuggerFrontEnds, TracesAndPrecision) {
    test::VxTestEngine engine;
    Int lines = 0;
    // The sink captures a local counter by reference, so the previous one must be put back before
    // this test returns.
    auto previous = platform::setTraceSink([&](const platform::TraceLine&) { ++lines; });
    auto log = makeRef<LogFrontEnd>();
    VX_TRACE("Test", "traces", "shown");
    log->set_redirectTraces(true);
    VX_TRACE("Test", "traces", "swallowed");
    log->set_redirectTraces(false);
    VX_TRACE("Test", "traces", "shown again");
    // Of the three traces, the one made during the redirection never reached the sink.
    EXPECT_EQ(lines, 2);
    platform::setTraceSink(previous);

    VxG::debugger->set_precision(1);
    EXPECT_EQ(VxStringUtil::debugPrecision, 1);
    // The precision is passed on to a static of VxStringUtil that outlives the engine, so it is
    // set again for the tests that follow.
    VxG::debugger->set_precision(3);
}
