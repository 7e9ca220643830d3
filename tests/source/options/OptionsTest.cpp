/*
 * Checks the option rows one class at a time, without a menu around them. A row is made with
 * `makeOption`, driven through `press`, `left` and `right`, and judged by its label, its value
 * line and the save field or static it changes. The tables of cases set or erase a saved field,
 * act on the row and read the field back, which covers missing values and the ends of the ranges.
 * Some results live in statics outside the save, such as the Conductor's timings and the frame
 * rates, so several tests check both places.
 */
#include "platform/core/Dynamic.h"
#include "source/data/PlayHandOver.h"
#include "source/options/Options.h"

#include <algorithm>
#include <functional>

#include "platform/app/Window.h"
#include "source/data/Conductor.h"
#include "source/shell/GameRoutes.h"
#include "source/shell/Main.h"
#include "support/ErrorOf.h"
#include "tests/source/options/OptionsFixture.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using platform::Dynamic;

namespace {

class OptionsTest : public OptionsFixture {
protected:
    // The blank state is opened for what `openOn` does on the way: it starts the engine, binds the
    // save and fills it through `initSave`, which the rows need before they are made.
    void SetUp() override {
        OptionsFixture::SetUp();
        openOn<Blank>([] { return platform::makeRef<Blank>(); });
        // Pins the rate whatever the display reports. 144 is no multiple of ten, so a cap that
        // lands on it cannot be mistaken for an ordinary step.
        platform::Window::refreshRateOverride = 144;
    }
    // Statics outlive a test, so the ones changed here are set again before the base fixture's own
    // tear-down.
    void TearDown() override {
        platform::Window::refreshRateOverride.reset();
        Main::watermarks = true;
        Conductor::safeFrames = 10;
        Conductor::recalculateTimings();
        OptionsFixture::TearDown();
    }
    static void set(const char* field, Dynamic v) { SaveValue::set(field, std::move(v)); }
    // Removes the field itself, which is how the tests stand for a save that never had it.
    static void erase(const char* field) { SaveValue::record()->erase(field); }
    // A missing field comes back as a null Dynamic, so comparing with `Dynamic(false)` tells a
    // stored false from no value.
    static Dynamic get(const char* field) {
        const Dynamic* v = SaveValue::get(field);
        return v ? *v : Dynamic();
    }
};

using Make = std::function<Ref<Option>()>;
// Gives a factory instead of an option: the rows compute their label when made, and the case table
// is built before the flags are set.
template <class T>
Make make() {
    return [] { return Ref<Option>(makeOption<T>(String("d"))); };
}

// `field` is the key in the save and can differ from the class, as with `GhostTapOption`, which
// keeps its flag in `ghost`. `on` and `off` are whole labels, since some rows change their wording
// and not just a suffix: "Downscroll" against "Upscroll".
struct ToggleCase {
    const char* name;
    Make option;
    const char* field;
    const char* on;
    const char* off;
};

// Each row goes through two rounds: from a stored true down to false, then from an erased field up
// to true. Together they cover both labels and both directions of the flip.
TEST_F(OptionsTest, TogglesLabelTheirFlagAndFlipItOnPress) {
    const ToggleCase cases[] = {
        {"SpectatorMode", make<SpectatorMode>(), "SpectatorMode", "Spectator Mode on", "Spectator Mode off"},
        {"MiddleScroll", make<MiddleScroll>(), "MiddleScroll", "Middle Scroll on", "Middle Scroll off"},
        {"Vfx", make<Vfx>(), "vfx", "Shaders on", "Shaders off"},
        {"Downscroll", make<DownscrollOption>(), "downscroll", "Downscroll", "Upscroll"},
        {"GhostTap", make<GhostTapOption>(), "ghost", "Ghost Tapping", "No Ghost Tapping"},
        {"ResetButton", make<ResetButtonOption>(), "resetButton", "Reset Button on", "Reset Button off"},
        {"Distractions", make<DistractionsAndEffectsOption>(), "distractions", "Distractions on",
         "Distractions off"},
        {"RainbowFPS", make<RainbowFPSOption>(), "fpsRain", "FPS Rainbow on", "FPS Rainbow off"},
        {"Accuracy", make<AccuracyOption>(), "accuracyDisplay", "Accuracy on", "Accuracy off"},
        {"NPSDisplay", make<NPSDisplayOption>(), "npsDisplay", "NPS Display on", "NPS Display off"},
        {"NoteSplash", make<NoteSplashOption>(), "splash", "Note Splash on", "Note Splash off"},
        {"SongPosition", make<SongPositionOption>(), "songPosition", "Song Position on", "Song Position off"},
        {"LegacyDeath", make<LegacyDeathScreen>(), "legacyDeath", "Legacy Death Screen on",
         "Legacy Death Screen off"},
        {"FPS", make<FPSOption>(), "fps", "FPS Counter on", "FPS Counter off"},
        {"Flashing", make<FlashingLightsOption>(), "flashing", "Flashing Lights on", "Flashing Lights off"},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The label is computed when the option is made, from the saved flag.
        set(c.field, Dynamic(true));
        Ref<Option> o = c.option();
        EXPECT_EQ(o->getDisplay(), c.on);
        EXPECT_EQ(o->getDescription(), "d");
        EXPECT_FALSE(o->getAccept());
        EXPECT_TRUE(o->press());
        EXPECT_EQ(get(c.field), Dynamic(false));
        EXPECT_EQ(o->getDisplay(), c.off);
        // A missing flag reads as false: the press stores true.
        erase(c.field);
        // A second option is needed because `o` worked out its label before the field was erased.
        Ref<Option> fresh = c.option();
        EXPECT_EQ(fresh->getDisplay(), c.off);
        EXPECT_TRUE(fresh->press());
        EXPECT_EQ(get(c.field), Dynamic(true));
        EXPECT_EQ(fresh->getDisplay(), c.on);
        // A toggle has no value line.
        EXPECT_EQ(errorOf([&] { fresh->getValue(); }), "stub!");
    }
}

TEST_F(OptionsTest, SpectatorModeTracesTheNewValue) {
    set("SpectatorMode", Dynamic(false));
    // The trace carries the value after the flip, so a stored false is reported as true.
    makeOption<SpectatorMode>(String("d"))->press();
    EXPECT_TRUE(traced("Spectator Mode : true"));
}

TEST_F(OptionsTest, WatermarksFollowTheStaticNotTheSaveField) {
    // The static and the saved field are set to opposite values, so the "off" label can only come
    // from the static.
    Main::watermarks = false;
    set("watermark", Dynamic(true));
    Ref<Option> o = makeOption<WatermarkOption>(String("d"));
    EXPECT_EQ(o->getDisplay(), "Watermarks off");
    EXPECT_TRUE(o->press());
    EXPECT_TRUE(Main::watermarks);
    EXPECT_EQ(get("watermark"), Dynamic(true));
    EXPECT_EQ(o->getDisplay(), "Watermarks on");
}

TEST_F(OptionsTest, AccuracyModeStoresAnInteger) {
    struct Case {
        Dynamic before;
        Int after;
        const char* label;
    };
    // Only 1 turns into 0. Any other value tried here, the out-of-range 7 and the missing field
    // included, turns into 1, so one press brings a bad value back into range.
    const Case cases[] = {
        {Dynamic(1), 0, "Accuracy Mode: Accurate"},
        {Dynamic(0), 1, "Accuracy Mode: Complex"},
        {Dynamic(7), 1, "Accuracy Mode: Complex"},
        {Dynamic(), 1, "Accuracy Mode: Complex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.dump());
        if (c.before.is_null())
            erase("accuracyMod");
        else
            set("accuracyMod", c.before);
        Ref<Option> o = makeOption<AccuracyDOption>(String("d"));
        EXPECT_TRUE(o->press());
        const Dynamic v = get("accuracyMod");
        // The type is checked apart from the value, so that neither a bool nor a float passes for
        // the mode.
        EXPECT_TRUE(v.is_number_integer());
        EXPECT_EQ(v, Dynamic(c.after));
        EXPECT_EQ(o->getDisplay(), c.label);
    }
}

TEST_F(OptionsTest, SafeFramesStepWithinOneToTwentyAndShowTheTimings) {
    struct Case {
        Int frames;
        const char* value;
    };
    // The figures fit a window of frames * 1000 / 60 cut to whole milliseconds, with each
    // judgement scaled by window / 166 and rounded. At 20 frames the window is 333, and GD is 90 *
    // 333 / 166 = 180.5, shown as 181.
    const Case cases[] = {
        {10, "Safe Frames: 10 - SIK: 45ms GD: 90ms BD: 135ms SHT: 155ms TOTAL: 166ms"},
        {20, "Safe Frames: 20 - SIK: 90ms GD: 181ms BD: 271ms SHT: 311ms TOTAL: 333ms"},
        {1, "Safe Frames: 1 - SIK: 4ms GD: 9ms BD: 13ms SHT: 15ms TOTAL: 16ms"},
    };
    Ref<Option> o = makeOption<Judgement>(String("d"));
    EXPECT_EQ(o->getDisplay(), "Safe Frames");
    EXPECT_TRUE(o->getAccept());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        set("frames", Dynamic(c.frames));
        // `set` changes only the save; the Conductor's timings, which the value line shows, follow
        // once they are recalculated.
        Conductor::recalculateTimings();
        EXPECT_EQ(o->getValue(), c.value);
    }
    // At 1 a step down is refused and nothing changes; at 20 a step up.
    set("frames", Dynamic(1));
    Conductor::recalculateTimings();
    EXPECT_FALSE(o->left());
    EXPECT_EQ(get("frames"), Dynamic(1));
    EXPECT_TRUE(o->right());
    EXPECT_EQ(get("frames"), Dynamic(2));
    // The step itself brings the Conductor up to date, with no recalculation by the test: 2 * 1000
    // / 60 = 33.3, cut to 33.
    EXPECT_EQ(Conductor::safeFrames, 2);
    EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, 33);
    set("frames", Dynamic(20));
    Conductor::recalculateTimings();
    EXPECT_FALSE(o->right());
    EXPECT_TRUE(o->left());
    EXPECT_EQ(get("frames"), Dynamic(19));
    // Pressing the row changes nothing but asks for the same label again.
    EXPECT_TRUE(o->press());
    EXPECT_EQ(get("frames"), Dynamic(19));
    EXPECT_EQ(o->getDisplay(), "Safe Frames");
}

TEST_F(OptionsTest, FpsCapStepsByTenBetweenTheRefreshRateAndTheTop) {
    struct Case {
        const char* name;
        std::optional<Int> rate;  // the window's report
        Dynamic before;
        bool right;
        Int after;
    };
    // The refresh rate acts as an extra entry below 60. Left from 60 would give 50, so it goes to
    // the rate, 144, and right from there returns to 60. Left from 310 gives 300, which is clamped
    // to 290.
    const Case cases[] = {
        {"60 left gives the rate", 144, Dynamic(60), false, 144},
        {"the rate right gives 60", 144, Dynamic(144), true, 60},
        {"120 left", 144, Dynamic(120), false, 110},
        {"280 right reaches the top", 144, Dynamic(280), true, 290},
        {"290 right stays at the top", 144, Dynamic(290), true, 290},
        {"a cap above the top steps left onto it", 144, Dynamic(310), false, 290},
        {"missing left gives the rate", 144, Dynamic(), false, 144},
        // An unknown rate (0 under a virtual screen) counts as 60; a rate that is itself a step
        // steps on, so a 60 Hz display is not stuck at 60.
        {"unknown rate, 60 left", 0, Dynamic(60), false, 60},
        {"unknown rate, 60 right", 0, Dynamic(60), true, 70},
        {"negative rate, 50 left", -5, Dynamic(50), false, 60},
        {"120 Hz, 120 right", 120, Dynamic(120), true, 130},
    };
    Ref<Option> o = makeOption<FPSCapOption>(String("d"));
    EXPECT_EQ(o->getDisplay(), "FPS Cap");
    EXPECT_TRUE(o->getAccept());
    EXPECT_FALSE(o->press());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Window::refreshRateOverride = c.rate;
        // Both rates start at 120, which is no case's result, so a step that saved the cap without
        // applying it would fail below.
        vexel::VxG::set_drawFramerate(120);
        vexel::VxG::set_updateFramerate(120);
        if (c.before.is_null())
            erase("fpsCap");
        else
            set("fpsCap", c.before);
        // True even where the cap stays put, as for 290 right; the Safe Frames row returns false
        // at its ends instead.
        EXPECT_TRUE(c.right ? o->right() : o->left());
        EXPECT_EQ(get("fpsCap"), Dynamic(c.after));
        EXPECT_EQ(vexel::VxG::drawFramerate, c.after);
        EXPECT_EQ(vexel::VxG::updateFramerate, c.after);
    }
    // The last case left the rate at 120. With 144 again, one cap below equals the rate and gets
    // the "Hz (Refresh Rate)" form, while the other is shown as a plain number.
    platform::Window::refreshRateOverride = 144;
    set("fpsCap", Dynamic(144));
    EXPECT_EQ(o->getValue(), "Current FPS Cap: 144Hz (Refresh Rate)");
    set("fpsCap", Dynamic(120));
    EXPECT_EQ(o->getValue(), "Current FPS Cap: 120");
}

TEST_F(OptionsTest, ScrollSpeedStepsByATenthWithinOneToTen) {
    struct Case {
        Dynamic before;
        bool right;
        Dynamic after;
        const char* value;
    };
    // The steps are written as sums because the stored doubles are compared exactly: 1.1 + 0.1 is
    // slightly more than 1.2, though the value line shows 1.2. A missing speed stepped right gives
    // 1, not 1.1.
    const Case cases[] = {
        {Dynamic(1), false, Dynamic(1), "Current Scroll Speed: 1"},
        {Dynamic(10), true, Dynamic(10), "Current Scroll Speed: 10"},
        {Dynamic(1), true, Dynamic(1.1), "Current Scroll Speed: 1.1"},
        {Dynamic(1.1), true, Dynamic(1.1 + 0.1), "Current Scroll Speed: 1.2"},
        {Dynamic(5.0), false, Dynamic(5.0 - 0.1), "Current Scroll Speed: 4.9"},
        {Dynamic(), true, Dynamic(1), "Current Scroll Speed: 1"},
    };
    Ref<Option> o = makeOption<ScrollSpeedOption>(String("d"));
    EXPECT_EQ(o->getDisplay(), "Scroll Speed");
    EXPECT_FALSE(o->press());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.dump() + (c.right ? " right" : " left"));
        if (c.before.is_null())
            erase("scrollSpeed");
        else
            set("scrollSpeed", c.before);
        // Also true at the clamped ends, where the speed does not move.
        EXPECT_TRUE(c.right ? o->right() : o->left());
        const Dynamic v = get("scrollSpeed");
        EXPECT_EQ(v, c.after);
        // The clamped ends are stored as integers, the steps as floats.
        EXPECT_EQ(v.is_number_integer(), c.after.is_number_integer());
        EXPECT_EQ(o->getValue(), c.value);
    }
}

TEST_F(OptionsTest, TheBaseOperationsAreStubsAndKeyBindingsKeepTheirLabel) {
    // Adds nothing, so the calls below reach the base class's own versions, which throw until a
    // row overrides them.
    struct Bare : Option {};
    Ref<Bare> owned = platform::makeRef<Bare>();
    Bare& bare = *owned;
    EXPECT_EQ(errorOf([&] { bare.init(); }), "stub!");
    EXPECT_EQ(errorOf([&] { bare.getValue(); }), "stub!");
    EXPECT_EQ(errorOf([&] { bare.press(); }), "stub!");
    EXPECT_EQ(errorOf([&] { bare.left(); }), "stub!");
    EXPECT_EQ(errorOf([&] { bare.right(); }), "stub!");

    // A null description is accepted and reads back as empty text.
    Ref<Option> keys = makeOption<DFJKOption>(nullptr);
    EXPECT_EQ(keys->getDisplay(), "Key Bindings");
    EXPECT_EQ(keys->getDescription(), "");
    EXPECT_FALSE(keys->press());
    EXPECT_EQ(keys->getDisplay(), "Key Bindings");
}

TEST_F(OptionsTest, ACategoryKeepsItsRowsInOrder) {
    // Two rows of the same class, so the checks below tell them apart by identity and not by
    // label.
    Ref<Option> a = makeOption<Vfx>(String("a")), b = makeOption<Vfx>(String("b"));
    OptionCategory cat("Misc", {a, b});
    EXPECT_EQ(cat.getName(), "Misc");
    cat.addOption(a);
    // The list is a, b, a at this point. Only the first match goes, which leaves b, a; removing
    // every match would leave b alone.
    cat.removeOption(a.get());
    ASSERT_EQ(cat.getOptions().size(), 2u);
    EXPECT_EQ(cat.getOptions()[0], b);
    EXPECT_EQ(cat.getOptions()[1], a);
    EXPECT_EQ(OptionCategory().getName(), "New Category");
}

TEST_F(OptionsTest, TheOffsetTestStartsTheTutorialInOffsetTestingMode) {
    Ref<Option> o = makeOption<OffsetMenu>(String("whatever it says"));
    EXPECT_EQ(o->getDisplay(), "Time your offset");
    EXPECT_EQ(o->getDescription(), "whatever it says");

    // Without the chart nothing starts: a trace line, and the statics stay as they were.
    const Ref<vexel::VxState> requested = vexel::VxG::game->get_requestedState();
    EXPECT_FALSE(o->press());
    EXPECT_TRUE(traced("switch"));
    EXPECT_FALSE(PlayHandOver::game.offsetTesting);
    EXPECT_EQ(vexel::VxG::game->get_requestedState(), requested);
    EXPECT_NE(
        std::find_if(traces.begin(), traces.end(),
                     [](const std::string& l) { return l.rfind("the offset test cannot start", 0) == 0; }),
        traces.end());

    // A chart with no notes is enough, since the test stops at the requested state and never steps
    // into the song.
    text("assets/data/tutorial/tutorial.json",
         R"({"song": {"song": "Tutorial", "bpm": 100, "speed": 1, "needsVoices": false, "notes": []}})");
    // Set to story values on purpose, so that the press visibly resets all three.
    PlayHandOver::game.isStoryMode = true;
    PlayHandOver::game.storyDifficulty = 2;
    PlayHandOver::game.storyWeek = 3;
    // False here as in the refused case, so the return value does not tell whether the test
    // started; the statics and the requested state do.
    EXPECT_FALSE(o->press());
    EXPECT_TRUE(PlayHandOver::game.offsetTesting);
    EXPECT_FALSE(PlayHandOver::game.isStoryMode);
    EXPECT_EQ(PlayHandOver::game.storyDifficulty, 0);
    EXPECT_EQ(PlayHandOver::game.storyWeek, 0);
    ASSERT_TRUE(PlayHandOver::game.song);
    EXPECT_EQ(PlayHandOver::game.song->get_song(), "Tutorial");
    EXPECT_TRUE(traced("CUR WEEK0"));
    // No frame is stepped after the press, so the new screen is only requested and must be looked
    // up here, not as the current state.
    const platform::Ref<vexel::VxState> next = vexel::VxG::game->get_requestedState();
    EXPECT_TRUE(next && game::GameRoutes::get().isPlayScreen(*next));
    // `PlayHandOver::game` is shared and the tear-down above does not touch it, so the flag is
    // cleared by hand.
    PlayHandOver::game.offsetTesting = false;
}

}  // namespace
