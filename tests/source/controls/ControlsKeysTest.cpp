// The controls driven by key events through the application and the stage, one game step
// per frame, read the way a screen reads them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "source/controls/Controls.h"
#include "source/controls/ControlsTestEngine.h"
#include "source/controls/PlayerSettings.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using game::test::ControlsTestEngine;
using K = vexel::VxKey;
using S = vexel::VxInputState;

namespace {

// All seventeen properties in the order of this list.
const std::array<const char*, 17> NAMES{"UP",      "LEFT",   "RIGHT", "DOWN",   "UP_P",    "LEFT_P",
                                        "RIGHT_P", "DOWN_P", "UP_R",  "LEFT_R", "RIGHT_R", "DOWN_R",
                                        "ACCEPT",  "BACK",   "PAUSE", "RESET",  "CHEAT"};
std::array<bool, 17> read(Controls& c) {
    return {c.get_UP(),      c.get_LEFT(),   c.get_RIGHT(), c.get_DOWN(),   c.get_UP_P(),    c.get_LEFT_P(),
            c.get_RIGHT_P(), c.get_DOWN_P(), c.get_UP_R(),  c.get_LEFT_R(), c.get_RIGHT_R(), c.get_DOWN_R(),
            c.get_ACCEPT(),  c.get_BACK(),   c.get_PAUSE(), c.get_RESET(),  c.get_CHEAT()};
}
// The names of the properties that read true.
std::vector<std::string> trueOnes(Controls& c) {
    std::vector<std::string> out;
    const auto values = read(c);
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (values[i]) out.emplace_back(NAMES[i]);
    return out;
}
using Names = std::vector<std::string>;

struct Started : ControlsTestEngine {
    Started() {
        PlayerSettings::init();
        step();
    }
    Controls& controls() { return *PlayerSettings::get_player1()->controls; }
};

}  // namespace

TEST(ControlsKeys, NothingReadsTrueWhileNoKeyIsDown) {
    Started t;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(trueOnes(t.controls()), Names{}) << "step " << i;
        t.step();
    }
    // A key that is bound to nothing changes nothing either, in any state.
    t.key(SDL_SCANCODE_K, true);
    t.step();
    EXPECT_EQ(trueOnes(t.controls()), Names{});
    t.key(SDL_SCANCODE_K, false);
    t.step();
    EXPECT_EQ(trueOnes(t.controls()), Names{});
}

TEST(ControlsKeys, SavedKeyAndArrowDriveEachDirection) {
    Started t;
    struct Case {
        SDL_Scancode key;
        const char *held, *pressed, *released;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, "UP", "UP_P", "UP_R"},          {SDL_SCANCODE_UP, "UP", "UP_P", "UP_R"},
        {SDL_SCANCODE_S, "DOWN", "DOWN_P", "DOWN_R"},    {SDL_SCANCODE_DOWN, "DOWN", "DOWN_P", "DOWN_R"},
        {SDL_SCANCODE_A, "LEFT", "LEFT_P", "LEFT_R"},    {SDL_SCANCODE_LEFT, "LEFT", "LEFT_P", "LEFT_R"},
        {SDL_SCANCODE_D, "RIGHT", "RIGHT_P", "RIGHT_R"}, {SDL_SCANCODE_RIGHT, "RIGHT", "RIGHT_P", "RIGHT_R"},
    };
    for (const Case& k : cases) {
        const std::string name = SDL_GetScancodeName(k.key);
        t.key(k.key, true);
        t.step();
        EXPECT_EQ(trueOnes(t.controls()), (Names{k.held, k.pressed})) << name;
        t.step();
        EXPECT_EQ(trueOnes(t.controls()), (Names{k.held})) << name;
        t.key(k.key, false);
        t.step();
        EXPECT_EQ(trueOnes(t.controls()), (Names{k.released})) << name;
        t.step();
        EXPECT_EQ(trueOnes(t.controls()), Names{}) << name;
    }
}

TEST(ControlsKeys, CommandKeys) {
    Started t;
    struct Case {
        SDL_Scancode key;
        Names fired;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, {"ACCEPT", "PAUSE"}},
        {SDL_SCANCODE_Z, {"ACCEPT"}},
        {SDL_SCANCODE_ESCAPE, {"BACK", "PAUSE"}},
        {SDL_SCANCODE_BACKSPACE, {"BACK"}},
        {SDL_SCANCODE_P, {"PAUSE"}},
        {SDL_SCANCODE_R, {}},
    };
    for (const Case& k : cases) {
        t.key(k.key, true);
        t.step();
        EXPECT_EQ(trueOnes(t.controls()), k.fired) << SDL_GetScancodeName(k.key);
        // The commands fire once per press, however long the key is held.
        t.step();
        EXPECT_EQ(trueOnes(t.controls()), Names{}) << SDL_GetScancodeName(k.key);
        t.key(k.key, false);
        t.step();
    }
}

TEST(ControlsKeys, ActionsAgreeWithTheKeysAcrossSteps) {
    Started t;
    Controls& c = t.controls();
    vexel::VxKeyboard& keys = *vexel::VxG::keys;
    // Events before each step: W and the up arrow overlap, then W is pressed and released
    // within one step, then tapped in two steps in a row.
    struct Events {
        std::vector<std::pair<SDL_Scancode, bool>> events;
    };
    const std::vector<Events> script{
        {{{SDL_SCANCODE_W, true}}},
        {{{SDL_SCANCODE_UP, true}}},
        {{{SDL_SCANCODE_W, false}}},
        {{}},
        {{{SDL_SCANCODE_UP, false}}},
        {{}},
        {{{SDL_SCANCODE_W, true}, {SDL_SCANCODE_W, false}}},
        {{}},
        {{{SDL_SCANCODE_W, true}}},
        {{{SDL_SCANCODE_W, false}, {SDL_SCANCODE_W, true}}},
        {{{SDL_SCANCODE_W, false}}},
        {{}},
    };
    auto any = [&keys](Int state) { return keys.checkStatus(K::W, state) || keys.checkStatus(K::UP, state); };
    for (size_t i = 0; i < script.size(); ++i) {
        for (const auto& [key, down] : script[i].events) t.key(key, down);
        t.step();
        // Polled twice, as screens may: the second read answers from the step's result.
        for (int poll = 0; poll < 2; ++poll) {
            EXPECT_EQ(c.get_UP(), any(S::PRESSED)) << "step " << i;
            EXPECT_EQ(c.get_UP_P(), any(S::JUST_PRESSED)) << "step " << i;
            EXPECT_EQ(c.get_UP_R(), any(S::JUST_RELEASED)) << "step " << i;
        }
    }
    // The script's own expectations, so the comparison above cannot pass on a dead keyboard:
    // a tap within one step is pressed in that step and released in the next.
    t.key(SDL_SCANCODE_W, true);
    t.key(SDL_SCANCODE_W, false);
    t.step();
    EXPECT_TRUE(c.get_UP_P());
    EXPECT_TRUE(c.get_UP());
    EXPECT_FALSE(c.get_UP_R());
    t.step();
    EXPECT_TRUE(c.get_UP_R());
    EXPECT_FALSE(c.get_UP_P());
    EXPECT_FALSE(c.get_UP());
}

TEST(ControlsKeys, PropertiesByNameFollowTheKeys) {
    Started t;
    Controls& c = t.controls();
    const auto& registry = c.propertyRegistry();
    t.key(SDL_SCANCODE_A, true);
    t.key(SDL_SCANCODE_RIGHT, true);
    t.step();
    for (const char* name : {"LEFT", "DOWN", "UP", "RIGHT"})
        EXPECT_EQ(registry.get<bool>(c.propertySelf(), name),
                  std::string(name) == "LEFT" || std::string(name) == "RIGHT")
            << name;
    EXPECT_TRUE(c.checkByName("left-press"));
    EXPECT_FALSE(c.checkByName("down"));
}
