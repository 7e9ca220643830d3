#include <gtest/gtest.h>

#include <vector>

#include "platform/app/SdlInput.h"

#include "platform/core/Error.h"
#include "platform/display/Stage.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

// Dispatches a key event straight on the stage, as the platform does. The character
// code 1 is in no correction entry, so the key code is taken as it is.
Bool keyEvent(platform::Stage& stage, Bool down, uint32_t keyCode, uint32_t charCode = 1) {
    platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP);
    e.keyCode = keyCode;
    e.charCode = charCode;
    stage.dispatchEvent(e);
    return e.stopped;
}

struct Seen {
    Bool justPressed, pressed, justReleased, released;
    bool operator==(const Seen&) const = default;
};

Seen enter() {
    VxKeyboard& k = *VxG::keys;
    return {k.justPressed->get_ENTER(), k.pressed->get_ENTER(), k.justReleased->get_ENTER(),
            k.released->get_ENTER()};
}

}  // namespace

TEST(VxKeyboard, AKeyPressIsSeenByOneStepAsJustPressed) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    EXPECT_EQ(enter(), (Seen{false, false, false, true}));
    engine.key(SDL_SCANCODE_RETURN, true);
    engine.step();
    EXPECT_EQ(enter(), (Seen{true, true, false, false}));
    EXPECT_TRUE(keys.justPressed->get_ANY());
    EXPECT_TRUE(keys.pressed->get_ANY());
    EXPECT_FALSE(keys.justPressed->get_NONE());
    EXPECT_EQ(keys.firstJustPressed(), VxKey::ENTER);
    EXPECT_EQ(keys.pressed->check(13), keys.pressed->get_ENTER());
    // By name, as scripts read the lists; the lists' own keys are read-only.
    VxKeyList& jp = *keys.justPressed;
    EXPECT_EQ(jp.propertyRegistry().get<bool>(jp.propertySelf(), "ENTER"), true);
    EXPECT_EQ(jp.propertyRegistry().get<bool>(jp.propertySelf(), "NUMPADMULTIPLY"), false);
    EXPECT_EQ(jp.propertyRegistry().get<Int>(jp.propertySelf(), "status"), VxInputState::JUST_PRESSED);
    EXPECT_THROW(jp.propertyRegistry().set(jp.propertySelf(), "ENTER", false), platform::Error);

    // A key repeat is a further key-down: still only pressed.
    engine.key(SDL_SCANCODE_RETURN, true);
    engine.step(3);
    EXPECT_EQ(enter(), (Seen{false, true, false, false}));
    EXPECT_EQ(keys.firstJustPressed(), -1);
    EXPECT_TRUE(keys.justReleased->get_NONE());
    EXPECT_TRUE(keys.released->get_ANY());

    engine.key(SDL_SCANCODE_RETURN, false);
    engine.step();
    EXPECT_EQ(enter(), (Seen{false, false, true, true}));
    EXPECT_EQ(keys.firstJustReleased(), VxKey::ENTER);
    engine.step();
    EXPECT_EQ(enter(), (Seen{false, false, false, true}));
    EXPECT_TRUE(keys.pressed->get_NONE());
}

// Key events between steps as the window delivers them, and what each step's polling sees:
// no press is lost however short it is.
TEST(VxKeyboard, TapsShorterThanAFrameAreSeenByPolling) {
    constexpr Seen JUST_DOWN{true, true, false, false}, DOWN{false, true, false, false},
        JUST_UP{false, false, true, true}, UP{false, false, false, true};
    struct Case {
        const char* what;
        // Per frame, the key events before its step: 'd' down, 'u' up.
        std::vector<const char*> frames;
        std::vector<Seen> seen;
    };
    const Case cases[] = {
        {"down and up within one frame", {"du", "", ""}, {JUST_DOWN, JUST_UP, UP}},
        {"down and up across two frames", {"d", "u", ""}, {JUST_DOWN, JUST_UP, UP}},
        {"two taps within one frame", {"dudu", "", ""}, {JUST_DOWN, JUST_UP, UP}},
        // The second press is seen; the first one's release is not.
        {"a tap, then a tap in the frame it is released",
         {"du", "du", "", ""},
         {JUST_DOWN, JUST_DOWN, JUST_UP, UP}},
        {"a tap that ends held", {"dud", "", "u", ""}, {JUST_DOWN, DOWN, JUST_UP, UP}},
        {"a held key let go and struck again",
         {"d", "", "udu", "", ""},
         {JUST_DOWN, DOWN, JUST_DOWN, JUST_UP, UP}},
    };
    for (const Case& c : cases) {
        test::InputTestEngine engine;
        std::vector<Seen> seen;
        const size_t steps = c.seen.size();
        for (size_t i = 0; i < steps; ++i) {
            for (const char* e = i < c.frames.size() ? c.frames[i] : ""; *e; ++e)
                engine.key(SDL_SCANCODE_RETURN, *e == 'd');
            engine.step();
            seen.push_back(enter());
        }
        EXPECT_EQ(seen, c.seen) << c.what;
    }
    // A state switch or focus loss still releases a tap no step has seen.
    test::InputTestEngine engine;
    engine.key(SDL_SCANCODE_RETURN, true);
    engine.key(SDL_SCANCODE_RETURN, false);
    VxG::keys->reset();
    engine.step();
    EXPECT_EQ(enter(), JUST_UP);
}

// A second game made on the same statics brings its own keyboard: the one VxG names is the
// one the steps update, and the one before answers nothing.
TEST(VxKeyboard, ASecondGameOnTheSameStaticsStepsTheKeyboardItNames) {
    test::InputTestEngine engine;
    const Ref<VxKeyboard> first = VxG::keys;
    const auto second = makeRef<VxGame>(1280, 720, nullptr, 1.0, 120, 120, true);
    ASSERT_NE(VxG::keys, first);
    const std::vector<Seen> expected{{true, true, false, false}, {false, true, false, false}};
    std::vector<Seen> seen;
    engine.key(SDL_SCANCODE_RETURN, true);
    for (int i = 0; i < 2; ++i) {
        engine.step();
        seen.push_back(enter());
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(first->pressed->get_ANY());
}

TEST(VxKeyboard, ReleasedNoneOnlyWhileEveryKeyIsHeld) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    platform::Stage& stage = engine.app.stage();
    for (size_t i = 0; i + 1 < keys.get_keyList().size(); ++i)
        keyEvent(stage, true, keys.get_keyList()[i]->ID);
    engine.step();
    EXPECT_FALSE(keys.released->get_NONE());
    keyEvent(stage, true, keys.get_keyList().back()->ID);
    engine.step();
    EXPECT_TRUE(keys.released->get_NONE());
    EXPECT_FALSE(keys.released->get_ANY());
    EXPECT_EQ(keys.getIsDown().size(), 93u);
}

TEST(VxKeyboard, ReportedCodesAreCorrected) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    struct Case {
        uint32_t charCode, keyCode;
        Int key;  // the key acted on; NONE for none
    };
    const Case cases[] = {
        {0, 69, VxKey::NONE},  {48, 64, VxKey::NUMPADZERO}, {48, 224, VxKey::ZERO},
        {48, 48, VxKey::ZERO}, {0, 64, VxKey::INSERT},      {0, 80, VxKey::F1},
        {0, 123, VxKey::F12},  {47, 79, VxKey::SLASH},      {123, 222, VxKey::LBRACKET},
        {97, 65, VxKey::A},    {0, 111, VxKey::NONE},       {0, 0, VxKey::NONE},
    };
    for (const Case& c : cases) {
        keyEvent(engine.app.stage(), true, c.keyCode, c.charCode);
        engine.step();
        EXPECT_EQ(keys.firstJustPressed(), c.key) << c.charCode << "_" << c.keyCode;
        EXPECT_EQ(keys.getIsDown().size(), c.key == VxKey::NONE ? 0u : 1u) << c.charCode << "_" << c.keyCode;
        keyEvent(engine.app.stage(), false, c.keyCode, c.charCode);
        engine.step(2);
    }
}

// Every key the SDL layer can report, with and without modifiers, acts on the key of its
// own code after the correction: the correction table never rewrites one of them.
TEST(VxKeyboard, EveryScancodeReachesItsOwnKey) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    const Uint16 mods[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_NUM, KMOD_CAPS | KMOD_LALT};
    for (Uint16 mod : mods) {
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            platform::SdlKey sdl = platform::translateSdlKey(sc, SDLK_UNKNOWN, mod);
            Int expected = keys.getKey(Int(sdl.keyCode)) ? Int(sdl.keyCode) : VxKey::NONE;
            engine.key(SDL_Scancode(sc), true, mod);
            engine.step();
            EXPECT_EQ(keys.firstJustPressed(), expected) << "scancode " << sc << " mod " << mod;
            engine.key(SDL_Scancode(sc), false, mod);
            engine.step();
            EXPECT_EQ(keys.firstJustReleased(), expected) << "scancode " << sc << " mod " << mod;
            engine.step();
        }
    }
    // The keys the layer reaches: all 93 (the numpad digits with NumLock on).
    std::vector<bool> reached(512);
    for (Uint16 mod : mods)
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
            reached[platform::translateSdlKey(sc, 0, mod).keyCode] = true;
    for (const auto& input : keys.get_keyList()) EXPECT_TRUE(reached[size_t(input->ID)]) << input->ID;
}

TEST(VxKeyboard, ArrayQueriesWithAnyAndNone) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    EXPECT_TRUE(keys.anyJustPressed({VxKey::NONE}));
    EXPECT_FALSE(keys.anyPressed({VxKey::ANY}));
    EXPECT_FALSE(keys.anyPressed({}));
    EXPECT_FALSE(keys.checkStatus(VxKey::ANY, 5));
    EXPECT_FALSE(keys.checkStatus(VxKey::NONE, 5));
    EXPECT_FALSE(keys.checkStatus(111, VxInputState::RELEASED));
    EXPECT_EQ(keys.getKey(111), nullptr);

    engine.key(SDL_SCANCODE_W, true);
    engine.step();
    EXPECT_TRUE(keys.anyPressed({VxKey::ANY}));
    EXPECT_FALSE(keys.anyJustPressed({VxKey::NONE}));
    EXPECT_TRUE(keys.anyJustPressed({VxKey::A, 111, VxKey::W}));
    EXPECT_FALSE(keys.anyJustReleased({VxKey::W}));
    EXPECT_TRUE(keys.checkStatus(VxKey::ANY, VxInputState::PRESSED));
    std::vector<Int> binds = {VxKey::UP, VxKey::W};
    EXPECT_TRUE(keys.anyPressed(binds));
    EXPECT_EQ(keys.firstPressed(), VxKey::W);
}

TEST(VxKeyboard, DisabledKeysChangeNothingButStillStopListedKeys) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    platform::Stage& stage = engine.app.stage();
    keys.preventDefaultKeys = {VxKey::SPACE};
    keys.enabled = false;
    EXPECT_TRUE(keyEvent(stage, true, VxKey::SPACE));
    EXPECT_FALSE(keyEvent(stage, true, VxKey::A));
    EXPECT_FALSE(keyEvent(stage, true, 69, 0));  // corrected into no key: nothing stopped
    engine.step();
    EXPECT_TRUE(keys.pressed->get_NONE());

    // A key held when the keyboard is disabled stays pressed through its key-up.
    keys.enabled = true;
    keyEvent(stage, true, VxKey::A);
    engine.step();
    keys.enabled = false;
    keyEvent(stage, false, VxKey::A);
    engine.step(2);
    EXPECT_TRUE(keys.pressed->get_A());
}

TEST(VxKeyboard, HeldKeysAreReleasedOnStateSwitchAndFocusLoss) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    engine.key(SDL_SCANCODE_LEFT, true);
    engine.step(2);
    VxG::switchState(makeRef<VxState>());
    engine.step();
    EXPECT_TRUE(keys.justReleased->get_LEFT());
    engine.step();
    EXPECT_TRUE(keys.released->get_LEFT());
    EXPECT_FALSE(keys.justReleased->get_LEFT());

    engine.key(SDL_SCANCODE_LEFT, true);
    engine.step();
    engine.window(SDL_WINDOWEVENT_FOCUS_LOST);
    engine.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine.step();
    EXPECT_TRUE(keys.justReleased->get_LEFT());

    // Without autoPause focus changes leave the keys alone.
    VxG::autoPause = false;
    engine.key(SDL_SCANCODE_LEFT, true);
    engine.step();
    engine.window(SDL_WINDOWEVENT_FOCUS_LOST);
    engine.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine.step();
    EXPECT_TRUE(keys.pressed->get_LEFT());
}

TEST(VxKeyboard, RecordAndPlayback) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    EXPECT_FALSE(keys.record().has_value());
    engine.key(SDL_SCANCODE_D, true);
    engine.step();
    auto rec = keys.record();
    ASSERT_TRUE(rec.has_value());
    ASSERT_EQ(rec->size(), 1u);
    EXPECT_EQ((*rec)[0].code, VxKey::D);
    EXPECT_EQ((*rec)[0].value, VxInputState::JUST_PRESSED);

    keys.reset();
    engine.step(2);
    std::vector<CodeValuePair> replay = {{VxKey::F, VxInputState::PRESSED}, {111, VxInputState::PRESSED}};
    keys.playback(&replay);
    keys.playback(nullptr);
    EXPECT_TRUE(keys.pressed->get_F());
}

TEST(VxKeyboard, DestroyedKeyboardAnswersNothingAndIgnoresEvents) {
    test::InputTestEngine engine;
    Ref<VxKeyList> pressed = VxG::keys->pressed;
    VxG::keys->destroy();
    engine.key(SDL_SCANCODE_A, true);
    engine.step();
    EXPECT_FALSE(pressed->get_ANY());
    EXPECT_TRUE(pressed->get_NONE());
    EXPECT_FALSE(pressed->get_A());
    EXPECT_EQ(VxG::keys->firstPressed(), -1);
}

TEST(VxKeyboard, AKeyboardThatGoesStopsListening) {
    test::InputTestEngine engine;
    Ref<VxKeyList> list;
    {
        auto extra = makeRef<VxKeyboard>(&engine.app.stage());
        list = extra->pressed;
    }
    // The stage still dispatches to where the keyboard was, and its lists outlive it.
    engine.key(SDL_SCANCODE_A, true);
    engine.step();
    EXPECT_FALSE(list->get_A());
    EXPECT_TRUE(VxG::keys->pressed->get_A());
}
